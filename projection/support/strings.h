#pragma once
// Character-string routines of the projection engine: comparisons (exact,
// case-blind and the loose name comparison every engine name goes through),
// bounded copies, trimming, tests, hashing and byte <-> UTF-16 conversions.
// Wide strings are NUL-terminated 16-bit units read as UCS-2 (no surrogate
// pairs); wide forms carry the suffix _u. All routines are re-entrant and
// touch only their arguments. Case and white space follow the C library's
// default-locale tables; for wide units only units 0..254 fold.

#include <cstdint>

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

typedef uint16_t pe_uchar;

// Comparisons return 0 when equal, else the first differing pair of folded
// characters, first minus second (an ended string reads as 0).

// Upper-case folding, '-' equal to '_'; null strings are not accepted.
int pe_strcmp_i(const char* a, const char* b);
int pe_strcmp_i_u(const pe_uchar* a, const pe_uchar* b);

// Loose comparison: lower-case folding, white space, '(', ')', '-' and '_'
// skipped in both strings (wide: parentheses count); null reads as empty.
// n limits the number of significant characters compared: 0 compares
// nothing, a negative n has no limit.
int pe_strncmp_ci(const char* a, const char* b, int n);
int pe_strcmp_ci(const char* a, const char* b);
// n = significant characters of a (b begins with a).
int pe_strncmp_ci1(const char* a, const char* b);
// n = significant characters of b (a begins with b).
int pe_strncmp_ci2(const char* a, const char* b);
int pe_strncmp_ci_u(const pe_uchar* a, const pe_uchar* b, int n);
int pe_strcmp_ci_u(const pe_uchar* a, const pe_uchar* b);
int pe_strncmp_ci1_u(const pe_uchar* a, const pe_uchar* b);
int pe_strncmp_ci2_u(const pe_uchar* a, const pe_uchar* b);

// First position of text where the needle matches loosely; null for a null
// text or no match, the text itself for an empty (or null) needle.
const char* pe_strstr_ci(const char* text, const char* needle);

// Copies with the terminator; the count copied. Requires: src not null.
int pe_strcpy(char* dst, const char* src);
int pe_strcpy_u(pe_uchar* dst, const pe_uchar* src);
// Directory-walk callback that stops at the first file: copies the wide path
// into context (a wide buffer the caller sized for a path) and returns 1.
int pe_str_first_file_callback(void* context, const pe_uchar* path);
// Copies at most size - 1 characters and terminates; the count copied.
// A size of 0 or less writes nothing.
int pe_strncpy(char* dst, const char* src, int size);
int pe_strncpy_u(pe_uchar* dst, const pe_uchar* src, int size);
// Folding copies (dst may be src); null dst gives 0, null src is empty.
int pe_strupper(char* dst, const char* src);
int pe_strlower(char* dst, const char* src);
int pe_strlen_u(const pe_uchar* s);

// Removes trailing white space in place; returns s.
char* pe_str_strip(char* s);
// Strips trailing white space and returns the first non-blank inside s.
char* pe_str_trim(char* s);
// Trims both ends and moves the result to the start of s; returns s.
char* pe_str_trim_buf(char* s);
// 1 when every character is a digit, '+' or '-' (or white space when
// allow_blanks is not 0); null or empty gives 1.
int pe_str_isnumeric(const char* s, int allow_blanks);
// h = h * 65599 + byte over the unsigned bytes, modulo 2^32.
unsigned int pe_str_hashcode(const char* s);
int pe_str_uni_is_ascii(const char* s);
int pe_str_uni_is_ascii_u(const pe_uchar* s);

// Conversions: size is the destination's capacity with the terminator; a
// null destination gives 0, a null source an empty result; the result is
// the count written without the terminator.
// Bytes widen to the unit of the same value; size <= 0: no limit.
int pe_str_asc_to_uni(pe_uchar* dst, const char* src, int size);
// Units 0..255 narrow as they are, typographic quotes, primes and dashes
// fold to ASCII, other units are dropped; at most size - 1 source units are
// examined; size <= 0: no limit.
int pe_str_uni_to_asc(char* dst, const pe_uchar* src, int size);
// UTF-8 decoding; malformed sequences give U+003F; size <= 0: no limit.
int pe_str_utf8_to_uni(pe_uchar* dst, const char* src, int size);
// UTF-8 encoding of whole characters only; size 0 writes nothing, a
// negative size has no limit.
int pe_str_uni_to_utf8(char* dst, const pe_uchar* src, int size);
int pe_str_uni_to_utf8_len(const pe_uchar* src);
int pe_str_utf8_to_uni_len(const char* src);

// The wide display text of an object from its name and display name
// (mode 0 display, 1 name, 2 "display (name)", 3 "name (display)"); with
// only one of them non-empty, that one. Requires: dst holds 80 units beyond
// the display name's length.
pe_uchar* pe_str_names_to_buf(pe_uchar* dst, const char* name, const pe_uchar* display, int mode);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
