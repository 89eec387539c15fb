// Color_RGBA: the engine's 4-byte colour (red, green, blue, alpha in memory),
// passed by value by the symbol model, the renderers and the GPU pipeline.
// Read as a little-endian 32-bit integer the alpha is the top byte, so opaque
// black is 0xFF000000 and the integer 0 is transparent black.
#pragma once

#include <cstdint>
#include <utility>

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

struct Color_RGBA {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0;

  constexpr Color_RGBA() = default;
  constexpr Color_RGBA(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
      : red(r), green(g), blue(b), alpha(a) {}

  /// The colour whose little-endian integer form is value
  /// (alpha·2^24 + blue·2^16 + green·2^8 + red).
  static constexpr Color_RGBA from_uint32(std::uint32_t value) {
    return Color_RGBA(static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                      static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24));
  }
  /// The same from the signed form the property sets store.
  static constexpr Color_RGBA from_int(std::int32_t value) {
    return from_uint32(static_cast<std::uint32_t>(value));
  }
  constexpr std::uint32_t to_uint32() const {
    return static_cast<std::uint32_t>(red) | (static_cast<std::uint32_t>(green) << 8) |
           (static_cast<std::uint32_t>(blue) << 16) | (static_cast<std::uint32_t>(alpha) << 24);
  }
  constexpr std::int32_t to_int() const { return static_cast<std::int32_t>(to_uint32()); }
  /// Visible: the alpha byte is not 0.
  constexpr bool is_visible() const { return alpha != 0; }

  friend constexpr bool operator==(const Color_RGBA& a, const Color_RGBA& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
  }
  friend constexpr bool operator!=(const Color_RGBA& a, const Color_RGBA& b) { return !(a == b); }
};

/// A colour substitution of pictures: (old colour, new colour).
using Color_substitution = std::pair<Color_RGBA, Color_RGBA>;

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
