#include "common/string_utils.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "common/number_text.h"

namespace Kaldo_pelltide {
namespace Common {

namespace {

// Every formatter and parser works in a buffer of this size: at most 99
// characters of text and a terminator, on the stack.
constexpr unsigned number_buffer_size = 100;

void append_printed(std::string& s, const char* buffer, int n) {
  if (n >= 1 && n < static_cast<int>(number_buffer_size)) s.append(buffer, static_cast<size_t>(n));
}

// Copies at most 99 characters of the window into buffer and terminates it.
void copy_window(const char* text, unsigned len, char (&buffer)[number_buffer_size]) {
  const unsigned n = std::min(len, number_buffer_size - 1);
  if (n != 0) std::memcpy(buffer, text, n);
  buffer[n] = '\0';
}

// Parses the window of s from pos, cut at the end of s, with parse.
template <typename T>
unsigned parse_window(const std::string& s, unsigned pos, unsigned len, T& out,
                      unsigned (*parse)(const char*, unsigned, T&)) {
  if (pos >= s.size()) {
    out = T();
    return 0;
  }
  return parse(s.data() + pos, static_cast<unsigned>(std::min<size_t>(len, s.size() - pos)), out);
}

int clamp_to_int32(long value) { return static_cast<int>(std::max<long>(INT_MIN, std::min<long>(INT_MAX, value))); }

template <typename T, typename Parse>
unsigned parse_number(const char* text, unsigned len, T& out, Parse parse) {
  char buffer[number_buffer_size];
  copy_window(text, len, buffer);
  char* end = buffer;
  const T value = parse(buffer, &end);
  const unsigned consumed = static_cast<unsigned>(end - buffer);
  out = consumed != 0 ? value : T();
  return consumed;
}

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// Appends the run of decimal digits at text[i] to w, up to eight at a time,
// and moves i past it; significant counts the digits in w, leading zeros of a
// w still 0 not counted. False beyond 19 significant digits.
inline __attribute__((always_inline)) bool append_decimal_digits(const char* text, unsigned& i, unsigned n,
                                                                 std::uint64_t& w, int& significant) {
  static constexpr std::uint64_t powers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  if (w == 0)
    while (i < n && text[i] == '0') ++i;
  while (i < n && n >= 8) {
    std::uint64_t chunk;
    if (i + 8 <= n) {
      std::memcpy(&chunk, text + i, 8);
    } else {
      // The last eight bytes of the text, the ones already read shifted out.
      std::memcpy(&chunk, text + n - 8, 8);
      chunk >>= 8 * (i + 8 - n);
    }
    const int k = String_utils::leading_digits(chunk);
    if (k == 0) return true;
    if (significant + k > 19) break;  // the rest one by one, to stop where the limit is passed
    significant += k;
    // k < 8 digits are moved to the end of the word behind zeros.
    if (k < 8) chunk = (chunk << (8 * (8 - k))) | (0x3030303030303030ULL >> (8 * k));
    w = w * powers[k] + String_utils::eight_digits_value(chunk);
    i += static_cast<unsigned>(k);
    if (k < 8) return true;
  }
  for (; i < n && is_decimal_digit(text[i]); ++i) {
    if (++significant > 19) return false;
    w = w * 10 + static_cast<unsigned>(text[i] - '0');
  }
  return true;
}

// Reads [-]digits[.digits][(e|E)[+|-]digits] from text[0, n) when its value
// is w * 10^q with at most 19 significant digits, w <= 2^53 and |q| <= 22 (see
// String_utils::decimal_value). Returns the characters consumed, as strtod counts
// them, or 0 for any other text. Requires: text[0] is a digit, or a minus
// sign followed by a digit.
unsigned read_short_decimal(const char* text, unsigned n, double& out) {
  const bool negative = text[0] == '-';
  unsigned i = negative ? 1 : 0;
  std::uint64_t w = 0;
  int significant = 0;
  int q = 0;
  if (!append_decimal_digits(text, i, n, w, significant)) return 0;
  if (i < n && text[i] == '.') {
    const unsigned fraction = ++i;
    if (!append_decimal_digits(text, i, n, w, significant)) return 0;
    q = -static_cast<int>(i - fraction);
  }
  if (i < n && (text[i] | 0x20) == 'e') {
    unsigned j = i + 1;
    const bool negative_exponent = j < n && text[j] == '-';
    if (j < n && (text[j] == '-' || text[j] == '+')) ++j;
    if (j < n && is_decimal_digit(text[j])) {
      int exponent = 0;
      for (; j < n && is_decimal_digit(text[j]); ++j) {
        if (exponent > 1000) return 0;
        exponent = exponent * 10 + (text[j] - '0');
      }
      q += negative_exponent ? -exponent : exponent;
      i = j;
    }
  }
  return String_utils::decimal_value(w, q, negative, out) ? i : 0;
}

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

enum class Decode { ok, invalid_value, bad_lead, bad_continuation, truncated };

// Decodes the well-formed UTF-8 character at p within avail bytes. Bytes are
// read one at a time and only after the previous one continued the sequence,
// so a NUL-terminated text is never read past its terminator. used receives
// the bytes the character occupies (ok, invalid_value) or the bytes to drop
// (bad_lead: the lead; bad_continuation: the sequence so far and the offending byte).
Decode decode_utf8(const unsigned char* p, size_t avail, unsigned& code, unsigned& used) {
  if (avail == 0) return Decode::truncated;
  const unsigned char lead = p[0];
  used = 1;
  if (lead < 0x80) {
    code = lead;
    return Decode::ok;
  }
  unsigned length;
  unsigned min_value;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, min_value = 0x80, code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, min_value = 0x800, code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, min_value = 0x10000, code = lead & 0x07u;
  } else {
    return Decode::bad_lead;  // a continuation byte, C0/C1 (always overlong) or F5 and above
  }
  for (unsigned i = 1; i < length; ++i) {
    if (i >= avail) return Decode::truncated;
    used = i + 1;
    if (!is_continuation(p[i])) return Decode::bad_continuation;
    code = (code << 6) | (p[i] & 0x3Fu);
  }
  if (code < min_value || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return Decode::invalid_value;
  return Decode::ok;
}

}  // namespace

bool append_C32_to_UTF8(unsigned c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    const char bytes[] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    out.append(bytes, 2);
  } else if (c < 0x10000) {
    const char bytes[] = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                          static_cast<char>(0x80 | (c & 0x3F))};
    out.append(bytes, 3);
  } else if (c <= 0x10FFFF) {
    const char bytes[] = {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                          static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    out.append(bytes, 4);
  } else {
    return false;
  }
  return true;
}

void append_C32_to_UTF16(unsigned c, std::vector<unsigned short>& out) {
  if (c >= 0x10000) {
    out.push_back(static_cast<unsigned short>(0xD800 + ((c - 0x10000) >> 10)));
    out.push_back(static_cast<unsigned short>(0xDC00 + ((c - 0x10000) & 0x3FF)));
  } else {
    out.push_back(static_cast<unsigned short>(c));
  }
}

bool invalid_UTF8_point(unsigned char b) { return !is_continuation(b); }

unsigned read_C32_from_UTF8(const unsigned char* p, unsigned len, unsigned& code) {
  unsigned used = 0;
  return decode_utf8(p, len, code, used) == Decode::ok ? used : 0;
}

template <typename T>
std::string to_string(T value) {
  std::ostringstream stream;
  stream << value;
  return stream.str();
}
template std::string to_string<int>(int);
template std::string to_string<unsigned int>(unsigned int);

int String_utils::compare(const std::string& s, unsigned pos, unsigned len, const char* text, bool ignore_case) {
  if (pos > s.size()) throw std::out_of_range("String_utils::compare: position past the end");
  if (ignore_case) return strncasecmp(s.c_str() + pos, text, len);
  return s.compare(pos, len, text);
}

int String_utils::compare(const char* a, const char* b, unsigned len, bool ignore_case) {
  return ignore_case ? strncasecmp(a, b, len) : std::strncmp(a, b, len);
}

void String_utils::append_int32(int value, std::string& s) {
  char buffer[number_buffer_size];
  append_printed(s, buffer, std::snprintf(buffer, sizeof buffer, "%d", value));
}

void String_utils::append_size_t(unsigned value, std::string& s) {
  char buffer[number_buffer_size];
  append_printed(s, buffer, std::snprintf(buffer, sizeof buffer, "%u", value));
}

void String_utils::append_int64(long long value, std::string& s) {
  char buffer[number_buffer_size];
  append_printed(s, buffer, std::snprintf(buffer, sizeof buffer, "%lld", value));
}

void String_utils::append_int_as_hex(int value, int width, std::string& s) {
  char buffer[number_buffer_size];
  append_printed(s, buffer,
                 std::snprintf(buffer, sizeof buffer, "%0*x", std::max(width, 0), static_cast<unsigned>(value)));
}

void String_utils::append_double(double value, int digits, std::string& s) {
  char buffer[32];
  s.append(buffer, write_general_number(value, digits, buffer));
}

void String_utils::append_double(double value, std::string& s) { append_double(value, 17, s); }

unsigned String_utils::str_to_double(const char* text, unsigned len, double& out) {
  // Plain decimal numbers, by far the most common, are read in place without
  // the copy; both conversions round correctly, so they agree. Everything
  // strtod reads beyond them (white space, "+", hexadecimal, inf and nan,
  // values out of range) goes to strtod.
  const unsigned n = std::min(len, number_buffer_size - 1);
  const unsigned digit_at = n != 0 && text[0] == '-' ? 1 : 0;
  if (digit_at < n && text[digit_at] >= '0' && text[digit_at] <= '9' &&
      !(text[digit_at] == '0' && digit_at + 1 < n && (text[digit_at + 1] | 0x20) == 'x')) {
    if (const unsigned consumed = read_short_decimal(text, n, out)) return consumed;
    const std::from_chars_result result = std::from_chars(text, text + n, out);
    if (result.ec == std::errc()) return static_cast<unsigned>(result.ptr - text);
  }
  return parse_number(text, len, out, [](const char* b, char** e) { return std::strtod(b, e); });
}

unsigned String_utils::str_to_int32(const char* text, unsigned len, int& out) {
  return parse_number(text, len, out, [](const char* b, char** e) { return clamp_to_int32(std::strtol(b, e, 10)); });
}

unsigned String_utils::str_to_int64(const char* text, unsigned len, long long& out) {
  return parse_number(text, len, out, [](const char* b, char** e) { return std::strtoll(b, e, 10); });
}

unsigned String_utils::hex_str_to_int(const char* text, unsigned len, int& out) {
  return parse_number(text, len, out, [](const char* b, char** e) { return clamp_to_int32(std::strtol(b, e, 16)); });
}

unsigned String_utils::str_to_double(const std::string& s, unsigned pos, unsigned len, double& out) {
  return parse_window(s, pos, len, out, &String_utils::str_to_double);
}

unsigned String_utils::str_to_int32(const std::string& s, unsigned pos, unsigned len, int& out) {
  return parse_window(s, pos, len, out, &String_utils::str_to_int32);
}

unsigned String_utils::str_to_int64(const std::string& s, unsigned pos, unsigned len, long long& out) {
  return parse_window(s, pos, len, out, &String_utils::str_to_int64);
}

unsigned String_utils::hex_str_to_int(const std::string& s, unsigned pos, unsigned len, int& out) {
  return parse_window(s, pos, len, out, &String_utils::hex_str_to_int);
}

unsigned String_utils::append_UTF16_to_UTF8(const std::vector<unsigned short>& in, std::string& out) {
  out.reserve(out.size() + 3 * in.size() + 1);
  const size_t n = in.size();
  size_t i = 0;
  while (i < n) {
    const unsigned unit = in[i];
    unsigned code = unit;
    size_t units = 1;
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      const bool pair = unit <= 0xDBFF && i + 1 < n && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF;
      if (!pair) break;
      code = 0x10000 + (((unit & 0x3FFu) << 10) | (in[i + 1] & 0x3FFu));
      units = 2;
    }
    append_C32_to_UTF8(code, out);
    if (code == 0) break;  // appended, but the conversion ends at a zero unit
    i += units;
  }
  return static_cast<unsigned>(i);
}

