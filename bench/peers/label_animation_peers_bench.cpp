// One step of the label animation over 10^3 label graphics of a label layer
// bound to a map (sequences built, on a surfaceless GL context), measured
// against the animation period itself, 20 ms: the step must leave the rest of
// the period to the other threads. Every label fades in or out at every step,
// slides to a new offset every 4 steps and a quarter of them turn at each
// step; re-arming them lies outside the timed step. Counters: step_us (the
// calling thread's CPU time per step), period_us and ratio = step / period.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/device/device.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/label_layer.h"
#include "map_renderer/symbols/text_symbol.h"
#include "map_renderer/view/display_properties.h"
#include "tests/support/gl_harness.h"

namespace {

using namespace Kaldo_pelltide;

constexpr int k_labels = 1000;
constexpr int k_frame = 512;

void BM_label_animation_step_1000_labels(benchmark::State& state) {
  Test_support::Gl_context context;
  Test_support::Gl_frame frame(k_frame, k_frame);
  frame.bind();
  const auto map = Map_renderer::Map::create(nullptr, nullptr, 96, 72, false, false,
                                             HAL::Frame_buffer::Color_byte_order::rgba, nullptr,
                                             Cim_rasterizer::Color_RGBA());
  {
    std::lock_guard<std::mutex> lock(map->map_lock());
    map->set_spatial_reference_(Geometry::Spatial_reference::create(3857));
    map->set_extent_(Geometry::Envelope_2D(0, 0, k_frame, k_frame));
  }
  map->set_size(k_frame, k_frame);
  // A label layer of its own, bound but outside the map's frames, so that no
  // animation thread steps it meanwhile.
  const auto layer = Map_renderer::Label_layer::create(nullptr);
  layer->initialize(nullptr, nullptr, nullptr);
  if (!layer->bind_to_map_(map.get())) {
    state.SkipWithError("the label layer did not bind");
    return;
  }
  std::shared_ptr<Map_renderer::Drawable::Render_properties> properties;
  layer->prepare(properties, nullptr, map->copy_display_properties());
  std::vector<int> ids;
  for (int i = 0; i < k_labels; ++i) {
    auto symbol = Map_renderer::Text_symbol::create();
    symbol->set_text("Label " + std::to_string(i));
    const Geometry::Point_2D at((i % 40) * 12.8, (i / 40) * 20.0);
    ids.push_back(layer->add_graphic(Map_renderer::Graphic_2D::create(symbol, std::make_shared<Geometry::Point>(at))));
  }
  if (layer->graphic(ids.front())->alpha() != 0) std::abort();

  double seconds = 0;
  long steps = 0;
  bool shown = true;
  for (auto _ : state) {
    // Re-armed outside the timing: fades every 32 steps, moves every 4,
    // a quarter of the labels turning at each step.
    if (steps % 32 == 0 && steps > 0) {
      shown = !shown;
      for (const int id : ids) layer->set_graphic_visibility(id, shown);
    }
    if (steps % 4 == 0) {
      const double x = (steps / 4) % 2 == 0 ? 8 : 0;
      for (const int id : ids) layer->set_label_offset_(id, Geometry::Point_2D(x, x / 2));
    }
    for (std::size_t i = std::size_t(steps % 4); i < ids.size(); i += 4) {
      layer->set_label_angle_(ids[i], double((steps * 7) % 360));
    }
    const double start = Bench::thread_seconds();
    const bool stepped = layer->step_label_animation_();
    seconds += Bench::thread_seconds() - start;
    if (!stepped) std::abort();
    ++steps;
  }
  const double period = Map_renderer::Label_layer::animation_period_ms * 1e-3;
  if (steps > 0) {
    state.counters["step_us"] = seconds / double(steps) * 1e6;
    state.counters["period_us"] = period * 1e6;
    state.counters["ratio"] = seconds / double(steps) / period;
  }
  layer->unbind_from_map_(true);
}
BENCHMARK(BM_label_animation_step_1000_labels)->Unit(benchmark::kMillisecond)->Iterations(640);

}  // namespace
