/*
 * Checks the geometry behind choosing a label point inside a polygon: signed area, centroid,
 * point-in-ring and segment crossing, then the hull search that builds on such rings. The centroid
 * of a concave ring can fall outside it, and the U and C rings are shaped to make that happen. The
 * search then has to deliver a point that is inside. Area and centroid are exercised both on
 * iterator ranges and on index lists into a vertex vector.
 */
#include "labeling/placement/polygon_label_point.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kaldo_pelltide {
namespace Labeling {
namespace {

using Geometry::Point_2D;
using Ring = std::vector<Point_2D>;

// Rings here repeat their first vertex at the end; centroid treats a range as a ring or as an open
// path according to that.
const Ring k_square_ccw = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
const Ring k_square_cw = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};
// A U open to the top: its centroid (3, 2.71...) lies in the notch.
const Ring k_u = {{0, 0}, {6, 0}, {6, 6}, {4, 6}, {4, 2}, {2, 2}, {2, 6}, {0, 6}, {0, 0}};
// A C open to the east, with more vertices along its back.
const Ring k_c = {{0, 0}, {10, 0}, {10, 2}, {2, 2}, {2, 8}, {10, 8}, {10, 10}, {0, 10}, {0, 7}, {0, 3}, {0, 0}};

TEST(Polygon_label_point, areas) {
  struct Case {
    Ring ring;
    double area;
    const char* what;
  };
  const Case cases[] = {
      {k_square_ccw, -1, "counter-clockwise"},
      {k_square_cw, 1, "clockwise"},
      {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, -1, "open ring, closing edge counted"},
      {{}, 0, "empty"},
      {{{3, 3}}, 0, "one point"},
      {k_u, -28, "U"},
  };
  // The sign tells the winding: clockwise is positive. The U is a 6-by-6 square less a 2-by-4
  // notch, 36 - 8 = 28, negative because it runs counter-clockwise.
  for (const Case& c : cases) EXPECT_EQ(area(c.ring.begin(), c.ring.end()), c.area) << c.what;
  EXPECT_EQ(area(k_square_ccw, {0, 1, 2, 3}), -1);
  // Repeating the first index adds an edge of no length, so the closing index is optional.
  EXPECT_EQ(area(k_square_ccw, {0, 1, 2, 3, 0}), -1);
  // Taken backwards, the corners (0, 1), (1, 1), (1, 0) form a clockwise triangle, hence a
  // positive half.
  EXPECT_EQ(area(k_square_ccw, {3, 2, 1}), 0.5);
  EXPECT_EQ(area(k_square_ccw, {}), 0);
}

TEST(Polygon_label_point, centroids) {
  struct Case {
    Ring ring;
    Point_2D centroid;
    const char* what;
  };
  const Case cases[] = {
      {k_square_ccw, {0.5, 0.5}, "closed square"},
      {k_square_cw, {0.5, 0.5}, "either winding"},
      {{{0, 0}, {2, 0}}, {1, 0}, "open path"},
      {{{0, 0}, {2, 0}, {2, 2}}, {1.5, 0.5}, "open path of two segments"},
      {{{1, 1}, {4, 5}, {1, 1}}, {0, 0}, "closed, two distinct vertices"},
      {{{1, 1}, {1, 1}}, {0, 0}, "closed, no length"},
      {{{0, 0}, {1, 0}, {2, 0}, {0, 0}}, {0, 0}, "closed, no area"},
      {{{7, 8}}, {7, 8}, "one point"},
      {{}, {0, 0}, "empty"},
  };
  // A closed ring is weighted by area, an open path by segment length: (0, 0), (2, 0), (2, 2) has
  // midpoints (1, 0) and (2, 1) of equal weight, giving (1.5, 0.5). A closed ring without area
  // yields (0, 0), as does empty input, so that result alone does not prove a centroid at the
  // origin.
  for (const Case& c : cases) {
    const Point_2D p = centroid(c.ring.begin(), c.ring.end());
    EXPECT_DOUBLE_EQ(p.x, c.centroid.x) << c.what;
    EXPECT_DOUBLE_EQ(p.y, c.centroid.y) << c.what;
  }
  // These indices pick the four outer corners and skip the notch, so the centre is that of the
  // full square, (3, 3).
  const Point_2D indexed = centroid(k_u, {0, 1, 2, 7, 0});
  EXPECT_DOUBLE_EQ(indexed.x, 3);
  EXPECT_DOUBLE_EQ(indexed.y, 3);
  const Point_2D path = centroid(k_u, {0, 1});
  EXPECT_DOUBLE_EQ(path.x, 3);
  EXPECT_DOUBLE_EQ(path.y, 0);
  EXPECT_EQ(centroid(k_u, {4}).x, 4);
  // Closed over two distinct vertices, so there is no area; weighting by length would have given
  // 3.
  EXPECT_EQ(centroid(k_u, {0, 2, 0}).x, 0);
}

TEST(Polygon_label_point, point_in_ring_and_crossings) {
  struct Case {
    Point_2D p;
    bool inside;
    const char* what;
  };
  const Case cases[] = {
      {{1, 1}, true, "bottom bar"},      {{3, 4}, false, "notch"},         {{5, 5}, true, "right leg"},
      {{3, 2}, true, "on the notch floor"}, {{4, 6}, true, "a vertex"},   {{0, 3}, true, "on the west edge"},
      {{7, 3}, false, "east of it"},     {{3, -1}, false, "below it"},     {{3, 6}, false, "above the notch"},
  };
  // Points on the border count as inside, be it an edge or a vertex.
  for (const Case& c : cases) EXPECT_EQ(is_pnt_on_polygon(k_u.begin(), k_u.end(), c.p), c.inside) << c.what;
  const Ring empty;
  EXPECT_FALSE(is_pnt_on_polygon(empty.begin(), empty.end(), {0, 0}));

  struct Segments {
    Point_2D a, b, c, d;
    bool cross;
    const char* what;
  };
  const Segments segments[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, "crossing"},
      {{0, 0}, {2, 2}, {2, 0}, {0, 2}, true, "crossing, other order"},
      {{0, 0}, {2, 2}, {2, 2}, {3, 0}, false, "shared end point"},
      {{0, 0}, {2, 0}, {1, 0}, {1, 5}, false, "ends on the other's interior"},
      {{0, 0}, {4, 0}, {1, 0}, {6, 0}, false, "collinear, overlapping"},
      {{0, 0}, {4, 0}, {0, 1}, {4, 1}, false, "parallel"},
      {{0, 0}, {1, 1}, {3, 0}, {2, 5}, false, "apart"},
  };
  // A crossing has to pass through the interior of both segments; touching at an end or lying on
  // top of each other is not one.
  for (const Segments& s : segments) EXPECT_EQ(do_lines_intersect(s.a, s.b, s.c, s.d), s.cross) << s.what;
}

