/*
 * Copies the six gradient parameters by plain assignment once the kind check has passed; none of
 * them is a pointer to clone, and copying onto itself changes nothing.
 */
#include "cim_rasterizer/model/gradient_pattern.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

void Gradient_pattern::copy_to(Pattern& target) const {
  check_same_kind_(target, "not a gradient pattern");
  auto& copy = static_cast<Gradient_pattern&>(target);
  copy.angle_ = angle_;
  copy.gradient_method_ = gradient_method_;
  copy.gradient_size_ = gradient_size_;
  copy.gradient_size_units_ = gradient_size_units_;
  copy.gradient_type_ = gradient_type_;
  copy.interval_ = interval_;
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
