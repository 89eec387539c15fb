#pragma once
// Number text, byte order and special doubles of the projection engine.
// pe_dtoa is the one number format of every engine text (WKT, XML, object
// files, messages): at most 16 significant digits, '.' as decimal point
// whatever the locale, no heap use. All routines are re-entrant.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// Writes value with at most digits significant digits (more than 16 counts
// as 16, less than 1 as 1): fixed notation with trailing zeros dropped but
// one digit kept after the point (6378137.0, 0.1), exponent notation for
// large exponents and below 1e-9 (1e+16, 1.5e-10), "Inf" and "NaN". When
// the 14th and 15th of 16 digits are 00 or 99, 15 digits are written, so
// that 0.1 prints as 0.1. Returns buffer (null for null). Requires: buffer
// holds 32 characters.
char* pe_dtoa(double value, char* buffer, int digits);
// The same with the locale's decimal-point character.
char* pe_dtoa_ld(double value, char* buffer, int digits);
// The leading number of text with '.' as decimal point; 0 for null or "".
// A finite text that rounds just past the largest double (as the 16-digit
// form of the largest double does) reads as the largest double.
double pe_atod(const char* text);
// The leading number of text in the locale's notation; 0 for null or "".
double pe_atod_ld(const char* text);
int pe_atoi(const char* text);
// "%d"; returns buffer. Requires: buffer holds 12 characters.
char* pe_itoa(int value, char* buffer);
void pe_qsort(void* items, int count, int size, int (*compare)(const void*, const void*));

int pe_is_big_endian(void);
int pe_is_little_endian(void);
// Reverse the bytes of each of n values in place; n <= 0 does nothing.
void pe_swap4_int(int* words, int n);
void pe_swap4_flt(float* words, int n);
void pe_swap8_dbl(double* values, int n);

// The quiet NaN 0x7FF8000000000000.
double pe_double_nan(void);
int pe_double_is_nan(double x);
// -infinity for a negative sign, else +infinity.
double pe_double_infinity(int sign);
int pe_double_is_infinity(double x);
int pe_double_is_pos_infinity(double x);
int pe_double_is_neg_infinity(double x);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
