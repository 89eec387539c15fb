// Per-pixel conversions of the raster layer: premultiplication, 565
// expansion, and the exchange of red and blue between the bitmaps' byte
// order (red, green, blue, alpha) and the native-word order of BGRA
// consumers (Cairo's ARGB32 words on this little-endian machine). Pure
// functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/raster/sk_types.h"

namespace Kaldo_pelltide {
namespace Platform {

// Rounded c × a / 255, exact for every byte pair.
inline std::uint8_t multiply_255(unsigned c, unsigned a) {
  const unsigned t = c * a + 128;
  return std::uint8_t((t + (t >> 8)) >> 8);
}

// The premultiplied bytes red, green, blue, alpha of a colour.
inline void premultiplied_bytes(SkColor color, std::uint8_t out[4]) {
  const unsigned a = SkColorGetA(color);
  out[0] = multiply_255(SkColorGetR(color), a);
  out[1] = multiply_255(SkColorGetG(color), a);
  out[2] = multiply_255(SkColorGetB(color), a);
  out[3] = std::uint8_t(a);
}

// Rounded c × 255 / a, clamped to 255; 0 for alpha 0.
inline std::uint8_t unpremultiply(unsigned c, unsigned a) {
  if (a == 0) return 0;
  const unsigned v = (c * 255 + a / 2) / a;
  return std::uint8_t(v > 255 ? 255 : v);
}

inline std::uint16_t pack_565(unsigned r, unsigned g, unsigned b) {
  return std::uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
inline void unpack_565(std::uint16_t p, std::uint8_t out[3]) {
  const unsigned r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
  out[0] = std::uint8_t((r << 3) | (r >> 2));
  out[1] = std::uint8_t((g << 2) | (g >> 4));
  out[2] = std::uint8_t((b << 3) | (b >> 2));
}

// Copies n pixels exchanging bytes 0 and 2 (RGBA <-> BGRA); src may equal
// dst. Whole words at a time, which the compiler turns into vector code.
inline void swap_red_blue(const std::uint8_t* src, std::uint8_t* dst, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t p;
    std::memcpy(&p, src + 4 * i, 4);
    p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    std::memcpy(dst + 4 * i, &p, 4);
  }
}

}  // namespace Platform
}  // namespace Kaldo_pelltide
