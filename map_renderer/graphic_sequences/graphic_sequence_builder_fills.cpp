// The sequences of simple fill symbols: the area tessellated and textured
// with the style's fill glyph, and its outline (the symbol's own, else the
// pipeline's default one for a graphic selected with a halo).
#include "common/exception.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_path.h"
#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/graphic_sequences/graphic_sequence_builder.h"
#include "map_renderer/graphic_sequences/graphic_sequences.h"
#include "map_renderer/pipeline/area_sequence.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/line_sequence.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/symbols/sequence_name.h"
#include "map_renderer/symbols/simple_fill_symbol.h"
#include "map_renderer/symbols/simple_line_symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Polylines are left out on purpose: a fill symbol may still draw an outline along one, so
// create_sequences tests for that type separately.
bool graphic_sequence_builder_fills_is_area(int type) { return type == Geometry::Geometry::envelope || type == Geometry::Geometry::polygon; }

// The outline sequence by the rules of Simple_fill_symbol::create_sequences;
// null for none.
std::shared_ptr<Sequence> create_fill_outline_sequence(const Simple_fill_symbol& symbol,
                                                  const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                  double units_per_pixel, const std::shared_ptr<Graphic>& graphic) {
  const auto& outline = symbol.outline();
  // The symbol's own outline wins over the default ones, whether or not the graphic is selected.
  // Sub-order 2 puts it after the fill, which is built with 1.
  if (Graphic_sequences::draws_outline(outline))
    return outline->create_line_sequence(buffer, world_width, units_per_pixel, graphic, 2, false);
  // From here on the symbol has no outline to draw, so only a graphic selected with a halo still
  // needs a line.
  if (!Graphic_sequences::selected_with_halo(*graphic)) return nullptr;
  const auto pipeline = Graphic_sequences::pipeline_of(*buffer);
  // The default outlines have to be initialised before either is fetched below; if that fails, or
  // the buffer has no pipeline, the graphic goes without an outline.
  if (!pipeline || !pipeline->init_default_outlines_()) return nullptr;
  if (symbol.style() == Simple_fill_symbol_style::solid)
    return pipeline->default_solid_outline()->create_line_sequence(buffer, world_width, units_per_pixel, graphic,
                                                                   symbol.color(), 2, false);
  return pipeline->default_null_outline()->create_line_sequence(buffer, world_width, units_per_pixel, graphic, 2,
                                                                false);
}

}  // namespace

// Depends on the style alone: the fill glyph is looked up by style, and the colour is given to the
// sequence instead. Two fills that differ only in colour therefore share a name.
std::string Graphic_sequence_builder::unique_name(const Simple_fill_symbol& symbol) const {
  return Textures_manager::simple_fill_symbol_glyph_name(symbol.style());
}

// A missing buffer is reported as false, while a missing texture store or glyph throws, so callers
// have to be ready for both.
bool Graphic_sequence_builder::register_symbol(const Simple_fill_symbol& symbol,
                                               const std::shared_ptr<Graphic_buffer>& buffer) const {
  if (!buffer) return false;
  const auto textures = Graphic_sequences::textures_of(*buffer);
  if (!textures || !textures->get_fill_glyph(symbol.style()))
    throw std::make_shared<Common::Exception>(
        "Failed to create glyph for simple fill symbol", 0,
        "virtual bool Kaldo_pelltide::Map_renderer::Simple_fill_symbol::register_symbol(const "
        "std::shared_ptr<Kaldo_pelltide::Map_renderer::Graphic_buffer>&)");
  // The outline draws with a glyph of its own, which has to be registered as well. Its return
  // value is not looked at, but an exception from it passes through to the caller.
  if (const auto& outline = symbol.outline()) outline->register_symbol(buffer);
  return true;
}

