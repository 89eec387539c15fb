#include "map_renderer/symbols/line_symbol.h"

#include <cmath>

namespace Kaldo_pelltide {
namespace Map_renderer {

Line_symbol::Line_symbol(Symbol_type type, const Cim_rasterizer::Color_RGBA& color, float width_points)
    : Symbol_2D(type, color), width_(width_points) {}

Line_symbol::~Line_symbol() = default;

Line_symbol& Line_symbol::operator=(const Line_symbol& other) {
  Symbol_2D::operator=(other);
  width_ = other.width_;
  return *this;
}

float Line_symbol::width_pixels_of_(float points) {
  const float doubled = 2.0f * device_points_to_pixels(points);
  return static_cast<float>(std::ceil(static_cast<double>(doubled)) * 0.5);
}

float Line_symbol::width_pixels() const { return width_pixels_of_(width_); }

int Line_symbol::width_sub_pixels() const { return static_cast<int>(width_pixels() * 10.0f); }

void Line_symbol::set_width_points(float w) {
  if (static_cast<int>(width_pixels_of_(w) * 10.0f) == static_cast<int>(width_pixels_of_(width_) * 10.0f)) return;
  width_ = w;
  set_dirty();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
