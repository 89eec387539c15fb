// What the writing routines of the CIM symbol JSON writer share: the object
// and member openings, the number, integer and string forms and the choice
// of a symbol's kind. Internal to the writer; each appends to the string given.
#pragma once

#include <cstddef>
#include <string>

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

class Symbol;

namespace Json_cim_writing {

/// Significant digits of the numbers of symbols, layers, markers and patterns,
/// and of property sets.
inline constexpr int k_member_digits = 17;
inline constexpr int k_set_digits = 15;
/// Geometry JSON export flags: precision lowered by 2, to 15 digits.
inline constexpr int k_geometry_flags = 16384;

/// prefix, text and suffix in one append (a few short pieces each time).
void append_framed(const char* prefix, std::size_t prefix_size, const char* text, const char* suffix,
                   std::size_t suffix_size, std::string& out);

/// {"type":"<kind>"
inline void open_object(const char* kind, std::string& out) { append_framed("{\"type\":\"", 9, kind, "\"", 1, out); }

/// ,"<key>":
inline void open_member(const char* key, std::string& out) { append_framed(",\"", 2, key, "\":", 2, out); }

/// Room for any number write_number writes.
inline constexpr int k_number_room = 32;

/// The n bytes of text at at; the end of what was written.
inline char* copy_text(const char* text, std::size_t n, char* at) {
  for (std::size_t i = 0; i < n; ++i) at[i] = text[i];
  return at + n;
}

/// General notation at at (k_number_room bytes free), as append_number; the
/// end of what was written.
char* write_number(double value, int digits, char* at);
/// General notation with digits significant digits; NaN as the bare word the
/// reader takes, infinities as literals beyond the double range (1e999).
void append_number(double value, int digits, std::string& out);
void append_integer(int value, std::string& out);
/// A JSON string: quotation mark, reverse solidus and control characters
/// escaped; every other byte as it is, NUL included (the reader refuses its
/// escape, not the byte).
void append_quoted(const std::string& text, std::string& out);

/// The symbol object of the kind the symbol fits (a text symbol, else the
/// point, line or polygon kind by the geometry-type tests); when it fits none,
/// as fallback_kind, or nothing when that is null.
void write_symbol_of_its_kind(const Symbol& symbol, const char* fallback_kind, std::string& out);

}  // namespace Json_cim_writing
}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
