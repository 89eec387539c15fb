// Test support: images read back from a drawing (a GL frame or a CPU
// bitmap) and the checks on their pixels: exact pixels, per-channel
// tolerance, coverage and bounding boxes. A failing check saves the image as
// a PNG under gl_failures/ in the test's working directory and names the file
// in its message. Link pelltide_pixel_test_support; no GL needed.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Test_support {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const Rgba& o) const { return !(*this == o); }
};
std::ostream& operator<<(std::ostream& out, const Rgba& c);

// The largest difference of the four channels.
int channel_difference(const Rgba& a, const Rgba& b);

// A rectangle of pixels, right and bottom exclusive.
struct Pixel_box {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
  bool operator==(const Pixel_box& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};
std::ostream& operator<<(std::ostream& out, const Pixel_box& b);

// RGBA bytes, 4 per pixel, rows packed, the top row first.
class Rgba_image {
 public:
  Rgba_image() = default;
  Rgba_image(int width, int height) : width_(width), height_(height), bytes_(std::size_t(width) * std::size_t(height) * 4) {}
  // Copies rows of RGBA bytes that lie stride bytes apart, top row first.
  static Rgba_image from_rows(int width, int height, const void* pixels, std::size_t stride);
  // Copies rows stored bottom row first (as glReadPixels returns them).
  static Rgba_image from_bottom_up_rows(int width, int height, const void* pixels, std::size_t stride);

  int width() const { return width_; }
  int height() const { return height_; }
  Rgba at(int x, int y) const;
  void set(int x, int y, const Rgba& c);
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> bytes_;
};

// Writes the image as an RGBA PNG; false on failure.
bool save_png(const Rgba_image& image, const std::string& path);

// The checks. Each failing one saves the image (once per test and check).
::testing::AssertionResult pixel_is(const Rgba_image& image, int x, int y, const Rgba& expected, int tolerance = 0);
// Every pixel of the box within tolerance of expected.
::testing::AssertionResult region_is(const Rgba_image& image, const Pixel_box& box, const Rgba& expected,
                                     int tolerance = 0);
// The number of pixels for which the predicate holds.
std::size_t coverage(const Rgba_image& image, const std::function<bool(const Rgba&)>& predicate);
// The pixels within tolerance of a colour.
std::size_t coverage(const Rgba_image& image, const Rgba& colour, int tolerance = 0);
// The smallest box holding every pixel for which the predicate holds (empty for none).
Pixel_box bounding_box(const Rgba_image& image, const std::function<bool(const Rgba&)>& predicate);
// True for pixels that are not fully transparent.
bool is_inked(const Rgba& c);
// Saves the image under gl_failures/ for the current test; returns the path.
std::string save_failure_image(const Rgba_image& image, const std::string& what);

}  // namespace Test_support
}  // namespace Kaldo_pelltide
