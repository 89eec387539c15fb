// Tests of the CIM symbol: standard and multi-part JSON both ways, parts and
// their overrides on the CPU path, the highlight type, the envelope, and the
// parts drawn on real GL through the sequence builder.
#include "map_renderer/symbols/cim_symbol.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cim_rasterizer/json/json_cim_importer.h"
#include "cim_rasterizer/model/overrides.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/symbol_layer.h"
#include "cim_rasterizer/properties/property.h"
#include "common/exception.h"
#include "common/json_parser.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/sequence.h"
#include "tests/cim_rasterizer/draw/draw_test_support.h"
#include "tests/map_renderer/symbols/sequence_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

namespace cim = Cim_rasterizer;
using Cim_test::k_blue;
using Cim_test::k_red;

// These constants are used alone as standard documents and are also spliced into the content
// arrays of multi-part ones, so each must stay a complete object with no trailing comma.
const std::string k_line = R"({"type":"CIMLineSymbol","symbolLayers":[)"
                           R"({"type":"CIMFilledStroke","width":2,"pattern":{"type":"CIMSolidPattern","color":[255,0,0,255]}}]})";
const std::string k_fill = R"({"type":"CIMPolygonSymbol","symbolLayers":[)"
                           R"({"type":"CIMFill","pattern":{"type":"CIMSolidPattern","color":[0,0,255,255]}}]})";
// This text document lists no symbolLayers, yet importing it yields one layer; the writing test
// below depends on that when it lifts the layer out.
const std::string k_text = R"({"type":"CIMTextSymbol","height":10})";

// The type handed to create() is just a starting value: from_JSON() sets it from the document. The
// first test passes a multi-part document with the default standard type and ends with multi_part.
std::shared_ptr<CIM_symbol> cim_symbol_read(const std::string& json,
                                            CIM_symbol::CIM_symbol_type type = CIM_symbol::standard) {
  auto symbol = CIM_symbol::create(type);
  symbol->from_JSON(json);
  return symbol;
}

// Turning the layers into plain numbers lets a test compare kinds and order in one step. In this
// file a fill reads as 0, a stroke as 1 and a text layer as 3.
std::vector<int> layer_types(const cim::Symbol& symbol) {
  std::vector<int> types;
  for (const auto& layer : symbol.layers()) types.push_back(int(layer->get_symbol_layer_type()));
  return types;
}

// Overrides, alignment and scale keep their defaults. A null symbol is a valid part here, and
// several tests use one where just the act of appending matters.
CIM_symbol::Symbol_part part_of(const std::string& id, std::shared_ptr<cim::Symbol> symbol) {
  CIM_symbol::Symbol_part part;
  part.id = id;
  part.symbol = std::move(symbol);
  return part;
}

// The document hides traps for the reader: an unknown "extra" object that holds its own empty
// "parts" array, list entries that are not objects, and a null id. The nested array must be passed
// over without being taken for the real list.
TEST(CIM_symbol, reads_multi_part_documents_part_by_part) {
  const auto symbol = cim_symbol_read(R"({"type":"kaldoMultiPartCIMSymbol","extra":{"parts":[]},"parts":[)"
                                      R"({"id":"a","content":[)" +
                                      k_fill + "," + k_line +
                                      R"(],"scale":2,"other":[1]},)"
                                      R"(null, 5, {"id":null,"content":[{"type":"unknown"},)" +
                                      k_line + "]}," + R"({"id":"empty"}]})");
  EXPECT_EQ(symbol->cim_type(), CIM_symbol::multi_part);
  // Five array entries give three parts. The null and the 5 are skipped, while an object becomes a
  // part even if its id is null or it has no content.
  ASSERT_EQ(symbol->parts().size(), 3u);
  const auto& a = symbol->parts()[0];
  EXPECT_EQ(a.id, "a");
  // The layers of the first document, then those of the next.
  ASSERT_TRUE(a.symbol);
  EXPECT_EQ(layer_types(*a.symbol), (std::vector<int>{0, 1}));
  EXPECT_FALSE(a.overrides);
  EXPECT_EQ(a.angle_alignment, 1);
  // The "scale":2 of the document does not reach the part, which keeps its default of 1.
  EXPECT_EQ(a.scale, 1.0f);
  // Unreadable documents add nothing.
  EXPECT_EQ(symbol->parts()[1].id, "");
  ASSERT_TRUE(symbol->parts()[1].symbol);
  EXPECT_EQ(layer_types(*symbol->parts()[1].symbol), (std::vector<int>{1}));
  EXPECT_EQ(symbol->parts()[2].id, "empty");
  // A part without content has a null symbol, not an empty one, so code that walks the parts must
  // test the pointer before using it.
  EXPECT_FALSE(symbol->parts()[2].symbol);

  // Reading again replaces the parts.
  symbol->from_JSON(R"({"parts":[{"id":"b"}],"type":"kaldoMultiPartCIMSymbol"})");
  // In this second document "parts" stands before "type", so reading cannot depend on the type
  // being known when the parts arrive.
  ASSERT_EQ(symbol->parts().size(), 1u);
  EXPECT_EQ(symbol->parts()[0].id, "b");
}

