// The dash effect: every ending on open and closed paths, the shift along
// the line, control points with fitted dashes, paths too short to dash or
// ending in their leading gap, zero-length segments, and the units.
#include "cim_rasterizer/carto/operator_dash.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cim_rasterizer/effects/geometric_effect.h"
#include "geometry/model/multi_point.h"
#include "tests/cim_rasterizer/carto/carto_test_support.h"

namespace {

using namespace Kaldo_pelltide::Cim_rasterizer;
using namespace Carto_test;

enum Ending { no_constraint = 0, half_pattern = 1, full_pattern = 2, half_gap = 3, full_gap = 4, custom = 5 };

struct Dashes {
  std::vector<double> dash_template;
  int ending = half_pattern;
  double offset_along_line = 0;
  double custom_ending_offset = 0;
};

// Every output geometry as its paths, pulled through a dashes effect.
std::vector<Paths> dash(const Dashes& d, std::vector<std::shared_ptr<Geo::Geometry>> input, double units = 1) {
  Geometric_effect effect;
  effect.set_type(14);
  effect.set_as_double_array(0, d.dash_template);
  effect.set_as_integer(1, d.ending);
  effect.set_as_double(2, d.offset_along_line);
  effect.set_as_double(3, d.custom_ending_offset);
  const std::shared_ptr<Geo::Geometry_cursor> cursor = effect.execute(cursor_of(std::move(input)), units);
  std::vector<Paths> out;
  while (const std::shared_ptr<Geo::Geometry> g = cursor->next()) {
    EXPECT_EQ(g->get_geometry_type(), Geo::Geometry::polyline);
    out.push_back(paths_of(static_cast<const Geo::Multi_path&>(*g)));
  }
  return out;
}

// Dashes along the x axis as (from, to) pairs, one path each.
std::vector<Paths> on_x(std::initializer_list<std::pair<double, double>> dashes) {
  std::vector<Paths> out;
  for (const auto& d : dashes) out.push_back({{{d.first, 0}, {d.second, 0}}});
  return out;
}

void expect_dashes(const std::vector<Paths>& actual, const std::vector<Paths>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE(i);
    expect_paths(actual[i], expected[i], 1e-9);
  }
}

