// Array deserialisers over the number decoders.
#include "geocoding/store/deserialize_array.h"

#include <stdexcept>

#include "geocoding/store/bit_stream.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/store/numlen_decompressor_dispatcher.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// Turns bit-stream content into freshly allocated arrays, either decoded numbers or strings
// addressed by 16-bit offsets. A count or size read from the stream is checked before it sizes an
// allocation, and the caller's buffer is replaced only once the whole array has decoded. Reads
// follow the stream's own order, so moving one shifts everything after it.
const char* const invalid_array_format = "Invalid array format";

// Refuses a count of decoded values the stream cannot hold.
template <typename Decoder>
void check_count_(Bit_stream& stream, const Decoder& decoder, unsigned count) {
  if (decoder.values_may_be_empty()) {
    if (count > max_unbounded_count)
      throw Geocode_exception::damaged("an array of " + std::to_string(count) + " values at byte " +
                                       std::to_string(stream.get_position()));
  } else {
    // A value that cannot be empty takes at least one bit, so 1000 values need 1000 bits left.
    stream.require_bits(count);
  }
}

template <typename T, typename Value, Compressor_version V>
unsigned deserialize_values_(Bit_stream& stream, unsigned count_width, std::unique_ptr<T[]>& result,
                             unsigned* size) {
  unsigned count = stream.read_group_number(count_width);
  Numlen_decompressor_dispatcher<Value, V> decoder(&stream);
  decoder.start_processing();
  check_count_(stream, decoder, count);
  std::unique_ptr<T[]> values(new T[count]);
  // The decoder yields signed values; the cast wraps a negative one, so -1 becomes 4294967295 in a
  // 32-bit array.
  for (unsigned i = 0; i < count; ++i) values[i] = static_cast<T>(decoder.get_next_value());
  result = std::move(values);
  if (size != nullptr) *size = static_cast<unsigned>(sizeof(T) * count);
  return count;
}

using String_decoder = Numlen_decompressor_dispatcher<int, Compressor_version::version_0>;

// The literal and back-reference tokens of compressed string data, into
// `data` of `size` bytes.
void expand_(Bit_stream& stream, unsigned char* data, unsigned size) {
  // Both decoders draw on the same stream as the flag bits and literals, so construction, start
  // and read order must match the data.
  String_decoder distances(&stream);
  String_decoder lengths(&stream);
  distances.start_processing();
  lengths.start_processing();
  unsigned position = 0;
  for (;;) {
    if (!stream.read_bit()) {
      if (position >= size)
        throw Geocode_exception::damaged("compressed texts longer than their " + std::to_string(size) + " bytes");
      data[position++] = static_cast<unsigned char>(stream.read_value(8));
      continue;
    }
    int distance = distances.get_next_value();
    // Distance 0 ends the data and has no length after it. Stopping before `size` is accepted; the
    // caller's zero-filled buffer supplies the remaining bytes.
    if (distance == 0) return;
    int length = lengths.get_next_value();
    // Every token adds a byte at least, so the loop ends within `size` tokens.
    if (distance < 0 || static_cast<unsigned>(distance) > position || length <= 0 ||
        static_cast<unsigned>(length) > size - position) {
      throw Geocode_exception::damaged("compressed texts: a copy of " + std::to_string(length) + " bytes from " +
                                       std::to_string(distance) + " back at byte " + std::to_string(position) + " of " +
                                       std::to_string(size));
    }
    // Copies byte by byte because source and target may overlap: after "ab", distance 2 and length
    // 4 give "ababab". A block copy would not repeat bytes just written.
    for (int i = 0; i < length; ++i, ++position) data[position] = data[position - static_cast<unsigned>(distance)];
  }
}

}  // namespace

template <>
unsigned deserialize_array<unsigned int>(Bit_stream& stream, std::unique_ptr<unsigned int[]>& result,
                                         unsigned* size) {
  return deserialize_values_<unsigned int, int, Compressor_version::version_0>(stream, 7, result, size);
}

template <>
unsigned deserialize_array<unsigned long long>(Bit_stream& stream, std::unique_ptr<unsigned long long[]>& result,
                                               unsigned* size) {
  return deserialize_values_<unsigned long long, long long, Compressor_version::version_1>(stream, 15, result,
                                                                                             size);
}

unsigned deserialize_string_array(Bit_stream& stream, std::unique_ptr<std::uint16_t[]>& result, unsigned* size) {
  unsigned count = stream.read_group_number(7);
  // An empty array has no compressed bit or data size in the stream, so nothing more is read.
  if (count == 0) return 0;
  bool compressed = stream.read_bit();
  unsigned data_size = stream.read_group_number(compressed ? 5 : 7);
  // Each string ends at a unit of its own inside the data.
  unsigned long long data_units = (data_size + 1ull) / 2;
  // With 5 data bytes there are 3 units, so at most 3 strings, even if all are empty.
  if (count > data_units) throw std::invalid_argument(invalid_array_format);
  if (compressed) {
    if (data_size > max_unbounded_count)
      throw Geocode_exception::damaged("compressed texts of " + std::to_string(data_size) + " bytes");
  } else {
    stream.require_bits(8LL * data_size);
  }
  unsigned long long units = count + data_units;
  // Zero-filling matters: an odd data size leaves half of the last unit unwritten, and compressed
  // data may end early.
  std::unique_ptr<std::uint16_t[]> buffer(new std::uint16_t[units]());
  auto* data = reinterpret_cast<unsigned char*>(buffer.get() + count);
  if (compressed) {
    expand_(stream, data, data_size);
  } else {
    // In pieces, so that the bit count stays in range.
    constexpr unsigned piece = 1u << 20;
    for (unsigned done = 0; done < data_size; done += piece) {
      unsigned bytes = data_size - done < piece ? data_size - done : piece;
      stream.read_bits(data + done, 8 * bytes);
    }
  }
  // For 2 strings with data a, b, 0, c, 0, units is 7: the first runs from 2 to its end at 4, the
  // second from 5 to 6, giving offsets 2 and 5.
  unsigned long long start = count;
  for (unsigned i = 0; i < count; ++i) {
    // Offsets are 16-bit.
    if (start > 0xFFFF) throw std::invalid_argument(invalid_array_format);
    unsigned long long end = start;
    while (end < units && buffer[end] != 0 && buffer[end] != 0x000A) ++end;
    // Also catches a string that would start just past the last unit.
    if (end >= units) throw std::invalid_argument(invalid_array_format);
    buffer[end] = 0;
    // Offsets fill only the first `count` units, so they never overwrite text still to be scanned.
    buffer[i] = static_cast<std::uint16_t>(start);
    start = end + 1;
  }
  result = std::move(buffer);
  if (size != nullptr) *size = static_cast<unsigned>(2 * units);
  return count;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
