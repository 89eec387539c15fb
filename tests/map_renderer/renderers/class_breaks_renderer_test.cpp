/*
 * These tests pin down how a class breaks renderer picks a symbol for a number: the value may be
 * normalized, is matched to a class by its upper bound within a small tolerance, and otherwise
 * gets the default symbol. Most cases build a renderer through one helper or read it from JSON,
 * then compare a line width, a tolerance or the written JSON. Line widths serve as identity, so an
 * expected width of 2 means the second class and 9 means the default. The order in which the
 * minimum and the classes arrive matters, because the tolerance depends on the minimum known at
 * that moment.
 */
#include "map_renderer/renderers/class_breaks_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

// As a class minimum, NaN means no explicit lower bound, so the class carries on from the one
// before it. As a renderer minimum or a normalization total, it means the value is not set.
const double nan = std::numeric_limits<double>::quiet_NaN();

// Starts from a fresh renderer each time, so nothing carries over between reads. The failure test
// instead calls from_JSON again on a renderer that already holds classes, to see what a failed
// read leaves behind.
std::shared_ptr<Class_breaks_renderer> class_breaks_renderer_read(const std::string& json) {
  auto renderer = Class_breaks_renderer::create();
  renderer->from_JSON(json);
  return renderer;
}

// A renderer of the field "v" with classes (minimum, maximum) whose symbols
// are lines 1, 2, 3, … in order, and the default symbol line 9.
std::shared_ptr<Class_breaks_renderer> classes(double min_value, std::vector<std::pair<double, double>> bounds) {
  auto renderer = Class_breaks_renderer::create();
  renderer->set_attribute_field("v");
  // Keep this ahead of the classes: the tolerance uses the distance from the minimum to the first
  // maximum, and a minimum that arrives later may not be counted, as the JSON order test shows.
  // Passing NaN leaves the minimum unset.
  renderer->set_min_value(min_value);
  renderer->set_default_symbol(line(9));
  std::vector<Class_break_info> infos;
  for (std::size_t i = 0; i < bounds.size(); ++i)
    infos.push_back({bounds[i].first, bounds[i].second, line(float(i + 1)), "", ""});
  renderer->set_class_break_infos(infos);
  return renderer;
}

TEST(Class_breaks_renderer, computes_the_boundary_tolerance) {
  struct Case {
    double min_value;
    std::vector<std::pair<double, double>> bounds;
    double epsilon;
  };
  // The tolerance is the smallest step between neighbouring bounds times 1e-7, with the maxima
  // sorted first. From 0 with maxima 0, 5 and 20 the steps are 0, 5 and 15; the zero step does not
  // count, so 5 gives 5e-7. Without a minimum the first step is left out: 10 and 14 give 4e-7,
  // while a single class has no step and keeps the largest double as its starting point.
  const Case cases[] = {
      {0, {{nan, 10}, {nan, 20}, {nan, 30}}, 1e-6},
      {0, {{nan, 30}, {nan, 20}, {nan, 10}}, 1e-6},
      {0, {{nan, 0}, {nan, 5}, {nan, 20}}, 5e-7},
      {0, {}, 1e-7},
      {nan, {{nan, 10}}, std::numeric_limits<double>::max() * 1e-7},
      {nan, {{nan, 10}, {nan, 14}}, 4e-7},
      // A first maximum below the minimum makes the tolerance negative.
      {5, {{nan, 2}, {nan, 10}}, -3e-7},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(classes(c.min_value, c.bounds)->epsilon(), c.epsilon) << c.min_value;
  }
}

