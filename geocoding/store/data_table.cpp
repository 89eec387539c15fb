// Code tables: integer and bit-string entries.
#include "geocoding/store/data_table.h"

#include <cstring>
#include <stdexcept>

#include "geocoding/store/bit_stream.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/store/stream_reading.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// The fewest bits of one entry: a 5-bit group and its continuation bit, with
// a sign bit before it in a bit-string table.
constexpr long long min_integer_entry_bits = 6;
constexpr long long min_bit_string_entry_bits = 7;

}  // namespace

void Data_table::_init(Bit_stream* stream, unsigned count, bool integers) {
  ready_ = false;
  integers_ = integers;
  all_empty_ = true;
  count_ = 0;
  offsets_.reset();
  offsets_capacity_ = 0;
  // As many entries as a tree has leaves at most; keeps the sizes below in range.
  if (count > (1u << 30)) throw Geocode_exception::damaged("a code table of " + std::to_string(count) + " entries");
  if (integers) {
    stream->require_bits(min_integer_entry_bits * count);
    data_capacity_ = 4 * count;
    data_ = std::make_unique<unsigned char[]>(data_capacity_);
    for (unsigned i = 0; i < count; ++i) {
      std::uint32_t value = stream->read_group_number(5);
      std::memcpy(data_.get() + 4 * i, &value, 4);
    }
  } else {
    unsigned size = stream->read_group_number(5);
    // Entry offsets are signed 32-bit.
    if (size > 0x7FFFFFFFu) throw Geocode_exception::damaged("a code table of " + std::to_string(size) + " bytes");
    stream->require_bits(min_bit_string_entry_bits * count);
    // Each entry's bits are in the stream and waste less than a byte.
    if (size > stream->get_bits_left() / 8 + count)
      throw Geocode_exception::damaged("a code table of " + std::to_string(size) +
                                       " bytes, more than its stream holds");
    data_capacity_ = size;
    data_ = std::make_unique<unsigned char[]>(size);  // zero-filled
    long long length = 0;
    long long position = 0;
    for (unsigned i = 0; i < count; ++i) {
      bool shorter = stream->read_bit();
      long long change = stream->read_group_number(5);
      length = shorter ? length - change : length + change;
      long long bytes = (length + 7) / 8;
      if (length < 0 || bytes > static_cast<long long>(size) - position)
        throw Geocode_exception::damaged("code table entry " + std::to_string(i) + " of " + std::to_string(length) +
                                         " bits, past the table's " + std::to_string(size) + " bytes");
      if (length > 0 && all_empty_) {
        all_empty_ = false;
        offsets_capacity_ = count + 1;
        offsets_ = std::make_unique<int[]>(offsets_capacity_);  // earlier entries: 0
      }
      if (!all_empty_) offsets_[i] = static_cast<int>(position);
      stream->read_bits(data_.get() + position, static_cast<unsigned>(length));
      position += bytes;
      if (!all_empty_) offsets_[i + 1] = static_cast<int>(position);
    }
  }
  count_ = count;
  ready_ = true;
}

unsigned Data_table::get_data_size(unsigned index) const {
  if (index >= count_) throw std::out_of_range("Data table index is out of range");
  if (integers_) return 4;
  if (all_empty_) return 0;
  return static_cast<unsigned>(offsets_[index + 1] - offsets_[index]);
}

void Data_table::get_data(unsigned index, void* destination) const {
  unsigned size = get_data_size(index);
  if (size == 0) return;
  std::memcpy(destination, data_.get() + (integers_ ? 4 * index : static_cast<unsigned>(offsets_[index])), size);
}

std::uint64_t Data_table::get_code(unsigned index) const {
  unsigned size = get_data_size(index);
  unsigned char bytes[8] = {};
  if (integers_) {
    std::memcpy(bytes, data_.get() + 4 * index, 4);
    std::uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
  }
  if (size > 0) std::memcpy(bytes, data_.get() + offsets_[index], size < 8 ? size : 8);
  return little_endian_u64(bytes);
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
