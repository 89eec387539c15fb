/*
 * Builds small polylines by hand and checks what Points derives from them: running lengths, the
 * longest segment, positions and directions at a distance, closedness and text. Derived values are
 * cached on demand and marked in cache_flags, so whoever edits points directly has to clear them.
 * The distance lookups share the running lengths, which makes repeated points and one-point parts
 * the delicate input.
 */
#include "labeling/placement/points.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Kaldo_pelltide {
namespace Labeling {
namespace {

using Geometry::Point_2D;

TEST(Points, lengths_and_longest_segment) {
  Points part({{0, 0}, {3, 4}, {3, 4}, {6, 8}, {7, 8}});
  EXPECT_EQ(part.total_length(), 11);
  // Running totals from the first point: the repeated (3, 4) adds 0 and so leaves 5 twice.
  EXPECT_EQ(part.lengths, (std::vector<double>{0, 5, 5, 10, 11}));
  part.ensure_longest_segment();
  // A segment goes by the index of its end point, so 1 means points 0 to 1; the later 5-long one
  // would be 3.
  EXPECT_EQ(part.longest_segment, 1);  // the first of the two 5-long segments
  EXPECT_EQ(part.cache_flags, Points::lengths_valid | Points::longest_segment_valid);

  // A copy keeps the caches; clearing them recomputes from the new points.
  Points copy = part;
  EXPECT_EQ(copy.cache_flags, part.cache_flags);
  // Resizing the vector does not touch cache_flags, so clear_caches has to come before the next
  // total_length.
  copy.points.resize(2);
  copy.clear_caches();
  EXPECT_EQ(copy.total_length(), 5);

  Points flat({{1, 1}, {1, 1}});
  flat.ensure_longest_segment();
  EXPECT_EQ(flat.longest_segment, 0);
  EXPECT_EQ(Points().total_length(), 0);
}

TEST(Points, positions_and_directions_along_a_part) {
  const Points part({{0, 0}, {3, 4}, {3, 4}, {6, 8}});
  struct Case {
    double d;
    Point_2D position, direction;
  };
  const Case cases[] = {
      {0, {0, 0}, {0.6, 0.8}},
      {5, {3, 4}, {0.6, 0.8}},   // the first index whose length reaches 5 is 1
      {7.5, {4.5, 6}, {0.6, 0.8}},
      {10, {6, 8}, {0.6, 0.8}},
  };
  // For 7.5 the first length to reach it is 10, at index 3, and the point lies 2.5 / 5 of the way
  // from (3, 4) to (6, 8).
  for (const Case& c : cases) {
    Point_2D p, d;
    position_and_angle_at_distance_along_line(part, c.d, p, d);
    EXPECT_EQ(p.x, c.position.x) << c.d;
    EXPECT_EQ(p.y, c.position.y) << c.d;
    EXPECT_DOUBLE_EQ(d.x, c.direction.x) << c.d;
    EXPECT_DOUBLE_EQ(d.y, c.direction.y) << c.d;
    const Point_2D q = position_at_distance_along_line(part, c.d);
    const Point_2D a = angle_at_distance_along_line(part, c.d);
    EXPECT_EQ(q.x, p.x);
    EXPECT_EQ(q.y, p.y);
    EXPECT_EQ(a.x, d.x);
    EXPECT_EQ(a.y, d.y);
  }

  // Coinciding first points: the first point, no direction.
  const Points start({{2, 2}, {2, 2}, {5, 2}});
  Point_2D p, d;
  position_and_angle_at_distance_along_line(start, 0, p, d);
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(p.y, 2);
  EXPECT_EQ(d.x, 0);
  EXPECT_EQ(d.y, 0);

  // Parts too short for a direction.
  const Points one(Point_2D(7, 9));
  EXPECT_EQ(position_at_distance_along_line(one, 0).x, 7);
  EXPECT_EQ(position_at_distance_along_line(Points(), 0).x, 0);
  // The combined call writes zeros for a lone point, over the (2, 2) left in p, while
  // position_at_distance_along_line returns the point itself.
  position_and_angle_at_distance_along_line(one, 0, p, d);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(d.x, 0);
  EXPECT_EQ(angle_at_distance_along_line(one, 0).y, 0);
}

TEST(Points, closed_ranges_and_text) {
  EXPECT_TRUE(is_closed(Points({{0, 0}, {1, 0}, {0, 0}})));
  EXPECT_TRUE(is_closed(Points(Point_2D(1, 1))));
  EXPECT_FALSE(is_closed(Points({{0, 0}, {1, 0}, {0, 1e-300}})));
  EXPECT_FALSE(is_closed(Points()));

  std::ostringstream out;
  out << Points({{1, 2}, {3.5, 4}});
  EXPECT_EQ(out.str(), "vector(2)[[1,2],\t[3.5,4]]");
}

}  // namespace
}  // namespace Labeling
}  // namespace Kaldo_pelltide
