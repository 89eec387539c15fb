// Bi_di: the bidirectional runs of a paragraph in visual order.
#include "map_renderer/pipeline/text/bi_di.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Map_renderer {

// For the comparisons and messages below (found by argument lookup).
bool operator==(const Bi_di::Run& a, const Bi_di::Run& b) {
  return a.logical_start == b.logical_start && a.length == b.length && a.direction == b.direction;
}

std::ostream& operator<<(std::ostream& os, const Bi_di::Run& r) {
  return os << "{" << r.logical_start << ", " << r.length << ", " << r.direction << "}";
}

namespace {

TEST(Bi_di, runs_in_visual_order) {
  const struct {
    const char* name;
    std::u16string text;
    std::vector<Bi_di::Run> runs;
  } cases[] = {
      {"Latin", u"abc", {{0, 3, 0}}},
      {"Hebrew", u"\u05E9\u05DC\u05D5\u05DD", {{0, 4, 1}}},
      {"Arabic with a space", u"\u0633\u0644 \u0627\u0645", {{0, 5, 1}}},
      {"neutral only", u"12 - 3", {{0, 6, 0}}},
      {"Hebrew inside Latin", u"ab \u05D0\u05D1 cd", {{0, 3, 0}, {3, 2, 1}, {5, 3, 0}}},
      // The first strong character is Hebrew: the paragraph runs right to
      // left, so the Latin word is left of the Hebrew one.
      {"Latin after Hebrew", u"\u05D0\u05D1 ab", {{3, 2, 0}, {0, 3, 1}}},
  };
  Bi_di bidi;
  ASSERT_TRUE(bidi.is_open());
  for (const auto& c : cases) {
    const std::vector<unsigned short> units(c.text.begin(), c.text.end());
    ASSERT_TRUE(bidi.set_text(units)) << c.name;
    EXPECT_EQ(bidi.runs(), c.runs) << c.name;
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
