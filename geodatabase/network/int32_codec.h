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
    if (bytes >= end) throw std::runtime_error("Int32_codec::decode");
    const std::uint32_t b0 = bytes[0];
    if ((b0 & 0x80u) == 0) {
      out = b0;
      return bytes + 1;
    }
    const int length = (b0 & 0x40u) == 0 ? 2 : (b0 & 0x20u) == 0 ? 3 : 4;
    if (end - bytes < length) throw std::runtime_error("Int32_codec::decode");
    std::uint32_t value = b0 & (length == 2 ? 0x3Fu : 0x1Fu);
    for (int k = 1; k < length; ++k) value = value << 8 | bytes[k];
    out = value;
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
