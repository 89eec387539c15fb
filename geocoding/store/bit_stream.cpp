// Bit streams: word loads, multi-bit reads, group-coded numbers, positions.
#include "geocoding/store/bit_stream.h"

#include <climits>
#include <cstring>
#include <utility>

#include "common/string_utils.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/store/input_stream.h"
#include "geocoding/store/stream_reading.h"

namespace Kaldo_pelltide {
namespace Geocoding {

Bit_stream::Bit_stream(std::shared_ptr<Input_stream> source, long long length)
    : source_(std::move(source)), length_(length) {
  reset();
}

void Bit_stream::read_buffer() {
  // The array starts with the current word, so any byte that the read leaves unwritten keeps its
  // earlier value.
  unsigned char bytes[4] = {static_cast<unsigned char>(word_), static_cast<unsigned char>(word_ >> 8),
                            static_cast<unsigned char>(word_ >> 16), static_cast<unsigned char>(word_ >> 24)};
  source_->read(bytes, 4);
  word_ = little_endian_u32(bytes);
  bit_index_ = 0;
}

std::uint64_t Bit_stream::read_value_across_(unsigned width) {
  if (width == 0) return 0;
  // Unread bits of the current word; 0 when it is used up, in which case the next word must be
  // loaded first.
  unsigned left = static_cast<unsigned>(32 - bit_index_);
  // Up to 32 bits straddle at most into the next word.
  if (width <= 32 && left < width) {
    // Shifting a 32-bit value by 32 is undefined, hence the separate case for left == 0; the mask
    // for rest == 32 has the same reason. With bit_index_ 28 and width 10, 4 low bits come from
    // this word and 6 from the next, placed above them.
    std::uint64_t low = left == 0 ? 0 : word_ >> bit_index_;
    read_buffer();
    unsigned rest = width - left;
    std::uint64_t high = rest == 32 ? word_ : (word_ & ((1u << rest) - 1u));
    bit_index_ = rest;
    return low | high << left;
  }
  std::uint64_t value = 0;
  unsigned done = 0;
  // Handles reads that fit in the current word and those wider than 32 bits, taking as much of
  // each word as is needed, lowest bits first.
  while (done < width) {
    if (bit_index_ == 32) read_buffer();
    unsigned take = static_cast<unsigned>(32 - bit_index_);
    if (take > width - done) take = width - done;
    std::uint64_t bits = (word_ >> bit_index_) & (take == 32 ? 0xFFFFFFFFu : ((1u << take) - 1u));
    value |= bits << done;
    bit_index_ += take;
    done += take;
  }
  return value;
}

unsigned Bit_stream::read_bits(void* buffer, unsigned count) {
  unsigned char* out = static_cast<unsigned char*>(buffer);
  unsigned left = count;
  while (left > 0) {
    // Full bytes come first; 12 bits fill one byte and the low 4 bits of a second.
    unsigned take = left < 8 ? left : 8;
    *out++ = static_cast<unsigned char>(read_value(take));
    left -= take;
  }
  return count;
}

double Bit_stream::read_float64() {
  std::uint64_t bits = read_uint64();
  double value;
  // memcpy reinterprets the bit pattern without breaking the aliasing rules.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::uint64_t Bit_stream::read_groups_(unsigned width, unsigned value_bits) {
  // A writer never emits more groups than the value's width needs.
  unsigned groups_max = (value_bits + width - 1) / width;
  std::uint64_t value = 0;
  for (unsigned group = 0;; ++group) {
    if (group == groups_max)
      throw Geocode_exception::damaged("a number at byte " + std::to_string(get_position()) + " in more groups than " +
                                       std::to_string(value_bits) + " bits need");
    value |= read_value(width) << (group * width);
    if (!read_bit()) return value;
  }
}

std::uint32_t Bit_stream::read_group_number(unsigned width) {
  return static_cast<std::uint32_t>(read_groups_(width, 32));
}

std::uint64_t Bit_stream::read_group_number64(unsigned width) { return read_groups_(width, 64); }

void Bit_stream::skip_bits(unsigned count) {
  unsigned in_word = static_cast<unsigned>(32 - bit_index_);
  // Skipping exactly to the end of the word loads nothing; the next read does that.
  if (count <= in_word) {
    bit_index_ += count;
    return;
  }
  count -= in_word;
  bit_index_ = 32;
  unsigned words = count / 32;
  unsigned rest = count % 32;
  // Whole words are passed by moving the source. From bit_index_ 24, skipping 50 bits uses 8 here,
  // moves 4 bytes, loads the next word and leaves bit_index_ at 10.
  if (words > 0) source_->set_position(source_->get_position() + 4LL * words);
  if (words > 0 || rest > 0) {
    read_buffer();
    bit_index_ = rest;
  }
}

long long Bit_stream::get_position() {
  // The source is already past the loaded word, so its untouched bytes are subtracted. A partly
  // read byte counts as passed: source at 8 and bit_index_ 12 give 6.
  return source_->get_position() - static_cast<long long>((32u - bit_index_) / 8u);
}

void Bit_stream::set_position(long long position) {
  reset();
  // Words are loaded from multiples of 4, so position 10 loads the word at 8 and starts at bit 16.
  source_->set_position(position & ~3LL);
  read_buffer();
  bit_index_ = static_cast<unsigned>(8 * (position & 3));
}

long long Bit_stream::get_bits_left() {
  // A negative length sets no limit. Otherwise length_ counts bytes from the start of the source:
  // length 10, source at 8 and bit_index_ 20 leave 80 - 52 = 28 bits.
  if (length_ < 0) return LLONG_MAX;
  long long used = source_->get_position() * 8 - static_cast<long long>(32u - bit_index_);
  long long left = length_ * 8 - used;
  return left > 0 ? left : 0;
}

void Bit_stream::require_bits(long long bits) {
  if (bits < 0 || bits > get_bits_left())
    throw Geocode_exception::damaged(std::to_string(bits) + " bits to read at byte " + std::to_string(get_position()) +
                                     ", " + std::to_string(get_bits_left()) + " left");
}

std::string read_unit_text(Bit_stream& stream) {
  std::uint32_t units = stream.read_uint32();
  // Checked before the reserve, so that a damaged count beyond a known length throws instead of
  // requesting a huge buffer. The long long factor keeps the product from wrapping at 32 bits.
  stream.require_bits(16ll * units);
  std::wstring wide;
  wide.reserve(units);
  for (std::uint32_t i = 0; i < units; ++i) wide.push_back(static_cast<wchar_t>(stream.read_uint16()));
  std::string text;
  Common::String_utils::wstring_to_string(wide, text);
  return text;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
