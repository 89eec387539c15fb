// Symbol_draw_helper: the transformation model, the traversal's layer order
// and effects, the image caches and fast paths, and how a draw that throws
// leaves the helper.
#include "cim_rasterizer/draw/symbol_draw_helper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cim_rasterizer/effects/alignment.h"
#include "cim_rasterizer/effects/geometric_effect.h"
#include "cim_rasterizer/model/overrides.h"
#include "cim_rasterizer/properties/property.h"
#include "cim_rasterizer/model/hatch_pattern.h"
#include "cim_rasterizer/model/simple_marker.h"
#include "cim_rasterizer/model/vector_marker.h"
#include "geometry/model/envelope.h"
#include "tests/cim_rasterizer/draw/draw_test_support.h"

namespace Kaldo_pelltide {
namespace Cim_test {
namespace {

// One row of the mapping table: settings for the helper's setters, then a geometry point and the
// device point it must land on. The field units is geometry units per point, so a value below 1
// enlarges the result.
struct Transformation_case {
  const char* name;
  double scale_x, scale_y, rotation, anchor_x, anchor_y, world_x, world_y, units;
  Point_2D geometry_point, device_point;
};

// Pins the order of the steps: subtract the world anchor, divide by units per point, scale,
// rotate, add the device anchor. Second row: (11, 12) minus (10, 10) is (1, 2), over 0.5 is (2,
// 4), scaled by (2, -2) is (4, -8), plus (100, 50) is (104, 42). Third row: scaling flips (1, 2)
// to (1, -2) first, and the quarter turn then gives (2, 1); turning before flipping would give
// (-2, -1).
TEST(Symbol_draw_helper, to_dev_transfo_maps_geometry_to_device) {
  const double pi = 3.14159265358979323846;
  const Transformation_case cases[] = {
      {"fresh helper", 1, -1, 0, 0, 0, 0, 0, 1, {1, 2}, {1, -2}},
      {"scale, anchors, units", 2, -2, 0, 100, 50, 10, 10, 0.5, {11, 12}, {104, 42}},
      {"device rotation a quarter turn", 1, -1, pi / 2, 0, 0, 0, 0, 1, {1, 2}, {2, 1}},
  };
  for (const Transformation_case& c : cases) {
    SCOPED_TRACE(c.name);
    Recording_draw_helper helper;
    helper.set_device_scale(c.scale_x, c.scale_y);
    helper.set_device_rotation(c.rotation);
    helper.set_device_anchor(c.anchor_x, c.anchor_y);
    helper.set_world_anchor(Point_2D(c.world_x, c.world_y));
    helper.set_geom_units_per_point(c.units);
    expect_near_point(helper.to_dev_transfo().transform(c.geometry_point), c.device_point);
  }
}

// Queries stand between the setters on purpose: a transformation kept from an earlier query must
// not survive a later setting.
TEST(Symbol_draw_helper, settings_take_effect_at_the_next_query) {
  Recording_draw_helper helper;
  expect_near_point(helper.to_dev_transfo().transform(Point_2D(1, 0)), Point_2D(1, 0));
  helper.set_device_rotation(3.14159265358979323846);
  expect_near_point(helper.to_dev_transfo().transform(Point_2D(1, 0)), Point_2D(-1, 0));
  helper.set_world_anchor(Point_2D(1, 0));
  helper.set_geom_units_per_point(2);
  // (5, 0) less the anchor is 4, over 2 units per point is 2, and the half turn set earlier makes
  // it -2, so the older setting still counts beside the new ones.
  expect_near_point(helper.to_dev_transfo().transform(Point_2D(5, 0)), Point_2D(-2, 0));
}

TEST(Symbol_draw_helper, empty_symbol_or_geometry_draws_nothing) {
  Recording_draw_helper helper;
  helper.draw(nullptr, square(0, 0, 1, 1));
  helper.draw(symbol_of({stroke_layer(1, k_red)}), nullptr);
  // A default-constructed point counts as empty geometry, and the symbol also carries a null
  // layer. Neither may reach a primitive or leave a world transformation behind, hence the
  // identity check below.
  helper.draw(symbol_of({stroke_layer(1, k_red), nullptr}), std::make_shared<Geometry::Point>());
  EXPECT_TRUE(helper.calls.empty());
  expect_transformation(helper.to_world_transfo(), Geometry::Transformation_2D());
}

TEST(Symbol_draw_helper, layers_are_drawn_in_order_with_geometry_paths_and_device_widths) {
  Recording_draw_helper helper;
  helper.set_device_scale(3, -3);
  helper.set_ref_scale_ratio(1.5);
  helper.set_geom_units_per_point(10);
  // The null layer sits between real ones to show that it is skipped without ending the traversal
  // or upsetting the order.
  auto symbol = symbol_of({solid_fill(k_blue), nullptr, stroke_layer(2, k_red), solid_fill(k_red)});
  helper.draw(symbol, square(100, 200, 110, 210));
  ASSERT_EQ(helper.kinds(), "fill stroke fill");
  const Recording_draw_helper::Call& stroke = helper.calls[1];
  EXPECT_DOUBLE_EQ(stroke.width, 9.0);  // 2 points · ratio 1.5 · 3 pixels per point
  EXPECT_EQ(stroke.color, k_red);
  EXPECT_EQ(stroke.cap, cim::Cap_type::round);
  EXPECT_EQ(stroke.join, cim::Join_type::bevel);
  ASSERT_EQ(stroke.paths.size(), 1u);
  // Paths arrive in geometry coordinates: neither the device scale of 3 nor the 10 units per point
  // has touched them. The pen width alone is already in device units.
  expect_near_point(stroke.paths[0][0], Point_2D(100, 200));
  expect_near_point(stroke.paths[0][2], Point_2D(110, 210));
  EXPECT_EQ(helper.calls[0].color, k_blue);
  expect_transformation(stroke.world, Geometry::Transformation_2D());
}

// Builds a dash effect from lengths in points; execution multiplies them by the geometry units per
// point.
std::shared_ptr<cim::Geometric_effect> dashes(std::vector<double> pattern) {
  auto effect = std::make_shared<cim::Geometric_effect>();
  effect->set_type(14);  // "CIMGeometricEffectDashes", no constraint at the ends
  effect->set_as_double_array(0, pattern);
  effect->set_as_integer(1, 0);
  return effect;
}

TEST(Symbol_draw_helper, symbol_effects_run_before_layer_effects) {
  // Two geometry units per point: the symbol's dashes of 5 points are 10
  // units long; the first layer dashes those dashes again, the second draws
  // them as they are.
  auto dashed = stroke_layer(1, k_red);
  dashed->add_effect(dashes({1, 1}));
  auto symbol = symbol_of({dashed, stroke_layer(1, k_blue)});
  symbol->add_effect(dashes({5, 5}));
  Recording_draw_helper helper;
  helper.set_geom_units_per_point(2);
  helper.draw(symbol, polyline_of({{0, 0}, {40, 0}}));
  // Each dash comes as a geometry of its own, and all layers are drawn on
  // one before the next: three red dashes on (0, 10), the blue (0, 10), then
  // the same on (20, 30).
  const auto strokes = helper.of("stroke");
  ASSERT_EQ(strokes.size(), 8u);
  // The layer's 1-point dashes are 2 units on and 2 off, so (0, 10) yields 0-2, 4-6 and 8-10. The
  // pattern starts afresh on the symbol dash at 20. Every fourth stroke is the blue layer drawing
  // the whole symbol dash.
  const double starts[8] = {0, 4, 8, 0, 20, 24, 28, 20};
  const double ends[8] = {2, 6, 10, 10, 22, 26, 30, 30};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(strokes[i].color, i % 4 == 3 ? k_blue : k_red);
    ASSERT_EQ(strokes[i].paths.size(), 1u);
    expect_near_point(strokes[i].paths[0].front(), Point_2D(starts[i], 0));
    expect_near_point(strokes[i].paths[0].back(), Point_2D(ends[i], 0));
  }
}

// Returns a new object on each call, so tests can tell by pointer whether a cached image or a
// newer one came back.
std::shared_ptr<cim::Image> an_image() {
  auto image = std::make_shared<cim::Image>();
  image->width = 4;
  image->height = 4;
  return image;
}

// A point symbol may be drawn as one cached image when it holds unaligned marker layers, the
// reference scale ratio is 1 and the helper is not itself rasterizing. Each later row breaks one
// of these conditions and must fall back to the layer traversal.
TEST(Symbol_draw_helper, point_symbols_draw_from_the_symbol_image_cache) {
  struct Case {
    const char* name;
    double ratio;
    bool rasterizing;
    bool aligned;
    bool with_stroke;
    bool image;
  };
  const Case cases[] = {
      {"marker layers, ratio 1", 1.0, false, false, false, true},
      {"ratio 1.5 traverses", 1.5, false, false, false, false},
      {"a rasterizing helper traverses", 1.0, true, false, false, false},
      {"an aligned marker layer traverses", 1.0, false, true, false, false},
      {"a stroke layer traverses", 1.0, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recording_draw_helper helper;
    // The image is on offer in every row, so a row without image calls shows that the traversal
    // was chosen, not that rasterizing came back empty.
    helper.symbol_image = an_image();
    helper.set_ref_scale_ratio(c.ratio);
    helper.set_rasterizing(c.rasterizing);
    auto layer = marker_layer(circle(10, k_red));
    if (c.aligned)
      layer->set_alignment(std::make_shared<cim::Alignment>());
    auto symbol = symbol_of({layer});
    if (c.with_stroke)
      symbol->add_layer(stroke_layer(1, k_red));
    helper.draw(symbol, point_at(3, 4));
    helper.draw(symbol, point_at(5, 6));
    if (c.image) {
      ASSERT_EQ(helper.kinds(), "image image");
      // Two draws but one rasterization: the second takes the cached image and differs only in its
      // placement.
      EXPECT_EQ(helper.rasterize_symbol_calls, 1);
      EXPECT_EQ(helper.calls[0].image, helper.symbol_image);
      expect_near_point(helper.calls[1].placement.position, Point_2D(5, 6));
      EXPECT_DOUBLE_EQ(helper.calls[1].placement.scale, 1.0);
    } else {
      EXPECT_EQ(helper.of("image").size(), 0u);
      // One fill for each of the two draws, from the circle marker.
      EXPECT_EQ(helper.of("fill").size(), 2u);
    }
  }
}

// A null result is not cached, so the first two requests both rasterize. The third stores its
// image and the fourth is served from the cache, which is why four requests count three calls.
TEST(Symbol_draw_helper, image_caches_fill_once_and_ask_again_after_an_empty_result) {
  Recording_draw_helper helper;
  auto marker = circle(10, k_red);
  EXPECT_EQ(helper.get_marker_image(marker), nullptr);
  EXPECT_EQ(helper.get_marker_image(marker), nullptr);
  EXPECT_EQ(helper.rasterize_marker_calls, 2);
  helper.marker_image = an_image();
  const std::shared_ptr<cim::Image> first = helper.get_marker_image(marker);
  // Offers a different object, so a repeated rasterization would be visible as a changed pointer.
  helper.marker_image = an_image();
  EXPECT_EQ(helper.get_marker_image(marker), first);
  EXPECT_EQ(helper.rasterize_marker_calls, 3);

  auto symbol = symbol_of({});
  helper.symbol_image = an_image();
  EXPECT_EQ(helper.get_symbol_image(symbol), helper.symbol_image);
  EXPECT_EQ(helper.get_symbol_image(symbol), helper.symbol_image);
  EXPECT_EQ(helper.rasterize_symbol_calls, 1);
}

TEST(Symbol_draw_helper, graphic_rotation_of_overrides_turns_symbol_images_and_stays) {
  Recording_draw_helper helper;
  helper.symbol_image = an_image();
  helper.set_device_rotation(0.5);
  auto symbol = symbol_of({marker_layer(circle(10, k_red))});
  auto overrides = std::make_shared<cim::Overrides>();
  overrides->get_overrides().push_back({"", 2, std::make_unique<cim::Property_val<double>>(30.0)});
  // The override value is in degrees while the device rotation is in radians; the placement angle
  // is their sum in radians, here about 0.5236 + 0.5 = 1.0236.
  helper.draw(symbol, point_at(0, 0), overrides);
  // Without the third argument the overrides of the previous draw stay in force. Passing an
  // explicit nullptr, as further down, clears them.
  helper.draw(symbol, point_at(0, 0));
  ASSERT_EQ(helper.kinds(), "image image");
  const double expected = 30 * 3.14159265358979323846 / 180 + 0.5;
  EXPECT_NEAR(helper.calls[0].placement.angle, expected, 1e-12);
  EXPECT_NEAR(helper.calls[1].placement.angle, expected, 1e-12);
  helper.draw(symbol, point_at(0, 0), nullptr);
  EXPECT_NEAR(helper.calls[2].placement.angle, 0.5, 1e-12);
}

TEST(Symbol_draw_helper, a_throwing_primitive_leaves_the_helper_as_before) {
  // A vector marker whose graphic is a filled square, drawn on a point: the
  // fill primitive throws from inside the nested traversal, with contexts,
  // transformations, units and scales pushed.
  auto vector = std::make_shared<cim::Vector_marker>();
  vector->set_size(10);
  vector->set_frame(Geometry::Envelope_2D{0, 0, 10, 10});
  vector->add_graphic(square(0, 0, 10, 10), symbol_of({solid_fill(k_red)}));
  auto symbol = symbol_of({marker_layer(vector), stroke_layer(1, k_red)});
  Recording_draw_helper helper;
  helper.set_ref_scale_ratio(2);
  helper.throw_on = "fill";
  EXPECT_THROW(helper.draw(symbol, point_at(5, 5)), std::runtime_error);
  expect_transformation(helper.to_world_transfo(), Geometry::Transformation_2D());
  // A second draw starts from the top level again: ratio and units apply once.
  helper.throw_on.clear();
  // Drops whatever the failed draw recorded, so that the kinds and width below belong to the
  // second draw alone.
  helper.calls.clear();
  helper.draw(symbol_of({stroke_layer(2, k_red)}), square(0, 0, 1, 1));
  ASSERT_EQ(helper.kinds(), "stroke");
  // 2 points times ratio 2 at the default device scale of 1 gives 4. State left pushed by the
  // failed draw could show here as another width.
  EXPECT_DOUBLE_EQ(helper.calls[0].width, 4.0);
}

// The hatch strokes its lines inside a clip, so an exception from a line must still pop that clip,
// or later draws would be clipped too. The throwing stroke itself is not recorded, which leaves
// just the matched pair.
TEST(Symbol_draw_helper, a_throwing_hatch_line_closes_its_clip) {
  auto hatch = std::make_shared<cim::Hatch_pattern>(k_red, 1, 5, 0);
  Recording_draw_helper helper;
  helper.throw_on = "stroke";
  EXPECT_THROW(helper.draw(symbol_of({fill_layer(hatch)}), square(0, 0, 10, 10)), std::runtime_error);
  EXPECT_EQ(helper.kinds(), "push_clip pop_clip");
}

}  // namespace
}  // namespace Cim_test
}  // namespace Kaldo_pelltide