TEST(Polygon_label_point, large_inner_hull_of_concave_rings) {
  for (const Ring* ring : {&k_u, &k_c}) {
    const Point_2D c = centroid(ring->begin(), ring->end());
    // Guards the premise: with the centroid inside, the ring would not show that the hull search
    // is needed.
    ASSERT_FALSE(is_pnt_on_polygon(ring->begin(), ring->end(), c));
    // The count leaves out the repeated closing vertex, 9 - 1 = 8 for the U.
    const Internal_convex_hull_generator generator(*ring, static_cast<int>(ring->size()) - 1);
    const Point_2D p = generator.find_large_hull();
    EXPECT_TRUE(is_pnt_on_polygon(ring->begin(), ring->end(), p)) << p.x << "," << p.y;
  }

  // Hulls are closed; the first one from vertex 0 of the U runs along the
  // bottom bar and up a leg, and rejects the vertices of the notch.
  const Internal_convex_hull_generator generator(k_u, 8);
  std::vector<std::int32_t> hull, rejected;
  generator.find_hull(0, hull, [&](std::int32_t i) { rejected.push_back(i); });
  // A closed triangle already takes four indices. Stopping here also keeps front and back from
  // being called on an empty vector.
  ASSERT_GE(hull.size(), 4u);
  EXPECT_EQ(hull.front(), 0);
  EXPECT_EQ(hull.back(), 0);
  EXPECT_FALSE(rejected.empty());
  for (std::size_t i = 0; i + 1 < hull.size(); ++i) {
    const Point_2D& a = k_u[hull[i]];
    const Point_2D& b = k_u[hull[i + 1]];
    // An edge bridging the notch would fail here: from (6, 6) to (0, 6) the midpoint is (3, 6),
    // which is outside the U.
    EXPECT_TRUE(is_pnt_on_polygon(k_u.begin(), k_u.end(), Point_2D((a.x + b.x) / 2, (a.y + b.y) / 2)));
  }

  std::vector<std::int32_t> empty;
  // With no first index to repeat, closing leaves the list empty.
  Internal_convex_hull_generator::close(empty);
  EXPECT_TRUE(empty.empty());
  std::vector<std::int32_t> open = {2, 3, 4};
  Internal_convex_hull_generator::close(open);
  EXPECT_EQ(open, (std::vector<std::int32_t>{2, 3, 4, 2}));
}

}  // namespace
}  // namespace Labeling
}  // namespace Kaldo_pelltide
