// BMP: the file header, the core (12-byte) and info (40-byte and longer)
// headers, palettes and bit-field masks. Every offset and size is checked
// against the file in 64-bit arithmetic before a byte is read.
#include <cstring>

#include "platform/raster/image_codecs.h"
#include "platform/raster/image_limits.h"
#include "platform/raster/pixel_conversions.h"
#include "platform/raster/sk_bitmap.h"

namespace Kaldo_pelltide {
namespace Platform {
namespace {

// Turns an uncompressed or bit-field BMP held in memory into a premultiplied bitmap. decode_bmp
// first reads the headers to settle size, depth, palette and masks, then proves that all rows lie
// inside the buffer, and after that reads pixels without further checks. Channel values built from
// the masks expand packed pixels to bytes, while images of up to 8 bits go through a palette. The
// result grows in a local bitmap and is handed over at the end, so a failed call leaves the
// caller's bitmap as it was.
constexpr std::size_t file_header_size = 14;
constexpr std::uint32_t core_header_size = 12;
constexpr std::uint32_t info_header_size = 40;
// Compression values.
constexpr std::uint32_t bi_rgb = 0, bi_bitfields = 3, bi_alphabitfields = 6;

// Assembled byte by byte, so p needs no alignment and the host's byte order does not matter: 34 12
// reads as 0x1234.
std::uint32_t u16(const std::uint8_t* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }
std::uint32_t u32(const std::uint8_t* p) { return u16(p) | u16(p + 2) << 16; }

// One channel of a bit-field mask, scaled to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;

  // The mask 0x03E0 gives shift 5 and max 31. A zero mask returns early, as the loop below would
  // find no set bit to stop at.
  explicit Channel(std::uint32_t m = 0) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    max = m >> shift;
  }
  std::uint8_t get(std::uint32_t pixel) const {
    if (!max) return 0;
    // Rounds to nearest: with max 31, a field of 16 gives (4080 + 15) / 31 = 132. The product
    // needs 64 bits because a mask may cover all 32.
    return std::uint8_t((std::uint64_t((pixel & mask) >> shift) * 255 + max / 2) / max);
  }
};

}  // namespace

