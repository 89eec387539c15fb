// Service_image_layer: when it asks the host for an image and of which size
// and envelope, what it makes of the host's answers (resolution, rotation,
// empty, undecodable, wrong-sized and non-finite ones), and the answer shown
// on a real GL frame of the map.
#include "map_renderer/canvas/service_image_layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/device/device.h"
#include "common/exception.h"
#include "map_renderer/core/map.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/view/display_properties.h"
#include "platform/raster/sk_bitmap.h"
#include "platform/raster/sk_image_encoder.h"
#include "platform/raster/sk_stream.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/map_renderer/map_renderer_test_clock.h"
#include "tests/support/expect_exception.h"
#include "tests/support/gl_harness.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Envelope_2D;

struct Request {
  int width, height;
  double xmin, ymin, xmax, ymax, rotation;
};

class Plain_host : public Service_image_layer::Image_request_callback {
 public:
  void request_image(int width, int height, double xmin, double ymin, double xmax, double ymax,
                     const Time_extent*) override {
    requests.push_back({width, height, xmin, ymin, xmax, ymax, 0});
  }
  std::vector<Request> requests;
};

class Rotated_host : public Service_image_layer::Image_request_callback_rotated {
 public:
  void request_image(int width, int height, double xmin, double ymin, double xmax, double ymax, double rotation,
                     const Time_extent*) override {
    requests.push_back({width, height, xmin, ymin, xmax, ymax, rotation});
  }
  std::vector<Request> requests;
};

// PNG bytes of a width × height image of one opaque colour.
std::vector<std::uint8_t> png(int width, int height, unsigned r, unsigned g, unsigned b) {
  SkBitmap bitmap;
  bitmap.setConfig(SkBitmap::kARGB_8888_Config, width, height);
  EXPECT_TRUE(bitmap.allocPixels());
  bitmap.eraseARGB(255, r, g, b);
  SkDynamicMemoryWStream stream;
  EXPECT_TRUE(SkImageEncoder::EncodeStream(&stream, bitmap, SkImageEncoder::kPNG_Type, 100));
  return stream.bytes();
}

std::shared_ptr<Service_image_layer> initialized(const std::shared_ptr<Service_image_layer::Image_request_callback_base>& host) {
  auto layer = Service_image_layer::create(nullptr, host);
  EXPECT_TRUE(layer->initialize(Geometry::Spatial_reference::create(3857), Envelope_2D(-1e7, -1e7, 1e7, 1e7), nullptr,
                                wrap_around_unsupported));
  return layer;
}

// A 101 × 50 window at 10 map units per pixel, centred on (505, 250).
std::shared_ptr<Display_properties> view(bool changed = false) {
  auto map = Graphics_test::make_map(101, 50);
  map->set_units_per_pixel(10);
  auto display = map->copy_display_properties();
  display->center_at(Geometry::Point_2D(505, 250));
  display->set_changed(changed);
  return display;
}

bool prepare(Service_image_layer& layer, const std::shared_ptr<Display_properties>& display) {
  std::shared_ptr<Drawable::Render_properties> unused;
  return layer.prepare(unused, nullptr, display);
}

TEST(Service_image_layer, creation_and_initialisation_refuse_what_cannot_be_shown) {
  Test_support::expect_throw_with_message<std::shared_ptr<Common::Exception>>([] { Service_image_layer::create(nullptr, nullptr); },
                                 "Request callback pointer must not be null.");
  auto layer = Service_image_layer::create(nullptr, std::make_shared<Plain_host>());
  EXPECT_FALSE(layer->initialize(Geometry::Spatial_reference::create(3857), Envelope_2D(0, 0, 10, 0), nullptr,
                                 wrap_around_supported));
  EXPECT_FALSE(layer->initialize(nullptr, Envelope_2D(0, 0, 10, 10), nullptr, wrap_around_supported));
  EXPECT_FALSE(layer->initialized());
  EXPECT_TRUE(layer->initialize(Geometry::Spatial_reference::create(3857), Envelope_2D(0, 0, 10, 10), nullptr,
                                wrap_around_supported));
  EXPECT_TRUE(layer->supports_wrap_around());
  Test_support::expect_throw_with_message<std::shared_ptr<Common::Exception>>(
      [&] { layer->initialize(Geometry::Spatial_reference::create(3857), Envelope_2D(0, 0, 10, 10), nullptr,
                              wrap_around_supported); },
      "Layer has already been initialized!");
}

