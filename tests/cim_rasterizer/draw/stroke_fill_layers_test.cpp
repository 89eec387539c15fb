// The traversal's stroke and fill layers: which geometries they draw, stroke
// colours and widths, every fill pattern kind, hatch lines and the default
// textured fill and stroke.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cim_rasterizer/draw/symbol_draw_helper.h"
#include "cim_rasterizer/model/gradient_pattern.h"
#include "cim_rasterizer/model/hatch_pattern.h"
#include "cim_rasterizer/model/marker_pattern.h"
#include "cim_rasterizer/model/picture_marker.h"
#include "cim_rasterizer/model/simple_marker.h"
#include "cim_rasterizer/model/texture_pattern.h"
#include "cim_rasterizer/model/tiled_pattern.h"
#include "cim_rasterizer/model/vector_marker.h"
#include "geometry/model/envelope.h"
#include "tests/cim_rasterizer/draw/draw_test_support.h"

namespace Kaldo_pelltide {
namespace Cim_test {
namespace {

std::shared_ptr<Geometry::Geometry> envelope_of(double x0, double y0, double x1, double y1) {
  return std::make_shared<Geometry::Envelope>(x0, y0, x1, y1);
}

TEST(Stroke_layer_drawing, geometries_widths_and_colours) {
  struct Case {
    const char* name;
    std::shared_ptr<Geometry::Geometry> geometry;
    std::shared_ptr<cim::Stroke> stroke;
    int strokes;
    cim::Color_RGBA color;
    std::size_t vertices;
  };
  auto hatched = std::make_shared<cim::Stroke>(1, k_red, cim::Cap_type::butt, cim::Join_type::miter);
  hatched->set_pattern(std::make_shared<cim::Hatch_pattern>(k_red, 1, 5, 0));
  auto stroke = [](double width, cim::Color_RGBA color) {
    return std::make_shared<cim::Stroke>(width, color, cim::Cap_type::butt, cim::Join_type::miter);
  };
  const Case cases[] = {
      {"polyline", polyline_of({{0, 0}, {5, 0}, {5, 5}}), stroke(1, k_red), 1, k_red, 3},
      {"polygon", square(0, 0, 2, 2), stroke(1, k_red), 1, k_red, 4},
      {"envelope as a closed rectangle", envelope_of(1, 2, 3, 4), stroke(1, k_red), 1, k_red, 4},
      {"point", point_at(1, 1), stroke(1, k_red), 0, {}, 0},
      {"multipoint", multipoint_of({{1, 1}, {2, 2}}), stroke(1, k_red), 0, {}, 0},
      {"width 0", square(0, 0, 2, 2), stroke(0, k_red), 0, {}, 0},
      {"transparent", square(0, 0, 2, 2), stroke(1, cim::Color_RGBA(255, 0, 0, 0)), 0, {}, 0},
      {"hatch pattern strokes black", square(0, 0, 2, 2), hatched, 1, k_black, 4},
      {"no stroke", square(0, 0, 2, 2), nullptr, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto layer = std::make_shared<cim::Stroke_layer>();
    layer->set_stroke(c.stroke);
    Recording_draw_helper helper;
    helper.draw(symbol_of({layer}), c.geometry);
    ASSERT_EQ(helper.of("stroke").size(), static_cast<std::size_t>(c.strokes));
    ASSERT_EQ(helper.calls.size(), static_cast<std::size_t>(c.strokes));
    if (c.strokes == 0)
      continue;
    EXPECT_EQ(helper.calls[0].color, c.color);
    ASSERT_EQ(helper.calls[0].paths.size(), 1u);
    EXPECT_EQ(helper.calls[0].paths[0].size(), c.vertices);
  }
}

TEST(Stroke_layer_drawing, envelope_is_stroked_as_its_rectangle) {
  Recording_draw_helper helper;
  helper.draw(symbol_of({stroke_layer(1, k_red)}), envelope_of(1, 2, 3, 4));
  ASSERT_EQ(helper.calls.size(), 1u);
  Geometry::Envelope_2D box;
  box.set_from_points(helper.calls[0].paths[0].data(), 4);
  EXPECT_TRUE(box.equals(Geometry::Envelope_2D(1, 2, 3, 4)));
}

TEST(Stroke_layer_drawing, stroke_texture_marker_goes_to_the_textured_stroke) {
  auto marker = std::make_shared<cim::Simple_marker>();
  marker->set_size(4);
  auto layer = std::make_shared<cim::Stroke_layer>();
  layer->set_stroke(std::make_shared<cim::Stroke>(marker));
  Recording_draw_helper helper;
  helper.draw(symbol_of({layer}), polyline_of({{0, 0}, {10, 0}}));
  ASSERT_EQ(helper.of("textured_stroke").size(), 1u);
  EXPECT_EQ(helper.calls[0].marker, marker);
  EXPECT_EQ(helper.of("stroke").size(), 0u);
}

TEST(Fill_layer_drawing, every_pattern_kind_reaches_its_primitives) {
  auto texture_marker = square_marker(4);
  auto tiled = std::make_shared<cim::Tiled_pattern>();
  tiled->set_url("data:image/png;base64,");
  tiled->set_height(6);
  tiled->set_scale_x(2);
  tiled->set_rotation(10);
  struct Case {
    const char* name;
    std::shared_ptr<cim::Pattern> pattern;
    const char* first_kinds;  // the kinds the calls begin with
  };
  const Case cases[] = {
      {"solid", std::make_shared<cim::Solid_pattern>(k_blue), "fill"},
      {"hatch: strokes inside a clip", std::make_shared<cim::Hatch_pattern>(k_red, 1, 5, 0),
       "push_clip stroke pop_clip"},
      {"marker pattern paints nothing", std::make_shared<cim::Marker_pattern>(), ""},
      {"gradient paints black", std::make_shared<cim::Gradient_pattern>(), "fill"},
      {"tiled", tiled, "textured_fill push_clip"},
      {"texture", std::make_shared<cim::Texture_pattern>(texture_marker, 20), "textured_fill push_clip"},
      {"no pattern", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recording_draw_helper helper;
    helper.draw(symbol_of({fill_layer(c.pattern)}), square(0, 0, 10, 10));
    EXPECT_EQ(helper.kinds().substr(0, std::string(c.first_kinds).size()), c.first_kinds);
    if (std::string(c.first_kinds).empty()) {
      EXPECT_TRUE(helper.calls.empty());
    }
  }
  // The colours and markers the primitives receive.
  {
    Recording_draw_helper helper;
    helper.draw(symbol_of({solid_fill(k_blue), fill_layer(std::make_shared<cim::Gradient_pattern>())}),
                square(0, 0, 10, 10));
    ASSERT_EQ(helper.kinds(), "fill fill");
    EXPECT_EQ(helper.calls[0].color, k_blue);
    EXPECT_EQ(helper.calls[1].color, k_black);
  }
  {
    Recording_draw_helper helper;
    helper.draw(symbol_of({fill_layer(tiled)}), square(0, 0, 10, 10));
    const auto& call = helper.calls.at(0);
    auto picture = std::dynamic_pointer_cast<cim::Picture_marker>(call.marker);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->get_url(), tiled->get_url());
    EXPECT_DOUBLE_EQ(picture->get_size(), 6);
    EXPECT_DOUBLE_EQ(picture->get_scale_x(), 2);
    EXPECT_DOUBLE_EQ(call.point.x, 10);  // the angle: graphic rotation 0 + pattern rotation
  }
  {
    Recording_draw_helper helper;
    helper.draw(symbol_of({fill_layer(std::make_shared<cim::Texture_pattern>(texture_marker, 20))}),
                square(0, 0, 10, 10));
    EXPECT_EQ(helper.calls.at(0).marker, texture_marker);
    EXPECT_DOUBLE_EQ(helper.calls.at(0).point.x, 20);
  }
}

TEST(Fill_layer_drawing, polylines_are_filled_only_inside_vector_marker_graphics) {
  Recording_draw_helper top;
  top.draw(symbol_of({solid_fill(k_red)}), polyline_of({{0, 0}, {1, 0}, {1, 1}}));
  EXPECT_TRUE(top.calls.empty());

  auto vector = std::make_shared<cim::Vector_marker>();
  vector->set_size(2);
  vector->set_frame(Geometry::Envelope_2D(0, 0, 2, 2));
  vector->add_graphic(polyline_of({{0, 0}, {1, 0}, {1, 1}}), symbol_of({solid_fill(k_red)}));
  Recording_draw_helper inside;
  inside.draw(symbol_of({marker_layer(vector)}), point_at(0, 0));
  EXPECT_EQ(inside.of("fill").size(), 1u);
}

// The hatch lines of a fill on the square (0, 0)–(10, 10), as the recorded
// strokes of the default line symbol.
std::vector<std::vector<Point_2D>> hatch_lines(double separation, double rotation, double units = 1) {
  auto hatch = std::make_shared<cim::Hatch_pattern>(k_red, 1, separation, rotation);
  Recording_draw_helper helper;
  helper.set_geom_units_per_point(units);
  helper.draw(symbol_of({fill_layer(hatch)}), square(0, 0, 10, 10));
  const auto strokes = helper.of("stroke");
  return strokes.empty() ? std::vector<std::vector<Point_2D>>() : strokes[0].paths;
}

TEST(Fill_layer_drawing, hatch_lines_cover_the_area_across_the_rotation) {
  // Separation 5 at rotation 0: the grown box is (−2.5, −2.5)–(12.5, 12.5);
  // the grid starts on the multiple of 5 below its lower side, so lines run
  // at y = 0, 5, 10, 15 and 20 (those outside the square are clipped away).
  const auto lines = hatch_lines(5, 0);
  ASSERT_EQ(lines.size(), 5u);
  for (std::size_t j = 0; j < lines.size(); ++j) {
    SCOPED_TRACE(j);
    ASSERT_EQ(lines[j].size(), 2u);
    expect_near_point(lines[j][0], Point_2D(-2.5, 5.0 * j));
    expect_near_point(lines[j][1], Point_2D(12.5, 5.0 * j));
  }
  // Rotations are brought into [0, 180]: 270 draws as 90, −30 as 150, 540 as
  // 180; a huge angle does not loop.
  const struct {
    double rotation, same_as;
  } rotations[] = {{270, 90}, {-30, 150}, {540, 180}, {-180, 0}};
  for (const auto& r : rotations) {
    SCOPED_TRACE(r.rotation);
    const auto turned = hatch_lines(5, r.rotation), reference = hatch_lines(5, r.same_as);
    ASSERT_EQ(turned.size(), reference.size());
    for (std::size_t j = 0; j < turned.size(); ++j) {
      expect_near_point(turned[j][0], reference[j][0], 1e-9);
      expect_near_point(turned[j][1], reference[j][1], 1e-9);
    }
  }
  EXPECT_FALSE(hatch_lines(5, 1e300).empty());
  // Lines at rotation 90 are vertical, 5 apart.
  const auto vertical = hatch_lines(5, 90);
  ASSERT_GE(vertical.size(), 3u);
  EXPECT_NEAR(vertical[0][0].x, vertical[0][1].x, 1e-9);
  EXPECT_NEAR(std::fabs(vertical[1][0].x - vertical[0][0].x), 5, 1e-9);
  // The separation is in points: two geometry units per point double it.
  const auto wide = hatch_lines(2.5, 0, 2);
  ASSERT_EQ(wide.size(), lines.size());
  expect_near_point(wide[1][0], lines[1][0]);
  // Separation 0 draws no line; a negative one is used as positive.
  EXPECT_TRUE(hatch_lines(0, 0).empty());
  EXPECT_EQ(hatch_lines(-5, 0).size(), lines.size());
}

TEST(Fill_layer_drawing, hatch_below_the_origin_keeps_its_first_line) {
  // The square (0, −22)–(10, −12): lines must run every 5 units from its lower
  // side up, so no gap wider than the separation is left at the bottom.
  auto hatch = std::make_shared<cim::Hatch_pattern>(k_red, 1, 5, 0);
  Recording_draw_helper helper;
  helper.draw(symbol_of({fill_layer(hatch)}), square(0, -22, 10, -12));
  const auto lines = helper.of("stroke").at(0).paths;
  ASSERT_FALSE(lines.empty());
  EXPECT_LE(lines.front()[0].y, -22 + 5);
  EXPECT_GE(lines.back()[0].y, -12);
}

TEST(Fill_layer_drawing, default_textured_fill_tiles_from_the_lower_left_corner) {
  // A 10 × 10 device-unit area and a marker 4 units wide and high: a 3 × 3 grid.
  auto marker = square_marker(4);
  Recording_draw_helper helper;
  helper.draw(symbol_of({fill_layer(std::make_shared<cim::Texture_pattern>(marker, 0))}), square(0, 0, 10, 10));
  const auto markers = helper.of("marker");
  ASSERT_EQ(markers.size(), 9u);
  // Device y is flipped: the area runs from −10 to 0 in device units, and the
  // first tile's envelope starts at its lower left corner.
  expect_near_point(markers[0].point, Point_2D(2, 8));
  expect_near_point(markers[1].point, Point_2D(6, 8));
  expect_near_point(markers[3].point, Point_2D(2, 4));
  EXPECT_EQ(helper.calls.front().kind, "textured_fill");
  EXPECT_EQ(helper.calls[1].kind, "push_clip");
  EXPECT_EQ(helper.calls.back().kind, "pop_clip");
  // A marker without extent tiles nothing (and does not loop).
  Recording_draw_helper flat;
  flat.draw(symbol_of({fill_layer(std::make_shared<cim::Texture_pattern>(square_marker(0), 0))}),
            square(0, 0, 10, 10));
  EXPECT_EQ(flat.kinds(), "textured_fill push_clip pop_clip");
}

}  // namespace
}  // namespace Cim_test
}  // namespace Kaldo_pelltide
