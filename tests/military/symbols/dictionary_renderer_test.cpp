// The dictionary renderer: its JSON (read, written, the dictionary found by
// standard name), the multi-part symbols it builds per graphic (parts,
// placement kinds and scales, the caches shared by graphics) and the label
// texts of the dictionary's label rules, evaluated per graphic into text
// overrides.
#include "military/symbols/dictionary_renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cim_rasterizer/model/overrides.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/properties/property.h"
#include "common/exception.h"
#include "geometry/model/point.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/symbols/cim_symbol.h"
#include "military/symbols/military_dictionary_adapter.h"
#include "tests/military/data_gen/dictionary_writer.h"
#include "tests/military/log_checked_test.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

class Dictionary_renderer_test : public Military_test::Log_checked_test {};

// The dictionary file is written once, by the first call, and each call then opens an adapter of
// its own on that folder. The folder is the written path cut before its last slash, since create
// takes a folder and a standard name rather than a file path.
std::shared_ptr<Military_dictionary_adapter> renderer_test_adapter_() {
  static const std::string folder = [] {
    const std::string path =
        Military_test::write_temporary_dictionary("mil2525c.dat", Military_test::coloured_dictionary());
    return path.substr(0, path.rfind('/'));
  }();
  return Military_dictionary_adapter::create(folder, "mil2525c");
}

// The geometry is a point for every identifier, also for the line and area ones below, so the
// placement kind and scale those tests expect follow from the identifier and not from the
// geometry. The field is a parameter so that a test can store the identifier under another letter
// case.
std::shared_ptr<Graphic_2D> renderer_test_graphic_(const std::string& symbol_id, const std::string& field = "sidc") {
  auto graphic = Graphic_2D::create(nullptr, std::make_shared<Geometry::Point>(1.0, 2.0));
  graphic->set_attribute(field, Variant(symbol_id));
  return graphic;
}

// Returns the message of the exception that from_JSON throws, or an empty string when it throws
// none. The library throws a shared pointer to the exception, so the handler has to name that
// pointer type; a handler for Common::Exception itself would not match.
std::string renderer_test_json_error_(const std::string& json) {
  try {
    Dictionary_renderer::create()->from_JSON(json);
  } catch (const std::shared_ptr<Common::Exception>& e) {
    return e->what();
  }
  return "";
}

TEST_F(Dictionary_renderer_test, json) {
  const auto renderer = Dictionary_renderer::create();
  // Without a dictionary the renderer has neither JSON nor symbols: the text is empty and
  // get_symbol gives null instead of throwing.
  EXPECT_EQ(renderer->to_JSON(), "");
  EXPECT_EQ(renderer->get_symbol(renderer_test_graphic_("SFGPUCI--------")), nullptr);
  ASSERT_TRUE(renderer_test_adapter_());  // opens the dictionary, found by name from now on

  // The input strays from the written form on purpose: the standard is in lower case,
  // labelsVisible is a number, a scale is null, and an unknown object holds a second "field" that
  // must not replace the outer "sidc".
  renderer->from_JSON(R"({"type":"dictionary","description":"units","dictionaryType":"2525c","field":"sidc",)"
                      R"("symbolScaleFactor":1.5,"labelsVisible":0,"minLabelScale":50000,"maxLabelScale":null,)"
                      R"("other":{"field":"x"}})");
  ASSERT_TRUE(renderer->dictionary());
  EXPECT_EQ(renderer->dictionary_type(), "2525C");
  EXPECT_EQ(renderer->value_attribute_field_name(), "sidc");
  EXPECT_EQ(renderer->symbol_scale_factor(), 1.5);
  // The number 0 does not hide the labels; the literal false, read further down, does. A null
  // scale reads as 0.
  EXPECT_TRUE(renderer->labels_visible());
  EXPECT_EQ(renderer->min_label_scale(), 50000);
  EXPECT_EQ(renderer->max_label_scale(), 0);
  const std::string written = renderer->to_JSON();
  // Writing normalises what was read: the standard in upper case, labelsVisible as true, the null
  // scale as 0, and the unknown "other" object gone.
  EXPECT_EQ(written,
            R"({"type":"dictionary","description":"units","dictionaryType":"2525C","field":"sidc",)"
            R"("symbolScaleFactor":1.5,"labelsVisible":true,"minLabelScale":50000,"maxLabelScale":0})");

  // Through the renderer factory, and back to the same text.
  const auto made = Renderer::create(written);
  ASSERT_TRUE(std::dynamic_pointer_cast<Dictionary_renderer>(made));
  EXPECT_EQ(made->to_JSON(), written);
  EXPECT_EQ(made->clone()->to_JSON(), written);

  // A standard that is not found also drops the dictionary held until now, so to_JSON is back to
  // the empty text although labelsVisible was taken over.
  renderer->from_JSON(R"({"labelsVisible":false,"dictionaryType":"2525B"})");
  EXPECT_FALSE(renderer->labels_visible());
  EXPECT_FALSE(renderer->dictionary());  // no dictionary of that standard is open
  EXPECT_EQ(renderer->to_JSON(), "");

  EXPECT_EQ(renderer_test_json_error_("[1]"), "Invalid JSON. Current token is not a start object");
}

