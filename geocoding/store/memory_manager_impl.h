// Memory_manager_impl: shares one memory size among the consumers of a
// locator tree and every 10,000 cache accesses moves allowance toward the
// caches that miss most. It never allocates data: it only sets limits. No
// locks (memory_manager.h); the manager co-owns every registered consumer.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "geocoding/store/memory_manager.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Memory_manager_impl : public Memory_manager {
 public:
  // Accesses between two management runs.
  static constexpr std::uint32_t accesses_per_run = 10000;
  // The memory size after construction: 1 GiB.
  static constexpr std::uint32_t initial_memory_size = 1073741824u;
  // The least memory size: 20 MiB above the consumers' unadjustable memory.
  static constexpr std::uint32_t minimum_free_size = 20971520u;
  // The least step by which a run moves allowance: 1 MiB.
  static constexpr std::uint32_t allowance_step = 1048576u;
  // A consumer whose hits per miss since the last run are below this is poor.
  static constexpr double poor_hit_ratio = 5.0;
  // Accesses since the last run a consumer needs before its ratio counts.
  static constexpr std::uint32_t ratio_accesses = 100;

  Memory_manager_impl();
  Memory_manager_impl(const Memory_manager_impl&) = delete;
  Memory_manager_impl& operator=(const Memory_manager_impl&) = delete;
  // Clears the consumers.
  ~Memory_manager_impl() override;

  // Ignores an index that is not registered (it does not count as an access).
  // Every 10,000th counted access runs do_memory_management, which may lower
  // the limit of the very consumer reporting.
  void cache_hit(unsigned consumer_index, bool hit) override;
  // Changes no limit: the consumer keeps its own until the next run.
  void add_memory_consumer(const std::string& name, const std::shared_ptr<Memory_consumer>& consumer) override;
  // The size becomes the larger of `bytes` and the consumers' unadjustable
  // memory + 20 MiB; 80 percent of what that memory leaves is shared among the
  // registered consumers in proportion to their maxima. The same size again
  // changes nothing.
  void set_memory_size(unsigned bytes) override;
  void get_memory_info(unsigned* allowed, unsigned* allocated, unsigned* size, unsigned* unadjustable) override;

  // One management run: takes back allowance unused when the consumers hold
  // more than the size, grows the caches that miss while memory is free, and
  // otherwise moves 1 MiB from each cache that hits at least 5 times per miss
  // to those that hit less.
  void do_memory_management();
  // The statistics table, one line per consumer and a totals line, in MiB, to
  // standard output, or to `out`.
  void log_memory_consumption();
  void log_memory_consumption(std::ostream& out);
  // Detaches every consumer (it is told it has no manager) and releases it.
  void clear();

  // Diagnostics: the memory size, and the budget not committed to any
  // consumer at the last computation (negative when overcommitted).
  std::uint32_t get_memory_size() const { return memory_size_; }
  std::int64_t get_free_memory() const { return free_memory_; }

  struct Consumer_info {
    // The data item's entry name in the container.
    std::string name;
    std::shared_ptr<Memory_consumer> consumer;
    std::uint32_t hits = 0;
    std::uint32_t misses = 0;
    // Snapshots of hits and misses at the end of the last run.
    std::uint32_t hits_at_last_run = 0;
    std::uint32_t misses_at_last_run = 0;
  };

 private:
  void grow_(std::uint32_t adjustable);
  void rebalance_();

  // The index of a consumer is its position.
  std::vector<Consumer_info> consumers_;
  // Rewritten by each rebalance, one per consumer.
  std::vector<double> hit_ratios_;
  // Counted cache_hit calls since construction.
  std::uint32_t access_count_ = 0;
  std::int64_t free_memory_ = 0;
  std::uint32_t memory_size_ = initial_memory_size;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
