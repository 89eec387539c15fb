// Memory_manager_impl's sharing, management runs and statistics.
#include "geocoding/store/memory_manager_impl.h"

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <limits>

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// Held in 64 bits so that sums can be compared with it before they are narrowed to the consumers'
// 32-bit figures.
constexpr std::int64_t largest_limit_ = std::numeric_limits<std::uint32_t>::max();

// A grown allowance in the consumers' 32-bit figures, clamped rather than
// wrapped into a small one.
unsigned grown_(unsigned used, std::int64_t step) {
  // With used = 4,294,000,000 and step = 1,048,576 the 64-bit sum is 4,295,048,576, above the
  // largest limit, so the result is 4,294,967,295; a 32-bit sum would have wrapped to 81,280.
  return static_cast<unsigned>(std::min<std::int64_t>(std::int64_t{used} + step, largest_limit_));
}

// A maximum of 0 marks a consumer that has only fixed memory: it counts toward the committed total
// but has no allowance to take back.
bool adjustable_(Memory_consumer& c) { return c.mc_get_adjustable_mem_max() != 0; }

constexpr double mib_ = 1.0 / 1048576.0;

}  // namespace

Memory_manager_impl::Memory_manager_impl() = default;

// Consumers are shared and may outlive the manager, so they must be told to drop their pointer to
// it before it goes.
Memory_manager_impl::~Memory_manager_impl() { clear(); }

void Memory_manager_impl::cache_hit(unsigned consumer_index, bool hit) {
  if (consumer_index >= consumers_.size()) return;
  Consumer_info& info = consumers_[consumer_index];
  if (hit) {
    ++info.hits;
  } else {
    ++info.misses;
  }
  // One count serves all consumers together. It is raised after the hit or miss is recorded, so a
  // run started here already sees this access.
  ++access_count_;
  if (access_count_ % accesses_per_run == 0) do_memory_management();
}

void Memory_manager_impl::add_memory_consumer(const std::string& name,
                                              const std::shared_ptr<Memory_consumer>& consumer) {
  // The index handed out is the size before the push, which is the position the entry is about to
  // take; cache_hit relies on the two being equal. The consumer is dereferenced at once and must
  // not be null.
  consumer->mc_set_memory_manager(static_cast<unsigned>(consumers_.size()), this);
  Consumer_info info;
  info.name = name;
  info.consumer = consumer;
  consumers_.push_back(std::move(info));
}

void Memory_manager_impl::set_memory_size(unsigned bytes) {
  // The comparison is with the stored size, after any raising, so a request below the minimum is
  // worked out afresh each time. Consumers added since the last change get no share from a call
  // that repeats the stored size.
  if (bytes == memory_size_) return;
  std::int64_t unadjustable = 0;
  std::int64_t maxima = 0;
  for (const Consumer_info& info : consumers_) {
    unadjustable += info.consumer->mc_get_unajustable_mem();
    maxima += info.consumer->mc_get_adjustable_mem_max();
  }
  // For 10 MiB requested and 5 MiB unadjustable the size becomes 25 MiB. The upper clamp matters
  // when the unadjustable memory plus the minimum no longer fits 32 bits.
  memory_size_ = static_cast<std::uint32_t>(
      std::min<std::int64_t>(std::max<std::int64_t>(bytes, unadjustable + minimum_free_size), largest_limit_));
  // Signed 64-bit arithmetic, because after the upper clamp the unadjustable memory can exceed the
  // size.
  free_memory_ = std::int64_t{memory_size_} - unadjustable;
  // Maxima that sum to 0 would make the factor below a division by zero; the whole surplus then
  // stays free.
  if (consumers_.empty() || maxima == 0) return;
  // A negative amount is raised to 0 first, since converting a negative double to an unsigned
  // integer is undefined. With 200 MiB free and maxima of 100 and 300 MiB the share is 160 MiB,
  // the factor 0.4 and the limits 40 and 120 MiB.
  const double share = static_cast<double>(static_cast<std::uint32_t>(0.8 * static_cast<double>(std::max<std::int64_t>(free_memory_, 0))));
  const double factor = share / static_cast<double>(maxima);
  for (const Consumer_info& info : consumers_) {
    const auto limit = static_cast<unsigned>(info.consumer->mc_get_adjustable_mem_max() * factor);
    // A limit that truncates to 0 is not set, so that consumer keeps its former one and nothing is
    // charged for it. Otherwise the charge is the figure the consumer returns, which need not be
    // the one asked for: the factor exceeds 1 when the share is larger than all maxima.
    if (limit != 0) free_memory_ -= info.consumer->mc_set_adjustable_mem_limit(limit);
  }
}