TEST(Service_image_layer, asks_once_the_view_has_settled) {
  auto host = std::make_shared<Plain_host>();
  auto layer = initialized(host);
  // The view keeps changing: no request.
  prepare(*layer, view(true));
  prepare(*layer, view(true));
  EXPECT_TRUE(host->requests.empty());
  // The map is touched: still none.
  auto touched = view();
  touched->set_interacting(true);
  prepare(*layer, touched);
  EXPECT_TRUE(host->requests.empty());
  // The first idle pulse asks exactly once.
  prepare(*layer, view());
  prepare(*layer, view());
  ASSERT_EQ(host->requests.size(), 1u);
  const Request& r = host->requests[0];
  EXPECT_EQ(r.width, 101);
  EXPECT_EQ(r.height, 50);
  EXPECT_DOUBLE_EQ(r.xmin, 0);
  EXPECT_DOUBLE_EQ(r.ymin, 0);
  EXPECT_DOUBLE_EQ(r.xmax, 1010);
  EXPECT_DOUBLE_EQ(r.ymax, 500);
  EXPECT_TRUE(layer->processing_());
  // A refresh asks again.
  layer->refresh();
  prepare(*layer, view());
  EXPECT_EQ(host->requests.size(), 2u);
}

TEST(Service_image_layer, a_rotated_host_gets_the_window_around_the_view_centre) {
  auto host = std::make_shared<Rotated_host>();
  auto layer = initialized(host);
  auto display = view();
  display->set_orientation(Angle_deg(30), 50.5f, 25.0f);
  display->set_changed(false);
  prepare(*layer, display);
  ASSERT_EQ(host->requests.size(), 1u);
  const Request& r = host->requests[0];
  EXPECT_EQ(r.width, 101);
  EXPECT_EQ(r.height, 50);
  EXPECT_NEAR((r.xmin + r.xmax) / 2, 505, 1e-6);
  EXPECT_NEAR((r.ymin + r.ymax) / 2, 250, 1e-6);
  EXPECT_NEAR(r.xmax - r.xmin, 1010, 1e-6);
  EXPECT_NEAR(r.rotation, 30, 1e-9);
}

TEST(Service_image_layer, answers_set_the_resolution_from_the_wider_side_and_bad_ones_keep_the_image) {
  auto layer = initialized(std::make_shared<Plain_host>());
  const auto image = png(200, 100, 255, 0, 0);
  ASSERT_TRUE(layer->set_image(0, 0, 400, 300, image.data(), int(image.size()), 0));
  const auto shown = layer->current_container();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->resolution(), 2);

  // Rotated a quarter turn: about 100 × 200 pixels about the same centre.
  ASSERT_TRUE(layer->set_image(0, 0, 400, 300, image.data(), int(image.size()), 90));
  const auto rotated = layer->current_container();
  EXPECT_EQ(rotated->resolution(), 2);
  double xmin = 1e9, xmax = -1e9;
  for (const auto& chunk : rotated->chunks()) {
    xmin = std::min(xmin, chunk.second->envelope.xmin);
    xmax = std::max(xmax, chunk.second->envelope.xmax);
  }
  EXPECT_NEAR(xmin, 200 - 100, 2);  // 100 pixels of 2 units about x 200

  struct Bad {
    const char* name;
    std::vector<std::uint8_t> bytes;
    Envelope_2D envelope;
    double rotation;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Bad bad[] = {
      {"undecodable", {1, 2, 3, 4, 5}, {0, 0, 400, 300}, 0},
      {"NaN rotation", image, {0, 0, 400, 300}, nan},
      {"infinite rotation", image, {0, 0, 400, 300}, std::numeric_limits<double>::infinity()},
      {"no area", image, {0, 0, 0, 300}, 0},
      // Chunk rows beyond 32 bits at 2 units per pixel: no chunk can be keyed.
      {"far away", image, {0, 1e13, 400, 1e13 + 300}, 0},
  };
  for (const Bad& b : bad) {
    EXPECT_FALSE(layer->set_image(b.envelope.xmin, b.envelope.ymin, b.envelope.xmax, b.envelope.ymax, b.bytes.data(),
                                  int(b.bytes.size()), b.rotation))
        << b.name;
    EXPECT_EQ(layer->current_container(), rotated) << b.name;
  }
  EXPECT_FALSE(layer->set_image(nan, 0, 400, 300, image.data(), int(image.size()), 0));

  // After a request, an answer of another size is refused.
  auto host = std::make_shared<Plain_host>();
  auto asked = initialized(host);
  prepare(*asked, view());
  ASSERT_EQ(host->requests.size(), 1u);
  EXPECT_FALSE(asked->set_image(0, 0, 1010, 500, image.data(), int(image.size()), 0));
  EXPECT_TRUE(asked->processing_());
  const auto right = png(101, 50, 0, 0, 255);
  EXPECT_TRUE(asked->set_image(0, 0, 1010, 500, right.data(), int(right.size()), 0));
  EXPECT_FALSE(asked->processing_());

  // No bytes clear the image.
  EXPECT_FALSE(layer->set_image(0, 0, 400, 300, nullptr, 0, 0));
  EXPECT_FALSE(layer->current_container());
}