std::shared_ptr<Dictionary_renderer> renderer_test_renderer_(const std::shared_ptr<Dictionary_adapter>& adapter) {
  auto renderer = Dictionary_renderer::create();
  renderer->set_dictionary(adapter);
  renderer->set_value_attribute_field_name("sidc");
  return renderer;
}

TEST_F(Dictionary_renderer_test, symbols_per_graphic) {
  const auto adapter = renderer_test_adapter_();
  ASSERT_TRUE(adapter);
  auto renderer = renderer_test_renderer_(adapter);
  // JSON that names only the scale leaves the adapter and the field name set by the helper in
  // place; the symbols built below depend on both.
  renderer->from_JSON(R"({"symbolScaleFactor":2})");

  // A field under another letter case is not the field, though it is used.
  EXPECT_EQ(renderer->get_symbol(renderer_test_graphic_("SFGPUCI--------", "SIDC")), nullptr);
  // uses_attribute answers more loosely than get_symbol reads: it ignores letter case and also
  // accepts "si", a piece of "sidc", but not the longer "sidcx".
  EXPECT_TRUE(renderer->uses_attribute("SIDC"));
  EXPECT_TRUE(renderer->uses_attribute("si"));
  EXPECT_FALSE(renderer->uses_attribute("sidcx"));
  EXPECT_EQ(renderer->get_symbol(nullptr), nullptr);

  const auto first = renderer_test_graphic_("SFGPUCI----D---");
  const auto symbol = std::dynamic_pointer_cast<CIM_symbol>(renderer->get_symbol(first));
  ASSERT_TRUE(symbol);
  EXPECT_EQ(first->query_symbol(), symbol);  // installed on the graphic
  EXPECT_FALSE(symbol->is_scale_dependent());
  // The first ten characters, SFGPUCI---, name the base part, and the D in position twelve adds
  // SD-. The base part comes first. Without the D the same identifier gives a single part, as the
  // label test expects.
  ASSERT_EQ(symbol->parts().size(), 2u);
  EXPECT_EQ(symbol->parts()[0].id, "SFGPUCI---");
  EXPECT_EQ(symbol->parts()[1].id, "SD-");
  for (const auto& part : symbol->parts()) {
    EXPECT_EQ(part.angle_alignment, 0);
    // This is the symbolScaleFactor of 2 read above, applied to every part of a point symbol.
    EXPECT_EQ(part.scale, 2.0f);
    ASSERT_TRUE(part.symbol);
    ASSERT_TRUE(part.overrides);
  }

  // The second graphic shares the imported symbols, with overrides of its own.
  const auto second = renderer_test_graphic_("SFGPUCI----D---");
  const auto again = std::dynamic_pointer_cast<CIM_symbol>(renderer->get_symbol(second));
  ASSERT_TRUE(again);
  EXPECT_NE(again, symbol);
  EXPECT_EQ(again->parts()[0].symbol, symbol->parts()[0].symbol);
  EXPECT_NE(again->parts()[0].overrides, symbol->parts()[0].overrides);

  // Lines and areas: placement kind 1, scale 1, scale-dependent.
  for (const char* id : {"GFGPGLF--------", "GFGPGAA--------"}) {
    // The renderer still has its factor of 2 here, yet these parts keep scale 1: the factor does
    // not reach symbols of placement kind 1.
    const auto line = std::dynamic_pointer_cast<CIM_symbol>(renderer->get_symbol(renderer_test_graphic_(id)));
    ASSERT_TRUE(line) << id;
    EXPECT_TRUE(line->is_scale_dependent()) << id;
    for (const auto& part : line->parts()) {
      EXPECT_EQ(part.angle_alignment, 1) << id;
      EXPECT_EQ(part.scale, 1.0f) << id;
    }
  }
  // A clone starts with empty caches but builds the same parts.
  const auto clone = std::dynamic_pointer_cast<Dictionary_renderer>(renderer->clone());
  // The clone is given no dictionary or field name of its own, so a symbol here shows that clone()
  // carried both over.
  const auto cloned = std::dynamic_pointer_cast<CIM_symbol>(clone->get_symbol(renderer_test_graphic_("SFGPUCI----D---")));
  ASSERT_TRUE(cloned);
  EXPECT_NE(cloned->parts()[0].symbol, symbol->parts()[0].symbol);
}

