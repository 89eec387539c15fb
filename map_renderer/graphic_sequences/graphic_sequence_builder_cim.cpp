// The sequences of CIM symbols: the pipeline's CIM sequence builder turns
// the symbol's parts into sequences, shown as the graphic is.
#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/graphic_sequences/graphic_sequence_builder.h"
#include "map_renderer/graphic_sequences/graphic_sequences.h"
#include "map_renderer/pipeline/cim_sequence_builder.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/sequence.h"
#include "map_renderer/symbols/cim_symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// The symbol's sequences for the graphic in a build mode (full or only the
// scale-dependent parts).
std::shared_ptr<Multi_sequence> build(const CIM_symbol& symbol, CIM_sequence_builder::Build_mode mode,
                                      const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                      double units_per_pixel, float angle, const std::shared_ptr<Graphic>& graphic) {
  // The mode alone decides which parts come back, so the first build and the later refresh share
  // the steps below, and refreshed parts get the same treatment as the ones they replace.
  CIM_sequence_builder builder(mode);
  // The builder is given the geometry, z-order and id but not the graphic itself, so whatever else
  // depends on the graphic has to be applied to the finished sequences below.
  auto sequences = builder.build(symbol.parts(), buffer, world_width, units_per_pixel, angle, graphic->geometry(),
                                 Graphic_sequences::z_order(*graphic, 0), graphic->id());
  // Null is passed on as it is: create_sequences hands it to its caller, and the refresh takes it
  // to mean that the current sequences stay.
  if (!sequences) return sequences;
  for (const auto& entry : sequences->sequences()) {
    Sequence& sequence = *entry.second;
    Graphic_sequences::follow_graphic(sequence, *graphic);
    // Runs after follow_graphic so that nothing set there can undo it, and only ever switches
    // visibility off: a graphic with visible text does not force its text sequences to show.
    if (sequence.type() == Sequence_type::text && !graphic->text_visible()) sequence.set_visible(false);
  }
  // Scales the whole set at once, after the loop; a factor of exactly 1 needs no pass over the
  // vertices.
  if (graphic->scale_factor() != 1.0f) sequences->scale(graphic->scale_factor(), Sequence::zero_zero);
  return sequences;
}

}  // namespace

std::shared_ptr<Multi_sequence> Graphic_sequence_builder::create_sequences(
    const CIM_symbol& symbol, const std::shared_ptr<Graphic_buffer>& buffer, double world_width, double units_per_pixel,
    float angle, const std::shared_ptr<Graphic>& graphic) const {
  if (!buffer || !graphic) return nullptr;
  return build(symbol, CIM_sequence_builder::Build_mode::all, buffer, world_width, units_per_pixel, angle, graphic);
}

// Rebuilds the scale-dependent parts alone and swaps them into the current set, whose other
// sequences are not rebuilt.
void Graphic_sequence_builder::refresh_scale_dependent_sequences(const CIM_symbol& symbol,
                                                                 const std::shared_ptr<Graphic_buffer>& buffer,
                                                                 const std::shared_ptr<Multi_sequence>& current,
                                                                 double world_width, double units_per_pixel,
                                                                 float angle,
                                                                 const std::shared_ptr<Graphic>& graphic) const {
  if (!buffer || !graphic || !current) return;
  const auto fresh = build(symbol, CIM_sequence_builder::Build_mode::scale_dependent, buffer, world_width,
                           units_per_pixel, angle, graphic);
  // Leaves before the swap, so a build without a result keeps the old parts on display.
  if (!fresh) return;
  // The swap hands back the sequences it took out, if there were any. They must be kept until they
  // are removed from the buffer, as the current set no longer leads to them; the fresh ones are
  // added after that.
  const auto replaced = current->replace_scale_dependent(fresh);
  if (replaced) replaced->remove_from_buffer();
  fresh->add_to_buffer(buffer);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
