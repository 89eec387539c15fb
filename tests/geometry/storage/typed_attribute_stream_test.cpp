/*
 * Checks the typed attribute streams, resizable arrays of one number type stored in blocks, mostly
 * through their range operations. Small cases build a stream from doubles, apply one edit and read
 * everything back as doubles; large ones place ranges across block boundaries and compare with
 * plain vectors. In the range calls a stride groups elements, and a backward copy reverses the
 * order of the groups but not the order inside them. A valid size of -1 means the whole stream.
 * Several tests read the contents again after a rejected call, to show that it changed nothing.
 */
#include "geometry/storage/typed_attribute_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/point.h"
#include "geometry/storage/attribute_stream_of_dbl.h"
#include "geometry/storage/attribute_stream_of_float.h"
#include "geometry/storage/attribute_stream_of_int32.h"
#include "geometry/storage/attribute_stream_of_int64.h"
#include "geometry/storage/attribute_stream_of_int_8.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Values = std::vector<double>;
const double typed_attribute_stream_nan_ = std::numeric_limits<double>::quiet_NaN();
const double inf_ = std::numeric_limits<double>::infinity();

// Values go in through write_as_dbl, so each is converted to the element type of the stream. An
// integer passes unchanged as long as a double holds it exactly.
template <typename Stream = Attribute_stream_of_dbl>
std::shared_ptr<Stream> typed_attribute_stream_make(const Values& values) {
  auto s = std::make_shared<Stream>(static_cast<int>(values.size()));
  for (int i = 0; i < static_cast<int>(values.size()); ++i) s->write_as_dbl(i, values[i]);
  return s;
}

// A negative count reads the whole stream. A smaller count is for streams whose last elements are
// slack with no defined value.
Values typed_attribute_stream_contents(const Attribute_stream_base& s, int count = -1) {
  Values result;
  for (int i = 0; i < (count < 0 ? s.get_size() : count); ++i) result.push_back(s.read_as_dbl(i));
  return result;
}

TEST(Typed_attribute_stream, construction) {
  EXPECT_THROW(Attribute_stream_of_dbl(-1), std::invalid_argument);
  EXPECT_THROW(Attribute_stream_of_int_8(-1, 0), std::invalid_argument);
  // A block holds 32768 doubles, so index 32767 ends the first block and 69999 lies in the third.
  Attribute_stream_of_dbl s(70000, 1.5);
  EXPECT_EQ(70000, s.size());
  EXPECT_EQ(1.5, s.read(32767));
  EXPECT_EQ(1.5, s.read(69999));
  EXPECT_EQ(0, Attribute_stream_of_int32(0).get_size());
}

TEST(Typed_attribute_stream, read_range_group_reversal) {
  auto s = typed_attribute_stream_make({1, 2, 3, 4, 5, 6});
  // With stride 2 the pairs 1 2, 3 4, 5 6 come out as 5 6, 3 4, 1 2. With stride 6 there is one
  // group, so nothing moves.
  struct Case {
    int stride;
    Values expected;
  } const cases[] = {
      {2, {5, 6, 3, 4, 1, 2}}, {1, {6, 5, 4, 3, 2, 1}}, {3, {4, 5, 6, 1, 2, 3}}, {6, {1, 2, 3, 4, 5, 6}}};
  for (const Case& c : cases) {
    Values out(6);
    s->read_range(0, 6, out.data(), false, c.stride);
    EXPECT_EQ(c.expected, out) << c.stride;
  }
  Values out(6);
  s->read_range(1, 3, out.data(), true, 1);
  // Only the three requested elements are written; the rest of the buffer keeps its zeros.
  EXPECT_EQ((Values{2, 3, 4, 0, 0, 0}), out);
  // Six elements do not divide into groups of four, and a stride of 0 is refused as well.
  EXPECT_THROW(s->read_range(0, 6, out.data(), false, 4), std::invalid_argument);
  EXPECT_THROW(s->read_range(0, 6, out.data(), false, 0), std::invalid_argument);
  EXPECT_THROW(s->read_range(-1, 2, out.data(), true, 1), std::invalid_argument);
  // Elements 2 to 6 are asked for but the last is 5. A range past the end is out_of_range, while a
  // negative start is invalid_argument.
  EXPECT_THROW(s->read_range(2, 5, out.data(), true, 1), std::out_of_range);
  s->read_range(6, 0, nullptr, false, 2);  // empty range: nothing to do
}

