#include "geometry/topology/point_in_polygon_helper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "geometry/model/multi_path_impl.h"
#include "geometry/model/polygon.h"
#include "tests/geometry/test_multi_path.h"
#include "tests/geometry/test_rings.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Point_in_polygon_helper_helper = PointInPolygonHelper;
using Ring = std::vector<Point_2D>;

Polygon make(const Test_paths& rings) { return make_multi_path<Polygon>(rings); }

TEST(PointInPolygonHelper, agrees_with_an_independent_crossing_test) {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
  for (int round = 0; round < 5; ++round) {
    // Random rings cross themselves and each other: only the parity counts.
    Test_paths rings(3);
    for (auto& ring : rings)
      for (int i = 0; i < 12; ++i) ring.push_back({coordinate(random), coordinate(random)});
    Polygon polygon = make(rings);
    Polygon accelerated = make(rings);
    static_cast<Multi_path_impl&>(*accelerated.get_impl_())
        .build_rasterized_geometry_accelerator_(0.0, acceleration_medium);
    for (int i = 0; i < 2000; ++i) {
      const Point_2D p(coordinate(random) * 1.1, coordinate(random) * 1.1);
      const int expected = test_odd_even_inside(rings, p) ? 1 : 0;
      ASSERT_EQ(expected, Point_in_polygon_helper_helper::IsPointInPolygon(polygon, p, 0.0)) << round << " " << p;
      ASSERT_EQ(expected, Point_in_polygon_helper_helper::IsPointInPolygon(accelerated, p, 0.0))
          << "raster " << round << " " << p;
    }
  }
}

// With a quad tree and no raster every query takes the indexed path, which
// feeds only the segments near the ray (left, right, or with a tolerance
// also down or up, whichever side of the extent is nearest); it must answer
// as the full scan does, also for points on vertices, on edges, level with
// or plumb above and below vertices and within the tolerance of the
// boundary.
TEST(PointInPolygonHelper, quad_tree_path_answers_as_the_full_scan) {
  std::mt19937_64 random(20261217);
  std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
  for (int round = 0; round < 4; ++round) {
    Test_paths rings(3);
    for (auto& ring : rings)
      for (int i = 0; i < 12; ++i) ring.push_back({coordinate(random), coordinate(random)});
    // A horizontal edge and a vertex level with another ring's vertex.
    rings[0][1].y = rings[0][0].y;
    rings[1][0].y = rings[0][2].y;
    // A vertical edge and a vertex plumb with another ring's vertex.
    rings[2][1].x = rings[2][0].x;
    rings[2][3].x = rings[0][4].x;
    Polygon indexed = make(rings);
    static_cast<Multi_path_impl&>(*indexed.get_impl_()).build_quad_tree_accelerator_(acceleration_medium);
    const Polygon plain = make(rings);
    std::vector<Point_2D> points;
    for (int i = 0; i < 1000; ++i) points.push_back({coordinate(random) * 1.1, coordinate(random) * 1.1});
    for (const auto& ring : rings)
      for (size_t i = 0; i < ring.size(); ++i) {
        const Point_2D a = ring[i], b = ring[(i + 1) % ring.size()];
        points.push_back(a);
        points.push_back({0.5 * (a.x + b.x), 0.5 * (a.y + b.y)});
        points.push_back({a.x + 0.3, a.y});
        points.push_back({a.x - 0.3, a.y});
        points.push_back({a.x, a.y + 0.3});
        points.push_back({a.x, a.y - 0.3});
        points.push_back({0.5 * (a.x + b.x) + 0.25, 0.5 * (a.y + b.y)});
      }
    for (const double tolerance : {0.0, 0.5})
      for (const Point_2D& p : points)
        ASSERT_EQ(Point_in_polygon_helper_helper::is_point_in_polygon_internal_(plain, p, tolerance),
                  Point_in_polygon_helper_helper::IsPointInPolygon(indexed, p, tolerance))
            << round << " " << p << " tolerance " << tolerance;
  }
}

