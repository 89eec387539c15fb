// The buffer against GEOS's with 24 segments per quadrant, the same circle
// approximation: on seeded random polygons, envelopes, polylines, lines,
// multipoints and points, grown and (areas) shrunk, the areas differ by at
// most the result's perimeter times the deviation of the approximation, and
// every result is a valid polygon by the engine's test and by GEOS's.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "geometry/formats/wkt/operator_import_from_wkt.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/buffer/operator_buffer.h"
#include "geometry/operators/offset/operator_offset.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "tests/geometry/geos_oracle.h"
#include "tests/geometry/polygon_paths.h"
#include "tests/geometry/random_geometries.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Testing::Geos_oracle;
using Shared = std::shared_ptr<Geometry>;

constexpr double buffer_oracle_pi = 3.141592653589793;

class Buffer_oracle : public ::testing::Test {
 protected:
  void check(const Shared& g, double distance, const std::string& where) {
    const auto input = geos_.convert(*g);
    if (!geos_.is_valid(input.get())) return;
    const Shared r = Operator_buffer::local()->execute(g, nullptr, distance, nullptr);
    ASSERT_NE(nullptr, r) << where;
    ASSERT_EQ(Geometry::polygon, r->get_geometry_type()) << where;
    const auto expected = geos_.own_(GEOSBuffer_r(geos_.context(), input.get(), distance, 24));
    const double deviation = std::fabs(distance) * (1 - std::cos(buffer_oracle_pi / 96));
    const double perimeter = std::fmax(geos_.length(expected.get()), r->calculate_length_2D());
    const std::string context = where + "\n  input " + geos_.wkt(input.get()) + "\n  distance " +
                                std::to_string(distance) + "\n  GEOS " + geos_.wkt(expected.get());
    EXPECT_NEAR(geos_.area(expected.get()), r->calculate_area_2D(), perimeter * deviation + 1e-9) << context;
    if (r->is_empty()) return;
    EXPECT_TRUE(Operator_simplify::local()->is_simple_as_feature(*r, nullptr, true, nullptr, nullptr)) << context;
    const auto result = geos_.convert(*r);
    EXPECT_EQ("", geos_.validity_reason(result.get())) << context;
  }

  Geos_oracle geos_;
};

TEST_F(Buffer_oracle, a_point_has_the_same_circle) {
  const Shared r = Operator_buffer::local()->execute(std::make_shared<Point>(3, 4), nullptr, 10, nullptr);
  EXPECT_NEAR(313.935020305, r->calculate_area_2D(), 1e-8);
  check(std::make_shared<Point>(3, 4), 10, "point");
}

TEST_F(Buffer_oracle, fixed_geometries_agree_with_GEOS) {
  using Testing::rect;
  // A narrow notch the buffer fills, a hole, a notch whose shrunk sides
  // meet the grown hole at one point, a closed line, and long noisy paths,
  // which go through the planar simplify and the notch filter. Long paths
  // that cross themselves are split where they do and the pieces chained
  // again: a random walk, one on the integer grid (running back along its
  // own segments and through its own vertices), a figure eight that ends
  // where it starts, and paths crossing others, one doubling back on itself.
  const auto polygon = [](const Testing::Paths& p) { return std::make_shared<Polygon>(Testing::polygon_of(p)); };
  const auto polyline = [](const Testing::Paths& p) { return std::make_shared<Polyline>(Testing::polyline_of(p)); };
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> noise(-0.05, 0.05);
  Testing::Path wave, star, walk, grid_walk, eight, tee;
  double x = 0, y = 0, heading = 0;
  for (int i = 0; i < 200; ++i) {
    walk.push_back({x, y});
    heading += 2 * (noise(rng) + noise(rng)) * 10;
    x += std::cos(heading);
    y += std::sin(heading);
  }
  std::uniform_int_distribution<int> grid_step(-2, 2);
  grid_walk.push_back({0, 0});
  while (grid_walk.size() < 150) {
    const auto [gx, gy] = grid_walk.back();
    const double nx = gx + grid_step(rng), ny = gy + grid_step(rng);
    if (nx != gx || ny != gy) grid_walk.push_back({nx, ny});
  }
  for (int i = 0; i <= 60; ++i) {
    const double t = 2 * buffer_oracle_pi * i / 60;
    eight.push_back({10 * std::sin(t), 5 * std::sin(2 * t)});
  }
  for (int i = 0; i < 40; ++i) tee.push_back({i * 0.5, 3 + noise(rng)});
  for (int i = 0; i < 400; ++i) wave.push_back({i * 0.1, std::sin(i * 0.05) + noise(rng)});
  for (int i = 0; i < 300; ++i) {
    const double t = -2 * buffer_oracle_pi * i / 300, radius = 10 + std::sin(7 * t) + noise(rng) * 4;
    star.push_back({radius * std::cos(t), radius * std::sin(t)});
  }
  const Shared cases[] = {
      polygon({{{0, 0}, {0, 10}, {4, 10}, {5, 8}, {6, 10}, {10, 10}, {10, 0}}}),
      polygon({rect(0, 0, 20, 20), Testing::reversed(rect(5, 5, 15, 15))}),
      polygon({{{0, 0}, {0, 20}, {20, 20}, {20, 0}, {7, 0}, {7, 4}, {6, 4}, {6, 0}},
               Testing::reversed(rect(7, 7, 10, 10))}),
      polyline({{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}}),
      polyline({wave}),
      polygon({star}),
      polyline({walk}),
      polyline({grid_walk}),
      polyline({eight}),
      polyline({wave, tee, {{5, 5}, {5, -2}}, {{10, -3}, {10, 6}, {10, 2}}}),
  };
  for (const Shared& g : cases)
    for (const double d : {0.05, 0.4, 1.5, 3.0, -0.4, -1.5}) check(g, d, "fixed case");
}

