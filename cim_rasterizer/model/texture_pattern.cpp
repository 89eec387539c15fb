#include "cim_rasterizer/model/texture_pattern.h"

#include "cim_rasterizer/model/marker.h"
#include "cim_rasterizer/properties/property.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

void Texture_pattern::copy_to(Pattern& target) const {
  check_same_kind_(target, "not a texture pattern");
  auto& copy = static_cast<Texture_pattern&>(target);
  if (&copy == this)
    return;
  copy.marker_ = clone_or_empty(marker_);
  copy.angle_ = angle_;
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
