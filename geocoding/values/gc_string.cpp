// The character tables of gc_string.h and the upper-casing gc_stricmp uses.
#include "geocoding/values/gc_string.h"

#include <cwctype>

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

constexpr std::array<std::uint32_t, 128> make_upper_() {
  std::array<std::uint32_t, 128> t{};
  for (std::uint32_t c = 0; c < 128; ++c) t[c] = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
  return t;
}

constexpr std::array<std::uint32_t, 128> make_lower_() {
  std::array<std::uint32_t, 128> t{};
  for (std::uint32_t c = 0; c < 128; ++c) t[c] = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
  return t;
}

constexpr std::array<unsigned char, 256> make_classes_() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) {
    unsigned char k = 0;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') k = gc_class_letter;
    if (c >= '0' && c <= '9') k = gc_class_digit;
    if (c == '.' || c == ':') k = gc_class_dot;
    if (c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ') k = gc_class_blank;
    t[static_cast<std::size_t>(c)] = k;
  }
  return t;
}

}  // namespace

const std::array<std::uint32_t, 128> ascii_upper = make_upper_();
const std::array<std::uint32_t, 128> ascii_lower = make_lower_();
const std::array<unsigned char, 256> g_alphanumdot = make_classes_();

namespace Gc_string_detail {

std::uint32_t upper_(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 128 ? ascii_upper[u] : u;
}

std::uint32_t upper_(wchar_t c) {
  const auto u = static_cast<std::uint32_t>(c);
  return u < 128 ? ascii_upper[u] : static_cast<std::uint32_t>(std::towupper(static_cast<std::wint_t>(c)));
}

}  // namespace Gc_string_detail

bool gc_is_white(wchar_t c) {
  const auto u = static_cast<std::uint32_t>(c);
  if (u < 128) return (g_alphanumdot[u] & gc_class_blank) != 0;
  return std::iswspace(static_cast<std::wint_t>(c)) != 0;
}

std::wstring gc_trim(const std::wstring& s) {
  std::size_t first = 0;
  std::size_t last = s.size();
  while (first < last && gc_is_white(s[first])) ++first;
  while (last > first && gc_is_white(s[last - 1])) --last;
  return s.substr(first, last - first);
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
