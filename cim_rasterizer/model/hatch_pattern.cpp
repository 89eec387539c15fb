/*
 * Supplies the symbol that draws the hatch lines: an explicit one wins, otherwise one is built on
 * first demand from width and colour and kept. The kept symbol has those two values built in, so
 * both setters drop it on a change and the next line_symbol() call builds it anew.
 */
#include "cim_rasterizer/model/hatch_pattern.h"

#include "cim_rasterizer/model/stroke.h"
#include "cim_rasterizer/model/stroke_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/properties/property.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

void Hatch_pattern::copy_to(Pattern& target) const {
  check_same_kind_(target, "not a hatch pattern");
  auto& hatch = static_cast<Hatch_pattern&>(target);
  if (&hatch == this)
    return;
  hatch.set_color(color_);
  hatch.set_width(width_);
  hatch.set_line_symbol(clone_or_empty(line_symbol_));
  hatch.rotation_ = rotation_;
  hatch.separation_ = separation_;
  hatch.offset_x_ = offset_x_;
  hatch.offset_y_ = offset_y_;
  // Comes after set_color and set_width, which may reset the target's cached symbol.
  hatch.cached_line_symbol_ = clone_or_empty(cached_line_symbol_);
}

void Hatch_pattern::set_color(Color_RGBA color) {
  if (color != color_) {
    color_ = color;
    cached_line_symbol_.reset();
  }
}

void Hatch_pattern::set_width(double width) {
  // A NaN equals nothing, itself included, so setting it drops the cache each time.
  if (!(width == width_)) {
    width_ = width;
    cached_line_symbol_.reset();
  }
}

std::shared_ptr<Symbol> Hatch_pattern::line_symbol() {
  if (line_symbol_)
    return line_symbol_;
  if (!cached_line_symbol_) {
    auto layer = std::make_shared<Stroke_layer>();
    layer->set_stroke(std::make_shared<Stroke>(width_, color_, Cap_type::butt, Join_type::miter));
    auto symbol = std::make_shared<Symbol>();
    symbol->add_layer(std::move(layer));
    cached_line_symbol_ = std::move(symbol);
  }
  return cached_line_symbol_;
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
