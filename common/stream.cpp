#include "common/stream.h"

namespace Kaldo_pelltide {
namespace Common {
namespace {

constexpr unsigned char more_bytes = 0x80;
constexpr unsigned char negative = 0x40;
constexpr int max_compressed_bytes = 5;  // ceil(32 / 7) for both forms

// Magnitude of v as unsigned 32 bits: the smallest int gives 2^31.
unsigned magnitude(int v) { return v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v); }

bool write_byte(Stream& stream, unsigned value) {
  const auto byte = static_cast<unsigned char>(value);
  return stream.write_data(&byte, 1);
}

// Writes the seven-bit groups of rest after a first byte that said more follow.
bool write_groups(Stream& stream, unsigned rest) {
  while (rest >= more_bytes) {
    if (!write_byte(stream, (rest & 0x7F) | more_bytes)) return false;
    rest >>= 7;
  }
  return write_byte(stream, rest);
}

// Reads the seven-bit groups that follow a first byte of first_bits bits,
// adding them to v above those bits; bytes_read counts the first byte.
bool read_groups(Stream& stream, unsigned& v, int first_bits) {
  int shift = first_bits;
  for (int bytes_read = 1;; ++bytes_read) {
    if (bytes_read == max_compressed_bytes) return false;
    unsigned char byte;
    if (stream.read_data(&byte, 1) != 1) return false;
    v |= static_cast<unsigned>(byte & 0x7F) << shift;
    if ((byte & more_bytes) == 0) return true;
    shift += 7;
  }
}

}  // namespace

Stream::~Stream() = default;

bool Stream::write_compressed(unsigned int v) { return write_groups(*this, v); }

bool Stream::write_compressed(int v) {
  const unsigned m = magnitude(v);
  unsigned first = m & 0x3F;
  if (v < 0) first |= negative;
  if (m < 64) return write_byte(*this, first);
  if (!write_byte(*this, first | more_bytes)) return false;
  return write_groups(*this, m >> 6);
}

bool Stream::read_compressed(unsigned int& v) {
  unsigned char byte;
  if (read_data(&byte, 1) != 1) return false;
  v = byte & 0x7F;
  return (byte & more_bytes) == 0 || read_groups(*this, v, 7);
}

bool Stream::read_compressed(int& v) {
  unsigned char byte;
  if (read_data(&byte, 1) != 1) return false;
  unsigned m = byte & 0x3F;
  const bool ok = (byte & more_bytes) == 0 || read_groups(*this, m, 6);
  // Two's complement wrap-around: a magnitude of 2^31 gives the smallest int.
  v = static_cast<int>(ok && (byte & negative) ? 0u - m : m);
  return ok;
}

int Stream::get_compressed_size(int v) {
  unsigned rest = magnitude(v) >> 6;
  int size = 1;
  for (; rest != 0; rest >>= 7) ++size;
  return size;
}

}  // namespace Common
}  // namespace Kaldo_pelltide
