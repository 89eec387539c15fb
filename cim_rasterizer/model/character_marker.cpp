/*
 * Copies a character marker's state into another marker of the same kind and works out its
 * bounding box from size and x scale.
 */
#include "cim_rasterizer/model/character_marker.h"

#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/properties/property.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

void Character_marker::copy_to(Marker& target) const {
  // Must come before the cast, which does not check the kind itself.
  check_same_kind_(target, "not a character marker");
  auto& copy = static_cast<Character_marker&>(target);
  if (&copy == this)
    return;
  Marker::copy_to(copy);
  copy.font_family_name_ = font_family_name_;
  copy.font_style_name_ = font_style_name_;
  copy.character_index_ = character_index_;
  copy.symbol_ = clone_or_empty(symbol_);
  copy.scale_x_ = scale_x_;
  copy.depth_3D_ = depth_3D_;
  copy.vertical_orientation_3D_ = vertical_orientation_3D_;
}

Geometry::Envelope_2D Character_marker::get_envelope() const {
  // Size 10 with x scale 0.5 gives h 5 and w 2.5, so the box runs from (-2.5, -5) to (2.5, 5)
  // before finish_envelope_.
  const double h = get_size() / 2;
  const double w = scale_x_ * h;
  return finish_envelope_(marker_box_(-w, -h, w, h));
}

bool Character_marker::get_border_color(Color_RGBA& /*color*/) const { return false; }

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
