// The sequences of simple marker symbols: one quad of the marker's glyph
// per point or vertex; and the CPU rasteriser the symbols draw their glyph
// images with.
#include <string>
#include <utility>

#include "common/exception.h"
#include "common/mutex.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/point.h"
#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/graphic_sequences/graphic_sequence_builder.h"
#include "map_renderer/graphic_sequences/graphic_sequences.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/point_sequence.h"
#include "map_renderer/pipeline/symbol_draw_helper_cpp.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/settings/map_utilities.h"
#include "map_renderer/symbols/sequence_name.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "map_renderer/view/angle_deg.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

const Cim_rasterizer::Color_RGBA k_white(255, 255, 255, 255);

}  // namespace

std::unique_ptr<Glyph_rasterizer> Graphic_sequence_builder::create_glyph_rasterizer() const {
  return std::make_unique<Symbol_draw_helper_cpp>();
}

bool Graphic_sequence_builder::register_symbol(Simple_marker_symbol& symbol,
                                               const std::shared_ptr<Graphic_buffer>& buffer) const {
  if (!buffer) return false;
  // The flag is never cleared here: every registration makes sure the glyph
  // of the current look is in the store (a look-up once it is).
  if (!symbol.is_dirty()) return true;
  const std::string& name = symbol.unique_name_cached_();
  const auto pipeline = buffer->vector_pipeline().lock();
  if (!pipeline) return false;
  Textures_manager& textures = *pipeline->textures_manager();
  // Found in this very state of the store before (a new name comes only
  // with set_dirty, which forgets the generation): it is still there. Read before the look-up, so that a change
  // during it leaves a value that no longer matches.
  const std::uint64_t generation = textures.generation();
  if (generation == symbol.registered_generation_.load(std::memory_order_relaxed)) return true;
  // The name is held before the look-up, so that the last other user
  // letting go cannot take the glyph away in between; the old look's name
  // is let go of after.
  std::string previous;
  {
    Common::Mutex_lock lock(symbol.held_mutex_);
    auto& held = symbol.held_glyphs_;
    Simple_marker_symbol::Held_glyph_* entry = nullptr;
    for (auto it = held.begin(); it != held.end();) {
      const auto owner = it->manager.lock();
      if (!owner) {
        it = held.erase(it);
        continue;
      }
      if (owner.get() == &textures) entry = &*it;
      ++it;
    }
    if (entry == nullptr || entry->name != name) {
      textures.hold_symbol_glyph(name);
      if (entry == nullptr) {
        held.push_back(Simple_marker_symbol::Held_glyph_{pipeline->textures_manager(), name});
      } else {
        previous = std::move(entry->name);
        entry->name = name;
      }
    }
  }
  if (!textures.get_symbol_glyph(name, &symbol, Textures_manager::packed))
    throw std::make_shared<Common::Exception>(
        "Failed to create glyph for simple marker symbol", 0,
        "virtual bool Kaldo_pelltide::Map_renderer::Simple_marker_symbol::register_symbol(const "
        "std::shared_ptr<Kaldo_pelltide::Map_renderer::Graphic_buffer>&)");
  if (!previous.empty()) textures.let_go_symbol_glyph(previous);
  symbol.registered_generation_.store(generation, std::memory_order_relaxed);
  return true;
}

std::shared_ptr<Multi_sequence> Graphic_sequence_builder::create_sequences(
    const Simple_marker_symbol& symbol, const std::shared_ptr<Graphic_buffer>& buffer, double world_width, float angle,
    const Geometry::Point_2D& origin, const std::shared_ptr<Graphic>& graphic) const {
  if (!graphic || !buffer || is_null_or_empty(graphic->geometry())) return nullptr;
  const auto& geometry = graphic->geometry();
  const int type = geometry->get_geometry_type();
  if (type != Geometry::Geometry::point && !Geometry::Geometry::is_multi_vertex(type)) return nullptr;
  const auto pipeline = buffer->vector_pipeline().lock();
  if (!pipeline) return nullptr;
  const auto glyph =
      pipeline->textures_manager()->get_symbol_glyph(symbol.unique_name_cached_(), nullptr, Textures_manager::packed);
  if (!glyph) return nullptr;
  auto mosaic = glyph->mosaic.lock();
  if (!mosaic) return nullptr;

  double total = fold_angle_deg(fold_angle_deg(graphic->orientation_angle() + angle) + fold_angle_deg(symbol.angle()));
  if (total < 0) total += 360;

  auto sequence = Point_sequence::create(std::move(mosaic), Sequence::calc_local_origin(geometry, world_width),
                                         world_width, Sequence::Z_order(graphic->draw_index(), graphic->id(), 1),
                                         k_white, static_cast<unsigned>(graphic->id()), 1);
  Graphic_sequences::set_up_marker(*sequence, buffer.get(), *graphic,
                                   symbol.alignment() == Marker_angle_alignment::map);

  const Symbol::Points_to_pixels to_pixels = Symbol::points_to_pixels();
  const Geometry::Point_2D offset(to_pixels(symbol.xoffset()), to_pixels(symbol.yoffset()));
  const Geometry::Point_2D pivot(to_pixels(float(origin.x)), to_pixels(float(origin.y)));
  if (type == Geometry::Geometry::point) {
    sequence->add_glyph(glyph, static_cast<const Geometry::Point&>(*geometry).get_xy(), offset, k_white, total, pivot);
  } else {
    const auto& vertices = static_cast<const Geometry::Multi_vertex_geometry&>(*geometry);
    const int count = vertices.get_point_count();
    for (int i = 0; i < count; ++i) sequence->add_glyph(glyph, vertices.get_xy(i), offset, k_white, total, pivot);
  }
  Graphic_sequences::finish_marker(*sequence, *graphic, pivot);
  sequence->set_vertices_cw_rotation_deg(float(total));

  auto sequences = Multi_sequence::create();
  sequences->add_or_replace(Simple_marker_symbol::maker_sequence_name, std::move(sequence));
  return sequences;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