TEST(Typed_attribute_stream, write_range_from_an_array) {
  auto s = typed_attribute_stream_make({0, 0, 0, 0});
  const double source[] = {1, 2, 3, 4};
  // The array is read by groups from its end: 3 4 first, then 1 2.
  s->write_range(0, 4, source, false, 2);
  EXPECT_EQ((Values{3, 4, 1, 2}), typed_attribute_stream_contents(*s));
  s->write_range(1, 2, source, true, 1);
  EXPECT_EQ((Values{3, 1, 2, 2}), typed_attribute_stream_contents(*s));
  EXPECT_THROW(s->write_range(3, 2, source, true, 1), std::out_of_range);  // never grows
  EXPECT_THROW(s->write_range(0, 3, source, false, 2), std::invalid_argument);
  // Both refused calls are rejected before any element is written.
  EXPECT_EQ((Values{3, 1, 2, 2}), typed_attribute_stream_contents(*s));
}

// Groups of three cross the block boundaries at 65536 and 131072.
TEST(Typed_attribute_stream, group_reversal_across_blocks) {
  // Neither boundary is a multiple of three. The group at 65535 to 65537 straddles the first one,
  // and the group at 131070 to 131072 the second.
  const int n = 150000;
  Attribute_stream_of_float s(n);
  std::vector<float> values(n);
  // Floats hold integers of this size exactly, so the comparisons below need no tolerance.
  for (int i = 0; i < n; ++i) values[i] = static_cast<float>(i);
  s.write_range(0, n, values.data(), true, 1);
  std::vector<float> reversed(n);
  s.read_range(0, n, reversed.data(), false, 3);
  const int groups = n / 3;
  for (int g = 0; g < groups; ++g)
    for (int j = 0; j < 3; ++j) ASSERT_EQ(values[(groups - 1 - g) * 3 + j], reversed[g * 3 + j]);
  // Reversing the groups a second time restores the original order.
  s.write_range(0, n, reversed.data(), false, 3);
  for (int i = 0; i < n; ++i) ASSERT_EQ(values[i], s.read(i));
}

TEST(Typed_attribute_stream, set_range) {
  Attribute_stream_of_int_8 s(4, 1);
  // The arguments are value, start and count: 2 + 3 passes the end of the 4 elements.
  EXPECT_THROW(s.set_range(7, 2, 3), std::invalid_argument);
  EXPECT_THROW(s.set_range(7, -1, 1), std::invalid_argument);
  // A count of 0 is accepted even with the start at the end of the stream.
  s.set_range(7, 4, 0);
  s.set_range(7, 1, 2);
  EXPECT_EQ((Values{1, 7, 7, 1}), typed_attribute_stream_contents(s));
}

TEST(Typed_attribute_stream, erase_range) {
  // The size shrinks by count, whatever the valid size. With valid size 3, erasing element 1 of 1
  // 2 3 4 5 moves only the 3 down: the size becomes 4, and the elements after 1 3 are not
  // specified. A count of 0 does nothing, even at index 9 of 5.
  struct Case {
    int index, count, valid_size;
    Values expected;  // the leading elements that must hold
    int size;
  } const cases[] = {
      {1, 2, -1, {1, 4, 5}, 3}, {3, 2, -1, {1, 2, 3}, 3}, {9, 0, -1, {1, 2, 3, 4, 5}, 5},
      {1, 1, 3, {1, 3}, 4},  // the last two elements are slack
      {0, 5, -1, {}, 0},
  };
  for (const Case& c : cases) {
    auto s = typed_attribute_stream_make({1, 2, 3, 4, 5});
    s->erase_range(c.index, c.count, c.valid_size);
    EXPECT_EQ(c.size, s->get_size());
    EXPECT_EQ(c.expected, typed_attribute_stream_contents(*s, static_cast<int>(c.expected.size())));
  }
  auto s = typed_attribute_stream_make({1, 2, 3, 4, 5});
  EXPECT_THROW(s->erase_range(5, 1, -1), std::out_of_range);
  EXPECT_THROW(s->erase_range(4, 2, -1), std::out_of_range);
  EXPECT_THROW(s->erase_range(1, 2, 2), std::invalid_argument);  // valid size inside the erased run
  EXPECT_EQ((Values{1, 2, 3, 4, 5}), typed_attribute_stream_contents(*s));
}