TEST_F(Dictionary_renderer_test, unreadable_part_json) {
  auto content = Military_test::coloured_dictionary();
  // Only the modifier's JSON is cut short, so identifiers that need SD- fail while those made of
  // the base part alone still load.
  for (auto& row : content.symbols)
    if (row.id == "SD-") row.json = "{\"type\":\"CIMPointSymbol\",";
  const std::string path = Military_test::write_temporary_dictionary("mil2525c.dat", content);
  const auto adapter = Military_dictionary_adapter::create(path.substr(0, path.rfind('/')), "mil2525c");
  ASSERT_TRUE(adapter);
  const auto renderer = renderer_test_renderer_(adapter);
  // Text the JSON reader refuses passes its exception on, the lock released.
  const auto graphic = renderer_test_graphic_("SFGPUCI----D---");
  EXPECT_ANY_THROW(renderer->get_symbol(graphic));
  // The failed call installs nothing on the graphic, not even the base part that could be read.
  EXPECT_EQ(graphic->query_symbol(), nullptr);
  // The same renderer keeps working after the exception, since this identifier needs only the
  // intact base part.
  EXPECT_TRUE(renderer->get_symbol(renderer_test_graphic_("SFGPUCI--------")));
  // A part the dictionary does not have: no symbol, the graphic's unchanged.
  EXPECT_EQ(renderer->get_symbol(renderer_test_graphic_("GFGPGLF----B---")), nullptr);
}

// The text override of a label layer in a part's overrides.
std::vector<std::string> renderer_test_texts_(const CIM_symbol::Symbol_part& part, const std::string& layer_id) {
  std::vector<std::string> texts;
  for (const auto& record : part.overrides->get_overrides()) {
    // Records of other layers or with another property code are passed over. An empty result thus
    // means that the layer has no such override, which differs from one override holding an empty
    // text.
    if (record.identifier != layer_id || record.property_code != -1) continue;
    const auto* text = dynamic_cast<const Cim_rasterizer::Property_val<std::string>*>(record.value.get());
    // A value of another type is kept as a marker text, so a failed comparison shows it instead of
    // just a missing entry.
    texts.push_back(text ? text->get() : "<not a text>");
  }
  return texts;
}

