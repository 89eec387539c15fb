// Image_ARGB_32_helper: the wrap-around blur and dilation against a direct
// evaluation of every window, windows longer than the image included, and
// the refusals.
#include "hal/image/image_argb_32_helper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/raster/sk_bitmap.h"

namespace {

using Helper = Kaldo_pelltide::HAL::Image_ARGB_32_helper;
using Bitmap = std::shared_ptr<SkBitmap>;

// The bytes follow from the seed and the size alone, so a failing case repeats exactly. Alpha is
// as random as the colours, so pixels need not be validly premultiplied; that suits these checks,
// which treat the four channels as independent numbers.
Bitmap noise(int width, int height, std::uint32_t seed) {
  auto b = std::make_shared<SkBitmap>();
  b->setConfig(SkBitmap::kARGB_8888_Config, width, height);
  EXPECT_TRUE(b->allocPixels());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < 4; ++k) {
        // Unsigned arithmetic wraps modulo 2^32, which drives the generator. The top byte is taken
        // because the low bits of such a sequence repeat after short periods.
        seed = seed * 1664525u + 1013904223u;
        b->getAddr(x, y)[k] = std::uint8_t(seed >> 24);
      }
  return b;
}

// C++ keeps the sign of the dividend in %, so a second step is needed: for i = -1 and n = 5, -1 %
// 5 is -1, adding 5 gives 4, and the last % brings sums of n or more back into range. n must be
// positive.
int wrap(long i, int n) { return int(((i % n) + n) % n); }

// One pass evaluated window by window.
std::vector<std::uint8_t> direct_pass(const SkBitmap& b, int radius, bool along_x, bool blur) {
  std::vector<std::uint8_t> out;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x)
      for (int k = 0; k < 4; ++k) {
        long sum = 0;
        int most = 0;
        // A window holds 2 * radius + 1 samples and may pass the same pixel several times. With
        // width 3 and radius 7 it has 15 samples, so each pixel of the row counts five times in
        // the sum.
        for (long d = -radius; d <= radius; ++d) {
          const int v = along_x ? b.getAddr(wrap(x + d, b.width()), y)[k] : b.getAddr(x, wrap(y + d, b.height()))[k];
          sum += v;
          most = std::max(most, v);
        }
        // The blur average is rounded down: 10, 11 and 11 sum to 32, and 32 / 3 is stored as 10.
        // With radius 0 the window is the pixel itself, so both kinds return the input unchanged.
        out.push_back(std::uint8_t(blur ? sum / (2 * radius + 1) : most));
      }
  return out;
}

// The byte count must be width * height * 4, since the copy has no bound of its own. Rows are
// taken to be packed without padding, the layout direct_pass produces.
Bitmap from_bytes(int width, int height, const std::vector<std::uint8_t>& bytes) {
  auto b = std::make_shared<SkBitmap>();
  b->setConfig(SkBitmap::kARGB_8888_Config, width, height);
  EXPECT_TRUE(b->allocPixels());
  std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(b->getPixels()));
  return b;
}

std::vector<std::uint8_t> image_argb_32_helper_bytes_of(const SkBitmap& b) {
  const auto* p = static_cast<const std::uint8_t*>(b.getPixels());
  return {p, p + std::size_t(b.width()) * std::size_t(b.height()) * 4};
}

