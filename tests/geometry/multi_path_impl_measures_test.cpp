/*
 * Checks the measures of polygons and polylines: areas, lengths, positions along a path, attribute
 * interpolation, transformations and a text dump. Signed ring areas drive the polygon tests, with
 * clockwise rings positive and counted as exterior. Many cases reach past the public geometry to
 * its Multi_path_impl, where the ring and path queries are called directly. Measures are often
 * read before and after a change, so a value kept from the first read must not outlive the change.
 */
#include "geometry/multi_path_impl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "geometry/point.h"
#include "geometry/polygon.h"
#include "geometry/polyline.h"
#include "geometry/transformation_2d.h"
#include "geometry/transformation_3d.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Semantics = Vertex_description::Semantics;

// The reference lives only as long as g: a temporary such as Polygon() has to be used up within
// the same expression.
Multi_path_impl const& storage(Multi_path const& g) { return static_cast<Multi_path_impl const&>(*g.get_impl_()); }

// Without reverse the ring runs (0,0) (0,1) (1,1) (1,0), which is clockwise and has area +1;
// reversed it has area -1.
Polygon unit_square(bool reverse) {
  Polygon p;
  p.add_envelope(Envelope_2D(0, 0, 1, 1), reverse);
  return p;
}

TEST(Multi_path_measures, ring_areas_and_exterior_rings) {
  Polygon const cw = unit_square(false), ccw = unit_square(true);
  EXPECT_EQ(1.0, cw.calculate_area_2D());
  EXPECT_EQ(-1.0, ccw.calculate_area_2D());
  EXPECT_TRUE(storage(cw).is_exterior_ring(0));
  EXPECT_FALSE(storage(ccw).is_exterior_ring(0));
  Polygon both = cw;
  both.add(ccw, false);
  // The ring areas 1 and -1 cancel out, and only the clockwise ring counts as a polygon of its
  // own.
  EXPECT_EQ(0.0, both.calculate_area_2D());
  EXPECT_EQ(1, storage(both).get_OGC_polygon_count());
  EXPECT_EQ(-1.0, both.calculate_ring_area_2D(1));
  // Turning the second ring makes both areas +1. The total was already read as 0, so it has to be
  // worked out anew.
  both.reverse_path(1);
  EXPECT_EQ(2.0, both.calculate_area_2D());
  EXPECT_EQ(2, storage(both).get_OGC_polygon_count());

  Polyline closed;
  closed.add_envelope(Envelope_2D(0, 0, 1, 1), false);
  // A polyline has no area and no exterior rings, even when its path is closed.
  EXPECT_EQ(0.0, closed.calculate_area_2D());
  EXPECT_EQ(0, storage(closed).get_OGC_polygon_count());
  EXPECT_EQ(0, storage(Polygon()).get_OGC_polygon_count());
}

TEST(Multi_path_measures, compensated_sums) {
  // A long thin ring of many segments far from the origin.
  Polygon ring;
  // Near 1e8 neighbouring doubles are about 1.5e-8 apart, so rounding errors from some 200000
  // segments can build up in the sum.
  double const x0 = 1e8;
  int const n = 100000;
  ring.start_path(x0, 0);
  for (int i = 1; i <= n; ++i) ring.line_to(x0 + i * 0.1, 1.0);
  for (int i = n; i >= 1; --i) ring.line_to(x0 + i * 0.1, 0.0);
  // Clockwise strip of width n·0.1 and height 1 minus the first triangle.
  EXPECT_NEAR(n * 0.1 - 0.05, ring.calculate_area_2D(), 1e-6);

  Polyline line;
  for (int i = 0; i < 10; ++i) {
    line.start_path(0, i);
    line.line_to(0.1, i);
  }
  double const length = line.calculate_length_2D();
  EXPECT_DOUBLE_EQ(1.0, length);
  // A repeated call must return exactly the same double, not merely a close one.
  EXPECT_EQ(length, line.calculate_length_2D());
}

