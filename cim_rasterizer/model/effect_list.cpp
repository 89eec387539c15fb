/*
 * Chains geometric effects over a geometry and adds up how far they widen an envelope, walking one
 * shared list in order. Empty entries are legal in that list, so each walk tests the pointer
 * before using it, and cloning keeps them so that positions match the source.
 */
#include "cim_rasterizer/model/effect_list.h"

#include "cim_rasterizer/effects/geometric_effect.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {
const char k_effect_index_out_of_range[] = "geometric effect index out of range";
}  // namespace

const std::shared_ptr<Geometric_effect>& Effect_list::get_effect(unsigned index) const {
  return effects_.at(index, k_effect_index_out_of_range);
}

void Effect_list::remove_effect(unsigned index) { effects_.remove(index, k_effect_index_out_of_range); }

void Effect_list::append_effect_clones_(const Effect_list& source) {
  for (const std::shared_ptr<Geometric_effect>& effect : source.effects_) {
    effects_.append(effect ? std::shared_ptr<Geometric_effect>(static_cast<Geometric_effect*>(effect->clone()))
                           : std::shared_ptr<Geometric_effect>());
  }
}

std::shared_ptr<Geometry::Geometry_cursor> Effect_list::execute_effects(
    const std::shared_ptr<Geometry::Geometry>& geometry, double units) const {
  std::shared_ptr<Geometry::Geometry_cursor> result;
  for (const std::shared_ptr<Geometric_effect>& effect : effects_) {
    if (!effect) continue;
    // An empty result means that no effect has run yet, so the list [empty, A, B] yields B over A
    // over geometry.
    result = result ? effect->execute(result, units) : effect->execute(geometry, units);
  }
  return result;
}

void Effect_list::inflate_by_effects(Geometry::Envelope_2D& envelope) const {
  for (const std::shared_ptr<Geometric_effect>& effect : effects_) {
    if (effect) {
      // Sizes add up: 2 and then 3 widen a side by 5.
      const double size = effect->get_inflate_size();
      envelope.inflate(size, size);
    }
  }
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