// The full scan reads the vertices block run by block run (16384 to a
// block): rings that end on a block's last vertex, start on a block's first,
// or whose last open segment or closing segment crosses into the next block
// must count as a ring held in one piece does.
TEST(PointInPolygonHelper, full_scan_across_storage_blocks) {
  std::mt19937_64 random(20261230);
  std::uniform_real_distribution<double> jag(-3.0, 3.0), coordinate(-80.0, 80.0);
  // Points 0..16383 (the first block exactly), 16384..32768 (the last one
  // opens the third block) and 32769..33768.
  const int sizes[] = {16384, 16385, 1000};
  const double radii[] = {50, 60, 30};
  Test_paths rings;
  for (int r = 0; r < 3; ++r) {
    Ring ring;
    for (int i = 0; i < sizes[r]; ++i) {
      const double angle = 6.283185307179586 * i / sizes[r], radius = radii[r] + jag(random);
      ring.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    rings.push_back(ring);
  }
  const Polygon plain = make(rings);
  Polygon indexed = make(rings);
  static_cast<Multi_path_impl&>(*indexed.get_impl_()).build_quad_tree_accelerator_(acceleration_medium);
  std::vector<Point_2D> points;
  for (int i = 0; i < 300; ++i) points.push_back({coordinate(random), coordinate(random)});
  // Level with, and on, the vertices next to each block boundary and each
  // ring's closing vertex.
  for (const auto& ring : rings)
    for (const size_t i : {size_t(0), size_t(1), ring.size() - 2, ring.size() - 1}) {
      const Point_2D a = ring[i];
      points.push_back({a.x - 0.25, a.y});
      points.push_back({a.x + 0.25, a.y});
      points.push_back(a);
    }
  for (const Point_2D& p : points) {
    const int full_scan = Point_in_polygon_helper_helper::is_point_in_polygon_internal_(plain, p, 0.0);
    if (full_scan != -1) {
      ASSERT_EQ(test_odd_even_inside(rings, p) ? 1 : 0, full_scan) << p;
    }
    for (const double tolerance : {0.0, 0.5})
      ASSERT_EQ(Point_in_polygon_helper_helper::is_point_in_polygon_internal_(plain, p, tolerance),
                Point_in_polygon_helper_helper::IsPointInPolygon(indexed, p, tolerance))
          << p << " tolerance " << tolerance;
  }
}

TEST(PointInPolygonHelper, winding_rule_of_the_exterior_ring_test) {
  // A clockwise ring that goes round twice: even parity, winding number 2.
  const Ring twice = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0.5}, {0.5, 9.5}, {9.5, 9.5}, {9.5, 0.5}};
  const Polygon polygon = make({twice});
  ASSERT_GT(polygon.calculate_area_2D(), 0);
  EXPECT_EQ(0, Point_in_polygon_helper_helper::IsPointInPolygon(polygon, Point_2D{5, 5}, 0.0));
  EXPECT_EQ(1, Point_in_polygon_helper_helper::is_point_in_any_outer_ring(polygon, {5, 5}, 0.0));
  EXPECT_EQ(1, Point_in_polygon_helper_helper::IsPointInPolygon(polygon, Point_2D{0.2, 5}, 0.0))
      << "in the band between the turns";
  EXPECT_EQ(-1, Point_in_polygon_helper_helper::is_point_in_any_outer_ring(polygon, {10, 5}, 0.01));

  // Each exterior ring starts its count afresh; a hole between them is skipped.
  const Ring hole = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};
  const Ring second = {{20, 0}, {20, 10}, {30, 10}, {30, 0}};
  const Polygon two = make({{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, hole, second});
  EXPECT_EQ(1, Point_in_polygon_helper_helper::is_point_in_any_outer_ring(two, {25, 5}, 0.0));
  EXPECT_EQ(1, Point_in_polygon_helper_helper::is_point_in_any_outer_ring(two, {5, 5}, 0.0));
  EXPECT_EQ(0, Point_in_polygon_helper_helper::is_point_in_any_outer_ring(two, {15, 5}, 0.0));
  EXPECT_EQ(0, Point_in_polygon_helper_helper::IsPointInPolygon(two, Point_2D{5, 5}, 0.0));
}

TEST(PointInPolygonHelper, raster_shortcut_and_internal_test_agree_near_the_boundary) {
  Polygon polygon = make({{{0, 0}, {0, 10}, {10, 10}, {10, 0}}});
  static_cast<Multi_path_impl&>(*polygon.get_impl_()).build_rasterized_geometry_accelerator_(0.01, acceleration_mild);
  const Point_2D points[] = {{5, 5}, {10.005, 5}, {-0.009, 3}, {11, 5}, {9.98, 9.98}};
  for (const auto& p : points)
    EXPECT_EQ(Point_in_polygon_helper_helper::is_point_in_polygon_internal_(polygon, p, 0.01),
              Point_in_polygon_helper_helper::IsPointInPolygon(polygon, p, 0.01))
        << p;
  EXPECT_EQ(-1, Point_in_polygon_helper_helper::IsPointInPolygon(polygon, Point_2D{10.005, 5}, 0.01));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
