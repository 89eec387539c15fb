/*
 * Runs a map's pulse and draw by hand and checks the pixels that come out, along with draw counts
 * and the lifetime of released resources. A pulse prepares and publishes a frame, and a draw shows
 * the last published one, so the tests pulse until the map settles before they draw. Red painted
 * beforehand reveals a draw that left the frame alone, while 0, 0, 47 shows that the map cleared
 * it.
 */
#include "map_renderer/core/map.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "hal/device/device.h"
#include "hal/device/graphics_hardware_resource.h"
#include "hal/renderers/magnifier.h"
#include "hal/resources/frame_buffer.h"
#include "tests/map_renderer/test_layers.h"
#include "tests/support/gl_harness.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Map_test::Recording_layer;

struct Draw_requests : Map::Draw_request_callback {
  std::atomic<int> count{0};
  void request_draw() override { ++count; }
};

// Counts its own destruction in a counter owned by the test. The counter is held by reference, so
// it must outlive every resource built on it.
struct Tracked_resource : HAL::Graphics_hardware_resource {
  explicit Tracked_resource(std::atomic<int>& destroyed) : destroyed_(destroyed) {}
  ~Tracked_resource() override { ++destroyed_; }
  std::atomic<int>& destroyed_;
};

class Map_draw_GL : public Test_support::Gl_test {
 protected:
  Map_draw_GL() : frame_(64, 48) {
    frame_.bind();
    device_ = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  }

  // Fills the frame with red, so a draw that does not clear leaves red.
  void paint_red() {
    frame_.bind();
    device_->set_viewport(0, 0, 64, 48);
    device_->clear(4, 1, 0, 0, 1, 1, 0);
  }
  // Binds the frame again first, because the map draws into whatever buffer is bound at that
  // moment.
  Test_support::Rgba_image draw(Map& map) {
    frame_.bind();
    map.draw(device_);
    return frame_.read_back();
  }
  // Exact match on all four channels with no tolerance, so one differing pixel fails the whole
  // image.
  static bool uniform(const Test_support::Rgba_image& image, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                      std::uint8_t a) {
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const auto p = image.at(x, y);
        if (p.r != r || p.g != g || p.b != b || p.a != a) return false;
      }
    }
    return true;
  }

  Test_support::Gl_frame frame_;
  std::shared_ptr<HAL::Device> device_;
};

TEST_F(Map_draw_GL, a_settled_frame_shows_the_clear_colour) {
  auto requests = std::make_shared<Draw_requests>();
  auto map = Map_test::make_map(nullptr, requests);
  map->set_size(64, 48);
  std::vector<std::shared_ptr<Recording_layer>> layers;
  for (int i = 0; i < 3; ++i) {
    layers.push_back(Recording_layer::create("layer " + std::to_string(i)));
    map->add_layer(layers.back());
  }
  // Before anything was published a draw draws nothing.
  paint_red();
  EXPECT_TRUE(uniform(draw(*map), 255, 0, 0, 255));
  EXPECT_GT(Map_test::pulse_until_settled(*map), 0);
  // One request is expected however many pulses settling took.
  EXPECT_EQ(requests->count, 1);
  EXPECT_TRUE(uniform(draw(*map), 0, 0, 47, 255));
  // The count is 1 after two draws, which shows that the draw before publishing never reached the
  // layers.
  for (const auto& layer : layers) EXPECT_EQ(layer->draws, 1);

  map->set_background(Cim_rasterizer::Color_RGBA(10, 200, 30, 255), Cim_rasterizer::Color_RGBA(), 32, 0, true);
  // Changing the background is enough for the next pulse to publish, with no layer touched.
  EXPECT_TRUE(map->on_pulse_());
  EXPECT_TRUE(uniform(draw(*map), 10, 200, 30, 255));
  // Without clearing the frame keeps what was there.
  map->set_background(Cim_rasterizer::Color_RGBA(10, 200, 30, 255), Cim_rasterizer::Color_RGBA(), 32, 0, false);
  map->on_pulse_();
  paint_red();
  EXPECT_TRUE(uniform(draw(*map), 255, 0, 0, 255));
}

// The flag is atomic so that the test can poll it while the callbacks set it.
struct Tracking : Map::Track_drawing_callback {
  std::atomic<bool> drawing{false};
  void drawing_stopped() override { drawing = false; }
  void drawing_started() override { drawing = true; }
};

TEST_F(Map_draw_GL, draws_into_a_device_frame_buffer_once_layer_work_is_done) {
  auto tracking = std::make_shared<Tracking>();
  auto map = Map_test::make_map(nullptr, nullptr, tracking);
  map->set_size(40, 30);
  auto layer = Recording_layer::create("worker");
  layer->post_work = true;
  map->add_layer(layer);
  // Pulse until neither preparation nor dispatched work is pending.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < give_up) {
    const bool published = map->on_pulse_();
    // Both conditions are needed: a pulse may publish nothing while work is still running, and its
    // result then needs another pulse. The flag is read after the pulse, so work that this pulse
    // started is seen too.
    if (!published && !tracking->drawing) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(tracking->drawing);
  // The loop may pulse many times, yet the posted work must run only once.
  EXPECT_EQ(layer->worker_runs, 1);

  auto target = HAL::Frame_buffer::create(HAL::Frame_buffer::Color_byte_order::rgba,
                                          HAL::Frame_buffer::Usage::read_pixel_data,
                                          HAL::Frame_buffer::Use_depth_stencil_buffer::without_depth_stencil);
  ASSERT_TRUE(target->bind(device_, 40, 30));
  // Calls the map directly, since the fixture's draw() would bind its own frame in place of the
  // target.
  map->draw(device_);
  ASSERT_TRUE(target->read_pixels(device_));
  const unsigned char* bits = target->bits();
  ASSERT_NE(bits, nullptr);
  int off = 0;
  // Walks 40 * 30 = 1200 pixels of four bytes with no gap between rows: pixel (3, 1) is i = 43, at
  // byte 172. Counting mismatches lets a failure tell how many pixels are wrong.
  for (int i = 0; i < 40 * 30; ++i) {
    const unsigned char* p = bits + 4 * i;
    if (p[0] != 0 || p[1] != 0 || p[2] != 47 || p[3] != 255) ++off;
  }
  EXPECT_EQ(off, 0);
  target->un_bind(device_);
}

