// The layer optimizer: which layers are converted and which are left to the
// general path, the cells and graphics of hatch, dash, wave, along-line and
// inside-polygon textures, the effects the converted layers carry (shared,
// not copied), the band a layer covers, the texture markers' identifiers and
// the layer's cache of its conversion.
#include "cim_rasterizer/model/layer_optimizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cim_rasterizer/effects/geometric_effect.h"
#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/model/fill_layer.h"
#include "cim_rasterizer/model/gradient_pattern.h"
#include "cim_rasterizer/model/group_layer.h"
#include "cim_rasterizer/model/hatch_pattern.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/marker_pattern.h"
#include "cim_rasterizer/model/solid_pattern.h"
#include "cim_rasterizer/model/stroke.h"
#include "cim_rasterizer/model/stroke_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/text_layer.h"
#include "cim_rasterizer/model/texture_pattern.h"
#include "cim_rasterizer/model/tiled_pattern.h"
#include "cim_rasterizer/model/vector_marker.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"

namespace {

using namespace Kaldo_pelltide::Cim_rasterizer;
namespace Geo = Kaldo_pelltide::Geometry;

// Effect type codes. The enum is unscoped, so its values pass as plain integers to set_type and
// effect_of.
enum { dashes = 14, wave = 31, arrow = 11, offset = 20, move = 19 };
// Placement type codes. What a numbered property means depends on the type: index 4 is the offset
// along the line for along_line, but the x offset of the grid for inside_polygon.
enum { along_line = 100, at_extremities = 101, decorations = 102, inside_polygon = 103, on_line = 104,
       on_vertices = 106, polygon_center = 107 };

// Property 0 is the template of alternating dash and gap lengths, property 1 the code for how the
// pattern ends. The default ending 1 is one that gets converted, as are 0, 3 and 5 in the cases
// below; 2 and 4 are not.
std::shared_ptr<Geometric_effect> dash_effect(std::vector<double> values, int ending = 1) {
  auto e = std::make_shared<Geometric_effect>();
  e->set_type(dashes);
  e->set_as_double_array(0, values);
  e->set_as_integer(1, ending);
  return e;
}

// The amplitude is the full height of the wave, so a value of 6 reaches 3 to each side of the
// line. Waveforms 0 to 2 are converted below, while 3, the random one, is not.
std::shared_ptr<Geometric_effect> wave_effect(double period, double amplitude, int waveform) {
  auto e = std::make_shared<Geometric_effect>();
  e->set_type(wave);
  e->set_as_double(0, period);
  e->set_as_double(1, amplitude);
  e->set_as_integer(2, waveform);
  return e;
}

// Sets a single double property and leaves the others unset, which is enough where a test needs
// just an effect's type or one measure.
std::shared_ptr<Geometric_effect> effect_of(int type, int index, double value) {
  auto e = std::make_shared<Geometric_effect>();
  e->set_type(type);
  e->set_as_double(index, value);
  return e;
}

// The effects are added in the order given, and that order matters: the last one decides whether
// the layer is converted. A null entry is passed on as an empty slot, which one of the cases
// relies on.
std::shared_ptr<Stroke_layer> layer_optimizer_stroke_layer(double width, Join_type join,
                                                           std::vector<std::shared_ptr<Geometric_effect>> effects) {
  auto layer = std::make_shared<Stroke_layer>();
  layer->set_stroke(std::make_shared<Stroke>(width, Color_RGBA(0, 0, 0, 255), Cap_type::butt, join));
  for (auto& e : effects) layer->add_effect(e);
  return layer;
}

// A marker whose envelope is given.
std::shared_ptr<Vector_marker> boxed_marker(const Geo::Envelope_2D& box) {
  // The marker has no graphics to measure, so the envelope set here is what gives it an extent.
  auto marker = std::make_shared<Vector_marker>();
  marker->set_envelope(box);
  return marker;
}

// A placement with a type and no properties, for cases where the type alone settles the result.
std::shared_ptr<Marker_placement> placement_of(int type) {
  auto p = std::make_shared<Marker_placement>();
  p->set_type(type);
  return p;
}

// Property 0 is the template of distances between markers, 1 the ending code and 4 the offset
// along the line.
std::shared_ptr<Marker_placement> along(std::vector<double> values, int endings, double offset_along = 0) {
  auto p = placement_of(along_line);
  p->set_as_double_array(0, values);
  p->set_as_integer(1, endings);
  p->set_as_double(4, offset_along);
  return p;
}

// The parameters are not in property order: the angle comes last so that it can have a default,
// yet it is stored at index 2, between the steps and the shift flag.
std::shared_ptr<Marker_placement> grid(double sx, double sy, double ox, double oy, bool shift, double angle = 0) {
  auto p = placement_of(inside_polygon);
  p->set_as_double(0, sx);
  p->set_as_double(1, sy);
  p->set_as_double(2, angle);
  p->set_as_boolean(3, shift);
  p->set_as_double(4, ox);
  p->set_as_double(5, oy);
  return p;
}

// The marker's box is 4 wide, 6 high and centred on the origin. Its half height of 3 is where the
// limits -3 and 3 in the expected cells and bands come from.
std::shared_ptr<Marker_layer> layer_optimizer_marker_layer(
    std::shared_ptr<Marker_placement> placement, std::vector<std::shared_ptr<Geometric_effect>> effects = {}) {
  auto layer = std::make_shared<Marker_layer>();
  layer->set_marker(boxed_marker(Geo::Envelope_2D(-2, -3, 2, 3)));
  layer->set_marker_placement(std::move(placement));
  for (auto& e : effects) layer->add_effect(e);
  return layer;
}

// A null pattern is accepted, for the cases about a fill that has none.
std::shared_ptr<Fill_layer> layer_optimizer_fill_of(std::shared_ptr<Pattern> pattern) {
  auto layer = std::make_shared<Fill_layer>();
  layer->set_pattern(std::move(pattern));
  return layer;
}

void expect_box(const Geo::Envelope_2D& actual, const Geo::Envelope_2D& expected) {
  EXPECT_NEAR(actual.xmin, expected.xmin, 1e-12);
  EXPECT_NEAR(actual.ymin, expected.ymin, 1e-12);
  EXPECT_NEAR(actual.xmax, expected.xmax, 1e-12);
  EXPECT_NEAR(actual.ymax, expected.ymax, 1e-12);
}

// The texture marker of a converted layer, checked for its kind.
const Vector_marker& texture_of(const Symbol_layer& layer) {
  // Points at the shared pointer held inside the pattern or stroke, so nothing is copied. The
  // reference returned belongs to the layer passed in, so callers must keep that layer alive while
  // they use it.
  const std::shared_ptr<Marker>* marker = nullptr;
  if (layer.get_symbol_layer_type() == Symbol_layer_type::fill) {
    const auto& pattern = static_cast<const Fill_layer&>(layer).get_pattern();
    // The checks in this function are EXPECT and not ASSERT, because a fatal assertion can be used
    // only in a function returning void.
    EXPECT_EQ(pattern->get_pattern_type(), Pattern_type::texture);
    marker = &static_cast<const Texture_pattern&>(*pattern).get_marker();
  } else {
    EXPECT_EQ(layer.get_symbol_layer_type(), Symbol_layer_type::stroke);
    const auto& stroke = static_cast<const Stroke_layer&>(layer).get_stroke();
    // A converted stroke carries its texture as a marker and has width 0, since the height of the
    // texture's cell now says how wide the drawing is.
    EXPECT_EQ(stroke->get_width(), 0);
    marker = &stroke->get_marker();
  }
  EXPECT_EQ((*marker)->get_marker_type(), Marker_type::vector);
  return static_cast<const Vector_marker&>(**marker);
}

// The graphic points' x (their y must be `y`) or the line's ends.
std::vector<Geo::Point_2D> graphic_points(const Vector_marker& marker) {
  // Points add one entry and lines two, in graphic order, so both kinds of texture can be compared
  // with one flat list.
  std::vector<Geo::Point_2D> out;
  for (unsigned i = 0; i < marker.get_graphic_count(); ++i) {
    const auto& g = marker.get_graphic_geometry(i);
    if (g->get_geometry_type() == Geo::Geometry::point) {
      out.push_back(static_cast<const Geo::Point&>(*g).get_xy());
    } else {
      const auto& line = static_cast<const Geo::Polyline&>(*g);
      EXPECT_EQ(line.get_point_count(), 2);
      out.push_back(line.get_xy(0));
      out.push_back(line.get_xy(1));
    }
  }
  return out;
}

void expect_points(const std::vector<Geo::Point_2D>& actual, const std::vector<Geo::Point_2D>& expected) {
  // Stops before the loop when the sizes differ, as the loop indexes both lists by the same
  // counter. The fatal failure leaves just this helper; the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-12) << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-12) << i;
  }
}