TEST(Typed_attribute_stream, insert_value) {
  // Only elements below the valid size are kept and moved up. Inserting two 9s at index 1 of 1 2 3
  // with valid size 2 moves the 2, drops the 3 and leaves 4 elements.
  struct Case {
    int valid_size;
    Values expected;
  } const cases[] = {{-1, {1, 9, 9, 2, 3}}, {2, {1, 9, 9, 2}}, {1, {1, 9, 9}}};
  for (const Case& c : cases) {
    auto s = typed_attribute_stream_make<Attribute_stream_of_int32>({1, 2, 3});
    s->insert_range(1, 9.0, 2, c.valid_size);
    EXPECT_EQ(c.expected, typed_attribute_stream_contents(*s)) << c.valid_size;
  }
  auto s = typed_attribute_stream_make<Attribute_stream_of_int32>({1, 2, 3});
  EXPECT_THROW(s->insert_range(4, 9.0, 1, -1), std::out_of_range);
  // The index may not lie beyond the valid size, here 2 against 1.
  EXPECT_THROW(s->insert_range(2, 9.0, 1, 1), std::invalid_argument);
  // An index equal to the size appends. The value 9.7 is truncated to the integer 9.
  s->insert_range(3, 9.7, 1, -1);
  EXPECT_EQ((Values{1, 2, 3, 9}), typed_attribute_stream_contents(*s));
}

TEST(Typed_attribute_stream, insert_range_from_itself) {
  // The inserted elements are those the source range held before the call, even though opening the
  // gap may move them. For index 0 and source start 2, the stream 1 2 3 4 gets 3 4 in front.
  struct Case {
    int index, source_start, count;
    Values expected;
  } const cases[] = {
      {0, 2, 2, {3, 4, 1, 2, 3, 4}},  // the source moves up with the gap
      {2, 2, 2, {1, 2, 3, 4, 3, 4}},
      {4, 0, 2, {1, 2, 3, 4, 1, 2}},
      {0, 2, 5, {3, 4, 1, 2, 3, 4}},  // count clipped to the source
  };
  for (const Case& c : cases) {
    auto s = typed_attribute_stream_make({1, 2, 3, 4});
    s->insert_range(c.index, *s, c.source_start, c.count, true, 1, -1);
    EXPECT_EQ(c.expected, typed_attribute_stream_contents(*s)) << c.index;
  }
  auto s = typed_attribute_stream_make({1, 2, 3, 4});
  // The source is the whole stream, taken in reversed pairs: 3 4 1 2 goes in front of 1 2 3 4.
  s->insert_range(0, *s, 0, 4, false, 2, -1);
  EXPECT_EQ((Values{3, 4, 1, 2, 1, 2, 3, 4}), typed_attribute_stream_contents(*s));
}

// An unsupported or misshaped insertion throws and leaves the stream as it was.
TEST(Typed_attribute_stream, failed_insert_range_changes_nothing) {
  auto s = typed_attribute_stream_make({1, 2, 3, 4});
  try {
    // Index 3 falls inside the source run of elements 2 and 3, so the gap would split the source.
    // An index at either end of the run is supported.
    s->insert_range(3, *s, 2, 2, true, 1, -1);
    ADD_FAILURE();
  } catch (const Geometry_exception& e) {
    EXPECT_EQ(Geometry_exception::not_implemented, e.reason);
  }
  EXPECT_EQ((Values{1, 2, 3, 4}), typed_attribute_stream_contents(*s));
  auto ints = typed_attribute_stream_make<Attribute_stream_of_int32>({1});
  // The element types must match; there is no conversion between streams.
  EXPECT_THROW(s->insert_range(0, *ints, 0, 1, true, 1, -1), std::invalid_argument);
  EXPECT_THROW(s->insert_range(5, *s, 0, 1, true, 1, -1), std::out_of_range);
  // The source start equals the source size, so there is nothing to take. A count that is merely
  // too long is clipped instead.
  EXPECT_THROW(s->insert_range(0, *s, 4, 1, true, 1, -1), std::out_of_range);
  EXPECT_THROW(s->insert_range(0, *s, 0, 3, false, 2, -1), std::invalid_argument);
  EXPECT_EQ((Values{1, 2, 3, 4}), typed_attribute_stream_contents(*s));
}

