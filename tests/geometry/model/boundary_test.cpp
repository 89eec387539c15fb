/*
 * Checks what get_boundary returns: polygons and envelopes give a polyline, lines and polylines a
 * multi-point of their ends, and points or multi-points a null pointer. An empty polygon, envelope
 * or polyline gives an empty geometry, not null. The unique_ptr owns the result, so the references
 * cast from it are valid only while it lives.
 */
#include "geometry/model/boundary.h"

#include <gtest/gtest.h>

#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Semantics = Vertex_description::Semantics;

TEST(Boundary, of_each_kind) {
  Polygon rings;
  rings.add_envelope(Envelope_2D(0, 0, 4, 4), false);
  rings.add_envelope(Envelope_2D(1, 1, 2, 2), true);
  std::unique_ptr<Geometry> outline = rings.get_boundary();
  ASSERT_EQ(Geometry::polyline, outline->get_geometry_type());
  const auto& lines = static_cast<const Polyline&>(*outline);
  EXPECT_EQ(2, lines.get_path_count());
  EXPECT_TRUE(lines.is_closed_path(1));
  // The outer ring adds 4 * 4 and the hole 4 * 1, closing edges included.
  EXPECT_EQ(20.0, lines.calculate_length_2D());
  EXPECT_TRUE(static_cast<const Polyline&>(*Polygon().get_boundary()).is_empty());

  std::unique_ptr<Geometry> box = Envelope(0, 0, 2, 1).get_boundary();
  ASSERT_EQ(Geometry::polyline, box->get_geometry_type());
  EXPECT_EQ(6.0, box->calculate_length_2D());
  EXPECT_TRUE(Envelope().get_boundary()->is_empty());

  Line line(0, 0, 1, 0);
  line.set_end_attribute(Semantics::m, 0, 5.0);
  std::unique_ptr<Geometry> ends = line.get_boundary();
  ASSERT_EQ(Geometry::multi_point, ends->get_geometry_type());
  const auto& points = static_cast<const Multi_point&>(*ends);
  ASSERT_EQ(2, points.get_point_count());
  EXPECT_EQ(1.0, points.get_xy(1).x);
  // The boundary keeps the attributes of the line, here the m set at its end.
  EXPECT_EQ(5.0, points.get_attribute_as_dbl(Semantics::m, 1, 0));
  // Both ends fall on the same place, so no boundary point is left.
  EXPECT_TRUE(Line(1, 1, 1, 1).get_boundary()->is_empty());

  EXPECT_EQ(nullptr, Boundary::calculate(Point(1, 1), nullptr));
  EXPECT_EQ(nullptr, Boundary::calculate(Multi_point(), nullptr));
}

TEST(Boundary, polyline_ends_by_the_mod_2_rule) {
  Polyline line;
  // Path 0 and path 1 meet at (1, 0); path 2 is closed; path 3 starts where
  // path 1 ends, path 4 ends where three paths meet.
  line.start_path(0, 0);
  line.line_to(1, 0);
  line.start_path(1, 0);
  line.line_to(2, 0);
  line.start_path(5, 5);
  line.line_to(6, 5);
  line.line_to(5, 6);
  line.close_path_with_line();
  line.start_path(2, 0);
  line.line_to(2, 1);
  line.start_path(9, 9);
  line.line_to(9, 9.5);
  line.line_to(9, 9);  // closed in the plane
  std::unique_ptr<Geometry> b = line.get_boundary();
  const auto& points = static_cast<const Multi_point&>(*b);
  // Counted over the open paths, (0, 0) is an end once, (1, 0) twice, (2, 0) twice and (2, 1)
  // once. Odd counts stay, which leaves two points. Paths 2 and 4 return to their start and add
  // none.
  ASSERT_EQ(2, points.get_point_count());
  EXPECT_EQ(0.0, points.get_xy(0).x);  // in the order of their vertex index
  EXPECT_EQ(2.0, points.get_xy(1).x);
  EXPECT_EQ(1.0, points.get_xy(1).y);
  EXPECT_TRUE(Polyline().get_boundary()->is_empty());
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
