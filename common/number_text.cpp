#include "common/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Kaldo_pelltide {
namespace Common {

namespace {

// 10^0 to 10^19, every power a 64-bit integer holds.
constexpr std::uint64_t powers_of_ten[20] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL,
};

// Rounds m * 2^q (a positive normal double: 2^52 <= m < 2^53) to p
// significant digits, 1 <= p <= 17, in exact integer arithmetic: the digits
// as n, 10^(p-1) <= n < 10^p, and the decimal exponent of the rounded value
// as e. False, for the library to decide, where the value lies exactly
// halfway between two candidates, and outside 10^(p-23) <= value < 2^64,
// where the products would not fit in 128 bits.
bool round_to_digits(std::uint64_t m, int q, int p, std::uint64_t& n, int& e) {
  using Wide = unsigned __int128;
  const std::uint64_t low = powers_of_ten[p - 1];
  const std::uint64_t high = powers_of_ten[p];
  const int binary_exponent = q + 52;  // 2^b <= value < 2^(b+1)
  if (binary_exponent >= 64) return false;
  const std::uint64_t whole_part = q >= 0 ? m << q : q > -64 ? m >> -q : 0;
  if (whole_part >= high) {
    // More than p digits before the point: the digits past the first p are
    // dropped, and the fraction bits tell whether a dropped half is exact.
    const bool fraction = q < 0 && (m & ((std::uint64_t{1} << -q) - 1)) != 0;
    int count = p + 1;
    while (count < 20 && whole_part >= powers_of_ten[count]) ++count;
    const std::uint64_t unit = powers_of_ten[count - p];
    const std::uint64_t dropped = whole_part % unit;
    const std::uint64_t half = unit / 2;
    n = whole_part / unit;
    e = count - 1;
    if (dropped >= half) {
      if (dropped == half && !fraction) return false;
      ++n;
    }
  } else {
    // value * 10^s with s = p - 1 - e, exactly: its integer part is the
    // digits, the bits below the point decide the rounding. The estimate of
    // e from the binary exponent can be one off either way; the digit count
    // of the product corrects it.
    e = (binary_exponent * 78913) >> 18;  // floor(b * log10(2)), near enough
    for (int tries = 0;; ++tries) {
      const int s = p - 1 - e;
      if (tries == 3 || s < 0 || s > 22) return false;
      Wide product = static_cast<Wide>(m) * powers_of_ten[std::min(s, 19)];
      if (s > 19) product *= powers_of_ten[s - 19];
      Wide scaled = 0;
      Wide rest = 0;
      Wide half = 0;
      if (q >= 0) {
        scaled = product << q;
      } else {
        const int shift = -q;
        if (shift >= 128) return false;
        scaled = product >> shift;
        rest = product & ((Wide{1} << shift) - 1);
        half = Wide{1} << (shift - 1);
      }
      if (scaled >= high) {
        ++e;
        continue;
      }
      if (scaled < low) {
        --e;
        continue;
      }
      n = static_cast<std::uint64_t>(scaled);
      if (q < 0 && rest >= half) {
        if (rest == half) return false;
        ++n;
      }
      break;
    }
  }
  if (n == high) {  // 9.99...95 rounded up to 10.0...0
    n = low;
    ++e;
  }
  return true;
}

// Writes the last `count` decimal digits of n ending just before `end`;
// returns n without them.
std::uint64_t write_digits_before(std::uint64_t n, int count, char* end) {
  static constexpr char pairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  for (; count >= 2; count -= 2) {
    const std::uint64_t pair = n % 100;
    n /= 100;
    end -= 2;
    end[0] = pairs[2 * pair];
    end[1] = pairs[2 * pair + 1];
  }
  if (count == 1) {
    *--end = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  return n;
}

// The layout of "%.*g" for the p significant digits n with exponent e:
// fixed where -4 <= e < p, else d.ddde+XX; trailing zeros dropped, and the
// point with them. The digits go straight to their places: a copy of bytes
// just stored one by one would stall on the store buffer.
char* write_general(bool negative, std::uint64_t n, int p, int e, char* at) {
  int length = p;
  while (length > 1 && n % 10 == 0) {
    n /= 10;
    --length;
  }
  if (negative) *at++ = '-';
  if (e < -4 || e >= p) {
    char* const first = at;
    if (length > 1) {
      n = write_digits_before(n, length - 1, at + length + 1);
      at[1] = '.';
      at += length + 1;
    } else {
      ++at;
    }
    *first = static_cast<char>('0' + n);
    *at++ = 'e';
    *at++ = e < 0 ? '-' : '+';
    int x = e < 0 ? -e : e;
    if (x >= 100) {
      *at++ = static_cast<char>('0' + x / 100);
      x %= 100;
    }
    *at++ = static_cast<char>('0' + x / 10);
    *at++ = static_cast<char>('0' + x % 10);
  } else if (e >= 0) {
    const int whole = e + 1;
    if (length <= whole) {
      write_digits_before(n, length, at + length);
      std::memset(at + length, '0', static_cast<std::size_t>(whole - length));
      at += whole;
    } else {
      n = write_digits_before(n, length - whole, at + length + 1);
      at[whole] = '.';
      write_digits_before(n, whole, at + whole);
      at += length + 1;
    }
  } else {
    *at++ = '0';
    *at++ = '.';
    std::memset(at, '0', static_cast<std::size_t>(-e - 1));
    at += -e - 1;
    write_digits_before(n, length, at + length);
    at += length;
  }
  return at;
}

}  // namespace

char* write_general_number(double value, int digits, char* at) {
  digits = std::clamp(digits, 0, 17);
  // A whole number with no more digits than the precision prints as its
  // integer digits; the integer conversion is the same text and faster still.
  static constexpr double limits[] = {1e1, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                      1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e15, 1e15};
  if (std::fabs(value) < limits[digits] && value == std::trunc(value) && !(value == 0 && std::signbit(value)))
    return std::to_chars(at, at + 32, static_cast<long long>(value)).ptr;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const unsigned biased_exponent = static_cast<unsigned>(bits >> 52) & 0x7FF;
  const bool negative = (bits >> 63) != 0;
  if ((bits << 1) == 0) {  // -0; +0 took the integer path
    *at++ = '-';
    *at++ = '0';
    return at;
  }
  // Subnormals, infinities and NaN, and exact halves, are left to the
  // library's conversion, which prints exactly what "%.*g" prints.
  const int p = std::max(digits, 1);
  std::uint64_t n = 0;
  int e = 0;
  if (biased_exponent != 0 && biased_exponent != 0x7FF &&
      round_to_digits((bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52),
                      static_cast<int>(biased_exponent) - 1075, p, n, e))
    return write_general(negative, n, p, e, at);
  return std::to_chars(at, at + 32, value, std::chars_format::general, digits).ptr;
}

}  // namespace Common
}  // namespace Kaldo_pelltide