// Unadjustable memory is included in each of the other three totals as well. All four pointers are
// written without a test, so none may be null.
void Memory_manager_impl::get_memory_info(unsigned* allowed, unsigned* allocated, unsigned* size,
                                          unsigned* unadjustable) {
  *allowed = *allocated = *size = *unadjustable = 0;
  for (const Consumer_info& info : consumers_) {
    Memory_consumer& c = *info.consumer;
    const unsigned u = c.mc_get_unajustable_mem();
    *unadjustable += u;
    *allowed += u + c.mc_get_adjustable_mem_limit();
    *allocated += u + c.mc_get_adjustable_mem_used();
    *size += u + c.mc_get_adjustable_mem_max();
  }
}

void Memory_manager_impl::do_memory_management() {
  // The balance is rebuilt from the consumers' present figures, so changes made to their limits or
  // fixed memory since the last run are taken in.
  std::int64_t committed = 0;
  std::uint32_t adjustable = 0;
  for (const Consumer_info& info : consumers_) {
    Memory_consumer& c = *info.consumer;
    committed += c.mc_get_unajustable_mem();
    if (adjustable_(c)) {
      committed += c.mc_get_adjustable_mem_limit();
      ++adjustable;
    }
  }
  free_memory_ = std::int64_t{memory_size_} - committed;
  if (free_memory_ <= 0) {
    // Overcommitted: first take back what the caches do not use.
    for (const Consumer_info& info : consumers_) {
      Memory_consumer& c = *info.consumer;
      if (!adjustable_(c)) continue;
      // A limit of 50 MiB with 30 MiB used gives 20 MiB back if the consumer accepts the lower
      // limit. No cached data has to go for this, which is why it comes before any rebalancing.
      const unsigned used = c.mc_get_adjustable_mem_used();
      const unsigned limit = c.mc_get_adjustable_mem_limit();
      if (used < limit) free_memory_ += std::int64_t{limit} - c.mc_set_adjustable_mem_limit(used);
    }
  }
  // Tested anew rather than as an else of the block above, because the reclaimed allowance may
  // have turned the balance positive; the caches can then grow in the same run.
  if (free_memory_ > 0) {
    grow_(adjustable);
  } else {
    rebalance_();
  }
  // Must follow rebalance_, which takes the differences from the old snapshots; updating earlier
  // would make them all 0.
  for (Consumer_info& info : consumers_) {
    info.hits_at_last_run = info.hits;
    info.misses_at_last_run = info.misses;
  }
}

void Memory_manager_impl::grow_(std::uint32_t adjustable) {
  if (adjustable == 0) return;
  // If every adjustable consumer grew by the quotient, half the free memory would be spent: 64 MiB
  // free among 4 gives 8 MiB each. With 4 MiB free the quotient is 0.5 MiB and the 1 MiB minimum
  // applies. The early return above keeps the divisor from being 0.
  const std::int64_t step = std::max<std::int64_t>(free_memory_ / (2 * std::int64_t{adjustable}), allowance_step);
  for (const Consumer_info& info : consumers_) {
    // The minimum step can use up the memory before the loop ends, so consumers registered earlier
    // are served first. The last step may take the balance below 0; the next run computes it
    // again.
    if (free_memory_ <= 0) break;
    Memory_consumer& c = *info.consumer;
    const unsigned used = c.mc_get_adjustable_mem_used();
    // Only a cache that has missed at some time, fills its limit and is still below its maximum
    // gains from a larger allowance.
    if (info.misses != 0 && used >= c.mc_get_adjustable_mem_limit() && used < c.mc_get_adjustable_mem_max())
      free_memory_ += std::int64_t{used} - c.mc_set_adjustable_mem_limit(grown_(used, step));
  }
}

