// Bulk reads and writes of a double attribute stream of 1M elements against
// a plain loop over std::vector<double> doing the same work.
#include <benchmark/benchmark.h>

#include <vector>

#include "geometry/storage/attribute_stream_of_dbl.h"

namespace {

using Kaldo_pelltide::Geometry::Attribute_stream_of_dbl;

// Measures bulk copies, summing loops and appends over k_count doubles per iteration, and
// set_bytes turns the iterations into a byte rate that compares across all of them. Sources are
// filled before the timing loop, except in BM_add, where filling is the work measured. The copying
// loops end with ClobberMemory so that their stores count as observed, while the summing loops
// keep their total alive instead.
constexpr int k_count = 1 << 20;

Attribute_stream_of_dbl make_stream() {
  // Created with k_count elements, so write(i, ...) hits an existing one; element 3 holds 1.5.
  Attribute_stream_of_dbl s(k_count);
  for (int i = 0; i < k_count; ++i) s.write(i, i * 0.5);
  return s;
}

void set_bytes(benchmark::State& state) {
  // Each element counts once, 8388608 bytes per iteration, even where a copy both reads and writes
  // it.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * k_count * sizeof(double));
}

void BM_vector_copy_loop(benchmark::State& state) {
  std::vector<double> source(k_count, 1.5), target(k_count);
  for (auto _ : state) {
    for (int i = 0; i < k_count; ++i) target[i] = source[i];
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  set_bytes(state);
}
BENCHMARK(BM_vector_copy_loop);

void BM_read_range(benchmark::State& state) {
  const Attribute_stream_of_dbl s = make_stream();
  std::vector<double> target(k_count);
  for (auto _ : state) {
    // Forward order in groups of one, the same result as the plain copy loop.
    s.read_range(0, k_count, target.data(), true, 1);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  set_bytes(state);
}
BENCHMARK(BM_read_range);

void BM_write_range(benchmark::State& state) {
  Attribute_stream_of_dbl s = make_stream();
  const std::vector<double> source(k_count, 2.5);
  for (auto _ : state) {
    s.write_range(0, k_count, source.data(), true, 1);
    benchmark::ClobberMemory();
  }
  set_bytes(state);
}
BENCHMARK(BM_write_range);

// Point pairs in reverse order, as when a path is reversed.
void BM_read_range_reversed_pairs(benchmark::State& state) {
  const Attribute_stream_of_dbl s = make_stream();
  std::vector<double> target(k_count);
  for (auto _ : state) {
    // Here false asks for reverse order and 2 is the group size, so the two values of a pair keep
    // their own order.
    s.read_range(0, k_count, target.data(), false, 2);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  set_bytes(state);
}
BENCHMARK(BM_read_range_reversed_pairs);

void BM_vector_reversed_pairs_loop(benchmark::State& state) {
  std::vector<double> source(k_count, 1.5), target(k_count);
  for (auto _ : state) {
    for (int g = 0; g < k_count; g += 2) {
      // With six elements x0 y0 x1 y1 x2 y2, g = 0 reads indexes 4 and 5, and the target becomes
      // x2 y2 x1 y1 x0 y0. This needs an even k_count.
      target[g] = source[k_count - 2 - g];
      target[g + 1] = source[k_count - 1 - g];
    }
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  set_bytes(state);
}
BENCHMARK(BM_vector_reversed_pairs_loop);

void BM_vector_sum_loop(benchmark::State& state) {
  const std::vector<double> source(k_count, 1.5);
  for (auto _ : state) {
    double sum = 0;
    // Under strict floating-point rules the additions stay in index order, which limits this loop
    // just as it limits the stream loops that sum.
    for (int i = 0; i < k_count; ++i) sum += source[i];
    benchmark::DoNotOptimize(sum);
  }
  set_bytes(state);
}
BENCHMARK(BM_vector_sum_loop);

// The per-vertex access of the geometry code: typed, unchecked read.
void BM_read_loop(benchmark::State& state) {
  const Attribute_stream_of_dbl s = make_stream();
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < k_count; ++i) sum += s.read(i);
    benchmark::DoNotOptimize(sum);
  }
  set_bytes(state);
}
BENCHMARK(BM_read_loop);

// Generic access through the virtual interface.
void BM_read_as_dbl_loop(benchmark::State& state) {
  const Attribute_stream_of_dbl s = make_stream();
  // The stream and the sum are those of BM_read_loop, so the gap between the two is the cost of
  // going through the base class.
  const Kaldo_pelltide::Geometry::Attribute_stream_base& base = s;
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < k_count; ++i) sum += base.read_as_dbl(i);
    benchmark::DoNotOptimize(sum);
  }
  set_bytes(state);
}
BENCHMARK(BM_read_as_dbl_loop);

void BM_add(benchmark::State& state) {
  for (auto _ : state) {
    // Starts empty in each iteration, so growth up to k_count elements and the final release are
    // both timed.
    Attribute_stream_of_dbl s(0);
    for (int i = 0; i < k_count; ++i) s.add(i);
    // Element 0 exists by now because the loop has added it.
    benchmark::DoNotOptimize(s.get_element_address(0));
  }
  set_bytes(state);
}
BENCHMARK(BM_add);

}  // namespace
