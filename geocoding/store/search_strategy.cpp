/*
 * Supplies the per-character case folding and the strategy that accepts a character in either case
 * but no edit.
 */
#include "geocoding/store/search_strategy.h"

#include <cwctype>
#include <stdexcept>

#include "geocoding/values/gc_string.h"

namespace Kaldo_pelltide {
namespace Geocoding {

wchar_t lower_case_form(wchar_t c) {
  // The unsigned cast sends a negative wchar_t above 127, so it cannot index the table. From 128
  // up the result depends on the C locale.
  const auto u = static_cast<std::uint32_t>(c);
  if (u < 128) return static_cast<wchar_t>(ascii_lower[u]);
  return static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
}

wchar_t upper_case_form(wchar_t c) {
  const auto u = static_cast<std::uint32_t>(c);
  if (u < 128) return static_cast<wchar_t>(ascii_upper[u]);
  return static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
}

void Exact_search_strategy::get_search_vector(const wchar_t* text, unsigned length, unsigned position, Vector& out) {
  if (position >= length) throw std::out_of_range("Index is out of range");
  const wchar_t lo = lower_case_form(text[position]);
  const wchar_t up = upper_case_form(text[position]);
  out.characters.clear();
  if (lo == up) {
    out.characters.push_back(lo);
  } else {
    // Vector promises ascending characters: 'a' gives 'A' (65), then 'a' (97), while a digit gives
    // one entry.
    out.characters.push_back(lo < up ? lo : up);
    out.characters.push_back(lo < up ? up : lo);
  }
  // The caller may reuse out, so every remaining field is reset.
  out.skippable = false;
  out.free_children = false;
  out.substitutions.clear();
}

void Exact_search_strategy::set_spelling_sensitivity(double, bool* changed) {
  if (changed) *changed = false;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
