// Geohash_helper: the base-32 text of a geohash and its bit store, four
// 32-bit words (word 0 lowest) in which the last character of a text is
// bits 0 to 4 and the first character carries the highest bits. Pure
// functions; any thread.
#pragma once

#include <cstdint>
#include <string>

namespace Kaldo_pelltide {
namespace Geometry {

class Geohash_helper {
 public:
  /// Characters the store holds, and the longest text decode_base32 takes.
  static constexpr int store_length = 25;
  static constexpr int max_decode_length = 20;

  /// Replaces text with the n characters of bits (the last from bits 0..4),
  /// then pads it with "0" up to length or cuts it to length.
  /// Requires: 0 <= n <= store_length.
  static void encode_base32(const uint32_t bits[4], int n, int length, std::string& text);
  /// Clears bits and packs text into it. An empty text or one longer than
  /// 20 characters throws std::invalid_argument "geohash is too long"; a
  /// character outside the alphabet (digits and lower-case letters but a,
  /// i, l, o) "bad geohash".
  static void decode_base32(const std::string& text, uint32_t bits[4]);

  /// Bit position of the store (0 lowest, below 128).
  static bool get_bit(const uint32_t bits[4], int position) {
    return ((bits[position >> 5] >> (position & 31)) & 1u) != 0;
  }
  static void set_bit(uint32_t bits[4], int position, bool value) {
    const uint32_t mask = 1u << (position & 31);
    if (value)
      bits[position >> 5] |= mask;
    else
      bits[position >> 5] &= ~mask;
  }
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
