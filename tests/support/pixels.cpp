// Test support: pixel images and their checks.
#include "tests/support/pixels.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <sstream>

namespace Kaldo_pelltide {
namespace Test_support {

// Builds, saves and examines RGBA images held as packed rows, top row first. The checks read
// pixels through the image's unchecked accessor and compare them by their largest channel
// difference; a mismatch writes the image to a PNG and puts its path in the assertion message.
// Counting and bounding scan the whole image with a predicate. Channels are printed as int because
// a std::uint8_t would come out as a character.
std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

std::ostream& operator<<(std::ostream& out, const Pixel_box& b) {
  return out << "[" << b.left << ", " << b.top << ") to [" << b.right << ", " << b.bottom << ")";
}

// The channels are promoted to int before subtracting, so no difference wraps: 0 against 255 gives
// 255. Alpha counts like the colours.
int channel_difference(const Rgba& a, const Rgba& b) {
  const int d[4] = {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)};
  int m = 0;
  for (int v : d) m = v > m ? v : m;
  return m;
}

// Only width * 4 bytes of each source row are copied, so padding within stride is dropped. The
// pixels must hold height rows.
Rgba_image Rgba_image::from_rows(int width, int height, const void* pixels, std::size_t stride) {
  Rgba_image image(width, height);
  const auto* src = static_cast<const std::uint8_t*>(pixels);
  for (int y = 0; y < height; ++y)
    std::memcpy(image.bytes_.data() + std::size_t(y) * std::size_t(width) * 4, src + std::size_t(y) * stride,
                std::size_t(width) * 4);
  return image;
}

Rgba_image Rgba_image::from_bottom_up_rows(int width, int height, const void* pixels, std::size_t stride) {
  Rgba_image image(width, height);
  const auto* src = static_cast<const std::uint8_t*>(pixels);
  // Row y comes from source row height - 1 - y: with 30 rows, the image's row 0 is source row 29.
  for (int y = 0; y < height; ++y)
    std::memcpy(image.bytes_.data() + std::size_t(y) * std::size_t(width) * 4,
                src + std::size_t(height - 1 - y) * stride, std::size_t(width) * 4);
  return image;
}

// No range check: x and y must lie within the image. In an image 40 wide, pixel (5, 5) starts at
// byte (5 * 40 + 5) * 4 = 820.
Rgba Rgba_image::at(int x, int y) const {
  const std::uint8_t* p = bytes_.data() + (std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4;
  return Rgba{p[0], p[1], p[2], p[3]};
}

void Rgba_image::set(int x, int y, const Rgba& c) {
  std::uint8_t* p = bytes_.data() + (std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4;
  p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

bool save_png(const Rgba_image& image, const std::string& path) {
  if (image.width() <= 0 || image.height() <= 0) return false;
  png_image png;
  // libpng's simplified API needs the structure zeroed and its version set before the write.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(image.width());
  png.height = png_uint_32(image.height());
  png.format = PNG_FORMAT_RGBA;
  // The row stride of 0 tells libpng that the rows are packed, as Rgba_image keeps them.
  return png_image_write_to_file(&png, path.c_str(), 0, image.bytes().data(), 0, nullptr) != 0;
}

std::string save_failure_image(const Rgba_image& image, const std::string& what) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "no_test";
  // The name is suite.test.what, so a second failure of the same check in one test overwrites the
  // first image.
  name += "." + what;
  // Parameterised tests have '/' in their names, which would otherwise point into folders that do
  // not exist.
  for (char& c : name)
    if (c == '/' || c == ' ') c = '_';
  // File system errors are not thrown; if the folder cannot be made, the write fails and the
  // message says "(not saved)".
  std::error_code ignored;
  std::filesystem::create_directories("gl_failures", ignored);
  const std::string path = (std::filesystem::current_path(ignored) / "gl_failures" / (name + ".png")).string();
  return save_png(image, path) ? path : "(not saved)";
}

::testing::AssertionResult pixel_is(const Rgba_image& image, int x, int y, const Rgba& expected, int tolerance) {
  // Tested before at(), which would read outside the bytes.
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is outside the " << image.width()
                                         << " x " << image.height() << " image";
  const Rgba got = image.at(x, y);
  if (channel_difference(got, expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << got << ", expected " << expected
                                       << " within " << tolerance << "; image saved to "
                                       << save_failure_image(image, "pixel");
}

::testing::AssertionResult region_is(const Rgba_image& image, const Pixel_box& box, const Rgba& expected,
                                     int tolerance) {
  // Stops at the first pixel that differs, going row by row from the top. An empty box passes
  // without looking at a pixel.
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) {
      if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return ::testing::AssertionFailure() << "box " << box << " leaves the image";
      const Rgba got = image.at(x, y);
      if (channel_difference(got, expected) > tolerance)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") of " << box << " is " << got
                                             << ", expected " << expected << " within " << tolerance
                                             << "; image saved to " << save_failure_image(image, "region");
    }
  return ::testing::AssertionSuccess();
}

std::size_t coverage(const Rgba_image& image, const std::function<bool(const Rgba&)>& predicate) {
  std::size_t n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (predicate(image.at(x, y))) ++n;
  return n;
}

std::size_t coverage(const Rgba_image& image, const Rgba& colour, int tolerance) {
  return coverage(image, [&](const Rgba& c) { return channel_difference(c, colour) <= tolerance; });
}

Pixel_box bounding_box(const Rgba_image& image, const std::function<bool(const Rgba&)>& predicate) {
  // Starts inside out, so the first match sets all four sides: in a 40 x 30 image a lone match at
  // (3, 4) gives [3, 4) to [4, 5), the + 1 keeping right and bottom exclusive.
  Pixel_box box{image.width(), image.height(), 0, 0};
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (predicate(image.at(x, y))) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  // With no match the box is still inside out; it is returned as all zeros, so it equals a default
  // Pixel_box.
  return box.empty() ? Pixel_box{} : box;
}

bool is_inked(const Rgba& c) { return c.a != 0; }

}  // namespace Test_support
}  // namespace Kaldo_pelltide