TEST_F(Map_draw_GL, pause_keeps_or_drops_the_last_frame) {
  auto map = Map_test::make_map();
  map->set_size(64, 48);
  map->add_layer(Recording_layer::create("a"));
  Map_test::pulse_until_settled(*map);
  // With false the published frame survives the pause and can still be drawn; with true it is
  // dropped, so the later draw leaves the red in place until a pulse after un_pause publishes
  // again.
  map->pause(device_, false);
  paint_red();
  EXPECT_TRUE(uniform(draw(*map), 0, 0, 47, 255));
  map->pause(device_, true);
  paint_red();
  EXPECT_TRUE(uniform(draw(*map), 255, 0, 0, 255));
  map->un_pause(device_);
  EXPECT_TRUE(map->on_pulse_());
  EXPECT_TRUE(uniform(draw(*map), 0, 0, 47, 255));
}

TEST_F(Map_draw_GL, release_list_frees_only_what_nobody_holds) {
  auto map = Map_test::make_map();
  std::atomic<int> destroyed{0};
  auto held = std::make_shared<Tracked_resource>(destroyed);
  map->queue_for_release(held);
  // The list is the sole owner of this one, so the first draw destroys it. The other has a second
  // owner in held and stays queued.
  map->queue_for_release(std::make_shared<Tracked_resource>(destroyed));
  // A null pointer is not queued: three calls leave two entries.
  map->queue_for_release(nullptr);
  EXPECT_EQ(map->release_list_size(), 2u);
  draw(*map);  // nothing published: the list is emptied all the same
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(map->release_list_size(), 1u);
  draw(*map);
  EXPECT_EQ(destroyed, 1);
  // The list now holds the last reference, so the count stays at 1 until the next draw lets go of
  // it.
  held.reset();
  EXPECT_EQ(destroyed, 0 + 1);
  draw(*map);
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(map->release_list_size(), 0u);
}

TEST_F(Map_draw_GL, a_resource_held_by_the_published_frame_waits_for_it) {
  auto map = Map_test::make_map();
  map->set_size(64, 48);
  auto layer = Recording_layer::create("a");
  std::atomic<int> destroyed{0};
  auto resource = std::make_shared<Tracked_resource>(destroyed);
  layer->produce_render_properties = true;
  layer->frame_resource = resource;
  map->add_layer(layer);
  Map_test::pulse_until_settled(*map);
  // The layer gives the object up; the published frame still draws with it.
  layer->frame_resource.reset();
  map->queue_for_release(resource);
  // From here only the release list and the published frame can keep the object alive.
  resource.reset();
  draw(*map);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(map->release_list_size(), 1u);
  // A new frame replaces the one holding it: the next draw lets it go.
  layer->content_changes = true;
  EXPECT_TRUE(map->on_pulse_());
  draw(*map);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(map->release_list_size(), 0u);
}

TEST_F(Map_draw_GL, a_moved_magnifier_publishes_until_drawn) {
  auto map = Map_test::make_map();
  map->set_size(64, 48);
  // No background grid, whose first level fades in over the next frames.
  map->set_background({0, 0, 47, 255}, {0, 0, 0, 0}, 0, 0, true);
  map->add_layer(Recording_layer::create("a"));
  Map_test::pulse_until_settled(*map);
  map->magnifier()->set_position(10, 10);
  EXPECT_TRUE(map->on_pulse_());
  // A second pulse publishes again although nothing moved since the first; only the draw in
  // between settles the magnifier.
  EXPECT_TRUE(map->on_pulse_());
  draw(*map);
  EXPECT_FALSE(map->on_pulse_());
}

TEST_F(Map_draw_GL, special_layers_are_drawn_above_the_list) {
  auto map = Map_test::make_map();
  map->set_size(64, 48);
  auto layer = Recording_layer::create("a");
  map->add_layer(layer);
  auto& sketch = map->sketch_layer();
  auto& gps = map->GPS_layer();
  Map_test::pulse_until_settled(*map);
  draw(*map);
  // The listed layer is still drawn exactly once with the special layers present.
  EXPECT_EQ(layer->draws, 1);
  // The special layers verify against the map like any other (no spatial reference: status 1).
  EXPECT_EQ(sketch->spatial_reference_status(), 1);
  EXPECT_EQ(gps->spatial_reference_status(), 1);
  EXPECT_EQ(sketch->binding_lock_count(), 1);  // held by the published frame
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
