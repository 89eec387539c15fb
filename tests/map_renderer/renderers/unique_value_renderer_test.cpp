/*
 * Drives the renderer mainly through its JSON: a helper parses a text into a fresh renderer, and
 * table-driven tests then compare the symbol it picks or the text it writes back. Symbols are told
 * apart by line width, so a case names the expected symbol as a plain number. An entry's values
 * joined with the delimiter form its key; text values are looked up by that key, while floating
 * values are compared within a tolerance. The later tests change a renderer step by step, so their
 * calls depend on the state left by the earlier ones.
 */
#include "map_renderer/renderers/unique_value_renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/map_renderer/renderers/renderer_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Renderer_test::graphic;
using Renderer_test::line;
using Renderer_test::line_json;
using Renderer_test::message_of;
using Renderer_test::width_of;
using Texts = std::vector<std::string>;

// Whatever from_JSON throws passes straight through here, which the test of unreadable input
// relies on.
std::shared_ptr<Unique_value_renderer> unique_value_renderer_read(const std::string& json) {
  auto renderer = Unique_value_renderer::create();
  renderer->from_JSON(json);
  return renderer;
}

TEST(Unique_value_renderer, splits_texts_at_the_whole_delimiter) {
  struct Case {
    const char* text;
    const char* delimiter;
    Texts pieces;
  };
  // Delimiters at the ends or side by side give empty pieces, so n delimiters always make n + 1
  // pieces: "A,,B," has three commas and gives four. A single "|" inside a text split at "||"
  // stays part of its piece.
  const Case cases[] = {
      {"A,B", ",", {"A", "B"}},
      {"A", ",", {"A"}},
      {"", ",", {""}},
      {"A,,B,", ",", {"A", "", "B", ""}},
      {"A||B|C", "||", {"A", "B|C"}},
      {",", ",", {"", ""}},
      // An empty delimiter must not loop: the whole text is one piece.
      {"A|B", "", {"A|B"}},
      {"", "", {""}},
  };
  for (const Case& c : cases) {
    // The vector starts with one element to prove that split_string appends and leaves what the
    // caller already had in place.
    Texts pieces{"kept"};
    split_string(c.text, c.delimiter, pieces);
    Texts expected{"kept"};
    expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
    EXPECT_EQ(pieces, expected) << c.text << " / " << c.delimiter;
  }
}

TEST(Unique_value_renderer, matches_entries_by_text_or_within_a_tolerance) {
  struct Case {
    Texts entry;
    std::vector<Variant> feature;
    bool match;
  };
  // The type of the feature's value decides the comparison. Floating values are compared as
  // numbers, so "0.30" matches 0.3, and "abc" matches 0.0 as if it read as zero. An integer is
  // compared as text, so "5.0" does not match 5. Feature values beyond those of the entry are
  // ignored, hence an entry without values matches.
  const Case cases[] = {
      {{"2.5"}, {Variant(2.5)}, true},
      {{"3"}, {Variant(2.6)}, false},
      {{"3"}, {Variant(3.4)}, false},
      {{"3"}, {Variant(3.0)}, true},
      {{"0.30"}, {Variant(0.3)}, true},
      {{"0.30"}, {Variant(0.305)}, false},
      {{"2.5"}, {Variant(2.5f)}, true},
      {{"7"}, {Variant(7.5)}, false},
      // A text of ten million against the value's text 1e+07: tolerance 2^-52.
      {{"10000000"}, {Variant(1e7)}, true},
      {{"10000001"}, {Variant(1e7)}, false},
      // Only a lower-case 'e' (or '_') narrows the tolerance.
      {{"3E0"}, {Variant(3.0000001)}, true},
      {{"3e0"}, {Variant(3.0000001)}, false},
      {{"3_"}, {Variant(3.0000001)}, false},
      {{"abc"}, {Variant(0.0)}, true},
      {{"5"}, {Variant(5)}, true},
      {{"5.0"}, {Variant(5)}, false},
      {{"true"}, {Variant(true)}, true},
      {{"A"}, {Variant("a")}, false},
      {{}, {Variant(1.5)}, true},
      {{"A"}, {Variant("A"), Variant("X")}, true},
      // More entry values than the feature has: no match, nothing read past.
      {{"A", "B"}, {Variant("A")}, false},
      {{"A", "2.5"}, {Variant("A"), Variant(2.5)}, true},
      {{"A", "2.5"}, {Variant("B"), Variant(2.5)}, false},
  };
  for (const Case& c : cases) {
    Unique_value_info info;
    info.values = c.entry;
    // The message guards both lists, because indexing an empty vector is undefined and one row has
    // an entry without values.
    EXPECT_EQ(info.is_match(c.feature), c.match) << (c.entry.empty() ? "(none)" : c.entry[0]) << " "
                                                 << (c.feature.empty() ? "" : c.feature[0].value_as_string());
  }
}

