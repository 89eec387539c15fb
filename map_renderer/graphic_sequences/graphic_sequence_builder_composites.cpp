// The sequences of composite symbols: those of each member symbol, renamed
// apart and stacked in the members' order.
#include <string>

#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/graphic_sequences/graphic_sequence_builder.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/sequence.h"
#include "map_renderer/symbols/composite_symbol.h"
#include "map_renderer/symbols/sequence_name.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

// Each member that is a 2D symbol builds its own set, and its sequences are moved into one common
// set under new names and z-orders. Members that are not 2D symbols, or that build nothing, are
// passed over. The result is never null: with no member contributing it is an empty set.
std::shared_ptr<Multi_sequence> Graphic_sequence_builder::create_sequences(
    const Composite_symbol& symbol, const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
    double units_per_pixel, float angle, const Geometry::Point_2D& origin,
    const std::shared_ptr<Graphic>& graphic) const {
  auto result = Multi_sequence::create();
  // Runs on across the members: if the first yields two sequences they get 0 and 1, and the next
  // member starts at 2, so a later member's sequences have higher sub-orders than an earlier
  // one's.
  short sub_order = 0;
  for (const auto& part : symbol.get_symbols()) {
    const auto* child = part->as_symbol_2d();
    if (!child) continue;
    const auto built = child->create_sequences(buffer, world_width, units_per_pixel, angle, origin, graphic);
    if (!built) continue;
    // Two members can use the same sequence name, and add_or_replace would then drop the earlier
    // one. With composite index 3, member index 1 and i = 1, a sequence named "line" becomes
    // "line_3_1_1".
    const std::string suffix = "_" + std::to_string(symbol.index()) + "_" + std::to_string(child->index()) + "_";
    const int count = built->count();
    for (int i = 0; i < count; ++i) {
      const auto& sequence = (*built)[i];
      // Replaces the z-order the member chose for itself, whose sub-order counts only within that
      // member. Without a graphic there is no draw index or id to build one from, so the member's
      // own order stays.
      if (graphic)
        sequence->change_z_order(Sequence::Z_order(graphic->draw_index(), graphic->id(), short(sub_order + i)));
      result->add_or_replace(Sequence_name(built->name(i).str() + suffix + std::to_string(i)), sequence);
    }
    // Advances only for members that built something, so skipped ones leave no gap.
    sub_order = short(sub_order + count);
  }
  return result;
}

// Rebuilds the whole composite and copies over only what depends on the scale. The match is by
// name, which works because the suffix comes from symbol indices and positions that are the same
// in both builds. The sequence objects in the current set stay; only their vertices change.
void Graphic_sequence_builder::refresh_scale_dependent_sequences(const Composite_symbol& symbol,
                                                                 const std::shared_ptr<Graphic_buffer>& buffer,
                                                                 const std::shared_ptr<Multi_sequence>& current,
                                                                 double world_width, double units_per_pixel,
                                                                 float angle, const Geometry::Point_2D& origin,
                                                                 const std::shared_ptr<Graphic>& graphic) const {
  if (!current || !current->scale_dependent()) return;
  const auto fresh = symbol.create_sequences(buffer, world_width, units_per_pixel, angle, origin, graphic);
  // A fresh build with fewer sequences fails the look-up with the set's own
  // "Index out of range", which the caller sees.
  const int count = current->count();
  for (int i = 0; i < count; ++i) {
    const Sequence_name& name = fresh->name(i);
    const auto target = (*current)[name];
    // A name the current set does not hold is skipped, and so is a sequence that does not depend
    // on the scale, whose vertices are still valid.
    if (target && target->scale_dependent()) target->transfer_vertices((*fresh)[name]);
  }
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
