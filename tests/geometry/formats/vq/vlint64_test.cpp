/*
 * Checks the variable-length coding of 64-bit integers in both directions, against fixed byte
 * strings, near the ends of the range and on damaged input. The helpers coding and expand wrap
 * Compress and Expand, so a test can compare whole byte vectors and see how far the read position
 * moved.
 */
#include "geometry/formats/vq/vlint64.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <vector>

#include "tests/geometry/formats/record_builder.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;
using Testing::Record_builder;

std::vector<unsigned char> coding(long long v) {
  std::vector<unsigned char> out;
  VLInt64::Compress(v, out);
  return out;
}

long long expand(const std::vector<unsigned char>& bytes, int* used = nullptr) {
  const auto buffer = Record_builder().bytes(bytes).buffer();
  int position = 0;
  const long long v = VLInt64::Expand(*buffer, position);
  if (used) *used = position;
  return v;
}

TEST(VLInt64, codings) {
  struct Case {
    long long value;
    std::vector<unsigned char> bytes;
  };
  // The first byte holds the low six bits of the magnitude, 0x40 for the sign and 0x80 when more
  // follows; later bytes hold seven bits, low ones first. For -100 the magnitude is 36 + 1 * 64,
  // so 36 | 0x40 | 0x80 gives 0xE4, then 0x01.
  const std::vector<Case> cases = {
      {0, {0x00}},        {1, {0x01}},         {-1, {0x41}},         {-2, {0x42}},         {63, {0x3F}},
      {64, {0x80, 0x01}}, {100, {0xA4, 0x01}}, {-100, {0xE4, 0x01}}, {8191, {0xBF, 0x7F}}, {8192, {0x80, 0x80, 0x01}}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.bytes, coding(c.value)) << c.value;
    int used = 0;
    EXPECT_EQ(c.value, expand(c.bytes, &used));
    EXPECT_EQ(int(c.bytes.size()), used);
  }
  EXPECT_EQ(0, expand({0x40}));  // minus zero
  for (long long v : {LLONG_MAX, -LLONG_MAX, (1LL << 62), -(1LL << 62) + 1, 4294967296LL}) {
    EXPECT_EQ(v, expand(coding(v))) << v;
    EXPECT_LE(coding(v).size(), 10u);
  }
  // Its magnitude, 2^63, is one more than the coding accepts.
  EXPECT_THROW(coding(LLONG_MIN), std::out_of_range);
}

TEST(VLInt64, corrupted_codings) {
  // Nine bytes carry 6 + 8 * 7 = 62 bits, so the tenth may add just 2^62; a 2 there would mean
  // 2^63.
  const std::vector<std::vector<unsigned char>> cases = {
      {},                                                                  // nothing to read
      {0x80},                                                              // continued past the end
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02},        // past 2^63 - 1
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x00},  // an eleventh byte
  };
  for (const auto& bytes : cases) {
    const auto buffer = Record_builder().bytes(bytes).buffer();
    int position = 0;
    SCOPED_TRACE(bytes.size());
    expect_throw_with_message<std::invalid_argument>([&] { VLInt64::Expand(*buffer, position); }, "Corrupted shape.");
    // A failed read must leave the caller's position where it was.
    EXPECT_EQ(0, position);
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
