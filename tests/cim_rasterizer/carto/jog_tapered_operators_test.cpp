// The jog effect (the break's position, angle, length and mirroring from
// path to path, also on lines not along x) and the tapered polygon effect
// (the band's ring on straight and bent lines).
#include "cim_rasterizer/carto/jog_tapered_operators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "cim_rasterizer/effects/geometric_effect.h"
#include "tests/cim_rasterizer/carto/carto_test_support.h"

namespace {

using namespace Kaldo_pelltide::Cim_rasterizer;
using namespace Carto_test;

// Runs an effect over a list of geometries and turns whatever it gives into plain point lists, so
// that the jog and tapered polygon tests can compare vertices directly. Each result geometry
// becomes one entry, in output order, and an effect that gives nothing leaves the list empty. The
// type check does not stop the run, and the cast after it holds for polylines and polygons alike,
// as both are multi-paths.
std::vector<Paths> jog_tapered_operators_run(const Geometric_effect& effect, std::vector<std::shared_ptr<Geo::Geometry>> input,
                       Geo::Geometry::Geometry_type type) {
  std::vector<Paths> out;
  for (const auto& g : pull_all(*effect.execute(cursor_of(std::move(input)), 1))) {
    EXPECT_EQ(g->get_geometry_type(), type);
    out.push_back(paths_of(static_cast<const Geo::Multi_path&>(*g)));
  }
  return out;
}

TEST(Operator_jog, break_at_the_position_turned_by_the_angle) {
  const double r = 2 * std::sqrt(0.5);  // half the break's length at 45 degrees
  struct Case {
    const char* name;
    double length, angle, position;
    Paths input;
    std::vector<Paths> expected;
  };
  // Only a path's two ends count: in the first case (3, 7) vanishes and the break sits at x = 5,
  // half way along 0 to 10. Its ends lie r, about 1.414, from there in x and in y. Positions 5 and
  // 95 act as 20 and 80, giving x = 2 and x = 8.
  const Case cases[] = {
      {"mirrored on the next path", 4, 45, 50, {{{0, 0}, {3, 7}, {10, 0}}, {{0, 5}, {10, 5}}},
       {{{{0, 0}, {5 - r, -r}, {5 + r, r}, {10, 0}}}, {{{0, 5}, {5 - r, 5 + r}, {5 + r, 5 - r}, {10, 5}}}}},
      {"position below 20", 4, 45, 5, {{{0, 0}, {10, 0}}}, {{{{0, 0}, {2 - r, -r}, {2 + r, r}, {10, 0}}}}},
      {"position above 80", 4, 45, 95, {{{0, 0}, {10, 0}}}, {{{{0, 0}, {8 - r, -r}, {8 + r, r}, {10, 0}}}}},
      {"negative length", -4, 45, 50, {{{0, 0}, {10, 0}}}, {{{{0, 0}, {5 - r, -r}, {5 + r, r}, {10, 0}}}}},
      {"angle 90: along the line", 2, 90, 50, {{{0, 0}, {10, 0}}}, {{{{0, 0}, {4, 0}, {6, 0}, {10, 0}}}}},
      // The break turns with the line: along y, 0 degrees lies across it.
      {"line along y", 2, 0, 50, {{{0, 0}, {0, 10}}}, {{{{0, 0}, {1, 5}, {-1, 5}, {0, 10}}}}},
      {"degenerate paths give nothing", 4, 45, 50, {{{1, 1}}, {{2, 2}, {2, 2}}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Geometric_effect effect;
    effect.set_type(18);
    effect.set_as_double(0, c.length);
    effect.set_as_double(1, c.angle);
    effect.set_as_double(2, c.position);
    // All paths of a case go in as one polyline, yet each comes out as a geometry of its own.
    const std::vector<Paths> out = jog_tapered_operators_run(effect, {polyline(c.input)}, Geo::Geometry::polyline);
    // Must be fatal, since the loop below indexes both lists by the same count.
    ASSERT_EQ(out.size(), c.expected.size());
    for (size_t i = 0; i < out.size(); ++i) expect_paths(out[i], c.expected[i], 1e-12);
  }
}

TEST(Operator_jog, alternates_across_geometries_and_skips_polygons) {
  Geometric_effect effect;
  effect.set_type(18);
  effect.set_as_double(0, 2);
  effect.set_as_double(1, 0);
  effect.set_as_double(2, 50);
  const std::vector<Paths> out = jog_tapered_operators_run(effect,
                                     {polyline({{{0, 0}, {10, 0}}}), polygon({{{0, 0}, {0, 5}, {5, 5}}}),
                                      polyline({{{0, 0}, {10, 0}}})},
                                     Geo::Geometry::polyline);
  ASSERT_EQ(out.size(), 2u);
  expect_paths(out[0], {{{0, 0}, {5, -1}, {5, 1}, {10, 0}}}, 1e-12);
  // Mirrored, so the alternation carries over to the next geometry, and the polygon between took
  // no turn: had it taken one, this break would run from -1 to 1 again.
  expect_paths(out[1], {{{0, 0}, {5, 1}, {5, -1}, {10, 0}}}, 1e-12);
}

TEST(Operator_tapered_polygon, band_along_the_left_and_back_along_the_right) {
  struct Case {
    const char* name;
    Path line;
    Paths expected;
  };
  // The sides lie 1 from the line, half of value 0. At the bend the left offsets y = 1 and x = 9
  // meet in (9, 1), the right ones in (11, -1).
  const Case cases[] = {
      {"straight", {{0, 0}, {10, 0}}, {{{0, 1}, {10, 1}, {10, -1}, {0, -1}}}},
      // Mitred corners on both sides of the left turn.
      {"bent", {{0, 0}, {10, 0}, {10, 10}}, {{{0, 1}, {9, 1}, {9, 10}, {11, 10}, {11, -1}, {0, -1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Geometric_effect effect;
    effect.set_type(30);
    effect.set_as_double(0, 2);
    effect.set_as_double(1, 7);
    effect.set_as_double(2, 3);
    const std::vector<Paths> out =
        jog_tapered_operators_run(effect, {polyline({c.line}), polygon({{{0, 0}, {0, 5}, {5, 5}}})}, Geo::Geometry::polygon);
    // One result for two inputs: the polygon gives none.
    ASSERT_EQ(out.size(), 1u);
    expect_paths(out[0], c.expected, 1e-12);
  }
}

}  // namespace
