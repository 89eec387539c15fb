// SkImageEncoder: encodes 32-bit bitmaps (and 565 and A8 ones, converted) as
// PNG or JPEG into files and streams. Reentrant: any thread.
#pragma once

#include <memory>

#include "platform/raster/sk_bitmap.h"

class SkWStream;

class SkImageEncoder {
 public:
  // The type numbers callers pass: 0 JPEG, 1 PNG; any other has no encoder.
  enum Type { kJPEG_Type = 0, kPNG_Type = 1 };

  // quality 0–100 matters for JPEG only (clamped). False without pixels,
  // for an unknown type, or when the bytes cannot be written.
  static bool EncodeFile(const char* path, const SkBitmap& bitmap, int type, int quality);
  static bool EncodeStream(SkWStream* stream, const SkBitmap& bitmap, int type, int quality);
  // An encoder of that type; null for an unknown type.
  static std::unique_ptr<SkImageEncoder> Create(int type);

  bool encodeStream(SkWStream* stream, const SkBitmap& bitmap, int quality) const {
    return EncodeStream(stream, bitmap, type_, quality);
  }
  bool encodeFile(const char* path, const SkBitmap& bitmap, int quality) const {
    return EncodeFile(path, bitmap, type_, quality);
  }

 private:
  explicit SkImageEncoder(int type) : type_(type) {}
  int type_;
};
