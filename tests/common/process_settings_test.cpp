/*
 * Checks settings shared by the whole process and two small integer helpers. The graphics API is
 * settled by its first read, so the test reads the default before it tries to set another. The
 * OpenGL ARB switch, by contrast, follows each set.
 */
#include "common/process_settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "common/exception.h"

namespace Kaldo_pelltide {
namespace Common {
namespace {

TEST(Graphics_API, first_read_fixes_it_and_a_later_set_throws) {
  std::vector<Graphics_API> seen(4);
  std::vector<std::thread> readers;
  // Each thread writes to its own element, and seen is not resized, so the references stay valid.
  for (auto& value : seen) readers.emplace_back([&value] { value = get_graphics_API(); });
  for (auto& reader : readers) reader.join();
  for (const auto value : seen) EXPECT_EQ(value, Graphics_API::OpenGL_ES);

  try {
    set_graphics_API(Graphics_API::OpenGL);
    FAIL() << "nothing thrown";
  } catch (const std::shared_ptr<Exception>& e) {
    EXPECT_STREQ(e->what(), "Graphics API has already been set!");
    EXPECT_STREQ(e->where(), "void Kaldo_pelltide::Common::set_graphics_API(Kaldo_pelltide::Common::Graphics_API)");
  }
  EXPECT_EQ(get_graphics_API(), Graphics_API::OpenGL_ES);
}

TEST(OpenGL_ARB, keeps_the_last_value_set) {
  EXPECT_FALSE(is_OpenGL_ARB());
  set_force_OpenGL_ARB(true);
  EXPECT_TRUE(is_OpenGL_ARB());
  set_force_OpenGL_ARB(false);
  EXPECT_FALSE(is_OpenGL_ARB());
}

TEST(Byte_clamp, clamps_every_index_from_minus_256_to_511) {
  // The pointer stands inside its table, so negative indices are valid: p[-1] is 0 and p[300] is
  // 255.
  const unsigned char* p = byte_clamp();
  for (int i = -256; i <= 511; ++i) EXPECT_EQ(p[i], i < 0 ? 0 : i > 255 ? 255 : i) << i;
}

TEST(Highest_bit, is_bit_length_minus_one_of_the_unsigned_value) {
  struct Case {
    int v;
    int expected;
  };
  // Zero has no bit set and gives -1; negative values count as unsigned, so their highest bit is
  // 31.
  const Case cases[] = {{0, -1},  {1, 0},          {2, 1},        {3, 1},      {0x7FFFFFFF, 30},
                        {-1, 31}, {INT32_MIN, 31}, {0x10000, 16}, {0xFFFF, 15}};
  for (const auto& c : cases) EXPECT_EQ(highest_bit(c.v), c.expected) << c.v;
  // Around every power of two, where a search over bit masks goes wrong first.
  for (int bit = 1; bit < 31; ++bit) {
    // Bit 0 is left out because 1 + 1 already reaches bit 1, and bit 31 because the power would
    // not fit an int.
    const int power = 1 << bit;
    EXPECT_EQ(highest_bit(power - 1), bit - 1);
    EXPECT_EQ(highest_bit(power), bit);
    EXPECT_EQ(highest_bit(power + 1), bit);
  }
}

}  // namespace
}  // namespace Common
}  // namespace Kaldo_pelltide
