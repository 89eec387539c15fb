// Text helpers every engine uses: comparisons, numbers to text and back, and
// conversions between UTF-8 (the engine's string encoding), UTF-16 (Java's) and
// wide strings. All functions are stateless and may be called from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Common {

// Appends the UTF-8 form of the code point c (1 to 4 bytes). Surrogate values are
// encoded like any other (3 bytes). Returns false, appending nothing, above U+10FFFF.
bool append_C32_to_UTF8(unsigned c, std::string& out);

// Appends the UTF-16 form of the code point c: one unit, or from U+10000 on a
// surrogate pair, high unit first. Requires: c <= U+10FFFF.
void append_C32_to_UTF16(unsigned c, std::vector<unsigned short>& out);

// True when b cannot continue a UTF-8 sequence (b < 0x80 or b >= 0xC0).
bool invalid_UTF8_point(unsigned char b);

// Reads the character at p from at most len bytes and stores it in code.
// Returns its length (1 to 4), or 0 when p does not start a well-formed
// character: a bad lead byte, too few bytes, a byte that cannot continue, an
// overlong form, a surrogate or a value above U+10FFFF (code is then unspecified).
unsigned read_C32_from_UTF8(const unsigned char* p, unsigned len, unsigned& code);

// The decimal text of value as a standard output stream writes it.
// Instantiated for int and unsigned int.
template <typename T>
std::string to_string(T value);

class String_utils {
 public:
  String_utils() = delete;

  // Compares the substring of s from pos (at most len characters) with text.
  // ignore_case: the C library's case-insensitive comparison of at most len
  // characters. Otherwise the standard string comparison with the whole of text.
  // Returns a value with the sign of the difference.
  // Requires: pos <= s.size(); throws std::out_of_range otherwise.
  static int compare(const std::string& s, unsigned pos, unsigned len, const char* text, bool ignore_case);
  // strncasecmp or strncmp of at most len characters.
  static int compare(const char* a, const char* b, unsigned len, bool ignore_case);

  // Number formatting with the C library; the text is appended only when it has
  // 1 to 99 characters.
  static void append_int32(int value, std::string& s);                  // "%d"
  static void append_size_t(unsigned value, std::string& s);            // "%u"
  static void append_int64(long long value, std::string& s);            // "%lld"
  static void append_int_as_hex(int value, int width, std::string& s);  // "%0*x", width >= 0
  static void append_double(double value, int digits, std::string& s);  // "%.*g", digits 0..17
  static void append_double(double value, std::string& s);              // 17 digits

  // Number parsing. Each reads at most 99 characters of the window, always
  // stores the result (0 when nothing parsed, the nearest limit when out of
  // range) and returns the number of characters consumed (0 when nothing parsed).
  // Leading white space and a sign are accepted.
  static unsigned str_to_double(const char* text, unsigned len, double& out);
  static unsigned str_to_int32(const char* text, unsigned len, int& out);
  static unsigned str_to_int64(const char* text, unsigned len, long long& out);
  static unsigned hex_str_to_int(const char* text, unsigned len, int& out);  // optional 0x

