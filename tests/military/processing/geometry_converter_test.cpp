// Control points to geometry: the text reader, the property reader, and
// each kind's construction against vertices computed by hand, in a Web
// Mercator map (meters) with control points given in the map's reference
// and, for projection, in geographic coordinates.
#include "military/processing/geometry_converter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/model/multi_path.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/grids/projection_cache.h"
#include "map_renderer/values/property_set.h"
#include "military/dictionary/military_constants.h"
#include "military/processing/freehand_templates.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;
using Semantics = Geometry::Vertex_description::Semantics;

class Geometry_converter_test : public ::testing::Test {
 protected:
  std::shared_ptr<Geometry::Spatial_reference> mercator_ = Geometry::Spatial_reference::create(3857);
  std::shared_ptr<Projection_cache> cache_ = Projection_cache::create(mercator_);
  std::shared_ptr<Geometry_converter> converter_ = Geometry_converter::create(cache_);
  Property_set properties_;

  std::shared_ptr<Geometry::Geometry> convert(const std::string& points, const char* kind) {
    return converter_->control_points_to_geometry(points, mercator_, properties_, kind);
  }
  static std::vector<Point_2D> vertices(const Geometry::Geometry& geometry) {
    std::vector<Point_2D> out;
    if (const auto* point = dynamic_cast<const Geometry::Point*>(&geometry)) return {point->get_xy()};
    const auto& path = dynamic_cast<const Geometry::Multi_vertex_geometry&>(geometry);
    for (int i = 0; i < path.get_point_count(); ++i) out.push_back(path.get_xy(i));
    return out;
  }
  static double measure(const Geometry::Geometry& geometry, Semantics semantics) {
    return dynamic_cast<const Geometry::Multi_vertex_geometry&>(geometry).get_attribute_as_dbl(semantics, 0, 0);
  }
  static void expect_vertices(const Geometry::Geometry& geometry, const std::vector<Point_2D>& expected,
                              const char* what) {
    const auto got = vertices(geometry);
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, expected[i].x, 1e-9) << what << " vertex " << i;
      EXPECT_NEAR(got[i].y, expected[i].y, 1e-9) << what << " vertex " << i;
    }
  }
};

TEST_F(Geometry_converter_test, reading_control_points) {
  const struct {
    const char* text;
    std::vector<Point_2D> points;
  } cases[] = {
      {"1,2;3,4;5", {{1, 2}, {3, 4}}},
      {"1;2,3;;4", {{1, 2}, {3, 4}}},
      {" 1.5, -2e1", {{1.5, -20}}},
      {"a,2", {{0, 2}}},
      {"", {}},
      {";;,", {}},
  };
  for (const auto& c : cases) {
    std::vector<Point_2D> points{{9, 9}};
    Geometry_converter::control_points_string_to_points(c.text, points);
    ASSERT_EQ(points.size(), c.points.size()) << c.text;
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_EQ(points[i].x, c.points[i].x) << c.text;
      EXPECT_EQ(points[i].y, c.points[i].y) << c.text;
    }
  }
  EXPECT_TRUE(Geometry_converter::control_points_are_derivable(Military::gct_freehand_u));
  EXPECT_FALSE(Geometry_converter::control_points_are_derivable(Military::gct_indeterminate));
  EXPECT_FALSE(Geometry_converter::control_points_are_derivable("gct_point"));
}

TEST_F(Geometry_converter_test, properties_as_numbers) {
  Property_set p;
  p.set_property("int", Variant(7));
  p.set_property("bool", Variant(true));
  p.set_property("text", Variant(std::string("12.5")));
  p.set_property("empty_text", Variant(std::string()));
  p.set_property("bad", Variant(std::string("wide")));
  p.set_property("nothing", Variant());
  EXPECT_EQ(prop_as_double(p, "INT", 1), 7);  // names ignore case
  EXPECT_EQ(prop_as_double(p, "bool", 0), 1);
  EXPECT_EQ(prop_as_double(p, "text", 0), 12.5);
  EXPECT_TRUE(std::isnan(prop_as_double(p, "empty_text", 0)));
  EXPECT_EQ(prop_as_double(p, "nothing", 3), 3);
  EXPECT_EQ(prop_as_double(p, "absent", 4), 4);
  EXPECT_THROW(prop_as_double(p, "bad", 0), std::runtime_error);
}

