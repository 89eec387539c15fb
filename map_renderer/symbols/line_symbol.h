// Line_symbol: the family of symbols that draw lines, with a width in points
// quantised to half pixels. Shared objects; one builder thread at a time.
#pragma once

#include "map_renderer/symbols/symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Line_symbol : public Symbol_2D {
 public:
  ~Line_symbol() override;

  float width_points() const { return width_; }
  // Stores w and marks the symbol dirty unless w and the current width give
  // the same width_sub_pixels (then the old width stays).
  void set_width_points(float w);
  // The width in pixels rounded up to a half pixel: ceil(2 × pixels) × 0.5.
  virtual float width_pixels() const;
  // width_pixels() in tenths of a pixel, truncated.
  virtual int width_sub_pixels() const;

 protected:
  Line_symbol(Symbol_type type, const Cim_rasterizer::Color_RGBA& color, float width_points);
  Line_symbol(const Line_symbol&) = default;
  Line_symbol& operator=(const Line_symbol& other);

  static float width_pixels_of_(float points);

  float width_;  // points
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
