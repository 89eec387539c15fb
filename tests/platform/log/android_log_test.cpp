/*
 * Checks that a log capture collects formatted and plain lines in the order written, and that of
 * two nested captures the inner one alone takes a line.
 */
#include "platform/log/android_log.h"

#include <gtest/gtest.h>

#include <string>

namespace Platform = Kaldo_pelltide::Platform;
using Platform::Android_log_priority;

TEST(Android_log, capture_takes_formatted_lines_newest_first) {
  Platform::Android_log_capture outer;
  Platform::android_log_print(Android_log_priority::error, "Tag", "open %s failed (%d)", "a.dat", 14);
  {
    Platform::Android_log_capture inner;
    Platform::android_log_write(Android_log_priority::warn, "Tag", "inner");
    ASSERT_EQ(inner.lines().size(), 1u);
    EXPECT_EQ(inner.lines()[0].text, "inner");
  }
  // The inner capture has ended, so this line reaches the outer one again. A null tag reads as
  // empty, and the long text is not cut.
  Platform::android_log_write(Android_log_priority::info, nullptr, std::string(5000, 'x'));
  const auto lines = outer.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].priority, Android_log_priority::error);
  EXPECT_EQ(lines[0].tag, "Tag");
  EXPECT_EQ(lines[0].text, "open a.dat failed (14)");
  EXPECT_EQ(lines[1].tag, "");
  EXPECT_EQ(lines[1].text.size(), 5000u);
  EXPECT_EQ(outer.count(Android_log_priority::error, "a.dat"), 1);
  EXPECT_EQ(outer.count(Android_log_priority::warn), 0);
}
