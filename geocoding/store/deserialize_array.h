// Whole arrays read from a bit stream with the number decoders: unsigned
// 32-bit values (count width 7, a version-0 32-bit decoder), unsigned 64-bit
// values (count width 15, a version-1 64-bit decoder) and string arrays. Each
// returns the element count and hands the caller a new buffer.
#pragma once

#include <cstdint>
#include <memory>

namespace Kaldo_pelltide {
namespace Geocoding {

class Bit_stream;

// Reads an array of T (unsigned int or unsigned long long) into `result`,
// its size in bytes into `size` when not null; returns the count. Throws
// Geocode_exception code 1 on a malformed decoder or a count the stream
// cannot hold (more values than bits left, or, for values coded in no bits,
// more than max_unbounded_count).
template <typename T>
unsigned deserialize_array(Bit_stream& stream, std::unique_ptr<T[]>& result, unsigned* size = nullptr);

// Reads a string array: count C (width 7; 0 returns 0 and leaves the outputs
// alone), a compressed bit, the data size T (width 5 compressed, 7 not), then
// the data, plain or as literals and back-references. The result is 2C + T
// bytes (+1 when T is odd) in 16-bit units: C offsets, then the data, in
// which string i starts at offset i (in units from the buffer's start) and
// ends at a unit 0 (a line feed in the data is made 0). `size` gets the
// buffer's bytes. Throws std::invalid_argument "Invalid array format" when
// the strings do not all end inside the buffer or a string starts beyond
// what a 16-bit offset reaches; Geocode_exception code 1 when the data do not
// lie in the stream or a back-reference reaches before the data or past its
// size.
unsigned deserialize_string_array(Bit_stream& stream, std::unique_ptr<std::uint16_t[]>& result,
                                  unsigned* size = nullptr);

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
