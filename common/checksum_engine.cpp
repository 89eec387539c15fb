#include "common/checksum_engine.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kaldo_pelltide {
namespace Common {

namespace {

constexpr unsigned modulus = 65521;

#if defined(__SSE2__)
// Adds chunks × 32 bytes to the sums (which stay below 2^32 for a block).
// Over a chunk x_0 … x_31: b += 32 a + sum (32 - j) x_j and a += sum x_j; the
// byte sums come from SAD against zero, the weighted ones from 16-bit
// multiply-adds, and the 32 a terms are gathered as 32 × the prefix sums.
const unsigned char* add_chunks(const unsigned char* p, unsigned chunks, unsigned& a, unsigned& b) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i w_0 = _mm_setr_epi16(32, 31, 30, 29, 28, 27, 26, 25);
  const __m128i w_1 = _mm_setr_epi16(24, 23, 22, 21, 20, 19, 18, 17);
  const __m128i w_2 = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i w_3 = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  __m128i sum_a = zero, sum_b = zero, prefix = zero;
  b += a * chunks * 32;
  for (unsigned c = 0; c < chunks; ++c, p += 32) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    prefix = _mm_add_epi32(prefix, sum_a);
    sum_a = _mm_add_epi32(sum_a, _mm_add_epi32(_mm_sad_epu8(x, zero), _mm_sad_epu8(y, zero)));
    sum_b = _mm_add_epi32(sum_b, _mm_madd_epi16(_mm_unpacklo_epi8(x, zero), w_0));
    sum_b = _mm_add_epi32(sum_b, _mm_madd_epi16(_mm_unpackhi_epi8(x, zero), w_1));
    sum_b = _mm_add_epi32(sum_b, _mm_madd_epi16(_mm_unpacklo_epi8(y, zero), w_2));
    sum_b = _mm_add_epi32(sum_b, _mm_madd_epi16(_mm_unpackhi_epi8(y, zero), w_3));
  }
  sum_b = _mm_add_epi32(sum_b, _mm_slli_epi32(prefix, 5));
  std::uint32_t lanes_a[4], lanes_b[4];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes_a), sum_a);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes_b), sum_b);
  a += lanes_a[0] + lanes_a[1] + lanes_a[2] + lanes_a[3];
  b += lanes_b[0] + lanes_b[1] + lanes_b[2] + lanes_b[3];
  return p;
}
#endif

}  // namespace

void Checksum_engine::add_data(const void* data, unsigned len) {
  cached_ = 0;
  const auto* p = static_cast<const unsigned char*>(data);
  unsigned a = a_;
  unsigned b = b_;
  while (len != 0) {
    unsigned run = len < block_ ? len : block_;
    len -= run;
#if defined(__SSE2__)
    p = add_chunks(p, run / 32, a, b);
    run %= 32;
#endif
    for (const unsigned char* end = p + run; p != end; ++p) {
      a += *p;
      b += a;
    }
    a %= modulus;
    b %= modulus;
  }
  a_ = a;
  b_ = b;
}

unsigned Checksum_engine::get_checksum() {
  if (cached_ != 0) return cached_;
  cached_ = a_ | (b_ << 16);
  a_ = 1;
  b_ = 0;
  return cached_;
}

}  // namespace Common
}  // namespace Kaldo_pelltide
