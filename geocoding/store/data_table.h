// The code table of a prefix-code decoder: tree leaves index its entries,
// which are the codes. Either 32-bit integers or bit strings (each its bytes,
// little-endian). Owns its buffers.
#pragma once

#include <cstdint>
#include <memory>

namespace Kaldo_pelltide {
namespace Geocoding {

class Bit_stream;

class Data_table {
 public:
  // Reads `count` entries: integers as group-coded numbers of width 5; bit
  // strings as the data size in bytes, then per entry a sign bit, a length
  // change (width 5) and the entry's bits. Throws Geocode_exception code 1
  // when the entries do not lie in the stream, a length goes negative or an
  // entry runs past the data size.
  void _init(Bit_stream* stream, unsigned count, bool integers);

  // Writes entry `index`: 4 bytes for an integer table, the entry's bytes
  // (none for an empty one) for a bit-string table. Requires: index < count
  // (else std::out_of_range).
  void get_data(unsigned index, void* destination) const;
  // Entry `index` as a number: the integer, or the entry's first 8 bytes,
  // little-endian and zero-extended. Requires: index < count.
  std::uint64_t get_code(unsigned index) const;
  unsigned get_count() const { return count_; }
  // The entry's length in bytes. Requires: index < count.
  unsigned get_data_size(unsigned index) const;

 private:
  // Set by _init.
  bool ready_ = false;
  bool integers_ = false;
  bool all_empty_ = true;  // no bit-string entry has bits
  unsigned count_ = 0;
  // Integers, or the bit strings' bytes; offsets_ (count + 1 byte offsets)
  // only once a bit-string entry is not empty.
  std::unique_ptr<unsigned char[]> data_;
  std::unique_ptr<int[]> offsets_;
  unsigned data_capacity_ = 0;
  unsigned offsets_capacity_ = 0;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
