/*
 * Walks the segments of a polyline with Segment_iterator in both directions. The iterator works at
 * two levels: next_path or previous_path selects a path, then next_segment or previous_segment
 * steps within it. Its position lies between segments, so a step back followed by a step forward
 * yields the same segment twice. Nearly all the tests share one fixture of three paths, whose
 * vertex numbers run on from path to path and explain the expected indices.
 */
#include "geometry/model/segment_iterator_impl.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Semantics = Vertex_description::Semantics;

// One closed triangle (vertices 0–2), then an open path (3–5), then an open
// path of one vertex (6).
Polyline three_paths() {
  Polyline line;
  line.start_path(0, 0);
  line.line_to(1, 0);
  line.line_to(1, 1);
  // Closing adds the segment from vertex 2 back to 0 but no vertex, so the next path starts at
  // vertex 3.
  line.close_path_with_line();
  line.start_path(5, 0);
  line.line_to(6, 0);
  line.line_to(7, 0);
  const Point_2D one[] = {{9, 9}};
  line.add_path(one, 1, true);
  return line;
}

TEST(Segment_iterator, closed_path_with_closing_segment) {
  Polyline line = three_paths();
  Multi_path::Segment_iterator it = line.query_segment_iterator();
  ASSERT_TRUE(it.next_path());
  int starts[3], ends[3], count = 0;
  while (it.has_next_segment()) {
    Segment* s = it.next_segment();
    starts[count] = it.get_start_point_index();
    ends[count] = it.get_end_point_index();
    // The third segment runs from vertex 2 to vertex 0: its end index wraps to the path's first
    // vertex and does not become 3.
    if (count == 2) {
      EXPECT_TRUE(it.is_closing_segment());
      EXPECT_EQ(0.0, s->get_end_xy().x);
    } else {
      EXPECT_FALSE(it.is_closing_segment());
    }
    ++count;
  }
  EXPECT_EQ(3, count);
  EXPECT_EQ(2, starts[2]);
  EXPECT_EQ(0, ends[2]);
  EXPECT_EQ(1, ends[0]);
  // Without the circulator, stepping past the last segment throws.
  EXPECT_THROW(it.next_segment(), std::out_of_range);

  ASSERT_TRUE(it.next_path());
  EXPECT_FALSE(it.is_path_closed());
  ASSERT_TRUE(it.next_path());
  EXPECT_FALSE(it.has_next_segment());  // one vertex: no segment
  EXPECT_FALSE(it.next_path());
}

TEST(Segment_iterator, circulator_wraps_both_ways) {
  Polyline line = three_paths();
  Multi_path::Segment_iterator it = line.query_segment_iterator();
  it.next_path();
  it.set_circulator(true);
  // Three steps use up the segments starting at 0, 1 and 2; the fourth wraps round to 0.
  for (int k = 0; k < 3; ++k) it.next_segment();
  it.next_segment();
  EXPECT_EQ(0, it.get_start_point_index());
  it.reset_to_first_segment();
  // Stepping back from the start wraps to the closing segment, which starts at vertex 2.
  it.previous_segment();
  EXPECT_EQ(2, it.get_start_point_index());
  EXPECT_TRUE(it.is_closing_segment());

  it.next_path();
  it.next_path();
  EXPECT_THROW(it.next_segment(), std::out_of_range);  // no segment to wrap to
}