class Service_image_layer_GL : public Test_support::Gl_test {
 protected:
  Service_image_layer_GL() : frame_(64, 48) {
    frame_.bind();
    device_ = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  }
  ~Service_image_layer_GL() override { map_.reset(); }
  Test_support::Rgba_image draw() {
    frame_.bind();
    map_->draw(device_);
    return frame_.read_back();
  }

  Testing::Manual_clock clock_;
  std::shared_ptr<Map> map_ = Graphics_test::make_map(64, 48);
  Test_support::Gl_frame frame_;
  std::shared_ptr<HAL::Device> device_;
};

TEST_F(Service_image_layer_GL, the_answer_is_shown_over_its_envelope_at_the_layer_opacity) {
  auto host = std::make_shared<Plain_host>();
  auto layer = initialized(host);
  map_->add_layer(layer);
  for (int i = 0; i < 3; ++i) map_->on_pulse_();
  ASSERT_EQ(host->requests.size(), 1u);
  const Request& r = host->requests[0];
  EXPECT_EQ(r.width, 64);
  EXPECT_EQ(r.height, 48);
  // The host answers with the left half red and the right half blue.
  SkBitmap bitmap;
  bitmap.setConfig(SkBitmap::kARGB_8888_Config, 64, 48);
  ASSERT_TRUE(bitmap.allocPixels());
  bitmap.eraseARGB(255, 0, 0, 255);
  SkBitmap red;
  red.setConfig(SkBitmap::kARGB_8888_Config, 1, 1);
  ASSERT_TRUE(red.allocPixels());
  red.eraseARGB(255, 255, 0, 0);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 32; ++x) *bitmap.getAddr32(x, y) = *red.getAddr32(0, 0);
  }
  SkDynamicMemoryWStream stream;
  ASSERT_TRUE(SkImageEncoder::EncodeStream(&stream, bitmap, SkImageEncoder::kPNG_Type, 100));
  ASSERT_TRUE(layer->set_image(r.xmin, r.ymin, r.xmax, r.ymax, stream.bytes().data(), int(stream.bytes().size()), 0));
  EXPECT_TRUE(map_->on_pulse_()) << "the new image asks for a frame";
  auto image = draw();
  EXPECT_TRUE(Test_support::region_is(image, Test_support::Pixel_box{0, 0, 32, 48}, Test_support::Rgba{255, 0, 0, 255}));
  EXPECT_TRUE(Test_support::region_is(image, Test_support::Pixel_box{32, 0, 64, 48}, Test_support::Rgba{0, 0, 255, 255}));

  // At half opacity through the map's offscreen buffer: red over white.
  layer->set_opacity(0.5f);
  map_->on_pulse_();
  image = draw();
  EXPECT_TRUE(Test_support::region_is(image, Test_support::Pixel_box{0, 0, 32, 48},
                                      Test_support::Rgba{255, 128, 128, 255}, 2));
}

