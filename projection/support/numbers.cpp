/*
 * Formats and parses doubles, reverses byte order and classifies special values. Number output
 * prints an exponent probe, uses it to choose fixed or exponent notation and tidies the fixed
 * text; pe_dtoa then turns the locale's decimal point into '.'. pe_atod makes the opposite
 * exchange on a copy before pe_atod_ld parses it.
 */
#include "projection/support/numbers.h"

#include <cerrno>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

constexpr int work_size_ = 64;

char locale_point_() {
  const lconv* lc = std::localeconv();
  return lc && lc->decimal_point && lc->decimal_point[0] ? lc->decimal_point[0] : '.';
}

char* skip_blanks_(char* s) {
  while (*s == ' ') ++s;
  return s;
}

// Drops trailing zeros of a fixed-notation number, keeping one digit after
// the point; appends ".0" when the text has no point at all.
void tidy_fixed_(char* s, char point) {
  char* dot = std::strchr(s, point);
  size_t n = std::strlen(s);
  // No point appears when no decimals were asked for: 5 at one digit prints as "5" and becomes
  // "5.0".
  if (!dot) {
    s[n++] = point;
    s[n++] = '0';
    s[n] = 0;
    return;
  }
  while (n > 0 && s[n - 1] == '0') --n;
  if (n > 0 && s[n - 1] == point) s[n++] = '0';
  s[n] = 0;
}

void write_general_(char* buffer, double x, int significant) {
  char work[work_size_];
  std::snprintf(work, sizeof work, "%*.*g", significant + 8, significant, x);
  std::strcpy(buffer, skip_blanks_(work));
}

// Swaps from the outer bytes inwards, so 01 02 03 04 becomes 04 03 02 01. Working on bytes avoids
// loading a wrongly ordered value as a float, which could alter a NaN pattern.
template <class T>
void reverse_bytes_(T* values, int n) {
  for (int i = 0; i < n; ++i) {
    unsigned char* b = reinterpret_cast<unsigned char*>(values + i);
    for (size_t lo = 0, hi = sizeof(T) - 1; lo < hi; ++lo, --hi) {
      unsigned char t = b[lo];
      b[lo] = b[hi];
      b[hi] = t;
    }
  }
}

uint64_t bits_(double x) {
  uint64_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}

}  // namespace

