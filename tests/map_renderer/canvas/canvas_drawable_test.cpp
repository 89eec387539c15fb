// Canvas layers drawn by a real map on headless Mesa GL and read back: the
// canvas graphics layer's fills, lines, markers and text at their places,
// partial redraws replacing only their chunks, the old image kept beneath
// while a pass at a new resolution is in flight, passes merged and
// canceled, rotation, and the loader pool made and ended with the
// drawables. Layers draw on the map's real dispatch workers and loaders;
// the fades run on a clock the test moves.
#include "map_renderer/canvas/canvas_drawable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/device/device.h"
#include "map_renderer/canvas/graphics_canvas_layer.h"
#include "map_renderer/canvas/image_sandwich.h"
#include "map_renderer/core/layer_manager.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/symbols/simple_fill_symbol.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "map_renderer/symbols/text_symbol.h"
#include "tests/map_renderer/canvas/canvas_test_layers.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/map_renderer/map_renderer_test_clock.h"
#include "tests/support/gl_harness.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Envelope_2D;
using Geometry::Point_2D;
using Test_support::Pixel_box;
using Test_support::region_is;
using Test_support::Rgba;
using Test_support::Rgba_image;
using Colour = Cim_rasterizer::Color_RGBA;
using Canvas_test::fill_of;
using Canvas_test::Gated_layer;

const Rgba k_white{255, 255, 255, 255};
const Rgba k_red{255, 0, 0, 255};
const Rgba k_blue{0, 0, 255, 255};

std::shared_ptr<Geometry::Polyline> line(double x0, double y0, double x1, double y1) {
  auto polyline = std::make_shared<Geometry::Polyline>();
  polyline->start_path(x0, y0);
  polyline->line_to(x1, y1);
  return polyline;
}

class Canvas_drawable_GL : public Test_support::Gl_test {
 protected:
  // Two chunks wide, one high: map units 0…512 × 0…256, one per pixel.
  static constexpr int k_width = 512;
  static constexpr int k_height = 256;

  Canvas_drawable_GL() : frame_(k_width, k_height) {
    frame_.bind();
    device_ = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
    layer_->initialize(Geometry::Spatial_reference::create(3857), nullptr, nullptr);
  }
  ~Canvas_drawable_GL() override { map_.reset(); }

  int add(const std::shared_ptr<Geometry::Geometry>& geometry, const std::shared_ptr<Symbol>& symbol) {
    return layer_->add_graphic(Graphic_2D::create(symbol, geometry));
  }
  Rgba_image draw() {
    frame_.bind();
    map_->draw(device_);
    return frame_.read_back();
  }
  std::shared_ptr<Canvas_drawable> drawable() const {
    for (const auto& item : map_->layer_manager()->drawables()) {
      if (auto canvas = std::dynamic_pointer_cast<Canvas_drawable>(item.drawable)) return canvas;
    }
    return nullptr;
  }
  // Pulses and draws, moving the clock past every fade, until no pass is in
  // flight and two pulses in a row publish nothing (a pass may end between a
  // pulse and the check that follows it: the next pulse publishes it).
  Rgba_image settle() {
    int quiet = 0;
    for (int i = 0; i < 100000 && quiet < 2; ++i) {
      clock_.advance(1.0);
      const bool published = map_->on_pulse_();
      if (published) draw();
      const auto canvas = drawable();
      const bool busy = canvas && canvas->processing_();
      quiet = !published && !busy ? quiet + 1 : 0;
      if (busy) std::this_thread::yield();
    }
    return draw();
  }
  // Map units to the frame's pixels (row 0 at the top).
  static Pixel_box box_of(double xmin, double ymin, double xmax, double ymax) {
    return Pixel_box{int(xmin), int(k_height - ymax), int(xmax), int(k_height - ymin)};
  }

  Testing::Manual_clock clock_;
  std::shared_ptr<Map> map_ = Graphics_test::make_map(k_width, k_height);
  Test_support::Gl_frame frame_;
  std::shared_ptr<HAL::Device> device_;
  std::shared_ptr<Graphics_canvas_layer> layer_ = Graphics_canvas_layer::create(nullptr);
};

