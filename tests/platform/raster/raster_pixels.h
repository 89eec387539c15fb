// The raster tests' bridge to the pixel checks: a 32-bit bitmap as an image
// of its (premultiplied) bytes, and a fresh cleared bitmap.
#pragma once

#include "platform/raster/sk_bitmap.h"
#include "tests/support/pixels.h"

namespace Kaldo_pelltide {
namespace Test_support {

inline Rgba_image image_of(const SkBitmap& bitmap) {
  return Rgba_image::from_rows(bitmap.width(), bitmap.height(), bitmap.getPixels(), bitmap.rowBytes());
}

inline SkBitmap make_bitmap(int width, int height, SkColor fill = SK_ColorTRANSPARENT) {
  SkBitmap b;
  b.setConfig(SkBitmap::kARGB_8888_Config, width, height);
  b.allocPixels();
  b.eraseColor(fill);
  return b;
}

}  // namespace Test_support
}  // namespace Kaldo_pelltide