unsigned String_utils::UTF16_to_UTF8(const std::vector<unsigned short>& in, std::string& out) {
  out.clear();
  return append_UTF16_to_UTF8(in, out);
}

int String_utils::append_wstring_to_string(const std::wstring& in, std::string& out) {
  out.reserve(out.size() + 3 * in.size() + 1);
  int converted = 0;
  for (const wchar_t c : in) {
    if (!append_C32_to_UTF8(static_cast<unsigned>(c), out)) break;
    ++converted;
    if (c == 0) break;
  }
  return converted;
}

int String_utils::wstring_to_string(const std::wstring& in, std::string& out) {
  std::string text;
  text.reserve(3 * in.size() + 1);
  for (const wchar_t c : in) {
    const unsigned code = static_cast<unsigned>(c);
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    append_C32_to_UTF8(code, text);  // appends nothing above U+10FFFF
  }
  out = std::move(text);
  return static_cast<int>(out.size());
}

int String_utils::string_to_wstring(const std::string& in, std::wstring& out) {
  std::wstring text;
  text.reserve(in.size());
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  size_t left = in.size();
  while (left != 0) {
    unsigned code = 0;
    unsigned used = 0;
    const Decode result = decode_utf8(p, left, code, used);
    if (result == Decode::truncated) break;
    if (result == Decode::ok) text.push_back(static_cast<wchar_t>(code));
    p += used;
    left -= used;
  }
  out = std::move(text);
  return static_cast<int>(out.size() * sizeof(wchar_t));
}