TEST(Typed_attribute_stream, write_range_from_a_stream_grows) {
  auto s = typed_attribute_stream_make({1, 2});
  auto source = typed_attribute_stream_make({7, 8, 9});
  // Elements 1 to 3 are written into a stream of 2, which grows to 4. Writing from an array, by
  // contrast, throws past the end.
  s->write_range(1, 3, *source, 0, true, 1);
  EXPECT_EQ((Values{1, 7, 8, 9}), typed_attribute_stream_contents(*s));
  s->write_range(0, 2, *source, 1, false, 1);
  EXPECT_EQ((Values{9, 8, 8, 9}), typed_attribute_stream_contents(*s));
  auto ints = typed_attribute_stream_make<Attribute_stream_of_int32>({1, 2, 3});
  EXPECT_THROW(ints->write_range(0, 1, *source, 0, true, 1), std::invalid_argument);
  // The source range is not clipped here: two elements from index 2 exceed the source size of 3.
  EXPECT_THROW(s->write_range(0, 2, *source, 2, true, 1), std::invalid_argument);
  EXPECT_THROW(s->write_range(0, 3, *source, 0, false, 2), std::invalid_argument);
  EXPECT_EQ((Values{9, 8, 8, 9}), typed_attribute_stream_contents(*s));
}

TEST(Typed_attribute_stream, write_range_within_one_stream) {
  // Source and destination may overlap, and the result is as if the source had been copied aside
  // first. Writing 3 elements from 0 to 1 in 1 2 3 4 5 gives 1 1 2 3 5, not a repeated 1.
  struct Case {
    Values start;
    int destination, count, source;
    bool forward;
    int stride;
    Values expected;
  } const cases[] = {
      {{1, 2, 3, 4, 5}, 1, 3, 0, true, 1, {1, 1, 2, 3, 5}},
      {{1, 2, 3, 4, 5}, 1, 3, 0, false, 1, {1, 3, 2, 1, 5}},
      {{1, 2, 3, 4, 5}, 0, 3, 2, true, 1, {3, 4, 5, 4, 5}},
      {{1, 2, 3, 4, 5}, 0, 3, 2, false, 1, {5, 4, 3, 4, 5}},
      {{1, 2, 3, 4, 5, 6, 7, 8}, 4, 4, 0, false, 2, {1, 2, 3, 4, 3, 4, 1, 2}},
      {{1, 2, 3}, 2, 3, 0, true, 1, {1, 2, 1, 2, 3}},  // grows past the end
  };
  for (const Case& c : cases) {
    auto s = typed_attribute_stream_make(c.start);
    s->write_range(c.destination, c.count, *s, c.source, c.forward, c.stride);
    EXPECT_EQ(c.expected, typed_attribute_stream_contents(*s));
  }
}

// Inserts, erases and writes across block boundaries against a plain vector.
TEST(Typed_attribute_stream, range_edits_across_blocks_match_a_vector) {
  std::mt19937 random(11);
  Attribute_stream_of_int32 s(0);
  std::vector<int> model;
  auto draw = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int step = 0; step < 60; ++step) {
    const int size = static_cast<int>(model.size());
    // Below 70000 elements every step inserts. This builds the stream up and leaves enough
    // elements for the largest ranges drawn by the other actions.
    const int action = size < 70000 ? 0 : draw(0, 3);
    if (action == 0) {
      // The upper limit is size itself, so appending is drawn too.
      const int index = draw(0, size);
      const int count = draw(1, 40000);
      // The step number is the value, so elements from different insertions can be told apart
      // after they are moved.
      s.insert_range(index, static_cast<double>(step), count, -1);
      model.insert(model.begin() + index, count, step);
    } else if (action == 1) {
      const int index = draw(0, size - 1);
      const int count = draw(0, std::min(size - index, 40000));
      s.erase_range(index, count, -1);
      model.erase(model.begin() + index, model.begin() + index + count);
    } else if (action == 2) {
      const int count = draw(1, 30000);
      const int from = draw(0, size - count), to = draw(0, size - count);
      s.write_range(to, count, s, from, true, 1);
      // The ranges may overlap, so the model copies the source before writing, which is the result
      // the stream must give.
      const std::vector<int> copy(model.begin() + from, model.begin() + from + count);
      std::copy(copy.begin(), copy.end(), model.begin() + to);
    } else {
      // Even, because the insertion below reverses pairs.
      const int count = 2 * draw(1, 15000);
      const int from = draw(0, size - count);
      // These are the two ends of the source run; an index strictly inside it is not supported.
      const int index = draw(0, 1) ? from : from + count;  // before or after the source
      s.insert_range(index, s, from, count, false, 2, -1);
      // Built before the model changes, because the insertion would shift the source elements.
      // Pairs are taken from the last to the first, each in its own order.
      std::vector<int> pairs_reversed;
      for (int g = from + count - 2; g >= from; g -= 2)
        pairs_reversed.insert(pairs_reversed.end(), {model[g], model[g + 1]});
      model.insert(model.begin() + index, pairs_reversed.begin(), pairs_reversed.end());
    }
    ASSERT_EQ(static_cast<int>(model.size()), s.size()) << step;
    std::vector<int> actual(model.size());
    s.read_range(0, s.size(), actual.data(), true, 1);
    ASSERT_EQ(model, actual) << step;
  }
}