TEST_F(Geometry_converter_test, paths_and_points) {
  const struct {
    const char* kind;
    const char* points;
    std::vector<Point_2D> vertices;  // empty: no geometry
  } cases[] = {
      {Military::gct_point, "5,6", {{5, 6}}},
      {Military::gct_polyline, "0,0", {}},
      {Military::gct_polyline, "0,0;10,0", {{0, 0}, {10, 0}}},
      {Military::gct_polygon, "0,0;10,0", {}},
      {Military::gct_arrow, "0,0;10,0;10,10", {{10, 10}, {10, 0}, {0, 0}}},
      {Military::gct_arrow, "0,0", {}},
      {Military::gct_open_triangle, "0,0;10,0;0,10", {{10, 0}, {0, 0}, {0, 10}}},
      {Military::gct_two_line, "0,0;10,0;0,10", {{0, 0}, {10, 0}, {0, 0}, {0, 10}}},
      {Military::gct_two_line_3_or_4_pt, "0,10;-2,0;2,0;0,-10", {{0, 0}, {0, 10}, {0, 0}, {0, -10}}},
      {Military::gct_u_or_t_shape, "0,0;10,0;5,8", {{5, 8}, {5, 0}}},
      {Military::gct_hook, "0,0;10,0;5,3", {{10, 0}, {0, 0}}},
      {Military::gct_parallel_lines_with_ticks, "0,0;10,0;0,4;10,4", {{0, 2}, {10, 2}}},
      {Military::gct_horns, "0,0;0,4;10,0;10,6", {{0, 2}, {10, 3}}},
      {Military::gct_indeterminate, "0,0;1,1", {}},
      {"GCT_Unknown", "0,0;1,1", {}},
      {Military::gct_polyline, "nan,0;1,1", {}},
      {Military::gct_polyline, "1e999,0;1,1", {}},
  };
  for (const auto& c : cases) {
    const auto geometry = convert(c.points, c.kind);
    if (c.vertices.empty()) {
      EXPECT_FALSE(geometry) << c.kind << " " << c.points;
      continue;
    }
    ASSERT_TRUE(geometry) << c.kind << " " << c.points;
    expect_vertices(*geometry, c.vertices, c.kind);
  }
}

// Control points near ±1e308 are finite, but the simplify of their area
// failed as an internal error (the text is a fuzzer's input): the geometry
// engine refuses such coordinates, and the converter builds nothing. So does
// a circle of radius 1e308 m around a point within the map.
TEST_F(Geometry_converter_test, control_points_beyond_the_geometry_engine_range_build_nothing) {
  const std::string text = "200PE_rip;_Trip;-1e\xff\xff" "8,1e3;_Trip;-1e308,1e308e308;88;-1e308@1e308;\x9b,;";
  std::vector<Point_2D> points;
  Geometry_converter::control_points_string_to_points(text, points);
  ASSERT_EQ(points.size(), 5u);
  EXPECT_EQ(points[3].x, 1e308);
  EXPECT_FALSE(convert(text, Military::gct_polygon));
  properties_.set_property("Radius", Variant(1e308));
  EXPECT_FALSE(convert("100,100", Military::gct_circular));
}