TEST_F(Canvas_drawable_GL, graphics_appear_at_their_places) {
  add(Graphics_test::box(50, 50, 150, 150), fill_of(Colour(255, 0, 0, 255)));
  add(line(300, 40, 480, 40), Simple_line_symbol::create(Colour(0, 0, 255, 255), 6, Simple_line_symbol_style::solid));
  add(std::make_shared<Geometry::Point>(400, 180),
      Simple_marker_symbol::create(Simple_marker_symbol_style::square, 20, Colour(0, 160, 0, 255)));
  Cim_rasterizer::Font_info font;
  font.family = "sans";
  font.size = 30;
  add(std::make_shared<Geometry::Point>(250, 200), Text_symbol::create("WWW", font, Cim_rasterizer::Text_info()));
  map_->add_layer(layer_);
  const Rgba_image image = settle();

  // Edges may be anti-aliased: the insides are checked exactly.
  EXPECT_TRUE(region_is(image, box_of(52, 52, 148, 148), k_red));
  EXPECT_TRUE(region_is(image, box_of(155, 52, 290, 148), k_white));
  EXPECT_TRUE(region_is(image, box_of(305, 38, 475, 42), k_blue));
  EXPECT_TRUE(region_is(image, box_of(305, 50, 475, 60), k_white));
  EXPECT_TRUE(region_is(image, box_of(394, 174, 406, 186), Rgba{0, 160, 0, 255}));
  // The text is inked around its anchor and nowhere near the fill.
  const auto dark = [](const Rgba& c) { return c.r < 128 && c.g < 128 && c.b < 128; };
  const Pixel_box text = Test_support::bounding_box(image, dark);
  EXPECT_FALSE(text.empty());
  EXPECT_LT(std::abs((text.left + text.right) / 2 - 250), 6);
  EXPECT_LT(std::abs((text.top + text.bottom) / 2 - (k_height - 200)), 6);
  EXPECT_FALSE(drawable()->processing_());
  // The finished pass, with its full-size layer images, is not held once
  // its image is in the chunks.
  EXPECT_TRUE(drawable()->render_queue().empty());
}

TEST_F(Canvas_drawable_GL, a_change_redraws_only_the_chunks_it_touches) {
  add(Graphics_test::box(20, 20, 100, 100), fill_of(Colour(255, 0, 0, 255)));
  map_->add_layer(layer_);
  settle();
  const auto before = drawable()->current_container()->chunks();
  ASSERT_EQ(before.size(), 2u);
  // A graphic in the right chunk: only that chunk is made again.
  add(Graphics_test::box(300, 150, 400, 200), fill_of(Colour(0, 0, 255, 255)));
  const Rgba_image image = settle();
  const auto after = drawable()->current_container()->chunks();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after.begin()->second, before.begin()->second) << "the left chunk stays";
  EXPECT_NE(after.rbegin()->second, before.rbegin()->second) << "the right chunk is new";
  EXPECT_TRUE(region_is(image, box_of(22, 22, 98, 98), k_red));
  EXPECT_TRUE(region_is(image, box_of(302, 152, 398, 198), k_blue));
}

TEST_F(Canvas_drawable_GL, removing_the_only_graphic_clears_its_area) {
  const int id = add(Graphics_test::box(20, 20, 100, 100), fill_of(Colour(255, 0, 0, 255)));
  map_->add_layer(layer_);
  settle();
  layer_->remove_graphic(id);
  const Rgba_image image = settle();
  EXPECT_TRUE(region_is(image, box_of(0, 0, k_width, k_height), k_white));
}

