// 10^4 insert messages of point symbols processed by a military message
// processor bound to a map and drawn into a 512 x 512 frame buffer, against
// the same 10^4 points added as graphics of one simple square marker to a
// graphics layer of the same map and drawn. Both run from the first
// message (graphic) to the first frame with nothing pending: the engine
// reads the messages, converts their control points, makes its point layer
// with the type's dictionary renderer and builds every graphic's multi-part
// symbol from the test dictionary (four identifiers, 20-point squares); the
// peer builds the markers' sequences. Wall time, since both build on a
// dispatch worker. Counters: engine and peer per first frame, ratio =
// engine / peer.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/device/device.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/layers/group_layer_2d.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "map_renderer/values/property_set.h"
#include "military/processing/military_message_processor.h"
#include "tests/military/data_gen/dictionary_writer.h"
#include "tests/support/gl_harness.h"

namespace {

using namespace Kaldo_pelltide;

constexpr int frame_size = 512;
constexpr int grid = 100;  // grid x grid points
constexpr double cell = double(frame_size) / grid;

// A symbol set folder: the coloured test dictionary and one message type.
std::string messages_bench_symbol_set() {
  const std::string dictionary =
      Military_test::write_temporary_dictionary("mil2525c.dat", Military_test::coloured_dictionary());
  const std::string folder = dictionary.substr(0, dictionary.rfind('/'));
  mkdir((folder + "/messagetypes").c_str(), 0700);
  std::ofstream(folder + "/messagetypes/spotrep.json")
      << R"({"type":"spotrep","layerName":"Spot Reports",)"
      << R"("renderer":{"type":"dictionary","dictionaryType":"2525C","field":"SIC"}})";
  return folder;
}

struct Messages_scene {
  Test_support::Gl_context context;
  Test_support::Gl_frame frame{frame_size, frame_size};
  std::shared_ptr<HAL::Device> device = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  std::shared_ptr<Map_renderer::Map> map =
      Map_renderer::Map::create(nullptr, nullptr, 96, 72, false, false, HAL::Frame_buffer::Color_byte_order::rgba,
                                nullptr, Cim_rasterizer::Color_RGBA());
  std::string folder = messages_bench_symbol_set();
  std::vector<Map_renderer::Property_set> messages;
  std::shared_ptr<Map_renderer::Symbol> marker = Map_renderer::Simple_marker_symbol::create(
      Map_renderer::Simple_marker_symbol_style::square, 20, Cim_rasterizer::Color_RGBA(255, 0, 0, 255));
  std::vector<Map_renderer::Graphics_layer*> pending;  // what settle waits for

  Messages_scene() {
    frame.bind();
    {
      std::lock_guard<std::mutex> lock(map->map_lock());
      map->set_spatial_reference_(Geometry::Spatial_reference::create(3857));
      map->set_extent_(Geometry::Envelope_2D(0, 0, frame_size, frame_size));
    }
    map->set_size(frame_size, frame_size);
    map->set_background(Cim_rasterizer::Color_RGBA(255, 255, 255, 255), Cim_rasterizer::Color_RGBA(0, 0, 0, 0), 0,
                        0, true);
    const char* const symbol_ids[] = {"SFGPUCI--------", "SHGPUCI--------", "SFGPUCA--------", "SNGPUCR--------"};
    for (int row = 0; row < grid; ++row) {
      for (int column = 0; column < grid; ++column) {
        Map_renderer::Property_set m;
        m.set_property("_ID", Map_renderer::Variant("m" + std::to_string(row * grid + column)));
        m.set_property("_Action", Map_renderer::Variant("update"));
        m.set_property("_Type", Map_renderer::Variant("spotrep"));
        m.set_property("SIC", Map_renderer::Variant(symbol_ids[(row + column) % 4]));
        m.set_property("_Control_Points", Map_renderer::Variant(std::to_string((column + 0.5) * cell) + "," +
                                                                std::to_string((row + 0.5) * cell)));
        messages.push_back(std::move(m));
      }
    }
    settle();
  }

