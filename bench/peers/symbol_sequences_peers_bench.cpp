// The sequences of 10^4 marker graphics of one look, built as a graphics
// layer builds them (register_symbol, then create_sequences, per graphic),
// against a hand-written loop that writes the same vertex records: six per
// graphic, its glyph's quad corners around the point, into a vertex list of
// the graphic's own. The glyph is rasterised once, before timing, on both
// sides. After the timing the two sides' records are compared byte for byte.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "geometry/model/point.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/sequence.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/symbols/simple_marker_symbol.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
using namespace Kaldo_pelltide::Map_renderer;
using Kaldo_pelltide::Geometry::Point;
using Kaldo_pelltide::Geometry::Point_2D;

constexpr int k_graphics = 10000;

// The vertex record of the pipeline: position relative to the sequence's
// origin, screen offset, texture coordinates, colour and pick id.
struct Vertex {
  float x, y, ox, oy, u, v;
  std::uint32_t color, id;
};

struct Scene {
  Scene() {
    symbol->set_offset(2, 3);
    for (int i = 0; i < k_graphics; ++i) {
      auto graphic = Graphic_2D::create(symbol, std::make_shared<Point>(double(i % 100) * 10, double(i / 100) * 10));
      graphic->set_id(i);
      graphics.push_back(std::move(graphic));
    }
    symbol->register_symbol(buffer);  // the one rasterisation
    std::string name;
    symbol->get_unique_name_(name, 0);
    glyph = pipeline->textures_manager()->get_symbol_glyph(name, nullptr, Textures_manager::packed);
  }

  std::shared_ptr<Vector_pipeline> pipeline = Vector_pipeline::create();
  std::shared_ptr<Graphic_buffer> buffer =
      Graphic_buffer::create(pipeline, Kaldo_pelltide::HAL::Buffer_type::no_index, Graphic_buffer_update_mode::deferred);
  std::shared_ptr<Simple_marker_symbol> symbol =
      Simple_marker_symbol::create(Simple_marker_symbol_style::circle, 12, Kaldo_pelltide::Cim_rasterizer::Color_RGBA(255, 0, 0, 255));
  std::vector<std::shared_ptr<Graphic_2D>> graphics;
  std::shared_ptr<Texture_glyph> glyph;
};

// One round of each side; kept out of line so that an instruction profile
// shows each side's cost per round.
[[gnu::noinline]] void engine_round(Scene& scene, std::vector<std::shared_ptr<Multi_sequence>>& built) {
  for (int i = 0; i < k_graphics; ++i) {
    const auto& graphic = scene.graphics[std::size_t(i)];
    scene.symbol->register_symbol(scene.buffer);
    built[std::size_t(i)] = scene.symbol->create_sequences(scene.buffer, -1, 1, 0, Point_2D(0, 0), graphic);
  }
  benchmark::DoNotOptimize(built.data());
}

[[gnu::noinline]] void peer_round(const Scene& scene, std::vector<std::vector<Vertex>>& written) {
  const Texture_glyph& g = *scene.glyph;
  const float scale = Symbol::device_points_to_pixels(1);
  const float ox = scene.symbol->xoffset() * scale, oy = scene.symbol->yoffset() * scale;
  for (int i = 0; i < k_graphics; ++i) {
    const auto& graphic = *scene.graphics[std::size_t(i)];
    // The point is its own sequence origin: relative positions are 0.
    const Point_2D at = static_cast<const Point&>(*graphic.geometry()).get_xy();
    (void)at;
    const std::uint32_t id = std::uint32_t(graphic.id()), color = 0xffffffffu;
    const Vertex a{0, 0, g.quad_left + ox, g.quad_top + oy, g.tex_u0, g.tex_v1, color, id};
    const Vertex b{0, 0, g.quad_left + ox, g.quad_bottom + oy, g.tex_u0, g.tex_v0, color, id};
    const Vertex c{0, 0, g.quad_right + ox, g.quad_bottom + oy, g.tex_u1, g.tex_v0, color, id};
    const Vertex d{0, 0, g.quad_right + ox, g.quad_top + oy, g.tex_u1, g.tex_v1, color, id};
    std::vector<Vertex> list;
    list.reserve(6);
    for (const Vertex* v : {&a, &b, &d, &d, &b, &c}) list.push_back(*v);
    written[std::size_t(i)] = std::move(list);
  }
  benchmark::DoNotOptimize(written.data());
}

void BM_marker_sequences(benchmark::State& state) {
  Scene scene;
  if (!scene.glyph) {
    state.SkipWithError("no glyph");
    return;
  }
  std::vector<std::shared_ptr<Multi_sequence>> built(k_graphics);
  std::vector<std::vector<Vertex>> written(k_graphics);
  Bench::side_by_side(
      state, [&] { engine_round(scene, built); }, [&] { peer_round(scene, written); });
  // Both sides wrote the same records, byte for byte.
  const decltype(Sequence_vertex_list::m_vertices) none;
  for (int i = 0; i < k_graphics; ++i) {
    const auto& set = built[std::size_t(i)];
    const auto sequence = set ? (*set)[Simple_marker_symbol::maker_sequence_name] : nullptr;
    const auto& words = sequence ? sequence->vertex_list().m_vertices : none;
    const auto& records = written[std::size_t(i)];
    if (words.size() * sizeof(unsigned) != records.size() * sizeof(Vertex) ||
        std::memcmp(words.data(), records.data(), words.size() * sizeof(unsigned)) != 0) {
      state.SkipWithError("the engine's vertex records differ from the hand-written ones");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * k_graphics);
}
BENCHMARK(BM_marker_sequences)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
