// Graphics_layer under concurrent use: host threads add, replace and remove
// graphics while the map is pulsed and drawn on the GL thread and dispatch
// workers build sequences; the frame drawn at the end shows exactly what the
// threads left. Also run under ThreadSanitizer (tests/threads).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "hal/device/device.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/support/gl_harness.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Graphics_test::box;
using Graphics_test::Color;
using Graphics_test::Fill_test_symbol;
using Graphics_test::graphic;

class Graphics_layer_threads_GL : public Test_support::Gl_test {};

TEST_F(Graphics_layer_threads_GL, host_threads_change_graphics_while_frames_are_drawn) {
  constexpr int k_width = 96;
  constexpr int k_height = 64;
  constexpr int k_threads = 4;
  constexpr int k_per_thread = 12;
  Test_support::Gl_frame frame(k_width, k_height);
  frame.bind();
  auto device = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  auto map = Graphics_test::make_map(k_width, k_height);
  auto layer = Graphics_test::make_layer();
  map->add_layer(layer);
  auto red = std::make_shared<Fill_test_symbol>(Color(255, 0, 0, 255));
  auto blue = std::make_shared<Fill_test_symbol>(Color(0, 0, 255, 255));

  // Thread t owns row t of 2 × 2 cells; each graphic gets a cell of its own.
  auto cell = [](int t, int i) { return box(2 + 4 * i, 2 + 8 * t, 4 + 4 * i, 4 + 8 * t); };
  std::atomic<int> running{k_threads};
  std::vector<std::thread> hosts;
  for (int t = 0; t < k_threads; ++t) {
    hosts.emplace_back([&, t] {
      std::vector<int> ids;
      for (int i = 0; i < k_per_thread; ++i) ids.push_back(layer->add_graphic(graphic(red, cell(t, i))));
      for (int i = 0; i < k_per_thread; ++i) layer->replace_graphic(ids[i], graphic(blue, cell(t, i)));
      // The odd cells go: one at a time, then the rest together.
      layer->remove_graphic(ids[1]);
      std::vector<int> rest;
      for (int i = 3; i < k_per_thread; i += 2) rest.push_back(ids[i]);
      layer->remove_graphics(rest);
      --running;
    });
  }
  // The GL thread meanwhile pulses and draws.
  while (running.load() > 0) {
    if (auto buffer = layer->graphic_buffer()) buffer->set_update_interval_ms(0);
    if (map->on_pulse_()) map->draw(device);
  }
  for (auto& host : hosts) host.join();
  std::vector<Graphics_layer*> layers{layer.get()};
  ASSERT_TRUE(Graphics_test::settle(*map, layers, [&] { map->draw(device); }));
  map->draw(device);
  const auto image = frame.read_back();

  EXPECT_EQ(layer->graphics_count(), std::size_t(k_threads * k_per_thread / 2));
  EXPECT_EQ(Test_support::coverage(image, Test_support::Rgba{0, 0, 255, 255}),
            std::size_t(k_threads * k_per_thread / 2 * 4));
  EXPECT_EQ(Test_support::coverage(image, Test_support::Rgba{255, 0, 0, 255}), 0u);
  EXPECT_FALSE(layer->processing_());
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
