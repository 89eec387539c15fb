// Growth of a Block_array against std::vector: appending one element at a
// time, and growing by resize in large steps.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "geometry/storage/block_array.h"

namespace {

using Kaldo_pelltide::Geometry::Block_array;

// Blocks of 256 KiB of doubles, as the vertex attribute streams use.
constexpr int stream_block_hint = 32768;

void block_array_add(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    Block_array<double> a(stream_block_hint);
    for (int i = 0; i < n; ++i) a.add(double(i));
    benchmark::DoNotOptimize(a[n - 1]);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void vector_push_back(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(double(i));
    benchmark::DoNotOptimize(v[n - 1]);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Grows in 64 steps to n elements, writing each new element once.
void block_array_resize(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    Block_array<double> a(stream_block_hint);
    for (int step = 1; step <= 64; ++step) {
      const int old_size = a.size();
      a.resize(int(std::int64_t(n) * step / 64));
      for (int i = old_size; i < a.size(); ++i) a[i] = double(i);
    }
    benchmark::DoNotOptimize(a[n - 1]);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void vector_resize(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    std::vector<double> v;
    for (int step = 1; step <= 64; ++step) {
      const int old_size = int(v.size());
      v.resize(size_t(std::int64_t(n) * step / 64));
      for (int i = old_size; i < int(v.size()); ++i) v[size_t(i)] = double(i);
    }
    benchmark::DoNotOptimize(v[size_t(n) - 1]);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(block_array_add)->RangeMultiplier(16)->Range(1 << 10, 1 << 22);
BENCHMARK(vector_push_back)->RangeMultiplier(16)->Range(1 << 10, 1 << 22);
BENCHMARK(block_array_resize)->RangeMultiplier(16)->Range(1 << 10, 1 << 22);
BENCHMARK(vector_resize)->RangeMultiplier(16)->Range(1 << 10, 1 << 22);

}  // namespace
