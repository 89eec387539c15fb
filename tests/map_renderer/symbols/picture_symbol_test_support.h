// Test support of the picture symbols: pictures made in memory and encoded
// through the image layer as base64 PNG or JPEG, their pixels, and the
// "imageData" a symbol wrote.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hal/image/image_argb_32.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Picture_test {

using Image_ptr = std::shared_ptr<HAL::Image_ARGB_32>;

// An opaque w × h picture whose pixel (x, y) has the colour paint gives
// (red, green, blue).
inline Image_ptr picture(int w, int h, const std::function<std::uint32_t(int, int)>& paint) {
  std::vector<std::uint8_t> bytes(std::size_t(w) * std::size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t rgb = paint(x, y);
      std::uint8_t* p = &bytes[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
      p[0] = std::uint8_t(rgb >> 16);
      p[1] = std::uint8_t(rgb >> 8);
      p[2] = std::uint8_t(rgb);
      p[3] = 255;
    }
  auto image = HAL::Image_ARGB_32::create(w, h);
  image->set_pixel_data(bytes.data(), bytes.size());
  return image;
}

inline Image_ptr solid(int w, int h, std::uint32_t rgb) {
  return picture(w, h, [rgb](int, int) { return rgb; });
}

// A picture with detail everywhere (JPEG cannot keep it exactly).
inline Image_ptr gradient(int w, int h) {
  return picture(w, h, [](int x, int y) { return std::uint32_t((x * 37) & 255) << 16 | std::uint32_t((y * 53) & 255) << 8 | std::uint32_t((x * y) & 255); });
}

// A picture of gentle slopes, which JPEG keeps within a few levels.
inline Image_ptr smooth(int w, int h) {
  return picture(w, h, [](int x, int y) { return std::uint32_t(x * 8) << 16 | std::uint32_t(y * 8) << 8 | 0x80u; });
}

// Base64 of the picture encoded as JPEG (0) or PNG (1).
inline std::string encoded(const Image_ptr& image, int type) {
  std::string text;
  EXPECT_TRUE(image->get_encoded_data(type, text));
  return text;
}

inline std::vector<std::uint8_t> pixels_of(const HAL::Image_ARGB_32& image) {
  std::vector<std::uint8_t> out(std::size_t(image.byte_count()));
  image.copy_pixel_data(out.data(), out.size());
  return out;
}

// The largest difference of any byte of two pictures of one size (256 for
// different sizes).
inline int largest_difference(const HAL::Image_ARGB_32& a, const HAL::Image_ARGB_32& b) {
  if (a.width() != b.width() || a.height() != b.height()) return 256;
  const auto pa = pixels_of(a), pb = pixels_of(b);
  int worst = 0;
  for (std::size_t i = 0; i < pa.size(); ++i) worst = std::max(worst, std::abs(int(pa[i]) - int(pb[i])));
  return worst;
}

// The "imageData" text of a symbol's JSON; empty when it has none.
inline std::string image_data_of(const std::string& json) {
  const auto key = json.find("\"imageData\":\"");
  if (key == std::string::npos) return "";
  const auto start = key + 13;
  return json.substr(start, json.find('"', start) - start);
}

}  // namespace Picture_test
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
