// Marker layers on marker placements: the (cos a, −sin a, P.x, sin a, cos a,
// P.y) transformation of each placement reaching draw_marker, the rotation
// lock of along-line placements, world-anchored placements on points, the
// clip of inside-polygon grids, the default textured stroke's markers, and
// along-line markers placed while a dashed stroke walks the same line.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "cim_rasterizer/draw/symbol_draw_helper.h"
#include "cim_rasterizer/effects/geometric_effect.h"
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

// A stroke layer dashed 6 on, 3 off, with the given line dash ending.
std::shared_ptr<cim::Stroke_layer> dashed_stroke(int ending) {
  auto dash = std::make_shared<cim::Geometric_effect>();
  dash->set_type(14);
  dash->set_as_double_array(0, {6, 3});
  dash->set_as_integer(1, ending);
  auto layer = stroke_layer(1, k_black);
  layer->add_effect(dash);
  return layer;
}

// Every marker call's point and transformation, bit for bit.
void expect_same_markers(const Recording_draw_helper& actual, const Recording_draw_helper& expected) {
  const auto got = actual.of("marker"), want = expected.of("marker");
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    const Geometry::Transformation_2D &a = got[i].transformation, &b = want[i].transformation;
    ASSERT_TRUE(got[i].point.x == want[i].point.x && got[i].point.y == want[i].point.y && a.xx == b.xx &&
                a.xy == b.xy && a.xd == b.xd && a.yx == b.yx && a.yy == b.yy && a.yd == b.yd)
        << "marker " << i;
  }
}

TEST(Marker_layer_drawing, along_line_markers_beside_a_dashed_stroke_are_those_drawn_alone) {
  // Long enough to cross the walker's windows, with a zero-length segment.
  std::vector<Point_2D> zigzag;
  unsigned state = 7;
  for (int i = 0; i < 300; ++i) {
    state = state * 1103515245u + 12345u;
    zigzag.push_back(Point_2D(i, double(state >> 16 & 0x3FF) / 512.0));
    if (i == 100) zigzag.push_back(zigzag.back());
  }
  std::vector<Point_2D> ring;
  for (int i = 0; i < 200; ++i) ring.push_back(Point_2D(50 * std::cos(i * k_pi / 100), 40 * std::sin(i * k_pi / 100)));
  auto two_paths = polyline_of(zigzag);
  two_paths->add_path(*polyline_of({{0, 10}, {40, 10}}), 0, true);
  struct Geometry_case {
    const char* name;
    std::shared_ptr<Geometry::Geometry> geometry;
  };
  const Geometry_case geometries[] = {{"zigzag", polyline_of(zigzag)},
                                      {"ring", polygon_of(ring)},
                                      {"shorter than a dash", polyline_of({{0, 0}, {0.2, 0}})},
                                      {"two paths", two_paths}};
  for (const Geometry_case& g : geometries) {
    for (int endings = 0; endings <= 4; ++endings) {
      for (bool angle : {true, false}) {
        for (int dash_ending : {0, 2}) {
          SCOPED_TRACE(testing::Message() << g.name << ", endings " << endings << ", angle " << angle
                                          << ", dash ending " << dash_ending);
          auto placement = along_line(7, angle);
          placement->set_as_integer(1, endings);
          placement->set_as_double(4, 2.5);  // offset along the line
          placement->set_as_double(5, 3);    // custom ending offset
          placement->set_as_double(6, 0.5);  // offset to the left
          const auto markers = placed(placement);
          const auto stroke = dashed_stroke(dash_ending);
          Recording_draw_helper alone, dashes, after, before;
          alone.draw(symbol_of({markers}), g.geometry);
          dashes.draw(symbol_of({stroke}), g.geometry);
          after.draw(symbol_of({stroke, markers}), g.geometry);
          before.draw(symbol_of({markers, stroke}), g.geometry);
          ASSERT_FALSE(alone.of("marker").empty());
          expect_same_markers(after, alone);
          expect_same_markers(before, alone);
          // The dashes are drawn as without the markers, and the markers after them.
          const auto got = after.of("stroke"), want = dashes.of("stroke");
          ASSERT_EQ(got.size(), want.size());
          for (std::size_t i = 0; i < want.size(); ++i) {
            ASSERT_EQ(got[i].paths.size(), want[i].paths.size());
            for (std::size_t j = 0; j < want[i].paths.size(); ++j) {
              ASSERT_EQ(got[i].paths[j].size(), want[i].paths[j].size());
              for (std::size_t k = 0; k < want[i].paths[j].size(); ++k)
                ASSERT_TRUE(got[i].paths[j][k].x == want[i].paths[j][k].x && got[i].paths[j][k].y == want[i].paths[j][k].y);
            }
          }
          EXPECT_EQ(after.calls.back().kind, "fill");  // the last marker's own drawing
          EXPECT_EQ(before.calls.back().kind, "stroke");
        }
      }
    }
  }
}

}  // namespace
}  // namespace Cim_test
}  // namespace Kaldo_pelltide
