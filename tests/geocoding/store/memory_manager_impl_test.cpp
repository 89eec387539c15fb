// Memory_manager_impl: the first share of the memory size, when runs happen,
// the reclaim, grow and rebalance paths, the statistics, and, over caches
// that evict as the compressed storages do, allowance moving toward the cache
// that misses most under a fixed access pattern.
#include "geocoding/store/memory_manager_impl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

constexpr unsigned mib = 1048576;

// A consumer with set figures; a lower limit evicts down to it.
class Scripted_consumer : public Memory_consumer {
 public:
  Scripted_consumer(unsigned unadjustable, unsigned max, unsigned used, unsigned limit)
      : unadjustable_(unadjustable), max_(max), used_(used), limit_(limit) {}

  unsigned mc_get_unajustable_mem() override { return unadjustable_; }
  unsigned mc_get_adjustable_mem_max() override { return max_; }
  unsigned mc_get_adjustable_mem_used() override { return used_; }
  unsigned mc_get_adjustable_mem_limit() override { return limit_; }
  unsigned mc_set_adjustable_mem_limit(unsigned limit) override {
    ++limit_calls;
    limit_ = limit;
    used_ = std::min(used_, limit);
    return limit;
  }
  void mc_set_memory_manager(unsigned index, Memory_manager* manager) override {
    this->index = index;
    this->manager = manager;
  }

  int limit_calls = 0;
  unsigned index = 99;
  Memory_manager* manager = nullptr;

 private:
  unsigned unadjustable_;
  unsigned max_;
  unsigned used_;
  unsigned limit_;
};

std::shared_ptr<Scripted_consumer> add_(Memory_manager_impl& m, const std::string& name, unsigned unadjustable,
                                        unsigned max, unsigned used, unsigned limit) {
  auto c = std::make_shared<Scripted_consumer>(unadjustable, max, used, limit);
  m.add_memory_consumer(name, c);
  return c;
}

// Reports hits and misses of one consumer, ending on a management run.
void report_(Memory_manager_impl& m, unsigned index, unsigned hits, unsigned misses) {
  for (unsigned i = 0; i < hits; ++i) m.cache_hit(index, true);
  for (unsigned i = 0; i < misses; ++i) m.cache_hit(index, false);
}

TEST(Memory_manager_impl, set_memory_size_shares_eighty_percent_by_maxima) {
  Memory_manager_impl m;
  EXPECT_EQ(m.get_memory_size(), Memory_manager_impl::initial_memory_size);
  m.set_memory_size(1 * mib);
  EXPECT_EQ(m.get_memory_size(), 20 * mib);
  EXPECT_EQ(m.get_free_memory(), 20 * mib);

  const auto a = add_(m, "a", 4 * mib, 30 * mib, 0, 1 * mib);
  const auto b = add_(m, "b", 6 * mib, 10 * mib, 0, 1 * mib);
  const auto fixed = add_(m, "fixed", 1 * mib, 0, 0, 0);
  EXPECT_EQ(a->index, 0u);
  EXPECT_EQ(fixed->index, 2u);
  EXPECT_EQ(a->mc_get_adjustable_mem_limit(), 1 * mib);  // registering changes no limit

  // Below the unadjustable 11 MiB + 20 MiB: the size is 31 MiB, 20 MiB free,
  // 16 MiB of it shared 3 : 1.
  m.set_memory_size(5 * mib);
  EXPECT_EQ(m.get_memory_size(), 31 * mib);
  EXPECT_EQ(a->mc_get_adjustable_mem_limit(), 12 * mib);
  EXPECT_EQ(b->mc_get_adjustable_mem_limit(), 4 * mib);
  EXPECT_EQ(fixed->limit_calls, 0);
  EXPECT_EQ(m.get_free_memory(), 4 * mib);

  const int calls = a->limit_calls;
  m.set_memory_size(31 * mib);
  EXPECT_EQ(a->limit_calls, calls);
}