bool decode_bmp(const std::uint8_t* data, std::size_t size, SkBitmap* out, bool bounds_only) {
  if (!data || size < file_header_size + core_header_size || data[0] != 'B' || data[1] != 'M') return false;
  const std::uint64_t pixel_offset = u32(data + 10);
  const std::uint32_t header = u32(data + 14);
  if (header < core_header_size || file_header_size + std::uint64_t(header) > size) return false;
  const std::uint8_t* h = data + file_header_size;
  std::int64_t width = 0, height = 0;
  std::uint32_t bpp = 0, compression = bi_rgb, colours_used = 0;
  std::uint64_t palette_entry = 4;
  std::uint64_t after_header = file_header_size + header;
  Channel red, green, blue, alpha;
  if (header == core_header_size) {
    width = u16(h + 4);
    height = u16(h + 6);
    bpp = u16(h + 10);
    palette_entry = 3;
  } else {
    if (header < info_header_size) return false;
    width = std::int32_t(u32(h + 4));
    height = std::int32_t(u32(h + 8));
    bpp = u16(h + 14);
    compression = u32(h + 16);
    colours_used = u32(h + 32);
    if (compression == bi_bitfields || compression == bi_alphabitfields) {
      // Masks in the longer headers, or right after the 40-byte one.
      const std::uint32_t masks = compression == bi_alphabitfields ? 4 : 3;
      const std::uint8_t* m = h + info_header_size;
      if (header == info_header_size) {
        if (after_header + 4 * masks > size) return false;
        after_header += 4 * masks;
      } else if (header < info_header_size + 4 * masks) {
        return false;
      }
      red = Channel(u32(m));
      green = Channel(u32(m + 4));
      blue = Channel(u32(m + 8));
      // The fourth mask is read where the compression value promises it or a header of at least 56
      // bytes holds it; otherwise alpha stays empty and pixels come out opaque.
      if (masks == 4 || header >= info_header_size + 16) alpha = Channel(u32(m + 12));
      if (bpp != 16 && bpp != 32) return false;
    } else if (compression != bi_rgb) {
      return false;  // run-length and embedded JPEG or PNG images
    }
  }
  // A negative height marks rows stored from the top. In 64 bits even the lowest 32-bit value can
  // be negated.
  const bool top_down = height < 0;
  if (top_down) height = -height;
  if (!image_size_allowed(width, height)) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (compression == bi_rgb && bpp == 16) {  // 5-5-5
    red = Channel(0x7C00);
    green = Channel(0x03E0);
    blue = Channel(0x001F);
  }

  // Rows of whole 32-bit words.
  const std::uint64_t stride = (std::uint64_t(width) * bpp + 31) / 32 * 4;
  // Five pixels of 24 bits fill 15 bytes but take a stride of 16. The pixel loop relies on this
  // check for its bounds.
  if (pixel_offset < after_header || pixel_offset + stride * std::uint64_t(height) > size) return false;
  // Entries the file does not supply stay zero and draw as opaque black, since palette pixels keep
  // alpha 255.
  std::uint32_t palette[256] = {};
  if (bpp <= 8) {
    const std::uint64_t limit = std::uint64_t(1) << bpp;
    // Zero means a full table, and a larger count is cut to that, so the loop below stays within
    // the 256 entries.
    const std::uint64_t entries = colours_used == 0 || colours_used > limit ? limit : colours_used;
    // The palette sits between the headers and the pixels.
    const std::uint64_t fit = (pixel_offset - after_header) / palette_entry;
    for (std::uint64_t i = 0; i < entries && i < fit; ++i) {
      const std::uint8_t* e = data + after_header + i * palette_entry;
      palette[i] = 0xFF000000u | std::uint32_t(e[2]) | std::uint32_t(e[1]) << 8 | std::uint32_t(e[0]) << 16;
    }
  }

  SkBitmap bitmap;
  bitmap.setConfig(SkBitmap::kARGB_8888_Config, int(width), int(height));
  if (bounds_only) {
    *out = bitmap;
    return true;
  }
  if (!bitmap.allocPixels()) return false;
  for (std::int64_t row = 0; row < height; ++row) {
    const std::uint8_t* s = data + pixel_offset + std::uint64_t(row) * stride;
    std::uint8_t* d = bitmap.getAddr(0, int(top_down ? row : height - 1 - row));
    for (std::int64_t x = 0; x < width; ++x, d += 4) {
      std::uint8_t r, g, b, a = 255;
      if (bpp <= 8) {
        const std::uint64_t bit = std::uint64_t(x) * bpp;
        // The leftmost pixel sits in the highest bits: at 4 bits per pixel, x = 3 starts at bit
        // 12, so byte 1 is shifted by 0 and its low half is taken.
        const unsigned index = (s[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        const std::uint32_t c = palette[index];  // red in the low byte, as in memory order
        r = std::uint8_t(c), g = std::uint8_t(c >> 8), b = std::uint8_t(c >> 16);
      } else if (bpp == 24) {
        const std::uint8_t* p = s + 3 * x;
        b = p[0], g = p[1], r = p[2];
      } else if (bpp == 32 && compression == bi_rgb) {
        const std::uint8_t* p = s + 4 * x;
        b = p[0], g = p[1], r = p[2];
      } else {
        const std::uint32_t v = bpp == 16 ? u16(s + 2 * x) : u32(s + 4 * x);
        r = red.get(v), g = green.get(v), b = blue.get(v);
        if (alpha.mask) a = alpha.get(v);
      }
      d[0] = multiply_255(r, a);
      d[1] = multiply_255(g, a);
      d[2] = multiply_255(b, a);
      d[3] = a;
    }
  }
  *out = bitmap;
  return true;
}

}  // namespace Platform
}  // namespace Kaldo_pelltide