TEST(Segment_iterator, backwards_from_the_last_path) {
  Polyline line = three_paths();
  Multi_path::Segment_iterator it = line.query_segment_iterator();
  it.reset_to_last_path();
  // The reset places the iterator behind the last path, so the first step back reaches path 2 and
  // the second reaches path 1.
  ASSERT_TRUE(it.previous_path());
  ASSERT_TRUE(it.previous_path());
  EXPECT_EQ(1, it.get_path_index());
  // After previous_path the position is behind the path's last segment, so stepping back gives the
  // one from vertex 4 to 5.
  Segment* last = it.previous_segment();
  EXPECT_EQ(4, it.get_start_point_index());
  EXPECT_EQ(7.0, last->get_end_xy().x);
  Segment* again = it.next_segment();
  EXPECT_EQ(4, it.get_start_point_index());
  EXPECT_EQ(last, again);
  EXPECT_FALSE(it.has_next_segment());
  it.reset_to_first_segment();
  EXPECT_THROW(it.previous_segment(), std::out_of_range);

  // The path count itself is a valid position, the end, from which next_path returns false; one
  // more is out of range.
  it.reset_to_path(line.get_path_count());
  EXPECT_FALSE(it.next_path());
  EXPECT_THROW(it.reset_to_path(line.get_path_count() + 1), std::out_of_range);
}

TEST(Segment_iterator, copies_walk_independently) {
  Polyline line = three_paths();
  Multi_path::Segment_iterator it = line.query_segment_iterator_at_vertex(4);
  EXPECT_EQ(1, it.get_impl_()->get_path_index());
  // One step forward and one back leave the iterator just before segment 4, and the copy starts
  // from there.
  it.next_segment();
  it.previous_segment();
  Multi_path::Segment_iterator copy(it);
  copy.next_segment();
  EXPECT_EQ(4, copy.get_start_point_index());
  EXPECT_EQ(5, copy.get_end_point_index());
  EXPECT_FALSE(copy.has_next_segment());
  // The copy's step did not move the original, which still has segment 4 ahead of it.
  it.next_segment();
  EXPECT_EQ(4, it.get_start_point_index());
  Multi_path::Segment_iterator moved(std::move(copy));
  EXPECT_EQ(nullptr, copy.get_impl_());
  EXPECT_THROW(line.query_segment_iterator_at_vertex(7), std::out_of_range);

  Polyline other = three_paths();
  Multi_path::Segment_iterator foreign = other.query_segment_iterator();
  try {
    // An iterator can be reset only to one over the same geometry; a polyline with equal contents
    // is refused.
    it.reset_to(foreign);
    FAIL();
  } catch (const Geometry_exception& e) {
    EXPECT_EQ(Geometry_exception::bad_argument, e.reason);
  }
}

TEST(Segment_iterator, reset_to_vertex_and_random_access) {
  Polyline line = three_paths();
  line.add_attribute(Semantics::z);
  line.set_xyz(2, Point_3D(1, 1, 8));
  Multi_path::Segment_iterator it = line.query_segment_iterator();
  // Vertex 5 ends path 1, so stepping back yields the segment from 4 to 5, which starts at x = 6.
  it.reset_to_vertex(5, -1);
  Segment* s = it.previous_segment();
  EXPECT_EQ(5, it.get_end_point_index());
  EXPECT_EQ(6.0, s->get_start_xy().x);

  Segment_buffer buffer;
  line.get_segment(2, buffer, false);
  EXPECT_EQ(0.0, buffer.get()->get_end_xy().x);  // the closing segment
  EXPECT_EQ(8.0, buffer.get()->get_start_xyz().z);
  // With true as the last argument the segment comes without attributes such as z.
  line.get_segment(2, buffer, true);
  EXPECT_FALSE(buffer.get()->has_attribute(Semantics::z));
  // Vertex 5 is the last of an open path and starts no segment. An empty polyline fails with a
  // different exception type.
  EXPECT_THROW(line.get_segment(5, buffer, false), std::out_of_range);
  EXPECT_THROW(Polyline().get_segment(0, buffer, false), Geometry_exception);

  // The second index counts within the path: path 1 starts at vertex 3, so segment 1 starts at
  // vertex 4. That path has two segments, which makes index 2 invalid.
  Multi_path_impl::Segment_iterator_impl at(static_cast<const Multi_path_impl*>(line.get_impl_()), 1, 1);
  at.next_segment();
  EXPECT_EQ(4, at.get_start_point_index());
  EXPECT_THROW(Multi_path_impl::Segment_iterator_impl(static_cast<const Multi_path_impl*>(line.get_impl_()), 1, 2),
               std::out_of_range);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
