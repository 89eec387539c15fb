/*
 * Stores a line width in points and derives from it the half-pixel width and its integer form in
 * tenths of a pixel. The setter compares those integers, so a change too small to alter the
 * quantised width is dropped.
 */
#include "map_renderer/symbols/line_symbol.h"

#include <cmath>
#include <limits>


namespace Kaldo_pelltide {
namespace Map_renderer {

Line_symbol::Line_symbol(Symbol_type type, const Cim_rasterizer::Color_RGBA& color, float width_points)
    : Symbol_2D(type, color), width_(width_points) {}

Line_symbol::~Line_symbol() = default;

Line_symbol& Line_symbol::operator=(const Symbol& other) { return assign_as_<Line_symbol>(other); }

Line_symbol& Line_symbol::operator=(const Symbol_2D& other) { return operator=(static_cast<const Symbol&>(other)); }

Line_symbol& Line_symbol::operator=(const Line_symbol& other) {
  if (this == &other) return *this;
  Symbol_2D::operator=(static_cast<const Symbol_2D&>(other));
  width_ = other.width_;
  return *this;
}

float Line_symbol::width_pixels_of_(float points) {
  // Doubling before ceil makes the step half a pixel: 1.2 pixels becomes 2.4, then 3, then 1.5.
  const float doubled = 2.0f * device_points_to_pixels(points);
  return static_cast<float>(std::ceil(static_cast<double>(doubled)) * 0.5);
}

float Line_symbol::width_pixels() const { return width_pixels_of_(width_); }

int Line_symbol::sub_pixels_of_(float pixels) {
  // Truncated; widths no int holds saturate, and NaN, which equals no width,
  // takes the one value no finite width gives.
  const float tenths = pixels * 10.0f;
  // Converting NaN or an out-of-range float to int is undefined in C++, so these cases return
  // before the cast. The low end stops at min() + 1 to keep min() for NaN alone.
  if (std::isnan(tenths)) return std::numeric_limits<int>::min();
  if (tenths >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (tenths <= -2147483648.0f) return std::numeric_limits<int>::min() + 1;
  return static_cast<int>(tenths);
}

int Line_symbol::width_sub_pixels() const { return sub_pixels_of_(width_pixels()); }

void Line_symbol::set_width_points(float w) {
  // 1.2 and 1.4 pixels both give 15, so the old width stays; 1.6 gives 20 and is stored. The
  // static helpers are used, so an override of width_pixels() has no say here.
  if (sub_pixels_of_(width_pixels_of_(w)) == sub_pixels_of_(width_pixels_of_(width_))) return;
  width_ = w;
  set_dirty();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
