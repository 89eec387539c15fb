/*
 * Copies a marker pattern by giving the target its own symbol and placement instead of sharing the
 * source's.
 */
#include "cim_rasterizer/model/marker_pattern.h"

#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/properties/property.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

void Marker_pattern::copy_to(Pattern& target) const {
  check_same_kind_(target, "not a marker pattern");
  auto& copy = static_cast<Marker_pattern&>(target);
  // A self-copy leaves here, before either member is replaced.
  if (&copy == this)
    return;
  copy.symbol_ = clone_or_empty(symbol_);
  copy.marker_placement_ = clone_or_empty(marker_placement_);
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