TEST(Memory_manager_impl, every_ten_thousandth_valid_access_runs) {
  Memory_manager_impl m;
  m.set_memory_size(100 * mib);
  // A poor cache using all of its limit: each run with free memory grows it.
  const auto c = add_(m, "c", 0, 50 * mib, 1 * mib, 1 * mib);
  for (int i = 0; i < 9999; ++i) m.cache_hit(0, false);
  for (int i = 0; i < 50; ++i) m.cache_hit(1, false);  // not registered: neither counted nor run
  EXPECT_EQ(c->limit_calls, 0);
  m.cache_hit(0, false);
  EXPECT_EQ(c->limit_calls, 1);
  for (int i = 0; i < 9999; ++i) m.cache_hit(0, true);
  EXPECT_EQ(c->limit_calls, 1);
  m.cache_hit(0, true);
  EXPECT_EQ(c->limit_calls, 1);  // its use is below its limit now: nothing to grow
}

TEST(Memory_manager_impl, grow_gives_missing_full_caches_half_the_free_memory_each_pass) {
  Memory_manager_impl m;
  m.set_memory_size(40 * mib);
  const auto full = add_(m, "full", 0, 100 * mib, 8 * mib, 8 * mib);
  const auto idle = add_(m, "idle", 0, 100 * mib, 2 * mib, 8 * mib);
  report_(m, 1, 5000, 0);
  report_(m, 0, 4000, 1000);
  // 24 MiB free, 2 adjustable consumers: a step of 6 MiB to the full cache.
  EXPECT_EQ(full->mc_get_adjustable_mem_limit(), 14 * mib);
  EXPECT_EQ(idle->mc_get_adjustable_mem_limit(), 8 * mib);
  EXPECT_EQ(m.get_free_memory(), 18 * mib);
}

TEST(Memory_manager_impl, overcommitted_run_reclaims_then_rebalances) {
  Memory_manager_impl m;
  m.set_memory_size(20 * mib);
  // Committed 2 + 12 + 12 = 26 MiB of 20: the idle cache's unused 4 MiB comes
  // back, which still leaves 2 MiB overcommitted, so the ratios decide.
  const auto poor = add_(m, "poor", 2 * mib, 40 * mib, 12 * mib, 12 * mib);
  const auto good = add_(m, "good", 0, 40 * mib, 8 * mib, 12 * mib);
  report_(m, 1, 8000, 10);
  report_(m, 0, 990, 1000);
  EXPECT_EQ(good->mc_get_adjustable_mem_limit(), 7 * mib);
  EXPECT_EQ(poor->mc_get_adjustable_mem_limit(), 12 * mib);
  EXPECT_EQ(m.get_free_memory(), -1 * static_cast<long long>(mib));
}

TEST(Memory_manager_impl, rebalance_moves_one_mib_from_good_caches_to_poor_ones) {
  struct Case {
    const char* what;
    unsigned good_used;      // used = limit of the good cache
    unsigned good_hits;      // its accesses since the last run, beside 1 miss
    unsigned good_limit_after;
    unsigned poor_limit_after;
  };
  const Case cases[] = {
      // 1 MiB moves from a good cache to the poor one (its share of the 1 MiB freed).
      {"good", 8 * mib, 500, 7 * mib, 11 * mib},
      // At most 100 accesses, or no misses: good too.
      {"few accesses", 8 * mib, 50, 7 * mib, 11 * mib},
      // Using exactly 1 MiB: keeps its limit, and nothing is free to share.
      {"one mib", 1 * mib, 500, 1 * mib, 10 * mib},
  };
  for (const Case& c : cases) {
    Memory_manager_impl m;
    m.set_memory_size(20 * mib);
    // Everything committed, nothing unused: no free memory, nothing to reclaim.
    const auto poor = add_(m, "poor", 8 * mib - c.good_used, 40 * mib, 10 * mib, 10 * mib);
    const auto good = add_(m, "good", 0, 40 * mib, c.good_used, c.good_used);
    const auto fixed = add_(m, "fixed", 2 * mib, 0, 0, 0);
    report_(m, 1, c.good_hits, 1);
    report_(m, 2, 0, 0);
    const unsigned rest = Memory_manager_impl::accesses_per_run - c.good_hits - 1;
    report_(m, 0, rest / 2, rest - rest / 2);
    EXPECT_EQ(good->mc_get_adjustable_mem_limit(), c.good_limit_after) << c.what;
    EXPECT_EQ(poor->mc_get_adjustable_mem_limit(), c.poor_limit_after) << c.what;
    EXPECT_EQ(fixed->limit_calls, 0) << c.what;
  }
}

