// The maneuver geometry builder over a table leg: points, straight lines
// and true shapes for result spans (junction records before the first
// edge, spans ending at a record's start), the output projection of
// maneuvers but not of events.
#include "routing/directions/assembly/maneuver_geometry_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/routing/directions/assembly/assembly_leg.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Directions_test::Assembly_leg;
using Directions_test::make_result;
using Vertices = std::vector<std::pair<double, double>>;

// "none", or the vertices ("point" first for a point).
std::string describe(const std::shared_ptr<Geometry::Geometry>& geometry) {
  if (!geometry) return "none";
  std::string text;
  const auto add = [&text](const Geometry::Point_2D& p) {
    text += " (" + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) + ")";
  };
  if (geometry->get_geometry_type() == Geometry::Geometry::Geometry_type::point) {
    text = "point";
    add(static_cast<const Geometry::Point&>(*geometry).get_xy());
    return text;
  }
  const auto& line = static_cast<const Geometry::Polyline&>(*geometry);
  text = "line" + std::to_string(line.get_path_count());
  for (int i = 0; i < line.get_point_count(); ++i) add(line.get_xy(i));
  return text;
}

TEST(Maneuver_geometry_builder, spans) {
  // Records 0 and 1 and 8 and 9 are junctions; edges 2..7.
  Assembly_leg leg(10);
  for (int r : {0, 1, 8, 9}) leg.set_junction(r);
  struct Case {
    Route_shape_type shape;
    int start_record;
    double start_fraction;
    int end_record;
    double end_fraction;
    std::string expected;
  };
  const Case cases[] = {
      {Route_shape_type::none, 3, 0.0, 5, 1.0, "none"},
      // Points: the first vertex at fraction 0, else the last.
      {Route_shape_type::true_shape_with_measures, 3, 0.0, 3, 0.0, "point (300,0)"},
      {Route_shape_type::true_shape_with_measures, 3, 1.0, 3, 1.0, "point (400,0)"},
      {Route_shape_type::straight_line, 3, 0.4, 3, 0.4, "point (400,0)"},
      {Route_shape_type::true_shape_with_measures, 0, 0.0, 0, 0.0, "point (200,0)"},  // from the first edge
      // True shapes: one path, each record's first vertex dropped.
      {Route_shape_type::true_shape_with_measures, 3, 0.0, 5, 1.0,
       "line1 (300,0) (350,10) (400,0) (450,10) (500,0) (550,10) (600,0)"},
      {Route_shape_type::true_shape_with_measures, 0, 0.0, 3, 1.0, "line1 (200,0) (250,10) (300,0) (350,10) (400,0)"},
      {Route_shape_type::true_shape_with_measures, 3, 0.5, 5, 0.0, "line1 (300,0) (350,10) (400,0) (450,10) (500,0)"},
      // Through a junction record: it adds no vertex.
      {Route_shape_type::true_shape_with_measures, 6, 0.0, 9, 1.0, "line1 (600,0) (650,10) (700,0) (750,10) (800,0)"},
      // Straight lines: from the first edge's start to the last record's end.
      {Route_shape_type::straight_line, 3, 0.0, 7, 1.0, "line1 (300,0) (800,0)"},
      {Route_shape_type::straight_line, 3, 0.0, 7, 0.0, "line1 (300,0) (700,0)"},
      {Route_shape_type::straight_line, 0, 0.0, 2, 0.0, "line0"},  // ends where the first edge starts
      // No edge from the start on.
      {Route_shape_type::true_shape_with_measures, 8, 0.0, 9, 1.0, "none"},
      {Route_shape_type::straight_line, 8, 0.0, 8, 0.0, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start_record) + "," + std::to_string(c.start_fraction) + " - " +
                 std::to_string(c.end_record) + "," + std::to_string(c.end_fraction));
    const Maneuver_geometry_builder builder(*leg.data, c.shape, nullptr, nullptr);
    auto result = make_result(c.start_record, c.start_fraction, c.end_record, c.end_fraction);
    EXPECT_EQ(describe(builder.get_maneuver_geometry(result)), c.expected);
  }
}

TEST(Maneuver_geometry_builder, events) {
  Assembly_leg leg(4);
  leg.set_junction(0);
  leg.set_junction(3);
  const Maneuver_geometry_builder builder(*leg.data, Route_shape_type::straight_line, nullptr, nullptr);
  const Maneuver_geometry_builder none(*leg.data, Route_shape_type::none, nullptr, nullptr);
  auto at = [](int record, double fraction) { return make_result(record, fraction, record, fraction); };
  auto result = at(2, 0.7);
  EXPECT_EQ(describe(builder.get_event_geometry(result)), "point (200,0)");  // the record's first vertex
  EXPECT_EQ(none.get_event_geometry(result), nullptr);
  // A junction record has no shape: the event stands where the next edge
  // starts, and has no point when none follows.
  result = at(0, 0.0);
  EXPECT_EQ(describe(builder.get_event_geometry(result)), "point (100,0)");
  result = at(3, 0.0);
  EXPECT_EQ(builder.get_event_geometry(result), nullptr);
}

TEST(Maneuver_geometry_builder, maneuvers_projected_events_not) {
  Assembly_leg leg(3);
  const auto mercator = Geometry::Spatial_reference::create(3857);
  const auto geographic = Geometry::Spatial_reference::create(4326);
  const Maneuver_geometry_builder builder(*leg.data, Route_shape_type::true_shape_with_measures, mercator, geographic);
  auto result = make_result(0, 0.0, 2, 1.0);
  const auto geometry = std::dynamic_pointer_cast<Geometry::Polyline>(builder.get_maneuver_geometry(result));
  ASSERT_NE(geometry, nullptr);
  const auto unprojected = std::dynamic_pointer_cast<Geometry::Polyline>(
      Maneuver_geometry_builder(*leg.data, Route_shape_type::true_shape_with_measures, mercator, nullptr)
          .get_maneuver_geometry(result));
  const auto expected = std::static_pointer_cast<Geometry::Polyline>(Geometry::Operator_project::local()->execute(
      unprojected, Geometry::Projection_transformation::create(mercator, geographic), nullptr));
  ASSERT_EQ(geometry->get_point_count(), 7);
  ASSERT_EQ(expected->get_point_count(), 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_DOUBLE_EQ(geometry->get_xy(i).x, expected->get_xy(i).x);
    EXPECT_DOUBLE_EQ(geometry->get_xy(i).y, expected->get_xy(i).y);
  }
  EXPECT_LT(geometry->get_xy(6).x, 0.01);  // degrees, not meters
  // The event point keeps the network's coordinates.
  EXPECT_EQ(describe(builder.get_event_geometry(result)), "point (0,0)");
  result = make_result(1, 0.0, 1, 0.0);
  EXPECT_EQ(describe(builder.get_event_geometry(result)), "point (100,0)");
  // The leg's shapes are left as they were.
  EXPECT_EQ(describe(leg.key(12).edge_shapes[0]), "line1 (0,0) (50,10) (100,0)");
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
