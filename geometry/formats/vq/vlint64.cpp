/*
 * Codes a signed integer as sign, magnitude and continuation bits, lowest group first, and decodes
 * it with a bounds check before each byte, so that Compress and Expand mirror each other.
 */
#include "geometry/formats/vq/vlint64.h"

#include <climits>
#include <stdexcept>

#include "geometry/storage/byte_buffer.h"

namespace Kaldo_pelltide {
namespace Geometry {

void VLInt64::Compress(long long value, std::vector<unsigned char>& out) {
  if (value == LLONG_MIN) throw std::out_of_range("value out of range");
  if (value == 0) {
    out.push_back(0);
    return;
  }
  unsigned long long u =
      value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  // For 100 the low six bits are 36 and more follow, giving 0xA4, then 100 >> 6 = 1 gives 0x01; -1
  // takes the single byte 0x41.
  out.push_back(static_cast<unsigned char>((u & 0x3F) | (value < 0 ? 0x40 : 0) | (u > 63 ? 0x80 : 0)));
  for (u >>= 6; u != 0; u >>= 7) out.push_back(static_cast<unsigned char>((u & 0x7F) | (u > 127 ? 0x80 : 0)));
}

long long VLInt64::Expand(const Byte_buffer& buffer, int& position) {
  const auto corrupted = [] { throw std::invalid_argument("Corrupted shape."); };
  int at = position;
  if (!buffer.contains(at, 1)) corrupted();
  unsigned byte = buffer.read_byte(at++);
  const bool negative = (byte & 0x40) != 0;
  unsigned long long u = byte & 0x3F;
  for (int shift = 6; (byte & 0x80) != 0; shift += 7) {
    if (!buffer.contains(at, 1)) corrupted();
    byte = buffer.read_byte(at++);
    // The tenth byte carries bit 62 alone and ends the coding.
    if (shift == 62 && byte > 1) corrupted();
    u |= static_cast<unsigned long long>(byte & 0x7F) << shift;
  }
  // Moved only here, so that a throw above leaves the caller's position alone.
  position = at;
  return negative ? -static_cast<long long>(u) : static_cast<long long>(u);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
