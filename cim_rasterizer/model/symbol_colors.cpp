/*
 * Reduces a symbol to one fill colour and one outline by walking its layers in order. The fill
 * search stops at the first fill layer, while the outline search runs to the end and lets each
 * stroke layer overwrite the one before. The outline outputs are zeroed first, so an early return
 * leaves defined values.
 */
#include "cim_rasterizer/model/symbol_colors.h"

#include "cim_rasterizer/model/fill_layer.h"
#include "cim_rasterizer/model/pattern.h"
#include "cim_rasterizer/model/stroke.h"
#include "cim_rasterizer/model/stroke_layer.h"
#include "cim_rasterizer/model/symbol.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

void outline_info_from_stroke(const std::shared_ptr<Stroke>& stroke, Color_RGBA& color, double& width) {
  color = Color_RGBA();
  width = 0;
  if (!stroke)
    return;
  const std::shared_ptr<Pattern>& pattern = stroke->get_pattern();
  color = stroke->get_color();
  if (pattern) {
    // Only a solid pattern has a colour; any other leaves transparent black.
    color = Color_RGBA();
    pattern->get_color(color);
  }
  width = stroke->get_width();
}

Color_RGBA color_from_fill_symbol(const std::shared_ptr<Symbol>& symbol) {
  const Color_RGBA opaque_black(0, 0, 0, 255);
  if (!symbol)
    return opaque_black;
  for (unsigned i = 0; i < symbol->get_layer_count(); ++i) {
    const std::shared_ptr<Symbol_layer>& layer = symbol->get_layer(i);
    if (layer && layer->get_symbol_layer_type() == Symbol_layer_type::fill) {
      // Remains opaque black when there is no pattern, or when it is not solid and get_color
      // leaves the colour unchanged.
      Color_RGBA color = opaque_black;
      if (const std::shared_ptr<Pattern>& pattern = static_cast<const Fill_layer&>(*layer).get_pattern())
        pattern->get_color(color);
      return color;
    }
  }
  return Color_RGBA();
}

void outline_info_from_fill_symbol(const std::shared_ptr<Symbol>& symbol, Color_RGBA& color, double& width) {
  color = Color_RGBA();
  width = 0;
  if (!symbol)
    return;
  for (unsigned i = 0; i < symbol->get_layer_count(); ++i) {
    const std::shared_ptr<Symbol_layer>& layer = symbol->get_layer(i);
    // Stroke layers of width 2 and then 5 give 5; a last one with an empty stroke resets colour
    // and width to zero.
    if (layer && layer->get_symbol_layer_type() == Symbol_layer_type::stroke)
      outline_info_from_stroke(static_cast<const Stroke_layer&>(*layer).get_stroke(), color, width);
  }
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