TEST(Unique_value_renderer, chooses_the_symbol_of_a_graphic) {
  // The two keys differ only in the second value, so the cases show what stands in for f2 when it
  // is absent: a missing or unknown value becomes <Null> and gives width 2. An empty string is a
  // real value, makes the key "A," and falls to the default, width 9.
  const auto pair =
      unique_value_renderer_read(R"({"type": "uniqueValue", "field1": "f1", "field2": "f2", "defaultSymbol": )" +
                                 line_json(9) + R"(, "uniqueValueInfos": [{"value": "A,B", "symbol": )" + line_json(1) +
                                 R"(}, {"value": "A,<Null>", "symbol": )" + line_json(2) + "}]}");
  // The values 7 and 0.1 are JSON numbers and are kept as texts. A floating 7.0 therefore matches
  // "7" by tolerance, whereas the string "7.0" is a different key and gets the default.
  const auto single = unique_value_renderer_read(
      R"({"type": "uniqueValue", "field1": "v", "defaultSymbol": )" + line_json(9) + R"(, "uniqueValueInfos": [)" +
      R"({"value": 7, "symbol": )" + line_json(1) + R"(}, {"value": 0.1, "symbol": )" + line_json(2) + "}, " +
      R"({"value": "10000000", "symbol": )" + line_json(3) + R"(}, {"value": "<Null>", "symbol": )" + line_json(4) +
      "}]}");
  // An entry without values has the empty key: with floating values it is
  // tried first and matches every feature.
  const auto catch_all =
      unique_value_renderer_read(R"({"type": "uniqueValue", "field1": "v", "uniqueValueInfos": [{"symbol": )" +
                                 line_json(5) + R"(}, {"value": "2.5", "symbol": )" + line_json(1) + "}]}");
  // Without attribute fields the key of any graphic is empty, so the entry with the empty value is
  // chosen whatever the graphic holds.
  const auto no_fields = unique_value_renderer_read(
      R"({"type": "uniqueValue", "uniqueValueInfos": [{"value": "", "symbol": )" + line_json(6) + "}]}");
  struct Case {
    std::shared_ptr<Unique_value_renderer> renderer;
    std::shared_ptr<Graphic_2D> graphic;
    float width;  // 0: no symbol
  };
  // Field names are case-sensitive: with "F1" the field f1 counts as missing and the default is
  // used. A null graphic gets no symbol at all, not even the default. The string "3" against
  // catch_all finds no key, and as that renderer has no default symbol the result is 0.
  const Case cases[] = {
      {pair, graphic({{"f1", Variant("A")}, {"f2", Variant("B")}}), 1},
      {pair, graphic({{"f1", Variant("A")}}), 2},
      {pair, graphic({{"f1", Variant("A")}, {"f2", Variant("")}}), 9},
      {pair, graphic({{"f1", Variant("A")}, {"f2", Variant(Variant::Unknown())}}), 2},
      {pair, graphic({{"f1", Variant("A")}, {"f2", Variant("C")}}), 9},
      {pair, graphic({{"F1", Variant("A")}, {"f2", Variant("B")}}), 9},
      {pair, nullptr, 0},
      {single, graphic({{"v", Variant(7)}}), 1},
      {single, graphic({{"v", Variant(7.0)}}), 1},
      {single, graphic({{"v", Variant(7.5)}}), 9},
      {single, graphic({{"v", Variant("7")}}), 1},
      {single, graphic({{"v", Variant("7.0")}}), 9},
      {single, graphic({{"v", Variant(0.1)}}), 2},
      {single, graphic({{"v", Variant(1e7)}}), 3},
      {single, graphic({}), 4},
      {catch_all, graphic({{"v", Variant(2.5)}}), 5},
      {catch_all, graphic({{"v", Variant("2.5")}}), 1},
      {catch_all, graphic({{"v", Variant("3")}}), 0},
      {no_fields, graphic({{"v", Variant("x")}}), 6},
  };
  for (const Case& c : cases) {
    const auto symbol = c.renderer->get_symbol(c.graphic);
    EXPECT_EQ(width_of(symbol), c.width) << c.renderer->to_JSON() << " " << (c.graphic ? c.graphic->to_JSON() : "");
  }
}