TEST(Typed_attribute_stream, add_across_blocks) {
  Attribute_stream_of_dbl s(0);
  // One more than a block holds, so the last add has to open a second block.
  for (int i = 0; i < 32769; ++i) s.add(i);
  EXPECT_EQ(32769, s.size());
  EXPECT_EQ(32768, s.read(32768));
  std::vector<double> more(70000);
  for (int i = 0; i < 70000; ++i) more[i] = -i;
  // Starts one element into the second block and ends in the fourth, so a single call fills parts
  // of three blocks.
  s.add(more.data(), 70000);
  s.add(more.data(), 0);
  ASSERT_EQ(102769, s.size());
  for (int i = 0; i < 32769; ++i) ASSERT_EQ(i, s.read(i));
  for (int i = 0; i < 70000; ++i) ASSERT_EQ(-i, s.read(32769 + i));
}

TEST(Typed_attribute_stream, resize) {
  auto s = typed_attribute_stream_make({1});
  s->resize(3, 7.0);
  EXPECT_EQ((Values{1, 7, 7}), typed_attribute_stream_contents(*s));
  // Shrinking keeps the leading elements; the fill value plays no part.
  s->resize(1, 7.0);
  EXPECT_EQ((Values{1}), typed_attribute_stream_contents(*s));
  EXPECT_THROW(s->resize(-1), std::invalid_argument);
  EXPECT_THROW(s->resize(-1, 0.0), std::invalid_argument);
  s->resize(0);
  EXPECT_EQ(0, s->get_size());

  Attribute_stream_of_dbl d(0);
  // Rounds up to a whole block: 32768 doubles, or 262144 single bytes for the stream below.
  d.resize_rounded(5);
  EXPECT_EQ(32768, d.size());
  // Ten elements round up to the same block, so the size stays as it was.
  d.resize_rounded(10, 1.0);
  EXPECT_EQ(32768, d.size());
  Attribute_stream_of_int_8 b(0);
  b.resize_rounded(5, 3.0);
  EXPECT_EQ(262144, b.size());
  // The fill value reaches the very end of the rounded size, not only the 5 elements asked for.
  EXPECT_EQ(3, b.read(262143));
  EXPECT_THROW(b.resize_rounded(-1), std::invalid_argument);
}

TEST(Typed_attribute_stream, reverse_range) {
  auto s = typed_attribute_stream_make({1, 2, 3, 4, 5, 6});
  s->reverse_range(0, 6, 2);
  EXPECT_EQ((Values{5, 6, 3, 4, 1, 2}), typed_attribute_stream_contents(*s));
  // Five elements do not divide into pairs, so nothing is reversed.
  EXPECT_THROW(s->reverse_range(0, 5, 2), std::invalid_argument);
  EXPECT_THROW(s->reverse_range(6, 2, 1), std::out_of_range);
  EXPECT_EQ((Values{5, 6, 3, 4, 1, 2}), typed_attribute_stream_contents(*s));
}

TEST(Typed_attribute_stream, byte_bits_and_conversion) {
  Attribute_stream_of_int_8 s(1, 16);
  // 16 | 5 = 21.
  s.set_bits(0, 5);
  EXPECT_EQ(21, s.read(0));
  // Clears bits 16 and 1 of 21 and leaves 4.
  s.clear_bits(0, 17);
  EXPECT_EQ(4, s.read(0));
  // Only the low eight bits are kept: 300 - 256 = 44.
  s.write_as_dbl(0, 300.0);
  EXPECT_EQ(44, s.read(0));
}

