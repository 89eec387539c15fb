// Font_info and Text_info: the font and text parameters a text layer keeps
// and the traversal hands to the text primitives. Plain values.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "cim_rasterizer/properties/color_rgba.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

/// value as a float; beyond the float range it becomes an infinity (a plain
/// conversion would be undefined there), NaN stays NaN.
inline float to_float_saturated(double value) {
  constexpr double k_max = std::numeric_limits<float>::max();
  if (value > k_max)
    return std::numeric_limits<float>::infinity();
  if (value < -k_max)
    return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

struct Font_info {
  // Style flag bits.
  static constexpr unsigned k_bold = 1;
  static constexpr unsigned k_italic = 2;
  static constexpr unsigned k_underline = 4;
  static constexpr unsigned k_strikethrough = 8;
  static constexpr unsigned k_antialiased = 16;

  std::string family;
  /// Points.
  float size = 15.0f;
  unsigned style_flags = k_antialiased;
};

struct Text_info {
  enum class Horizontal_alignment : std::int32_t { left = 0, center = 1, right = 2, justify = 3 };
  // Not the order of Text_vertical_alignment (Top 0, Center 1, Baseline 2,
  // Bottom 3): the text layer maps between them.
  enum class Vertical_alignment : std::int32_t { bottom = 0, center = 1, top = 2, baseline = 3 };

  Horizontal_alignment horizontal_alignment = Horizontal_alignment::center;
  Vertical_alignment vertical_alignment = Vertical_alignment::center;
  // The halo's reach beyond the letters' edges: drawn in pixels, added to
  // the text box in points.
  float outline_width = 0.0f;
  Color_RGBA text_color = Color_RGBA(0, 0, 0, 255);
  Color_RGBA outline_color = Color_RGBA(255, 255, 255, 255);
  // Carried with the text and written back; nothing draws it.
  Color_RGBA background_color;
  bool right_to_left = false;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
