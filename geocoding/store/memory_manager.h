// The memory protocol of the geocoding data store: Memory_consumer (a data
// item whose cache the manager sizes), Memory_consumer_proxy (a consumer that
// answers for one inner consumer), Memory_manager and Memory_manager_impl,
// which shares one memory size among the consumers of a locator tree and
// every 10,000 cache accesses moves allowance toward the caches that miss most.
// No locks: a manager and its consumers are used by one thread at a time (the
// single locator's lock); the manager co-owns every registered consumer.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Geocoding {

class Memory_manager;

// A data item with a cache whose size the manager sets. All figures are byte
// counts; what each consumer counts in them is its own (the compressed
// storages count their fixed tables in `used` and `limit`, not in the maximum).
class Memory_consumer {
 public:
  virtual ~Memory_consumer() = default;
  // Bytes that stay allocated while the item lives.
  virtual unsigned mc_get_unajustable_mem() = 0;
  // Bytes the cache would take with every block cached; 0: not adjustable.
  virtual unsigned mc_get_adjustable_mem_max() = 0;
  // Bytes counted as used now.
  virtual unsigned mc_get_adjustable_mem_used() = 0;
  // The current allowance.
  virtual unsigned mc_get_adjustable_mem_limit() = 0;
  // Sets the allowance, evicts until the use fits, returns the allowance now
  // in force (a consumer may trim it).
  virtual unsigned mc_set_adjustable_mem_limit(unsigned limit) = 0;
  // The consumer's index in `manager`, to which it reports its cache hits;
  // a null manager detaches it.
  virtual void mc_set_memory_manager(unsigned index, Memory_manager* manager) = 0;
};

// A consumer that owns one inner consumer (its cache) besides fixed memory of
// its own: unadjustable memory is its own consumption plus the child's; the
// other figures and both setters are the child's (0 without a child).
class Memory_consumer_proxy : public Memory_consumer {
 public:
  unsigned mc_get_unajustable_mem() override;
  unsigned mc_get_adjustable_mem_max() override;
  unsigned mc_get_adjustable_mem_used() override;
  unsigned mc_get_adjustable_mem_limit() override;
  unsigned mc_set_adjustable_mem_limit(unsigned limit) override;
  void mc_set_memory_manager(unsigned index, Memory_manager* manager) override;

 protected:
  // Bytes of the proxy's own fixed data.
  virtual unsigned _mc_get_own_consumption() = 0;
  // The inner consumer; may be null.
  virtual Memory_consumer* _mc_get_child_consumer() = 0;
};

class Memory_manager {
 public:
  virtual ~Memory_manager() = default;
  // Counts one access of consumer `consumer_index`'s cache, a hit or a miss.
  virtual void cache_hit(unsigned consumer_index, bool hit) = 0;
  // Registers a consumer under the next index and tells it so.
  virtual void add_memory_consumer(const std::string& name, const std::shared_ptr<Memory_consumer>& consumer) = 0;
  // The bytes shared among the consumers.
  virtual void set_memory_size(unsigned bytes) = 0;
  // Sums over the consumers, each including its unadjustable memory: the
  // allowances, the use, the maxima, and the unadjustable memory alone.
  virtual void get_memory_info(unsigned* allowed, unsigned* allocated, unsigned* size, unsigned* unadjustable) = 0;
};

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
