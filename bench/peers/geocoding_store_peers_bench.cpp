// Reading every value of the 50 MB generated container (tests/geocoding/
// data_gen/, its entry "storage": one compressed storage of 32-bit values in
// blocks of 4096) through the engine's container, bit stream and compressed
// storage, against a pread of each block's bytes from the same file and a
// plain decode loop of the same prefix codes. The storage's cache shares 20
// MiB through the memory manager, less than the decoded blocks take, so
// every round decodes every block on both sides.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "bench_locators.h"
#include "geocoding/store/bit_stream.h"
#include "geocoding/store/compound_file_input_stream.h"
#include "geocoding/store/compressed_storage.h"
#include "geocoding/store/memory_manager_impl.h"
#include "geocoding/store/stream_factory.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
namespace gc = Kaldo_pelltide::Geocoding;

// The writer lays the one entry's segments out in order after the first
// metadata block and its link.
constexpr off_t entry_offset = 4096 + 8;

// Bits least significant first over bytes padded with 8 zero bytes, so that
// a 64-bit load never leaves the buffer.
struct Plain_bits {
  const unsigned char* data;
  std::uint64_t position = 0;

  unsigned bit() {
    unsigned b = (data[position >> 3] >> (position & 7)) & 1u;
    ++position;
    return b;
  }
  std::uint32_t bits(unsigned width) {  // width <= 32
    std::uint64_t word;
    std::memcpy(&word, data + (position >> 3), 8);
    std::uint32_t value = static_cast<std::uint32_t>((word >> (position & 7)) & ((1ull << width) - 1));
    position += width;
    return value;
  }
  std::uint32_t group(unsigned width) {
    std::uint32_t value = 0;
    unsigned shift = 0;
    do {
      value |= bits(width) << shift;
      shift += width;
    } while (bit() != 0);
    return value;
  }
};

// A block as the writer codes it: count (width 7), a version-0 header of a
// direct decoder without repeat, base or multiplier, the tree, the values as
// deltas from the previous one.
unsigned plain_decode_(const unsigned char* data, std::vector<std::uint32_t>& out) {
  Plain_bits in{data};
  unsigned count = in.group(7);
  if (in.bits(5) != 0x10) std::abort();  // only the direct flag set
  unsigned n = in.bits(32);
  unsigned a = in.bits(32);
  unsigned k = 1;
  while ((2ull * n - 2) >> k != 0) ++k;
  std::vector<unsigned> nodes(2 * (n - 1) + n);
  for (unsigned i = 0; i < 2 * (n - 1); ++i) nodes[i] = in.bits(k);
  for (unsigned j = 0; j < n; ++j) nodes[2 * (n - 1) + j] = in.bits(a);
  const unsigned internal = n - 1;
  const unsigned* leaf_of_node = nodes.data() + internal;  // node internal + j is leaf j
  out.resize(count);
  std::uint32_t previous = 0;
  for (unsigned i = 0; i < count; ++i) {
    unsigned index = 0;
    while (index < internal) index = nodes[2 * index + in.bit()];
    std::uint32_t code = leaf_of_node[index];
    std::uint32_t length = code >> 2;
    std::uint32_t magnitude = 1u << ((length + 31) % 32);
    if (length >= 2) magnitude += in.bits(length - 1);
    previous += (((code & 2) != 0 ? ~magnitude : magnitude) << 1) | (code & 1);
    out[i] = previous;
  }
  return count;
}

struct Input {
  std::string path;
  int fd = -1;
  unsigned count = 0;
  std::vector<std::pair<off_t, std::size_t>> blocks;  // file offset and length of each block
};

const Input& input_() {
  static const Input input = [] {
    Input in;
    in.path = std::string(PELLTIDE_BENCH_LOCATORS) + "/bench.lox";
    in.fd = open(in.path.c_str(), O_RDONLY);
    if (in.fd < 0) std::abort();
    unsigned char header[12];
    if (pread(in.fd, header, 12, entry_offset) != 12) std::abort();
    std::uint32_t table, block_size;
    std::memcpy(&table, header, 4);
    std::memcpy(&in.count, header + 4, 4);
    std::memcpy(&block_size, header + 8, 4);
    std::vector<unsigned char> table_bytes(1u << 20, 0);
    if (pread(in.fd, table_bytes.data(), table_bytes.size() - 8, entry_offset + table) <= 0) std::abort();
    std::vector<std::uint32_t> offsets;
    plain_decode_(table_bytes.data(), offsets);
    if (offsets.size() != (in.count + block_size - 1) / block_size) std::abort();
    for (std::size_t b = 0; b < offsets.size(); ++b) {
      std::uint32_t end = b + 1 < offsets.size() ? offsets[b + 1] : table;
      in.blocks.push_back({entry_offset + offsets[b], end - offsets[b]});
    }
    return in;
  }();
  return input;
}

void BM_storage_read_against_pread_decode(benchmark::State& state) {
  const Input& in = input_();
  auto storage_file = gc::Stream_factory::open_stream_factory(in.path);
  auto entry = std::static_pointer_cast<gc::Compound_file_input_stream>(storage_file->open_file("storage"));
  auto bits = std::make_shared<gc::Bit_stream>(entry, entry->get_size());
  auto storage = std::make_shared<gc::Compressed_storage_uint32>();
  storage->initialize(bits, 0, 1000);
  gc::Memory_manager_impl manager;
  manager.set_memory_size(20u << 20);
  manager.add_memory_consumer("storage", storage);
  if (storage->size() != in.count) std::abort();

  std::vector<unsigned char> buffer;
  std::vector<std::uint32_t> values;
  std::uint64_t engine_sum = 0, peer_sum = 0;
  auto engine = [&] {
    std::uint64_t sum = 0;
    for (unsigned i = 0; i < in.count; ++i) sum += storage->at(i);
    engine_sum = sum;
  };
  auto peer = [&] {
    std::uint64_t sum = 0;
    for (const auto& block : in.blocks) {
      buffer.resize(block.second + 8);
      if (pread(in.fd, buffer.data(), block.second, block.first) != static_cast<ssize_t>(block.second)) std::abort();
      std::memset(buffer.data() + block.second, 0, 8);
      plain_decode_(buffer.data(), values);
      for (std::uint32_t v : values) sum += v;
    }
    peer_sum = sum;
  };
  // Both sides must read the same values.
  engine();
  peer();
  if (engine_sum != peer_sum) std::abort();
  Bench::side_by_side(state, engine, peer);
  if (engine_sum != peer_sum) std::abort();
  state.counters["values"] = in.count;
  state.counters["blocks"] = static_cast<double>(in.blocks.size());
}
BENCHMARK(BM_storage_read_against_pread_decode)->Unit(benchmark::kMillisecond);

}  // namespace
