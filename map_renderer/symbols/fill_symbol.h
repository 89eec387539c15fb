// Fill_symbol: the family of symbols that fill areas, with an optional
// outline line symbol. Always scale dependent (area sequences follow the
// scale). Shared objects; one builder thread at a time.
#pragma once

#include <memory>

#include "map_renderer/symbols/line_symbol.h"
#include "map_renderer/symbols/symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Sequence;

class Fill_symbol : public Symbol_2D {
 public:
  ~Fill_symbol() override;

  Fill_symbol& operator=(const Symbol& other) override;
  Fill_symbol& operator=(const Symbol_2D& other) override;
  // The root assignment, then a clone of the source's outline of its own
  // (none when the source has none); the target is scale dependent after.
  virtual Fill_symbol& operator=(const Fill_symbol& other);

  // The area sequence of the graphic; built by the concrete fills.
  virtual std::shared_ptr<Sequence> create_area_sequence(const std::shared_ptr<Graphic_buffer>& buffer,
                                                         double world_width, double units_per_pixel,
                                                         const std::shared_ptr<Graphic>& graphic,
                                                         short sub_order) const = 0;

  const std::shared_ptr<Line_symbol>& outline() const { return outline_; }
  // Shares the line symbol (no copy) and marks the symbol dirty, always.
  void set_outline(std::shared_ptr<Line_symbol> outline);

 protected:
  Fill_symbol(Symbol_type type, const Cim_rasterizer::Color_RGBA& color);
  Fill_symbol(const Fill_symbol& other);

  std::shared_ptr<Line_symbol> outline_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
