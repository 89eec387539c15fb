// Little-endian numbers from byte arrays and the exact reads of the
// container's metadata: what the readers of this folder share. Free functions,
// no state.
#pragma once

#include <cstdint>
#include <string>

namespace Kaldo_pelltide {
namespace Geocoding {

class Input_stream;

inline std::uint32_t little_endian_u32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

inline std::uint64_t little_endian_u64(const unsigned char* bytes) {
  return static_cast<std::uint64_t>(little_endian_u32(bytes)) |
         static_cast<std::uint64_t>(little_endian_u32(bytes + 4)) << 32;
}

// Reads exactly `length` bytes; throws Geocode_exception code 1 when the
// stream delivers fewer (the structure runs past its data).
void read_exact(Input_stream& stream, void* buffer, unsigned length);
std::int32_t read_i32(Input_stream& stream);
std::int64_t read_i64(Input_stream& stream);
// A name: bytes up to a 0 byte, which is consumed and not kept. Throws as
// read_exact when the data ends first.
std::string read_name(Input_stream& stream);

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