  // Word-at-a-time tests for scanners, on eight bytes as read from memory on
  // a little-endian machine: how many of them, from the first, are decimal
  // digits (0 to 8), and whether one of them is b. Always inlined: a
  // scanner's loop calls them per word.
  static inline __attribute__((always_inline)) int leading_digits(std::uint64_t v) {
    // The top bit of each byte below '0' (the subtraction borrows) or above
    // '9' (the addition reaches 0x80, or the byte is 0x80 or more and the
    // subtraction leaves it there). A digit neither borrows nor carries, so
    // the lowest flag is exact; flags past it may be wrong and do not count.
    const std::uint64_t other = ((v - 0x3030303030303030) | (v + 0x4646464646464646) | v) & 0x8080808080808080;
    return other == 0 ? 8 : __builtin_ctzll(other) >> 3;
  }
  static inline __attribute__((always_inline)) bool has_byte(std::uint64_t v, unsigned char b) {
    return byte_flags(v, b) != 0;
  }
  // The high bit set in each byte equal to b and, past the first such byte,
  // maybe in others: the lowest bit set marks the first b.
  static inline __attribute__((always_inline)) std::uint64_t byte_flags(std::uint64_t v, unsigned char b) {
    const std::uint64_t x = v ^ (0x0101010101010101ULL * b);
    return (x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL;
  }
  // The value of eight decimal digit bytes read the same way (the first byte
  // the most significant digit).
  static inline __attribute__((always_inline)) std::uint64_t eight_digits_value(std::uint64_t v) {
    v -= 0x3030303030303030;
    v = (v * 10) + (v >> 8);  // pairs of digits
    return (((v & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
            (((v >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
           32;
  }
  // The decimal w * 10^q, negated when negative, when w <= 2^53 and |q| <= 22:
  // both are exact doubles, so one multiplication or division rounds
  // correctly and gives what every correctly rounding conversion gives. False,
  // out unchanged, for other w and q.
  // Inline: the parsers call it once per number.
  static bool decimal_value(std::uint64_t w, int q, bool negative, double& out) {
    static constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (w > (std::uint64_t(1) << 53) || q > 22 || q < -22) return false;
    const double value =
        q >= 0 ? static_cast<double>(w) * powers_of_ten[q] : static_cast<double>(w) / powers_of_ten[-q];
    out = negative ? -value : value;
    return true;
  }
  // The same over the window of s from pos, cut at the end of s; a window that
  // starts at or past the end parses nothing.
  static unsigned str_to_double(const std::string& s, unsigned pos, unsigned len, double& out);
  static unsigned str_to_int32(const std::string& s, unsigned pos, unsigned len, int& out);
  static unsigned str_to_int64(const std::string& s, unsigned pos, unsigned len, long long& out);
  static unsigned hex_str_to_int(const std::string& s, unsigned pos, unsigned len, int& out);

  // Appends the UTF-8 form of UTF-16 units. A valid surrogate pair becomes one
  // code point; any other surrogate ends the conversion with nothing appended
  // for it; a zero unit is appended and ends the conversion. Returns the index
  // of the unit at which it stopped (in.size() when it ran to the end).
  static unsigned append_UTF16_to_UTF8(const std::vector<unsigned short>& in, std::string& out);
  // Empties out, then append_UTF16_to_UTF8.
  static unsigned UTF16_to_UTF8(const std::vector<unsigned short>& in, std::string& out);

  // Appends each character; stops at the first one above U+10FFFF (not
  // appended) or after a zero character (appended). Returns the number of
  // characters converted.
  static int append_wstring_to_string(const std::wstring& in, std::string& out);
  // Replaces out by the UTF-8 text of in, skipping every character above
  // U+10FFFF and every surrogate. Returns the length of out in bytes.
  static int wstring_to_string(const std::wstring& in, std::string& out);
  // Replaces out by the characters of in, dropping what is not well-formed
  // UTF-8. Returns the size of out in bytes (characters x 4).
  static int string_to_wstring(const std::string& in, std::wstring& out);

  // Reads one character at p (the text must be NUL-terminated) into code.
  // Returns the pointer past it, or null (code 0) for an invalid character or NUL.
  static const char* next_utf8(const char* p, int& code);

  // False when a byte with bit 7 set occurs before the first zero byte within
  // the first len bytes (or, without len, before the terminating zero).
  static bool UTF8_is_ASCII(const char* s, unsigned len);
  static bool UTF8_is_ASCII(const char* s);

  // Replaces out by the UTF-16 units of in (pairs from U+10000 on). Stops at an
  // invalid character, after a zero character (appended) or at the end.
  // Returns the number of bytes consumed.
  static int UTF8_to_UTF16(const std::string& in, std::vector<unsigned short>& out);
};

}  // namespace Common
}  // namespace Kaldo_pelltide
