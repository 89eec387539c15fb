#include "cim_rasterizer/model/simple_marker.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

void Simple_marker::copy_to(Marker& target) const {
  check_same_kind_(target, "not a simple marker");
  Marker::copy_to(target);
  auto& copy = static_cast<Simple_marker&>(target);
  copy.fill_color_ = fill_color_;
  copy.outline_color_ = outline_color_;
  copy.outline_width_ = outline_width_;
  copy.simple_marker_type_ = simple_marker_type_;
}

Geometry::Envelope_2D Simple_marker::get_envelope() const {
  const double h = (get_size() + outline_width_) / 2;
  return finish_envelope_(marker_box_(-h, -h, h, h));
}

bool Simple_marker::get_border_color(Color_RGBA& color) const {
  // Without an outline width the visible edge is the fill; an invisible
  // outline colour still says the marker has no border.
  if (!outline_color_.is_visible())
    return false;
  color = outline_width_ > 0 ? outline_color_ : fill_color_;
  return true;
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