TEST(Typed_attribute_stream, hash) {
  // For bytes and 32-bit integers each byte b turns the hash h into 33 * h + b, lowest byte first.
  // 0x01020304 gives 4, 135, 4457 and 147082, and the bytes 1, -1 give 33 - 1 = 32. The sign bit
  // is cleared at the end, so a lone -1 gives 2147483647. The float 1.0 hashes like the double
  // 1.0.
  struct Case {
    std::shared_ptr<Attribute_stream_base> stream;
    int expected;
  } const cases[] = {
      {typed_attribute_stream_make<Attribute_stream_of_int_8>({1, -1}), 32},
      {typed_attribute_stream_make<Attribute_stream_of_int_8>({-1}), 2147483647},
      {typed_attribute_stream_make<Attribute_stream_of_int32>({0x01020304}), 147082},
      {typed_attribute_stream_make<Attribute_stream_of_int32>({1}), 35937},
      {typed_attribute_stream_make<Attribute_stream_of_int64>({1}), 1},
      {typed_attribute_stream_make({1.0}), 1072693248},
      {typed_attribute_stream_make<Attribute_stream_of_float>({1.0}), 1072693248},
      {typed_attribute_stream_make({1.0, 2.0}), 2146435072},
  };
  // The last two arguments are a start and an exclusive end. An end of 100 is cut to the size of
  // the stream.
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.stream->calculate_hash_impl(0, 0, 100));

  auto s = typed_attribute_stream_make({1.0, 2.0});
  // An empty range returns the hash passed in, as does a range that starts at the end of the
  // stream.
  EXPECT_EQ(5, s->calculate_hash_impl(5, 1, 1));
  EXPECT_EQ(5, s->calculate_hash_impl(5, 2, 4));
  EXPECT_EQ(1072693248, s->calculate_hash_impl(0, 0, 1));
  // Only 2.0 is hashed; 0x40000000 is the upper half of its bits, and the lower half is zero.
  EXPECT_EQ(0x40000000, s->calculate_hash_impl(0, 1, 9));
}

TEST(Typed_attribute_stream, equals) {
  auto nan = typed_attribute_stream_make({typed_attribute_stream_nan_});
  // NaN counts as equal to NaN here, unlike with the == operator, both with and without a
  // tolerance.
  EXPECT_TRUE(nan->equals(*typed_attribute_stream_make({typed_attribute_stream_nan_}), 0, 1));
  EXPECT_TRUE(nan->equals(*typed_attribute_stream_make({typed_attribute_stream_nan_}), 0, 1, 0.5));
  EXPECT_FALSE(typed_attribute_stream_make({1.0})->equals(*typed_attribute_stream_make({1.4}), 0, 1));
  EXPECT_TRUE(typed_attribute_stream_make({1.0})->equals(*typed_attribute_stream_make({1.4}), 0, 1, 0.5));
  EXPECT_TRUE(typed_attribute_stream_make({inf_})->equals(*typed_attribute_stream_make({inf_}), 0, 1));
  // With a tolerance even equal infinities differ, because inf - inf is NaN and lies within no
  // tolerance.
  EXPECT_FALSE(typed_attribute_stream_make({inf_})->equals(*typed_attribute_stream_make({inf_}), 0, 1, 1));

  auto five = typed_attribute_stream_make<Attribute_stream_of_int_8>({5});
  auto minus_fifty = typed_attribute_stream_make<Attribute_stream_of_int_8>({-50});
  // The values differ by 55. The tolerance is converted to the element type: 100 fits a signed
  // byte, while 200 wraps to a negative number that no difference can meet.
  EXPECT_TRUE(five->equals(*minus_fifty, 0, 1, 100));
  EXPECT_FALSE(five->equals(*minus_fifty, 0, 1, 200));  // tolerance becomes -56
  // Differences that overflow 32 or 64 bits are still measured exactly.
  auto big = typed_attribute_stream_make<Attribute_stream_of_int32>({2147483647});
  // The difference is 4294967295, which would look like -1 in 32 bits and pass the tolerance.
  EXPECT_FALSE(big->equals(*typed_attribute_stream_make<Attribute_stream_of_int32>({-2147483647 - 1}), 0, 1, 10));
  auto huge = typed_attribute_stream_make<Attribute_stream_of_int64>({9e18});
  EXPECT_FALSE(huge->equals(*typed_attribute_stream_make<Attribute_stream_of_int64>({-9e18}), 0, 1, 10));
  // Doubles near 9e18 are 1024 apart, so this is the closest smaller value the helper can pass. A
  // difference equal to the tolerance still counts as equal.
  EXPECT_TRUE(huge->equals(*typed_attribute_stream_make<Attribute_stream_of_int64>({9e18 - 1024}), 0, 1, 1024));

  // Streams of different element types are unequal even where the numbers match; nothing is
  // thrown.
  EXPECT_FALSE(typed_attribute_stream_make({1, 2})->equals(*typed_attribute_stream_make<Attribute_stream_of_float>({1, 2}), 0, 2));
  // A range that passes the end of either stream makes them unequal, even if all elements up to
  // there agree.
  EXPECT_FALSE(typed_attribute_stream_make({1, 2})->equals(*typed_attribute_stream_make({1, 2}), 0, 3));
  EXPECT_FALSE(typed_attribute_stream_make({1, 2, 3})->equals(*typed_attribute_stream_make({1, 2}), 0, 3));
  EXPECT_TRUE(typed_attribute_stream_make({1, 2, 3})->equals(*typed_attribute_stream_make({1, 2}), 0, 2));
  // The range from 1 to 1 is empty, so the differing elements do not matter.
  EXPECT_TRUE(typed_attribute_stream_make({1, 2})->equals(*typed_attribute_stream_make({3, 4}), 1, 1));
  EXPECT_FALSE(typed_attribute_stream_make({1, 2})->equals(*typed_attribute_stream_make({1, 3}), 0, 2));
}

