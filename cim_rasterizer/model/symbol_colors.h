// The reduction of a symbol to one fill colour and an optional outline, for
// drawings that cannot use the full symbol (texts, simple markers).
#pragma once

#include <memory>

#include "cim_rasterizer/properties/color_rgba.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

class Stroke;
class Symbol;

/// color and width of stroke: its pattern's colour (a solid pattern's) or its
/// own colour, and its width; (0, 0, 0, 0) and 0 without a stroke.
void outline_info_from_stroke(const std::shared_ptr<Stroke>& stroke, Color_RGBA& color, double& width);
/// The colour of the first fill layer's solid pattern; opaque black when that
/// layer has no solid pattern or there is no symbol; (0, 0, 0, 0) when the
/// symbol has no fill layer.
Color_RGBA color_from_fill_symbol(const std::shared_ptr<Symbol>& symbol);
/// The outline of the last stroke layer (outline_info_from_stroke); zero
/// without a symbol or without stroke layers.
void outline_info_from_fill_symbol(const std::shared_ptr<Symbol>& symbol, Color_RGBA& color, double& width);

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
