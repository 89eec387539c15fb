// Marker layers on marker placements: the (cos a, −sin a, P.x, sin a, cos a,
// P.y) transformation of each placement reaching draw_marker, the rotation
// lock of along-line placements, world-anchored placements on points, the
// clip of inside-polygon grids, and the default textured stroke's markers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "cim_rasterizer/draw/symbol_draw_helper.h"
#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/model/overrides.h"
#include "cim_rasterizer/model/simple_marker.h"
#include "cim_rasterizer/properties/property.h"
#include "tests/cim_rasterizer/draw/draw_test_support.h"

namespace Kaldo_pelltide {
namespace Cim_test {
namespace {

const double k_pi = 3.14159265358979323846;

std::shared_ptr<cim::Marker_layer> placed(std::shared_ptr<cim::Marker_placement> placement) {
  auto layer = marker_layer(square_marker(2));
  layer->set_marker_placement(std::move(placement));
  return layer;
}

// On vertices (106) with every flag set and the angle to the line.
std::shared_ptr<cim::Marker_placement> on_vertices() {
  auto placement = std::make_shared<cim::Marker_placement>();
  placement->set_type(106);
  for (int flag = 0; flag <= 3; ++flag)
    placement->set_as_boolean(flag, true);
  return placement;
}

// Along line (100), markers every `step` points, ends with markers.
std::shared_ptr<cim::Marker_placement> along_line(double step, bool angle_to_line) {
  auto placement = std::make_shared<cim::Marker_placement>();
  placement->set_type(100);
  placement->set_as_double_array(0, {step});
  placement->set_as_integer(1, 0);
  placement->set_as_boolean(3, angle_to_line);
  return placement;
}

std::shared_ptr<cim::Overrides> placed_markers_graphic_rotation(double degrees) {
  auto overrides = std::make_shared<cim::Overrides>();
  overrides->get_overrides().push_back({"", 2, std::make_unique<cim::Property_val<double>>(degrees)});
  return overrides;
}

// The placement point P and turn a: (cos a, −sin a, P.x, sin a, cos a, P.y).
Geometry::Transformation_2D placement_at(Point_2D p, double a) {
  return Geometry::Transformation_2D(std::cos(a), -std::sin(a), p.x, std::sin(a), std::cos(a), p.y);
}

// draw_marker's point moved into its transformation.
Geometry::Transformation_2D placed_at(const Recording_draw_helper::Call& call) {
  Geometry::Transformation_2D t = call.transformation;
  t.xd += call.point.x;
  t.yd += call.point.y;
  return t;
}

TEST(Marker_layer_drawing, each_placement_reaches_draw_marker) {
  struct Case {
    const char* name;
    double rotation;  // graphic rotation, degrees
  };
  for (const Case& c : {Case{"as placed", 0}, Case{"turned by the graphic rotation", 30}}) {
    SCOPED_TRACE(c.name);
    Recording_draw_helper helper;
    helper.draw(symbol_of({placed(on_vertices())}), polyline_of({{0, 0}, {10, 0}, {10, 10}}),
                placed_markers_graphic_rotation(c.rotation));
    const auto markers = helper.of("marker");
    ASSERT_EQ(markers.size(), 3u);
    const double turn = c.rotation * k_pi / 180;
    expect_transformation(placed_at(markers[0]), placement_at({0, 0}, turn));
    expect_transformation(placed_at(markers[1]), placement_at({10, 0}, k_pi / 4 + turn));
    expect_transformation(placed_at(markers[2]), placement_at({10, 10}, k_pi / 2 + turn));
    // The marker's own drawing sits there: its centre at the vertex.
    expect_near_point(helper.of("fill").at(2).world.transform(Point_2D(0, 0)), Point_2D(10, 10));
  }
}

TEST(Marker_layer_drawing, angle_to_line_locks_the_graphic_rotation) {
  for (bool locked : {true, false}) {
    SCOPED_TRACE(locked);
    Recording_draw_helper helper;
    helper.draw(symbol_of({placed(along_line(5, locked))}), polyline_of({{0, 0}, {0, 20}}), placed_markers_graphic_rotation(30));
    const auto markers = helper.of("marker");
    ASSERT_FALSE(markers.empty());
    const double expected = (locked ? 90.0 : 30.0) * k_pi / 180;
    for (const auto& marker : markers) {
      EXPECT_NEAR(std::atan2(marker.transformation.yx, marker.transformation.xx), expected, 1e-9);
      EXPECT_NEAR(marker.point.x, 0, 1e-9);
    }
  }
}

TEST(Marker_layer_drawing, world_anchored_placements_on_points) {
  // On point (105) with offsets (2, −1) points: each marker at its point,
  // the offsets in the transformation after the layer scale 2.
  auto placement = std::make_shared<cim::Marker_placement>();
  placement->set_type(105);
  placement->set_as_double(0, 2);
  placement->set_as_double(1, -1);
  Recording_draw_helper helper;
  helper.set_ref_scale_ratio(2);
  helper.draw(symbol_of({placed(placement)}), multipoint_of({{10, 10}, {20, 30}}));
  const auto markers = helper.of("marker");
  ASSERT_EQ(markers.size(), 2u);
  expect_near_point(markers[1].point, Point_2D(20, 30));
  expect_transformation(markers[1].transformation, Geometry::Transformation_2D(2, 0, 2, 0, 2, -1));
}

TEST(Marker_layer_drawing, inside_polygon_markers_are_drawn_inside_its_clip) {
  auto placement = std::make_shared<cim::Marker_placement>();
  placement->set_type(103);
  placement->set_as_double(0, 10);
  placement->set_as_double(1, 10);
  Recording_draw_helper helper;
  helper.draw(symbol_of({placed(placement)}), square(0, 0, 20, 20));
  EXPECT_EQ(helper.calls.front().kind, "push_clip");
  EXPECT_EQ(helper.calls.back().kind, "pop_clip");
  EXPECT_GE(helper.of("marker").size(), 4u);
  EXPECT_EQ(helper.of("push_clip").size(), 1u);
}

TEST(Stroke_layer_drawing, default_textured_stroke_lays_markers_along_the_line) {
  // A square marker 4 wide, laid end to end and turned with a vertical line.
  auto layer = std::make_shared<cim::Stroke_layer>();
  layer->set_stroke(std::make_shared<cim::Stroke>(square_marker(4)));
  Recording_draw_helper helper;
  helper.draw(symbol_of({layer}), polyline_of({{0, 0}, {0, 20}}));
  const auto markers = helper.of("marker");
  ASSERT_GE(markers.size(), 4u);
  for (std::size_t i = 1; i < markers.size(); ++i) {
    EXPECT_NEAR(markers[i].point.y - markers[i - 1].point.y, 4, 1e-9);
    EXPECT_NEAR(std::atan2(markers[i].transformation.yx, markers[i].transformation.xx), k_pi / 2, 1e-9);
  }
}

}  // namespace
}  // namespace Cim_test
}  // namespace Kaldo_pelltide