extern "C" {

char* pe_dtoa_ld(double x, char* buffer, int digits) {
  if (!buffer) return nullptr;
  // Infinities and NaN leave early because their printf text has no exponent for the probe to
  // read.
  if (std::isinf(x)) {
    std::strcpy(buffer, "Inf");
    return buffer;
  }
  if (std::isnan(x)) {
    std::strcpy(buffer, "NaN");
    return buffer;
  }
  int width = 9, precision = 1, significant = 1;
  bool full = false;
  if (digits >= 1) {
    const int p = digits > 16 ? 16 : digits;
    full = p == 16;
    width = p + 8 - (full ? 1 : 0);
    precision = p - (full ? 1 : 0);
    significant = p;
  }
  // The exponent probe decides between fixed and exponent notation.
  char probe[work_size_];
  std::snprintf(probe, sizeof probe, "%*.*e", width, precision, x);
  const char* e = std::strchr(probe, 'e');
  const int exponent = e ? std::atoi(e + 1) : 0;
  const char point = locale_point_();

  if (full && exponent <= 11) {
    // Digits 14 and 15 of "d.ddd..." sit 13 and 14 places after the point:
    // 00 or 99 there is binary noise on a number with 15 digits.
    const char* dot = std::strchr(probe, point);
    if (dot && std::strlen(dot) > 14) {
      const char a = dot[13], b = dot[14];
      if ((a == '0' && b == '0') || (a == '9' && b == '9')) significant = 15;
    }
  }
  const int after_first = significant - 1;

  // For 6378137 at 16 digits the 00 test leaves 15 digits and the exponent is 6, so 14 - 6 = 8
  // decimals are printed, then tidied to 6378137.0.
  if (exponent >= 0 && exponent <= after_first) {
    char work[work_size_];
    std::snprintf(work, sizeof work, "%*.*f", significant + 2, after_first - exponent, x);
    tidy_fixed_(work, point);
    std::strcpy(buffer, skip_blanks_(work));
  } else if (exponent > after_first) {
    // The number has more digits before the point than are significant: 1e16 has exponent 16
    // against 15 and prints as 1e+16.
    write_general_(buffer, x, significant);
  } else {
    const int decimals = after_first - exponent;
    // "-0.", 60 decimals and the NUL just fill work; one decimal more could be cut. At 16 digits
    // that starts at exponent -46.
    if (decimals + 3 > work_size_ - 1) {
      write_general_(buffer, x, significant);
      return buffer;
    }
    char work[work_size_];
    std::snprintf(work, sizeof work, "%*.*f", decimals + 3, decimals, x);
    tidy_fixed_(work, point);
    // 0.1 is printed with 15 decimals, tidies to "0.1" and stays fixed; 1.5e-10 has exponent -10
    // and does not. The limit of 24 characters also keeps the fixed text within the caller's
    // buffer.
    if (std::strlen(work) > 24 || exponent < -9)
      write_general_(buffer, x, significant);
    else
      std::strcpy(buffer, skip_blanks_(work));
  }
  return buffer;
}

char* pe_dtoa(double value, char* buffer, int digits) {
  if (!pe_dtoa_ld(value, buffer, digits)) return nullptr;
  const char point = locale_point_();
  if (point != '.') {
    if (char* p = std::strchr(buffer, point)) *p = '.';
  }
  return buffer;
}

double pe_atod_ld(const char* text) {
  if (!text || !*text) return 0.0;
  // Cleared so that an older ERANGE is not taken for this call's. Underflow sets ERANGE too, hence
  // the infinity test below; 1e309 stays infinite, while -1.797693134862316e308 becomes -DBL_MAX.
  errno = 0;
  double v = std::strtod(text, nullptr);
  // The 16-digit text of the largest double lies just beyond it; read it
  // back as the largest double instead of infinity.
  if (errno == ERANGE && std::isinf(v) && std::fabs(std::strtold(text, nullptr)) <= 1.797693134862316e308L)
    v = std::copysign(DBL_MAX, v);
  return v;
}

double pe_atod(const char* text) {
  if (!text || !*text) return 0.0;
  const char point = locale_point_();
  if (point == '.') return pe_atod_ld(text);
  char work[128];
  pe_strncpy(work, text, sizeof work);
  if (char* p = std::strchr(work, '.')) *p = point;
  return pe_atod_ld(work);
}

int pe_atoi(const char* text) { return text && *text ? std::atoi(text) : 0; }

char* pe_itoa(int value, char* buffer) {
  // The 11 characters of -2147483648 and the NUL make 12.
  if (buffer) std::snprintf(buffer, 12, "%d", value);
  return buffer;
}

void pe_qsort(void* items, int count, int size, int (*compare)(const void*, const void*)) {
  // Tested while still signed: a count of -1 cast to size_t would be enormous.
  if (items && count > 1 && size > 0) std::qsort(items, static_cast<size_t>(count), static_cast<size_t>(size), compare);
}

int pe_is_big_endian(void) {
  const uint16_t probe = 1;
  unsigned char first;
  std::memcpy(&first, &probe, 1);
  return first == 0 ? 1 : 0;
}

int pe_is_little_endian(void) { return pe_is_big_endian() ? 0 : 1; }

void pe_swap4_int(int* words, int n) { reverse_bytes_(words, n); }
void pe_swap4_flt(float* words, int n) { reverse_bytes_(words, n); }
void pe_swap8_dbl(double* values, int n) { reverse_bytes_(values, n); }

double pe_double_nan(void) {
  const uint64_t quiet = 0x7FF8000000000000ull;
  double x;
  std::memcpy(&x, &quiet, sizeof x);
  return x;
}

// A NaN has all exponent bits set and a nonzero fraction; an infinity has a zero fraction and
// gives 0. Testing bits does not depend on floating-point comparison, which fast-math options may
// change.
int pe_double_is_nan(double x) {
  const uint64_t u = bits_(x);
  return (u & 0x7FF0000000000000ull) == 0x7FF0000000000000ull && (u & 0x000FFFFFFFFFFFFFull) != 0;
}

double pe_double_infinity(int sign) { return sign < 0 ? -HUGE_VAL : HUGE_VAL; }
int pe_double_is_infinity(double x) { return std::isinf(x) ? 1 : 0; }
int pe_double_is_pos_infinity(double x) { return std::isinf(x) && x > 0 ? 1 : 0; }
int pe_double_is_neg_infinity(double x) { return std::isinf(x) && x < 0 ? 1 : 0; }

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
