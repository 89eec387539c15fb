// The memory manager over real compressed storages read from a generated
// container: under a fixed access pattern, counted per window of 10,000
// accesses, the allowance goes to the storage that misses and its misses stop,
// while the storage that hits keeps its limit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "geocoding/store/bit_stream.h"
#include "geocoding/store/compound_file_input_stream.h"
#include "geocoding/store/compressed_storage.h"
#include "geocoding/store/memory_manager_impl.h"
#include "geocoding/store/stream_factory.h"
#include "test_locators.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

// Counts the misses each consumer reports.
class Counting_manager : public Memory_manager_impl {
 public:
  void cache_hit(unsigned consumer_index, bool hit) override {
    if (!hit) ++misses.at(consumer_index);
    Memory_manager_impl::cache_hit(consumer_index, hit);
  }
  std::vector<unsigned> misses = std::vector<unsigned>(2, 0);
};

std::shared_ptr<Bit_stream> entry_bits_(Stream_factory& container, const std::string& entry) {
  auto stream = std::static_pointer_cast<Compound_file_input_stream>(container.open_file(entry));
  return std::make_shared<Bit_stream>(stream, stream->get_size());
}

TEST(Memory_manager_storages, allowance_goes_to_the_storage_that_misses) {
  const auto container = Stream_factory::open_stream_factory(std::string(PELLTIDE_TEST_LOCATORS) + "/store_4096.lox");
  ASSERT_NE(container, nullptr);
  Counting_manager manager;
  manager.set_memory_size(0);  // the least size: 20 MiB
  // 250 values in 4 blocks of 64, first limited to one block: a scan through
  // the 4 blocks misses at every block.
  auto scan = std::make_shared<Compressed_storage_uint32>();
  scan->initialize(entry_bits_(*container, "storage_u32"), 8, 1);
  // 70 values in blocks of 16, room for all, read in its first block only.
  auto hot = std::make_shared<Compressed_storage_uint64>();
  hot->initialize(entry_bits_(*container, "storage_u64"), 8, 5);
  manager.add_memory_consumer("storage_u32", scan);
  manager.add_memory_consumer("storage_u64", hot);
  const unsigned hot_limit = hot->mc_get_adjustable_mem_limit();
  const unsigned scan_limit = scan->mc_get_adjustable_mem_limit();
  ASSERT_LT(scan_limit, scan->mc_get_unajustable_mem() + scan->mc_get_adjustable_mem_max());

  std::vector<unsigned> scan_misses;
  std::vector<unsigned> first_values;
  for (unsigned window = 0; window < 3; ++window) {
    const unsigned before = manager.misses[0];
    for (unsigned i = 0; i < Memory_manager_impl::accesses_per_run / 2; ++i) {
      const unsigned value = scan->at((i * 64) % 250);
      if (window == 0 && i < 8) first_values.push_back(value);
      if (window == 2 && i < 8) {
        EXPECT_EQ(value, first_values[i]);
      }
      hot->at(i % 16);
    }
    scan_misses.push_back(manager.misses[0] - before);
  }
  EXPECT_EQ(scan_misses[0], Memory_manager_impl::accesses_per_run / 2);
  EXPECT_LE(scan_misses[1], 4u);  // the blocks evicted before the run, once each
  EXPECT_EQ(scan_misses[2], 0u);
  EXPECT_GT(scan->mc_get_adjustable_mem_limit(), scan_limit);
  EXPECT_EQ(hot->mc_get_adjustable_mem_limit(), hot_limit);
  EXPECT_EQ(manager.misses[1], 1u);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