// Each case differs from a convertible layer in one respect or is of a kind that is never
// converted here. A null result is the signal that the layer has to be drawn the general way.
TEST(Layer_optimizer, layers_left_to_the_general_path) {
  auto tiled = std::make_shared<Tiled_pattern>();
  auto marker_fill_on_line = std::make_shared<Marker_pattern>();
  marker_fill_on_line->set_marker_placement(placement_of(on_line));
  // The along-line template would be converted on its own, and so would the dash. The null effect
  // in front of the dash is what prevents it.
  auto empty_slot_before_dash = layer_optimizer_marker_layer(along({10}, 3));
  empty_slot_before_dash->add_effect(nullptr);
  empty_slot_before_dash->add_effect(dash_effect({4, 2}));
  auto no_marker = layer_optimizer_marker_layer(along({10}, 3));
  no_marker->set_marker(nullptr);
  // Built with a convertible dash first and stripped of its stroke afterwards, so the missing
  // stroke is the one reason for the null result.
  auto no_stroke = layer_optimizer_stroke_layer(1, Join_type::round, {dash_effect({4, 2})});
  no_stroke->set_stroke(nullptr);
  struct Case {
    const char* name;
    std::shared_ptr<Symbol_layer> layer;
  };
  // Besides unsupported kinds, the table holds degenerate measures that would give a cell without
  // length: a hatch separation of 0, an empty template, a wave period of 0 and a grid step of 0.
  // In "last effect decides" the dash is followed by an offset, and the dash no longer counts
  // because it is not last.
  const Case cases[] = {
      {"solid fill", layer_optimizer_fill_of(std::make_shared<Solid_pattern>(Color_RGBA(1, 2, 3, 255)))},
      {"gradient fill", layer_optimizer_fill_of(std::make_shared<Gradient_pattern>())},
      {"tiled fill", layer_optimizer_fill_of(tiled)},
      {"texture fill",
       layer_optimizer_fill_of(std::make_shared<Texture_pattern>(boxed_marker(Geo::Envelope_2D(0, 0, 1, 1)), 0))},
      {"fill without pattern", layer_optimizer_fill_of(nullptr)},
      {"marker fill on a line placement", layer_optimizer_fill_of(marker_fill_on_line)},
      {"hatch without separation", layer_optimizer_fill_of(std::make_shared<Hatch_pattern>(Color_RGBA(), 1, 0, 0))},
      {"text layer", std::make_shared<Text_layer>()},
      {"group layer", std::make_shared<Group_layer>()},
      {"stroke without effects", layer_optimizer_stroke_layer(1, Join_type::round, {})},
      {"stroke without its stroke", no_stroke},
      {"dash with FullGap", layer_optimizer_stroke_layer(1, Join_type::round, {dash_effect({4, 2}, 4)})},
      {"dash with FullPattern", layer_optimizer_stroke_layer(1, Join_type::round, {dash_effect({4, 2}, 2)})},
      {"empty dash template", layer_optimizer_stroke_layer(1, Join_type::round, {dash_effect({})})},
      {"random wave", layer_optimizer_stroke_layer(1, Join_type::round, {wave_effect(10, 4, 3)})},
      {"wave without period", layer_optimizer_stroke_layer(1, Join_type::round, {wave_effect(0, 4, 0)})},
      {"last effect decides",
       layer_optimizer_stroke_layer(1, Join_type::round, {dash_effect({4, 2}), effect_of(offset, 0, 2)})},
      {"empty last effect", layer_optimizer_stroke_layer(1, Join_type::round, {dash_effect({4, 2}), nullptr})},
      {"on line", layer_optimizer_marker_layer(placement_of(on_line))},
      {"on vertices", layer_optimizer_marker_layer(placement_of(on_vertices))},
      {"at extremities", layer_optimizer_marker_layer(placement_of(at_extremities))},
      {"decorations", layer_optimizer_marker_layer(placement_of(decorations))},
      {"polygon centre", layer_optimizer_marker_layer(placement_of(polygon_center))},
      {"no placement", layer_optimizer_marker_layer(nullptr)},
      {"empty along-line template", layer_optimizer_marker_layer(along({}, 3))},
      {"along line without marker", no_marker},
      {"empty slot before the dash", empty_slot_before_dash},
      {"grid without a step", layer_optimizer_marker_layer(grid(0, 10, 0, 0, false))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.layer->get_optimized_layer(0), nullptr);
  }
}

