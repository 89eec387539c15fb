/*
 * Compares hulls built in one call, or geometry by geometry, with rings worked out by hand and
 * with a second hull algorithm written out in the test. Rings are rotated to a common start before
 * they are compared, so the start vertex is free but the clockwise direction is not. The later
 * tests use the same class for two further questions: whether a path is already convex, and which
 * pairs of hull vertices are antipodal.
 */
#include "geometry/operators/convex_hull/convex_hull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Points = std::vector<Point_2D>;

Points ring_of(const Polygon& p) {
  Points out;
  for (int i = 0; i < p.get_point_count(); ++i) out.push_back(p.get_xy(i));
  return out;
}

// The ring's vertices as (x, y) pairs, rotated to start at the smallest.
std::vector<std::pair<double, double>> normalized(const Points& ring) {
  std::vector<std::pair<double, double>> v;
  for (const Point_2D& p : ring) v.push_back({p.x, p.y});
  std::rotate(v.begin(), std::min_element(v.begin(), v.end()), v.end());
  return v;
}

// Takes the points in the order given, which matters for the cases where duplicates or collinear
// points come first.
std::shared_ptr<Polygon> hull_of(const Points& points) {
  return Convex_hull::construct(Multi_point(points.data(), int(points.size())));
}

TEST(Convex_hull, small_hulls) {
  using V = std::vector<std::pair<double, double>>;
  struct Case {
    const char* name;
    Points points;
    // Degenerate input still gives two vertices: collinear points their two far ends, equal points
    // the same point twice.
    V expected;  // clockwise, from the smallest vertex
  } const cases[] = {
      {"collinear points keep the far ends", {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {2, 0}}},
      {"equal points", {{0, 0}, {0, 0}, {0, 0}}, {{0, 0}, {0, 0}}},
      {"a square and its centre", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
      {"a point on an edge", {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0.5, 0}}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
      {"duplicates of the first point", {{2, 2}, {2, 2}, {0, 0}, {4, 0}, {2, 2}}, {{0, 0}, {2, 2}, {4, 0}}},
      {"beyond both ends of the first edge", {{1, 0}, {2, 0}, {0, 0}, {3, 0}, {1, 1}}, {{0, 0}, {1, 1}, {3, 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, normalized(ring_of(*hull_of(c.points)))) << c.name;
  EXPECT_TRUE(Convex_hull::construct(Multi_point())->is_empty());
}

TEST(Convex_hull, random_points_against_a_plain_hull) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> grid(0, 20);
  std::uniform_real_distribution<double> real(0, 20);
  for (int trial = 0; trial < 200; ++trial) {
    // Odd trials draw from a 21 by 21 grid, where duplicates and collinear points turn up; even
    // trials draw real coordinates. Sizes run from 3 to 42 points.
    Points points;
    for (int i = 0, n = 3 + trial % 40; i < n; ++i)
      points.push_back(trial % 2 ? Point_2D(grid(rng), grid(rng)) : Point_2D(real(rng), real(rng)));
    // Monotone chain, clockwise, collinear points left out.
    Points sorted = points;
    std::sort(sorted.begin(), sorted.end(),
              [](const Point_2D& a, const Point_2D& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Duplicates have to go before the chain is built, as the orientation of a triple with two
    // equal points is 0 and says nothing about a turn.
    sorted.erase(std::unique(sorted.begin(), sorted.end(),
                             [](const Point_2D& a, const Point_2D& b) { return a.x == b.x && a.y == b.y; }),
                 sorted.end());
    Points chain;
    // The first pass walks from left to right and leaves the upper side, the second walks back
    // over the reversed points and leaves the lower side.
    for (int pass = 0; pass < 2; ++pass) {
      // Keeps the second pass from popping vertices that belong to the first side.
      const size_t base = chain.size();
      for (const Point_2D& p : sorted) {
        // A left turn or a straight line makes the middle point superfluous, so just the strict
        // right turns remain, which gives a clockwise ring.
        while (chain.size() >= base + 2 && Point_2D::orientation_robust(chain[chain.size() - 2], chain.back(), p) >= 0)
          chain.pop_back();
        chain.push_back(p);
      }
      // The last point of a side is the first of the next one; without this both extreme points
      // would appear twice.
      chain.pop_back();
      std::reverse(sorted.begin(), sorted.end());
    }
    // Collinear points leave two vertices here and one distinct point leaves none; small_hulls
    // covers such input.
    if (chain.size() < 3) continue;
    const std::shared_ptr<Polygon> hull = hull_of(points);
    EXPECT_EQ(normalized(chain), normalized(ring_of(*hull))) << "trial " << trial;
    EXPECT_TRUE(Convex_hull::is_path_convex(*hull, 0, nullptr)) << "trial " << trial;
    // A hull has at most as many vertices as there are points, so this size is enough. The count
    // returned is compared, not the indices.
    std::vector<int> indices(points.size());
    const int count = Convex_hull::construct(points.data(), int(points.size()), indices.data());
    EXPECT_EQ(int(chain.size()), count) << "trial " << trial;
  }
}

TEST(Convex_hull, incremental_mode) {
  Convex_hull hull;
  hull.add_geometry(Point(0, 0));
  hull.add_geometry(Line(2, 0, 2, 2));
  hull.add_geometry(Envelope(-1, -1, 1, 1));
  using V = std::vector<std::pair<double, double>>;
  // The points (0, 0) and (1, 1) fall inside: at x = 1 the edge from (-1, 1) to (2, 2) is already
  // at y = 1.67.
  EXPECT_EQ((V{{-1, -1}, {-1, 1}, {2, 2}, {2, 0}, {1, -1}}), normalized(ring_of(*hull.get_bounding_geometry())));

  // Attributes of the points taken travel with them.
  Convex_hull with_z;
  Multi_point m;
  m.add_attribute(Vertex_description::z);
  m.add(Point_3D(0, 0, 1));
  m.add(Point_3D(0, 4, 2));
  m.add(Point_3D(4, 0, 3));
  with_z.add_geometry(m);
  const std::shared_ptr<Polygon> triangle = with_z.get_bounding_geometry();
  ASSERT_EQ(3, triangle->get_point_count());
  // The sum 1 + 2 + 3 does not depend on which vertex the ring starts at.
  double z = 0;
  for (int i = 0; i < 3; ++i) z += triangle->get_xyz(i).z;
  EXPECT_EQ(6.0, z);

  EXPECT_THROW(with_z.add_geometry(Point()), Geometry_exception);
  EXPECT_TRUE(Convex_hull().get_bounding_geometry()->is_empty());
}

TEST(Convex_hull, path_convexity) {
  struct Case {
    const char* name;
    Testing::Path ring;
    // True needs strict clockwise turns and a single winding. Every corner of the pentagram turns
    // clockwise, but its ring goes round twice, so looking at the turns alone would accept it.
    bool convex;
  } const cases[] = {
      {"clockwise triangle", {{0, 0}, {0, 2}, {3, 1}}, true},
      {"counter-clockwise triangle", {{0, 0}, {3, 1}, {0, 2}}, false},
      {"square", Testing::rect(0, 0, 1, 1), true},
      {"a vertex in the middle of an edge", {{0, 0}, {0, 0.5}, {0, 1}, {1, 1}, {1, 0}}, false},
      {"pentagram", {{0, 3}, {2, -3}, {-3, 1}, {3, 1}, {-2, -3}}, false},
      {"two vertices", {{0, 0}, {1, 1}}, true},
  };
  for (const Case& c : cases) {
    const Polygon polygon = Testing::polygon_of({c.ring});
    EXPECT_EQ(c.convex, Convex_hull::is_path_convex(polygon, 0, nullptr)) << c.name;
  }
  // An open path that ends where it starts is read without its last vertex.
  Polyline closed_by_hand = Testing::polyline_of({{{0, 0}, {0, 2}, {3, 1}, {0, 0}}});
  EXPECT_TRUE(Convex_hull::is_path_convex(closed_by_hand, 0, nullptr));
}

TEST(Convex_hull, antipodal_pairs) {
  struct Case {
    Points hull;
    // Each pair is listed once, smaller position first. In the square the parallel sides make
    // adjacent corners antipodal too, so all six pairs appear.
    std::vector<std::pair<int, int>> pairs;  // node positions
  } const cases[] = {
      {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}},
      {{{0, 0}, {0, 2}, {3, 1}}, {{0, 1}, {0, 2}, {1, 2}}},
  };
  for (const Case& c : cases) {
    // Points given clockwise keep their order in the hull.
    Convex_hull hull;
    hull.add_geometry(Multi_point(c.hull.data(), int(c.hull.size())));
    std::vector<int> nodes;
    for (int node = hull.get_first(); node != -1; node = hull.get_next(node)) nodes.push_back(node);
    ASSERT_EQ(c.hull.size(), nodes.size());
    // Translates a node handle into its place in the walk from get_first, since the handles
    // themselves are no part of what is expected.
    const auto position = [&](int node) { return int(std::find(nodes.begin(), nodes.end(), node) - nodes.begin()); };
    std::vector<std::pair<int, int>> pairs;
    Convex_hull::Antipodal_pairs_iterator it = hull.get_Antipodal_pairs_iterator();
    // The bound of 20 ends the test with a mismatch if the iterator should keep going round the
    // hull.
    while (it.next() && pairs.size() < 20)
      pairs.push_back({position(it.get_vertex_handle_p()), position(it.get_vertex_handle_q())});
    EXPECT_EQ(c.pairs, pairs);
    // After the last pair the handle reads -1, and a further next stays false.
    EXPECT_EQ(-1, it.get_vertex_handle_p());
    EXPECT_FALSE(it.next());
  }
  Convex_hull empty;
  EXPECT_FALSE(empty.get_Antipodal_pairs_iterator().next());
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
