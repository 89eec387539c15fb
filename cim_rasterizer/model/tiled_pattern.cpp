#include "cim_rasterizer/model/tiled_pattern.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

void Tiled_pattern::copy_to(Pattern& target) const {
  check_same_kind_(target, "not a tiled pattern");
  auto& copy = static_cast<Tiled_pattern&>(target);
  copy.url_ = url_;
  copy.offset_x_ = offset_x_;
  copy.offset_y_ = offset_y_;
  copy.rotation_ = rotation_;
  copy.scale_x_ = scale_x_;
  copy.height_ = height_;
  copy.shear_x_ = shear_x_;
  copy.shear_y_ = shear_y_;
  copy.texture_filter_ = texture_filter_;
  copy.wrap_x_ = wrap_x_;
  copy.wrap_y_ = wrap_y_;
  copy.color_substitutions_ = color_substitutions_;
  copy.tint_color_ = tint_color_;
  copy.texture_color_mix_ratio_ = texture_color_mix_ratio_;
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