TEST_F(Buffer_oracle, random_geometries_agree_with_GEOS) {
  Testing::Random_geometries gen(4242);
  const std::function<Shared()> makers[] = {
      [&] { return Operator_simplify::local()->execute(gen.polygon(), nullptr, false, nullptr); },
      [&] { return gen.envelope(); },
      [&] { return gen.polyline(); },
      [&] { return gen.line(); },
      [&] { return gen.multi_point(nullptr); },
      [&] { return gen.point(nullptr); },
  };
  const double grow[] = {0.3, 1.5, 4}, shrink[] = {-0.5, -1.5};
  for (int trial = 0; trial < 120; ++trial) {
    gen.set_grid(trial % 3 != 2);
    const int kind = trial % 6;
    const Shared g = makers[kind]();
    const std::string where = "trial " + std::to_string(trial);
    for (const double d : grow) check(g, d, where);
    if (g->get_dimension() == 2)
      for (const double d : shrink) check(g, d, where);
  }
}

// Positive buffers of triangles a few tolerances thin came out empty: the
// simplify before the offsets dropped them. Each is buffered as the line it
// collapses to, as GEOS's 64-segment buffer has it. The offset outwards with
// round joins, which simplifies nothing, is that buffer too (the shapes are
// convex).
struct Thin_shape_case {
  const char* name;
  const char* wkt;
  double distance;
};

class Buffer_of_a_thin_shape : public ::testing::TestWithParam<Thin_shape_case> {
 protected:
  Geos_oracle geos_;
};

TEST_P(Buffer_of_a_thin_shape, covers_what_GEOS_covers) {
  const Thin_shape_case& c = GetParam();
  const Shared shape = Operator_import_from_WKT::local()->execute(0, Geometry::polygon, c.wkt, nullptr);
  const Shared r = Operator_buffer::local()->execute(shape, nullptr, c.distance, nullptr);
  const double tolerance = Internal_utils::calculate_tolerance_from_geometry(nullptr, *shape, true);
  EXPECT_EQ("", Testing::positive_buffer_fault(geos_, *shape, c.distance, *r, tolerance)) << c.wkt;
  const Shared offset =
      Operator_offset::local()->execute(shape, nullptr, -c.distance, Operator_offset::join_round, 2, 0, nullptr);
  const auto expected = geos_.buffer(geos_.convert(*shape).get(), c.distance, 64);
  EXPECT_NEAR(geos_.area(expected.get()), offset->calculate_area_2D(), 0.01 * geos_.area(expected.get())) << c.wkt;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Buffer_of_a_thin_shape,
    ::testing::Values(Thin_shape_case{"triangle_1e_13_high", "POLYGON ((0 0, 1 0, 0.5 1e-13, 0 0))", 1},
                      Thin_shape_case{
                          "triangle_3e_8_high_near_1e5",
                          "POLYGON ((100000 100000, 100001 100000, 100000.5 100000.00000003, 100000 100000))", 1},
                      Thin_shape_case{"needle_of_a_star_spike_near_1e5",
                                      "POLYGON ((100007.00000001 100006, 100006.99999996999 100006.99999996999, "
                                      "100006.99999998001 100006.00000005, 100007.00000001 100006))",
                                      3.19}),
    [](const ::testing::TestParamInfo<Thin_shape_case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
