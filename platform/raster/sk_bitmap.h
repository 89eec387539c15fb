// SkBitmap: a width × height raster in one of a few configurations, over
// pixel storage that copies of the bitmap share (as the Java side shares an
// image's pixels). Not locked: one thread at a time per pixel storage.
//
// Pixel formats in memory, row by row from the top, rowBytes apart:
//   kARGB_8888_Config  4 bytes red, green, blue, alpha, premultiplied
//   kRGB_565_Config    a native 16-bit word: red << 11 | green << 5 | blue
//   kA8_Config         one alpha byte
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/raster/sk_types.h"

class SkBitmap {
 public:
  // The values are the configuration numbers callers pass (6 is 32-bit ARGB).
  enum Config {
    kNo_Config = 0,
    kA1_Config = 1,
    kA8_Config = 2,
    kIndex8_Config = 3,
    kRGB_565_Config = 4,
    kARGB_4444_Config = 5,
    kARGB_8888_Config = 6,
  };

  SkBitmap() = default;

  // Describes the bitmap and drops its pixels. rowBytes 0 means packed rows.
  // A configuration this class cannot hold (A1, Index8, 4444), a negative
  // size or too small row bytes leave the bitmap without configuration.
  void setConfig(Config config, int width, int height, std::size_t rowBytes = 0);
  // Allocates pixel storage for the configuration, zeroed unless cleared is
  // false (then it holds whatever the heap gave: for a caller that writes
  // every pixel before it is read); false (and no pixels) when the size is
  // above the image cap or memory is short.
  bool allocPixels(bool cleared = true);
  // Uses caller-owned pixels, which must outlive every user of the bitmap.
  void setPixels(void* pixels);
  // Back to no configuration and no pixels.
  void reset();

  Config config() const { return config_; }
  int width() const { return width_; }
  int height() const { return height_; }
  std::size_t rowBytes() const { return row_bytes_; }
  int bytesPerPixel() const { return BytesPerPixel(config_); }
  static int BytesPerPixel(Config config);
  // rowBytes × height: the bytes of pixel storage.
  std::size_t getSize() const { return row_bytes_ * std::size_t(height_ > 0 ? height_ : 0); }
  // True when width or height is 0.
  bool empty() const { return width_ == 0 || height_ == 0; }
  // True when there is no pixel storage.
  bool isNull() const { return pixels_ == nullptr; }
  // True when there is storage and neither width nor height is 0.
  bool drawsNothing() const { return empty() || isNull(); }

  void* getPixels() const { return pixels_; }
  // Pixel access needs no locking here; kept for callers that lock.
  void lockPixels() const {}
  void unlockPixels() const {}
  // Requires: pixels, 0 <= x < width, 0 <= y < height.
  std::uint8_t* getAddr(int x, int y) const;
  std::uint32_t* getAddr32(int x, int y) const { return reinterpret_cast<std::uint32_t*>(getAddr(x, y)); }
  std::uint16_t* getAddr16(int x, int y) const { return reinterpret_cast<std::uint16_t*>(getAddr(x, y)); }
  std::uint8_t* getAddr8(int x, int y) const { return getAddr(x, y); }
  // The unpremultiplied colour of one pixel (0 outside the bitmap or without pixels).
  SkColor getColor(int x, int y) const;

  // Fills every pixel with the colour, premultiplied (565 drops alpha, A8 keeps only it).
  void eraseARGB(unsigned a, unsigned r, unsigned g, unsigned b) { eraseColor(SkColorSetARGB(a, r, g, b)); }
  void eraseColor(SkColor color);
  // A new bitmap of the given configuration holding these pixels converted
  // (8888, 565 and A8 each way). False, dst untouched, without pixels or for
  // another configuration.
  bool copyTo(SkBitmap* dst, Config config) const;
  bool isOpaque() const;

 private:
  Config config_ = kNo_Config;
  int width_ = 0;
  int height_ = 0;
  std::size_t row_bytes_ = 0;
  std::shared_ptr<std::uint8_t> storage_;  // owned storage, or null for caller pixels
  std::uint8_t* pixels_ = nullptr;
};