TEST(CIM_symbol, standard_documents_become_one_part_named_by_their_hash) {
  const auto symbol = cim_symbol_read(R"({"type":"CIMLineSymbol","symbolLayers":[]})");
  EXPECT_EQ(symbol->cim_type(), CIM_symbol::standard);
  ASSERT_EQ(symbol->parts().size(), 1u);
  // MurmurHash2 (seed 0xc70f6907) of the document's bytes.
  EXPECT_EQ(symbol->parts()[0].id, "3573319697");
  // The id depends on the text alone: two separate reads of the same document agree, and another
  // document gives another id.
  EXPECT_EQ(cim_symbol_read(k_line)->parts()[0].id, cim_symbol_read(k_line)->parts()[0].id);
  EXPECT_NE(cim_symbol_read(k_line)->parts()[0].id, cim_symbol_read(k_fill)->parts()[0].id);
  // The text is the object's own, wherever it stands.
  Common::JSON_parser parser(R"({"symbol":{"type":"CIMLineSymbol","symbolLayers":[]},"next":1})");
  // The three steps go through the outer start object and the field name "symbol" to the inner
  // start object, which is where from_JSON() expects the parser to stand.
  for (int i = 0; i < 3; ++i) parser.next_token();
  auto nested = CIM_symbol::create(CIM_symbol::standard);
  nested->from_JSON(parser);
  EXPECT_EQ(nested->parts()[0].id, "3573319697");
  // Reading stops on the inner object's own closing brace. The caller can then step on to the
  // field "next" without losing or repeating a token.
  EXPECT_EQ(parser.current_token(), Common::JSON_parser::end_object);
  EXPECT_EQ(parser.next_token(), Common::JSON_parser::field_name);
}

