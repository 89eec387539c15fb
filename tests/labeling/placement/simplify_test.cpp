/*
 * Runs line simplification over open lines and closed rings and compares the surviving vertices
 * exactly, which works because they are picked from the input and not recomputed. An open line may
 * shrink to its two ends, whereas a ring that has an area must keep one, so its tolerance is
 * lowered until it does. The last test drives a single recursive step directly, below the level
 * that adds the end points.
 */
#include "labeling/placement/simplify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace Kaldo_pelltide {
namespace Labeling {
namespace {

using Geometry::Point_2D;
using Vertices = std::vector<Point_2D>;

void expect_points(const Points& part, const Vertices& expected, const char* what) {
  // Fatal on purpose: the loop below indexes both lists by the expected size.
  ASSERT_EQ(part.points.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(part.points[i].x, expected[i].x) << what << " #" << i;
    EXPECT_EQ(part.points[i].y, expected[i].y) << what << " #" << i;
  }
}

// A 10-by-1 rectangle with a midpoint on each long side.
const Vertices k_thin_ring = {{0, 0}, {5, 0}, {10, 0}, {10, 1}, {5, 1}, {0, 1}, {0, 0}};

TEST(Simplify, douglas_peucker) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    Vertices part;
    double tolerance;
    Vertices expected;
    const char* what;
  };
  const Case cases[] = {
      {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 0.1, {{0, 0}, {4, 0}}, "collinear"},
      {{{0, 0}, {1, 1}, {2, 0}}, 0.9, {{0, 0}, {1, 1}, {2, 0}}, "one unit off, kept"},
      {{{0, 0}, {1, 1}, {2, 0}}, 1.1, {{0, 0}, {2, 0}}, "one unit off, dropped"},
      {{{0, 0}, {1, 1.4}, {2, 3}, {3, 3.1}, {4, 0}, {5, -0.1}}, 0.5, {{0, 0}, {2, 3}, {3, 3.1}, {4, 0}, {5, -0.1}},
       "kept in order, shortened"},
      {{{0, 0}, {-5, 1}, {1, 0}}, 2, {{0, 0}, {-5, 1}, {1, 0}}, "behind the start"},
      {{{0, 0}, {1, 1}, {2, 0}}, 0, {{0, 0}, {1, 1}, {2, 0}}, "tolerance 0"},
      {{{4, 4}}, 1, {{4, 4}}, "one point"},
      {{{0, 0}, {1, 1}, {2, 0}}, inf, {{0, 0}, {2, 0}}, "infinite tolerance, open line"},
      // The ring keeps its farthest vertex, then halves the tolerance from
      // 5 until the result has an area again (at 0.625).
      {k_thin_ring, 5, {{0, 0}, {10, 0}, {10, 1}, {0, 1}, {0, 0}}, "ring kept from collapsing"},
      {Vertices(k_thin_ring.begin(), k_thin_ring.end() - 1), 5, {{0, 0}, {10, 0}, {0, 1}}, "the same, open: no halving"},
      {k_thin_ring, inf, k_thin_ring, "ring, infinite tolerance"},
      {k_thin_ring, std::nan(""), k_thin_ring, "ring, NaN tolerance"},
      {{{0, 0}, {1, 0}, {0, 0}}, 5, {{0, 0}, {1, 0}, {0, 0}}, "ring without area"},
      {{{2, 2}, {2, 2}, {2, 2}}, 5, {{2, 2}}, "ring of one place"},
  };
  for (const Case& c : cases) {
    // Distance is measured to the segment, not to its line: (-5, 1) is 1 from the line but about
    // 5.1 from the start, so it survives tolerance 2. In the thin ring (10, 0) is about 0.995 from
    // the chord to (10, 1), so 5, 2.5 and 1.25 drop it and 0.625 keeps it. Halving gets nowhere
    // from infinity or NaN, and there the ring comes back whole.
    const Points result = simplify(Points(c.part), c.tolerance);
    expect_points(result, c.expected, c.what);
  }
}

TEST(Simplify, one_step_appends_only_interior_vertices) {
  const Vertices line = {{0, 0}, {1, 3}, {2, 0}, {3, -3}, {4, 0}};
  Points out(Point_2D(-1, -1));
  // Marks the lengths as valid beforehand, so that the final check can see the appended vertices
  // invalidate them.
  out.ensure_lengths();
  // The second iterator points at the last vertex itself, not past it. Neither end is appended,
  // and (2, 0) is dropped because it lies exactly between (1, 3) and (3, -3).
  next_douglas_poiker_iteration(0.25, line.begin(), line.end() - 1, out);
  expect_points(out, {{-1, -1}, {1, 3}, {3, -3}}, "interior");
  EXPECT_EQ(out.cache_flags, 0);
}

}  // namespace
}  // namespace Labeling
}  // namespace Kaldo_pelltide
