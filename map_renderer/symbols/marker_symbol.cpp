/*
 * Holds the placement properties common to point-drawn symbols. Copy construction and assignment
 * both go through copy_marker_, while the setters write a field and call set_dirty only when the
 * value differs.
 */
#include "map_renderer/symbols/marker_symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

Marker_symbol::Marker_symbol(Symbol_type type, const Cim_rasterizer::Color_RGBA& color, int size)
    : Symbol_2D(type, color), width_(static_cast<float>(size)), height_(static_cast<float>(size)) {}

// The Symbol_data_provider base is not named here, so it is default-constructed rather than
// copied.
Marker_symbol::Marker_symbol(const Marker_symbol& other) : Symbol_2D(other) { copy_marker_(other); }

Marker_symbol::~Marker_symbol() = default;

Marker_symbol& Marker_symbol::operator=(const Symbol& other) { return assign_as_<Marker_symbol>(other); }

Marker_symbol& Marker_symbol::operator=(const Symbol_2D& other) {
  return operator=(static_cast<const Symbol&>(other));
}

Marker_symbol& Marker_symbol::operator=(const Marker_symbol& other) {
  if (this == &other) return *this;
  Symbol_2D::operator=(static_cast<const Symbol_2D&>(other));
  copy_marker_(other);
  return *this;
}

// A property added to the class has to be listed here too, or copies and assignments silently lose
// it. The fields are written directly, without the setters and their set_dirty calls.
void Marker_symbol::copy_marker_(const Marker_symbol& other) {
  width_ = other.width_;
  height_ = other.height_;
  alignment_ = other.alignment_;
  angle_ = other.angle_;
  xoffset_ = other.xoffset_;
  yoffset_ = other.yoffset_;
  xanchor_ = other.xanchor_;
  yanchor_ = other.yanchor_;
  supports_halo = other.supports_halo;
}

void Marker_symbol::set_width(float width) { set_if_changed_(width_, width); }
void Marker_symbol::set_height(float height) { set_if_changed_(height_, height); }
void Marker_symbol::set_angle(const double& angle) { set_if_changed_(angle_, angle); }

void Marker_symbol::set_offset(const float& x, const float& y) {
  // Both are tested together so that moving x and y marks the symbol dirty once, not twice. A NaN
  // offset never compares equal and is stored each time.
  if (x == xoffset_ && y == yoffset_) return;
  xoffset_ = x;
  yoffset_ = y;
  set_dirty();
}

void Marker_symbol::set_xoffset(const float& x) { set_if_changed_(xoffset_, x); }
void Marker_symbol::set_yoffset(const float& y) { set_if_changed_(yoffset_, y); }
void Marker_symbol::set_xanchor(const float& x) { set_if_changed_(xanchor_, x); }
void Marker_symbol::set_yanchor(const float& y) { set_if_changed_(yanchor_, y); }
void Marker_symbol::set_alignment(Marker_angle_alignment alignment) { set_if_changed_(alignment_, alignment); }

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
