/*
 * Checks the polygon and polyline handles as values: copying, moving, swapping, cloning and
 * comparing. Each handle owns its vertices, so an edit to a copy must not reach its source.
 * Operations between different kinds either report inequality or throw. The state flag is read
 * around a move to see that the target reports a change.
 */
#include "geometry/model/multi_path.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "geometry/model/multi_point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Semantics = Vertex_description::Semantics;

// The second box is added reversed, so it counts as a hole and the area is 16 - 1 = 15.
Polygon two_rings() {
  Polygon p;
  p.add_envelope(Envelope_2D(0, 0, 4, 4), false);
  p.add_envelope(Envelope_2D(1, 1, 2, 2), true);
  return p;
}

TEST(Multi_path, default_polygon) {
  Polygon p;
  EXPECT_EQ(Geometry::polygon, p.get_geometry_type());
  EXPECT_EQ(2, p.get_dimension());
  EXPECT_TRUE(p.is_empty());
  EXPECT_EQ(0, p.get_path_count());
  EXPECT_EQ(0.0, p.calculate_area_2D());
  Polyline l;
  EXPECT_EQ(Geometry::polyline, l.get_geometry_type());
  EXPECT_EQ(1, l.get_dimension());
}

TEST(Multi_path, copies_are_independent) {
  const Polygon source = two_rings();
  Polygon copy(source);
  EXPECT_TRUE(copy.equals(source));
  EXPECT_EQ(15.0, copy.calculate_area_2D());
  copy.set_xy(0, -1, 0);
  EXPECT_FALSE(copy.equals(source));
  EXPECT_EQ(0.0, source.get_xy(0).x);

  Polygon assigned;
  assigned = source;
  EXPECT_TRUE(assigned.equals(source));
  Polygon moved(std::move(assigned));
  assigned = source;  // a moved-from handle can be assigned again
  EXPECT_TRUE(assigned.equals(moved));
  Polygon target;
  // The flag is read before the move, since moved gives up its contents on the next line. The
  // target must report a different value, so that a caller comparing flags notices the new
  // content.
  const int before = moved.get_state_flag();
  target = std::move(moved);
  EXPECT_NE(before, target.get_state_flag());
}

TEST(Multi_path, kinds_do_not_mix) {
  Polyline line;
  line.add_envelope(Envelope_2D(0, 0, 1, 1), false);
  Polygon polygon;
  polygon.add_envelope(Envelope_2D(0, 0, 1, 1), false);
  EXPECT_FALSE(line.equals(polygon));
  EXPECT_FALSE(polygon.equals(line));
  // Copying and swapping need both sides to be of the same kind, even where the vertices match.
  EXPECT_THROW(line.copy_to(polygon), std::invalid_argument);
  EXPECT_THROW(line.swap(polygon), std::invalid_argument);
  Multi_point mp;
  EXPECT_THROW(line.copy_to(mp), std::invalid_argument);
  // A handle does not equal its own storage object, though both describe the same vertices.
  EXPECT_FALSE(polygon.equals(*polygon.get_impl_()));
  Polyline other;
  other.swap(line);
  EXPECT_EQ(4, other.get_point_count());
  EXPECT_TRUE(line.is_empty());
}

TEST(Multi_path, clone_and_counts) {
  Polyline line;
  line.start_path(Point_3D(0, 0, 1));
  line.line_to(Point_3D(1, 0, 2));
  std::unique_ptr<Geometry> copy = line.clone();
  EXPECT_EQ(Geometry::polyline, copy->get_geometry_type());
  EXPECT_TRUE(copy->has_attribute(Semantics::z));
  EXPECT_TRUE(copy->equals(line));
  // The count itself is already out of range, as the last valid index is one less.
  EXPECT_THROW(line.get_xy(line.get_point_count()), std::out_of_range);

  Polygon triangle;
  triangle.start_path(0, 0);
  triangle.line_to(1, 0);
  triangle.line_to(0, 1);
  triangle.insert_path(-1, static_cast<const Point_2D*>(nullptr), 0, 0, true);
  // The closing side is counted without being stored, so three vertices give three segments, while
  // the empty path gives none.
  EXPECT_EQ(3, triangle.get_segment_count(0));
  EXPECT_EQ(0, triangle.get_segment_count(1));
  EXPECT_FALSE(triangle.has_non_linear_segments());
  EXPECT_GT(triangle.estimate_memory_size(), static_cast<int>(sizeof(Polygon)));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
