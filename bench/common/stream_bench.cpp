// Streams: appending to a growing memory stream, reading a file straight from
// its descriptor in small and large pieces, and the variable-length integer codec.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/file_stream.h"
#include "common/memory_stream.h"

namespace {

using Kaldo_pelltide::Common::File_stream;
using Kaldo_pelltide::Common::Memory_stream;
using Kaldo_pelltide::Common::Stream;

// Appends 1 MiB in 16-byte writes to a stream growing by the given block.
void BM_memory_stream_append(benchmark::State& state) {
  const int block = static_cast<int>(state.range(0));
  const char piece[16] = {};
  for (auto _ : state) {
    Memory_stream stream(0, block);
    for (int i = 0; i < (1 << 20) / 16; ++i) stream.write_data(piece, 16);
    benchmark::DoNotOptimize(stream.data());
  }
  state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_memory_stream_append)->Arg(64)->Arg(4096)->Arg(1 << 20);

// Reads a 4 MiB file in pieces of the given size.
void BM_file_stream_read(benchmark::State& state) {
  const std::string path = "/tmp/pelltide_stream_bench_" + std::to_string(getpid());
  {
    File_stream out(path, File_stream::mode_create);
    const std::vector<char> block(1 << 20, 'x');
    for (int i = 0; i < 4; ++i) out.write_data(block.data(), 1 << 20);
  }
  const int piece = static_cast<int>(state.range(0));
  std::vector<char> buffer(piece);
  File_stream in(path, File_stream::mode_read);
  for (auto _ : state) {
    in.seek(0, Stream::seek_begin);
    while (in.read_data(buffer.data(), piece) > 0) {
    }
  }
  state.SetBytesProcessed(state.iterations() * (4 << 20));
  std::remove(path.c_str());
}
BENCHMARK(BM_file_stream_read)->Arg(512)->Arg(4096)->Arg(65536);

// Writes then reads back 4096 signed values of mixed sizes.
void BM_compressed_int_round_trip(benchmark::State& state) {
  std::vector<int> values(4096);
  for (int i = 0; i < 4096; ++i) values[i] = (i % 2 ? -1 : 1) * (i * i * 37);
  Memory_stream stream(4096 * 5, 4096);
  for (auto _ : state) {
    stream.seek(0, Stream::seek_begin);
    for (const int v : values) stream.write_compressed(v);
    stream.seek(0, Stream::seek_begin);
    int v;
    for (int i = 0; i < 4096; ++i) stream.read_compressed(v);
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_compressed_int_round_trip);

}  // namespace