TEST(Layer_optimizer, hatch_fill_becomes_one_line_across_its_cell) {
  auto hatch = std::make_shared<Hatch_pattern>(Color_RGBA(0, 0, 0, 255), 1, -8, 30);
  auto line_symbol = std::make_shared<Symbol>();
  hatch->set_line_symbol(line_symbol);
  auto layer = layer_optimizer_fill_of(hatch);
  const auto moved = effect_of(move, 0, 3);
  layer->add_effect(moved);
  const std::shared_ptr<Symbol_layer> converted = layer->get_optimized_layer(2);
  ASSERT_TRUE(converted);
  const Vector_marker& texture = texture_of(*converted);
  // The line lies at y = 0 and the cell reaches half the separation, 4, to either side of it.
  expect_box(texture.get_explicit_envelope(), Geo::Envelope_2D(0, -4, 8, 4));
  expect_points(graphic_points(texture), {{0, 0}, {8, 0}});
  // The line symbol is the same object as the pattern's, not a clone.
  EXPECT_EQ(texture.get_graphic_symbol(0), line_symbol);
  // The identifier is the index given to get_optimized_layer, an underscore and 0.
  EXPECT_EQ(texture.get_identifier(), "2_0");
  const auto& pattern = static_cast<const Texture_pattern&>(*static_cast<const Fill_layer&>(*converted).get_pattern());
  // The rotation is kept on the pattern, so the cell itself is built unrotated.
  EXPECT_EQ(pattern.get_angle(), 30);
  ASSERT_EQ(converted->get_effect_count(), 1u);
  EXPECT_EQ(converted->get_effect(0), moved);  // shared, not copied
  // A second call, with another index, returns the stored layer.
  EXPECT_EQ(layer->get_optimized_layer(5), converted);
  EXPECT_EQ(texture.get_identifier(), "2_0");
  // The converted layer starts unoptimized itself: a texture fill stays.
  EXPECT_EQ(converted->get_optimized_layer(0), nullptr);
}

