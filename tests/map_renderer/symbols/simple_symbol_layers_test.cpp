/*
 * Builds symbols from plain style values and inspects the resulting objects, without drawing
 * anything. The tests call a builder, take layers out of the symbol by index, cast them to their
 * concrete classes and compare widths, colours and vertices with literal numbers. The built
 * objects nest: a hatch fill holds a marker whose graphic has a symbol of its own with a stroke
 * layer, and a shape marker holds a symbol with a fill and perhaps an outline. Input that cannot
 * be drawn adds no layer to a stroke or fill symbol, whereas marker symbols keep their one layer
 * even then.
 */
#include "map_renderer/symbols/simple_symbol_layers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "cim_rasterizer/effects/geometric_effect.h"
#include "cim_rasterizer/effects/text_placement.h"
#include "cim_rasterizer/model/fill_layer.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/solid_pattern.h"
#include "cim_rasterizer/model/stroke.h"
#include "cim_rasterizer/model/stroke_layer.h"
#include "cim_rasterizer/model/text_layer.h"
#include "cim_rasterizer/model/texture_pattern.h"
#include "cim_rasterizer/model/vector_marker.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "hal/image/image_argb_32.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

namespace cim = Cim_rasterizer;
using Geometry::Point_2D;

const cim::Color_RGBA kSimple_symbol_layers_red(255, 0, 0, 255);
const cim::Color_RGBA kSimple_symbol_layers_blue(0, 0, 255, 255);
// Red with alpha 0. Its red channel is not zero, so a builder that leaves this colour out must be
// going by the alpha.
const cim::Color_RGBA k_clear(255, 0, 0, 0);

std::shared_ptr<cim::Symbol> new_symbol() { return std::make_shared<cim::Symbol>(); }

// Gives null when the layer is of another class, so asserting the result reports a wrong kind of
// layer as a test failure.
template <typename T>
std::shared_ptr<T> layer_as(const std::shared_ptr<cim::Symbol>& symbol, unsigned index) {
  return std::dynamic_pointer_cast<T>(symbol->get_layer(index));
}

// Joins the vertices of all paths into one list in index order. Where one path ends and the next
// begins is lost, so the tests compare get_path_count as well.
std::vector<Point_2D> points_of(const Geometry::Multi_path& path) {
  std::vector<Point_2D> points;
  for (int i = 0; i < path.get_point_count(); ++i) points.push_back(path.get_xy(i));
  return points;
}

// The size check has to be fatal because the loop indexes actual by the size of expected. A fatal
// assertion leaves only this helper, not the test that called it, so the caller's later checks
// still run. The tolerance is absolute, which suits vertices a few units from the origin but would
// be too tight for huge shapes.
void expect_points_near(const std::vector<Point_2D>& actual, const std::vector<Point_2D>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-12) << "vertex " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-12) << "vertex " << i;
  }
}