TEST_F(Dictionary_renderer_test, label_texts) {
  // A name in brackets is replaced by the graphic's attribute. If none of the names has a value,
  // bare punctuation such as "()" or " / " gives an empty text, while letters such as "FL" stay;
  // one value found is enough to keep " / x". A name ends at the first closing bracket, so "[a[b]"
  // asks for "a[b", and a bracket left open puts *ERROR* after the text before it.
  const struct {
    const char* expression;
    const char* text;
  } cases[] = {
      {"Hdg [heading] deg", "Hdg 90 deg"},
      {"[a][b]", "xy"},
      {"[]", "empty-named"},
      {"plain text", "plain text"},
      {"([missing])", ""},
      {"FL[missing]", "FL"},
      {"Speed: [missing]", "Speed: "},
      {"[name] / [unit]", ""},
      {"[name] / [a]", " / x"},
      {"ab[c", "ab*ERROR*"},
      {"[a[b]", "nested"},
      {"[real]", "2.5"},
  };
  auto content = Military_test::coloured_dictionary();
  // The dictionary's own rules go, so that the layers counted below come from this table alone.
  content.labels.clear();
  std::string rules;
  for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    // The twelve cases get the identifiers 10 to 21, clear of the 90 and 91 used for the rules
    // that give no layer.
    const std::string id = std::to_string(10 + i);
    content.labels.push_back({id, "{\"type\":\"CIMTextSymbol\",\"height\":8}", cases[i].expression,
                              "{\"type\":\"point\"}"});
    rules += (rules.empty() ? "" : ";") + id;
  }
  // A rule without a readable placement gives no layer.
  content.labels.push_back({"90", "{\"type\":\"CIMTextSymbol\"}", "[a]", "Right"});
  rules += ";90;91";  // 91: no such rule
  // The rules hang on the base part only, joined by semicolons, so every label layer lands in the
  // single part of the symbol drawn below.
  for (auto& row : content.symbols)
    if (row.id == "SFGPUCI---") row.label_rules = rules;
  const std::string path = Military_test::write_temporary_dictionary("mil2525c.dat", content);
  const auto adapter = Military_dictionary_adapter::create(path.substr(0, path.rfind('/')), "mil2525c");
  ASSERT_TRUE(adapter);
  const auto renderer = renderer_test_renderer_(adapter);

  const auto graphic = renderer_test_graphic_("SFGPUCI--------");
  graphic->set_attribute("heading", Variant(90));
  graphic->set_attribute("a", Variant(std::string("x")));
  graphic->set_attribute("b", Variant(std::string("y")));
  // An attribute whose name is empty is a real one, and "[]" finds it.
  graphic->set_attribute("", Variant(std::string("empty-named")));
  graphic->set_attribute("a[b", Variant(std::string("nested")));
  graphic->set_attribute("real", Variant(2.5));
  const auto symbol = std::dynamic_pointer_cast<CIM_symbol>(renderer->get_symbol(graphic));
  ASSERT_TRUE(symbol);
  ASSERT_EQ(symbol->parts().size(), 1u);
  const auto& part = symbol->parts()[0];
  // One layer of the part itself and one for each of the twelve cases make 13; rules 90 and 91 add
  // nothing and do not spoil the others.
  EXPECT_EQ(part.symbol->get_layer_count(), 1u + sizeof cases / sizeof cases[0]);
  // Each rule leaves exactly one override, also where its text is empty, as for "([missing])".
  for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    EXPECT_EQ(renderer_test_texts_(part, std::to_string(10 + i)), std::vector<std::string>{cases[i].text})
        << cases[i].expression;

  // Another graphic: texts of its own, the shared symbol unchanged.
  const auto other = renderer_test_graphic_("SFGPUCI--------");
  // This graphic has no "a" or "b", so rule 11, "[a][b]", must come out empty rather than repeat
  // the "xy" of the first graphic.
  other->set_attribute("heading", Variant(270));
  const auto second = std::dynamic_pointer_cast<CIM_symbol>(renderer->get_symbol(other));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->parts()[0].symbol, part.symbol);
  EXPECT_EQ(renderer_test_texts_(second->parts()[0], "10"), std::vector<std::string>{"Hdg 270 deg"});
  EXPECT_EQ(renderer_test_texts_(second->parts()[0], "11"), std::vector<std::string>{""});
  // The first graphic's text is read again after the second symbol was built: the symbol is
  // shared, so the texts must stay in each graphic's own overrides.
  EXPECT_EQ(renderer_test_texts_(part, "10"), std::vector<std::string>{"Hdg 90 deg"});
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
