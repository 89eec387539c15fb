#include "geometry/storage/scratch_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "geometry/storage/block_array.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

// Each case starts from an empty cache of the test's thread.
class Scratch_memory_test : public ::testing::Test {
 protected:
  void SetUp() override { Scratch_memory::release_kept(); }
  void TearDown() override { Scratch_memory::release_kept(); }
};

TEST_F(Scratch_memory_test, a_block_given_back_serves_a_request_up_to_its_size_not_half_of_it) {
  void* block = Scratch_memory::acquire(100000);
  Scratch_memory::release(block, 100000);
  EXPECT_EQ(Scratch_memory::kept_bytes(), 100000u);
  void* small = Scratch_memory::acquire(40000);  // less than half: a new block
  EXPECT_NE(small, block);
  void* again = Scratch_memory::acquire(60000);  // within: the kept one, given back whole
  EXPECT_EQ(again, block);
  EXPECT_EQ(Scratch_memory::kept_bytes(), 0u);
  Scratch_memory::release(again, 60000);
  Scratch_memory::release(small, 40000);
  EXPECT_EQ(Scratch_memory::kept_bytes(), 140000u);
  // Of two blocks with room the smaller one.
  Scratch_memory::release_kept();
  void* larger = Scratch_memory::acquire(100000);
  void* smaller = Scratch_memory::acquire(70000);
  Scratch_memory::release(smaller, 70000);
  Scratch_memory::release(larger, 100000);
  EXPECT_EQ(Scratch_memory::acquire(60000), smaller);
  Scratch_memory::release(smaller, 60000);
}

TEST_F(Scratch_memory_test, the_cache_stays_within_its_bounds_dropping_the_oldest_blocks) {
  // Small requests and blocks beyond the bytes bound are never kept.
  Scratch_memory::release(Scratch_memory::acquire(Scratch_memory::smallest_kept - 1),
                          Scratch_memory::smallest_kept - 1);
  Scratch_memory::release(Scratch_memory::acquire(Scratch_memory::most_kept_bytes + 1),
                          Scratch_memory::most_kept_bytes + 1);
  EXPECT_EQ(Scratch_memory::kept_bytes(), 0u);
  // More blocks than the count bound: the first ones go.
  const int count = Scratch_memory::most_kept_blocks + 3;
  std::vector<void*> blocks;
  for (int i = 0; i < count; ++i) blocks.push_back(Scratch_memory::acquire(8192));
  for (void* b : blocks) Scratch_memory::release(b, 8192);
  EXPECT_EQ(Scratch_memory::kept_bytes(), std::size_t(Scratch_memory::most_kept_blocks) * 8192);
  std::vector<void*> reused;
  for (int i = 0; i < count; ++i) reused.push_back(Scratch_memory::acquire(8192));
  int found = 0;
  for (int i = 3; i < count; ++i) found += std::count(reused.begin(), reused.end(), blocks[size_t(i)]) != 0;
  EXPECT_EQ(found, Scratch_memory::most_kept_blocks);
  for (void* b : reused) Scratch_memory::release(b, 8192);
  // More bytes than the bound: the oldest go until the newest fits.
  const std::size_t big = Scratch_memory::most_kept_bytes / 2 + 1;
  void* first = Scratch_memory::acquire(big);
  void* second = Scratch_memory::acquire(big);
  Scratch_memory::release(first, big);
  Scratch_memory::release(second, big);
  EXPECT_EQ(Scratch_memory::kept_bytes(), big);
  EXPECT_EQ(Scratch_memory::acquire(big), second);
  Scratch_memory::release(second, big);
}

TEST_F(Scratch_memory_test, resize_keeps_the_block_while_it_fits_and_else_moves_the_used_bytes) {
  const std::size_t small = Scratch_memory::smallest_kept / 2, kept = Scratch_memory::smallest_kept;
  struct Step {
    std::size_t new_bytes;
    bool same_block;
  };
  // From a block acquired for 100000 bytes, then from a small one.
  const Step steps[] = {
      {80000, true},    // room, not twice as much
      {100000, true},   // up to the block's own size
      {150000, false},  // beyond it
      {70000, false},   // less than half of 150000: the kept 100000 block
      {small, false},   // a block without a header
      {small + 8, false},
      {kept, false},  // back to a kept size
  };
  std::size_t bytes = 100000;
  void* block = Scratch_memory::acquire(bytes);
  unsigned char next = 1;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.new_bytes);
    const std::size_t used = std::min(bytes, step.new_bytes) / 2;
    std::vector<unsigned char> values(used);
    for (unsigned char& v : values) v = next++;
    std::copy(values.begin(), values.end(), static_cast<unsigned char*>(block));
    void* resized = Scratch_memory::resize(block, bytes, used, step.new_bytes);
    EXPECT_EQ(resized == block, step.same_block);
    EXPECT_TRUE(std::equal(values.begin(), values.end(), static_cast<unsigned char*>(resized)));
    block = resized;
    bytes = step.new_bytes;
  }
  Scratch_memory::release(block, bytes);
  // Left behind in the cache: the blocks of 150000 and 100000 bytes, and the last one.
  EXPECT_EQ(Scratch_memory::kept_bytes(), 150000u + 100000 + kept);
  // A null block is a plain acquire.
  void* fresh = Scratch_memory::resize(nullptr, 0, 0, 5000);
  ASSERT_NE(fresh, nullptr);
  Scratch_memory::release(fresh, 5000);
}

TEST_F(Scratch_memory_test, a_dropped_block_array_gives_its_blocks_to_the_next_one) {
  const int size = 3 * Block_array<double>(1 << 15).block_size() + 1000;  // a last block of kept size
  std::vector<const double*> first;
  {
    Block_array<double> a(1 << 15, size, 1.0);
    for (int b = 0; b < a.block_count(); ++b) first.push_back(a.block(b).data());
  }
  Block_array<double> again(1 << 15, size, 2.0);
  for (int b = 0; b < again.block_count(); ++b) {
    EXPECT_NE(std::find(first.begin(), first.end(), again.block(b).data()), first.end()) << b;
  }
}

TEST_F(Scratch_memory_test, each_thread_has_its_own_cache_and_vectors_use_it) {
  std::vector<void*> data_blocks;
  {
    Scratch_vector<double> values(20000, 1.5);
    data_blocks.push_back(values.data());
  }
  EXPECT_EQ(Scratch_memory::kept_bytes(), 20000 * sizeof(double));
  std::size_t other_kept = 1;
  void* other_block = nullptr;
  std::thread([&] {
    Scratch_vector<double> values(20000);
    other_block = values.data();
    other_kept = Scratch_memory::kept_bytes();
  }).join();
  EXPECT_EQ(other_kept, 0u);
  EXPECT_NE(other_block, data_blocks[0]);
  Scratch_vector<int> ints(30000);  // the same bytes within twice, another type
  EXPECT_EQ(static_cast<void*>(ints.data()), data_blocks[0]);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
