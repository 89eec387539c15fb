// Cost of the read-write lock: uncontended read, nested read and write cycles,
// and read cycles on one lock from several threads, std::shared_mutex beside it.
#include <benchmark/benchmark.h>

#include <mutex>
#include <shared_mutex>

#include "common/read_write_lock.h"

namespace {

using Kaldo_pelltide::Common::Read_write_lock;

void BM_read_lock_uncontended(benchmark::State& state) {
  Read_write_lock lock;
  for (auto _ : state) {
    lock.lock_read();
    lock.unlock();
  }
}
BENCHMARK(BM_read_lock_uncontended);

void BM_read_lock_nested_3(benchmark::State& state) {
  Read_write_lock lock;
  for (auto _ : state) {
    lock.lock_read();
    lock.lock_read();
    lock.lock_read();
    lock.unlock();
    lock.unlock();
    lock.unlock();
  }
}
BENCHMARK(BM_read_lock_nested_3);

void BM_write_lock_uncontended(benchmark::State& state) {
  Read_write_lock lock;
  for (auto _ : state) {
    lock.lock_write();
    lock.unlock();
  }
}
BENCHMARK(BM_write_lock_uncontended);

Read_write_lock shared_lock;
std::shared_mutex shared_reference;

// Every 16th cycle of each thread writes.
void BM_mixed_cycles_shared(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    if (++i % 16 == 0) {
      shared_lock.lock_write();
      shared_lock.unlock();
    } else {
      shared_lock.lock_read();
      shared_lock.unlock();
    }
  }
}
BENCHMARK(BM_mixed_cycles_shared)->Threads(1)->Threads(2)->Threads(4);

void BM_mixed_cycles_std_shared_mutex(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    if (++i % 16 == 0) {
      std::unique_lock<std::shared_mutex> guard(shared_reference);
    } else {
      std::shared_lock<std::shared_mutex> guard(shared_reference);
    }
  }
}
BENCHMARK(BM_mixed_cycles_std_shared_mutex)->Threads(1)->Threads(2)->Threads(4);

}  // namespace
