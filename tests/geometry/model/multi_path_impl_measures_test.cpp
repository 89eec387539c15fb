/*
 * Measures multi-part geometries and tests what is derived from them: areas, lengths, points along
 * a path, interpolated attributes, envelopes, transformations, raster and quad-tree accelerators,
 * and a text dump. Much of this is reached through the implementation object behind a Polygon or
 * Polyline, const by way of multi_path_impl_measures_storage() and by a cast where the object is
 * changed. Ring direction matters: a clockwise ring has a positive area and is exterior, a
 * counterclockwise one has a negative area and is a hole. Several cases measure before and after a
 * change, so results kept from before it would be noticed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "geometry/core/geometry_exception.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/core/transformation_3d.h"
#include "geometry/index/geometry_accelerators.h"
#include "geometry/index/quad_tree_impl.h"
#include "geometry/index/rasterized_geometry_2d.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;
using Semantics = Vertex_description::Semantics;

// The reference leads into g and must not outlive it; a temporary such as Polygon() lasts just to
// the end of the full expression.
const Multi_path_impl& multi_path_impl_measures_storage(const Multi_path& g) {
  return static_cast<const Multi_path_impl&>(*g.get_impl_());
}

// Runs (0,0) (0,1) (1,1) (1,0), clockwise with area 1; reverse makes it counterclockwise with area
// -1.
Polygon unit_square(bool reverse) {
  Polygon p;
  p.add_envelope(Envelope_2D(0, 0, 1, 1), reverse);
  return p;
}

TEST(Multi_path_measures, ring_areas_and_exterior_rings) {
  const Polygon cw = unit_square(false), ccw = unit_square(true);
  EXPECT_EQ(1.0, cw.calculate_area_2D());
  EXPECT_EQ(-1.0, ccw.calculate_area_2D());
  EXPECT_TRUE(multi_path_impl_measures_storage(cw).is_exterior_ring(0));
  EXPECT_FALSE(multi_path_impl_measures_storage(ccw).is_exterior_ring(0));
  Polygon both = cw;
  both.add(ccw, false);
  EXPECT_EQ(0.0, both.calculate_area_2D());
  // The ring areas 1 and -1 cancel, but one exterior ring still makes one polygon; once the second
  // ring is reversed below, both count.
  EXPECT_EQ(1, multi_path_impl_measures_storage(both).get_OGC_polygon_count());
  EXPECT_EQ(-1.0, both.calculate_ring_area_2D(1));
  both.reverse_path(1);
  EXPECT_EQ(2.0, both.calculate_area_2D());
  EXPECT_EQ(2, multi_path_impl_measures_storage(both).get_OGC_polygon_count());

  Polyline closed;
  closed.add_envelope(Envelope_2D(0, 0, 1, 1), false);
  EXPECT_EQ(0.0, closed.calculate_area_2D());
  EXPECT_EQ(0, multi_path_impl_measures_storage(closed).get_OGC_polygon_count());
  EXPECT_EQ(0, multi_path_impl_measures_storage(Polygon()).get_OGC_polygon_count());
}

TEST(Multi_path_measures, compensated_sums) {
  // A long thin ring of many segments far from the origin.
  Polygon ring;
  // Near 1e8 neighbouring doubles are about 1.5e-8 apart, and the ring has 200001 vertices, so
  // rounding must not pile up if the sum is to stay within 1e-6 of 10000 - 0.05 = 9999.95.
  const double x0 = 1e8;
  const int n = 100000;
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
  const double length = line.calculate_length_2D();
  EXPECT_DOUBLE_EQ(1.0, length);
  EXPECT_EQ(length, line.calculate_length_2D());
}

// The bow tie (-s, -s), (s, s), (s, -s), (-s, s), its closed path, the
// envelope and the segment from (-s, -s) to (s, s): past about 1e154 the
// squares in the plain sums overflowed and their compensated sums were NaN.
// Every measure is the double it is, or ±inf where it is none; the 80-bit
// long double, whose exponent reaches far beyond, gives the values.
TEST(Multi_path_measures, far_coordinates_measure_as_doubles_or_infinities) {
  using Long = long double;
  const double limit = 0x1p510;
  // At s = 2^510 the diagonal's squared length is 2 · (2^511)² = 2^1023, the largest power of two
  // a double holds. At 8e307 the side 2s = 1.6e308 is still a double, at 1e308 it is not.
  for (const double s : {1e6, limit, std::nextafter(limit, 1e308), 1e200, 8e307, 1e308}) {
    SCOPED_TRACE(s);
    // The bow tie has two diagonals of 2√2·s and two vertical sides of 2s, hence 2 · diagonal +
    // 4s. Its two lobes turn opposite ways, so their areas cancel to 0.
    const Long diagonal = 2 * std::sqrt(Long(2)) * s, path = 2 * diagonal + 4 * Long(s);
    Polygon bow_tie;
    Polyline closed;
    bow_tie.start_path(-s, -s);
    closed.start_path(-s, -s);
    for (const Point_2D& p : {Point_2D(s, s), Point_2D(s, -s), Point_2D(-s, s)}) {
      bow_tie.line_to(p);
      closed.line_to(p);
    }
    closed.line_to(-s, -s);
    const Envelope envelope(-s, -s, s, s);
    const Line segment(-s, -s, s, s);
    const struct {
      const char* what;
      const Geometry& g;
      Long area, length;
    } cases[] = {
        {"the bow tie", bow_tie, 0, path},
        {"its closed path", closed, 0, path},
        {"the envelope", envelope, 4 * Long(s) * s, 8 * Long(s)},
        {"the segment", segment, 0, diagonal},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(double(c.area), c.g.calculate_area_2D());
      EXPECT_DOUBLE_EQ(double(c.length), c.g.calculate_length_2D());
    }
    EXPECT_DOUBLE_EQ(double(path), bow_tie.calculate_path_length_2D(0));
  }
  // A ring and a hole whose areas are beyond the doubles, while the polygon's
  // is not.
  const double side = 2e154, inner = 1.5e154;
  // The ring has 2e154 · 2e154 = 4e308 and the hole 2e154 · 1.5e154 = 3e308, both past the largest
  // double of about 1.8e308; their difference, 1e308, is a double again.
  Polygon framed;
  framed.add_envelope(Envelope_2D(0, 0, side, side), false);
  framed.add_envelope(Envelope_2D(0, 0, side, inner), true);
  EXPECT_EQ(HUGE_VAL, framed.calculate_ring_area_2D(0));
  EXPECT_EQ(-HUGE_VAL, framed.calculate_ring_area_2D(1));
  EXPECT_DOUBLE_EQ(double(Long(side) * (Long(side) - inner)), framed.calculate_area_2D());
  // A box of no width is of no area however tall.
  EXPECT_EQ(0.0, Envelope(0, -1e308, 0, 1e308).calculate_area_2D());
}

TEST(Multi_path_measures, path_lengths_and_sub_lengths) {
  Polyline line;
  line.start_path(0, 0);
  line.line_to(3, 0);
  line.line_to(3, 4);
  line.insert_path(-1, static_cast<const Point_2D*>(nullptr), 0, 0, true);  // an empty path
  line.start_path(10, 0);
  line.line_to(11, 0);
  EXPECT_EQ(7.0, line.calculate_path_length_2D(0));
  EXPECT_EQ(0.0, line.calculate_path_length_2D(1));  // not the next path's length
  EXPECT_EQ(1.0, line.calculate_path_length_2D(2));
  const Multi_path_impl& s = multi_path_impl_measures_storage(line);
  EXPECT_EQ(7.0, s.calculate_sub_length_2D(0, 0, 0, 2));
  // The gap between paths is not travelled: from (3, 0) to the start of path 2 is 4, and one
  // segment further 4 + 1 = 5.
  EXPECT_EQ(4.0, s.calculate_sub_length_2D(0, 1, 2, 0));
  EXPECT_EQ(5.0, s.calculate_sub_length_2D(0, 1, 2, 1));
  expect_throw_with_message<std::runtime_error>([&] { s.calculate_sub_length_2D(0, 2, 0, 1); }, "invalid call");

  Polygon square = unit_square(false);
  // On a closed ring the way from 3 to 1 wraps through vertex 0, two sides of length 1; from a
  // vertex to itself is 0, not the whole ring.
  EXPECT_EQ(2.0, multi_path_impl_measures_storage(square).calculate_sub_length_2D(0, 3, 1));
  EXPECT_EQ(2.0, multi_path_impl_measures_storage(square).calculate_sub_length_2D(0, 1, 3));
  EXPECT_EQ(0.0, multi_path_impl_measures_storage(square).calculate_sub_length_2D(0, 2, 2));
  expect_throw_with_message<std::runtime_error>([&] { s.calculate_sub_length_2D(0, 2, 0); },
                                                "cannot iterate across an open path");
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
  // A distance past the end is held at the end, so 20 on a path of length 10 gives x = 10 and m =
  // 100; 2.5 gives m = 2.5/10 · 100 = 25.
  for (Case c : {Case{2.5, 0, 2.5, 25.0}, Case{20, 0, 10, 100.0}, Case{0, 0, 0, 0.0}}) {
    Point p;
    EXPECT_EQ(c.index, line.query_point_along_path(0, c.distance, p));
    EXPECT_EQ(c.x, p.get_xy().x);
    EXPECT_EQ(c.m, p.get_m());
  }
  Point p;
  EXPECT_EQ(-1, line.query_point_along_path(0, -1, p));
  EXPECT_TRUE(p.is_empty());
  expect_throw_with_message<std::invalid_argument>([&] { line.query_point_along_path(1, 0, p); },
                                                   "query_point_along_path");
  Polygon square = unit_square(false);
  // The perimeter is 4, so 5 is held at the end of the closing segment 3, which is vertex (0, 0).
  EXPECT_EQ(3, square.query_point_along_path(0, 5, p));
  EXPECT_EQ(0.0, p.get_xy().x);
  EXPECT_EQ(0.0, p.get_xy().y);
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
  // Vertices 1 and 2 get their values from the distance along the path: the sides are of length 1,
  // so m grows by 30/3 = 10 a vertex.
  line.interpolate_attributes(Semantics::m, 0, 0, 0, 3);
  for (int v = 0; v <= 3; ++v) EXPECT_DOUBLE_EQ(10.0 * v, line.get_attribute_as_dbl(Semantics::m, v, 0));
  expect_throw_with_message<std::invalid_argument>([&] { line.interpolate_attributes(Semantics::z, 0, 0, 0, 3); },
                                                   "does not have the given attribute");
  // The attribute has to be present first, or the message would be the one about a missing
  // attribute.
  line.add_attribute(Semantics::normal);
  expect_throw_with_message<std::invalid_argument>([&] { line.interpolate_attributes(Semantics::normal, 0, 0, 0, 3); },
                                                   "not implemented for the given semantics");
  line.close_path_with_line();
  line.start_path(5, 0);
  line.line_to(6, 0);
  expect_throw_with_message<std::invalid_argument>([&] { line.interpolate_attributes(0, 0, 1, 1); },
                                                   "cannot interpolate across closed paths");

  Polygon ring = unit_square(false);  // (0,0) (0,1) (1,1) (1,0)
  ring.add_attribute(Semantics::z);
  ring.set_attribute(Semantics::z, 3, 0, 0.0);
  ring.set_attribute(Semantics::z, 1, 0, 20.0);
  ring.interpolate_attributes(Semantics::z, 0, 3, 1);  // wraps through vertex 0
  // Vertex 0 is halfway from z = 0 at vertex 3 to z = 20 at vertex 1; vertex 2 is off that stretch
  // and keeps 0.
  EXPECT_DOUBLE_EQ(10.0, ring.get_xyz(0).z);
  EXPECT_DOUBLE_EQ(20.0, ring.get_xyz(1).z);
  EXPECT_DOUBLE_EQ(0.0, ring.get_xyz(2).z);
}

TEST(Multi_path_measures, transformations_and_envelopes) {
  Polygon square = unit_square(false);
  square.calculate_area_2D();
  square.get_state_flag();
  // The baseline is a second read; the identity transformation must leave it alone and a real one
  // raises it by 1.
  const int state = square.get_state_flag();
  square.apply_transformation(Transformation_2D());
  EXPECT_EQ(state, square.get_state_flag());
  // Maps x to 2x + 1 and y to 2y, so the area is 1 · 2 · 2 = 4 and x runs from 1 to 3.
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
  multi_path_impl_measures_storage(two).query_path_envelope(1, box);
  EXPECT_EQ(5.0, box.xmin);
  EXPECT_EQ(7.0, box.ymax);
  EXPECT_THROW(multi_path_impl_measures_storage(two).query_path_envelope(2, box), std::invalid_argument);
  // Moves path 1 alone by 10 in x: vertex 4, its first, goes from 5 to 15 and vertex 0 stays at 0.
  static_cast<Multi_path_impl&>(*two.get_impl_()).apply_transformation(Transformation_2D(1, 0, 10, 0, 1, 0), 1);
  EXPECT_EQ(0.0, two.get_xy(0).x);
  EXPECT_EQ(15.0, two.get_xy(4).x);

  Transformation_3D lift;
  lift.set_translate(0, 0, 2);
  two.apply_transformation(lift);
  EXPECT_EQ(2.0, two.get_xyz(7).z);
  // Vertices 1 and 2 share the top y of 1; the answer is 2, the one with the larger x.
  EXPECT_EQ(2, multi_path_impl_measures_storage(two).get_highest_point_index(0));
  EXPECT_EQ(-1, multi_path_impl_measures_storage(Polyline()).query_point_along_path(0, 0, *std::make_unique<Point>()));
}

// A five-lobed ring of 60 vertices around (50, 50) with a square hole.
Polygon lobed_ring_with_hole() {
  Polygon p;
  for (int i = 0; i < 60; ++i) {
    // Negative angles run clockwise, which makes the ring exterior. The radius swings between 30 -
    // 12 = 18 and 42, so the ring stays clear of the square hole, whose corners are about 7.1 from
    // the centre.
    const double a = -6.283185307179586 * i / 60;
    const double r = 30 + 12 * std::sin(5 * a);
    if (i == 0)
      p.start_path(50 + r * std::cos(a), 50 + r * std::sin(a));
    else
      p.line_to(50 + r * std::cos(a), 50 + r * std::sin(a));
  }
  p.add_envelope(Envelope_2D(45, 45, 55, 55), true);
  return p;
}

// Even-odd crossing count over every ring.
bool inside(const Multi_path_impl& m, Point_2D p) {
  bool in = false;
  for (int path = 0; path < m.get_path_count(); ++path) {
    const int first = m.get_path_start(path), end = m.get_path_end(path);
    for (int i = first, j = end - 1; i < end; j = i++) {
      const Point_2D a = m.get_xy(i), b = m.get_xy(j);
      // The two comparisons differ only when a and b lie on different sides of the height p.y, so
      // a.y and b.y are unequal where the division is reached and it is never by zero. A vertex at
      // exactly p.y falls on the lower side, which keeps a crossing there from being counted
      // twice.
      if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
    }
  }
  return in;
}

TEST(Multi_path_measures, raster_accelerator_agrees_with_the_exact_point_test) {
  int decided_before = 0;
  for (Geometry_acceleration_degree degree : {acceleration_mild, acceleration_medium, acceleration_high}) {
    Polygon polygon = lobed_ring_with_hole();
    auto& s = static_cast<Multi_path_impl&>(*polygon.get_impl_());
    const int bare = s.estimate_memory_size();
    EXPECT_TRUE(s.build_rasterized_geometry_accelerator_(0.0, degree));
    const Rasterized_geometry_2D* raster = s.get_accelerators_()->get_rasterized_geometry();
    ASSERT_NE(raster, nullptr);
    EXPECT_GT(s.estimate_memory_size(), bare);
    int decided = 0;
    for (double x = 0.25; x < 100; x += 0.5) {
      for (double y = 0.25; y < 100; y += 0.5) {
        const int answer = raster->query_point_in_geometry(x, y);
        // The answer 2 leaves the point undecided, so it is skipped; otherwise 1 has to mean
        // inside and another value outside.
        if (answer == 2) continue;
        ++decided;
        EXPECT_EQ(answer == 1, inside(s, Point_2D(x, y))) << degree << " " << x << " " << y;
      }
    }
    // Of the 40000 grid points most are decided, more at each finer degree.
    EXPECT_GT(decided, std::max(32000, decided_before)) << degree;
    decided_before = decided;
  }
}

TEST(Multi_path_measures, raster_accelerator_is_kept_when_it_serves_the_request) {
  Polygon polygon = lobed_ring_with_hole();
  auto& s = static_cast<Multi_path_impl&>(*polygon.get_impl_());
  s.build_rasterized_geometry_accelerator_(0.5, acceleration_medium);
  const auto raster = [&s] { return s.get_accelerators_()->get_rasterized_geometry(); };
  const Rasterized_geometry_2D* const first = raster();
  struct Case {
    double tolerance;
    Geometry_acceleration_degree degree;
    // A raster is kept when its tolerance is at least the one asked for and its degree at least as
    // fine. Built with 0.5 and medium it serves 0.1 and mild but not 0.6; the one rebuilt for 0.6
    // and high then serves 0.6 and medium.
    bool kept;
  };
  // Each rebuild installs tolerance and size of its own request.
  for (const Case c :
       {Case{0.5, acceleration_medium, true}, Case{0.1, acceleration_mild, true}, Case{0.6, acceleration_medium, false},
        Case{0.6, acceleration_high, false}, Case{0.6, acceleration_medium, true}}) {
    const Rasterized_geometry_2D* const before = raster();
    s.build_rasterized_geometry_accelerator_(c.tolerance, c.degree);
    EXPECT_EQ(raster() == before, c.kept) << c.tolerance << " " << c.degree;
  }
  EXPECT_NE(raster(), first);
  EXPECT_EQ(raster()->get_tolerance_xy(), 0.6);
  // Tolerance and size are still those of the high request, the last one that caused a rebuild.
  EXPECT_EQ(raster()->get_requested_raster_size(), 262144);

  try {
    s.build_rasterized_geometry_accelerator_(0.0, Geometry_acceleration_degree(3));
    FAIL();
  } catch (const Geometry_exception& e) {
    EXPECT_EQ(Geometry_exception::internal_error, e.reason);
  }
}

TEST(Multi_path_measures, quad_tree_accelerator_holds_every_segment) {
  Polygon polygon = lobed_ring_with_hole();
  auto& s = static_cast<Multi_path_impl&>(*polygon.get_impl_());
  s.build_rasterized_geometry_accelerator_(0.0, acceleration_mild);
  const int with_raster = s.estimate_memory_size();
  EXPECT_TRUE(s.build_quad_tree_accelerator_(acceleration_mild));
  const Quad_tree_impl* const tree = s.get_accelerators_()->get_quad_tree();
  ASSERT_NE(tree, nullptr);
  // 60 ring sides and 4 hole sides, the closing segments included.
  EXPECT_EQ(tree->get_element_count(), 64);
  EXPECT_NE(s.get_accelerators_()->get_rasterized_geometry(), nullptr);
  EXPECT_GT(s.estimate_memory_size(), with_raster);
  s.build_quad_tree_accelerator_(acceleration_high);
  EXPECT_NE(s.get_accelerators_()->get_quad_tree(), nullptr);

  polygon.set_xy(0, Point_2D(90, 50));  // any change drops the accelerators
  EXPECT_EQ(s.get_accelerators_(), nullptr);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

TEST(Multi_path_measures, debug_text_round_trip) {
  Polyline line;
  line.start_path(0.1, 0.2);
  // 1/3 comes back equal only if the dump writes enough digits for a double.
  line.line_to(1.0 / 3.0, 5);
  line.line_to(7, 8);
  line.close_path_with_line();
  line.start_path(-1, -2);
  line.line_to(-3, -4);
  line.add_attribute(Semantics::m);
  std::string const file = ::testing::TempDir() + "multi_path_dump.txt";
  multi_path_impl_measures_storage(line).save_to_text_file_dbg(file.c_str());
  Polyline back;
  static_cast<Multi_path_impl&>(*back.get_impl_()).load_from_text_file_dbg(file.c_str());
  // m does not come back from the file, so it is dropped here before comparing.
  line.drop_attribute(Semantics::m);
  EXPECT_TRUE(back.equals(line));
  EXPECT_THROW(multi_path_impl_measures_storage(line).save_to_text_file_dbg(nullptr), std::invalid_argument);
  EXPECT_THROW(static_cast<Multi_path_impl&>(*back.get_impl_()).load_from_text_file_dbg(nullptr),
               std::invalid_argument);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
