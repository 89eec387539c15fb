// Block_pool: a freed block comes back for any size of its class and is
// usable over the whole class; blocks freed on another thread than the one
// that made them, and those left on a list when a thread ends, go back to the
// heap (the sanitizer runs see any block that is lost, reused while in use or
// written past its end).
#include "map_renderer/pipeline/block_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

TEST(Block_pool, a_freed_block_serves_its_whole_size_class) {
  struct Case {
    std::size_t freed, asked;
    bool same_block;
  };
  const Case cases[] = {
      {1, 16, true},    {16, 1, true},     {17, 32, true},   {200, 193, true},
      {256, 241, true}, {16, 17, false},   {240, 241, false},
  };
  for (const Case& c : cases) {
    void* first = Block_pool::allocate(c.freed);
    std::memset(first, 0x5a, c.freed);
    Block_pool::deallocate(first, c.freed);
    void* second = Block_pool::allocate(c.asked);
    EXPECT_EQ(second == first, c.same_block) << c.freed << " then " << c.asked;
    std::memset(second, 0xa5, c.asked);
    Block_pool::deallocate(second, c.asked);
  }
  // Above the largest class: straight to the heap and back.
  void* large = Block_pool::allocate(Block_pool::largest_pooled_block + 1);
  std::memset(large, 1, Block_pool::largest_pooled_block + 1);
  Block_pool::deallocate(large, Block_pool::largest_pooled_block + 1);
}

TEST(Block_pool, blocks_cross_threads_and_leave_with_their_thread) {
  // More than a list keeps, made here and freed by another thread that then
  // ends; shared objects made here and dropped there.
  std::vector<void*> blocks;
  for (unsigned i = 0; i < Block_pool::kept_per_class + 8; ++i) blocks.push_back(Block_pool::allocate(48));
  auto shared = std::allocate_shared<std::vector<int>>(Block_pool::Allocator<std::vector<int>>(), 3, 7);
  std::thread other([&blocks, &shared] {
    for (void* block : blocks) Block_pool::deallocate(block, 48);
    EXPECT_EQ((*shared)[2], 7);
    shared.reset();
    void* again = Block_pool::allocate(48);
    EXPECT_EQ(again, blocks[Block_pool::kept_per_class - 1]);  // the last one its list kept
    Block_pool::deallocate(again, 48);
  });
  other.join();
  EXPECT_FALSE(shared);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
