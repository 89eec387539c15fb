/*
 * Checks that a Segment_buffer owns at most one segment, which is built in place, can be handed
 * over to the caller, and is duplicated when the buffer is copied. It also covers the curve
 * helper's answers for plain lines.
 */
#include "geometry/model/segment_buffer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "geometry/core/geometry_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Semantics = Vertex_description::Semantics;

TEST(Segment_buffer, holds_at_most_one_segment) {
  Segment_buffer buffer;
  EXPECT_EQ(nullptr, buffer.get());
  EXPECT_EQ(nullptr, buffer.release_segment());

  Line& line = buffer.create_line();
  line.set_start_xy(1, 2);
  line.set_end_xy(3, 4);
  line.set_end_attribute(Semantics::m, 0, 6.0);
  EXPECT_EQ(&line, buffer.get());
  // Releasing passes ownership to the caller and leaves the buffer empty, ready for another
  // create_line.
  std::shared_ptr<Segment> released = buffer.release_segment();
  EXPECT_EQ(nullptr, buffer.get());
  ASSERT_TRUE(released);
  EXPECT_EQ(3.0, released->get_end_xy().x);
  EXPECT_EQ(6.0, released->get_attribute_as_dbl_(1, Semantics::m, 0));

  // The released line is independent of later use of the buffer.
  buffer.create_line().set_end_xy(9, 9);
  EXPECT_EQ(3.0, released->get_end_xy().x);
}

TEST(Segment_buffer, copies_are_deep) {
  Segment_buffer full;
  full.create_line().set_end_xy(5, 5);
  Segment_buffer copy(full);
  ASSERT_NE(nullptr, copy.get());
  EXPECT_NE(full.get(), copy.get());
  EXPECT_EQ(5.0, copy.get()->get_end_xy().x);

  Segment_buffer empty;
  // Assigning an empty buffer discards the segment that copy held.
  copy = empty;
  EXPECT_EQ(nullptr, copy.get());

  std::vector<Segment_buffer> parts;
  // A line reports 0 parts, yet the vector grows to three buffers, so the return value gives the
  // count, not parts.size().
  EXPECT_EQ(0, Line(0, 0, 1, 1).get_y_monotonic_parts(parts));
  EXPECT_EQ(3u, parts.size());
}

TEST(Segment_buffer, creates_lines_only) {
  Segment_buffer buffer;
  try {
    buffer.create(Geometry::point);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ("Segment_buffer::create", e.what());
  }
  // A refused type leaves the buffer empty.
  EXPECT_EQ(nullptr, buffer.get());
  EXPECT_EQ(Geometry::line, buffer.create(Geometry::line).get_geometry_type());
}

TEST(Curve_segment_helper, lines_carry_no_curve_data) {
  struct Case {
    int flags, size;
  };
  // Bit 0 outweighs 0x02 in these cases: 0x02 and 0x0A give 4, but 0x03 gives 0.
  for (Case c : {Case{0x0A, 4}, Case{0x01, 0}, Case{0x03, 0}, Case{0x02, 4}})
    EXPECT_EQ(c.size, Curve_segment_helper::size_in_buffer(c.flags)) << c.flags;
  const Line line(0, 0, 1, 1);
  EXPECT_EQ(0, Curve_segment_helper::export_to_shape_data_size(line));
  EXPECT_THROW(Curve_segment_helper::size_in_buffer(line), Geometry_exception);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
