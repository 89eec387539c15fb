// VLInt64: the variable-length signed integers of the VQ shape blob. The
// first byte holds the low 6 bits of the magnitude, the sign (bit 6) and a
// continuation flag (bit 7); each further byte 7 more bits and a continuation
// flag. Magnitudes up to 2^63 - 1, so at most 10 bytes. Stateless.
#pragma once

#include <vector>

namespace Kaldo_pelltide {
namespace Geometry {

class Byte_buffer;

class VLInt64 {
 public:
  /// The longest coding: 6 + 9 * 7 bits.
  static constexpr int max_bytes = 10;

  /// Appends the coding of value. -2^63 has none: std::out_of_range.
  static void Compress(long long value, std::vector<unsigned char>& out);
  /// Decodes the value at `position` and moves `position` past it. A coding
  /// that runs past the buffer, is longer than 10 bytes or exceeds 2^63 - 1
  /// throws std::invalid_argument "Corrupted shape." (position unchanged).
  static long long Expand(const Byte_buffer& buffer, int& position);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