const char* String_utils::next_utf8(const char* p, int& code) {
  code = 0;
  unsigned value = 0;
  unsigned used = 0;
  // Four bytes at most are read, each only after its predecessor continued the
  // sequence, so the terminator of a cut sequence stops the read.
  if (decode_utf8(reinterpret_cast<const unsigned char*>(p), 4, value, used) != Decode::ok || value == 0)
    return nullptr;
  code = static_cast<int>(value);
  return p + used;
}

bool String_utils::UTF8_is_ASCII(const char* s, unsigned len) {
  for (unsigned i = 0; i < len && s[i] != '\0'; ++i) {
    if (static_cast<unsigned char>(s[i]) & 0x80) return false;
  }
  return true;
}

bool String_utils::UTF8_is_ASCII(const char* s) {
  for (; *s != '\0'; ++s) {
    if (static_cast<unsigned char>(*s) & 0x80) return false;
  }
  return true;
}

int String_utils::UTF8_to_UTF16(const std::string& in, std::vector<unsigned short>& out) {
  out.clear();
  out.reserve(in.size());
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const size_t n = in.size();
  size_t consumed = 0;
  while (consumed < n) {
    unsigned code = 0;
    const unsigned length =
        read_C32_from_UTF8(p + consumed, static_cast<unsigned>(std::min<size_t>(n - consumed, 4)), code);
    if (length == 0) break;
    consumed += length;
    append_C32_to_UTF16(code, out);
    if (code == 0) break;
  }
  return static_cast<int>(consumed);
}

}  // namespace Common
}  // namespace Kaldo_pelltide
