/*
 * Turns geohash text into bits and back, five bits to a character, with the first character in the
 * highest bits used. Both directions compute the same bit positions, so they must change together.
 */
#include "geometry/spatial_reference/geohash_helper.h"

#include <stdexcept>

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

constexpr char kAlphabet_[] = "0123456789bcdefghjkmnpqrstuvwxyz";

// The value of an alphabet character, -1 for any other byte.
int value_(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c < 'b' || c > 'z' || c == 'i' || c == 'l' || c == 'o') return -1;
  // Counts from b and steps back once for each skipped letter passed: k is 10 + 9 - 1 = 18, z is
  // 10 + 24 - 3 = 31. The results must match the positions in kAlphabet_.
  int v = 10 + (c - 'b');
  if (c > 'i') --v;
  if (c > 'l') --v;
  if (c > 'o') --v;
  return v;
}

}  // namespace

void Geohash_helper::encode_base32(const uint32_t bits[4], int n, int length, std::string& text) {
  text.clear();
  for (int i = 0; i < n; ++i) {
    const int low = 5 * (n - 1 - i);
    int v = 0;
    for (int b = 4; b >= 0; --b) v = (v << 1) | (get_bit(bits, low + b) ? 1 : 0);
    text.push_back(kAlphabet_[v]);
  }
  if (length < 0) length = 0;
  text.resize(static_cast<size_t>(length), '0');
}

void Geohash_helper::decode_base32(const std::string& text, uint32_t bits[4]) {
  // Cleared before the checks, so the caller's old bits are lost even when the text is refused.
  bits[0] = bits[1] = bits[2] = bits[3] = 0;
  const int n = static_cast<int>(text.size());
  if (n == 0 || n > max_decode_length) throw std::invalid_argument("geohash is too long");
  for (int i = 0; i < n; ++i) {
    const int v = value_(text[static_cast<size_t>(i)]);
    if (v < 0) throw std::invalid_argument("bad geohash");
    const int low = 5 * (n - 1 - i);
    for (int b = 0; b < 5; ++b) set_bit(bits, low + b, ((v >> b) & 1) != 0);
  }
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
