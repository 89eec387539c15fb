/*
 * Checks how two sweep comparators order things from left to right and when they notice contact.
 * One ranks two segments, each named by its start vertex in a shared shape, answers -1, 0 or 1 and
 * records an intersection. The other ranks a point against a segment held in a treap and remembers
 * the node if the point is within tolerance of it.
 */
#include "geometry/topology/sweep_comparator.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry/model/polyline.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/non_simple_result.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

// Two one-segment paths; returns their start vertices.
struct Pair {
  Edit_shape shape;
  int a = -1, b = -1;
  // Both paths go into one polyline, so a and b are vertices of the same shape and one comparator
  // can look up both.
  Pair(Point_2D a0, Point_2D a1, Point_2D b0, Point_2D b1) {
    Polyline p;
    p.start_path(a0);
    p.line_to(a1);
    p.start_path(b0);
    p.line_to(b1);
    const int g = shape.add_geometry(p);
    a = shape.get_first_vertex(shape.get_first_path(g));
    b = shape.get_first_vertex(shape.get_last_path(g));
  }
};

TEST(Sweep_comparator, orders_and_detects) {
  const double tol = 0.001;
  struct Case {
    const char* name;
    Point_2D a0, a1, b0, b1;
    bool report;
    int answer;  // of a against b
    bool intersection;
    int reason;
  };
  // In the case with reason 4 and a sloped b, b passes x = 5 at height 10.001 / 2 = 5.0005,
  // exactly a's upper end. In the next case the sideways gap is 0.02, or 20 times 0.001, and no
  // contact is seen.
  const Case cases[] = {
      {"common lower vertex, left then right", {0, 0}, {-1, 5}, {0, 0}, {1, 5}, true, -1, false, 0},
      {"crossing", {0, 0}, {4, 4}, {4, 0}, {0, 4}, true, -1, true, Non_simple_result::cracking},
      {"identical, reporting", {0, 0}, {1, 3}, {0, 0}, {1, 3}, true, -1, true, Non_simple_result::cross_over},
      {"identical, cracking", {0, 0}, {1, 3}, {0, 0}, {1, 3}, false, 0, false, 0},
      {"upper end on interior", {5, 0}, {5, 0.0005 + 5}, {0, 0}, {10, 10.001}, true, -1, true, 4},
      {"upper end 20 tolerances away", {5.02, 0}, {5.02, 5}, {0, 0}, {10, 10}, true, 1, false, 0},
      {"horizontal after steep from one start", {0, 0}, {5, 0}, {0, 0}, {0.5, 5}, true, 1, false, 0},
      {"overlapping horizontals", {0, 0}, {5, 0}, {3, 0}, {8, 0}, true, -1, true, 4},
      {"apart in x", {0, 0}, {1, 5}, {3, 0}, {4, 5}, true, -1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair p(c.a0, c.a1, c.b0, c.b1);
    Sweep_comparator cmp(&p.shape, tol, c.report);
    cmp.set_sweep_point(0, 0);
    // The order is checked even where an intersection is detected: identical segments answer -1
    // when reporting and 0 when not.
    EXPECT_EQ(cmp.compare_segments(p.a, p.a, p.b, p.b), c.answer);
    EXPECT_EQ(cmp.intersection_detected(), c.intersection);
    if (c.report) {
      EXPECT_EQ(cmp.get_non_simple_reason(), c.reason);
    }
  }
}

TEST(Sweep_comparator, order_is_antisymmetric) {
  Pair p({0, 0}, {1, 5}, {2, 0}, {2.5, 5});
  Sweep_comparator cmp(&p.shape, 0.001, false);
  // One comparator serves both calls, so nothing kept from the first may sway the second.
  EXPECT_EQ(cmp.compare_segments(p.a, p.a, p.b, p.b), -1);
  EXPECT_EQ(cmp.compare_segments(p.b, p.b, p.a, p.a), 1);
}

TEST(Sweep_moniker_comparator, locates_points) {
  const double tol = 0.01;
  struct Case {
    Point_2D p;
    int answer;
    bool found;
  };
  // A sloped segment: right of it is +x here.
  const Case cases[] = {
      {{5 + 0.1 * tol * 1.4142135623730951, 5}, 0, true},
      {{5 + 0.5 * tol * 1.4142135623730951, 5}, 1, true},
      {{7, 5}, 1, false},
      {{3, 5}, -1, false},
  };
  // A step of k * sqrt(2) to the right of a 45-degree line ends k away from it, so the first two
  // points lie 0.001 and 0.005 off the segment. Both are found within 0.01, but only the nearer
  // one answers 0.
  for (const Case& c : cases) {
    Pair p({0, 0}, {10, 10}, {20, 0}, {30, 0});
    Treap treap;
    treap.set_comparator(std::make_shared<Sweep_comparator>(&p.shape, tol, false));
    // Only the first segment enters the treap; the second is there because Pair takes two.
    const int node = treap.add_element(p.a, -1);
    Sweep_moniker_comparator m(&p.shape, tol);
    m.set_point(c.p);
    EXPECT_EQ(m.compare(treap, node), c.answer);
    EXPECT_EQ(m.found(), c.found);
    if (c.found) {
      EXPECT_EQ(m.get_found_node(), node);
    }
  }
  // On a horizontal segment: always found.
  Pair h({0, 0}, {10, 0}, {20, 0}, {30, 0});
  Treap treap;
  treap.set_comparator(std::make_shared<Sweep_comparator>(&h.shape, tol, false));
  const int node = treap.add_element(h.a, -1);
  Sweep_moniker_comparator m(&h.shape, tol);
  m.set_point({4, 0});
  EXPECT_EQ(m.compare(treap, node), 0);
  EXPECT_TRUE(m.found());
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