TEST(Memory_manager_impl, rebalance_without_poor_caches_only_takes_the_snapshot) {
  Memory_manager_impl m;
  m.set_memory_size(20 * mib);
  const auto a = add_(m, "a", 0, 40 * mib, 10 * mib, 10 * mib);
  const auto b = add_(m, "b", 0, 40 * mib, 10 * mib, 10 * mib);
  report_(m, 0, 4000, 6000);  // poor: b, which reports nothing, gives it 1 MiB
  EXPECT_EQ(a->mc_get_adjustable_mem_limit(), 11 * mib);
  EXPECT_EQ(b->mc_get_adjustable_mem_limit(), 9 * mib);
  // 19 hits per miss since the last run (2 over both windows): no poor cache,
  // nothing moves.
  report_(m, 0, 9500, 500);
  EXPECT_EQ(a->mc_get_adjustable_mem_limit(), 11 * mib);
  EXPECT_EQ(b->mc_get_adjustable_mem_limit(), 9 * mib);
}

TEST(Memory_manager_impl, info_log_and_clear) {
  Memory_manager_impl m;
  unsigned allowed = 1, allocated = 1, size = 1, unadjustable = 1;
  m.get_memory_info(&allowed, &allocated, &size, &unadjustable);
  EXPECT_EQ(allowed + allocated + size + unadjustable, 0u);
  std::ostringstream empty;
  m.log_memory_consumption(empty);
  EXPECT_EQ(empty.str(),
            "\n----------------- Memeory usage -----------------------\n"
            "Total allowed = 0, Total allocated = 0, Total size = 0, Total unadjustable = 0\n\n");

  const auto c = add_(m, ".STD", 1 * mib, 3 * mib, 2 * mib, 3 * mib);
  m.cache_hit(0, true);
  m.cache_hit(0, false);
  m.cache_hit(0, true);
  m.get_memory_info(&allowed, &allocated, &size, &unadjustable);
  EXPECT_EQ(allowed, 4 * mib);
  EXPECT_EQ(allocated, 3 * mib);
  EXPECT_EQ(size, 4 * mib);
  EXPECT_EQ(unadjustable, 1 * mib);
  std::ostringstream one;
  m.log_memory_consumption(one);
  EXPECT_EQ(one.str(),
            "\n----------------- Memeory usage -----------------------\n"
            "Cache Hits =   2         , Cache Miss = 1         , Unadj =      1.00      , Allowed =    3.00      "
            ", Allocated =  2.00      , Size =       3.00      , .STD\n"
            "Total allowed = 4, Total allocated = 3, Total size = 4, Total unadjustable = 1\n\n");

  m.clear();
  EXPECT_EQ(c->manager, nullptr);
  EXPECT_EQ(c.use_count(), 1);
}

class Proxy : public Memory_consumer_proxy {
 public:
  explicit Proxy(Memory_consumer* child) : child_(child) {}

 protected:
  unsigned _mc_get_own_consumption() override { return 100; }
  Memory_consumer* _mc_get_child_consumer() override { return child_; }

 private:
  Memory_consumer* child_;
};