TEST_F(Geometry_converter_test, measures_on_vertex_0) {
  const auto tail = convert("0,10;-1,0;1,0", Military::gct_arrow_with_tail);
  ASSERT_TRUE(tail);
  expect_vertices(*tail, {{0, 0}, {0, 10}}, "tail");
  EXPECT_NEAR(measure(*tail, Semantics::texture_1D), 1, 1e-12);
  EXPECT_NEAR(measure(*tail, Semantics::texture_2D), 270, 1e-12);

  const auto u = convert("0,0;10,0;5,8", Military::gct_u_or_t_shape);
  EXPECT_NEAR(measure(*u, Semantics::texture_1D), 5, 1e-12);
  const auto lines = convert("0,0;10,0;5,3", Military::gct_parallel_lines);
  expect_vertices(*lines, {{0, 0}, {10, 0}}, "parallel lines");
  EXPECT_NEAR(measure(*lines, Semantics::texture_1D), 3, 1e-12);
  const auto horns = convert("0,0;0,4;10,0;10,6", Military::gct_horns);
  EXPECT_NEAR(measure(*horns, Semantics::texture_1D), 4, 1e-12);
  EXPECT_NEAR(measure(*horns, Semantics::texture_2D), 6, 1e-12);
  const auto two = convert("0,10;-2,0;2,0;0,-10", Military::gct_two_line_3_or_4_pt);
  EXPECT_NEAR(measure(*two, Semantics::texture_1D), 2, 1e-12);   // from (0, 0) to p2
  EXPECT_NEAR(measure(*two, Semantics::texture_2D), 90, 1e-12);  // due east

  // The tip of the triple arrow goes to p2's side, as far as p2 is from p0-p1.
  const auto left = convert("0,0;10,0;3,4", Military::gct_triple_arrow);
  expect_vertices(*left, {{5, 0}, {5, 4}}, "triple arrow left");
  const auto right = convert("0,0;10,0;3,-4", Military::gct_triple_arrow);
  expect_vertices(*right, {{5, 0}, {5, -4}}, "triple arrow right");
  EXPECT_NEAR(measure(*right, Semantics::texture_1D), 5, 1e-12);

  // The arrow with offset: the arrow of the other points, measured from the
  // offset point to the arrow's last segment.
  const auto offset = convert("0,0;10,0;20,0;5,7", Military::gct_arrow_with_offset);
  expect_vertices(*offset, {{20, 0}, {10, 0}, {0, 0}}, "arrow with offset");
  EXPECT_NEAR(measure(*offset, Semantics::texture_1D), 7, 1e-12);
}