// The cell is as long as one full repeat of the effect. The line drawn in it begins one cell
// length before the cell and ends one after it, so its ends lie well outside: a cell of 6 gets a
// line from -6 to 12.
TEST(Layer_optimizer, stroke_dash_and_wave_cells) {
  struct Case {
    const char* name;
    std::shared_ptr<Geometric_effect> effect;
    double width;
    Join_type join;
    Geo::Envelope_2D cell;
    std::vector<Geo::Point_2D> line;
  };
  // {4, 2} sums to 6. The odd {4, 2, 1} sums to 7 and is doubled to 14, because dashes and gaps
  // swap places on the second pass. Waves get a cell of two periods, 10 giving 20. Their half
  // height is half the amplitude plus half the width, 3 + 1 = 4 for the round join; the mitred
  // join needs 5, as its corners stick out further. A dash with a mitred join keeps plain half
  // width, here 0.5, because its line is straight.
  const Case cases[] = {
      {"dash", dash_effect({4, 2}), 2, Join_type::round, {0, -1, 6, 1}, {{-6, 0}, {12, 0}}},
      {"odd dash template used twice", dash_effect({4, 2, 1}, 0), 2, Join_type::round, {0, -1, 14, 1},
       {{-14, 0}, {28, 0}}},
      {"dash with HalfGap", dash_effect({3, 1}, 3), 1, Join_type::miter, {0, -0.5, 4, 0.5}, {{-4, 0}, {8, 0}}},
      {"dash with Custom", dash_effect({3, 1}, 5), 1, Join_type::miter, {0, -0.5, 4, 0.5}, {{-4, 0}, {8, 0}}},
      {"wave, mitred join", wave_effect(10, 6, 0), 2, Join_type::miter, {0, -5, 20, 5}, {{-20, 0}, {40, 0}}},
      {"wave, round join", wave_effect(10, 6, 1), 2, Join_type::round, {0, -4, 20, 4}, {{-20, 0}, {40, 0}}},
      {"triangle wave, bevel join", wave_effect(5, 2, 2), 2, Join_type::bevel, {0, -2, 10, 2}, {{-10, 0}, {20, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An effect ahead of the converted one, to show that it is neither lost nor drawn into the
    // texture.
    const auto first = effect_of(offset, 0, 1);
    auto layer = layer_optimizer_stroke_layer(c.width, c.join, {first, c.effect});
    const std::shared_ptr<Symbol_layer> converted = layer->get_optimized_layer(1);
    ASSERT_TRUE(converted);
    const Vector_marker& texture = texture_of(*converted);
    expect_box(texture.get_explicit_envelope(), c.cell);
    EXPECT_EQ(texture.get_identifier(), "1_0");
    expect_points(graphic_points(texture), c.line);
    // The texture strokes the source's stroke object with the one effect.
    const Symbol& inner = *texture.get_graphic_symbol(0);
    ASSERT_EQ(inner.get_layer_count(), 1u);
    const auto& inner_layer = static_cast<const Stroke_layer&>(*inner.get_layer(0));
    // Pointer equality: the texture refers to the source's own stroke object, so the two share it.
    EXPECT_EQ(inner_layer.get_stroke(), layer->get_stroke());
    // Just the last effect goes into the texture. If the offset were there as well, it would be
    // applied twice, since the converted layer still carries it.
    ASSERT_EQ(inner_layer.get_effect_count(), 1u);
    EXPECT_EQ(inner_layer.get_effect(0), c.effect);
    // The converted layer keeps the effects before it.
    ASSERT_EQ(converted->get_effect_count(), 1u);
    EXPECT_EQ(converted->get_effect(0), first);
  }
}

// The cell is as long as the sum of the template, 10 + 20 = 30, and as high as the marker's box.
TEST(Layer_optimizer, along_line_markers_in_one_template) {
  struct Case {
    const char* name;
    std::vector<double> values;
    int endings;
    double offset_along;
    std::vector<Geo::Point_2D> markers;
  };
  // Without a constraint the markers stand at 0 and 10, and the first is repeated at 30 so that a
  // marker cut by one edge of the cell is completed at the other. WithHalfGap begins with half of
  // the last distance, 20 / 2 = 10, then adds 10 to reach 20; no marker sits on an edge, so none
  // is repeated. An offset of 35 is reduced by 30 to 5, and the repeat goes to 5 - 30 = -25. With
  // -5 it goes the other way, to -5 + 30 = 25.
  const Case cases[] = {
      {"WithHalfGap", {10, 20}, 2, 0, {{10, 0}, {20, 0}}},
      {"NoConstraint", {10, 20}, 3, 0, {{0, 0}, {10, 0}, {30, 0}}},
      {"offset beyond the template", {10, 20}, 3, 35, {{5, 0}, {15, 0}, {-25, 0}}},
      {"negative offset", {10, 20}, 3, -5, {{-5, 0}, {5, 0}, {25, 0}}},
      {"WithMarkers", {10, 20}, 0, 0, {{0, 0}, {10, 0}, {30, 0}}},
      {"negative values as the placement takes them", {-10, -20}, 3, 0, {{0, 0}, {10, 0}, {30, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto first = effect_of(offset, 0, 1);
    auto layer = layer_optimizer_marker_layer(along(c.values, c.endings, c.offset_along), {first});
    const std::shared_ptr<Symbol_layer> converted = layer->get_optimized_layer(4);
    ASSERT_TRUE(converted);
    const Vector_marker& texture = texture_of(*converted);
    expect_box(texture.get_explicit_envelope(), Geo::Envelope_2D(0, -3, 30, 3));
    EXPECT_EQ(texture.get_identifier(), "4_0");
    expect_points(graphic_points(texture), c.markers);
    for (unsigned i = 0; i < texture.get_graphic_count(); ++i) {
      const Symbol& inner = *texture.get_graphic_symbol(i);
      ASSERT_EQ(inner.get_layer_count(), 1u);
      const auto& inner_layer = static_cast<const Marker_layer&>(*inner.get_layer(0));
      // Each graphic draws the source's marker object itself, shared between all the points of the
      // cell.
      EXPECT_EQ(inner_layer.get_marker(), layer->get_marker());
      // The positions are already in the graphics. A placement left on the inner layer would place
      // the marker a second time.
      EXPECT_FALSE(inner_layer.get_marker_placement());
    }
    ASSERT_EQ(converted->get_effect_count(), 1u);
    EXPECT_EQ(converted->get_effect(0), first);
  }
}

// With a dash among the effects, the cell follows the dash template, 4 + 2 = 6, and not the marker
// distance of 10. The effects are split at the dash: those before it stay on the converted layer,
// while the dash and what follows go into the texture, together with the placement.
TEST(Layer_optimizer, along_line_with_a_dash_draws_the_layer_from_the_dash_on) {
  const auto first = effect_of(offset, 0, 2);
  const auto dash = dash_effect({4, 2});
  const auto later = effect_of(wave, 1, 4);  // amplitude 4: the band grows by 2 each way
  auto layer = layer_optimizer_marker_layer(along({10}, 3), {first, dash, later});
  const std::shared_ptr<Symbol_layer> converted = layer->get_optimized_layer(0);
  ASSERT_TRUE(converted);
  ASSERT_EQ(converted->get_symbol_layer_type(), Symbol_layer_type::stroke);
  ASSERT_EQ(converted->get_effect_count(), 1u);
  EXPECT_EQ(converted->get_effect(0), first);
  const Vector_marker& texture = texture_of(*converted);
  // The marker's envelope (-3, 3) widened by the wave.
  expect_box(texture.get_explicit_envelope(), Geo::Envelope_2D(0, -5, 6, 5));
  // The same rule as for a dashed stroke: one cell length of line on either side of the cell.
  expect_points(graphic_points(texture), {{-6, 0}, {12, 0}});
  const Symbol& inner = *texture.get_graphic_symbol(0);
  ASSERT_EQ(inner.get_layer_count(), 1u);
  const auto& clone = static_cast<const Marker_layer&>(*inner.get_layer(0));
  // A separate object is needed here, because its list of effects is shorter than the source's.
  EXPECT_NE(&clone, layer.get());
  ASSERT_EQ(clone.get_effect_count(), 2u);
  // The types are compared and not the pointers, so the test leaves open whether the clone shares
  // its effects with the source.
  EXPECT_EQ(clone.get_effect(0)->get_type(), dashes);
  EXPECT_EQ(clone.get_effect(1)->get_type(), wave);
  ASSERT_TRUE(clone.get_marker_placement());
  EXPECT_EQ(clone.get_marker_placement()->get_type(), along_line);
  EXPECT_EQ(layer->get_effect_count(), 3u);  // the source keeps its effects
}

// The steps are used by size and the offsets reduced to within one step: for steps 10 and 20, the
// offsets 12 and -15 become 2 and 5. The cell is centred on that point, 2 ± 5 by 5 ± 10.
TEST(Layer_optimizer, inside_polygon_cells) {
  struct Case {
    const char* name;
    bool shift;
    Geo::Envelope_2D cell;
    std::vector<Geo::Point_2D> markers;
  };
  // With shifted rows the cell holds two rows and is 40 high. The second row, at y = 25, is moved
  // by half a step, so its markers fall at 2 - 5 = -3 and 2 + 5 = 7, right on the cell's edges;
  // both are drawn so that the halves join.
  const Case cases[] = {
      {"offsets normalised", false, {-3, -5, 7, 15}, {{2, 5}}},
      {"odd rows shifted", true, {-3, -5, 7, 35}, {{2, 5}, {-3, 25}, {7, 25}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto layer = layer_optimizer_marker_layer(grid(10, -20, 12, -15, c.shift, 45));
    const std::shared_ptr<Symbol_layer> converted = layer->get_optimized_layer(3);
    ASSERT_TRUE(converted);
    const Vector_marker& texture = texture_of(*converted);
    expect_box(texture.get_explicit_envelope(), c.cell);
    EXPECT_EQ(texture.get_identifier(), "3_0");
    expect_points(graphic_points(texture), c.markers);
    EXPECT_EQ(static_cast<const Texture_pattern&>(*static_cast<const Fill_layer&>(*converted).get_pattern()).get_angle(),
              45);
  }
  // A huge offset is brought into the step at once.
  const auto texture = create_marker_inside_polygon_texture(grid(10, 20, 1e17 + 2, 0, false),
                                                            boxed_marker(Geo::Envelope_2D(-2, -3, 2, 3)));
  ASSERT_TRUE(texture);
  const auto& far = static_cast<const Vector_marker&>(*texture);
  // Near 1e17 neighbouring doubles are 16 apart, so the added 2 is lost and no exact position can
  // be expected, just one within half a step. Removing one step of 10 at a time would take 1e16
  // rounds.
  EXPECT_LE(std::fabs(graphic_points(far)[0].x), 5);
  // Made directly and not through a layer, the texture has no layer index to be named after.
  EXPECT_TRUE(far.get_identifier().empty());
}

// The pattern holds a symbol where a marker layer holds a marker, so the symbol is first wrapped
// in a vector marker and then goes through the same grid conversion.
TEST(Layer_optimizer, marker_fill_on_a_grid) {
  auto pattern = std::make_shared<Marker_pattern>();
  auto symbol = std::make_shared<Symbol>();
  pattern->set_symbol(symbol);
  pattern->set_marker_placement(grid(10, 10, 0, 0, false, 15));
  auto layer = layer_optimizer_fill_of(pattern);
  const auto moved = effect_of(move, 0, 1);
  layer->add_effect(moved);
  const std::shared_ptr<Symbol_layer> converted = layer->get_optimized_layer(6);
  ASSERT_TRUE(converted);
  const Vector_marker& texture = texture_of(*converted);
  // The pattern's symbol has no measurable extent: the cell is centred on its point.
  expect_box(texture.get_explicit_envelope(), Geo::Envelope_2D(-5, -5, 5, 5));
  EXPECT_EQ(texture.get_identifier(), "6_0");
  expect_points(graphic_points(texture), {{0, 0}});
  // The grid's marker draws the pattern's symbol once at its origin.
  const auto& inner_layer = static_cast<const Marker_layer&>(*texture.get_graphic_symbol(0)->get_layer(0));
  // Checked fatally, since the cast that follows is valid for a vector marker alone.
  ASSERT_EQ(inner_layer.get_marker()->get_marker_type(), Marker_type::vector);
  const auto& m0 = static_cast<const Vector_marker&>(*inner_layer.get_marker());
  ASSERT_EQ(m0.get_graphic_count(), 1u);
  EXPECT_EQ(m0.get_graphic_symbol(0), symbol);
  expect_points(graphic_points(m0), {{0, 0}});
  EXPECT_EQ(static_cast<const Texture_pattern&>(*static_cast<const Fill_layer&>(*converted).get_pattern()).get_angle(),
            15);
  ASSERT_EQ(converted->get_effect_count(), 1u);
  EXPECT_EQ(converted->get_effect(0), moved);
}

// The band gives how far a layer reaches below and above its geometry, in ymin and ymax; x stays
// 0.
TEST(Layer_optimizer, layer_width_bands) {
  struct Case {
    const char* name;
    std::shared_ptr<Symbol_layer> layer;
    Geo::Envelope_2D band;
  };
  // In the first case the offset moves both limits by 3. The wave counts by size and by half, 4 /
  // 2 = 2, the arrow adds 1 and the stroke half its width, 1, while the dash adds nothing: -1 to
  // 7. A fill has no width of its own, so without effects its band is zero.
  const Case cases[] = {
      {"offset, wave and arrow, then the stroke",
       layer_optimizer_stroke_layer(
           2, Join_type::round,
           {effect_of(offset, 0, 3), effect_of(wave, 1, -4), effect_of(arrow, 1, 1), dash_effect({1})}),
       {0, 3 - 2 - 1 - 1, 0, 3 + 2 + 1 + 1}},
      {"marker envelope", layer_optimizer_marker_layer(along({1}, 3)), {0, -3, 0, 3}},
      {"fill: effects only", layer_optimizer_fill_of(nullptr), {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Geo::Envelope_2D band;
    get_layer_width(c.layer.get(), band);
    expect_box(band, c.band);
  }
  // Filled with other values beforehand, to show that a null layer sets the band to zero and does
  // not leave it as it was.
  Geo::Envelope_2D none(1, 1, 2, 2);
  get_layer_width(nullptr, none);
  expect_box(none, Geo::Envelope_2D(0, 0, 0, 0));
}

// The index passed is the layer's place in the symbol, not a count of conversions. The two middle
// layers are not converted, so the names jump from 0 to 3.
TEST(Layer_optimizer, identifiers_follow_the_layer_index) {
  Symbol symbol;
  symbol.add_layer(layer_optimizer_stroke_layer(1, Join_type::round, {dash_effect({2, 2})}));
  symbol.add_layer(layer_optimizer_stroke_layer(1, Join_type::round, {}));
  symbol.add_layer(layer_optimizer_fill_of(std::make_shared<Solid_pattern>(Color_RGBA())));
  symbol.add_layer(layer_optimizer_stroke_layer(1, Join_type::round, {wave_effect(4, 1, 2)}));
  std::vector<std::string> names;
  for (unsigned i = 0; i < symbol.get_layer_count(); ++i)
    if (const auto converted = symbol.get_layer(i)->get_optimized_layer(i)) names.push_back(texture_of(*converted).get_identifier());
  EXPECT_EQ(names, (std::vector<std::string>{"0_0", "3_0"}));
  auto marker = boxed_marker(Geo::Envelope_2D(0, 0, 1, 1));
  // The first number is the largest 32-bit unsigned value and must not be printed as -1; the
  // second is signed and keeps its minus.
  set_new_identifier(*marker, 4294967295u, -1);
  EXPECT_EQ(marker->get_identifier(), "4294967295_-1");
}

}  // namespace
