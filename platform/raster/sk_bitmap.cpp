// SkBitmap: configuration, shared pixel storage and conversions.
#include "platform/raster/sk_bitmap.h"

#include <cstring>
#include <new>

#include "platform/raster/image_limits.h"
#include "platform/raster/pixel_conversions.h"

namespace P = Kaldo_pelltide::Platform;

// Manages a bitmap's layout, pixel memory and access. setConfig fixes format, size and row length;
// allocPixels or setPixels then supplies memory, and getAddr computes the addresses on which
// reading, filling and copying rest. setConfig drops earlier pixels, so it has to come first.
// BytesPerPixel returns 0 for an unsupported configuration, which setConfig and copyTo refuse.
// 8888 pixels are held premultiplied while SkColor values are not, so eraseColor and getColor
// convert between them.
int SkBitmap::BytesPerPixel(Config config) {
  switch (config) {
    case kA8_Config: return 1;
    case kRGB_565_Config: return 2;
    case kARGB_8888_Config: return 4;
    default: return 0;
  }
}

// A rejected argument leaves the bitmap reset, not as it was before. For ten 565 pixels a rowBytes
// of 0 becomes 20, 16 is refused and 32 gives padded rows.
void SkBitmap::setConfig(Config config, int width, int height, std::size_t rowBytes) {
  reset();
  const int bpp = BytesPerPixel(config);
  if (bpp == 0 || width < 0 || height < 0) return;
  const std::size_t packed = std::size_t(width) * std::size_t(bpp);
  if (rowBytes == 0) rowBytes = packed;
  if (rowBytes < packed) return;
  config_ = config;
  width_ = width;
  height_ = height;
  row_bytes_ = rowBytes;
}

bool SkBitmap::allocPixels(bool cleared) {
  storage_.reset();
  pixels_ = nullptr;
  if (config_ == kNo_Config || !P::image_size_allowed(width_, height_)) return false;
  const std::int64_t bytes = std::int64_t(row_bytes_) * height_;
  // Padded rows can exceed the memory cap while width and height pass: one pixel wide and 32768
  // high, with rows of 1 MiB, would need 32 GiB.
  if (bytes > P::max_image_pixels * 4) return false;
  // Without cleared, the contents are indeterminate until the caller fills them.
  std::uint8_t* memory = cleared ? new (std::nothrow) std::uint8_t[std::size_t(bytes)]()
                                 : new (std::nothrow) std::uint8_t[std::size_t(bytes)];
  if (!memory) return false;
  storage_.reset(memory, std::default_delete<std::uint8_t[]>());
  pixels_ = memory;
  return true;
}

// The memory stays the caller's: it is not freed here and must outlive its use, with rows laid out
// as setConfig was told.
void SkBitmap::setPixels(void* pixels) {
  storage_.reset();
  pixels_ = static_cast<std::uint8_t*>(pixels);
}

void SkBitmap::reset() { *this = SkBitmap(); }

// Checks nothing: pixels must be set and x and y in range. With 565 rows of 24 bytes, (3, 2) lies
// at 48 + 6 = 54.
std::uint8_t* SkBitmap::getAddr(int x, int y) const {
  return pixels_ + std::size_t(y) * row_bytes_ + std::size_t(x) * std::size_t(bytesPerPixel());
}

SkColor SkBitmap::getColor(int x, int y) const {
  if (isNull() || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const std::uint8_t* p = getAddr(x, y);
  switch (config_) {
    case kA8_Config:
      return SkColorSetARGB(p[0], 0, 0, 0);
    case kRGB_565_Config: {
      std::uint8_t rgb[3];
      P::unpack_565(*reinterpret_cast<const std::uint16_t*>(p), rgb);
      return SkColorSetARGB(255, rgb[0], rgb[1], rgb[2]);
    }
    default:
      return SkColorSetARGB(p[3], P::unpremultiply(p[0], p[3]), P::unpremultiply(p[1], p[3]),
                            P::unpremultiply(p[2], p[3]));
  }
}

void SkBitmap::eraseColor(SkColor color) {
  if (drawsNothing()) return;
  std::uint8_t rgba[4];
  P::premultiplied_bytes(color, rgba);
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* row = getAddr(0, y);
    switch (config_) {
      case kA8_Config:
        std::memset(row, rgba[3], std::size_t(width_));
        break;
      case kRGB_565_Config: {
        const std::uint16_t v = P::pack_565(SkColorGetR(color), SkColorGetG(color), SkColorGetB(color));
        auto* r16 = reinterpret_cast<std::uint16_t*>(row);
        for (int x = 0; x < width_; ++x) r16[x] = v;
        break;
      }
      default:
        for (int x = 0; x < width_; ++x) std::memcpy(row + 4 * x, rgba, 4);
        break;
    }
  }
}

// Converts into a separate bitmap and assigns it last, so dst may be this bitmap and stays
// unchanged on failure. Going to 565 drops alpha from premultiplied values, so white at alpha 128
// becomes grey; going to A8 keeps alpha alone.
bool SkBitmap::copyTo(SkBitmap* dst, Config config) const {
  if (!dst || isNull() || BytesPerPixel(config) == 0) return false;
  SkBitmap out;
  out.setConfig(config, width_, height_);
  if (!out.allocPixels()) return false;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      // Through premultiplied RGBA: exact for every pair of configurations.
      std::uint8_t rgba[4];
      const std::uint8_t* s = getAddr(x, y);
      if (config_ == kA8_Config) {
        rgba[0] = rgba[1] = rgba[2] = 0;
        rgba[3] = s[0];
      } else if (config_ == kRGB_565_Config) {
        P::unpack_565(*reinterpret_cast<const std::uint16_t*>(s), rgba);
        rgba[3] = 255;
      } else {
        std::memcpy(rgba, s, 4);
      }
      std::uint8_t* d = out.getAddr(x, y);
      if (config == kA8_Config) {
        d[0] = rgba[3];
      } else if (config == kRGB_565_Config) {
        *reinterpret_cast<std::uint16_t*>(d) = P::pack_565(rgba[0], rgba[1], rgba[2]);
      } else {
        std::memcpy(d, rgba, 4);
      }
    }
  }
  *dst = out;
  return true;
}

bool SkBitmap::isOpaque() const {
  // This format has no alpha, so the answer is true even without pixels.
  if (config_ == kRGB_565_Config) return true;
  if (drawsNothing()) return false;
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* row = getAddr(0, y);
    for (int x = 0; x < width_; ++x) {
      const std::uint8_t a = config_ == kA8_Config ? row[x] : row[4 * x + 3];
      if (a != 255) return false;
    }
  }
  return true;
}