TEST(Unique_value_renderer, reads_and_writes_its_json) {
  struct Case {
    std::string json;
    std::string written;
  };
  // Fields are numbered by their order in the text, not by their names: field2 comes first in the
  // first row and is written back as field1, while the empty field3 and field4 leave nothing
  // behind. Keys are ordered as texts, not as numbers, so "7" is written before "12345678901", and
  // "12345678901" before "1.5e+06" because '2' sorts after '.'.
  const Case cases[] = {
      {R"({"type": "uniqueValue", "field2": "b", "field1": "a", "field3": "", "field4": "d"})",
       R"({"type":"uniqueValue","field1":"b","field2":"a","fieldDelimiter":","})"},
      // The entries are read after the whole object, with the delimiter
      // given later in it.
      {R"({"uniqueValueInfos": [{"value": "A|B", "label": "l", "description": "d"}], "fieldDelimiter": "|",)"
       R"( "type": "uniqueValue", "field1": "f", "field2": "g"})",
       R"({"type":"uniqueValue","field1":"f","field2":"g","fieldDelimiter":"|",)"
       R"("uniqueValueInfos":[{"value":"A|B","label":"l","description":"d"}]})"},
      // Descending key order; the first of equal keys wins.
      {R"({"type": "uniqueValue", "field1": "f", "uniqueValueInfos": [{"value": "B"}, {"value": "A"},)"
       R"( {"value": "C", "label": "first"}, {"value": "C", "label": "second"}]})",
       R"({"type":"uniqueValue","field1":"f","fieldDelimiter":",","uniqueValueInfos":[)"
       R"({"value":"C","label":"first"},{"value":"B"},{"value":"A"}]})"},
      // Numbers and Booleans become texts; objects are passed over whole.
      {R"({"type": "uniqueValue", "field1": "f", "uniqueValueInfos": [{"value": 7.0}, {"value": 0.1},)"
       R"( {"value": 1500000.0}, {"value": 12345678901}, {"value": true}, {"value": {"label": "x"}, "label": "o"},)"
       R"( 5, null]})",
       R"({"type":"uniqueValue","field1":"f","fieldDelimiter":",","uniqueValueInfos":[{"value":"true"},)"
       R"({"value":"7"},{"value":"12345678901"},{"value":"1.5e+06"},{"value":"0.1"},{"label":"o"}]})"},
      // An empty delimiter is ignored; the rest.
      {R"({"type": "uniqueValue", "fieldDelimiter": "", "field1": "f", "defaultLabel": "other",)"
       R"( "rotationExpression": "[r]", "defaultSymbol": )" +
           line_json(2) + R"(, "uniqueValueInfos": [{"value": "x", "symbol": )" + line_json(3) +
           "}], \"unknown\": [1, {}]}",
       R"({"type":"uniqueValue","field1":"f","fieldDelimiter":",","defaultSymbol":)" + line_json(2) +
           R"(,"defaultLabel":"other","rotationType":"geographic","rotationExpression":"[r]",)"
           R"("uniqueValueInfos":[{"value":"x","symbol":)" +
           line_json(3) + "}]}"},
  };
  for (const Case& c : cases) {
    const auto renderer = unique_value_renderer_read(c.json);
    EXPECT_EQ(renderer->to_JSON(), c.written) << c.json;
    // Reading the written text must give the same text again, so ordering, number texts and
    // filled-in defaults have to be stable after one pass.
    EXPECT_EQ(unique_value_renderer_read(renderer->to_JSON())->to_JSON(), c.written);
  }
}

TEST(Unique_value_renderer, keeps_the_keys_it_was_given) {
  const auto renderer =
      unique_value_renderer_read(R"({"type": "uniqueValue", "field1": "f", "field2": "g", "fieldDelimiter": "|",)"
                                 R"( "uniqueValueInfos": [{"value": "A|B", "symbol": )" +
                                 line_json(1) + "}]}");
  // Only the delimiter changes here. The entry was split and keyed while "|" was in force, and
  // neither its values nor its key are rebuilt.
  renderer->set_field_delimiter(";");
  std::vector<Unique_value_info> infos;
  renderer->get_unique_value_infos(infos);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].values, (Texts{"A", "B"}));
  // The key stays A|B; a feature's values are now joined with ";".
  EXPECT_EQ(width_of(renderer->get_symbol(graphic({{"f", Variant("A")}, {"g", Variant("B")}}))), 0);
  // Removal joins the given values with the current delimiter, making "A;B", which is no key here,
  // so the entry survives.
  renderer->remove_unique_value_infos({"A", "B"});
  renderer->get_unique_value_infos(infos);
  EXPECT_EQ(infos.size(), 1u);
  // With the old delimiter back, the joined text is "A|B" again and the same call now finds the
  // entry.
  renderer->set_field_delimiter("|");
  renderer->remove_unique_value_infos({"A", "B"});
  renderer->get_unique_value_infos(infos);
  EXPECT_TRUE(infos.empty());
}