// Failures arrive as two unrelated kinds, a thrown shared_ptr to the common exception or a
// std::invalid_argument, so the loop catches both and compares just the message.
TEST(CIM_symbol, reading_failures) {
  struct Case {
    const char* name;
    std::string json;
    const char* message;
    std::size_t parts_left;
  };
  // The last column shows that a failed read is not rolled back: in the third case part "a" was
  // complete before the content of "b" failed, so one part stays.
  const Case cases[] = {
      {"not an object", "[1]", "Invalid JSON. Current token is not a start object", 0},
      {"unreadable document", R"({"type":"CIMLineSymbol","symbolLayers":[{"type":"CIMFill","pattern":7}]})",
       "Invalid JSON.", 0},
      {"content not an object",
       R"({"type":"kaldoMultiPartCIMSymbol","parts":[{"id":"a"},{"id":"b","content":[1]}]})",
       "Invalid JSON. Current token is not a start object", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto symbol = CIM_symbol::create(CIM_symbol::multi_part);
    try {
      symbol->from_JSON(c.json);
      // Without this line a read that wrongly succeeds would pass unnoticed, because the message
      // checks run in the handlers alone.
      ADD_FAILURE() << "no exception";
    } catch (const std::shared_ptr<Common::Exception>& e) {
      EXPECT_STREQ(e->what(), c.message);
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(symbol->parts().size(), c.parts_left);
  }
}

// A part may mix text with other layers, but the written form splits them: each text layer becomes
// a document of its own, and the remaining layers follow together in one.
TEST(CIM_symbol, writes_each_text_layer_as_its_own_symbol_then_the_rest) {
  // A text layer between two strokes.
  auto part_symbol = cim::import_symbol_from_JSON(k_line);
  const auto text = cim::import_symbol_from_JSON(k_text);
  // All three conditions must hold before get_layer(0) is used, so this is an ASSERT and stops the
  // test.
  ASSERT_TRUE(part_symbol && text && text->get_layer_count() == 1);
  part_symbol->add_layer(text->get_layer(0));
  part_symbol->add_layer(cim::import_symbol_from_JSON(k_line)->get_layer(0));
  ASSERT_EQ(layer_types(*part_symbol), (std::vector<int>{1, 3, 1}));

  auto symbol = CIM_symbol::create(CIM_symbol::multi_part);
  // With no parts the result is an empty string, not a document with an empty list.
  EXPECT_EQ(symbol->to_JSON(), "");
  symbol->append_symbol_part(part_of("p", part_symbol));
  const std::string json = symbol->to_JSON();
  const auto text_at = json.find("CIMTextSymbol");
  const auto line_at = json.find("CIMLineSymbol");
  ASSERT_NE(text_at, std::string::npos);
  ASSERT_NE(line_at, std::string::npos);
  EXPECT_LT(text_at, line_at);
  // The strokes on both sides of the text are gathered into one line symbol; a second match would
  // mean that they had been written apart.
  EXPECT_EQ(json.find("CIMLineSymbol", line_at + 1), std::string::npos) << json;
  // The part itself keeps its layers.
  EXPECT_EQ(layer_types(*part_symbol), (std::vector<int>{1, 3, 1}));

  // Read back: the same part, text first, written the same again.
  const auto again = cim_symbol_read(json);
  EXPECT_EQ(again->cim_type(), CIM_symbol::multi_part);
  ASSERT_EQ(again->parts().size(), 1u);
  EXPECT_EQ(again->parts()[0].id, "p");
  // Writing moves the text to the front, so 1, 3, 1 comes back as 3, 1, 1. The order of the
  // strokes among themselves is kept, but their place relative to the text is not.
  EXPECT_EQ(layer_types(*again->parts()[0].symbol), (std::vector<int>{3, 1, 1}));
  // The reordering happens once: with the text already in front, a further write gives the
  // identical string.
  EXPECT_EQ(again->to_JSON(), json);

  // A standard symbol writes its first part's document only.
  const auto standard = cim_symbol_read(k_line);
  EXPECT_EQ(cim_symbol_read(standard->to_JSON())->parts()[0].id, cim_symbol_read(standard->to_JSON())->parts()[0].id);
  EXPECT_NE(standard->to_JSON().find("CIMLineSymbol"), std::string::npos);
  EXPECT_EQ(CIM_symbol::create(CIM_symbol::standard)->to_JSON(), "");
}

TEST(CIM_symbol, parts_are_appended_to_multi_part_symbols_only) {
  auto standard = cim_symbol_read(k_line);
  try {
    standard->append_symbol_part(part_of("x", nullptr));
    ADD_FAILURE() << "no exception";
  } catch (const std::shared_ptr<Common::Exception>& e) {
    EXPECT_STREQ(e->what(), "Can't append part to a standard CIM Symbol");
  }
  // The refused append must leave the existing part in place.
  EXPECT_EQ(standard->parts().size(), 1u);

  // Assignment and copies take parts and type; the references stay shared.
  auto multi = CIM_symbol::create(CIM_symbol::multi_part);
  multi->append_symbol_part(part_of("x", Cim_test::symbol_of({Cim_test::solid_fill(k_blue)})));
  // A lone visible fill gives 1, and the call also stores that value in the symbol. The clone
  // below is compared against this stored value.
  EXPECT_EQ(multi->check_highlight_type_(), 1);
  *standard = static_cast<const Symbol&>(*multi);
  // Assignment through the base type replaces the type too, so the formerly standard symbol now
  // accepts appended parts.
  EXPECT_EQ(standard->cim_type(), CIM_symbol::multi_part);
  ASSERT_EQ(standard->parts().size(), 1u);
  // The pointers are equal, so a change made to the drawing symbol through one owner shows in the
  // other.
  EXPECT_EQ(standard->parts()[0].symbol, multi->parts()[0].symbol);
  const auto copy = std::dynamic_pointer_cast<CIM_symbol>(multi->clone());
  ASSERT_TRUE(copy);
  // The source holds 1 by now, but a clone starts at 0 and has to work out its own value.
  EXPECT_EQ(copy->highlight_type(), 0);
  EXPECT_EQ(copy->parts()[0].id, "x");
  EXPECT_EQ(copy->type(), Symbol_type::cim_symbol);
  copy->append_symbol_part(part_of("y", nullptr));
  // The part lists are separate even though the symbols in them are shared: the clone now has two
  // parts and the source still one.
  EXPECT_EQ(multi->parts().size(), 1u);
}

// The value is 0 until check_highlight_type_() runs, then stays stored until the parts change. The
// outcome is 1 as soon as one part counts as filled without a visible stroke, otherwise 2.
TEST(CIM_symbol, highlight_type_follows_visible_fills_and_strokes) {
  struct Case {
    const char* name;
    // The outer list holds the parts, the inner one the layers of a part, from first to last.
    std::vector<std::vector<std::shared_ptr<cim::Symbol_layer>>> parts;
    int expected;
  };
  const cim::Color_RGBA clear(0, 0, 255, 0);
  // A stroke with no width or no alpha is ignored, so the fill beside it still gives 1. A clear
  // fill that follows a visible one turns the result to 2, so the order of the fills matters. In
  // the case with two parts the filled one is second and still decides.
  const Case cases[] = {
      {"fill and a stroke of width 0", {{Cim_test::solid_fill(k_blue), Cim_test::stroke_layer(0, k_red)}}, 1},
      {"fill and a stroke of width 1", {{Cim_test::solid_fill(k_blue), Cim_test::stroke_layer(1, k_red)}}, 2},
      {"fill and a clear stroke", {{Cim_test::solid_fill(k_blue), Cim_test::stroke_layer(1, clear)}}, 1},
      {"a clear fill after a visible one", {{Cim_test::solid_fill(k_blue), Cim_test::solid_fill(clear)}}, 2},
      {"stroke only", {{Cim_test::stroke_layer(1, k_red)}}, 2},
      {"one filled part among others", {{Cim_test::stroke_layer(1, k_red)}, {Cim_test::solid_fill(k_blue)}}, 1},
      {"no parts", {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto symbol = CIM_symbol::create(CIM_symbol::multi_part);
    for (const auto& layers : c.parts) symbol->append_symbol_part(part_of("p", Cim_test::symbol_of(layers)));
    EXPECT_EQ(symbol->highlight_type(), 0);
    EXPECT_EQ(symbol->check_highlight_type_(), c.expected);
    EXPECT_EQ(symbol->highlight_type(), c.expected);
    symbol->append_symbol_part(part_of("q", nullptr));
    // Appending clears the stored value even when the new part has no symbol.
    EXPECT_EQ(symbol->highlight_type(), 0);
  }
}

// The -1 stands for a missing value or one that is not a double. The rotations expected here are
// 10 and 270, so it cannot be taken for a real result.
double rotation_of(const cim::Overrides::Override& record) {
  const auto* value = dynamic_cast<const cim::Property_val<double>*>(record.value.get());
  return value ? value->get() : -1;
}

TEST(CIM_symbol, push_symbols_hands_out_the_parts_with_their_rotation) {
  auto symbol = CIM_symbol::create(CIM_symbol::multi_part);
  auto own = std::make_shared<cim::Overrides>();
  cim::Overrides::Override old_rotation;
  old_rotation.property_code = 2;
  old_rotation.value = std::make_unique<cim::Property_val<double>>(10.0);
  own->get_overrides().push_back(std::move(old_rotation));
  auto first = part_of("a", Cim_test::symbol_of({Cim_test::solid_fill(k_blue)}));
  // The test keeps its own pointer to these overrides, so it can tell whether the part's object or
  // a copy is handed out, and whether the object was altered.
  first.overrides = own;
  symbol->append_symbol_part(first);
  symbol->append_symbol_part(part_of("b", Cim_test::symbol_of({Cim_test::stroke_layer(1, k_red)})));

  Symbol::Symbol_overrides unturned;
  symbol->push_symbols(unturned, 0);
  // At angle 0 nothing is copied: the first part hands out its own overrides object, and the
  // second, which has none, hands out null.
  ASSERT_EQ(unturned.size(), 2u);
  EXPECT_EQ(unturned[0].first, symbol->parts()[0].symbol);
  EXPECT_EQ(unturned[0].second, own);
  EXPECT_FALSE(unturned[1].second);

  // The three angles name the same turn and must be brought into one range: -90 + 360 = 270, and
  // 630 - 360 = 270.
  for (const float angle : {-90.0f, 270.0f, 630.0f}) {
    SCOPED_TRACE(angle);
    Symbol::Symbol_overrides turned;
    symbol->push_symbols(turned, angle);
    ASSERT_EQ(turned.size(), 2u);
    EXPECT_EQ(turned[1].first, symbol->parts()[1].symbol);
    // A turned part must get a different overrides object, since writing the angle into the shared
    // one would change the symbol for later draws.
    ASSERT_TRUE(turned[0].second && turned[0].second != own);
    const auto& records = turned[0].second->get_overrides();
    // The copy holds the old record, changed from 10 to 270, and an added one with the same angle,
    // so no stale rotation survives in it.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_DOUBLE_EQ(rotation_of(records[0]), 270);
    EXPECT_DOUBLE_EQ(rotation_of(records[1]), 270);
    // For a part without overrides a new object is made that holds the rotation alone.
    ASSERT_TRUE(turned[1].second);
    ASSERT_EQ(turned[1].second->get_overrides().size(), 1u);
    EXPECT_DOUBLE_EQ(rotation_of(turned[1].second->get_overrides()[0]), 270);
  }
  // The part's own overrides are left as they were.
  EXPECT_DOUBLE_EQ(rotation_of(own->get_overrides()[0]), 10);
}

TEST(CIM_symbol, inflate_envelope_merges_the_parts_with_the_origin) {
  auto symbol = CIM_symbol::create(CIM_symbol::multi_part);
  // Without parts the envelope is the origin itself, with usable zeros as bounds.
  const auto empty = symbol->get_inflate_envelope();
  EXPECT_EQ(empty.xmin, 0);
  EXPECT_EQ(empty.xmax, 0);
  // Strokes reach half their width around the anchor.
  symbol->append_symbol_part(part_of("a", Cim_test::symbol_of({Cim_test::stroke_layer(2, k_red)})));
  symbol->append_symbol_part(part_of("b", Cim_test::symbol_of({Cim_test::stroke_layer(6, k_red)})));
  symbol->append_symbol_part(part_of("none", nullptr));
  // Widths 2 and 6 reach 1 and 3 from the origin, so the merged box runs from -3 to 3 on both
  // axes; the part without a symbol adds nothing.
  const auto envelope = symbol->get_inflate_envelope();
  EXPECT_DOUBLE_EQ(envelope.xmin, -3);
  EXPECT_DOUBLE_EQ(envelope.ymin, -3);
  EXPECT_DOUBLE_EQ(envelope.xmax, 3);
  EXPECT_DOUBLE_EQ(envelope.ymax, 3);
}

TEST(CIM_symbol, the_factory_makes_cim_symbols_from_their_type_texts) {
  const auto line = std::dynamic_pointer_cast<CIM_symbol>(Symbol_2D::create(k_line));
  ASSERT_TRUE(line);
  EXPECT_EQ(line->type(), Symbol_type::cim_symbol);
  // The colour is opaque white although the document's stroke is red: the document's colours stay
  // in its layers and do not become the symbol's own.
  EXPECT_EQ(line->color(), cim::Color_RGBA(255, 255, 255, 255));
  EXPECT_EQ(line->cim_type(), CIM_symbol::standard);
  const auto multi = std::dynamic_pointer_cast<CIM_symbol>(
      Symbol_2D::create(R"({"type":"kaldoMultiPartCIMSymbol","parts":[{"id":"a","content":[)" + k_fill + "]}]}"));
  ASSERT_TRUE(multi);
  EXPECT_EQ(multi->cim_type(), CIM_symbol::multi_part);
  EXPECT_EQ(multi->parts().size(), 1u);
  const auto by_kind = std::dynamic_pointer_cast<CIM_symbol>(Symbol_2D::create(Symbol_type::cim_symbol));
  ASSERT_TRUE(by_kind);
  EXPECT_EQ(by_kind->cim_type(), CIM_symbol::standard);
  // Both calls succeed even with a null buffer, so registering this symbol does not depend on one.
  EXPECT_TRUE(by_kind->register_symbol(nullptr));
  EXPECT_TRUE(by_kind->unregister_symbol(nullptr));
  // The parts are the content: no internal symbol is drawn.
  EXPECT_EQ(by_kind->get_internal_symbol()->get_layer_count(), 0u);
}

class CIM_symbol_sequences : public Symbol_test::Symbol_sequences {};

TEST_F(CIM_symbol_sequences, sequences_follow_the_graphic) {
  auto symbol = CIM_symbol::create(CIM_symbol::multi_part);
  symbol->append_symbol_part(part_of("fill", Cim_test::symbol_of({Cim_test::solid_fill(k_blue)})));
  symbol->append_symbol_part(part_of("edge", Cim_test::symbol_of({Cim_test::stroke_layer(1.5, k_red)})));
  // A missing graphic, and below a missing buffer, gives a null set, so callers must check the
  // result before using it.
  EXPECT_FALSE(symbol->create_sequences(buffer_, -1, 1.0, 0, Geometry::Point_2D(0, 0), nullptr));

  // The trailing 7 and 3 return in the z-order in reverse: 3 is its first entry and 7 its second.
  const auto graphic = Symbol_test::graphic_of(symbol, Cim_test::square(-10, -10, 10, 10), 7, 3);
  EXPECT_FALSE(symbol->create_sequences(nullptr, -1, 1.0, 0, Geometry::Point_2D(0, 0), graphic));
  const auto set = sequences_of(symbol, graphic);
  ASSERT_TRUE(set);
  // Each of the two parts yields one sequence.
  ASSERT_EQ(set->count(), 2);
  for (const auto& entry : set->sequences()) {
    EXPECT_TRUE(entry.second->visible());
    EXPECT_EQ(std::get<0>(entry.second->z_order()), 3);
    EXPECT_EQ(std::get<1>(entry.second->z_order()), 7);
  }
  graphic->set_visible(false);
  const auto hidden = sequences_of(symbol, graphic);
  ASSERT_TRUE(hidden);
  EXPECT_FALSE(hidden->visible());

  // A scale change rebuilds the stroke in place.
  graphic->set_visible(true);
  const auto current = sequences_of(symbol, graphic);
  current->add_to_buffer(buffer_);
  // The refresh gets the set that was already added to the buffer and has to work within it. The
  // count stays at 2, so the new stroke took the old one's entry and was not added as a third.
  symbol->refresh_scale_dependent_sequences(buffer_, current, -1, 2.0, 0, Geometry::Point_2D(0, 0), graphic);
  EXPECT_EQ(current->count(), 2);
}

class CIM_symbol_GL : public Symbol_test::Symbol_GL {};

TEST_F(CIM_symbol_GL, parts_draw_in_order_at_their_places) {
  // One map unit per pixel, the frame centred on (0, 0): map (x, y) is frame
  // pixel corner (x + 32, 32 − y). A blue fill part under a red 1.5-point
  // (2-pixel) outline part.
  auto symbol = CIM_symbol::create(CIM_symbol::multi_part);
  symbol->from_JSON(R"({"type":"kaldoMultiPartCIMSymbol","parts":[{"id":"fill","content":[)" + k_fill +
                    R"(]},{"id":"edge","content":[{"type":"CIMLineSymbol","symbolLayers":[{"type":"CIMFilledStroke",)"
                    R"("width":1.5,"pattern":{"type":"CIMSolidPattern","color":[255,0,0,255]}}]}]}]})");
  ASSERT_EQ(symbol->parts().size(), 2u);
  // The rectangle is off centre on purpose of the check: it covers frame x 22 to 44 and y 18 to
  // 38. With y turned the wrong way it would cover 26 to 46, and the probe at row 18 would miss
  // it.
  const auto frame = draw(symbol, Cim_test::square(-10, -6, 12, 14));
  const Test_support::Rgba blue{0, 0, 255, 255}, red{255, 0, 0, 255};
  // The 2-pixel outline straddles the edges, so its inner sides lie at x 23 and 43 and y 19 and
  // 37. The box stays within them and sees pure fill.
  EXPECT_TRUE(Test_support::region_is(frame, Test_support::Pixel_box{25, 21, 42, 35}, blue, 8));
  // The left band covers x 21 to 23 and the top band y 17 to 19, so column 22 and row 18 lie in
  // them. Red there also shows that the second part is drawn over the first.
  EXPECT_TRUE(Test_support::pixel_is(frame, 22, 28, red, 64));
  EXPECT_TRUE(Test_support::pixel_is(frame, 32, 18, red, 64));
  // Both probes lie four pixels beyond the outline's outer sides at x 21 and y 17, where the frame
  // must stay untouched with alpha 0.
  EXPECT_EQ(frame.at(17, 28).a, 0);
  EXPECT_EQ(frame.at(32, 13).a, 0);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
