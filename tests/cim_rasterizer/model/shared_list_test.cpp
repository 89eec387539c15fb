#include "cim_rasterizer/model/shared_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace Kaldo_pelltide {
namespace Cim_rasterizer {
namespace {

std::vector<int> values(const Shared_list<int>& list) {
  std::vector<int> out;
  for (const std::shared_ptr<int>& item : list) out.push_back(item ? *item : -1);
  return out;
}

Shared_list<int> list_of(int n) {
  Shared_list<int> list;
  for (int i = 0; i < n; ++i) list.append(std::make_shared<int>(i));
  return list;
}

// The first entry is held inline and later ones on the heap: inserting and
// removing must keep the order on both sides of that boundary.
TEST(Shared_list, insert_and_remove_keep_the_order) {
  struct Case {
    int size;
    unsigned at;
    std::vector<int> inserted, removed;  // after insert(at, 9), then after remove(at)
  };
  const Case cases[] = {
      {0, 0, {9}, {}},
      {0, 5, {9}, {}},
      {1, 0, {9, 0}, {0}},
      {1, 1, {0, 9}, {0}},
      {3, 0, {9, 0, 1, 2}, {0, 1, 2}},
      {3, 1, {0, 9, 1, 2}, {0, 1, 2}},
      {3, 2, {0, 1, 9, 2}, {0, 1, 2}},
      {3, 7, {0, 1, 2, 9}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    Shared_list<int> list = list_of(c.size);
    const auto nine = std::make_shared<int>(9);
    list.insert(c.at, nine);
    EXPECT_EQ(values(list), c.inserted) << c.size << " at " << c.at;
    const unsigned where = c.at < unsigned(c.size) ? c.at : unsigned(c.size);
    EXPECT_EQ(list.at(where, "x"), nine);  // shared, not copied
    list.remove(where, "x");
    EXPECT_EQ(values(list), c.removed) << c.size << " at " << c.at;
    EXPECT_EQ(nine.use_count(), 1);
  }
}

TEST(Shared_list, out_of_range_leaves_the_list) {
  Shared_list<int> list = list_of(2);
  list.append(nullptr);
  EXPECT_THROW(list.at(3, "gone"), std::out_of_range);
  EXPECT_THROW(list.remove(3, "gone"), std::out_of_range);
  EXPECT_EQ(values(list), (std::vector<int>{0, 1, -1}));
  list.clear();
  EXPECT_EQ(list.size(), 0u);
}

}  // namespace
}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