TEST(Memory_consumer_proxy, answers_for_its_child) {
  Scripted_consumer child(5, 300, 20, 40);
  Proxy with(&child);
  EXPECT_EQ(with.mc_get_unajustable_mem(), 105u);
  EXPECT_EQ(with.mc_get_adjustable_mem_max(), 300u);
  EXPECT_EQ(with.mc_get_adjustable_mem_used(), 20u);
  EXPECT_EQ(with.mc_get_adjustable_mem_limit(), 40u);
  EXPECT_EQ(with.mc_set_adjustable_mem_limit(10), 10u);
  EXPECT_EQ(child.mc_get_adjustable_mem_used(), 10u);
  Memory_manager_impl m;
  with.mc_set_memory_manager(3, &m);
  EXPECT_EQ(child.index, 3u);
  EXPECT_EQ(child.manager, &m);

  Proxy without(nullptr);
  EXPECT_EQ(without.mc_get_unajustable_mem(), 100u);
  EXPECT_EQ(without.mc_get_adjustable_mem_max() + without.mc_get_adjustable_mem_used() +
                without.mc_get_adjustable_mem_limit(),
            0u);
  EXPECT_EQ(without.mc_set_adjustable_mem_limit(10), 0u);
  without.mc_set_memory_manager(1, &m);
}

// A cache of 1 MiB blocks that evicts as the compressed storages do: on a
// miss it drops its least recently used block first when its use is above
// its limit, so its use stays at most one block above the limit.
class Block_cache : public Memory_consumer {
 public:
  explicit Block_cache(unsigned blocks, unsigned limit_blocks) : blocks_(blocks), limit_(limit_blocks * mib) {}

  void access(unsigned block) {
    const auto it = std::find(lru_.begin(), lru_.end(), block);
    const bool hit = it != lru_.end();
    if (hit) {
      lru_.erase(it);
    } else {
      ++misses;
      if (!lru_.empty() && used_() > limit_) lru_.pop_back();
    }
    lru_.push_front(block);
    if (manager_) manager_->cache_hit(index_, hit);
  }

  unsigned mc_get_unajustable_mem() override { return 0; }
  unsigned mc_get_adjustable_mem_max() override { return blocks_ * mib; }
  unsigned mc_get_adjustable_mem_used() override { return used_(); }
  unsigned mc_get_adjustable_mem_limit() override { return limit_; }
  unsigned mc_set_adjustable_mem_limit(unsigned limit) override {
    if (limit == limit_) return limit_;
    limit_ = limit;
    while (!lru_.empty() && limit < used_()) lru_.pop_back();
    return limit;
  }
  void mc_set_memory_manager(unsigned index, Memory_manager* manager) override {
    index_ = index;
    manager_ = manager;
  }

  unsigned misses = 0;

 private:
  unsigned used_() const { return static_cast<unsigned>(lru_.size()) * mib; }

  unsigned blocks_;
  unsigned limit_;
  std::list<unsigned> lru_;
  unsigned index_ = 0;
  Memory_manager* manager_ = nullptr;
};

TEST(Memory_manager_impl, allowance_moves_toward_the_cache_that_misses_most) {
  Memory_manager_impl m;
  m.set_memory_size(40 * mib);
  // The scan cycles through 24 blocks with room for 8: every access misses.
  // The hot cache reads 2 blocks but was given room for 28.
  auto scan = std::make_shared<Block_cache>(64, 8);
  auto hot = std::make_shared<Block_cache>(64, 28);
  m.add_memory_consumer("scan", scan);
  m.add_memory_consumer("hot", hot);

  std::vector<unsigned> misses_per_run;
  for (unsigned run = 0; run < 8; ++run) {
    const unsigned before = scan->misses;
    for (unsigned i = 0; i < Memory_manager_impl::accesses_per_run / 2; ++i) {
      scan->access(i % 24);
      hot->access(i % 2);
    }
    misses_per_run.push_back(scan->misses - before);
  }
  // The first window misses throughout; once the allowance has moved, the
  // scan's 24 blocks fit and only a window's first pass misses.
  EXPECT_EQ(misses_per_run.front(), Memory_manager_impl::accesses_per_run / 2);
  EXPECT_LE(misses_per_run.back(), 24u);
  EXPECT_GE(scan->mc_get_adjustable_mem_limit(), 23 * mib);
  EXPECT_LT(hot->mc_get_adjustable_mem_limit(), 28 * mib);
  EXPECT_EQ(hot->misses, 2u);
  unsigned allowed = 0, allocated = 0, size = 0, unadjustable = 0;
  m.get_memory_info(&allowed, &allocated, &size, &unadjustable);
  EXPECT_LE(allowed, 40 * mib);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
