// Image_modify: the lookup table of brightness, contrast and gamma.
#include "hal/renderers/image_modify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace Kaldo_pelltide {
namespace HAL {
namespace {

// Entries 0, 64, 128, 192 and 255 of the table for one setting.
TEST(Image_modify, table_entries_of_each_adjustment) {
  struct Case {
    const char* what;
    float brightness, contrast, gamma;
    int expected[5];
  };
  const Case cases[] = {
      {"identity", 0, 0, 0, {0, 64, 128, 192, 255}},
      {"brightness 100", 100, 0, 0, {128, 160, 192, 224, 255}},
      {"brightness -100", -100, 0, 0, {0, 32, 64, 96, 128}},
      {"contrast -100", 0, -100, 0, {128, 128, 128, 128, 128}},
      {"contrast 50", 0, 50, 0, {0, 0, 129, 255, 255}},
      {"contrast 200 is 99", 0, 200, 0, {0, 0, 191, 255, 255}},
      {"gamma 100", 0, 0, 100, {0, 180, 215, 238, 255}},
      {"gamma -100", 0, 0, -100, {0, 1, 16, 82, 255}},
  };
  const int entries[5] = {0, 64, 128, 192, 255};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image_modify adjustment;
    adjustment.set_brightness(c.brightness);
    adjustment.set_contrast(c.contrast);
    adjustment.set_gamma(c.gamma);
    const Image_modify::Table table = adjustment.pixel_data();
    for (int k = 0; k < 5; ++k) {
      const int i = entries[k];
      // Several brightness entries land on the rounding boundary (x.5) in
      // single precision: those may round either way.
      EXPECT_LE(std::abs(int(table[std::size_t(i) * 4]) - c.expected[k]), 1) << "entry " << i;
      for (int channel = 1; channel < 4; ++channel) EXPECT_EQ(table[std::size_t(i) * 4 + std::size_t(channel)], table[std::size_t(i) * 4]);
    }
  }
}

TEST(Image_modify, only_changes_mark_the_table_dirty) {
  Image_modify adjustment;
  EXPECT_TRUE(adjustment.dirty());  // the first adjusting batch uploads
  adjustment.take_pixel_data_for_upload();
  EXPECT_FALSE(adjustment.dirty());
  adjustment.set_brightness(0);
  EXPECT_FALSE(adjustment.dirty());
  EXPECT_FALSE(adjustment.is_active());
  adjustment.set_brightness(20);
  EXPECT_TRUE(adjustment.dirty());
  adjustment.take_pixel_data_for_upload();
  adjustment.set_brightness(20);
  EXPECT_FALSE(adjustment.dirty());
  adjustment.set_gamma(NAN);
  EXPECT_TRUE(adjustment.dirty());
  EXPECT_TRUE(adjustment.is_active());
  adjustment.take_pixel_data_for_upload();
  adjustment.set_gamma(NAN);  // NaN never equals the stored NaN
  EXPECT_TRUE(adjustment.dirty());
}

}  // namespace
}  // namespace HAL
}  // namespace Kaldo_pelltide
