// Line_symbol: the family of symbols that draw lines, with a width in points
// quantised to half pixels. Shared objects; one builder thread at a time.
#pragma once

#include <memory>

#include "map_renderer/symbols/symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Sequence;

class Line_symbol : public Symbol_2D {
 public:
  ~Line_symbol() override;

  Line_symbol& operator=(const Symbol& other) override;
  Line_symbol& operator=(const Symbol_2D& other) override;
  // Copies the width as well (the index stays).
  virtual Line_symbol& operator=(const Line_symbol& other);

  float width_points() const { return width_; }
  // Stores w and marks the symbol dirty unless w and the current width give
  // the same width_sub_pixels (then the old width stays).
  void set_width_points(float w);
  // The width in pixels rounded up to a half pixel: ceil(2 × pixels) × 0.5.
  virtual float width_pixels() const;
  // width_pixels() in tenths of a pixel, truncated.
  virtual int width_sub_pixels() const;
  // The line sequence of the graphic (also the outline of fills, which pass
  // their own sub-order); built by the concrete lines.
  virtual std::shared_ptr<Sequence> create_line_sequence(const std::shared_ptr<Graphic_buffer>& buffer,
                                                         double world_width, double units_per_pixel,
                                                         const std::shared_ptr<Graphic>& graphic, short sub_order,
                                                         bool force_connectors) const = 0;

 protected:
  Line_symbol(Symbol_type type, const Cim_rasterizer::Color_RGBA& color, float width_points);
  Line_symbol(const Line_symbol&) = default;

  static float width_pixels_of_(float points);
  // A pixel width in tenths of a pixel, truncated, for any float.
  static int sub_pixels_of_(float pixels);

  float width_;  // points
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
