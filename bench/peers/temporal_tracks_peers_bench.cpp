// 10^5 point observations of 1000 moving things, in shuffled order, arranged
// into tracks by a temporal renderer installed on a GPU graphics layer (not
// bound to a map: the arrangement, its latest observations and its track
// lines, without GPU builds), against std::sort by (track, time) of a copy of
// the same records. The engine round is the user's set_renderer call, which
// binds the renderer and arranges every graphic; the peer round copies the
// records and sorts them. Counters: engine and peer per round in the thread's
// CPU time, ratio = engine / peer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/renderers/simple_renderer.h"
#include "map_renderer/renderers/temporal_renderer.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/symbols/simple_marker_symbol.h"

namespace {

using namespace Kaldo_pelltide;
using namespace Kaldo_pelltide::Map_renderer;

constexpr int observations = 100000;
constexpr int things = 1000;

struct Record {
  std::string track;
  long long time;
  int id;
};

bool before(const Record& a, const Record& b) { return std::tie(a.track, a.time) < std::tie(b.track, b.time); }

struct Scene {
  std::vector<Record> records;
  std::shared_ptr<Graphics_layer> layer = Graphics_layer::create(nullptr);
  std::shared_ptr<Temporal_renderer> renderer = Temporal_renderer::create();
  std::shared_ptr<Renderer> plain = Simple_renderer::create();

  Scene() {
    layer->initialize(Geometry::Spatial_reference::create(3857), nullptr, nullptr);
    layer->set_start_time_field("time");
    std::mt19937 random(54);
    records.reserve(observations);
    for (int i = 0; i < observations; ++i) {
      records.push_back({"thing-" + std::to_string(i % things), static_cast<long long>(i / things) * 60, 0});
    }
    std::shuffle(records.begin(), records.end(), random);
    std::vector<std::shared_ptr<Graphic>> graphics;
    graphics.reserve(records.size());
    for (const Record& record : records) {
      auto graphic = Graphic_2D::create(nullptr, std::make_shared<Geometry::Point>(double(record.time), 0.0));
      graphic->set_attribute("track", Variant(record.track));
      graphic->set_attribute("time", Variant(record.time));
      graphics.push_back(graphic);
    }
    int first = 0, last = 0;
    layer->add_graphics(graphics, first, last);
    for (Record& record : records) record.id = first++;

    auto observation = Simple_renderer::create();
    observation->set_symbol(Simple_marker_symbol::create());
    auto latest = Simple_renderer::create();
    latest->set_symbol(Simple_marker_symbol::create());
    auto track = Simple_renderer::create();
    track->set_symbol(Simple_line_symbol::create());
    renderer->set_observation_renderer(observation);
    renderer->set_latest_observation_renderer(latest);
    renderer->set_track_renderer(track);
    renderer->set_track_id_field("track");
  }
};

void BM_temporal_tracks_100k_observations(benchmark::State& state) {
  Scene scene;
  double engine = 0, peer = 0;
  bool engine_first = true;
  std::size_t sorted = 0;
  for (auto _ : state) {
    auto run_engine = [&] {
      // Untimed: the layer leaves the renderer, so that installing it binds anew.
      scene.layer->set_renderer(scene.plain);
      const double start = Bench::thread_seconds();
      scene.layer->set_renderer(scene.renderer);
      engine += Bench::thread_seconds() - start;
    };
    auto run_peer = [&] {
      const double start = Bench::thread_seconds();
      std::vector<Record> copy = scene.records;
      std::sort(copy.begin(), copy.end(), before);
      peer += Bench::thread_seconds() - start;
      sorted += copy.size();
    };
    if (engine_first) {
      run_engine();
      run_peer();
    } else {
      run_peer();
      run_engine();
    }
    engine_first = !engine_first;
  }
  benchmark::DoNotOptimize(sorted);
  const double n = double(state.iterations());
  state.counters["engine_ms"] = engine / n * 1e3;
  state.counters["peer_ms"] = peer / n * 1e3;
  state.counters["ratio"] = engine / peer;
}
BENCHMARK(BM_temporal_tracks_100k_observations)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
