/*
 * Writes text into a parser input as a blank, the characters and a closing 0, with the flag bytes
 * cleared to match.
 */
#include "geocoding/parsing/parser_input.h"

#include <cwchar>
#include <cwctype>

namespace Kaldo_pelltide {
namespace Geocoding {

void Parser_input::set(const wchar_t* value, bool trim) {
  const wchar_t* first = value;
  const wchar_t* last = value + std::wcslen(value);
  if (trim) {
    while (first < last && std::iswspace(static_cast<std::wint_t>(*first))) ++first;
    while (last > first && std::iswspace(static_cast<std::wint_t>(last[-1]))) --last;
  }
  // Five characters touch element 6, so a buffer of six or fewer elements grows to 12; the loops
  // below then never reallocate.
  const auto n = static_cast<unsigned>(last - first);
  // Grow once to the final size (the doubling rule of operator[] applies).
  text[n + 1];
  flags[n + 1];
  *text[0] = L' ';
  for (unsigned i = 0; i < n; ++i) *text[i + 1] = first[i];
  *text[n + 1] = 0;
  for (unsigned i = 0; i <= n + 1; ++i) *flags[i] = 0;
}

void Parser_input::reset() {
  text[1];
  *text[0] = 0;
  *text[1] = 0;
  *flags[0] = 0;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
