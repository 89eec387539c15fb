// The marker placements on paths: on line, at extremities, on vertices,
// along line (every ending, control points, the minimum template value) and
// decorations (ratios, flips, the end of the path), with the units applied
// once to every length.
#include "cim_rasterizer/carto/line_placement_operators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "cim_rasterizer/effects/marker_placement.h"
#include "common/numeric_constants.h"
#include "geometry/model/point.h"
#include "tests/cim_rasterizer/carto/carto_test_support.h"

namespace {

using namespace Kaldo_pelltide::Cim_rasterizer;
using namespace Carto_test;
using Kaldo_pelltide::Common::pi;

// Every placement of a placement set of `type`, filled by `fill`.
std::vector<Placement> line_placement_operators_place(int type, const std::function<void(Marker_placement&)>& fill,
                             std::vector<std::shared_ptr<Geo::Geometry>> input, double units = 1) {
  // The type is set first, then the callback writes properties by number; any property it leaves
  // alone keeps its default, which the ring check in the on-line test relies on by filling in
  // nothing.
  Marker_placement placement;
  placement.set_type(type);
  fill(placement);
  const std::shared_ptr<Transformation_cursor> cursor = placement.execute(cursor_of(std::move(input)), units);
  // Checked for each placement type the tests below run. It has to be EXPECT, because ASSERT
  // cannot return from a function that has a result; after a failure the markers are still
  // collected and compared.
  EXPECT_FALSE(cursor->supports_world_anchor());
  // A null transformation ends the cursor, so input that takes no marker gives an empty list,
  // which the cases write as {}.
  std::vector<Placement> out;
  while (const std::shared_ptr<Geo::Transformation_2D> t = cursor->next()) out.push_back(placement_of(*t));
  return out;
}

// Unrotated markers at (x, 0).
std::vector<Placement> at_x(std::initializer_list<double> xs) {
  std::vector<Placement> out;
  // The four numbers are x, y, cosine and sine of the rotation: 1, 0 is unrotated, 0, 1 a quarter
  // turn to the left and -1, 0 a half turn.
  for (double x : xs) out.push_back({x, 0, 1, 0});
  return out;
}

// Both are functions and not shared lines, so each case gets a polyline of its own.
const auto ten_along_x = [] { return polyline({{{0, 0}, {10, 0}}}); };
const auto ten_up = [] { return polyline({{{0, 0}, {0, 10}}}); };

TEST(Operator_on_line, positions) {
  enum { middle = 0, beginning = 1, end = 2 };
  struct Case {
    const char* name;
    double offset;
    int relative_to;
    bool angle;
    std::shared_ptr<Geo::Polyline> line;
    double units;
    std::vector<Placement> expected;
  };
  // The position is measured on a line of length 10: middle 5 + 0 gives 5, while 5 + 6 = 11 passes
  // the end and gives nothing. The two ends differ, as -2 from the beginning is still placed, on
  // the extension of the first segment. From the end the offset counts backwards, 10 - 3 = 7, yet
  // the marker keeps the direction of the line. A code outside the three gives no marker.
  const Case cases[] = {
      {"middle", 0, middle, false, ten_along_x(), 1, at_x({5})},
      {"beyond the end", 6, middle, false, ten_along_x(), 1, {}},
      {"before the start", -2, beginning, false, ten_along_x(), 1, at_x({-2})},
      {"from the end, forwards", 3, end, true, ten_up(), 1, {{0, 7, 0, 1}}},
      {"beginning, turned", 1, beginning, true, ten_up(), 1, {{0, 1, 0, 1}}},
      {"scaled offset", 2, beginning, false, ten_along_x(), 2, at_x({4})},
      {"unknown code", 0, 5, false, ten_along_x(), 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_placements(line_placement_operators_place(104,
                            [&](Marker_placement& p) {
                              p.set_as_double(0, c.offset);
                              p.set_as_integer(1, c.relative_to);
                              p.set_as_boolean(2, c.angle);
                            },
                            {c.line}, c.units),
                      c.expected, 1e-12);
  }
  // One marker per ring; points are not placed on.
  const auto rings = polygon({{{0, 0}, {0, 4}, {4, 4}, {4, 0}}, {{10, 0}, {10, 2}, {12, 2}, {12, 0}}});
  // With no property set the marker goes to the middle, and the closing segment counts in the
  // length. The first ring is 16 long, so 8 along it is the corner (4, 4); the second is 8 long,
  // so 4 along it is (12, 2).
  expect_placements(line_placement_operators_place(104, [](Marker_placement&) {}, {std::make_shared<Geo::Point>(1, 1), rings}),
                    {{4, 4, 1, 0}, {12, 2, 1, 0}});
}

TEST(Operator_at_extremities, both_ends_point_out_of_the_line) {
  enum { both = 0, just_begin = 1, just_end = 2, none = 3 };
  const auto bent = polyline({{{0, 0}, {10, 0}, {10, 10}}});
  struct Case {
    int extremity;
    double offset;
    bool angle;
    std::vector<Placement> expected;
  };
  // The line is 20 long. The start marker faces backwards, (-1, 0), and the end marker forwards,
  // (0, 1), but only when the angle is on; otherwise both stay unrotated. The offset moves each
  // marker inwards along the path: 2 gives (2, 0) and (10, 8), and 25 is more than the whole
  // length, so neither is placed. The code 3 and an unknown code such as 7 both give nothing.
  const Case cases[] = {
      {both, 0, true, {{0, 0, -1, 0}, {10, 10, 0, 1}}},
      {both, 2, false, {{2, 0, 1, 0}, {10, 8, 1, 0}}},
      {both, 25, true, {}},
      {just_begin, 2, true, {{2, 0, -1, 0}}},
      {just_end, 2, true, {{10, 8, 0, 1}}},
      {none, 0, true, {}},
      {7, 0, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extremity);
    const auto fill = [&](Marker_placement& p) {
      p.set_as_integer(0, c.extremity);
      p.set_as_double(1, c.offset);
      p.set_as_boolean(2, c.angle);
    };
    // Two lines: the second pass of the first does not leak into the second.
    std::vector<Placement> twice = c.expected;
    // The second line is the first moved by 100 in x, so its markers differ in x alone and must
    // follow all those of the first line.
    for (const Placement& m : c.expected) twice.push_back({m.x + 100, m.y, m.c, m.s});
    auto moved = polyline({{{100, 0}, {110, 0}, {110, 10}}});
    expect_placements(line_placement_operators_place(101, fill, {bent, moved}), twice, 1e-12);
    // A ring has no extremities, so a polygon gives no marker whatever the code, offset or angle.
    expect_placements(line_placement_operators_place(101, fill, {polygon({{{0, 0}, {0, 4}, {4, 4}}})}), {});
  }
}

TEST(Operator_on_vertices, tags) {
  struct Case {
    const char* name;
    bool end_points, control_points, regular, angle;
    std::shared_ptr<Geo::Multi_path> path;
    std::vector<Placement> expected;
  };
  // Cosine and sine of 45°, the mean of the directions 0° and 90° at the corner of the bent line.
  const double h = std::sqrt(0.5);
  const auto bent = polyline({{{0, 0}, {10, 0}, {10, 10}}});
  const auto bent_with_control = polyline({{{0, 0}, {10, 0}, {10, 10}}}, {1});
  // Directions 170° then -170°: the mean is 0°.
  const double c170 = std::cos(170 * pi / 180), s170 = std::sin(170 * pi / 180);
  // The mean is plain arithmetic on the two angles, (170 - 170) / 2 = 0, and not the bisector of
  // the two directions, which would be 180°. The expected marker therefore faces against the way
  // the line runs.
  const auto sharp = polyline({{{0, 0}, {c170, s170}, {2 * c170, 0}}});
  const auto square = polygon({{{0, 0}, {0, 1}, {1, 1}, {1, 0}}});
  // An end vertex of an open path takes the direction of its only segment. A vertex tagged as a
  // control point is no longer a regular one: with only the regular flag set it gets no marker,
  // with only the control point flag it does. In the ring the closing segment counts as pi and not
  // -pi, so vertex (1, 0) averages -90° and 180° to 45°; with -pi it would be -135°.
  const Case cases[] = {
      {"all", true, true, true, true, bent, {{0, 0, 1, 0}, {10, 0, h, h}, {10, 10, 0, 1}}},
      {"no angle", true, true, true, false, bent, {{0, 0, 1, 0}, {10, 0, 1, 0}, {10, 10, 1, 0}}},
      {"regular only", false, false, true, true, bent, {{10, 0, h, h}}},
      {"control point, regular only", false, false, true, true, bent_with_control, {}},
      {"control point", false, true, false, true, bent_with_control, {{10, 0, h, h}}},
      {"across the half turn", false, false, true, true, sharp, {{c170, s170, 1, 0}}},
      // The start vertex last, with the mean of the closing and first segments (pi and pi/2).
      {"closed ring", true, false, true, true, square, {{0, 1, h, h}, {1, 1, h, -h}, {1, 0, h, h}, {0, 0, -h, h}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_placements(line_placement_operators_place(106,
                            [&](Marker_placement& p) {
                              p.set_as_boolean(0, c.end_points);
                              p.set_as_boolean(1, c.control_points);
                              p.set_as_boolean(2, c.regular);
                              p.set_as_boolean(3, c.angle);
                            },
                            {c.path}),
                      c.expected, 1e-12);
  }
}

// The cases fill this by position, so the order of the fields matters: {{5}, 0, true, 0, 0, 1}
// sets the sideways offset to 1. Inserting or moving a field changes the meaning of those lists
// without an error.
struct Along {
  std::vector<double> placement_template;
  int endings = 0;
  bool angle = false;
  double offset_along_line = 0;
  double custom_ending_offset = 0;
  double offset = 0;
};

std::vector<Placement> along(const Along& a, std::vector<std::shared_ptr<Geo::Geometry>> input, double units = 1) {
  return line_placement_operators_place(100,
               [&](Marker_placement& p) {
                 // Property 2 is not written and keeps its default in all the tests of this type.
                 p.set_as_double_array(0, a.placement_template);
                 p.set_as_integer(1, a.endings);
                 p.set_as_boolean(3, a.angle);
                 p.set_as_double(4, a.offset_along_line);
                 p.set_as_double(5, a.custom_ending_offset);
                 p.set_as_double(6, a.offset);
               },
               std::move(input), units);
}

TEST(Operator_along_line, endings) {
  enum { with_markers = 0, with_full_gap = 1, with_half_gap = 2, no_constraint = 3, custom = 4 };
  const auto thirty = [] { return polyline({{{0, 0}, {30, 0}}}); };
  const auto square = [] { return polygon({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}); };
  // The ring is 40 long, so a template of 10 puts markers at 0, 10, 20 and 30; one at 40 would
  // fall on the first again.
  const std::vector<Placement> on_square = {{0, 0, 1, 0}, {10, 0, 1, 0}, {10, 10, 1, 0}, {0, 10, 1, 0}};
  struct Case {
    const char* name;
    Along along;
    std::shared_ptr<Geo::Multi_path> path;
    std::vector<Placement> expected;
  };
  // The template is stretched or shrunk to a whole number of repeats: 30 / 8 = 3.75 rounds to 4,
  // and 8 * 30 / 32 = 7.5. With no constraint it keeps its length, so from 3 the next after 23
  // would be 33, past the end. Each value of a longer template is a step to the next marker: 4 and
  // 6 give 0, 4, 10, 14. An empty template places nothing.
  const Case cases[] = {
      {"with markers: the last on the end point", {{10}, with_markers}, thirty(), at_x({0, 10, 20, 30})},
      {"with markers on a ring: none at its end", {{10}, with_markers}, square(), on_square},
      {"with full gap on a ring as with markers", {{10}, with_full_gap}, square(), on_square},
      {"with full gap", {{10}, with_full_gap}, thirty(), at_x({10, 20})},
      {"with half gap", {{10}, with_half_gap}, thirty(), at_x({5, 15, 25})},
      {"unknown as with half gap", {{10}, 9}, thirty(), at_x({5, 15, 25})},
      {"no constraint, shifted", {{10}, no_constraint, false, 3}, thirty(), at_x({3, 13, 23})},
      {"custom", {{10}, custom, false, 0, 10}, thirty(), at_x({0, 10, 20, 30})},
      // Fitted: 4 repeats of 8 fill 30.
      {"fitted", {{8}, with_markers}, thirty(), at_x({0, 7.5, 15, 22.5, 30})},
      {"two values", {{4, 6}, with_markers}, thirty(), at_x({0, 4, 10, 14, 20, 24, 30})},
      {"empty template", {{}, with_markers}, thirty(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_placements(along(c.along, {c.path}), c.expected, 1e-9);
  }
}

TEST(Operator_along_line, zero_values_become_the_minimum) {
  const double l = 5 + 1e-7;
  // The line is exactly two repeats long, so fitting leaves the template unscaled. The tolerance
  // must stay well below 1e-7, or the two markers of each close pair could not be told apart.
  expect_placements(along({{0, 5}}, {polyline({{{0, 0}, {2 * l, 0}}})}),
                    at_x({0, 1e-7, l, l + 1e-7, 2 * l}), 1e-9);
}

TEST(Operator_along_line, control_points_offset_and_units) {
  // Parts of 10 and 25 fitted on their own: ratios 1 and 25/30.
  const auto line = polyline({{{0, 0}, {10, 0}, {10, 25}}}, {1});
  // In the second part 25 / 10 = 2.5 rounds up to 3 repeats. The control point ends one part and
  // starts the next but gets a single marker, facing along the first part.
  expect_placements(along({{10}, 0, true}, {line}),
                    {{0, 0, 1, 0}, {10, 0, 1, 0}, {10, 25.0 / 3, 0, 1}, {10, 50.0 / 3, 0, 1}, {10, 25, 0, 1}}, 1e-9);
  // Template 5 and offset 1 at units 2: every 10, 2 to the left of the line.
  expect_placements(along({{5}, 0, true, 0, 0, 1}, {polyline({{{0, 0}, {0, 20}}})}, 2),
                    {{-2, 0, 0, 1}, {-2, 10, 0, 1}, {-2, 20, 0, 1}}, 1e-9);
  // Without angleToLine the offset moves the marker up.
  expect_placements(along({{5}, 0, false, 0, 0, 1}, {polyline({{{0, 0}, {0, 10}}})}),
                    {{0, 1, 1, 0}, {0, 6, 1, 0}, {0, 11, 1, 0}}, 1e-9);
}

struct Decorations {
  std::vector<double> positions;
  double begin = 0, end = 0;
  bool as_ratio = true, angle = false, flip_first = false, flip_all = false;
};

std::vector<Placement> decorate(const Decorations& d, std::vector<std::shared_ptr<Geo::Geometry>> input,
                                double units = 1) {
  return line_placement_operators_place(102,
               [&](Marker_placement& p) {
                 p.set_as_double(1, d.begin);
                 p.set_as_double(2, d.end);
                 // The two flip properties stand in the opposite order to the fields of the
                 // struct: 3 flips all, 4 flips the first.
                 p.set_as_boolean(3, d.flip_all);
                 p.set_as_boolean(4, d.flip_first);
                 p.set_as_boolean(5, d.angle);
                 p.set_as_double_array(7, d.positions);
                 p.set_as_boolean(9, d.as_ratio);
               },
               std::move(input), units);
}

TEST(Operator_decorations, positions_and_flips) {
  const auto hundred = [] { return polyline({{{0, 0}, {100, 0}}}); };
  struct Case {
    const char* name;
    Decorations d;
    double units;
    std::vector<Placement> expected;
  };
  // Each position is a step from the marker before, the first from the begin offset. As ratios
  // they are parts of the length left between the offsets, here 100 - 10 - 10 = 80: {0, 0.5, 1}
  // gives 10, 50 and 50 + 80 = 130, which is dropped, or put at 100 when the angle is on.
  // Distances count by magnitude: at units 2, {5, -20} after a begin of 1 gives 2 + 10 = 12 and 12
  // + 40 = 52. Both flips together cancel out on the first marker.
  const Case cases[] = {
      {"ratios", {{0, 1}, 10, 10}, 1, at_x({10, 90})},
      {"flip first", {{0, 1}, 10, 10, true, false, true}, 1, {{10, 0, -1, 0}, {90, 0, 1, 0}}},
      {"flip all but the first", {{0, 1}, 10, 10, true, false, true, true}, 1, {{10, 0, 1, 0}, {90, 0, -1, 0}}},
      {"beyond the end: none", {{0, 0.5, 1}, 10, 10}, 1, at_x({10, 50})},
      {"beyond the end, turned: at the end", {{0, 0.5, 1}, 10, 10, true, true}, 1, at_x({10, 50, 100})},
      {"no usable length", {{0, 1}, 60, 50}, 1, {}},
      {"distances, scaled", {{5, -20}, 1, 0, false}, 2, at_x({12, 52})},
      {"empty positions", {{}, 10, 10}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_placements(decorate(c.d, {hundred()}, c.units), c.expected, 1e-9);
  }
  // Each path is decorated on its own, its first marker flipped.
  expect_placements(decorate({{0, 1}, 0, 0, true, false, true}, {polyline({{{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}})}),
                    {{0, 0, -1, 0}, {10, 0, 1, 0}, {0, 5, -1, 0}, {10, 5, 1, 0}}, 1e-9);
}

}  // namespace
