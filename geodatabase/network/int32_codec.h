// Memory_mapped_network_index::Int32_codec: the variable-length unsigned
// integer of the network index records (1 to 4 bytes, most significant byte
// first, the length in the high bits of the first byte), and the
// delta-from-maximum rule of the id lists built from it. Stateless; any
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Memory_mapped_network_index {

struct Int32_codec {
  /// Decodes the integer at `bytes` into `out` and returns the position
  /// after it:
  ///   0xxxxxxx                     b0
  ///   10xxxxxx b1                  (b0 & 0x3F) << 8 | b1
  ///   110xxxxx b1 b2               (b0 & 0x1F) << 16 | b1 << 8 | b2
  ///   111xxxxx b1 b2 b3            (b0 & 0x1F) << 24 | b1 << 16 | b2 << 8 | b3
  /// Requires: bytes <= end. An integer that does not end before `end`
  /// throws std::runtime_error "Int32_codec::decode".
  static const std::uint8_t* decode(const std::uint8_t* bytes, const std::uint8_t* end, std::uint32_t& out) {
    // The length from the top three bits: 0xx 1, 10x 2, 110 3, 111 4.
    static constexpr std::uint8_t lengths[8] = {1, 1, 1, 1, 2, 2, 3, 4};
    static constexpr std::uint32_t masks[5] = {0, 0x7Fu, 0x3FFFu, 0x1FFFFFu, 0x1FFFFFFFu};
    if (end - bytes >= 4) {
      // Without a branch on the length: the four bytes read big-endian,
      // shifted down to the integer's bytes and masked.
      // The length by comparisons rather than a table load: it is on the
      // chain that carries the position from one integer to the next.
      const unsigned b0 = bytes[0];
      const int length = 1 + (b0 >= 0x80) + (b0 >= 0xC0) + (b0 >= 0xE0);
      const std::uint32_t word = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
                                 static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
      out = word >> (32 - 8 * length) & masks[length];
      return bytes + length;
    }
    if (bytes >= end) throw std::runtime_error("Int32_codec::decode");
    const int length = lengths[bytes[0] >> 5];
    if (end - bytes < length) throw std::runtime_error("Int32_codec::decode");
    std::uint32_t word = 0;
    for (int k = 0; k < length; ++k) word = word << 8 | bytes[k];
    out = word & masks[length];
    return bytes + length;
  }
};

/// The delta-from-maximum rule over ids[first, last): the largest value M
/// stands for itself, every other value v for M - v.
template <class Id_of>
void undo_delta_from_maximum(std::size_t first, std::size_t last, Id_of&& id_of) {
  std::int64_t maximum = 0;
  for (std::size_t k = first; k < last; ++k) {
    if (id_of(k) > maximum) maximum = id_of(k);
  }
  for (std::size_t k = first; k < last; ++k) {
    if (id_of(k) < maximum) id_of(k) = static_cast<std::int32_t>(maximum - id_of(k));
  }
}

}  // namespace Memory_mapped_network_index
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