// The style picks a dash array carried by a single geometric effect; solid has no effect at all. A
// dot is a dash of 0.01 followed by a gap of 3.99, so that the pair still adds up to 4. The
// periods are therefore 8 for dash, 12 for dash_dot, 16 for dash_dot_dot and 4 for dot.
TEST(Stroke_layer_builder, dash_styles_get_their_templates_and_undrawable_lines_nothing) {
  struct Case {
    Simple_line_symbol_style style;
    std::vector<double> dashes;  // empty: no effect
  };
  const Case cases[] = {
      {Simple_line_symbol_style::dash, {4, 4}},
      {Simple_line_symbol_style::dash_dot, {4, 4, 0.01, 3.99}},
      {Simple_line_symbol_style::dash_dot_dot, {4, 4, 0.01, 3.99, 0.01, 3.99}},
      {Simple_line_symbol_style::dot, {0.01, 3.99}},
      {Simple_line_symbol_style::solid, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    const auto symbol = new_symbol();
    add_stroke_layer(symbol, kSimple_symbol_layers_red, 2, c.style, cim::Cap_type::butt);
    ASSERT_EQ(symbol->get_layer_count(), 1u);
    const auto layer = layer_as<cim::Stroke_layer>(symbol, 0);
    ASSERT_TRUE(layer);
    const cim::Stroke& stroke = *layer->get_stroke();
    EXPECT_EQ(stroke.get_width(), 2);
    EXPECT_EQ(stroke.get_color(), kSimple_symbol_layers_red);
    EXPECT_EQ(stroke.get_cap_type(), cim::Cap_type::butt);
    // The join is not an argument of the builder; it is expected to be round even though the cap
    // asked for is butt.
    EXPECT_EQ(stroke.get_join_type(), cim::Join_type::round);
    // The solid case has to stop here, since with a count of 0 there is no effect 0 to read below.
    if (c.dashes.empty()) {
      EXPECT_EQ(layer->get_effect_count(), 0u);
      continue;
    }
    ASSERT_EQ(layer->get_effect_count(), 1u);
    const cim::Geometric_effect& effect = *layer->get_effect(0);
    EXPECT_EQ(effect.get_type(), 14);
    const std::vector<double> dashes = effect.get_as_double_array(0);
    // Fatal, because the loop below indexes the expected dashes by the size of the actual ones.
    ASSERT_EQ(dashes.size(), c.dashes.size());
    for (std::size_t i = 0; i < dashes.size(); ++i) EXPECT_DOUBLE_EQ(dashes[i], c.dashes[i]);
    EXPECT_EQ(effect.get_as_integer(1), 1);
    EXPECT_EQ(effect.get_as_double(2), 0);
    EXPECT_EQ(effect.get_as_double(3), 0);
  }

  // All the refused calls share one symbol, so the single count of 0 at the end covers them
  // together: width 0, width NaN, a transparent colour and the null style. The call with a null
  // symbol has nothing to count and only has to return.
  const auto symbol = new_symbol();
  add_stroke_layer(symbol, kSimple_symbol_layers_red, 0, Simple_line_symbol_style::solid, cim::Cap_type::round);
  add_stroke_layer(symbol, kSimple_symbol_layers_red, std::numeric_limits<double>::quiet_NaN(),
                   Simple_line_symbol_style::solid, cim::Cap_type::round);
  add_stroke_layer(symbol, k_clear, 1, Simple_line_symbol_style::solid, cim::Cap_type::round);
  add_stroke_layer(symbol, kSimple_symbol_layers_red, 1, Simple_line_symbol_style::null, cim::Cap_type::round);
  add_stroke_layer(nullptr, kSimple_symbol_layers_red, 1, Simple_line_symbol_style::solid, cim::Cap_type::round);
  EXPECT_EQ(symbol->get_layer_count(), 0u);
}

// A hatch is a texture pattern that repeats one vector marker as its tile. The tile is a single
// polyline graphic with one path per line, stroked by a symbol of its own, so the hatch colour is
// found on that inner stroke.
TEST(Fill_layer_builder, hatches_are_tiles_of_one_point_lines_and_solid_a_single_colour) {
  struct Case {
    Simple_fill_symbol_style style;
    std::vector<std::vector<Point_2D>> paths;
  };
  // Coordinates are centred on a tile 7.5 wide, with y pointing up. A single diagonal runs from
  // corner to corner and has two short extra paths across the other corners: the one from (-4.25,
  // 3.25) to (-3.25, 4.25) passes through the corner (-3.75, 3.75). They draw the part of the
  // neighbouring tiles' strokes that reaches over the corner, which would otherwise be cut off. A
  // diagonal_cross needs none, as its two lines already reach all four corners.
  const Case cases[] = {
      {Simple_fill_symbol_style::backward_diagonal,
       {{{-3.75, -3.75}, {3.75, 3.75}}, {{-4.25, 3.25}, {-3.25, 4.25}}, {{3.25, -4.25}, {4.25, -3.25}}}},
      {Simple_fill_symbol_style::cross, {{{-3.75, 0}, {3.75, 0}}, {{0, -3.75}, {0, 3.75}}}},
      {Simple_fill_symbol_style::diagonal_cross, {{{-3.75, 3.75}, {3.75, -3.75}}, {{-3.75, -3.75}, {3.75, 3.75}}}},
      {Simple_fill_symbol_style::forward_diagonal,
       {{{-3.75, 3.75}, {3.75, -3.75}}, {{-4.25, -3.25}, {-3.25, -4.25}}, {{3.25, 4.25}, {4.25, 3.25}}}},
      {Simple_fill_symbol_style::horizontal, {{{-3.75, 0}, {3.75, 0}}}},
      {Simple_fill_symbol_style::vertical, {{{0, -3.75}, {0, 3.75}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    const auto symbol = new_symbol();
    add_fill_layer(symbol, kSimple_symbol_layers_blue, c.style);
    ASSERT_EQ(symbol->get_layer_count(), 1u);
    const auto layer = layer_as<cim::Fill_layer>(symbol, 0);
    ASSERT_TRUE(layer);
    const auto pattern = std::dynamic_pointer_cast<cim::Texture_pattern>(layer->get_pattern());
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->get_angle(), 0);
    const auto marker = std::dynamic_pointer_cast<cim::Vector_marker>(pattern->get_marker());
    ASSERT_TRUE(marker);
    // The frame stays at 3.75 on each side even for the diagonals whose corner paths run out to
    // 4.25. Were it taken from the geometry, it would be 8.5 wide instead of 7.5 and the lines of
    // adjoining tiles would no longer meet.
    const Geometry::Envelope_2D frame = marker->get_explicit_envelope();
    EXPECT_EQ(frame.xmin, -3.75);
    EXPECT_EQ(frame.ymin, -3.75);
    EXPECT_EQ(frame.xmax, 3.75);
    EXPECT_EQ(frame.ymax, 3.75);
    ASSERT_EQ(marker->get_graphic_count(), 1u);
    const auto tile = std::dynamic_pointer_cast<Geometry::Polyline>(marker->get_graphic_geometry(0));
    ASSERT_TRUE(tile);
    // Tells separate lines from one long path, which the flattened points compared below cannot
    // do.
    ASSERT_EQ(tile->get_path_count(), static_cast<int>(c.paths.size()));
    std::vector<Point_2D> expected;
    for (const auto& path : c.paths) expected.insert(expected.end(), path.begin(), path.end());
    expect_points_near(points_of(*tile), expected);
    const auto& lines = marker->get_graphic_symbol(0);
    ASSERT_EQ(lines->get_layer_count(), 1u);
    const cim::Stroke& stroke = *layer_as<cim::Stroke_layer>(lines, 0)->get_stroke();
    EXPECT_EQ(stroke.get_width(), 1.0);
    EXPECT_EQ(stroke.get_color(), kSimple_symbol_layers_blue);
    EXPECT_EQ(stroke.get_cap_type(), cim::Cap_type::round);
    EXPECT_EQ(stroke.get_join_type(), cim::Join_type::round);
  }

  // Solid needs no tile: its pattern reports the colour directly, returning true and filling in
  // the argument.
  const auto solid = new_symbol();
  add_fill_layer(solid, kSimple_symbol_layers_blue, Simple_fill_symbol_style::solid);
  ASSERT_EQ(solid->get_layer_count(), 1u);
  cim::Color_RGBA colour;
  EXPECT_TRUE(layer_as<cim::Fill_layer>(solid, 0)->get_pattern()->get_color(colour));
  EXPECT_EQ(colour, kSimple_symbol_layers_blue);

  // The null style, the integers 8 and -1 cast to the style type, and a transparent colour all
  // leave the symbol without a layer, so an out-of-range style is ignored and not drawn as solid.
  const auto none = new_symbol();
  add_fill_layer(none, kSimple_symbol_layers_blue, Simple_fill_symbol_style::null);
  add_fill_layer(none, kSimple_symbol_layers_blue, static_cast<Simple_fill_symbol_style>(8));
  add_fill_layer(none, kSimple_symbol_layers_blue, static_cast<Simple_fill_symbol_style>(-1));
  add_fill_layer(none, k_clear, Simple_fill_symbol_style::solid);
  EXPECT_EQ(none->get_layer_count(), 0u);
}

// With both parts drawn, the fill is layer 0 and the outline layer 1. These indices are not fixed:
// with a transparent fill the outline moves up to index 0, so code that looks for it must go by
// the class of the layer.
TEST(Fill_symbol_builder, fill_then_outline_leaving_out_what_is_not_drawn) {
  const auto both = build_fill_symbol(kSimple_symbol_layers_red, kSimple_symbol_layers_blue, 2);
  ASSERT_EQ(both->get_layer_count(), 2u);
  EXPECT_TRUE(layer_as<cim::Fill_layer>(both, 0));
  const auto outline = layer_as<cim::Stroke_layer>(both, 1);
  ASSERT_TRUE(outline);
  EXPECT_EQ(outline->get_stroke()->get_width(), 2);
  EXPECT_EQ(outline->get_stroke()->get_color(), kSimple_symbol_layers_blue);
  EXPECT_EQ(outline->get_effect_count(), 0u);

  // An outline 0 wide is left out, and the fill alone remains.
  EXPECT_EQ(build_fill_symbol(kSimple_symbol_layers_red, kSimple_symbol_layers_blue, 0)->get_layer_count(), 1u);
  const auto outline_only = build_fill_symbol(k_clear, kSimple_symbol_layers_blue, 1);
  ASSERT_EQ(outline_only->get_layer_count(), 1u);
  EXPECT_TRUE(layer_as<cim::Stroke_layer>(outline_only, 0));
}

// The ring of the one vector graphic of a marker symbol.
std::shared_ptr<Geometry::Polygon> shape_of(const std::shared_ptr<cim::Symbol>& symbol,
                                            std::shared_ptr<cim::Vector_marker>* out_marker = nullptr) {
  // Not fatal, because a GoogleTest fatal assertion cannot be used in a function that returns a
  // value. Failures further down come back as null for the caller to assert.
  EXPECT_EQ(symbol->get_layer_count(), 1u);
  const auto layer = layer_as<cim::Marker_layer>(symbol, 0);
  if (!layer) return nullptr;
  const auto marker = std::dynamic_pointer_cast<cim::Vector_marker>(layer->get_marker());
  // Handed out before the graphic is checked, so a caller gets the marker even when this function
  // returns null for want of a graphic. If the layer is not a marker layer, the function has
  // already returned and the caller's pointer keeps its old value.
  if (out_marker) *out_marker = marker;
  if (!marker || marker->get_graphic_count() != 1) return nullptr;
  return std::dynamic_pointer_cast<Geometry::Polygon>(marker->get_graphic_geometry(0));
}

// Fixes what the tests do not vary: a red fill, a solid blue outline, rotation 30 and offset (1,
// 2). With the default width of 0 the outline is left out, leaving just the fill.
std::shared_ptr<cim::Symbol> marker_of(Simple_marker_symbol_style style, double size, double outline_width = 0) {
  return create_symbol_sms(style, size, kSimple_symbol_layers_red, Simple_line_symbol_style::solid, outline_width,
                           kSimple_symbol_layers_blue, 30, 1, 2);
}

TEST(Marker_builder, shapes_have_their_rings) {
  const double r = 5;  // size 10
  // Two bands 2 wide that cross at 45 degrees overlap in a square of side 2, whose corners lie on
  // the axes at √2, about 1.414, from the centre. Those corners are the inner vertices of the X.
  const double hx = 2 * 0.7071067811865476;  // arms 2 points wide
  struct Case {
    Simple_marker_symbol_style style;
    double size;
    std::vector<Point_2D> ring;
  };
  // Rings are listed in the exact vertex order expected, centred on the origin. Cross arms are a
  // fifth of the size but at least 1.5 wide: size 20 gives 4, hence the ±2, while size 5 would
  // give 1 and is raised to 1.5, hence the ±0.75. The triangle is equilateral with its height
  // equal to the size and its centroid at the origin: for size 6 the apex is at 4, the base at -2
  // and half the base is 3.464.
  const Case cases[] = {
      {Simple_marker_symbol_style::circle, 1, {{0.5, 0}, {0, -0.5}, {-0.5, 0}, {0, 0.5}}},
      {Simple_marker_symbol_style::cross,
       5,
       {{0.75, 2.5}, {0.75, 0.75}, {2.5, 0.75}, {2.5, -0.75}, {0.75, -0.75}, {0.75, -2.5},
        {-0.75, -2.5}, {-0.75, -0.75}, {-2.5, -0.75}, {-2.5, 0.75}, {-0.75, 0.75}, {-0.75, 2.5}}},
      {Simple_marker_symbol_style::cross,
       20,
       {{2, 10}, {2, 2}, {10, 2}, {10, -2}, {2, -2}, {2, -10},
        {-2, -10}, {-2, -2}, {-10, -2}, {-10, 2}, {-2, 2}, {-2, 10}}},
      {Simple_marker_symbol_style::diamond, 10, {{-r, 0}, {0, r}, {r, 0}, {0, -r}}},
      {Simple_marker_symbol_style::square, 10, {{-r, -r}, {-r, r}, {r, r}, {r, -r}}},
      {Simple_marker_symbol_style::x,
       10,
       {{0, hx}, {r - hx, r}, {r, r - hx}, {hx, 0}, {r, hx - r}, {r - hx, -r},
        {0, -hx}, {hx - r, -r}, {-r, hx - r}, {-hx, 0}, {-r, r - hx}, {hx - r, r}}},
      {Simple_marker_symbol_style::triangle,
       6,
       {{-6 * 0.5773502691896257, -2}, {0, 4}, {6 * 0.5773502691896257, -2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.style) << " size " << c.size);
    std::shared_ptr<cim::Vector_marker> marker;
    const auto shape = shape_of(marker_of(c.style, c.size), &marker);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->get_path_count(), 1);
    expect_points_near(points_of(*shape), c.ring);
    EXPECT_EQ(marker->get_size(), c.size);
    // Rotation and offset are kept on the marker. The ring compared above is still upright and
    // centred, so they are not worked into its vertices.
    EXPECT_EQ(marker->get_rotation(), 30);
    EXPECT_EQ(marker->get_offset_x(), 1);
    EXPECT_EQ(marker->get_offset_y(), 2);
    // Every vertex but the first of the angular shapes carries ID 1.
    const bool ids = c.style != Simple_marker_symbol_style::circle;
    EXPECT_EQ(shape->has_attribute(Geometry::Vertex_description::id), ids);
    if (ids) {
      for (int i = 0; i < shape->get_point_count(); ++i)
        EXPECT_EQ(shape->get_attribute_as_int(Geometry::Vertex_description::id, i, 0), i == 0 ? 0 : 1) << i;
    }
  }

  // X arms are never thinner than 1.5 points; of size 20, 4 points.
  const auto x5 = shape_of(marker_of(Simple_marker_symbol_style::x, 5));
  ASSERT_TRUE(x5);
  // Vertex 0 is the top inner corner, at the arm width times 1/√2. A fifth of size 5 is only 1, so
  // the minimum of 1.5 applies and gives 1.0607.
  EXPECT_NEAR(x5->get_xy(0).y, 1.0606601717798214, 1e-12);
  const auto x20 = shape_of(marker_of(Simple_marker_symbol_style::x, 20));
  ASSERT_TRUE(x20);
  // A fifth of 20 is 4, above the minimum, so the corner lies at 2.828.
  EXPECT_NEAR(x20->get_xy(0).y, 4 * 0.7071067811865476, 1e-12);
  // A circle of size 10: round(2π ÷ (2 acos 0.95)) vertices on the radius.
  const auto circle = shape_of(marker_of(Simple_marker_symbol_style::circle, 10));
  ASSERT_TRUE(circle);
  // acos 0.95 is about 0.3176, so the quotient is 9.89 and rounds to 10. Here 0.95 equals 1 − 0.25
  // ÷ 5, with 5 the radius; more vertices are used as the radius grows.
  ASSERT_EQ(circle->get_point_count(), 10);
  for (const Point_2D& p : points_of(*circle)) EXPECT_NEAR(std::hypot(p.x, p.y), 5, 1e-12);
  // Being below the axis means clockwise because y points up, the direction the other rings also
  // take.
  EXPECT_LT(circle->get_xy(1).y, 0);  // clockwise from (r, 0)
  // Huge circles stop at 4096 vertices, still on the radius, where the
  // formula would give tens of millions (1e14) or an infinite count.
  for (const double size : {1e6, 1e14, 3.4028234663852886e38}) {
    SCOPED_TRACE(size);
    const auto huge = shape_of(marker_of(Simple_marker_symbol_style::circle, size));
    ASSERT_TRUE(huge);
    // With a radius of 500000, acos(1 − 0.25 ÷ 500000) is about 0.001, and 2π ÷ 0.002 is 3141.6,
    // which rounds to 3142. That is still under the limit, so this size shows the formula at work
    // and the other two show the cap.
    EXPECT_EQ(huge->get_point_count(), size == 1e6 ? 3142 : 4096);
    // Three vertices are enough: the start, its neighbour and one a third of the way round. The
    // tolerance grows with the size, since a double cannot hold a radius of 5e13 to within 1e-12.
    for (const int i : {0, 1, huge->get_point_count() / 3})
      EXPECT_NEAR(std::hypot(huge->get_xy(i).x, huge->get_xy(i).y), size / 2, size * 1e-12);
  }
}

TEST(Marker_builder, fill_and_outline_of_the_shape_and_the_undrawable_sizes) {
  // A 4-point outline on a 6-point marker is cut to a third of the size.
  std::shared_ptr<cim::Vector_marker> marker;
  // The limit is 6 ÷ 3 = 2, below the 4 asked for, so the stroke width read back further down is
  // 2.
  ASSERT_TRUE(shape_of(marker_of(Simple_marker_symbol_style::square, 6, 4), &marker));
  const auto& inner = marker->get_graphic_symbol(0);
  ASSERT_EQ(inner->get_layer_count(), 2u);
  cim::Color_RGBA fill;
  EXPECT_TRUE(layer_as<cim::Fill_layer>(inner, 0)->get_pattern()->get_color(fill));
  EXPECT_EQ(fill, kSimple_symbol_layers_red);
  const auto outline = layer_as<cim::Stroke_layer>(inner, 1);
  ASSERT_TRUE(outline);
  EXPECT_EQ(outline->get_stroke()->get_width(), 2);
  EXPECT_EQ(outline->get_stroke()->get_color(), kSimple_symbol_layers_blue);

  // No outline when it is 0 wide or of the null style.
  ASSERT_TRUE(shape_of(marker_of(Simple_marker_symbol_style::square, 6, 0), &marker));
  // The one layer left is the fill.
  EXPECT_EQ(marker->get_graphic_symbol(0)->get_layer_count(), 1u);
  const auto null_outline = create_symbol_sms(Simple_marker_symbol_style::square, 6, kSimple_symbol_layers_red,
                                              Simple_line_symbol_style::null, 2, kSimple_symbol_layers_blue, 0, 0, 0);
  // The outline is 2 wide and opaque here, so the null style alone is what drops it.
  ASSERT_TRUE(shape_of(null_outline, &marker));
  EXPECT_EQ(marker->get_graphic_symbol(0)->get_layer_count(), 1u);

  // Sizes 0 and NaN: a default simple marker; an unknown style: no graphic.
  for (const double size : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    // A size that is zero, negative or NaN still gives a symbol with one marker layer, so code
    // reading the symbol finds a marker there; it is of the simple type, not a vector marker with
    // a ring.
    const auto symbol = marker_of(Simple_marker_symbol_style::circle, size);
    ASSERT_EQ(symbol->get_layer_count(), 1u);
    const auto marker_layer = layer_as<cim::Marker_layer>(symbol, 0);
    ASSERT_TRUE(marker_layer);
    EXPECT_EQ(marker_layer->get_marker()->get_marker_type(), cim::Marker_type::simple);
  }
  // The size is valid here and only the style is unknown. The symbol still has its vector marker,
  // which shape_of hands out before returning null.
  ASSERT_FALSE(shape_of(marker_of(static_cast<Simple_marker_symbol_style>(9), 10), &marker));
  ASSERT_TRUE(marker);
  // Until that call the variable held the marker of the square, which has one graphic, so a count
  // of 0 also shows that it was replaced.
  EXPECT_EQ(marker->get_graphic_count(), 0u);
}

// The height becomes the marker size, and the horizontal scale makes up the difference to the
// width. For a square image drawn 20 by 10 that is size 10 and scale 2, so the picture is
// stretched and not fitted inside the box.
TEST(Picture_marker_builder, fills_the_size_whatever_the_image_proportions) {
  const auto image = HAL::Image_ARGB_32::create(100, 100);
  ASSERT_TRUE(image && image->has_data());
  const auto marker = create_picture_marker(20, 10, 45, 1, 2, 100, cim::Image_type::png, image, 0.25f, 0.75f, true);
  ASSERT_TRUE(marker);
  EXPECT_EQ(marker->get_size(), 10);
  EXPECT_EQ(marker->get_rotation(), 45);
  EXPECT_EQ(marker->get_offset_x(), 1);
  EXPECT_EQ(marker->get_offset_y(), 2);
  EXPECT_EQ(marker->get_scale_x(), 2);
  // Compares pointers: the marker refers to the same image object and not to a copy of its pixels.
  EXPECT_EQ(marker->get_image_data(), image);
  // 0.25 and 0.75 have exact binary forms, so passing them through float loses nothing and exact
  // comparison works.
  EXPECT_EQ(marker->get_anchor_point().x, 0.25);
  EXPECT_EQ(marker->get_anchor_point().y, 0.75);

  // No marker is made for an image created without dimensions, for a zero width or height, or for
  // a null image. The caller gets null, so the result must be checked before use.
  EXPECT_FALSE(create_picture_marker(20, 10, 0, 0, 0, 100, cim::Image_type::png, HAL::Image_ARGB_32::create(), 0,
                                     0, false));
  EXPECT_FALSE(create_picture_marker(0, 10, 0, 0, 0, 100, cim::Image_type::png, image, 0, 0, false));
  EXPECT_FALSE(create_picture_marker(20, 0, 0, 0, 0, 100, cim::Image_type::png, image, 0, 0, false));
  EXPECT_FALSE(create_picture_marker(20, 10, 0, 0, 0, 100, cim::Image_type::png, nullptr, 0, 0, false));

  const auto symbol = create_symbol_pms(20, 10, 0, 0, 0, 100, cim::Image_type::png, image, 0, 0);
  ASSERT_EQ(symbol->get_layer_count(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<cim::Picture_marker>(layer_as<cim::Marker_layer>(symbol, 0)->get_marker()));
  // Without an image the symbol is still returned with its marker layer, but the marker inside
  // that layer is null. Code that walks such symbols has to allow for this.
  const auto without = create_symbol_pms(20, 10, 0, 0, 0, 100, cim::Image_type::png, nullptr, 0, 0);
  ASSERT_EQ(without->get_layer_count(), 1u);
  EXPECT_FALSE(layer_as<cim::Marker_layer>(without, 0)->get_marker());

  const auto fill = new_symbol();
  // The pattern refers to the marker it was given, as the pointer comparison below shows, so a
  // later change to that marker would show in the fill too.
  add_picture_fill_layer(fill, marker, 0);
  ASSERT_EQ(fill->get_layer_count(), 1u);
  const auto pattern =
      std::dynamic_pointer_cast<cim::Texture_pattern>(layer_as<cim::Fill_layer>(fill, 0)->get_pattern());
  ASSERT_TRUE(pattern);
  EXPECT_EQ(pattern->get_marker(), marker);
}

TEST(Text_layer_builder, font_flags_give_the_style_name_and_the_text_info_the_glyph_fill) {
  struct Case {
    unsigned flags;
    const char* style_name;
  };
  // Bit 1 gives Bold and bit 2 Italic, and neither gives Regular. Bits 4 and 8 do not alter the
  // name: 1 | 4 | 8 is 13 and still reads Bold.
  const Case cases[] = {{0, "Regular"}, {1, "Bold"}, {2, "Italic"}, {3, "Bold Italic"}, {1 | 4 | 8, "Bold"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    cim::Font_info font;
    font.family = "serif";
    font.size = 12;
    font.style_flags = c.flags;
    cim::Text_info info;
    info.horizontal_alignment = cim::Text_info::Horizontal_alignment::right;
    info.vertical_alignment = cim::Text_info::Vertical_alignment::top;
    info.text_color = kSimple_symbol_layers_red;
    info.outline_color = kSimple_symbol_layers_blue;
    info.outline_width = 1.5f;
    info.right_to_left = true;
    const auto symbol = new_symbol();
    add_text_layer(symbol, "Abc", font, info, 30, 1, 2);
    ASSERT_EQ(symbol->get_layer_count(), 1u);
    const auto layer = layer_as<cim::Text_layer>(symbol, 0);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->get_text(), "Abc");
    EXPECT_EQ(layer->get_font().family, "serif");
    EXPECT_EQ(layer->get_font_style_name(), c.style_name);
    // The text height is taken from the font size.
    EXPECT_EQ(layer->get_height(), 12);
    // Bits 4 and 8 cannot be read from the style name, so they have to survive in the layer's
    // font. Masking limits the comparison to them.
    for (const unsigned flag : {4u, 8u}) EXPECT_EQ(layer->get_font().style_flags & flag, c.flags & flag) << flag;
    const auto& fill = layer->get_fill_symbol();
    ASSERT_TRUE(fill);
    // The glyphs are filled by a symbol of their own, with the outline as layer 1, the same order
    // as in build_fill_symbol.
    ASSERT_EQ(fill->get_layer_count(), 2u);
    EXPECT_EQ(layer_as<cim::Stroke_layer>(fill, 1)->get_stroke()->get_width(), 1.5);
    EXPECT_EQ(layer->get_text_info().text_color, kSimple_symbol_layers_red);
    EXPECT_EQ(layer->get_text_info().horizontal_alignment, cim::Text_info::Horizontal_alignment::right);
    EXPECT_EQ(layer->get_text_info().vertical_alignment, cim::Text_info::Vertical_alignment::top);
    EXPECT_EQ(layer->get_text_direction(), cim::Text_direction::RTL);
    EXPECT_EQ(layer->get_angle(), 30);
    EXPECT_EQ(layer->get_x_offset(), 1);
    EXPECT_EQ(layer->get_y_offset(), 2);
    // A placement is expected though none was passed in, so the builder has to supply it.
    ASSERT_TRUE(layer->get_text_placement());
    EXPECT_EQ(layer->get_text_placement()->get_type(), 200);
  }
  cim::Font_info font;
  add_text_layer(nullptr, "x", font, cim::Text_info(), 0, 0, 0);  // no target: nothing, no crash
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
