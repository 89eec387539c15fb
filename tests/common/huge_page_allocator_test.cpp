#include "common/huge_page_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>
#include <vector>

namespace Kaldo_pelltide {
namespace Common {
namespace {

constexpr std::size_t mb2 = std::size_t{2} << 20;

// Blocks either side of the 2 MB line: every byte of each is writable and
// keeps its value beside the others, and mapped blocks start on a boundary.
TEST(Huge_page_allocator, blocks_hold_all_their_bytes) {
  const std::size_t sizes[] = {1, 4096, mb2 - 1, mb2, mb2 + 1, 3 * mb2 + 12345};
  std::vector<std::pair<unsigned char*, std::size_t>> blocks;
  for (const std::size_t size : sizes) {
    auto* block = static_cast<unsigned char*>(allocate_huge_pages(size));
    ASSERT_NE(block, nullptr);
    if (size >= mb2) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % mb2, 0u) << size;
    }
    std::memset(block, static_cast<int>(size % 251), size);
    blocks.emplace_back(block, size);
  }
  for (const auto& [block, size] : blocks) {
    const unsigned char value = static_cast<unsigned char>(size % 251);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < size; ++i) differing += block[i] != value;
    EXPECT_EQ(differing, 0u) << size;
    deallocate_huge_pages(block, size);
  }
}

// A vector that grows across the line keeps its elements.
TEST(Huge_page_allocator, a_growing_vector_keeps_its_elements) {
  Huge_page_vector<std::uint32_t> values;
  const std::uint32_t count = 3 * mb2 / sizeof(std::uint32_t);
  for (std::uint32_t i = 0; i < count; ++i) values.push_back(i);
  std::vector<std::uint32_t> expected(count);
  std::iota(expected.begin(), expected.end(), 0u);
  EXPECT_TRUE(std::equal(values.begin(), values.end(), expected.begin(), expected.end()));
}

}  // namespace
}  // namespace Common
}  // namespace Kaldo_pelltide