TEST_F(Canvas_drawable_GL, wrap_around_draws_the_world_copy_across_the_date_line) {
  const double edge = 20037508.342789244;
  // Just east of the western edge; the view is centred just west of the
  // eastern edge, so only the copy one world to the east can show it.
  add(Graphics_test::box(-edge + 4, 100, -edge + 20, 140), fill_of(Colour(255, 0, 0, 255)));
  map_->set_map_anchor(edge - 8, 128);
  map_->enable_wrap_around();
  map_->add_layer(layer_);
  const Rgba_image image = settle();
  // Map x edge + 4 … edge + 20 is screen column 268 … 284.
  EXPECT_TRUE(region_is(image, Pixel_box{270, 118, 282, 154}, k_red));
  EXPECT_TRUE(region_is(image, Pixel_box{0, 118, 264, 154}, k_white));
  EXPECT_TRUE(region_is(image, Pixel_box{288, 118, k_width, 154}, k_white));
}

TEST_F(Canvas_drawable_GL, a_rotated_map_rotates_the_drawing) {
  // A wide bar across the centre: upright after a quarter turn.
  add(Graphics_test::box(176, 118, 336, 138), fill_of(Colour(255, 0, 0, 255)));
  map_->add_layer(layer_);
  settle();
  map_->set_orientation(90);
  const Rgba_image image = settle();
  EXPECT_TRUE(region_is(image, Pixel_box{250, 60, 262, 196}, k_red));
  EXPECT_TRUE(region_is(image, Pixel_box{176, 124, 236, 132}, k_white));
}

TEST_F(Canvas_drawable_GL, the_old_image_stays_beneath_until_the_new_resolution_is_drawn) {
  auto gated = Gated_layer::create();
  map_->add_layer(gated);
  EXPECT_TRUE(region_is(settle(), box_of(0, 0, k_width, k_height), k_red));

  gated->set_open(false);
  gated->set_colour(Colour(0, 0, 255, 255));
  map_->set_units_per_pixel(2);
  // The first pulse at the new resolution only marks the layer pending; the
  // next one starts a full pass, whose load waits at the gate.
  for (int i = 0; i < 3; ++i) {
    clock_.advance(1.0);
    if (map_->on_pulse_()) draw();
  }
  gated->wait_for_loads(2);
  ASSERT_TRUE(drawable()->processing_());
  ASSERT_TRUE(drawable()->previous_container());
  // The old red image, scaled down about the centre, is still shown.
  Rgba_image image = draw();
  EXPECT_TRUE(region_is(image, Pixel_box{200, 100, 312, 156}, k_red));

  gated->set_open(true);
  image = settle();
  EXPECT_TRUE(region_is(image, box_of(0, 0, k_width, k_height), k_blue))
      << "loads " << gated->loads() << ", passes " << drawable()->render_queue().size() << ", chunks "
      << drawable()->current_container()->chunks().size() << ", pending "
      << drawable()->current_container()->pending_slices();
  EXPECT_FALSE(drawable()->previous_container());
}

TEST_F(Canvas_drawable_GL, a_pass_of_a_hidden_layer_clears_the_image) {
  auto gated = Gated_layer::create();
  map_->add_layer(gated);
  settle();
  gated->set_visible(false);
  EXPECT_TRUE(region_is(settle(), box_of(0, 0, k_width, k_height), k_white));
  EXPECT_FALSE(drawable()->current_container());
}

TEST(Canvas_renderer, the_loader_pool_lives_with_the_drawables) {
  ASSERT_EQ(Canvas_renderer::pool_use_count(), 0);
  for (int round = 0; round < 2; ++round) {
    auto map = Graphics_test::make_map(64, 48);
    auto layer = Gated_layer::create();
    map->add_layer(layer);
    Testing::Manual_clock clock;
    for (int i = 0; i < 4; ++i) map->on_pulse_();
    EXPECT_EQ(Canvas_renderer::pool_use_count(), 1);
    layer->wait_for_loads(1);
    EXPECT_GE(Canvas_renderer::loader_count(), 1);
    map->remove_layer(0);
    map->on_pulse_();
    map.reset();
    // A worker may hold the last pass of the drawable a moment longer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Canvas_renderer::pool_use_count() != 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(Canvas_renderer::pool_use_count(), 0) << round;
    EXPECT_EQ(Canvas_renderer::loader_count(), 0) << round;
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
