// PNG through libpng's simplified API (its own error recovery; no setjmp here).
#include <png.h>

#include <cstring>

#include "platform/raster/image_codecs.h"
#include "platform/raster/image_limits.h"
#include "platform/raster/pixel_conversions.h"
#include "platform/raster/sk_bitmap.h"

namespace Kaldo_pelltide {
namespace Platform {

namespace {

// The end chunk: type and CRC. libpng stops reading once the pixels are in,
// so a file cut inside its last chunk would pass unnoticed without this.
constexpr std::uint8_t end_chunk[8] = {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

// Compares an 8-byte window ending at i, moving back from the end of the data, so an intact file
// matches at once and bytes after the end chunk are tolerated. The bound of 16 keeps the window
// clear of the 8-byte signature; shorter data fails without a comparison.
bool has_end_chunk(const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = size; i >= 8 + 8; --i)
    if (std::memcmp(data + i - 8, end_chunk, 8) == 0) return true;
  return false;
}

}  // namespace

bool decode_png(const std::uint8_t* data, std::size_t size, SkBitmap* out, bool bounds_only) {
  // The length test comes first because png_sig_cmp reads 8 bytes.
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0 || !has_end_chunk(data, size)) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // On failure libpng has already freed its state. After success, a return before
  // png_image_finish_read must call png_image_free.
  if (!png_image_begin_read_from_memory(&image, data, size)) return false;
  if (!image_size_allowed(image.width, image.height)) {
    png_image_free(&image);
    return false;
  }
  SkBitmap bitmap;
  bitmap.setConfig(SkBitmap::kARGB_8888_Config, int(image.width), int(image.height));
  if (bounds_only) {
    png_image_free(&image);
    *out = bitmap;
    return true;
  }
  // Chosen after the header is read, because that step sets format to the file's own. libpng then
  // converts to 8-bit straight RGBA, with alpha 255 where the file has none.
  image.format = PNG_FORMAT_RGBA;
  if (!bitmap.allocPixels()) {
    png_image_free(&image);
    return false;
  }
  // finish_read frees the image's internals on success and on failure.
  if (!png_image_finish_read(&image, nullptr, bitmap.getPixels(), png_int_32(bitmap.rowBytes()), nullptr))
    return false;
  for (int y = 0; y < bitmap.height(); ++y) {
    std::uint8_t* p = bitmap.getAddr(0, y);
    for (int x = 0; x < bitmap.width(); ++x, p += 4) {
      const unsigned a = p[3];
      if (a == 255) continue;
      // libpng delivers straight alpha, while bitmaps hold premultiplied values: 200 at alpha 128
      // becomes 100.
      p[0] = multiply_255(p[0], a);
      p[1] = multiply_255(p[1], a);
      p[2] = multiply_255(p[2], a);
    }
  }
  *out = bitmap;
  return true;
}

bool encode_png(const SkBitmap& bitmap, std::vector<std::uint8_t>& out) {
  if (bitmap.config() != SkBitmap::kARGB_8888_Config || bitmap.drawsNothing()) return false;
  const bool opaque = bitmap.isOpaque();
  const int channels = opaque ? 3 : 4;
  // Unpremultiplied, packed rows.
  std::vector<std::uint8_t> rows(std::size_t(bitmap.width()) * std::size_t(bitmap.height()) * std::size_t(channels));
  std::uint8_t* d = rows.data();
  for (int y = 0; y < bitmap.height(); ++y) {
    const std::uint8_t* s = bitmap.getAddr(0, y);
    for (int x = 0; x < bitmap.width(); ++x, s += 4, d += channels) {
      const unsigned a = s[3];
      // Rounding in the stored value cannot be undone: 200 at alpha 128 was stored as 100 and
      // comes back as (25500 + 64) / 128 = 199. At alpha 0 the colour is written as 0.
      d[0] = a == 255 ? s[0] : unpremultiply(s[0], a);
      d[1] = a == 255 ? s[1] : unpremultiply(s[1], a);
      d[2] = a == 255 ? s[2] : unpremultiply(s[2], a);
      if (!opaque) d[3] = std::uint8_t(a);
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(bitmap.width());
  image.height = png_uint_32(bitmap.height());
  image.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
  png_alloc_size_t length = 0;
  // A null buffer asks for the size alone; the second call writes the data and sets length to the
  // bytes used.
  if (!png_image_write_to_memory(&image, nullptr, &length, 0, rows.data(), 0, nullptr)) return false;
  out.resize(length);
  if (!png_image_write_to_memory(&image, out.data(), &length, 0, rows.data(), 0, nullptr)) {
    out.clear();
    return false;
  }
  out.resize(length);
  return true;
}

}  // namespace Platform
}  // namespace Kaldo_pelltide