TEST(Typed_attribute_stream, clones_are_independent) {
  auto s = typed_attribute_stream_make<Attribute_stream_of_int64>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  auto copy = s->restricted_clone(1);
  // All ten elements are copied although the argument is 1.
  EXPECT_EQ(10, copy->get_size());
  EXPECT_TRUE(copy->equals(*s, 0, 10));
  EXPECT_EQ(copy, copy->shared_from_this());
  copy->write_as_dbl(0, 99);
  EXPECT_EQ(1, s->read(0));
  // clone returns the base type, so the cast shows that the copy kept its element type.
  EXPECT_NE(nullptr, std::dynamic_pointer_cast<Attribute_stream_of_int64>(s->clone()));
}

TEST(Typed_attribute_stream, move_takes_the_elements) {
  Attribute_stream_of_dbl source(5, 2.0);
  Attribute_stream_of_dbl target(std::move(source));
  // Only the target is examined; nothing is assumed about the source after the move.
  EXPECT_EQ(5, target.size());
  EXPECT_EQ(2.0, target.read(4));
}

TEST(Typed_attribute_stream, insert_attributes_of_a_point) {
  Point p(1.5, 2.5, 3.5);
  auto s = typed_attribute_stream_make({0, 0, 9, 9});
  // A position is two elements, x and y, and the elements from index 2 on move up by two. The z
  // and m inserted below are one element each.
  s->insert_attributes(2, p, Vertex_description::position, -1);
  EXPECT_EQ((Values{0, 0, 1.5, 2.5, 9, 9}), typed_attribute_stream_contents(*s));
  auto z = typed_attribute_stream_make({7});
  z->insert_attributes(0, p, Vertex_description::z, -1);
  EXPECT_EQ((Values{3.5, 7}), typed_attribute_stream_contents(*z));
  auto m = typed_attribute_stream_make({7});
  m->insert_attributes(1, p, Vertex_description::m, -1);  // absent: the default
  // The default for m is NaN, which equals nothing, so it has to be tested with isnan.
  EXPECT_TRUE(std::isnan(m->read(1)));

  Point empty;
  EXPECT_THROW(s->insert_attributes(0, empty, Vertex_description::position, -1), Geometry_exception);
  // The size is still the 6 reached by the first insertion, so the failed one opened no gap.
  EXPECT_EQ(6, s->get_size());
  EXPECT_THROW(s->insert_attributes(7, p, Vertex_description::z, -1), std::out_of_range);
}

TEST(Typed_attribute_stream, estimate_memory_size_is_linear_in_size) {
  Attribute_stream_of_dbl small(1000), large(100000);
  // Subtracting cancels the cost that does not depend on size; 99000 is the difference in
  // elements. The integer division drops any small remainder.
  const int per_element = (large.estimate_memory_size() - small.estimate_memory_size()) / 99000;
  EXPECT_EQ(8, per_element);
  // An empty stream still counts its own fixed storage.
  EXPECT_GT(Attribute_stream_of_int_8(0).estimate_memory_size(), 0);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
