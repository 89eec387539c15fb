// Case-insensitive comparison of geocoding names, keys and keywords
// (gc_stricmp) and the two character tables it and the text classifiers use.
// Pure functions over constant tables; any thread may call them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Kaldo_pelltide {
namespace Geocoding {

// Entry c is c, except that 'a' to 'z' map to 'A' to 'Z'.
extern const std::array<std::uint32_t, 128> ascii_upper;
// Entry c is c, except that 'A' to 'Z' map to 'a' to 'z'.
extern const std::array<std::uint32_t, 128> ascii_lower;

// Character classes of g_alphanumdot, combined as bits.
constexpr unsigned char gc_class_letter = 1;  // 'A'-'Z', 'a'-'z', '_'
constexpr unsigned char gc_class_digit = 2;   // '0'-'9'
constexpr unsigned char gc_class_dot = 4;     // '.', ':'
constexpr unsigned char gc_class_blank = 8;   // tab, LF, VT, FF, CR, space

// The class of every 8-bit character; 0 for everything else, including every
// byte from 0x80 up (wide characters from 128 up go to iswspace, iswdigit).
extern const std::array<unsigned char, 256> g_alphanumdot;

namespace Gc_string_detail {

inline std::uint32_t unit_(char c) { return static_cast<unsigned char>(c); }
inline std::uint32_t unit_(wchar_t c) { return static_cast<std::uint32_t>(c); }
// Upper-cases one code unit: below 128 through ascii_upper, a wide character
// from 128 up through towupper, a narrow byte from 0x80 up unchanged.
std::uint32_t upper_(char c);
std::uint32_t upper_(wchar_t c);

inline const char* text_(const std::string& s) { return s.c_str(); }
inline const wchar_t* text_(const std::wstring& s) { return s.c_str(); }
inline const char* text_(const char* s) { return s; }
inline const wchar_t* text_(const wchar_t* s) { return s; }

template <class A, class B>
int compare_(const A* a, const B* b) {
  for (;; ++a, ++b) {
    const std::uint32_t x = unit_(*a);
    const std::uint32_t y = unit_(*b);
    if (x == y) {
      if (x == 0) return 0;
      continue;
    }
    const std::uint32_t ux = upper_(*a);
    const std::uint32_t uy = upper_(*b);
    if (ux != uy) return static_cast<int>(ux) - static_cast<int>(uy);
    if (ux == 0) return 0;
  }
}

}  // namespace Gc_string_detail

// One wide character upper-cased: below 128 through ascii_upper, from 128
// up through towupper.
inline wchar_t gc_upper(wchar_t c) { return static_cast<wchar_t>(Gc_string_detail::upper_(c)); }
// White space: below 128 the blank class of g_alphanumdot, from 128 up what
// iswspace says.
bool gc_is_white(wchar_t c);
// `s` without the white space (gc_is_white) at both ends.
std::wstring gc_trim(const std::wstring& s);

// Compares two narrow or wide texts (std::string, std::wstring, literals and
// character arrays, narrow against wide by code unit) up to the first NUL,
// ignoring case: 0 when equal, otherwise negative or positive as strcmp orders
// the upper-cased characters.
template <class A, class B>
int gc_stricmp(const A& a, const B& b) {
  return Gc_string_detail::compare_(Gc_string_detail::text_(a), Gc_string_detail::text_(b));
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