TEST_F(Geometry_converter_test, circles_and_rectangles) {
  const auto circle = convert("0,0;0,5", Military::gct_circle);
  ASSERT_TRUE(circle);
  const auto ring = vertices(*circle);
  ASSERT_EQ(ring.size(), 33u);
  EXPECT_NEAR(ring[0].x, 0, 1e-9);
  EXPECT_NEAR(ring[0].y, 5, 1e-9);
  EXPECT_NEAR(ring[9].x, 5, 1e-9);  // clockwise: east after 90 degrees
  EXPECT_NEAR(ring[18].x, 0, 1e-9);
  EXPECT_NEAR(ring[18].y, -5, 1e-9);
  EXPECT_NEAR(ring[32].x, 5 * std::sin(320 * M_PI / 180), 1e-9);

  // 200 m by default, from due north, clockwise.
  const auto circular = convert("100,100", Military::gct_circular);
  ASSERT_TRUE(circular);
  EXPECT_NEAR(measure(*circular, Semantics::texture_1D), 200, 1e-9);
  const auto around = vertices(*circular);
  ASSERT_FALSE(around.empty());
  for (const auto& v : around) EXPECT_NEAR(Point_2D::distance(v, Point_2D(100, 100)), 200, 1e-6);
  properties_.set_property("Radius", Variant(0));
  EXPECT_FALSE(convert("100,100", Military::gct_circular));
  properties_.set_property("Radius", Variant(-5));
  EXPECT_FALSE(convert("100,100", Military::gct_circular));

  properties_.set_property("width", Variant(10));
  const auto rectangle = convert("0,0;20,0", Military::gct_rectangular);
  ASSERT_TRUE(rectangle);
  expect_vertices(*rectangle, {{0, 5}, {20, 5}, {20, -5}, {0, -5}}, "rectangular");
  EXPECT_NEAR(measure(*rectangle, Semantics::texture_1D), 10, 1e-12);

  properties_.set_property("length", Variant(20));
  properties_.set_property("orientation", Variant(90));
  const auto one_point = convert("0,0", Military::gct_rectangular_1pt);
  ASSERT_TRUE(one_point);
  expect_vertices(*one_point, {{-5, -10}, {-5, 10}, {5, 10}, {5, -10}}, "rectangular 1pt");

  properties_.set_property("width", Variant(std::string("wide")));
  EXPECT_THROW(convert("0,0;20,0", Military::gct_rectangular), std::runtime_error);
  properties_.set_property("width", Variant(0));
  EXPECT_FALSE(convert("0,0;20,0", Military::gct_rectangular));
  // An empty text reads as NaN, which passes the zero test and converts to
  // no width: a rectangle of width 0.
  properties_.set_property("width", Variant(std::string()));
  const auto flat = convert("0,0;20,0", Military::gct_rectangular);
  ASSERT_TRUE(flat);
  EXPECT_EQ(measure(*flat, Semantics::texture_1D), 0);
  // An infinite width would give vertices that are not finite: none.
  properties_.set_property("width", Variant(std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(convert("0,0;20,0", Military::gct_rectangular));
  EXPECT_FALSE(convert("0,0", Military::gct_rectangular_1pt));
}

TEST_F(Geometry_converter_test, points_from_another_reference) {
  const auto wgs84 = Geometry::Spatial_reference::create(4326);
  const auto point = converter_->control_points_to_geometry("0,0", wgs84, properties_, Military::gct_point);
  ASSERT_TRUE(point);
  expect_vertices(*point, {{0, 0}}, "origin");
  const auto line = converter_->control_points_to_geometry("0,0;1,0", wgs84, properties_, Military::gct_polyline);
  ASSERT_TRUE(line);
  EXPECT_NEAR(vertices(*line)[1].x, 6378137.0 * M_PI / 180, 1e-6);

  // A control point outside the geographic domain builds nothing.
  EXPECT_FALSE(converter_->control_points_to_geometry("0,100;0,0", wgs84, properties_, Military::gct_circle));

  // Without its cache the converter builds nothing.
  converter_ = Geometry_converter::create(Projection_cache::create(mercator_));
  EXPECT_FALSE(convert("0,0;1,1", Military::gct_polyline));
}

TEST_F(Geometry_converter_test, control_points_back_from_geometry) {
  auto lines = convert("0,0;10,0;5,2", Military::gct_parallel_lines);
  ASSERT_TRUE(lines);
  const struct {
    const char* kind;
    const char* text;
  } from_lines[] = {
      {Military::gct_parallel_lines, "0.00000,0.00000;10.00000,0.00000;10.00000,2.00000"},
      {Military::gct_parallel_lines_midline, "0.00000,0.00000;10.00000,0.00000;10.00000,-2.00000"},
      {Military::gct_t, "0.00000,0.00000;10.00000,0.00000;0.00000,2.00000"},
      {Military::gct_hook, "10.00000,0.00000;0.00000,0.00000;0.00000,-2.00000"},
      {Military::gct_indeterminate, ""},
      {"GCT_Unknown", ""},
      {Military::gct_freehand_line, ""},
  };
  for (const auto& c : from_lines)
    EXPECT_EQ(converter_->control_points_from_geometry(lines, mercator_, c.kind), c.text) << c.kind;

  // Round trips: the kinds whose control points come back as given, and
  // those whose points rebuild the same geometry.
  const struct {
    const char* kind;
    const char* points;
    const char* text;  // null: rebuild and compare the geometries
  } trips[] = {
      {Military::gct_point, "1.5,2", "1.50000,2.00000"},
      {Military::gct_polyline, "0,0;10,0;10,10", "0.00000,0.00000;10.00000,0.00000;10.00000,10.00000"},
      {Military::gct_arrow, "0,0;10,0;10,10", "0.00000,0.00000;10.00000,0.00000;10.00000,10.00000"},
      {Military::gct_open_triangle, "0,0;10,0;0,10", "0.00000,0.00000;10.00000,0.00000;0.00000,10.00000"},
      {Military::gct_two_line, "0,0;10,0;0,10", "0.00000,0.00000;10.00000,0.00000;0.00000,10.00000"},
      {Military::gct_two_line_3_or_4_pt, "0,0;10,0;0,10", "0.00000,0.00000;10.00000,0.00000;0.00000,10.00000"},
      {Military::gct_circle, "0,0;0,5", "0.00000,0.00000;0.00000,5.00000"},
      {Military::gct_circular, "100,100", "100.00000,100.00000"},
      {Military::gct_rectangular, "0,0;20,0", "0.00000,0.00000;20.00000,0.00000"},
      {Military::gct_rectangular_1pt, "3,4", "3.00000,4.00000"},
      {Military::gct_arrow_with_offset, "0,0;10,0;20,0;5,7", nullptr},
      {Military::gct_u_or_t_shape, "0,0;10,0;5,8", nullptr},
      {Military::gct_arrow_with_tail, "0,10;-1,0;1,0", nullptr},
      {Military::gct_triple_arrow, "0,0;10,0;3,4", nullptr},
      {Military::gct_parallel_lines_with_ticks, "0,0;10,0;0,4;10,4", nullptr},
      {Military::gct_horns, "0,0;0,4;10,0;10,6", nullptr},
      {Military::gct_two_line_3_or_4_pt, "0,10;-2,0;2,0;0,-10", nullptr},
  };
  for (const auto& c : trips) {
    const auto geometry = convert(c.points, c.kind);
    ASSERT_TRUE(geometry) << c.kind;
    const std::string text = converter_->control_points_from_geometry(geometry, mercator_, c.kind);
    if (c.text) {
      EXPECT_EQ(text, c.text) << c.kind;
      continue;
    }
    const auto rebuilt = convert(text, c.kind);
    ASSERT_TRUE(rebuilt) << c.kind << " " << text;
    expect_vertices(*rebuilt, vertices(*geometry), c.kind);
    EXPECT_NEAR(measure(*rebuilt, Semantics::texture_1D), measure(*geometry, Semantics::texture_1D), 1e-4) << c.kind;
  }

  // A polygon gets its first point again unless it is closed already.
  auto open = std::make_shared<Geometry::Polygon>();
  open->start_path(0, 0);
  open->line_to(0, 1);
  open->line_to(1, 1);
  EXPECT_EQ(converter_->control_points_from_geometry(open, mercator_, Military::gct_polygon),
            "0.00000,0.00000;0.00000,1.00000;1.00000,1.00000;0.00000,0.00000");
  auto closed = std::make_shared<Geometry::Polyline>();
  closed->start_path(0, 0);
  closed->line_to(0, 1);
  closed->line_to(0, 0);
  EXPECT_EQ(converter_->control_points_from_geometry(closed, mercator_, Military::gct_polygon),
            "0.00000,0.00000;0.00000,1.00000;0.00000,0.00000");
  // Layouts the kind does not know: short two lines give nothing, a circle
  // of too few vertices throws.
  EXPECT_EQ(converter_->control_points_from_geometry(closed, mercator_, Military::gct_two_line), "");
  EXPECT_THROW(converter_->control_points_from_geometry(closed, mercator_, Military::gct_circle), std::out_of_range);

  // Into another reference: the map's meters back to degrees.
  const auto wgs84 = Geometry::Spatial_reference::create(4326);
  const auto point = converter_->control_points_to_geometry("10,20", wgs84, properties_, Military::gct_point);
  EXPECT_EQ(converter_->control_points_from_geometry(point, wgs84, Military::gct_point), "10.00000,20.00000");
  // A geometry that does not project into the reference has no control
  // points there (a point near the null island into a state plane zone).
  const auto zone = Geometry::Spatial_reference::create(2733);
  ASSERT_TRUE(zone);
  for (const auto& kind_points : {std::make_pair(Military::gct_point, "30,30"),
                                  std::make_pair(Military::gct_polyline, "30,30;40,40")}) {
    const auto geometry = convert(kind_points.second, kind_points.first);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(converter_->control_points_from_geometry(geometry, zone, kind_points.first), "") << kind_points.first;
  }
}

TEST_F(Geometry_converter_test, freehand_graphics) {
  std::vector<Point_2D> arrow_template, line_template;
  Geometry_converter::control_points_string_to_points(c_str_local_freehand_arrow_coords, arrow_template);
  Geometry_converter::control_points_string_to_points(c_str_local_freehand_line_coords, line_template);
  ASSERT_EQ(arrow_template.size(), 26u);
  ASSERT_EQ(line_template.size(), 46u);
  const auto text_of = [](const std::vector<Point_2D>& points) {
    std::string text;
    for (const auto& q : points) text += (text.empty() ? "" : ";") + std::to_string(q.x) + "," + std::to_string(q.y);
    return text;
  };

  // The arrow's own control points (p0 = control 1, p1 = control 3, p2 =
  // control 2) give the template back, within the rounding of its controls.
  const std::string arrow_points =
      text_of({c_pnt_freehand_arrow_control1, c_pnt_freehand_arrow_control3, c_pnt_freehand_arrow_control2});
  const auto arrow = convert(arrow_points, Military::gct_freehand_arrow);
  ASSERT_TRUE(arrow);
  const auto bent = vertices(*arrow);
  ASSERT_EQ(bent.size(), 26u);
  for (std::size_t i = 0; i < bent.size(); ++i) {
    EXPECT_NEAR(bent[i].x, arrow_template[i].x, 1e-5) << i;
    EXPECT_NEAR(bent[i].y, arrow_template[i].y, 1e-5) << i;
  }
  std::vector<Point_2D> back;
  Geometry_converter::control_points_string_to_points(
      converter_->control_points_from_geometry(arrow, mercator_, Military::gct_freehand_arrow), back);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_NEAR(back[1].x, arrow_template[25].x, 1e-4);
  EXPECT_NEAR(back[2].y, arrow_template[12].y, 1e-4);

  // The reverse arrow starts on p1 and ends on p0.
  const auto reverse = convert(arrow_points, Military::gct_freehand_reverse_arrow);
  ASSERT_TRUE(reverse);
  const auto turned = vertices(*reverse);
  EXPECT_NEAR(turned.front().x, c_pnt_freehand_arrow_control3.x, 1e-5);
  EXPECT_NEAR(turned.back().x, c_pnt_freehand_arrow_control1.x, 1e-5);

  // A three-point line: 46 vertices from p0 through p2 (index 22) to p1.
  const auto line = convert("0,0;100,0;50,40", Military::gct_freehand_line);
  ASSERT_TRUE(line);
  const auto drawn = vertices(*line);
  ASSERT_EQ(drawn.size(), 46u);
  EXPECT_NEAR(drawn[0].x, 0, 1e-4);
  EXPECT_NEAR(drawn[22].x, 50, 1e-4);
  EXPECT_NEAR(drawn[22].y, 40, 1e-4);
  EXPECT_NEAR(drawn[45].x, 100, 1e-4);
  // More points: the path A, C, D, E, B, which gives nothing back.
  const auto longer = convert("0,0;40,0;10,5;20,5;30,5", Military::gct_freehand_line);
  ASSERT_TRUE(longer);
  expect_vertices(*longer, {{0, 0}, {10, 5}, {20, 5}, {30, 5}, {40, 0}}, "freehand line");
  EXPECT_EQ(converter_->control_points_from_geometry(longer, mercator_, Military::gct_freehand_line), "");
  EXPECT_FALSE(convert("0,0;1,1", Military::gct_freehand_arrow));

  // The U: p3, p2, the half circle from p2 to p1 about their middle, p1, p0;
  // written back p0; p1; p2; p3.
  const auto u = convert("0,10;0,0;10,0;10,10", Military::gct_freehand_u);
  ASSERT_TRUE(u);
  const auto outline = vertices(*u);
  ASSERT_GE(outline.size(), 4u);
  for (std::size_t i = 2; i + 2 < outline.size(); ++i)
    EXPECT_NEAR(Point_2D::distance(outline[i], Point_2D(5, 0)), 5, 1e-9) << i;
  EXPECT_EQ(converter_->control_points_from_geometry(u, mercator_, Military::gct_freehand_u),
            "0.00000,10.00000;0.00000,0.00000;10.00000,0.00000;10.00000,10.00000");
  EXPECT_FALSE(convert("0,10;0,0;10,0", Military::gct_freehand_u));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