TEST(Unique_value_renderer, edits_its_entries) {
  const auto renderer = Unique_value_renderer::create();
  renderer->set_attribute_fields({"f"});
  const auto first = line(1);
  const auto second = line(2);
  // The first entry for a key stays: neither the second add nor the replace call changes B, which
  // keeps label "b" and the first symbol.
  renderer->add_unique_value_info({{"B"}, first, "", "b"});
  renderer->add_unique_value_info({{"B"}, second, "", "b2"});
  renderer->replace_unique_value_info({{"B"}, second, "", "b3"});
  renderer->add_unique_value_info({{"A"}, second, "", "a"});
  // The stale element shows that the getter empties the vector before filling it. A comes out
  // ahead of B although it was added later, while the JSON lists keys in descending order.
  std::vector<Unique_value_info> infos{{{"stale"}, nullptr, "", ""}};
  renderer->get_unique_value_infos(infos);
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[0].label, "a");
  EXPECT_EQ(infos[1].label, "b");
  EXPECT_EQ(infos[1].symbol, first);
  // Setting the list drops the earlier A and B entries, and of two equal keys the first again
  // wins.
  renderer->set_unique_value_infos({{{"C"}, first, "", "c"}, {{"C"}, second, "", "c2"}});
  renderer->get_unique_value_infos(infos);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].label, "c");

  renderer->set_default_symbol(second);
  // A null default symbol is ignored, so the one set just before remains.
  renderer->set_default_symbol(nullptr);
  EXPECT_EQ(renderer->default_symbol(), second);
  Renderer::Symbols symbols;
  renderer->query_symbols_(symbols);
  EXPECT_EQ(symbols, (Renderer::Symbols{first, second}));
  const auto envelope = renderer->get_symbol_envelope();
  // The expected box starts as a point at the origin, not as an empty envelope, so the origin is
  // part of it whatever the symbols cover.
  auto expected = Geometry::Envelope_2D(0, 0, 0, 0);
  expected.merge(first->get_inflate_envelope());
  expected.merge(second->get_inflate_envelope());
  EXPECT_EQ(envelope.xmin, expected.xmin);
  EXPECT_EQ(envelope.ymax, expected.ymax);

  // Copies own clones of the symbols.
  const auto copy = std::static_pointer_cast<Unique_value_renderer>(renderer->clone());
  EXPECT_EQ(copy->to_JSON(), renderer->to_JSON());
  // Equal JSON with different pointers shows a deep copy: changing a symbol of the copy cannot
  // reach the original.
  EXPECT_NE(copy->default_symbol(), second);
  copy->get_unique_value_infos(infos);
  EXPECT_NE(infos[0].symbol, first);
  const auto assigned = Unique_value_renderer::create();
  *assigned = *renderer;
  EXPECT_EQ(assigned->to_JSON(), renderer->to_JSON());
}

TEST(Unique_value_renderer, reports_the_fields_it_reads) {
  const auto renderer = Unique_value_renderer::create();
  renderer->set_attribute_fields({"kind", "size"});
  renderer->set_rotation_expression("[heading]");
  std::vector<std::string> fields;
  renderer->query_required_fields(fields);
  // The rotation field follows the attribute fields and is listed without its brackets.
  EXPECT_EQ(fields, (Texts{"kind", "size", "heading"}));
  // Case is ignored and a part of a field name is enough, so "KIN" finds "kind". It does not work
  // the other way round: "sizes" is longer than "size" and fails.
  EXPECT_TRUE(renderer->uses_attribute("KIN"));
  EXPECT_TRUE(renderer->uses_attribute("size"));
  EXPECT_TRUE(renderer->uses_attribute("head"));
  EXPECT_FALSE(renderer->uses_attribute("sizes"));
}

TEST(Unique_value_renderer, fails_on_what_it_cannot_read) {
  EXPECT_EQ(message_of([] { unique_value_renderer_read("[]"); }), "Invalid JSON. Current token is not a start object");
  // The second "[" opens before the first is closed. The expression is checked while it is read,
  // so no graphic is needed to raise the error.
  EXPECT_EQ(message_of([] { unique_value_renderer_read(R"({"rotationExpression": "[a[b]"})"); }),
            "the renderer rotation expression is missing a closing bracket.");
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