TEST(Class_breaks_renderer, classifies_values) {
  const auto plain = classes(0, {{nan, 10}, {nan, 20}, {nan, 30}});
  const auto gapped = classes(0, {{0, 10}, {20, 30}});
  const auto negative = classes(5, {{nan, 2}, {nan, 10}});
  struct Case {
    std::shared_ptr<Class_breaks_renderer> renderer;
    Variant value;
    float width;
  };
  // The tolerance for plain is 1e-6, so 10.0000005 still falls in the class ending at 10, while
  // 10.01 moves on to the next. Numeric text and booleans are converted, but empty and unknown
  // values take the default. In gapped, 15 lies between 10 and the explicit minimum 20, so it gets
  // the default. In negative, 2 equals the first maximum but is below the renderer minimum 5, so
  // it also gets the default.
  const Case cases[] = {
      {plain, Variant(0), 1},
      {plain, Variant(5), 1},
      {plain, Variant(10), 1},
      {plain, Variant(10.0000005), 1},
      {plain, Variant(10.01), 2},
      {plain, Variant(30), 3},
      {plain, Variant(30.0000005), 3},
      {plain, Variant(31), 9},
      {plain, Variant(-1), 9},
      {plain, Variant("15"), 2},
      {plain, Variant(true), 1},
      {plain, Variant(), 9},
      {plain, Variant(Variant::Unknown()), 9},
      {gapped, Variant(15), 9},
      {gapped, Variant(25), 2},
      {gapped, Variant(5), 1},
      {negative, Variant(5), 2},
      {negative, Variant(6), 2},
      {negative, Variant(2), 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(width_of(c.renderer->get_symbol(graphic({{"v", c.value}}))), c.width) << c.value.value_as_string();
  }
  // A null graphic yields null even though this renderer has a default symbol.
  EXPECT_EQ(plain->get_symbol(nullptr), nullptr);
  // Without a default symbol, values outside every class get nothing.
  const auto bare = Class_breaks_renderer::create();
  bare->set_attribute_field("v");
  EXPECT_EQ(bare->get_symbol(graphic({})), nullptr);
}

TEST(Class_breaks_renderer, normalizes_before_classifying) {
  using N = Class_breaks_renderer::Normalization_type;
  struct Case {
    N type;
    double total;
    Variant value;
    Variant divisor;  // the attribute "n"
    float width;
  };
  // Classes up to 2, 25, 60 and 100, from −10.
  const Case cases[] = {
      {N::by_log, nan, Variant(100), Variant(), 1},              // 2
      {N::by_log, nan, Variant(-5), Variant(), 1},               // −5 stays
      {N::by_log, nan, Variant(1000), Variant(), 2},             // 3
      {N::by_field, nan, Variant(50), Variant(2), 2},            // 25
      {N::by_field, nan, Variant(50), Variant(0), 3},            // the raw value
      {N::by_field, nan, Variant(50), Variant(), 3},             // no divisor: 0
      {N::by_field, nan, Variant(50), Variant(nan), 9},          // NaN
      {N::by_percent_of_total, 200, Variant(50), Variant(), 2},  // 25
      {N::by_percent_of_total, nan, Variant(50), Variant(), 3},
      {N::by_percent_of_total, 0, Variant(50), Variant(), 3},
      {N::none, 200, Variant(50), Variant(2), 3},
  };
  for (const Case& c : cases) {
    const auto renderer = classes(-10, {{nan, 2}, {nan, 25}, {nan, 60}, {nan, 100}});
    renderer->set_normalization_type(c.type);
    renderer->set_normalization_total(c.total);
    if (c.type == N::by_field) renderer->set_normalization_field("n");
    const auto g = graphic({{"v", c.value}});
    // An empty divisor is not stored as an empty value; the attribute is left off the graphic,
    // which covers the missing field case.
    if (c.divisor.value_type() != type_empty) g->set_attribute("n", c.divisor);
    EXPECT_EQ(width_of(renderer->get_symbol(g)), c.width) << int(c.type) << " " << c.value.value_as_string();
  }
}

TEST(Class_breaks_renderer, reads_and_writes_its_json) {
  struct Case {
    std::string json;
    std::string written;
  };
  // Keys come out in a fixed order whatever the input order, and unknown keys such as "extra" are
  // dropped. Doubles are written with up to 17 significant digits, so 0.1 becomes
  // 0.10000000000000001 and reads back exactly. A total is not written when normalizing by field.
  // Empty, null or wrongly typed values are left out rather than causing an error, and keys nested
  // inside a skipped value must not leak out: "inner" never becomes the field or a label.
  const Case cases[] = {
      // Classes in descending order are held and written in ascending order;
      // the first of equal maxima wins; a class without a maximum is dropped.
      {R"({"type": "classBreaks", "field": "v", "minValue": 0, "classBreakInfos": [)"
       R"({"classMaxValue": 30, "label": "c"}, {"classMaxValue": 10, "classMinValue": 0, "label": "a"},)"
       R"( {"classMaxValue": 20, "label": "b", "description": "d", "symbol": )" +
           line_json(2) + R"(}, {"classMaxValue": 20, "label": "b2"}, {"label": "no maximum"}, 7]})",
       R"({"type":"classBreaks","field":"v","minValue":0,"classBreakInfos":[)"
       R"({"classMinValue":0,"classMaxValue":10,"label":"a"},)"
       R"({"classMaxValue":20,"label":"b","description":"d","symbol":)" +
           line_json(2) + R"(},{"classMaxValue":30,"label":"c"}]})"},
      {R"({"normalizationTotal": 250.5, "normalizationType": "kaldoNormalizeByPercentOfTotal", "type": "classBreaks",)"
       R"( "classificationMethod": "natural", "defaultLabel": "rest", "defaultSymbol": )" +
           line_json(1) + R"(, "backgroundFillSymbol": )" + line_json(3) +
           R"(, "minValue": 0.1, "rotationType": "arithmetic", "rotationExpression": "[r]", "extra": [1]})",
       R"({"type":"classBreaks","classificationMethod":"natural","normalizationType":"kaldoNormalizeByPercentOfTotal",)"
       R"("normalizationTotal":250.5,"defaultLabel":"rest","defaultSymbol":)" +
           line_json(1) + R"(,"backgroundFillSymbol":)" + line_json(3) +
           R"(,"minValue":0.10000000000000001,"rotationType":"arithmetic","rotationExpression":"[r]"})"},
      {R"({"type": "classBreaks", "normalizationType": "kaldoNormalizeByField", "normalizationField": "n",)"
       R"( "normalizationTotal": 5})",
       R"({"type":"classBreaks","normalizationType":"kaldoNormalizeByField","normalizationField":"n"})"},
      // By field without a field: the type alone.
      {R"({"type": "classBreaks", "normalizationType": "kaldoNormalizeByField"})",
       R"({"type":"classBreaks","normalizationType":"kaldoNormalizeByField"})"},
      {R"({"type": "classBreaks", "normalizationType": "kaldoNormalizeByLog", "field": "", "minValue": null,)"
       R"( "defaultSymbol": {"type": "unknown"}, "classBreakInfos": {"classMaxValue": 1}})",
       R"({"type":"classBreaks","normalizationType":"kaldoNormalizeByLog"})"},
      // Values of another kind are passed over whole.
      {R"({"type": "classBreaks", "minValue": {"field": "inner"}, "field": ["x"], "classBreakInfos": [)"
       R"({"classMaxValue": "5", "classMinValue": {"label": "inner"}}]})",
       R"({"type":"classBreaks"})"},
  };
  for (const Case& c : cases) {
    const auto renderer = class_breaks_renderer_read(c.json);
    EXPECT_EQ(renderer->to_JSON(), c.written) << c.json;
    // Written JSON must be a fixed point: reading it and writing it again gives the same text.
    EXPECT_EQ(class_breaks_renderer_read(renderer->to_JSON())->to_JSON(), c.written);
  }
}

TEST(Class_breaks_renderer, takes_the_minimum_known_when_the_classes_are_read) {
  // "minValue" after the classes: the tolerance came from a NaN minimum.
  const auto late = class_breaks_renderer_read(R"({"type": "classBreaks", "classBreakInfos": [{"classMaxValue": 10},)"
                                               R"( {"classMaxValue": 30}], "minValue": 0})");
  // Only the step from 10 to 30 was known when the classes were read, so the tolerance is 20 *
  // 1e-7. The later minimum is stored but does not trigger a new calculation.
  EXPECT_DOUBLE_EQ(late->epsilon(), 2e-6);
  EXPECT_EQ(late->min_value(), 0);
  const auto early =
      class_breaks_renderer_read(R"({"type": "classBreaks", "minValue": 0, "classBreakInfos": [{"classMaxValue": 10},)"
                                 R"( {"classMaxValue": 30}]})");
  // With the minimum read first, the step from 0 to 10 is the smallest and halves the tolerance.
  EXPECT_DOUBLE_EQ(early->epsilon(), 1e-6);
  const auto first = class_breaks_renderer_read(
      R"({"type": "classBreaks", "minValue": 6, "classBreakInfos": [{"classMaxValue": 10}]})");
  EXPECT_DOUBLE_EQ(first->epsilon(), 4e-7);
  // The setter keeps a minimum once one is set.
  first->set_min_value(1);
  EXPECT_EQ(first->min_value(), 6);
}

TEST(Class_breaks_renderer, fails_on_what_it_cannot_read_or_write) {
  const char* const unknown = "Invalid JSON. normalization type unknown";
  const auto renderer =
      class_breaks_renderer_read(R"({"type": "classBreaks", "classBreakInfos": [{"classMaxValue": 1}]})");
  // A failed read is not rolled back: the field that came before the bad type stays set, and the
  // earlier classes are already gone. Callers that catch the error hold a partly read renderer.
  EXPECT_EQ(message_of([&] { renderer->from_JSON(R"({"field": "kept", "normalizationType": "byLog"})"); }), unknown);
  EXPECT_EQ(renderer->attribute_field(), "kept");
  std::vector<Class_break_info> infos;
  renderer->query_class_break_infos(infos);
  EXPECT_TRUE(infos.empty());
  EXPECT_EQ(message_of([&] { renderer->from_JSON(R"({"normalizationType": 2})"); }), unknown);
  EXPECT_EQ(message_of([&] { renderer->from_JSON("[]"); }), "Invalid JSON. Current token is not a start object");
  // The cast forces a value that has no JSON name, so writing fails with the same message as
  // reading.
  renderer->set_normalization_type(static_cast<Class_breaks_renderer::Normalization_type>(4));
  EXPECT_EQ(message_of([&] { renderer->to_JSON(); }), unknown);
}

TEST(Class_breaks_renderer, copies_hand_out_the_same_class_symbols) {
  const auto renderer = classes(0, {{nan, 10}, {nan, 20}});
  renderer->set_background_fill_symbol(line(7));
  renderer->set_normalization_field("n");
  renderer->set_rotation_expression("[r]");
  const auto copy = std::static_pointer_cast<Class_breaks_renderer>(renderer->clone());
  EXPECT_EQ(copy->to_JSON(), renderer->to_JSON());
  EXPECT_EQ(copy->epsilon(), renderer->epsilon());
  // The default and background symbols are cloned, so the two renderers hold separate objects. The
  // class symbols compared below are shared pointers to the same objects, so changing one through
  // the copy also changes the original.
  EXPECT_NE(copy->default_symbol(), renderer->default_symbol());
  EXPECT_NE(copy->background_fill_symbol(), renderer->background_fill_symbol());
  Renderer::Symbols mine, theirs;
  renderer->get_symbols_(mine);
  copy->query_symbols_(theirs);
  // Two class symbols followed by the default; the background fill symbol is not part of the list.
  ASSERT_EQ(mine.size(), 3u);
  EXPECT_EQ(mine[0], theirs[0]);
  EXPECT_EQ(mine[1], theirs[1]);
  EXPECT_EQ(width_of(mine[2]), 9);
  const auto assigned = Class_breaks_renderer::create();
  *assigned = *renderer;
  EXPECT_EQ(assigned->to_JSON(), renderer->to_JSON());

  std::vector<std::string> fields;
  renderer->query_required_fields(fields);
  // The normalization field is listed although no normalization type was set here, and "r" is
  // taken from inside the brackets of the rotation expression.
  EXPECT_EQ(fields, (std::vector<std::string>{"v", "n", "r"}));
  fields.clear();
  Class_breaks_renderer::create()->query_required_fields(fields);
  // A renderer without a field still reports one entry, the empty string, so callers cannot take
  // an empty list to mean no field.
  EXPECT_EQ(fields, (std::vector<std::string>{""}));
  // Attribute names match without regard to case but must match in full, so "vv" is not taken for
  // "v".
  EXPECT_TRUE(renderer->uses_attribute("N"));
  EXPECT_FALSE(renderer->uses_attribute("vv"));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
