/*
 * Carries a graphic's state over to the sequences drawn for it and keeps a fill's outline in step
 * with the scale. Markers call set_up_marker, add their glyphs and then call finish_marker; other
 * sequences take visibility and opacity in one step from follow_graphic. The functions hold no
 * state of their own and reach the pipeline through the buffer's weak reference, so a pipeline
 * that is gone shows up as an empty pointer.
 */
#include "map_renderer/graphic_sequences/graphic_sequences.h"

#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/sequence.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/symbols/sequence_name.h"
#include "map_renderer/symbols/simple_line_symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Graphic_sequences {

bool selected_with_halo(const Graphic& graphic) {
  if (!graphic.selected()) return false;
  // Only 2D graphics choose another selection draw mode.
  const auto* graphic_2d = graphic.as_graphic_2d();
  // A graphic that is not 2D has no draw mode to ask for, so being selected is enough.
  return !graphic_2d || graphic_2d->selection_draw_mode() == Graphic::halo;
}

// Tuples compare from left to right: with equal draw indexes, the outline (3, 7, 2) of graphic 7
// still sorts before the fill (3, 8, 1) of graphic 8.
std::tuple<int, int, short> z_order(const Graphic& graphic, short sub_order) {
  return std::tuple<int, int, short>(graphic.draw_index(), graphic.id(), sub_order);
}

void follow_graphic(Sequence& sequence, const Graphic& graphic) {
  const auto* graphic_2d = graphic.as_graphic_2d();
  sequence.set_visible(graphic.visible() && (!graphic_2d || graphic_2d->in_time_extent()));
  if (graphic.alpha() != 255) sequence.apply_alpha(graphic.alpha());
}

void set_up_marker(Sequence& sequence, const Graphic_buffer* buffer, const Graphic& graphic, bool map_aligned) {
  sequence.set_use_index_buffer(!buffer || buffer->buffer_type() != HAL::Buffer_type::no_index);
  sequence.set_scale_dependent(false);
  sequence.set_orientation(map_aligned ? HAL::Orientation_mode::map : HAL::Orientation_mode::screen, 0);
  const auto* graphic_2d = graphic.as_graphic_2d();
  sequence.set_visible(graphic.visible() && (!graphic_2d || graphic_2d->in_time_extent()));
}

// With set_up_marker this covers what follow_graphic does. Calling that as well would apply the
// opacity twice.
void finish_marker(Sequence& sequence, const Graphic& graphic, const Geometry::Point_2D& pivot) {
  if (graphic.scale_factor() != 1.0f) sequence.scale(graphic.scale_factor(), pivot);
  if (graphic.alpha() != 255) sequence.apply_alpha(graphic.alpha());
}

std::shared_ptr<Vector_pipeline> pipeline_of(const Graphic_buffer& buffer) { return buffer.vector_pipeline().lock(); }

std::shared_ptr<Textures_manager> textures_of(const Graphic_buffer& buffer) {
  const auto pipeline = pipeline_of(buffer);
  return pipeline ? pipeline->textures_manager() : nullptr;
}

bool draws_outline(const std::shared_ptr<Line_symbol>& outline) {
  // The cast gives null both for an unset outline and for another line class, so the return has to
  // test outline itself first.
  const auto* line = dynamic_cast<const Simple_line_symbol*>(outline.get());
  return outline && (!line || line->style() != Simple_line_symbol_style::null);
}

void refresh_outline(const std::shared_ptr<Graphic_buffer>& buffer, Multi_sequence& current, const Sequence_name& name,
                     const Graphic& graphic, const std::function<std::shared_ptr<Sequence>()>& make) {
  const auto existing = current[name];
  if (existing && !existing->scale_dependent()) return;
  if (!existing && !selected_with_halo(graphic)) return;
  const auto fresh = make();
  if (fresh && existing) {
    // The existing sequence keeps its place in the buffer and the set and only takes over the new
    // vertices.
    existing->transfer_vertices(fresh);
  } else if (fresh) {
    fresh->add_to_buffer(buffer);
    current.add_or_replace(name, fresh);
  } else if (existing) {
    existing->remove_from_buffer();
    current.remove(name);
  }
}

}  // namespace Graphic_sequences
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
