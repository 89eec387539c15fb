/*
 * Pins down the Internal_utils helpers for tolerances, merged extents, ring orientation, geometry
 * conversion and recorded simplicity. The tolerance tests compare doubles for exact equality, so
 * even a reordering of the arithmetic can fail them. A working tolerance is the larger of one
 * derived from the data's bounds and one taken from the spatial reference, each with its own
 * factor for the conservative form. The conversion tests also check pointer identity, which tells
 * a new geometry from one passed through.
 */
#include "geometry/index/internal_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/core/vertex_description_designer.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/multi_vertex_geometry_impl.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geometry/fixed_spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using VD = Vertex_description;

using Testing::reference_with_descriptor;
using Testing::reference_with_xy_tolerance;

TEST(Internal_utils, working_tolerance_from_envelope) {
  struct Case {
    Envelope_2D box;
    double plain;
    double conservative;
  };
  // The plain values are 2.220446049250313e-14 times one plus the sum of the absolute bounds: 2001
  // for the first box, 541 for the second and 1 for the empty one. The conservative value is 4
  // times the plain one.
  const Case cases[] = {
      {Envelope_2D(0, 0, 1000, 1000), 4.4431125445498765e-11, 1.7772450178199506e-10},
      {Envelope_2D(-180, -90, 180, 90), 1.2012613126444194e-11, 4.8050452505776775e-11},
      {Envelope_2D(), 2.220446049250313e-14, 8.881784197001252e-14},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Internal_utils::calculate_tolerance_from_geometry(nullptr, c.box, false), c.plain);
    EXPECT_EQ(Internal_utils::calculate_tolerance_from_geometry(nullptr, c.box, true), c.conservative);
  }
}

TEST(Internal_utils, spatial_reference_tolerance_wins_when_larger) {
  const auto sr = reference_with_xy_tolerance(0.001);
  const Envelope small(0, 0, 1, 1);
  EXPECT_EQ(Internal_utils::calculate_tolerance_from_geometry(sr, small, false), 0.001);
  // The spatial reference's tolerance grows by 1.1 in the conservative form, not by the data
  // tolerance's factor of 4.
  EXPECT_EQ(Internal_utils::calculate_tolerance_from_geometry(sr, small, true), 0.001 * 1.1);
  // A huge extent makes the data tolerance the larger one.
  const Envelope huge(0, 0, 1e15, 1e15);
  Envelope_2D box;
  huge.query_envelope(box);
  // Bounds summing to 2e15 give a data tolerance of about 44, which overrides 0.001.
  EXPECT_EQ(Internal_utils::calculate_tolerance_from_geometry(sr, huge, false),
            box.calculate_tolerance_from_envelope());
}

TEST(Internal_utils, nan_data_tolerance_gives_spatial_reference_value) {
  const auto sr = reference_with_xy_tolerance(0.5);
  Envelope_2D box;
  box.xmin = 0;  // not empty, yet the bound sum is NaN
  box.xmax = 1;
  box.ymax = 1;
  // Comparisons with NaN are false, so the choice of the larger value has to fall back on 0.5;
  // otherwise NaN would reach the caller as the tolerance.
  EXPECT_EQ(Internal_utils::calculate_tolerance_from_geometry(sr.get(), box, false), 0.5);
}

TEST(Internal_utils, z_tolerance) {
  const Envelope flat(0, 0, 1, 1);
  EXPECT_EQ(Internal_utils::calculate_z_tolerance_from_geometry(nullptr, flat, false), 2.220446049250313e-14);
  Spatial_reference_precision_descriptor d;
  d.set_tolerance(VD::z, 0.25);
  const auto sr = reference_with_descriptor(d);
  EXPECT_EQ(Internal_utils::calculate_z_tolerance_from_geometry(sr.get(), flat, true), 0.25 * 1.1);
}

TEST(Internal_utils, merged_extent) {
  const Envelope a(0, 0, 1, 1);
  const Envelope b(5, -2, 6, 0);
  const Envelope_2D m = Internal_utils::get_merged_extent(a, b);
  EXPECT_EQ(m.xmin, 0);
  EXPECT_EQ(m.ymin, -2);
  EXPECT_EQ(m.xmax, 6);
  EXPECT_EQ(m.ymax, 1);
  const Envelope empty;
  // An empty side adds nothing to the result, and two empty sides stay empty.
  const Envelope_2D only = Internal_utils::get_merged_extent(empty, Envelope_2D(1, 2, 3, 4));
  EXPECT_EQ(only.xmin, 1);
  EXPECT_EQ(only.ymax, 4);
  EXPECT_TRUE(Internal_utils::get_merged_extent(empty, Envelope_2D()).is_empty());
}