std::shared_ptr<Multi_sequence> Graphic_sequence_builder::create_sequences(
    const Simple_fill_symbol& symbol, const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
    double units_per_pixel, const std::shared_ptr<Graphic>& graphic) const {
  // Checked before the geometry type is read. Null here means the graphic cannot be drawn with
  // this symbol, as opposed to the empty set that is possible further down.
  if (!buffer || !graphic || !graphic->geometry() || graphic->geometry()->is_empty()) return nullptr;
  const int type = graphic->geometry_type();
  // A polyline gets past this test although it has no area: create_area_sequence then returns null
  // for it, and only the outline is added.
  if (!graphic_sequence_builder_fills_is_area(type) && type != Geometry::Geometry::polyline) return nullptr;
  auto sequences = Multi_sequence::create();
  // The fill takes sub-order 1 and the outline 2. Either may be null without stopping the other,
  // so the set can hold two, one or no sequences; a polyline without an own outline or halo ends
  // up with none.
  if (auto fill = symbol.create_area_sequence(buffer, world_width, units_per_pixel, graphic, 1))
    sequences->add_or_replace(Simple_fill_symbol::fill_sequence_name, fill);
  if (auto outline = create_fill_outline_sequence(symbol, buffer, world_width, units_per_pixel, graphic))
    sequences->add_or_replace(Simple_fill_symbol::outline_sequence_name, outline);
  return sequences;
}

// Only the outline is refreshed, since the fill is marked as not scale-dependent when it is
// created.
void Graphic_sequence_builder::refresh_scale_dependent_sequences(const Simple_fill_symbol& symbol,
                                                                 const std::shared_ptr<Graphic_buffer>& buffer,
                                                                 const std::shared_ptr<Multi_sequence>& current,
                                                                 double world_width, double units_per_pixel,
                                                                 const std::shared_ptr<Graphic>& graphic) const {
  if (!buffer || !current || !graphic) return;
  // The callback applies the same outline rules as the first build. It captures by reference, so
  // it may only be called while this method is still running.
  Graphic_sequences::refresh_outline(buffer, *current, Simple_fill_symbol::outline_sequence_name, *graphic, [&] {
    return create_fill_outline_sequence(symbol, buffer, world_width, units_per_pixel, graphic);
  });
}

// The units per pixel are left unnamed because nothing in the fill is computed from them, which is
// what lets it skip the refresh on a scale change.
std::shared_ptr<Sequence> Graphic_sequence_builder::create_area_sequence(const Simple_fill_symbol& symbol,
                                                                         const std::shared_ptr<Graphic_buffer>& buffer,
                                                                         double world_width, double,
                                                                         const std::shared_ptr<Graphic>& graphic,
                                                                         short sub_order) const {
  if (!buffer || !graphic) return nullptr;
  const auto& geometry = graphic->geometry();
  // Tests the type as well, since create_sequences also calls this for polylines and relies on
  // getting null back.
  if (!geometry || geometry->is_empty() || !graphic_sequence_builder_fills_is_area(graphic->geometry_type())) return nullptr;
  const auto textures = Graphic_sequences::textures_of(*buffer);
  const auto glyph = textures ? textures->get_fill_glyph(symbol.style()) : nullptr;
  // Has to come before the glyph's mosaic is taken below. Unlike register_symbol, a missing glyph
  // does not throw here; the fill is simply left out.
  if (!glyph) return nullptr;

  // No room reserved: add_fill hands the polygon over in one block.
  auto sequence = Area_sequence::create(glyph->mosaic.lock(), Sequence::calc_local_origin(geometry, world_width),
                                        world_width, Graphic_sequences::z_order(*graphic, sub_order), symbol.color(),
                                        unsigned(graphic->id()), 0);
  sequence->set_use_index_buffer(buffer->uses_index_buffer());
  // Keeps the fill out of later refreshes; the outline decides this for itself.
  sequence->set_scale_dependent(false);
  // Brings envelopes and polygons into the one form the tessellator input takes. The type was
  // checked above, so a failed conversion is treated as an error and not as nothing to draw.
  const auto area = Sequence::to_multi_path_(geometry);
  if (!area)
    throw std::make_shared<Common::Exception>(
        "Invalid geometry type for area sequence", 0,
        "virtual std::shared_ptr<Kaldo_pelltide::Map_renderer::Sequence> "
        "Kaldo_pelltide::Map_renderer::Simple_fill_symbol::create_area_sequence(const "
        "std::shared_ptr<Kaldo_pelltide::Map_renderer::Graphic_buffer>&, double, double, const "
        "std::shared_ptr<Kaldo_pelltide::Map_renderer::Graphic>&, short int) const");
  sequence->add_fill(buffer->tessellator(), *area, glyph, 0.0f, symbol.color(), 1.0f, 1.0f);
  Graphic_sequences::follow_graphic(*sequence, *graphic);
  // A degenerate area tessellates into nothing and draws no fill.
  if (sequence->vertex_list().vertex_count() == 0) return nullptr;
  return sequence;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
