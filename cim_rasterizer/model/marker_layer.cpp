/*
 * Deep-copies a marker layer: both base parts first, then the identifier and clones of the marker
 * and placement it holds.
 */
#include "cim_rasterizer/model/marker_layer.h"

#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/model/marker.h"
#include "cim_rasterizer/properties/property.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

void Marker_layer::copy_to(Symbol_layer& target) const {
  // The type check has to precede the static_cast, which verifies nothing at run time.
  check_same_type_(target, "not a marker layer");
  auto& copy = static_cast<Marker_layer&>(target);
  if (&copy == this)
    return;
  Symbol_layer::copy_to(copy);
  Boxed_layer::copy_to(copy);
  copy.identifier_ = identifier_;
  if (marker_)
    copy.marker_ = clone_shared(*marker_);
  if (marker_placement_)
    copy.marker_placement_ = clone_shared(*marker_placement_);
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
