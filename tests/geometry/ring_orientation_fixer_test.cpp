/*
 * Checks that the fixer turns rings to suit their nesting and puts each hole behind its shell. The
 * rings are loaded into an Edit_shape, their vertices are sorted by y and listed, the fixer
 * changes the shape in place, and the rings are read back in their new order. Expected
 * orientations come from a separate containment count over the results, so the cases state only
 * the input rings and the expected return value.
 */
#include "geometry/ring_orientation_fixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/dynamic_array.h"
#include "geometry/edit_shape.h"
#include "geometry/index_multi_dc_list.h"
#include "geometry/polygon.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Ring = std::vector<Point_2D>;

// Clockwise positive, as the engine's rings count area.
double signed_area(const Ring& r) {
  double a = 0.0;
  for (size_t i = 0; i < r.size(); ++i) {
    const Point_2D& p = r[i];
    const Point_2D& q = r[(i + 1) % r.size()];
    a += p.x * q.y - q.x * p.y;
  }
  // A unit square listed counter-clockwise from (0, 0) sums to 2 and gives -1.
  return -0.5 * a;
}

// Even-odd count of the edges crossed by a ray from p towards larger x. A point on the boundary
// may fall either way, so callers pass points off it.
bool inside(const Point_2D& p, const Ring& r) {
  bool in = false;
  // j trails i by one and starts at the last vertex, which brings in the closing edge.
  for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
    const Point_2D& a = r[i];
    const Point_2D& b = r[j];
    // Comparing with > on both ends counts a vertex at the ray's height once where the ring passes
    // through it. It also skips horizontal edges, so the division by b.y - a.y never meets zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// A point just inside a convex ring, near its first vertex: off every other
// ring's boundary in the cases below, also where rings touch or nest closely.
Point_2D probe(const Ring& r) {
  Point_2D c{0.0, 0.0};
  for (const Point_2D& p : r) c = Point_2D{c.x + p.x / double(r.size()), c.y + p.y / double(r.size())};
  // One hundredth of the way from the first vertex to the mean of the vertices: for a square of
  // side 10 whose first vertex is (0, 0), that is (0.05, 0.05).
  return Point_2D{0.99 * r[0].x + 0.01 * c.x, 0.99 * r[0].y + 0.01 * c.y};
}

// What the fixer returned and left behind; rings and exterior share their index.
struct Fixed {
  bool result = false;
  std::vector<Ring> rings;  // in path order, each from its first vertex
  std::vector<bool> exterior;
};

// Runs the fixer on the given rings, each of which needs at least one vertex. An empty list is
// allowed and gives an empty polygon.
Fixed fix(const std::vector<Ring>& rings) {
  Polygon polygon;
  for (const Ring& r : rings) {
    polygon.start_path(r[0]);
    for (size_t i = 1; i < r.size(); ++i) polygon.line_to(r[i]);
    polygon.close_path_with_line();
  }
  Edit_shape shape;
  const int g = shape.add_geometry(polygon);
  Dynamic_array<int, 10> vertices;
  for (int p = shape.get_first_path(g); p != -1; p = shape.get_next_path(p)) {
    int v = shape.get_first_vertex(p);
    // The vertices of a ring are linked in a circle, so the walk is counted by path size; there is
    // no end mark as there is for paths.
    for (int i = 0; i < shape.get_path_size(p); ++i, v = shape.get_next_vertex(v)) vertices.add(v);
  }
  // Must come before the list is filled, since the list takes the vertices in this order.
  shape.sort_vertices_simple_by_y_(vertices, 0, vertices.size());
  Index_multi_dc_list sorted;
  const int list = sorted.create_list(0);
  for (int v : vertices) sorted.add_element(list, v);

  Fixed out;
  out.result = Ring_orientation_fixer::execute(shape, g, &sorted, false);
  // Starts from the first path again because the fixer may have relinked the paths in another
  // order.
  for (int p = shape.get_first_path(g); p != -1; p = shape.get_next_path(p)) {
    Ring r;
    int v = shape.get_first_vertex(p);
    for (int i = 0; i < shape.get_path_size(p); ++i, v = shape.get_next_vertex(v)) r.push_back(shape.get_xy(v));
    EXPECT_EQ(v, shape.get_first_vertex(p)) << "ring links stay closed";
    EXPECT_EQ(shape.get_last_vertex(p), shape.get_prev_vertex(shape.get_first_vertex(p)))
        << "the last vertex follows a reversal";
    // Reversing a ring flips the sign of its area, so an area kept from before the reversal would
    // fail here.
    EXPECT_DOUBLE_EQ(shape.get_ring_area(p), signed_area(r));
    out.rings.push_back(r);
    out.exterior.push_back(shape.is_exterior_path(p));
  }
  return out;
}

Ring square(double x0, double y0, double size, bool clockwise) {
  // Counter-clockwise from the lower left corner. Reversing the list also makes the upper left
  // corner the first vertex.
  Ring r{{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
  if (clockwise) std::reverse(r.begin(), r.end());
  return r;
}

struct Case {
  std::string name;
  std::vector<Ring> rings;
  // The expected return value: whether a ring had to be turned. Moving rings alone does not count,
  // as in the case with the hole listed first.
  bool reversed;
};

// Every ring is oriented by its nesting depth, carries the exterior flag
// exactly when it is an exterior ring, and each hole follows the exterior
// ring that directly contains it.
TEST(Ring_orientation_fixer, orients_and_orders_rings_by_nesting) {
  const Ring shared_corner{{0, 0}, {2, 5}, {5, 2}};  // clockwise; touches the outer square at (0, 0)
  const std::vector<Case> cases{
      {"empty polygon", {}, false},
      {"one clockwise ring", {square(0, 0, 1, true)}, false},
      {"one counter-clockwise ring", {square(0, 0, 1, false)}, true},
      {"nested, both clockwise", {square(0, 0, 10, true), square(2, 2, 2, true)}, true},
      {"side by side, both counter-clockwise", {square(0, 0, 1, false), square(3, 0, 1, false)}, true},
      {"correct, hole listed first", {square(2, 2, 2, false), square(0, 0, 10, true)}, false},
      {"island in a hole in a shell, all clockwise",
       {square(4, 4, 2, true), square(0, 0, 10, true), square(2, 2, 6, true)},
       true},
      {"two shells with holes, interleaved",
       {square(22, 2, 2, false), square(0, 0, 10, true), square(2, 2, 2, false), square(20, 0, 10, true),
        square(6, 6, 2, false)},
       false},
      {"hole inside a hole's island next to the shell's other hole",
       {square(0, 0, 30, false), square(2, 2, 20, false), square(4, 4, 10, false), square(6, 6, 2, false),
        square(25, 25, 2, false)},
       true},
      {"hole touching its shell at the lowest vertex",
       {square(0, 0, 10, true), shared_corner},
       true},
      {"shells touching at a corner", {square(0, 0, 2, false), square(2, 2, 2, true)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fixed f = fix(c.rings);
    EXPECT_EQ(f.result, c.reversed);
    ASSERT_EQ(f.rings.size(), c.rings.size());
    const int n = int(f.rings.size());
    // The number of other rings around each ring. In the island case the shell gets 0, the hole 1
    // and the island 2, so the island is exterior again.
    std::vector<int> depth(size_t(n), 0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        if (i != j && inside(probe(f.rings[size_t(i)]), f.rings[size_t(j)])) ++depth[size_t(i)];
    // Index of the latest exterior ring passed; the holes after it must belong to it.
    int owner = -1;
    for (int i = 0; i < n; ++i) {
      const bool is_exterior = depth[size_t(i)] % 2 == 0;
      EXPECT_EQ(signed_area(f.rings[size_t(i)]) > 0.0, is_exterior) << "ring " << i;
      EXPECT_EQ(f.exterior[size_t(i)], is_exterior) << "ring " << i;
      if (is_exterior) {
        owner = i;
        continue;
      }
      // Stops the test here, since owner is used as an index next.
      ASSERT_NE(owner, -1) << "hole " << i << " before any exterior ring";
      const Ring& shell = f.rings[size_t(owner)];
      EXPECT_TRUE(inside(probe(f.rings[size_t(i)]), shell)) << "hole " << i;
      // Containment alone is not enough: a hole at depth 3 also lies inside the outermost shell at
      // depth 0, but it must follow the ring at depth 2.
      EXPECT_EQ(depth[size_t(owner)] + 1, depth[size_t(i)]) << "hole " << i << " follows its direct shell";
    }
  }
}

// A ring with all its vertices at one height never enters the sweep: it is
// left as it was and not marked exterior, while the others are still fixed.
TEST(Ring_orientation_fixer, leaves_flat_ring_unclassified) {
  // Its area is zero, so it has no orientation to correct.
  const Ring flat{{0, 20}, {10, 20}, {5, 20}};
  // The true result comes from the counter-clockwise square, the one ring that gets turned.
  const Fixed f = fix({flat, square(0, 0, 1, false)});
  EXPECT_TRUE(f.result);
  ASSERT_EQ(f.rings.size(), 2u);
  ASSERT_EQ(f.rings[0].size(), flat.size());
  for (size_t i = 0; i < flat.size(); ++i) {
    // Same vertices in the same order, so the flat ring was neither reversed nor started
    // elsewhere.
    EXPECT_EQ(f.rings[0][i].x, flat[i].x) << i;
    EXPECT_EQ(f.rings[0][i].y, flat[i].y) << i;
  }
  EXPECT_FALSE(f.exterior[0]);
  EXPECT_GT(signed_area(f.rings[1]), 0.0);
  EXPECT_TRUE(f.exterior[1]);
}

TEST(Ring_orientation_fixer, refuses_self_tangency_split) {
  Edit_shape shape;
  Polygon polygon;
  // The polygon and the list are both empty, so the refusal depends on the last argument alone;
  // with false, an empty polygon is accepted in the cases above.
  const int g = shape.add_geometry(polygon);
  Index_multi_dc_list sorted;
  sorted.create_list(0);
  EXPECT_THROW(Ring_orientation_fixer::execute(shape, g, &sorted, true), std::logic_error);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
