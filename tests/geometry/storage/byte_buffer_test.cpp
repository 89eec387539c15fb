/*
 * Exercises a buffer that stores fixed-width numbers at arbitrary offsets, in the host's byte
 * order or reversed. Typed writers put values in, and read_byte or the matching typed reader takes
 * them out again. Both sides consult native_byte_order, so a value comes back unchanged only if
 * the flag is the same for the write and the read. Other tests cover who owns the block: the
 * buffer itself, a caller who lent the memory, or the target of a move. The expected byte patterns
 * hold on a little-endian host.
 */
#include "geometry/storage/byte_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;

TEST(Byte_buffer, new_owned_buffer_is_zeroed) {
  Byte_buffer b(16);
  EXPECT_EQ(16, b.size());
  for (int i = 0; i < 16; ++i) EXPECT_EQ(0, b.read_byte(i));
  EXPECT_EQ(0, b.read_int64(8));
}

TEST(Byte_buffer, construction_errors) {
  expect_throw_with_message<std::out_of_range>([] { Byte_buffer b(-1); }, "size out of range");
  // The size is judged before the pointer, so a negative size with a null pointer reports the
  // size.
  expect_throw_with_message<std::out_of_range>([] { Byte_buffer b(-1, nullptr); }, "size out of range");
  expect_throw_with_message<std::invalid_argument>([] { Byte_buffer b(4, nullptr); }, "NULL argument");
  // Null is accepted only together with size 0, where there is nothing to point at.
  Byte_buffer empty(0, nullptr);
  EXPECT_EQ(0, empty.size());
  EXPECT_EQ(nullptr, empty.data());
}

TEST(Byte_buffer, swapped_order_stores_big_endian) {
  Byte_buffer b(4);
  b.native_byte_order = false;
  b.write_int32(0, 1);
  const unsigned char expected[] = {0, 0, 0, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(expected[i], b.read_byte(i));
  EXPECT_EQ(1, b.read_int32(0));
  b.set_native_byte_order();
  // The bytes 0, 0, 0, 1 are unchanged; read low byte first, the final 1 counts 1 << 24 =
  // 16777216.
  EXPECT_EQ(16777216, b.read_int32(0));
}

TEST(Byte_buffer, native_order_stores_little_endian) {
  Byte_buffer b(8);
  b.write_int_16(0, 0x0102);
  b.write_int32(2, 0x03040506);
  const unsigned char expected[] = {0x02, 0x01, 0x06, 0x05, 0x04, 0x03};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], b.read_byte(i));
}

TEST(Byte_buffer, read_byte_is_unsigned) {
  Byte_buffer b(1);
  // As a signed char this is -1; the reader must widen it without the sign and give 255.
  b.write_byte(0, static_cast<char>(0xFF));
  EXPECT_EQ(255, b.read_byte(0));
}

TEST(Byte_buffer, round_trips_in_both_orders_at_odd_offsets) {
  for (bool native : {true, false}) {
    SCOPED_TRACE(native);
    Byte_buffer b(40);
    b.native_byte_order = native;
    // The fields are packed without gaps: 1-8, 9-12, 13-20, 21-22, 23-26 and 27-34. Reading starts
    // after the last write, so a write that touched an earlier neighbour would show.
    b.write_double(1, -1234.5678e-300);
    b.write_float(9, 3.25f);
    b.write_int64(13, -0x0102030405060708LL);
    b.write_int_16(21, -2);
    b.write_int32(23, -123456789);
    b.write_double(27, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(-1234.5678e-300, b.read_double(1));
    EXPECT_EQ(3.25f, b.read_float(9));
    EXPECT_EQ(-0x0102030405060708LL, b.read_int64(13));
    EXPECT_EQ(-2, b.read_int_16(21));
    EXPECT_EQ(-123456789, b.read_int32(23));
    // NaN compares unequal to itself, so EXPECT_EQ cannot be used here.
    EXPECT_TRUE(std::isnan(b.read_double(27)));
  }
}

TEST(Byte_buffer, swap_bytes_reverses_bit_patterns) {
  // swap_bytes works on its argument and the order flag alone, so an empty buffer is enough.
  Byte_buffer b(0);
  b.native_byte_order = false;
  EXPECT_EQ(static_cast<short>(0x0201), b.swap_bytes(static_cast<short>(0x0102)));
  EXPECT_EQ(0x04030201, b.swap_bytes(0x01020304));
  EXPECT_EQ(0x0807060504030201LL, b.swap_bytes(0x0102030405060708LL));
  EXPECT_EQ(1.0, b.swap_bytes(b.swap_bytes(1.0)));
  EXPECT_NE(1.0, b.swap_bytes(1.0));
  b.set_native_byte_order();
  EXPECT_EQ(0x01020304, b.swap_bytes(0x01020304));
}

TEST(Byte_buffer, move_transfers_ownership) {
  Byte_buffer a(8);
  a.native_byte_order = false;
  a.write_int32(0, 42);
  // Taken before the move, to prove that the block itself changes hands and is not copied.
  char* const bytes = a.data();
  Byte_buffer b(std::move(a));
  EXPECT_EQ(nullptr, a.data());
  EXPECT_EQ(0, a.size());
  // The order flag must travel with the bytes: read in native order, the swapped 42 would come out
  // as 42 << 24.
  EXPECT_FALSE(b.native_byte_order);
  EXPECT_EQ(bytes, b.data());
  EXPECT_EQ(42, b.read_int32(0));

  // Move assignment frees the target's own block first (LeakSanitizer checks).
  Byte_buffer c(32);
  c = std::move(b);
  EXPECT_EQ(8, c.size());
  EXPECT_EQ(42, c.read_int32(0));
  EXPECT_EQ(nullptr, b.data());
}

TEST(Byte_buffer, borrowed_memory_is_shared_and_not_freed) {
  char memory[4] = {1, 2, 3, 4};
  {
    Byte_buffer b(4, memory);
    b.write_byte(0, 9);
    // Clearing a borrowed buffer forgets the memory but neither frees nor zeroes it, so the 9 is
    // still in the array after the buffer is gone.
    b.clear();
    EXPECT_EQ(0, b.size());
  }
  EXPECT_EQ(9, memory[0]);
}

TEST(Byte_buffer, contains_checks_ranges_without_overflow) {
  Byte_buffer b(10);
  struct Case {
    int offset, count;
    bool inside;
  } const cases[] = {
      {0, 10, true},  {0, 0, true},   {10, 0, true},  {6, 4, true},           {7, 4, false},          {10, 1, false},
      {-1, 1, false}, {0, -1, false}, {0, 11, false}, {1, 0x7fffffff, false}, {0x7fffffff, 8, false},
  };
  // An empty range at the very end, 10+0, is inside. For 1+0x7fffffff the int sum overflows, so
  // comparing offset + count with the size would not be a valid test.
  for (const Case& c : cases) EXPECT_EQ(c.inside, b.contains(c.offset, c.count)) << c.offset << "+" << c.count;
  EXPECT_TRUE(Byte_buffer(0).contains(0, 0));
  EXPECT_FALSE(Byte_buffer(0).contains(0, 1));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