void Memory_manager_impl::rebalance_() {
  hit_ratios_.assign(consumers_.size(), 0.0);
  std::int64_t poor = 0;
  for (std::size_t i = 0; i < consumers_.size(); ++i) {
    const Consumer_info& info = consumers_[i];
    // The huge default classes a consumer as not poor when it had no misses or too few accesses
    // since the last run. Such a consumer can therefore be asked to give up allowance below.
    double ratio = 1e100;
    const std::uint32_t misses = info.misses - info.misses_at_last_run;
    if (misses != 0) {
      const std::uint32_t hits = info.hits - info.hits_at_last_run;
      // 400 hits and 100 misses give 4.0, which is poor; 60 hits and 40 misses are just 100
      // accesses, not more, so the default stands. The unsigned differences stay right even if a
      // counter wrapped between runs.
      if (std::uint64_t{hits} + misses > ratio_accesses) ratio = static_cast<double>(hits) / misses;
    }
    hit_ratios_[i] = ratio;
    if (ratio < poor_hit_ratio) ++poor;
  }
  // With no poor consumer there is nobody to give memory to, and the division by poor further down
  // would fail.
  if (poor == 0) return;
  for (std::size_t i = 0; i < consumers_.size(); ++i) {
    Memory_consumer& c = *consumers_[i].consumer;
    if (hit_ratios_[i] < poor_hit_ratio || !adjustable_(c)) continue;
    const unsigned used = c.mc_get_adjustable_mem_used();
    // The run has already asked for limits above use to be cut to use, so use stands for the limit
    // here. The test also keeps the subtraction from wrapping or reaching 0.
    if (used > allowance_step) free_memory_ += std::int64_t{used} - c.mc_set_adjustable_mem_limit(used - allowance_step);
  }
  // What was taken back pays off the overcommitment first. From -1 MiB, three givers of 1 MiB
  // leave 2 MiB, so two poor caches get 1 MiB each; a single giver would leave nothing to share.
  if (free_memory_ <= 0) return;
  const std::int64_t share = free_memory_ / poor;
  for (std::size_t i = 0; i < consumers_.size(); ++i) {
    if (hit_ratios_[i] >= poor_hit_ratio) continue;
    Memory_consumer& c = *consumers_[i].consumer;
    const unsigned used = c.mc_get_adjustable_mem_used();
    free_memory_ += std::int64_t{used} - c.mc_set_adjustable_mem_limit(grown_(used, share));
  }
}

void Memory_manager_impl::log_memory_consumption() { log_memory_consumption(std::cout); }

void Memory_manager_impl::log_memory_consumption(std::ostream& out) {
  // The precision, like the fixed and left flags set below, stays in force on the caller's stream
  // afterwards.
  out.precision(2);
  out << '\n' << "----------------- Memeory usage -----------------------" << std::endl;
  std::uint64_t allowed = 0;
  std::uint64_t allocated = 0;
  std::uint64_t size = 0;
  std::uint64_t unadjustable = 0;
  // A width holds for the next output only, so it is set again for each item. Returning the stream
  // lets the counts be chained on.
  auto label = [&out](const char* text) -> std::ostream& { return out << std::left << std::setw(15) << text; };
  auto mib = [&out](unsigned bytes) {
    out << std::left << std::setw(10) << std::fixed << static_cast<double>(bytes) * mib_;
  };
  for (const Consumer_info& info : consumers_) {
    Memory_consumer& c = *info.consumer;
    const unsigned u = c.mc_get_unajustable_mem();
    const unsigned limit = c.mc_get_adjustable_mem_limit();
    const unsigned used = c.mc_get_adjustable_mem_used();
    const unsigned max = c.mc_get_adjustable_mem_max();
    label("Cache Hits = ") << std::setw(10) << info.hits;
    label(", Cache Miss = ") << std::setw(10) << info.misses;
    label(", Unadj = ");
    mib(u);
    label(", Allowed = ");
    mib(limit);
    label(", Allocated = ");
    mib(used);
    label(", Size = ");
    mib(max);
    out << ", " << info.name << std::endl;
    // Widened before the addition, so a sum beyond 4 GiB does not wrap.
    allowed += u + std::uint64_t{limit};
    allocated += u + std::uint64_t{used};
    size += u + std::uint64_t{max};
    unadjustable += u;
  }
  // Truncates after summing: 5,000,000 bytes, about 4.77 MiB, print as 4.
  auto whole = [](std::uint64_t bytes) { return static_cast<unsigned>(static_cast<double>(bytes) * mib_); };
  out << "Total allowed = " << whole(allowed) << ", Total allocated = " << whole(allocated)
      << ", Total size = " << whole(size) << ", Total unadjustable = " << whole(unadjustable) << std::endl
      << std::endl;
}

void Memory_manager_impl::clear() {
  // Detaching comes before the release because a consumer may live on through another owner.
  // Indexes start from 0 again afterwards, while the memory size and the access count are kept.
  for (const Consumer_info& info : consumers_) info.consumer->mc_set_memory_manager(0, nullptr);
  consumers_.clear();
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