TEST(Operator_dash, endings_on_an_open_line) {
  const double q = 30.0 / 32;
  const double r = 30.0 / 28;  // FullPattern: 4 periods and a dash fill 30 after an end offset of 2 each side
  struct Case {
    const char* name;
    Dashes dashes;
    double length;
    std::vector<Paths> expected;
  };
  const Case cases[] = {
      {"half pattern", {{4, 2}, half_pattern}, 30,
       on_x({{0, 2}, {4, 8}, {10, 14}, {16, 20}, {22, 26}, {28, 30}})},
      {"full pattern", {{4, 2}, full_pattern}, 30,
       on_x({{0, 4 * r}, {6 * r, 10 * r}, {12 * r, 16 * r}, {18 * r, 22 * r}, {24 * r, 30}})},
      {"no constraint shifted by 1", {{4, 2}, no_constraint, 1}, 10, on_x({{1, 5}, {7, 10}})},
      {"no constraint keeps the template", {{4, 2}, no_constraint}, 9, on_x({{0, 4}, {6, 9}})},
      {"half gap", {{4, 2}, half_gap}, 24, on_x({{1, 5}, {7, 11}, {13, 17}, {19, 23}})},
      // FullGap: end offset 1, k = floor(22/6 + 0.5) = 4, ratio 1: a whole gap at both ends.
      {"full gap", {{4, 2}, full_gap}, 26, on_x({{2, 6}, {8, 12}, {14, 18}, {20, 24}})},
      // Custom 8 reserves 4 at the end: k = floor(22/6 + 0.5) = 4, ratio q = 30/32, no shift.
      {"custom", {{4, 2}, custom, 0, 8}, 30,
       on_x({{0, 4 * q}, {6 * q, 10 * q}, {12 * q, 16 * q}, {18 * q, 22 * q}, {24 * q, 28 * q}, {30 * q, 30}})},
      // One value: the pattern is dash 3, gap 3, length 6; HalfPattern starts 1.5 in.
      {"one value", {{3}, half_pattern}, 12, on_x({{0, 1.5}, {4.5, 7.5}, {10.5, 12}})},
      {"unknown ending as half pattern", {{4, 2}, 9}, 30,
       on_x({{0, 2}, {4, 8}, {10, 14}, {16, 20}, {22, 26}, {28, 30}})},
      {"shorter than a tenth of the pattern", {{10, 10}}, 1.5, on_x({{0, 1.5}})},
      {"empty template", {{}}, 5, on_x({{0, 5}})},
      // A zero value becomes a dash of 1e-7.
      {"zero in the template", {{0, 5}, no_constraint}, 11,
       on_x({{0, 1e-7}, {5 + 1e-7, 5 + 2e-7}, {10 + 2e-7, 10 + 3e-7}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_dashes(dash(c.dashes, {polyline({{{0, 0}, {c.length, 0}}})}), c.expected);
  }
}

TEST(Operator_dash, leading_gap_to_the_end_drops_only_that_path) {
  // The first path starts 2 into the pattern (2, 20), inside the gap with 18
  // left, and is shorter; the second is dashed as usual.
  const auto lines = polyline({{{0, 0}, {5, 0}}, {{0, 1}, {30, 1}}});
  expect_dashes(dash({{2, 20}, no_constraint, 20}, {lines}), {{{{20, 1}, {22, 1}}}});
}

TEST(Operator_dash, every_path_of_every_geometry_in_turn) {
  // Several dashes per path: the first ends in a dash, the second exactly at
  // a dash's end, the third (a geometry of its own) in a gap.
  const auto two_paths = polyline({{{0, 0}, {10, 0}}, {{0, 1}, {7, 1}}});
  const auto third = polyline({{{0, 2}, {7.5, 2}}});
  expect_dashes(dash({{3, 1}, no_constraint}, {two_paths, third}), {{{{0, 0}, {3, 0}}},
                                                                    {{{4, 0}, {7, 0}}},
                                                                    {{{8, 0}, {10, 0}}},
                                                                    {{{0, 1}, {3, 1}}},
                                                                    {{{4, 1}, {7, 1}}},
                                                                    {{{0, 2}, {3, 2}}},
                                                                    {{{4, 2}, {7, 2}}}});
}

TEST(Operator_dash, closed_ring_joins_its_first_and_last_dash) {
  const auto square = polygon({{{0, 0}, {0, 6}, {6, 6}, {6, 0}}});
  // Along the ring (length 24): dashes [4, 8], [10, 14], [16, 20], then [22, 24] + [0, 2].
  expect_dashes(dash({{4, 2}, half_pattern}, {square}),
                {{{{0, 4}, {0, 6}, {2, 6}}},
                 {{{4, 6}, {6, 6}, {6, 4}}},
                 {{{6, 2}, {6, 0}, {4, 0}}},
                 {{{2, 0}, {0, 0}}, {{0, 0}, {0, 2}}}});
  // A ring left whole stays closed.
  const std::vector<Paths> whole = dash({{}}, {square});
  expect_dashes(whole, {{{{0, 0}, {0, 6}, {6, 6}, {6, 0}}}});
}

TEST(Operator_dash, control_points_with_fitted_dashes) {
  // (0,0)-(10,0)-(10,20) with vertex 1 a control point: the parts of 10 and
  // 20 are fitted on their own. FullPattern reserves 2 only at the path's
  // end: part 1 k = 2, ratio 10/12; part 2 k = 3, ratio 20/22.
  const double a = 10.0 / 12, b = 20.0 / 22;
  const auto line = polyline({{{0, 0}, {10, 0}, {10, 20}}}, {1});
  expect_dashes(dash({{4, 2}, full_pattern}, {line}),
                {{{{0, 0}, {4 * a, 0}}},
                 {{{6 * a, 0}, {10 * a, 0}}},
                 {{{10, 0}, {10, 4 * b}}},
                 {{{10, 6 * b}, {10, 10 * b}}},
                 {{{10, 12 * b}, {10, 16 * b}}},
                 {{{10, 18 * b}, {10, 20}}}});
  // Without the control point the path is one part of 30: k = 4, ratio 30/28.
  const double r = 30.0 / 28;
  const std::vector<Paths> one_part = dash({{4, 2}, full_pattern}, {polyline({{{0, 0}, {10, 0}, {10, 20}}})});
  ASSERT_EQ(one_part.size(), 5u);
  expect_paths(one_part[1], {{{6 * r, 0}, {10, 0}, {10, 10 * r - 10}}});
}

TEST(Operator_dash, zero_length_segments_and_other_kinds) {
  // Repeated vertices add no vertex to a dash; points and multipoints yield nothing.
  const auto line = polyline({{{0, 0}, {3, 0}, {3, 0}, {3, 0}, {9, 0}}});
  auto points = std::make_shared<Geo::Multi_point>();
  points->add(1, 1);
  expect_dashes(dash({{4, 2}, no_constraint}, {points, line}), {{{{0, 0}, {3, 0}, {4, 0}}}, {{{6, 0}, {9, 0}}}});
}

TEST(Operator_dash, lengths_scale_once_by_the_units) {
  // Units 2: template (4, 2) and offset 1 become (8, 4) and 2.
  expect_dashes(dash({{4, 2}, no_constraint, 1}, {polyline({{{0, 0}, {20, 0}}})}, 2), on_x({{2, 10}, {14, 20}}));
  expect_dashes(dash({{4, 2}, no_constraint, 1}, {polyline({{{0, 0}, {20, 0}}})}, 0.5),
                on_x({{0.5, 2.5}, {3.5, 5.5}, {6.5, 8.5}, {9.5, 11.5}, {12.5, 14.5}, {15.5, 17.5}, {18.5, 20}}));
}

TEST(Operator_dash, huge_offset_along_line) {
  // An offset far beyond the period still lands in it.
  const std::vector<Paths> out = dash({{4, 2}, no_constraint, 6e300}, {polyline({{{0, 0}, {10, 0}}})});
  EXPECT_FALSE(out.empty());
}

}  // namespace
