// The memory protocol of the geocoding data store: Memory_consumer (a data
// item whose cache a manager sizes), Memory_consumer_proxy (a consumer that
// answers for one inner consumer) and Memory_manager, the abstract manager
// (memory_manager_impl.h is the one implementation). No locks: a manager and
// its consumers are used by one thread at a time (the single locator's lock).
#pragma once

#include <memory>
#include <string>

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

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
