// Canvas drawing under contention: the host pans the map and changes the
// canvas graphics while the pulse thread plans passes, dispatch workers and
// loaders draw and the GL thread draws frames; then the layer goes while
// passes are in flight. Run under ThreadSanitizer (tests/threads) for the
// lock order of drawables, passes and sandwiches.
#include "map_renderer/canvas/canvas_drawable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/device/device.h"
#include "map_renderer/canvas/graphics_canvas_layer.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "tests/map_renderer/canvas/canvas_test_layers.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/support/gl_harness.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

class Canvas_drawable_threads_GL : public Test_support::Gl_test {};

TEST_F(Canvas_drawable_threads_GL, pans_changes_and_removal_while_passes_draw) {
  Test_support::Gl_frame frame(256, 256);
  frame.bind();
  auto device = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  auto map = Graphics_test::make_map(256, 256);
  auto layer = Graphics_canvas_layer::create(nullptr);
  layer->initialize(Geometry::Spatial_reference::create(3857), nullptr, nullptr);
  auto gated = Canvas_test::Gated_layer::create();
  gated->set_progressive_update(true);
  map->add_layer(layer);
  map->add_layer(gated);

  std::atomic<bool> stop{false};
  std::thread host([&] {
    std::vector<int> ids;
    for (int i = 0; !stop.load(); ++i) {
      const double x = (i * 37) % 600 - 200;
      ids.push_back(layer->add_graphic(
          Graphic_2D::create(Canvas_test::fill_of(Cim_rasterizer::Color_RGBA(255, 0, 0, 255)),
                             Graphics_test::box(x, 10, x + 40, 50))));
      if (ids.size() > 20) {
        layer->remove_graphic(ids.front());
        ids.erase(ids.begin());
      }
      map->pan(float(i % 7) * 9 - 27, 0);
      gated->update(Geometry::Envelope_2D(x, 0, x + 10, 10));
      std::this_thread::yield();
    }
  });
  for (int frame_count = 0; frame_count < 150; ++frame_count) {
    if (map->on_pulse_()) {
      frame.bind();
      map->draw(device);
    }
    if (frame_count == 100) map->remove_layer(1);  // the gated layer, passes in flight
  }
  stop.store(true);
  host.join();
  map->remove_layer(0);
  for (int i = 0; i < 3; ++i) map->on_pulse_();
  map.reset();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Canvas_renderer::pool_use_count() != 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(Canvas_renderer::pool_use_count(), 0);
  EXPECT_EQ(Canvas_renderer::loader_count(), 0);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
