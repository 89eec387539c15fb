// The traversal's marker layers and the default marker drawing: markers on
// the geometry's own vertices, clips of inside-polygon placements, the image
// fast path, vector markers (nested too) with their frames and scales, and
// character, picture and simple markers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cim_rasterizer/draw/symbol_draw_helper.h"
#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/effects/text_placement.h"
#include "cim_rasterizer/model/character_marker.h"
#include "cim_rasterizer/model/overrides.h"
#include "cim_rasterizer/model/picture_marker.h"
#include "cim_rasterizer/model/simple_marker.h"
#include "cim_rasterizer/model/vector_marker.h"
#include "cim_rasterizer/properties/property.h"
#include "geometry/model/envelope.h"
#include "tests/cim_rasterizer/draw/draw_test_support.h"

namespace Kaldo_pelltide {
namespace Cim_test {
namespace {

// Converts the degrees that markers and overrides take into the radians that the matrices and
// placement angles are checked in.
const double kMarker_drawing_pi = 3.14159265358979323846;

// In these tests kind 0 draws a circle and kind 1 a square. With the default outline width of 0 no
// stroke is drawn whatever the outline colour, so callers that pass only a fill get a single fill
// call.
std::shared_ptr<cim::Simple_marker> simple(double size, int kind, cim::Color_RGBA fill, double outline_width = 0,
                                           cim::Color_RGBA outline = cim::Color_RGBA()) {
  auto marker = std::make_shared<cim::Simple_marker>();
  marker->set_size(size);
  marker->set_simple_marker_type(kind);
  marker->set_fill_color(fill);
  marker->set_outline_width(outline_width);
  marker->set_outline_color(outline);
  return marker;
}

// A vector marker of size `size` over the frame (0, 0)–(frame, frame), one graphic.
std::shared_ptr<cim::Vector_marker> vector_marker(double size, double frame,
                                                  std::shared_ptr<Geometry::Geometry> graphic,
                                                  std::shared_ptr<cim::Symbol> symbol) {
  // The frame is square, so one factor, size / frame, scales both axes: size 10 over a frame of 20
  // gives 0.5. No anchor is set here. Tests that want the frame's centre on the placement point
  // call set_anchor_point(0, 0) themselves, since otherwise the centre keeps its own coordinates
  // as an extra shift.
  auto marker = std::make_shared<cim::Vector_marker>();
  marker->set_size(size);
  marker->set_frame(Geometry::Envelope_2D(0, 0, frame, frame));
  marker->add_graphic(std::move(graphic), std::move(symbol));
  return marker;
}

// The record names no layer (its identifier is empty) and turns the whole graphic. Its value has
// to be a double, because a record of this kind that holds a string is ignored.
std::shared_ptr<cim::Overrides> marker_drawing_graphic_rotation(double degrees) {
  auto overrides = std::make_shared<cim::Overrides>();
  overrides->get_overrides().push_back({"", 2, std::make_unique<cim::Property_val<double>>(degrees)});
  return overrides;
}

// Without a placement object the traversal visits the geometry's own vertices in their stored
// order, and the layer's scale goes into the transformation handed over with each marker.
TEST(Marker_layer_drawing, without_placement_markers_go_on_every_vertex) {
  struct Case {
    const char* name;
    std::shared_ptr<Geometry::Geometry> geometry;
    std::vector<Point_2D> points;
  };
  // Repeated points each get a marker, so the multipoint yields three. The polygon's ring yields
  // four, with no second marker where it closes. An envelope has no vertices to visit and an empty
  // point has no position, so both draw nothing and raise no error.
  const Case cases[] = {
      {"point", point_at(1, 2), {{1, 2}}},
      {"multipoint", multipoint_of({{1, 2}, {3, 4}, {3, 4}}), {{1, 2}, {3, 4}, {3, 4}}},
      {"polyline of 4 vertices", polyline_of({{0, 0}, {1, 0}, {1, 1}, {2, 1}}), {{0, 0}, {1, 0}, {1, 1}, {2, 1}}},
      {"polygon", square(0, 0, 1, 1), {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
      {"envelope", std::make_shared<Geometry::Envelope>(0, 0, 1, 1), {}},
      {"empty point", std::make_shared<Geometry::Point>(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recording_draw_helper helper;
    // The ratio differs from 1 so that its effect shows in the matrix: the diagonal becomes 2,
    // while the marker's own size of 4 does not appear there.
    helper.set_ref_scale_ratio(2);
    helper.draw(symbol_of({marker_layer(simple(4, 0, k_red))}), c.geometry);
    const auto markers = helper.of("marker");
    // The count must stop the test on a mismatch, because the loop below uses the same index for
    // the recorded markers and the expected points.
    ASSERT_EQ(markers.size(), c.points.size());
    for (std::size_t i = 0; i < markers.size(); ++i) {
      expect_near_point(markers[i].point, c.points[i]);
      // The layer scale at the top level is the reference scale ratio.
      expect_transformation(markers[i].transformation, Geometry::Transformation_2D(2, 0, 0, 0, 2, 0));
    }
  }
}

// A graphic rotation is counter-clockwise. The matrix lists xx, xy, xd, yx, yy, yd, so 30° takes
// (1, 0) to (cos 30°, sin 30°), about (0.866, 0.5). The last entry of each row stays 0 because the
// position travels separately, as the marker's point.
TEST(Marker_layer_drawing, graphic_rotation_turns_markers_without_placement) {
  Recording_draw_helper helper;
  helper.draw(symbol_of({marker_layer(simple(4, 0, k_red))}), point_at(0, 0), marker_drawing_graphic_rotation(30));
  const auto markers = helper.of("marker");
  ASSERT_EQ(markers.size(), 1u);
  const double a = 30 * kMarker_drawing_pi / 180;
  expect_transformation(markers[0].transformation,
                        Geometry::Transformation_2D(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0));
}

// A clip needs three things together: the inside-polygon type, a polygon to clip to, and no text
// placement on the layer. Each unclipped row breaks exactly one of them.
TEST(Marker_layer_drawing, inside_polygon_placements_clip_to_polygons_only) {
  struct Case {
    const char* name;
    int placement_type;
    bool text_placement;
    std::shared_ptr<Geometry::Geometry> geometry;
    bool clipped;
  };
  const Case cases[] = {
      {"inside polygon on a polygon", 103, false, square(0, 0, 4, 4), true},
      {"inside polygon on a polyline", 103, false, polyline_of({{0, 0}, {4, 0}}), false},
      {"along line on a polygon", 100, false, square(0, 0, 4, 4), false},
      {"a text placement takes precedence", 103, true, square(0, 0, 4, 4), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto layer = marker_layer(simple(4, 0, k_red));
    auto placement = std::make_shared<cim::Marker_placement>();
    placement->set_type(c.placement_type);
    layer->set_marker_placement(placement);
    // The marker placement of type 103 stays on the layer, so this row shows that the mere
    // presence of a text placement is enough to drop the clip.
    if (c.text_placement) {
      auto text = std::make_shared<cim::Text_placement>();
      text->set_type(200);
      layer->set_text_placement(text);
    }
    Recording_draw_helper helper;
    helper.draw(symbol_of({layer}), c.geometry);
    // Pushes and pops are counted apart so that an unbalanced pair is noticed; a clip left on the
    // stack would also cut whatever is drawn next.
    const std::size_t clips = c.clipped ? 1 : 0;
    EXPECT_EQ(helper.of("push_clip").size(), clips);
    EXPECT_EQ(helper.of("pop_clip").size(), clips);
    if (c.clipped) {
      // The clip has to enclose everything the layer draws, so it is the very first recorded call
      // and its removal the very last. Its single path is the square's ring.
      EXPECT_EQ(helper.calls.front().kind, "push_clip");
      EXPECT_EQ(helper.calls.front().paths.size(), 1u);
      EXPECT_EQ(helper.calls.back().kind, "pop_clip");
    }
  }
}

// The fast path turns a marker into an image once and reuses it at every position. It applies only
// while the reference scale ratio is 1; at ratio 2 the same marker goes through the ordinary fill,
// even though an image is on offer.
TEST(Marker_drawing, rasterized_markers_draw_as_one_image_at_ratio_one) {
  for (double ratio : {1.0, 2.0}) {
    SCOPED_TRACE(ratio);
    Recording_draw_helper helper;
    // Giving the recording helper an image lets its rasterizing step succeed, so what decides
    // between the two branches below is the ratio alone.
    helper.marker_image = std::make_shared<cim::Image>();
    helper.set_ref_scale_ratio(ratio);
    helper.set_device_rotation(0.25);
    helper.draw(symbol_of({marker_layer(simple(4, 0, k_red)), stroke_layer(1, k_red)}),
                polyline_of({{0, 0}, {10, 0}}));
    if (ratio == 1.0) {
      EXPECT_EQ(helper.kinds(), "marker image marker image stroke");
      // The line has two vertices and so two image calls, but one rasterization: the image is
      // shared between the positions.
      EXPECT_EQ(helper.rasterize_marker_calls, 1);
      // Index 1 is the marker on the second vertex, (10, 0). The first vertex is the origin, where
      // a missing translation would go unnoticed.
      const auto image = helper.of("image")[1];
      EXPECT_DOUBLE_EQ(image.placement.scale, 1.0);
      EXPECT_DOUBLE_EQ(image.placement.angle, 0.25);
      // The marker's point reaches the image through the marker anchor.
      expect_near_point(image.world.transform(Point_2D(0, 0)), Point_2D(10, 0));
    } else {
      EXPECT_EQ(helper.kinds(), "marker fill marker fill stroke");
    }
  }
}

TEST(Marker_drawing, vector_marker_scales_its_graphics_about_the_frame_centre) {
  // Size 10 over the frame (0, 0)–(20, 20): factor 0.5, the centre (10, 10)
  // stays where it is in the marker frame; the marker sits at (100, 200).
  auto marker = vector_marker(10, 20, square(0, 0, 20, 20), symbol_of({solid_fill(k_red)}));
  Recording_draw_helper helper;
  helper.draw(symbol_of({marker_layer(marker)}), point_at(100, 200));
  const auto fills = helper.of("fill");
  ASSERT_EQ(fills.size(), 1u);
  expect_near_point(fills[0].paths[0][2], Point_2D(20, 20));  // paths stay in marker points
  // The centre keeps its frame coordinates, so it lands at (100 + 10, 200 + 10). The corner (0, 0)
  // lies 10 away from it on each axis, which the factor halves: 10 − 5 = 5, giving (105, 205).
  expect_near_point(fills[0].world.transform(Point_2D(10, 10)), Point_2D(110, 210));
  expect_near_point(fills[0].world.transform(Point_2D(0, 0)), Point_2D(105, 205));
  // With 2 geometry units per point a marker point is 2 geometry units.
  Recording_draw_helper coarse;
  // The unit conversion applies to the marker's own coordinates and not to its placement point:
  // the corner at 5 becomes 10, giving (110, 210), and the corner (20, 20), at 15 after scaling,
  // becomes 30, giving (130, 230).
  coarse.set_geom_units_per_point(2);
  coarse.draw(symbol_of({marker_layer(marker)}), point_at(100, 200));
  expect_near_point(coarse.of("fill").at(0).world.transform(Point_2D(0, 0)), Point_2D(110, 210));
  expect_near_point(coarse.of("fill").at(0).world.transform(Point_2D(20, 20)), Point_2D(130, 230));
  // Drawing a marker changes the helper's world transformation for the time of its graphics. It
  // must be back to the identity afterwards, or later draws with this helper would be shifted and
  // scaled.
  expect_transformation(coarse.to_world_transfo(), Geometry::Transformation_2D());
}

TEST(Marker_drawing, vector_marker_rotation_and_offset) {
  // Anchored at its frame's centre, counter-clockwise 90°, moved by (1, 2)
  // points after turning.
  auto marker = vector_marker(2, 2, square(0, 0, 2, 2), symbol_of({solid_fill(k_red)}));
  // Puts the frame's centre on the placement point. Size and frame are both 2, so the factor is 1
  // and only the turn and the offset move anything.
  marker->set_anchor_point(Point_2D(0, 0));
  marker->set_rotation(90);
  marker->set_rotate_clockwise(false);
  marker->set_offset_x(1);
  marker->set_offset_y(2);
  Recording_draw_helper helper;
  helper.draw(symbol_of({marker_layer(marker)}), point_at(0, 0));
  const auto fill = helper.of("fill").at(0);
  // The frame centre (1, 1) goes to the origin, turns, then moves by (1, 2).
  expect_near_point(fill.world.transform(Point_2D(1, 1)), Point_2D(1, 2));
  // This point lies (1, 0) from the centre. The turn makes that (0, 1) and the offset then gives
  // (1, 3). Turning after the offset would give another result, so the check fixes the order of
  // the two steps.
  expect_near_point(fill.world.transform(Point_2D(2, 1)), Point_2D(1, 3));
}

TEST(Marker_drawing, nested_vector_markers_draw_inside_their_graphics) {
  // The outer marker's graphic is a point at (3, 4) of its frame, drawn with a
  // marker layer of the inner marker, whose graphic is a filled square. Both
  // are anchored at their frames' centres.
  auto inner = vector_marker(2, 2, square(0, 0, 2, 2), symbol_of({solid_fill(k_blue)}));
  auto outer = vector_marker(20, 20, point_at(3, 4), symbol_of({marker_layer(inner)}));
  // Both markers have a factor of 1 (2 over 2 and 20 over 20), so the expected positions below
  // come from translations alone.
  inner->set_anchor_point(Point_2D(0, 0));
  outer->set_anchor_point(Point_2D(0, 0));
  // A second graphic follows the nested marker so that the outer marker's state can be checked
  // once the inner one is finished.
  outer->add_graphic(square(0, 0, 20, 20), symbol_of({stroke_layer(1, k_red)}));
  Recording_draw_helper helper;
  helper.draw(symbol_of({marker_layer(outer)}), point_at(100, 200));
  // Graphics are drawn depth first in the order they were added: the outer marker, the inner
  // marker with its fill, and then the outer marker's stroke.
  EXPECT_EQ(helper.kinds(), "marker marker fill stroke");
  const auto markers = helper.of("marker");
  // The nested marker's point is reported in the outer marker's frame, not in world coordinates;
  // the world transformation in force at that moment carries the rest.
  expect_near_point(markers[1].point, Point_2D(3, 4));
  const auto fill = helper.of("fill").at(0);
  // The inner frame's centre (1, 1) lands on the graphic point (3, 4) of the
  // outer frame, whose centre (10, 10) is at (100, 200).
  expect_near_point(fill.world.transform(Point_2D(1, 1)), Point_2D(93, 194));
  // The stroke comes after the inner marker, so this holds only if the inner marker's
  // transformation was undone before the next graphic.
  expect_near_point(helper.of("stroke").at(0).world.transform(Point_2D(10, 10)), Point_2D(100, 200));
}

TEST(Marker_drawing, stroke_widths_inside_markers_follow_scale_strokes_and_fills) {
  // Device scale 2: the enclosing scale is 2. The marker's factor is 0.5.
  for (bool scaled : {false, true}) {
    SCOPED_TRACE(scaled);
    auto marker = vector_marker(10, 20, square(0, 0, 20, 20), symbol_of({stroke_layer(1, k_red)}));
    marker->set_scale_strokes_and_fills(scaled);
    Recording_draw_helper helper;
    // The vertical scale is negative, as for a device whose y axis points down. Widths must still
    // come out positive.
    helper.set_device_scale(2, -2);
    helper.draw(symbol_of({marker_layer(marker)}), point_at(0, 0));
    // The width of 1 is multiplied by the device scale of 2. When strokes scale with the marker,
    // its factor of 0.5 applies too and brings the width back to 1.
    EXPECT_DOUBLE_EQ(helper.of("stroke").at(0).width, scaled ? 1.0 : 2.0);
  }
}

TEST(Marker_drawing, character_marker_draws_one_glyph) {
  struct Case {
    int index;
    std::string text;
  };
  // The character index becomes UTF-8 followed by a zero byte: 65 is one byte, 233 (é) is the two
  // bytes C3 A9. The lengths are passed explicitly because a string built from the bare literal
  // would stop at the zero and lose it.
  const Case cases[] = {{65, std::string("A\0", 2)}, {233, std::string("\xC3\xA9\0", 3)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    auto marker = std::make_shared<cim::Character_marker>();
    marker->set_character_index(c.index);
    marker->set_font_family_name("Glyphs");
    marker->set_size(12);
    marker->set_offset_x(1);
    marker->set_offset_y(2);
    // The two layers are not drawn as a fill and a stroke of their own. Their colours and the
    // stroke's width become the text colour and outline of a single text call.
    marker->set_symbol(symbol_of({solid_fill(k_red), stroke_layer(2, k_blue)}));
    Recording_draw_helper helper;
    // The box is 12 high but only 10 wide, so the shift of 6 checked at the end can be told apart
    // from half the width, which would be 5.
    helper.text_box = Geometry::Envelope_2D(0, -12, 10, 0);
    helper.draw(symbol_of({marker_layer(marker)}), point_at(50, 60), marker_drawing_graphic_rotation(30));
    const auto texts = helper.of("text");
    ASSERT_EQ(texts.size(), 1u);
    const auto& text = texts[0];
    EXPECT_EQ(text.text, c.text);
    EXPECT_EQ(text.font.family, "Glyphs");
    EXPECT_FLOAT_EQ(text.font.size, 12.0f);
    EXPECT_EQ(text.font.style_flags, cim::Font_info::k_antialiased);
    EXPECT_EQ(text.info.text_color, k_red);
    EXPECT_EQ(text.info.outline_color, k_blue);
    EXPECT_FLOAT_EQ(text.info.outline_width, 2.0f);
    EXPECT_EQ(text.info.horizontal_alignment, cim::Text_info::Horizontal_alignment::left);
    EXPECT_EQ(text.info.vertical_alignment, cim::Text_info::Vertical_alignment::top);
    // Placement angles have the opposite sign to the counter-clockwise graphic rotation, hence
    // −30°.
    EXPECT_NEAR(text.placement.angle, -30 * kMarker_drawing_pi / 180, 1e-12);
    // The marker's offset is passed on in the placement, unturned, and is therefore absent from
    // the world transformation checked below.
    expect_near_point(text.placement.offset, Point_2D(1, 2));
    // Half the text height left and up, then the marker's turn and place.
    const double a = 30 * kMarker_drawing_pi / 180;
    // The shift (−6, 6) is turned by 30° and then added to (50, 60), which gives about (41.80,
    // 62.20).
    expect_near_point(text.world.transform(Point_2D(0, 0)),
                      Point_2D(50 - 6 * std::cos(a) - 6 * std::sin(a), 60 - 6 * std::sin(a) + 6 * std::cos(a)));
  }
}

TEST(Marker_drawing, picture_marker_draws_its_image) {
  // A url that is no data URI gives no pixels: the aspect is then 1.
  auto marker = std::make_shared<cim::Picture_marker>();
  marker->set_url("picture.png");
  marker->set_size(10);
  marker->set_scale_x(2);
  marker->set_rotation(90);
  marker->set_rotate_clockwise(false);
  marker->set_offset_x(1);
  marker->set_offset_y(2);
  Recording_draw_helper helper;
  helper.set_device_rotation(0.5);
  helper.draw(symbol_of({marker_layer(marker)}), point_at(100, 200));
  const auto images = helper.of("image");
  ASSERT_EQ(images.size(), 1u);
  const auto& image = images[0];
  // The image is still handed to the primitive when it has no pixels, so a drawing target has to
  // cope with a null pixel pointer.
  EXPECT_EQ(image.image->pixels, nullptr);
  // The width is size × aspect × horizontal scale, 10 × 1 × 2 = 20; the height is the size itself.
  EXPECT_DOUBLE_EQ(image.image->width, 20);
  EXPECT_DOUBLE_EQ(image.image->height, 10);
  expect_near_point(image.placement.position, Point_2D(100, 200));
  EXPECT_DOUBLE_EQ(image.placement.scale, 1.0);
  // A placement's angle is atan2(−yx, xx): the counter-clockwise turn is −π/2.
  EXPECT_NEAR(image.placement.angle, -kMarker_drawing_pi / 2 + 0.5, 1e-12);
  expect_near_point(image.placement.offset, Point_2D(1, 2));
}

// A circle is drawn as a polygon whose vertex count follows its size, so small markers stay cheap
// and large ones look round.
TEST(Marker_drawing, simple_markers_become_circles_and_squares) {
  struct Case {
    const char* name;
    double size;
    int kind;
    std::size_t vertices;
  };
  // The count drops from 16 to 5 to 3 with the size, but from 0.4 down it is fixed at four points,
  // so even size 0 yields one fill with a full ring. At the other end 65536 vertices is the limit,
  // without which a huge size would ask for an unbounded ring.
  const Case cases[] = {
      {"circle of size 10", 10, 0, 16}, {"size 1", 1, 0, 5},    {"size 0.5", 0.5, 0, 3},
      {"size 0.4", 0.4, 0, 4},          {"size 0", 0, 0, 4},    {"square", 6, 1, 4},
      {"huge circle stays bounded", 1e30, 0, 65536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recording_draw_helper helper;
    helper.draw(symbol_of({marker_layer(simple(c.size, c.kind, k_red))}), point_at(0, 0));
    const auto fills = helper.of("fill");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color, k_red);
    ASSERT_EQ(fills[0].paths.size(), 1u);
    EXPECT_EQ(fills[0].paths[0].size(), c.vertices);
  }
  // Size 10: 2·acos(0.98) apart, clockwise from (5, 0).
  Recording_draw_helper circle;
  circle.draw(symbol_of({marker_layer(simple(10, 0, k_red))}), point_at(0, 0));
  const auto ring = circle.of("fill").at(0).paths[0];
  // The step is about 0.4007 radians, and a full turn holds about 15.7 of them, hence the 16
  // vertices above. The step is not stretched to divide the turn evenly, so the gap that closes
  // the ring is shorter than the others.
  const double step = 2 * std::acos(0.98);
  expect_near_point(ring[0], Point_2D(5, 0));
  expect_near_point(ring[1], Point_2D(5 * std::cos(step), -5 * std::sin(step)));
  // At most 0.4: the four quarter points.
  Recording_draw_helper small;
  small.draw(symbol_of({marker_layer(simple(0.4, 0, k_red))}), point_at(0, 0));
  const auto quarters = small.of("fill").at(0).paths[0];
  // The radius is 0.2 and the order is clockwise again, so the first point after (0.2, 0) is the
  // bottom one.
  expect_near_point(quarters[1], Point_2D(0, -0.2));
  expect_near_point(quarters[2], Point_2D(-0.2, 0));
  expect_near_point(quarters[3], Point_2D(0, 0.2));
  // Square corners.
  Recording_draw_helper box;
  box.draw(symbol_of({marker_layer(simple(6, 1, k_red))}), point_at(0, 0));
  const auto corners = box.of("fill").at(0).paths[0];
  // A square reaches half its size, 3, to each side of the origin; two opposite corners are enough
  // to fix its extent.
  expect_near_point(corners[0], Point_2D(-3, -3));
  expect_near_point(corners[2], Point_2D(3, 3));
}

// Each visible part adds one call, the fill before the outline so that the outline stays on top.
// The marker call itself is recorded even if nothing is visible.
TEST(Marker_drawing, simple_marker_outline_and_invisible_parts) {
  struct Case {
    const char* name;
    cim::Color_RGBA fill;
    double outline_width;
    cim::Color_RGBA outline;
    const char* kinds;
  };
  // The red component is set but the last one, the opacity, is 0, so a part is skipped for being
  // transparent and not for being black or equal to a default colour.
  const cim::Color_RGBA clear(255, 0, 0, 0);
  const Case cases[] = {
      {"fill and outline", k_red, 2, k_blue, "marker fill stroke"},
      {"outline only", clear, 2, k_blue, "marker stroke"},
      {"transparent outline", k_red, 2, clear, "marker fill"},
      {"nothing visible", clear, 0, k_blue, "marker"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recording_draw_helper helper;
    // The outline width of 2 is multiplied by the device scale of 3, which gives the 6 expected
    // below; the negative vertical scale does not change its sign.
    helper.set_device_scale(3, -3);
    helper.draw(symbol_of({marker_layer(simple(4, 0, c.fill, c.outline_width, c.outline))}), point_at(0, 0));
    EXPECT_EQ(helper.kinds(), c.kinds);
    for (const auto& stroke : helper.of("stroke")) {
      EXPECT_DOUBLE_EQ(stroke.width, 6.0);
      EXPECT_EQ(stroke.cap, cim::Cap_type::butt);
      EXPECT_EQ(stroke.join, cim::Join_type::miter);
      EXPECT_EQ(stroke.color, k_blue);
    }
  }
}

// Called directly, a marker has no placement point, and the geometry units per point are left out:
// the corner lands at (5, 5), where a factor of 5 would give (25, 25). The centre keeps its frame
// coordinates, as it does in a draw through a symbol.
TEST(Marker_drawing, public_draw_marker_draws_in_marker_points) {
  auto marker = vector_marker(10, 20, square(0, 0, 20, 20), symbol_of({solid_fill(k_red)}));
  Recording_draw_helper helper;
  helper.set_geom_units_per_point(5);
  helper.draw_marker(marker);
  const auto fill = helper.of("fill").at(0);
  expect_near_point(fill.world.transform(Point_2D(10, 10)), Point_2D(10, 10));
  expect_near_point(fill.world.transform(Point_2D(0, 0)), Point_2D(5, 5));
}

}  // namespace
}  // namespace Cim_test
}  // namespace Kaldo_pelltide
