// SkBitmap: byte order, premultiplication, conversions and the size cap.
#include "platform/raster/sk_bitmap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/raster/image_limits.h"
#include "tests/platform/raster/raster_pixels.h"

namespace {

using namespace Kaldo_pelltide::Test_support;

// Each case fills a 2 × 3 bitmap, so a count of 6 means all of its pixels hold the expected bytes.
// The colour passed in is not premultiplied: alpha 128 with red 255 stores 255 × 128/255 = 128,
// and alpha 0 stores zeros whatever the colour.
TEST(SkBitmap, erase_stores_premultiplied_red_green_blue_alpha_bytes) {
  struct Case {
    SkColor colour;
    Rgba bytes;
  };
  const Case cases[] = {
      {SkColorSetARGB(0xFF, 0x11, 0x22, 0x33), {0x11, 0x22, 0x33, 0xFF}},  // four distinct bytes: the order
      {SkColorSetARGB(128, 255, 0, 0), {128, 0, 0, 128}},
      {SkColorSetARGB(0, 255, 255, 255), {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SkBitmap b = make_bitmap(2, 3, c.colour);
    EXPECT_EQ(coverage(image_of(b), c.bytes), 6u) << std::hex << c.colour;
  }
}

TEST(SkBitmap, configuration_and_storage) {
  SkBitmap b;
  EXPECT_TRUE(b.isNull());
  // Three packed pixels take 12 bytes, so 16 leaves 4 bytes of padding in each row. The size, 2 ×
  // 16 = 32, is known before any storage exists; isNull stays true until allocPixels.
  b.setConfig(SkBitmap::kARGB_8888_Config, 3, 2, 16);
  EXPECT_EQ(b.rowBytes(), 16u);
  EXPECT_EQ(b.getSize(), 32u);
  EXPECT_TRUE(b.isNull());
  ASSERT_TRUE(b.allocPixels());
  EXPECT_FALSE(b.drawsNothing());
  // Copies share the pixels.
  SkBitmap shared = b;
  shared.eraseColor(SK_ColorWHITE);
  EXPECT_EQ(*b.getAddr32(2, 1), 0xFFFFFFFFu);
  // Row bytes below the packed width are refused.
  b.setConfig(SkBitmap::kARGB_8888_Config, 3, 2, 8);
  // 8 is less than 3 × 4 = 12. A refused call drops the earlier configuration instead of keeping
  // it.
  EXPECT_EQ(b.config(), SkBitmap::kNo_Config);
  b.setConfig(SkBitmap::kARGB_4444_Config, 3, 2);
  EXPECT_EQ(b.config(), SkBitmap::kNo_Config);
}

TEST(SkBitmap, allocation_beyond_the_image_cap_fails) {
  // The height is 1, so only the width can exceed the cap.
  const int too_wide = int(Kaldo_pelltide::Platform::max_image_dimension) + 1;
  SkBitmap b;
  b.setConfig(SkBitmap::kARGB_8888_Config, too_wide, 1);
  EXPECT_FALSE(b.allocPixels());
  EXPECT_TRUE(b.isNull());
  b.setConfig(SkBitmap::kARGB_8888_Config, 0, 5);
  EXPECT_FALSE(b.allocPixels());
}

TEST(SkBitmap, copies_to_565_and_a8_and_back) {
  SkBitmap b = make_bitmap(2, 1);
  std::memcpy(b.getAddr(0, 0), "\xF8\xFC\xF8\xFF\x40\x20\x10\x80", 8);
  SkBitmap rgb;
  ASSERT_TRUE(b.copyTo(&rgb, SkBitmap::kRGB_565_Config));
  EXPECT_EQ(*rgb.getAddr16(0, 0), 0xFFFF);
  SkBitmap alpha;
  ASSERT_TRUE(b.copyTo(&alpha, SkBitmap::kA8_Config));
  EXPECT_EQ(*alpha.getAddr8(1, 0), 0x80);
  SkBitmap back;
  ASSERT_TRUE(alpha.copyTo(&back, SkBitmap::kARGB_8888_Config));
  // A8 keeps no colour, so the way back gives black under the stored alpha.
  EXPECT_TRUE(pixel_is(image_of(back), 1, 0, Rgba{0, 0, 0, 0x80}));
  ASSERT_TRUE(rgb.copyTo(&back, SkBitmap::kARGB_8888_Config));
  // Full 5-bit and 6-bit channels widen to 255, not back to the 0xF8 and 0xFC they came from.
  EXPECT_TRUE(pixel_is(image_of(back), 0, 0, Rgba{255, 255, 255, 255}));
  // getColor undoes the premultiplication.
  EXPECT_EQ(b.getColor(1, 0), SkColorSetARGB(0x80, 0x80, 0x40, 0x20));
  // A bitmap that was never configured has nothing to copy, and copyTo reports it.
  EXPECT_FALSE(SkBitmap().copyTo(&back, SkBitmap::kARGB_8888_Config));
}

}  // namespace