// A 200 x 100 answer for (0, 0, 400, 200) on a view of 10 units per pixel
// centred on the image (pixel 32, 24), straight and turned a quarter: the
// image covers its own centre, and the cleared frame stays beside it.
TEST_F(Service_image_layer_GL, a_straight_or_rotated_answer_covers_its_extent_and_nothing_else) {
  {
    std::lock_guard<std::mutex> lock(map_->map_lock());
    map_->set_extent_(Envelope_2D(-120, -140, 520, 340));
  }
  const Test_support::Rgba white{255, 255, 255, 255};
  const Test_support::Rgba red{255, 0, 0, 255};
  const auto answer = png(200, 100, 255, 0, 0);
  struct Case {
    double rotation;
    Test_support::Pixel_box inside;  // the drawn image
    Test_support::Pixel_box left, right, top, bottom;  // the cleared frame beside it
  };
  // Straight: 40 x 20 pixels from (12, 14); turned: 20 x 40 from (22, 4).
  const Case cases[] = {
      {0, {12, 14, 52, 34}, {0, 0, 12, 48}, {52, 0, 64, 48}, {0, 0, 64, 14}, {0, 34, 64, 48}},
      {90, {22, 4, 42, 44}, {0, 0, 22, 48}, {42, 0, 64, 48}, {0, 0, 64, 4}, {0, 44, 64, 48}},
  };
  auto layer = initialized(std::make_shared<Plain_host>());
  map_->add_layer(layer);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    ASSERT_TRUE(layer->set_image(0, 0, 400, 200, answer.data(), int(answer.size()), c.rotation));
    map_->on_pulse_();
    const auto image = draw();
    EXPECT_TRUE(Test_support::region_is(image, c.inside, red));
    for (const auto& beside : {c.left, c.right, c.top, c.bottom}) {
      EXPECT_TRUE(Test_support::region_is(image, beside, white));
    }
  }
}


// A device lives as long as the app's GL surface: a layer made after
// another one drew on it and went away must draw too, whether the two are
// drawn by themselves (with blending as a map frame sets it) or one after
// the other through a map. The 200 x 100 answer for (0, 0, 400, 300) keeps
// its 2 units per pixel and covers 400 x 200 units about (200, 100), the
// view centre at 4 units per pixel on a 128 x 128 frame.
TEST_F(Service_image_layer_GL, a_layer_after_another_draws_on_the_same_device) {
  const Test_support::Rgba white{255, 255, 255, 255};
  const Test_support::Rgba red{255, 0, 0, 255};
  const auto answer = png(200, 100, 255, 0, 0);
  Test_support::Gl_frame frame(128, 128);
  const auto new_map = [] {
    auto map = Graphics_test::make_map(128, 128);
    map->set_units_per_pixel(4);
    map->set_map_anchor(200, 100);
    return map;
  };
  // One layer with the answer, drawn by itself over its own map.
  const auto draw_alone = [&](double rotation) {
    auto map = new_map();
    auto display = map->copy_display_properties();
    display->set_changed(false);
    auto layer = initialized(std::make_shared<Plain_host>());
    EXPECT_TRUE(layer->set_image(0, 0, 400, 300, answer.data(), int(answer.size()), rotation));
    prepare(*layer, display);
    frame.bind();
    device_->set_enable_blending(true);
    device_->set_blend_function(Graphics_abstraction::Blend_factor(4), Graphics_abstraction::Blend_factor(5),
                                Graphics_abstraction::Blend_factor(1), Graphics_abstraction::Blend_factor(5));
    device_->set_viewport(0, 0, 128, 128);
    device_->clear(4, 1, 1, 1, 1, 1, 0);
    layer->draw(device_, nullptr, display);
    return frame.read_back();
  };
  // The view's centre is the image's; the frame's corners lie outside.
  const auto shows_the_image = [&](const Test_support::Rgba_image& image) {
    EXPECT_TRUE(Test_support::region_is(image, Test_support::Pixel_box{54, 54, 74, 74}, red));
    for (const auto& corner : {Test_support::Pixel_box{0, 0, 8, 8}, Test_support::Pixel_box{120, 120, 128, 128}}) {
      EXPECT_TRUE(Test_support::region_is(image, corner, white));
    }
  };
  for (const double rotation : {0.0, 90.0}) {
    SCOPED_TRACE(rotation);
    SCOPED_TRACE("drawn by themselves");
    shows_the_image(draw_alone(0));
    shows_the_image(draw_alone(rotation));
  }
  for (const double rotation : {0.0, 90.0}) {
    SCOPED_TRACE(rotation);
    SCOPED_TRACE("through a map");
    auto map = new_map();
    for (const double turn : {0.0, rotation}) {
      auto layer = initialized(std::make_shared<Plain_host>());
      if (!map->layers().empty()) map->remove_layer(0);
      map->add_layer(layer);
      ASSERT_TRUE(layer->set_image(0, 0, 400, 300, answer.data(), int(answer.size()), turn));
      for (int i = 0; i < 3; ++i) map->on_pulse_();
      frame.bind();
      map->draw(device_);
      shows_the_image(frame.read_back());
    }
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
