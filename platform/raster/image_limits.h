// The one cap on the size of a raster image, for every decoder and for
// SkBitmap's allocation; sizes are computed in 64 bits against it.
#pragma once

#include <cstdint>

namespace Kaldo_pelltide {
namespace Platform {

// Width and height of an image are each at least 1 and at most this.
constexpr std::int64_t max_image_dimension = 1 << 15;
// No image holds more pixels than this (1 GiB at 4 bytes each).
constexpr std::int64_t max_image_pixels = std::int64_t(1) << 28;

// True when a width × height image is within the caps.
constexpr bool image_size_allowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= max_image_dimension && height <= max_image_dimension &&
         width * height <= max_image_pixels;
}

}  // namespace Platform
}  // namespace Kaldo_pelltide
