// A whole empty map frame, as a host without a pulse thread makes one: a
// pulse (view settled, snapshot of 100 visible layers copied, each drawable
// prepared, the frame published) and Map::draw into a 512 x 512 frame buffer
// (clear, every drawable asked to draw, none drawing anything), then glFinish;
// against a bare glClear + glFinish of the same frame buffer. llvmpipe draws
// on the calling thread (LP_NUM_THREADS=0), so the thread's CPU time is the
// whole work of a frame. Counters: engine_ms and peer_ms per frame in that
// time, ratio = engine / peer, and the ratio in wall time (wall_ratio).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <memory>

#include "bench/peers/side_by_side.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/device/device.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "tests/support/gl_harness.h"

namespace {

using namespace Kaldo_pelltide;

constexpr int frame_size = 512;
constexpr int layer_count = 100;

struct Scene {
  Test_support::Gl_context context;
  Test_support::Gl_frame frame{frame_size, frame_size};
  std::shared_ptr<HAL::Device> device = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  std::shared_ptr<Map_renderer::Map> map =
      Map_renderer::Map::create(nullptr, nullptr, 96, 72, false, false, HAL::Frame_buffer::Color_byte_order::rgba,
                                nullptr, Cim_rasterizer::Color_RGBA());

  Scene() {
    frame.bind();
    map->set_size(frame_size, frame_size);
    const auto mercator = Geometry::Spatial_reference::create(3857);
    const Geometry::Envelope_2D extent(-1e6, -1e6, 1e6, 1e6);
    for (int i = 0; i < layer_count; ++i) {
      auto layer = Map_renderer::Graphics_layer::create(nullptr);
      layer->initialize(mercator, nullptr, &extent);
      map->add_layer(layer);
    }
    while (map->on_pulse_()) {
    }
    map->draw(device);
    glFinish();
  }

  void engine_frame() {
    map->force_redraw();
    map->on_pulse_();
    map->draw(device);
    glFinish();
  }

  void peer_frame() {
    glViewport(0, 0, frame_size, frame_size);
    glClearColor(0, 0, 47.0f / 255, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
  }
};

void BM_empty_map_frame_100_layers(benchmark::State& state) {
  setenv("LP_NUM_THREADS", "0", 0);  // before the context exists
  Scene scene;
  Bench::side_by_side_frames(state, [&] { scene.engine_frame(); }, [&] { scene.peer_frame(); });
}
BENCHMARK(BM_empty_map_frame_100_layers)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
