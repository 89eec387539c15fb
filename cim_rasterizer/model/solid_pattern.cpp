/*
 * Copies the colour into target once the kind check has passed, so the downcast holds.
 */
#include "cim_rasterizer/model/solid_pattern.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

void Solid_pattern::copy_to(Pattern& target) const {
  check_same_kind_(target, "not a solid pattern");
  static_cast<Solid_pattern&>(target).color_ = color_;
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