TEST(Image_ARGB_32_helper, passes_match_every_window) {
  struct Case {
    int width, height, x_radius, y_radius;
  };
  // Radii of 0, of a few pixels, of the image's size and beyond (the window
  // then holds whole turns of a row or column).
  const Case cases[] = {{9, 7, 1, 1}, {9, 7, 3, 2}, {5, 4, 0, 2}, {5, 4, 2, 0}, {4, 3, 4, 3},
                        {3, 5, 7, 11}, {1, 6, 2, 2}, {6, 1, 1, 5}, {17, 13, 8, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " radii " + std::to_string(c.x_radius) +
                 ", " + std::to_string(c.y_radius));
    const Bitmap source = noise(c.width, c.height, std::uint32_t(c.width * 31 + c.x_radius));
    for (bool blur : {true, false}) {
      SCOPED_TRACE(blur ? "blur" : "dilate");
      // The expected picture runs x before y. For the blur this order matters, because the second
      // pass averages values the first has already rounded down.
      Bitmap expected = source;
      if (c.x_radius > 0) expected = from_bytes(c.width, c.height, direct_pass(*expected, c.x_radius, true, blur));
      if (c.y_radius > 0) expected = from_bytes(c.width, c.height, direct_pass(*expected, c.y_radius, false, blur));
      auto destination = std::make_shared<SkBitmap>();
      const bool done = blur ? Helper::blur_wrap_repeat(source, destination, c.x_radius, c.y_radius)
                             : Helper::dilate_wrap_repeat(source, destination, c.x_radius, c.y_radius);
      ASSERT_TRUE(done);
      ASSERT_EQ(destination->width(), c.width);
      ASSERT_EQ(destination->height(), c.height);
      EXPECT_EQ(image_argb_32_helper_bytes_of(*destination), image_argb_32_helper_bytes_of(*expected));

      // The single passes, source into a bitmap of the same size.
      const Bitmap one = noise(c.width, c.height, 7);
      // The target starts as unrelated noise, so a pass that writes nothing would show. A radius
      // of 0 must therefore still copy the source here.
      if (blur)
        Helper::blur_y_wrap_repeat(source, one, c.y_radius);
      else
        Helper::dilate_y_wrap_repeat(source, one, c.y_radius);
      EXPECT_EQ(image_argb_32_helper_bytes_of(*one), direct_pass(*source, c.y_radius, false, blur));
      if (blur)
        Helper::blur_x_wrap_repeat(source, one, c.x_radius);
      else
        Helper::dilate_x_wrap_repeat(source, one, c.x_radius);
      EXPECT_EQ(image_argb_32_helper_bytes_of(*one), direct_pass(*source, c.x_radius, true, blur));
    }
  }
}

TEST(Image_ARGB_32_helper, source_may_be_the_destination) {
  const Bitmap source = noise(6, 5, 3);
  // Both expected results are worked out before the call, because blurring in place overwrites the
  // bytes they are derived from.
  const std::vector<std::uint8_t> x_pass = direct_pass(*source, 2, true, true);
  const std::vector<std::uint8_t> expected = direct_pass(*from_bytes(6, 5, x_pass), 2, false, true);
  ASSERT_TRUE(Helper::blur_wrap_repeat(source, source, 2, 2));
  EXPECT_EQ(image_argb_32_helper_bytes_of(*source), expected);
  Helper::dilate_x_wrap_repeat(source, source, 1);
  EXPECT_EQ(image_argb_32_helper_bytes_of(*source), direct_pass(*from_bytes(6, 5, expected), 1, true, false));
}

TEST(Image_ARGB_32_helper, refusals) {
  auto rgb = std::make_shared<SkBitmap>();
  // This bitmap has pixels, so its format is the one thing left to refuse; the next one has the
  // right format but no pixels.
  rgb->setConfig(SkBitmap::kRGB_565_Config, 4, 4);
  ASSERT_TRUE(rgb->allocPixels());
  auto no_pixels = std::make_shared<SkBitmap>();
  no_pixels->setConfig(SkBitmap::kARGB_8888_Config, 4, 4);
  const Bitmap good = noise(4, 4, 1);
  for (auto run : {Helper::blur_wrap_repeat, Helper::dilate_wrap_repeat}) {
    auto destination = std::make_shared<SkBitmap>();
    EXPECT_FALSE(run(rgb, destination, 1, 1));
    EXPECT_FALSE(run(no_pixels, destination, 1, 1));
    EXPECT_FALSE(run(nullptr, destination, 1, 1));
    EXPECT_FALSE(run(good, nullptr, 1, 1));
    EXPECT_FALSE(run(good, destination, -1, 1));
    EXPECT_FALSE(run(good, destination, 1, -1));
    // Zero is the smallest accepted radius and yields a plain copy, even into a destination that
    // was just refused six times.
    EXPECT_TRUE(run(good, destination, 0, 0));
    EXPECT_EQ(image_argb_32_helper_bytes_of(*destination), image_argb_32_helper_bytes_of(*good));
  }
  // A single pass into a bitmap of another size does nothing.
  const Bitmap other = noise(3, 4, 2);
  const std::vector<std::uint8_t> before = image_argb_32_helper_bytes_of(*other);
  Helper::blur_x_wrap_repeat(good, other, 1);
  Helper::dilate_y_wrap_repeat(good, other, 1);
  EXPECT_EQ(image_argb_32_helper_bytes_of(*other), before);
}

}  // namespace
