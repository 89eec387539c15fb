// The inflate sizes of effects and marker placements by set type, and the
// alignment offset that copies leave behind.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "cim_rasterizer/effects/alignment.h"
#include "cim_rasterizer/effects/geometric_effect.h"
#include "cim_rasterizer/effects/marker_placement.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {
namespace {

constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();

struct Inflate_case {
  Property_set_type type;
  std::vector<std::pair<int, double>> properties;
  double expected;  // NaN: the result is NaN
};

template <typename Set>
void check_inflate_sizes(const std::vector<Inflate_case>& cases) {
  for (const Inflate_case& c : cases) {
    SCOPED_TRACE(c.type);
    Set set;
    set.set_type(c.type);
    for (const auto& property : c.properties)
      set.set_as_double(property.first, property.second);
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(set.get_inflate_size()));
    } else {
      EXPECT_DOUBLE_EQ(set.get_inflate_size(), c.expected);
    }
  }
}

TEST(Geometric_effect, inflate_size_by_type) {
  check_inflate_sizes<Geometric_effect>({
      {11, {{1, 4}}, 3},                  // arrow: 0.75 × width
      {12, {{0, 2.5}}, 2.5},              // buffer: size
      {17, {{2, 6}, {0, 1}}, 6},          // property 2
      {18, {{0, 10}}, 5},                 // jog: half the length
      {19, {{0, -3}, {1, 2}}, 3},         // move: larger absolute offset
      {20, {{0, -1.5}}, -1.5},            // offset, sign kept
      {21, {{1, 4}}, 4},
      {22, {{1, 5}}, 5},
      {23, {{0, 7}}, 7},
      {30, {{0, 2}, {1, -6}}, 3},         // tapered: half the larger absolute width
      {31, {{1, 0.5}, {0, 9}}, 0.5},      // wave: amplitude
      {14, {{0, 8}, {1, 8}}, 0},          // dashes: nothing
      {-1, {{0, 8}}, 0},                  // never typed
      {19, {{1, k_nan}, {0, -2}}, 2},     // NaN on one side: |property 0|
      {19, {{1, 2}, {0, k_nan}}, k_nan},
  });
}

TEST(Marker_placement, inflate_size_by_type) {
  check_inflate_sizes<Marker_placement>({
      {100, {{6, 4}}, 4},           // along line: offset
      {102, {{6, -2}}, -2},         // decorations: offset
      {105, {{0, 1}, {1, -3}}, 3},  // larger absolute of 1 and 0
      {110, {{7, 5}}, 5},
      {101, {{6, 4}}, 0},
      {103, {{0, 10}}, 0},
  });
}

TEST(Alignment, clone_starts_at_offset_zero) {
  Alignment alignment;
  alignment.set_type(300);
  alignment.set_as_string(0, "layer");
  alignment.set_offset(2, 3);
  std::unique_ptr<Property_set> copy(alignment.clone());
  auto* copied = dynamic_cast<Alignment*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->get_as_string(0), "layer");
  double x = -1, y = -1;
  copied->get_offset(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  alignment.get_offset(x, y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 3);
}

}  // namespace
}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
