// Little-endian integers of the tile-cache formats (packages, bundles and
// their index files), read from bytes already in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kaldo_pelltide {
namespace Map_renderer {

// The integer of the bytes at pos on. Requires: the bytes exist.
inline std::uint16_t to_uint16(const unsigned char* bytes, std::size_t pos) {
  return static_cast<std::uint16_t>(bytes[pos] | (bytes[pos + 1] << 8));
}
inline std::uint32_t to_uint32(const unsigned char* bytes, std::size_t pos) {
  return static_cast<std::uint32_t>(to_uint16(bytes, pos)) |
         (static_cast<std::uint32_t>(to_uint16(bytes, pos + 2)) << 16);
}
inline std::uint64_t to_uint64(const unsigned char* bytes, std::size_t pos) {
  return static_cast<std::uint64_t>(to_uint32(bytes, pos)) |
         (static_cast<std::uint64_t>(to_uint32(bytes, pos + 4)) << 32);
}
inline std::uint16_t to_uint16(const std::vector<unsigned char>& bytes, std::size_t pos) {
  return to_uint16(bytes.data(), pos);
}
inline std::uint32_t to_uint32(const std::vector<unsigned char>& bytes, std::size_t pos) {
  return to_uint32(bytes.data(), pos);
}
inline std::uint64_t to_uint64(const std::vector<unsigned char>& bytes, std::size_t pos) {
  return to_uint64(bytes.data(), pos);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
