#include "cim_rasterizer/model/marker_pattern.h"

#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/properties/property.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

void Marker_pattern::copy_to(Pattern& target) const {
  check_same_kind_(target, "not a marker pattern");
  auto& copy = static_cast<Marker_pattern&>(target);
  if (&copy == this)
    return;
  copy.symbol_ = symbol_ ? clone_shared(*symbol_) : nullptr;
  copy.marker_placement_ = marker_placement_ ? clone_shared(*marker_placement_) : nullptr;
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
