// Bit-level reads over an Input_stream, as every data item of a container is
// packed: little-endian 32-bit words, bits taken least significant first (so
// bytes in file order, bit 0 of each first); a w-bit value's first bit is its
// least significant. One word is buffered. Shared by its users; one thread at
// a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Kaldo_pelltide {
namespace Geocoding {

class Input_stream;

// The largest count the stream's length cannot bound: elements of an array
// whose values are coded in no bits, bytes of data that back-references
// expand. A larger such count is refused as malformed.
constexpr unsigned max_unbounded_count = 1u << 24;

class Bit_stream : public std::enable_shared_from_this<Bit_stream> {
 public:
  // Reads `source` from where it stands. `length`, when not negative, is the
  // source's byte length: counts and sizes read from the stream are checked
  // against the bits left before anything is sized by them.
  explicit Bit_stream(std::shared_ptr<Input_stream> source, long long length = -1);

  // The next bit comes from a fresh word read at the source's position.
  void reset() {
    bit_index_ = 32;
    word_ = 0;
  }
  // Loads the next 4 bytes as the current word. Bytes the source does not
  // deliver (at its end) keep the previous word's.
  void read_buffer();

  bool read_bit() {
    if (bit_index_ == 32) read_buffer();
    return ((word_ >> bit_index_++) & 1u) != 0;
  }
  // The next `count` bits into `buffer`, 8 per byte, the first into bit 0;
  // the last byte gets the rest in its low bits, its high bits 0. Returns
  // `count`.
  unsigned read_bits(void* buffer, unsigned count);
  // The next `width` bits (0 to 64) as a number, first bit lowest.
  std::uint64_t read_value(unsigned width) {
    // Most values lie in the current word (a width of 0 reads nothing and
    // must not shift a used-up word by 32).
    if (width < 32 && width - 1u < 32u - bit_index_) {
      std::uint32_t value = (word_ >> bit_index_) & ((1u << width) - 1u);
      bit_index_ += width;
      return value;
    }
    return read_value_across_(width);
  }
  std::uint16_t read_uint16() { return static_cast<std::uint16_t>(read_value(16)); }
  std::uint32_t read_uint32() { return static_cast<std::uint32_t>(read_value(32)); }
  // Two 32-bit halves, the first the low one.
  std::uint64_t read_uint64() { return read_value(64); }
  double read_float64();
  // A group-coded number: groups of `width` bits, each followed by a
  // continuation bit, first group lowest. Throws Geocode_exception code 1
  // when it has more groups than a 32-bit (64-bit) value holds.
  // Requires: width > 0.
  std::uint32_t read_group_number(unsigned width);
  std::uint64_t read_group_number64(unsigned width);

  // Skips `count` bits; whole words are skipped by moving the source without
  // reading them.
  void skip_bits(unsigned count);
  // The offset of the first byte none of whose bits has been used.
  long long get_position();
  // Positions at byte `position`: the word holding it is loaded.
  void set_position(long long position);
  unsigned get_bit_offset() const { return static_cast<unsigned>(bit_index_ % 32u); }

  // The source's byte length given at construction; -1 when unknown.
  long long get_length() const { return length_; }
  // Bits between the read position and the source's end; a very large number
  // when the length is unknown.
  long long get_bits_left();
  // Throws Geocode_exception code 1 unless `bits` more bits lie in the stream.
  void require_bits(long long bits);

 private:
  std::uint64_t read_groups_(unsigned width, unsigned value_bits);
  std::uint64_t read_value_across_(unsigned width);

  // Set once in the constructor.
  std::shared_ptr<Input_stream> source_;
  long long length_;
  // The current word and how many of its bits are used (32: used up).
  // 0 .. 32; not a byte type, so that its stores alias nothing in the
  // decoders' loops.
  std::size_t bit_index_ = 32;
  std::uint32_t word_ = 0;
};

// A text as the data items store names: a 32-bit count of 16-bit units, the
// units (one character each), returned as UTF-8. Throws Geocode_exception
// code 1 when the units do not lie in the stream.
std::string read_unit_text(Bit_stream& stream);

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