// Builds a polygon of one ring. The ring closes by itself, so callers do not repeat the first
// point at the end.
Polygon ring_of(std::initializer_list<Point_2D> points) {
  Polygon p;
  bool first = true;
  for (const Point_2D& q : points) {
    if (first)
      p.start_path(q);
    else
      p.line_to(q);
    first = false;
  }
  return p;
}

TEST(Internal_utils, clockwise_ring) {
  struct Case {
    Polygon ring;
    bool clockwise;
  };
  // The flag agrees with the sign of the shoelace sum: the first ring gives -2 and its reverse 2,
  // and the last ring gives -24. Rings that begin or end at the highest vertex have one of its
  // neighbours at the other end of the path.
  const Case cases[] = {
      {ring_of({{0, 0}, {0, 1}, {1, 1}, {1, 0}}), true},
      {ring_of({{1, 0}, {1, 1}, {0, 1}, {0, 0}}), false},
      {ring_of({{5, 9}, {6, 0}, {0, 0}}), true},                  // highest vertex first
      {ring_of({{6, 0}, {0, 0}, {5, 9}}), true},                  // highest vertex last
      {ring_of({{0, 0}, {3, 3}}), false},                         // two vertices: collinear, no area
      {ring_of({{0, 0}, {0, 2}, {0, 4}, {3, 4}, {3, 0}}), true},  // collinear at the top: by area
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Internal_utils::is_clockwise_ring(*static_cast<const Multi_path_impl*>(c.ring.get_impl_()), 0),
              c.clockwise);
  }
  // A ring of NaN vertices (as readers of outside data may build) has no
  // highest vertex and no orientation.
  Polygon unknown = ring_of({{0, 0}, {0, 1}, {1, 1}});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int i = 0; i < 3; ++i) unknown.set_xy(i, nan, nan);
  EXPECT_FALSE(Internal_utils::is_clockwise_ring(*static_cast<const Multi_path_impl*>(unknown.get_impl_()), 0));
}

TEST(Internal_utils, combine_and_convert) {
  std::vector<std::shared_ptr<Multi_path>> parts;
  for (int paths : {2, 1, 3}) {
    auto p = std::make_shared<Polyline>();
    for (int i = 0; i < paths; ++i) {
      p->start_path(double(i), 0.0);
      p->line_to(double(i), 1.0);
    }
    parts.push_back(p);
  }
  const auto all = Internal_utils::combine_all_multi_paths_into_single_geometry(parts);
  EXPECT_EQ(all->get_path_count(), 6);
  EXPECT_EQ(all->get_geometry_type(), Geometry::polyline);
  // A single input is not handed back as it is: the result is a new object with equal content.
  const auto one = Internal_utils::combine_all_multi_paths_into_single_geometry({parts[0]});
  EXPECT_NE(one.get(), parts[0].get());
  EXPECT_TRUE(one->equals(*parts[0]));
  EXPECT_THROW(Internal_utils::combine_all_multi_paths_into_single_geometry({}), std::invalid_argument);

  const std::shared_ptr<Geometry> envelope = std::make_shared<Envelope>(0, 0, 2, 1);
  const auto ring = Internal_utils::convert_geometry(envelope);
  EXPECT_EQ(ring->get_geometry_type(), Geometry::polygon);
  EXPECT_EQ(ring->calculate_area_2D(), 2);
  const std::shared_ptr<Geometry> line = std::make_shared<Line>(0, 0, 3, 4);
  const auto path = Internal_utils::convert_geometry(line);
  EXPECT_EQ(path->get_geometry_type(), Geometry::polyline);
  EXPECT_EQ(path->calculate_length_2D(), 5);
  const std::shared_ptr<Geometry> points = std::make_shared<Multi_point>();
  // Multi-vertex geometries come back as the very same object, so the caller shares it with the
  // source. The envelope and the line above had to be rebuilt as a polygon and a polyline.
  EXPECT_EQ(Internal_utils::convert_geometry(points).get(), points.get());
  EXPECT_EQ(Internal_utils::convert_geometry(parts[1]).get(), parts[1].get());
}

TEST(Internal_utils, weak_simplicity_is_read_not_computed) {
  const Polyline p = [] {
    Polyline q;
    q.start_path(0, 0);
    q.line_to(1, 1);
    return q;
  }();
  // One segment is plainly simple, but nothing has been recorded on the geometry yet, and the
  // function only reads the record.
  EXPECT_FALSE(Internal_utils::is_weak_simple(p, 0.1));
  // The mark is set through a const pointer, so it can be recorded on a geometry that is otherwise
  // read-only.
  static_cast<const Multi_vertex_geometry_impl*>(p.get_impl_())->set_is_simple(2, 0.1, false);
  EXPECT_TRUE(Internal_utils::is_weak_simple(p, 0.1));
  EXPECT_FALSE(Internal_utils::is_weak_simple(p, 0.2));  // known only for a smaller tolerance
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
