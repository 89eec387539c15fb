/*
 * Checks that a Sub_stream shows a fixed byte range of another stream as a read-only stream that
 * starts at position 0. Reads and seeks are confined to that range, and seeking moves the inner
 * stream along. The last flag decides whether the window deletes the inner stream.
 */
#include "common/sub_stream.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/memory_stream.h"

namespace Kaldo_pelltide {
namespace Common {
namespace {

// Bytes 0..999 with byte i = i mod 256, and a window over bytes 100 to 149.
class Sub_stream_test : public ::testing::Test {
 protected:
  static std::vector<unsigned char> counting_bytes() {
    std::vector<unsigned char> bytes(1000);
    for (int i = 0; i < 1000; ++i) bytes[i] = static_cast<unsigned char>(i);
    return bytes;
  }

  // The order of these members matters: inner_ reads from bytes_ and window_ points to inner_, so
  // each must be built after, and destroyed before, the one it uses.
  const std::vector<unsigned char> bytes_ = counting_bytes();
  Memory_stream inner_{static_cast<const void*>(bytes_.data()), 1000};
  Sub_stream window_{&inner_, 100, 50, false};
};

TEST_F(Sub_stream_test, reads_are_cut_at_the_window_end) {
  EXPECT_EQ(window_.length(), 50);
  EXPECT_EQ(window_.position(), 0);
  EXPECT_FALSE(window_.is_writable());
  EXPECT_FALSE(window_.write_data("x", 1));
  EXPECT_EQ(window_.seek(20, Stream::seek_begin), 20);
  unsigned char out[80];
  // 50 - 20 = 30 bytes are left, although the inner stream goes on. The first is inner byte 100 +
  // 20 = 120.
  EXPECT_EQ(window_.read_data(out, 80), 30);
  EXPECT_EQ(out[0], 120);
  EXPECT_EQ(out[29], 149);
  EXPECT_EQ(window_.read_data(out, 80), 0);
}

TEST_F(Sub_stream_test, seeks_stay_inside_the_window) {
  struct Case {
    long long offset;
    Stream::Seek_origin origin;
    long long position;
  };
  // The rows share one window, so the seek_current ones build on the row before: 10 + 15 = 25. An
  // offset from seek_end counts backwards, 50 - 10 = 40.
  const Case cases[] = {{60, Stream::seek_begin, 50},   {-5, Stream::seek_begin, 0},     {10, Stream::seek_begin, 10},
                        {15, Stream::seek_current, 25}, {100, Stream::seek_current, 50}, {-80, Stream::seek_current, 0},
                        {10, Stream::seek_end, 40},     {70, Stream::seek_end, 0},       {-5, Stream::seek_end, 50}};
  for (const auto& c : cases) {
    EXPECT_EQ(window_.seek(c.offset, c.origin), c.position) << c.offset << " from " << c.origin;
    EXPECT_EQ(inner_.position(), 100 + c.position);
  }
}

TEST_F(Sub_stream_test, a_moved_inner_stream_reads_nothing_outside_the_window) {
  unsigned char out[4];
  // 50 lies before the window and 150 is the first byte after it.
  inner_.seek(50, Stream::seek_begin);
  EXPECT_EQ(window_.read_data(out, 4), 0);
  inner_.seek(150, Stream::seek_begin);
  EXPECT_EQ(window_.read_data(out, 4), 0);
}

TEST(Sub_stream, owning_window_deletes_its_inner_stream) {
  static const unsigned char data[4] = {1, 2, 3, 4};
  Sub_stream window(new Memory_stream(static_cast<const void*>(data), 4), 1, 2, true);
  unsigned char out[4] = {};
  EXPECT_EQ(window.read_data(out, 4), 2);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 3);
}  // leak-checked by the sanitizer build

}  // namespace
}  // namespace Common
}  // namespace Kaldo_pelltide