  std::vector<std::shared_ptr<Map_renderer::Graphic>> graphics() const {
    std::vector<std::shared_ptr<Map_renderer::Graphic>> made;
    for (int row = 0; row < grid; ++row)
      for (int column = 0; column < grid; ++column)
        made.push_back(Map_renderer::Graphic_2D::create(
            marker, std::make_shared<Geometry::Point>((column + 0.5) * cell, (row + 0.5) * cell)));
    return made;
  }
  // Pulses as a host does, drawing every published frame, until the layers
  // have nothing pending and nothing more is published.
  void settle() {
    for (;;) {
      bool busy = false;
      for (auto* layer : pending) busy = layer->processing_() || busy;
      const bool published = map->on_pulse_();
      if (published) map->draw(device);
      if (!busy && !published) break;
      if (busy) std::this_thread::yield();
    }
    glFinish();
  }
  void clear() {
    while (!map->layers().empty()) map->remove_layer(0);
    pending.clear();
    settle();
  }
  // Whether every message became a graphic of the type's point layer.
  bool engine_complete() const {
    std::size_t count = 0;
    for (auto* layer : pending) count += layer->graphics_count();
    return count == messages.size();
  }
  void engine_first_frame() {
    auto group = Map_renderer::Group_layer_2D::create(nullptr);
    map->add_layer(group);
    auto processor = Map_renderer::Message_processor::create(Map_renderer::Message_processor::Processor_type::mil2525c,
                                                             nullptr, nullptr, group, folder, 1.0);
    for (const auto& m : messages) processor->process_message(m);
    for (const auto& child : group->get_layers())
      if (auto* layer = dynamic_cast<Map_renderer::Graphics_layer*>(child.get())) pending.push_back(layer);
    settle();
  }
  void peer_first_frame(const std::vector<std::shared_ptr<Map_renderer::Graphic>>& made) {
    auto layer = Map_renderer::Graphics_layer::create(nullptr);
    layer->initialize(Geometry::Spatial_reference::create(3857), nullptr, nullptr);
    map->add_layer(layer);
    int first = 0, last = 0;
    layer->add_graphics(made, first, last);
    pending.push_back(layer.get());
    settle();
  }
};

void BM_military_messages_first_frame_10k_points(benchmark::State& state) {
  setenv("LP_NUM_THREADS", "0", 0);  // before the context exists
  Messages_scene scene;
  if (!scene.marker) {
    state.SkipWithError("the symbol factory makes no simple marker symbol");
    return;
  }
  double engine = 0, peer = 0;
  bool engine_first = true;
  for (auto _ : state) {
    state.PauseTiming();
    scene.clear();
    const auto made = scene.graphics();
    state.ResumeTiming();
    bool complete = true;
    auto run_engine = [&] {
      const double w0 = Bench::wall_seconds();
      scene.engine_first_frame();
      engine += Bench::wall_seconds() - w0;
      complete = scene.engine_complete();
    };
    auto run_peer = [&] {
      const double w0 = Bench::wall_seconds();
      scene.peer_first_frame(made);
      peer += Bench::wall_seconds() - w0;
    };
    if (engine_first) {
      run_engine();
      state.PauseTiming();
      scene.clear();
      state.ResumeTiming();
      run_peer();
    } else {
      run_peer();
      state.PauseTiming();
      scene.clear();
      state.ResumeTiming();
      run_engine();
    }
    engine_first = !engine_first;
    if (!complete) {
      state.SkipWithError("the processor did not insert every message");
      return;
    }
  }
  const double n = double(state.iterations());
  state.counters["engine_ms"] = engine / n * 1e3;
  state.counters["peer_ms"] = peer / n * 1e3;
  state.counters["ratio"] = engine / peer;
}
BENCHMARK(BM_military_messages_first_frame_10k_points)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