TEST(Multi_path_measures, path_lengths_and_sub_lengths) {
  Polyline line;
  line.start_path(0, 0);
  line.line_to(3, 0);
  line.line_to(3, 4);
  // A count of 0 allows the null pointer, and -1 puts the new path behind the existing one, as
  // path 1.
  line.insert_path(-1, static_cast<Point_2D const*>(nullptr), 0, 0, true);  // an empty path
  line.start_path(10, 0);
  line.line_to(11, 0);
  EXPECT_EQ(7.0, line.calculate_path_length_2D(0));
  EXPECT_EQ(0.0, line.calculate_path_length_2D(1));  // not the next path's length
  EXPECT_EQ(1.0, line.calculate_path_length_2D(2));
  Multi_path_impl const& s = storage(line);
  // The arguments are path and vertex of the start, then path and vertex of the end: 3 + 4 = 7.
  EXPECT_EQ(7.0, s.calculate_sub_length_2D(0, 0, 0, 2));
  // The gap between paths is not measured: from (3, 0) only the 4 up to (3, 4) count, not the jump
  // to (10, 0). Ending at vertex 1 of path 2 adds 1.
  EXPECT_EQ(4.0, s.calculate_sub_length_2D(0, 1, 2, 0));
  EXPECT_EQ(5.0, s.calculate_sub_length_2D(0, 1, 2, 1));
  try {
    // The end must not come before the start, even within one path.
    s.calculate_sub_length_2D(0, 2, 0, 1);
    FAIL();
  } catch (std::runtime_error const& e) {
    EXPECT_STREQ("invalid call", e.what());
  }

  Polygon square = unit_square(false);
  // On a closed ring the walk goes forward and wraps: 3 to 0 to 1 is two sides.
  EXPECT_EQ(2.0, storage(square).calculate_sub_length_2D(0, 3, 1));
  EXPECT_EQ(2.0, storage(square).calculate_sub_length_2D(0, 1, 3));
  // Equal start and end mean no movement, not a full round of length 4.
  EXPECT_EQ(0.0, storage(square).calculate_sub_length_2D(0, 2, 2));
  try {
    // Getting from vertex 2 to 0 would need a closing segment, which an open path lacks.
    s.calculate_sub_length_2D(0, 2, 0);
    FAIL();
  } catch (std::runtime_error const& e) {
    EXPECT_STREQ("cannot iterate across an open path", e.what());
  }
  EXPECT_THROW(s.calculate_sub_length_2D(0, 0, 3), std::runtime_error);
}

TEST(Multi_path_measures, points_along_paths) {
  Polyline line;
  line.start_path(0, 0);
  line.line_to(10, 0);
  line.add_attribute(Semantics::m);
  line.set_attribute(Semantics::m, 0, 0, 0.0);
  line.set_attribute(Semantics::m, 1, 0, 100.0);
  struct Case {
    double distance;
    int index;
    double x, m;
  };
  // m rises by 10 per unit, so distance 2.5 gives 25. A distance of 20 exceeds the length 10 and
  // stops at the end of segment 0.
  for (Case c : {Case{2.5, 0, 2.5, 25.0}, Case{20, 0, 10, 100.0}, Case{0, 0, 0, 0.0}}) {
    Point p;
    EXPECT_EQ(c.index, line.query_point_along_path(0, c.distance, p));
    EXPECT_EQ(c.x, p.get_xy().x);
    EXPECT_EQ(c.m, p.get_m());
  }
  Point p;
  // A negative distance finds nothing: the result is -1 and the point is empty.
  EXPECT_EQ(-1, line.query_point_along_path(0, -1, p));
  EXPECT_TRUE(p.is_empty());
  try {
    line.query_point_along_path(1, 0, p);
    FAIL();
  } catch (std::invalid_argument const& e) {
    EXPECT_STREQ("query_point_along_path", e.what());
  }
  Polygon square = unit_square(false);
  // The distance 5 exceeds the perimeter 4 and does not go round again: the result is the end of
  // closing segment 3, back at (0, 0).
  EXPECT_EQ(3, square.query_point_along_path(0, 5, p));
  EXPECT_EQ(0.0, p.get_xy().x);
  EXPECT_EQ(0.0, p.get_xy().y);
  // The first side uses up 1 and the remaining 0.5 lies on segment 1, from (0, 1) to (1, 1).
  EXPECT_EQ(1, square.query_point_along_path(0, 1.5, p));
  EXPECT_EQ(0.5, p.get_xy().x);
  EXPECT_EQ(-1, Polyline().query_point_along_path(0, 1, p));
}

TEST(Multi_path_measures, interpolation_of_attributes) {
  Polyline line;
  line.start_path(0, 0);
  for (int x = 1; x <= 3; ++x) line.line_to(x, 0);
  line.add_attribute(Semantics::m);
  line.set_attribute(Semantics::m, 0, 0, 0.0);
  line.set_attribute(Semantics::m, 3, 0, 30.0);
  // The end values 0 and 30 stay, and the vertices between are filled in by length along the path:
  // 10 and 20.
  line.interpolate_attributes(Semantics::m, 0, 0, 0, 3);
  for (int v = 0; v <= 3; ++v) EXPECT_DOUBLE_EQ(10.0 * v, line.get_attribute_as_dbl(Semantics::m, v, 0));
  try {
    line.interpolate_attributes(Semantics::z, 0, 0, 0, 3);
    FAIL();
  } catch (std::invalid_argument const& e) {
    EXPECT_STREQ("does not have the given attribute", e.what());
  }
  // normal has to be present, or the call would stop at the missing attribute check above.
  line.add_attribute(Semantics::normal);
  try {
    line.interpolate_attributes(Semantics::normal, 0, 0, 0, 3);
    FAIL();
  } catch (std::invalid_argument const& e) {
    EXPECT_STREQ("not implemented for the given semantics", e.what());
  }
  // Once path 0 is closed, a range from it into path 1 is refused.
  line.close_path_with_line();
  line.start_path(5, 0);
  line.line_to(6, 0);
  try {
    line.interpolate_attributes(0, 0, 1, 1);
    FAIL();
  } catch (std::invalid_argument const& e) {
    EXPECT_STREQ("cannot interpolate across closed paths", e.what());
  }

  Polygon ring = unit_square(false);  // (0,0) (0,1) (1,1) (1,0)
  ring.add_attribute(Semantics::z);
  ring.set_attribute(Semantics::z, 3, 0, 0.0);
  ring.set_attribute(Semantics::z, 1, 0, 20.0);
  // The way from vertex 3 to 1 is two sides of length 1 with vertex 0 in the middle, so it gets (0
  // + 20) / 2 = 10. Vertex 2 is off the route and keeps 0.
  ring.interpolate_attributes(Semantics::z, 0, 3, 1);  // wraps through vertex 0
  EXPECT_DOUBLE_EQ(10.0, ring.get_xyz(0).z);
  EXPECT_DOUBLE_EQ(20.0, ring.get_xyz(1).z);
  EXPECT_DOUBLE_EQ(0.0, ring.get_xyz(2).z);
}

