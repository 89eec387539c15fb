/*
 * Checks how symbols keep the CIM symbol they build: it is made on first request, handed out again
 * while the look stays the same, and dropped by a setter that changes the look. The tests use this
 * cache as their probe, building the symbol first and then asking whether a setter removed it. The
 * others follow what push_symbols hands to a drawing and what assignment and copying do with
 * indices and outlines. Small concrete classes from test_symbols.h stand for the abstract marker
 * and fill families.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cim_rasterizer/model/overrides.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/properties/property.h"
#include "map_renderer/symbols/composite_symbol.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "tests/map_renderer/symbols/test_symbols.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Symbol_test::Solid_fill;
using Symbol_test::Square_marker;

// NaN is unequal even to itself, so a setter that compares old and new sees a change each time.
const double k_nan = std::numeric_limits<double>::quiet_NaN();

TEST(Symbol, the_internal_symbol_is_built_once_and_dropped_by_every_change_of_look) {
  const auto line = Simple_line_symbol::create();
  const auto built = line->get_internal_symbol();
  ASSERT_TRUE(built);
  EXPECT_EQ(built->get_layer_count(), 1u);
  EXPECT_EQ(line->get_internal_symbol(), built);

  // Setters that leave the look as it is keep the built symbol.
  line->set_color(line->color());
  line->set_style(line->style());
  line->set_width_points(line->width_points());
  line->set_scale_dependent(false);
  line->set_reference_scale(5);
  EXPECT_EQ(line->get_internal_symbol(), built);

  struct Change {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*apply)(Simple_line_symbol&);
  };
  // The rows act on one line in turn, each starting from the look the row before left. The width
  // is multiplied by four because a small step could round to the same half pixel and count as no
  // change.
  const Change changes[] = {
      {"colour", [](Simple_line_symbol& s) { s.set_color(Cim_rasterizer::Color_RGBA(1, 2, 3, 4)); }},
      {"style", [](Simple_line_symbol& s) { s.set_style(Simple_line_symbol_style::dot); }},
      {"width", [](Simple_line_symbol& s) { s.set_width_points(s.width_points() * 4); }},
      {"JSON", [](Simple_line_symbol& s) { s.from_JSON(R"({"width": 20})"); }},
  };
  for (const Change& change : changes) {
    // Holding the old symbol keeps its memory in use, so the rebuilt one cannot get the same
    // address and pass for it in the comparison below.
    const auto before = line->get_internal_symbol();
    change.apply(*line);
    // Must come before the next call of get_internal_symbol, which builds the symbol again.
    EXPECT_FALSE(line->has_internal_symbol()) << change.name;
    EXPECT_TRUE(line->is_dirty()) << change.name;
    EXPECT_NE(line->get_internal_symbol(), before) << change.name;
  }
}

TEST(Symbol, marker_setters_mark_dirty_only_on_a_change_and_nan_always) {
  const auto marker = std::make_shared<Square_marker>();
  struct Step {
    const char* name;
    void (*apply)(Marker_symbol&);
    bool changes;
  };
  // The order matters, as the steps share one marker that starts with width 8: "same y offset" is
  // no change only because the step before it set y to 1.
  const Step steps[] = {
      {"same width", [](Marker_symbol& m) { m.set_width(8); }, false},
      {"width", [](Marker_symbol& m) { m.set_width(9); }, true},
      {"height", [](Marker_symbol& m) { m.set_height(9); }, true},
      {"same angle", [](Marker_symbol& m) { m.set_angle(0); }, false},
      {"NaN angle", [](Marker_symbol& m) { m.set_angle(k_nan); }, true},
      {"NaN angle again", [](Marker_symbol& m) { m.set_angle(k_nan); }, true},
      {"same offsets", [](Marker_symbol& m) { m.set_offset(0, 0); }, false},
      {"one offset", [](Marker_symbol& m) { m.set_offset(0, 1); }, true},
      {"same y offset", [](Marker_symbol& m) { m.set_yoffset(1); }, false},
      {"x offset", [](Marker_symbol& m) { m.set_xoffset(2); }, true},
      {"x anchor", [](Marker_symbol& m) { m.set_xanchor(0.5f); }, true},
      {"y anchor", [](Marker_symbol& m) { m.set_yanchor(0.5f); }, true},
      {"same alignment", [](Marker_symbol& m) { m.set_alignment(Marker_angle_alignment::screen); }, false},
      {"alignment", [](Marker_symbol& m) { m.set_alignment(Marker_angle_alignment::map); }, true},
  };
  for (const Step& step : steps) {
    // Rebuilt before each step; otherwise a symbol dropped by an earlier step would look like a
    // change made by this one.
    const auto before = marker->get_internal_symbol();
    step.apply(*marker);
    EXPECT_EQ(!marker->has_internal_symbol(), step.changes) << step.name;
  }
  EXPECT_EQ(marker->xoffset(), 2);
  EXPECT_EQ(marker->yoffset(), 1);
  EXPECT_EQ(marker->alignment(), Marker_angle_alignment::map);

  // A copy keeps the index and the marker's properties.
  marker->supports_halo = false;
  const auto copy = std::dynamic_pointer_cast<Marker_symbol>(marker->clone());
  ASSERT_TRUE(copy);
  // Square_marker clones through its copy constructor, which keeps the index, while a newly made
  // marker gets another, as the last check shows.
  EXPECT_EQ(copy->index(), marker->index());
  EXPECT_EQ(copy->width(), 9);
  EXPECT_EQ(copy->xanchor(), 0.5f);
  EXPECT_FALSE(copy->symbol_supports_halo());
  EXPECT_NE(std::make_shared<Square_marker>()->index(), marker->index());
}

TEST(Symbol_2D, push_symbols_overrides_the_angle_in_whole_turns) {
  struct Case {
    float angle;
    double expected;  // NaN: NaN; -1: no override
  };
  // Angles are brought into the range from 0 up to 360: -90 + 360 = 270, 540 - 360 = 180 and -540
  // + 720 = 180. An angle of 360 becomes 0 but still pushes an override; 0 itself pushes none.
  const Case cases[] = {{0, -1},   {360, 0},   {-180, 180}, {540, 180},
                        {-90, 270}, {190, 190}, {-540, 180}, {static_cast<float>(k_nan), k_nan}};
  const auto line = Simple_line_symbol::create();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    Symbol::Symbol_overrides out;
    line->push_symbols(out, c.angle);
    ASSERT_EQ(out.size(), 1u);
    // The angle travels in the override beside the symbol, so the cached symbol is shared by all
    // the cases and not rebuilt for a turn.
    EXPECT_EQ(out[0].first, line->get_internal_symbol());
    if (c.expected == -1) {
      EXPECT_FALSE(out[0].second);
      continue;
    }
    ASSERT_TRUE(out[0].second);
    const auto& overrides = out[0].second->get_overrides();
    ASSERT_EQ(overrides.size(), 1u);
    EXPECT_EQ(overrides[0].identifier, "");
    EXPECT_EQ(overrides[0].property_code, 2);
    // The cast gives null if the value was stored as another type than double, such as the float
    // passed in.
    const auto* value = dynamic_cast<const Cim_rasterizer::Property_val<double>*>(overrides[0].value.get());
    ASSERT_TRUE(value);
    // NaN equals nothing, so EXPECT_DOUBLE_EQ would fail on it even when the result is right.
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(value->get()));
    else
      EXPECT_DOUBLE_EQ(value->get(), c.expected);
  }

  // A symbol that builds nothing pushes nothing, while its internal symbol is
  // an empty CIM symbol kept until the next change.
  const auto composite = Composite_symbol::create();
  Symbol::Symbol_overrides out;
  composite->push_symbols(out, 0);
  EXPECT_TRUE(out.empty());
  const auto empty = composite->get_internal_symbol();
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->get_layer_count(), 0u);
  EXPECT_EQ(composite->get_internal_symbol(), empty);
}

TEST(Fill_symbol, assignment_gives_the_target_its_own_outline_and_scale_dependence) {
  const auto outline = Simple_line_symbol::create();
  outline->set_width_points(3);
  Solid_fill source;
  source.set_outline(outline);
  // The setter shares the outline, whereas the assignment and the copy below each give the new
  // owner its own.
  EXPECT_EQ(source.outline(), outline);  // shared, not copied
  EXPECT_TRUE(source.is_scale_dependent());

  Solid_fill target;
  // Set to the opposite of the source, so that true afterwards can only come from the assignment.
  target.set_scale_dependent(false);
  target = source;
  ASSERT_TRUE(target.outline());
  EXPECT_NE(target.outline(), outline);
  EXPECT_EQ(target.outline()->width_points(), 3);
  EXPECT_TRUE(target.is_scale_dependent());
  // Assignment leaves the target its index; copy construction, at the end of this test, takes over
  // the source's.
  EXPECT_NE(target.index(), source.index());

  const Solid_fill without;
  // Assigning from a fill without an outline removes the one the target had. It also clears the
  // way for the next step, where an outline can only come from the new assignment.
  target = without;
  EXPECT_FALSE(target.outline());

  // Through the root's assignment as well, and by copying.
  Symbol& as_symbol = target;
  // Both sides are seen as Symbol, so the root's operator is the one called, and it must still
  // reach the outline kept by the fill family.
  as_symbol = static_cast<const Symbol&>(source);
  ASSERT_TRUE(target.outline());
  const Solid_fill copy(source);
  ASSERT_TRUE(copy.outline());
  EXPECT_NE(copy.outline(), outline);
  EXPECT_EQ(copy.index(), source.index());
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