TEST(Multi_path_measures, transformations_and_envelopes) {
  Polygon square = unit_square(false);
  square.calculate_area_2D();
  square.get_state_flag();
  int const state = square.get_state_flag();
  // Unlike a Point, a multi-path does not count the default-constructed transformation as a
  // change.
  square.apply_transformation(Transformation_2D());
  EXPECT_EQ(state, square.get_state_flag());
  // x becomes 2x + 1, so the box runs from 1 to 3; doubling both axes turns area 1 into 4.
  square.apply_transformation(Transformation_2D(2, 0, 1, 0, 2, 0));
  EXPECT_EQ(4.0, square.calculate_area_2D());
  EXPECT_EQ(state + 1, square.get_state_flag());
  Envelope_2D box;
  square.query_envelope(box);
  EXPECT_EQ(1.0, box.xmin);
  EXPECT_EQ(3.0, box.xmax);

  Polyline two;
  two.add_envelope(Envelope_2D(0, 0, 1, 1), false);
  two.add_envelope(Envelope_2D(5, 5, 6, 7), false);
  storage(two).query_path_envelope(1, box);
  EXPECT_EQ(5.0, box.xmin);
  EXPECT_EQ(7.0, box.ymax);
  EXPECT_THROW(storage(two).query_path_envelope(2, box), std::invalid_argument);
  // The last argument limits the shift to path 1: vertex 4 moves from x = 5 to 15 and vertex 0
  // stays.
  static_cast<Multi_path_impl&>(*two.get_impl_()).apply_transformation(Transformation_2D(1, 0, 10, 0, 1, 0), 1);
  EXPECT_EQ(0.0, two.get_xy(0).x);
  EXPECT_EQ(15.0, two.get_xy(4).x);

  Transformation_3D lift;
  lift.set_translate(0, 0, 2);
  two.apply_transformation(lift);
  EXPECT_EQ(2.0, two.get_xyz(7).z);
  // All z are 2 and vertices 1 and 2 share the top y = 1; vertex 2, with the larger x, is
  // reported.
  EXPECT_EQ(2, storage(two).get_highest_point_index(0));
  EXPECT_EQ(-1, storage(Polyline()).query_point_along_path(0, 0, *std::make_unique<Point>()));
}

// Both builders must fail with an exception, so a caller cannot mistake the result for a finished
// index.
TEST(Multi_path_measures, accelerators_wait_for_the_index_engine) {
  Polygon square = unit_square(false);
  auto& s = static_cast<Multi_path_impl&>(*square.get_impl_());
  try {
    s.build_quad_tree_accelerator_(acceleration_mild);
    FAIL();
  } catch (Geometry_exception const& e) {
    EXPECT_EQ(Geometry_exception::not_implemented, e.reason);
  }
  EXPECT_THROW(s.build_rasterized_geometry_accelerator_(0.0, acceleration_mild), Geometry_exception);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

// Saves a polyline to text and loads it into an empty one. The comparison is exact, so 0.1 and
// 1/3, which have no finite binary form, must come back as the same doubles, and the closed path
// must come back closed.
TEST(Multi_path_measures, debug_text_round_trip) {
  Polyline line;
  line.start_path(0.1, 0.2);
  line.line_to(1.0 / 3.0, 5);
  line.line_to(7, 8);
  line.close_path_with_line();
  line.start_path(-1, -2);
  line.line_to(-3, -4);
  line.add_attribute(Semantics::m);
  std::string const file = ::testing::TempDir() + "multi_path_dump.txt";
  storage(line).save_to_text_file_dbg(file.c_str());
  Polyline back;
  static_cast<Multi_path_impl&>(*back.get_impl_()).load_from_text_file_dbg(file.c_str());
  // The dump does not carry m over, and equality needs matching descriptions, so m is dropped from
  // the original first.
  line.drop_attribute(Semantics::m);
  EXPECT_TRUE(back.equals(line));
  EXPECT_THROW(storage(line).save_to_text_file_dbg(nullptr), std::invalid_argument);
  EXPECT_THROW(static_cast<Multi_path_impl&>(*back.get_impl_()).load_from_text_file_dbg(nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
