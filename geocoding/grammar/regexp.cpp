/*
 * Compiles a pattern in one left-to-right pass into a flat element list, with bracket expressions
 * stored apart and referred to by index. For example, "[ab]+$" becomes set 0, repeat, end. A
 * malformed pattern throws from the constructor, so no half-compiled object is left.
 */
#include "geocoding/grammar/regexp.h"

#include <cwchar>
#include <stdexcept>
#include <string>

namespace Kaldo_pelltide {
namespace Geocoding {

Regexp::Regexp(const wchar_t* pattern, unsigned) {
  const std::size_t n = std::wcslen(pattern);
  auto add = [this](std::uint8_t kind, std::int32_t value) { elements_.push_back(Element{kind, value}); };
  for (std::size_t i = 0; i < n; ++i) {
    const wchar_t c = pattern[i];
    switch (c) {
      case L'$':
        // The end element can therefore only be the last one in the list.
        if (i + 1 != n)
          throw std::invalid_argument("Invalid regular expression: $ symbol can not be followed by any chracter");
        add(Element::end, 0);
        break;
      case L'\'':
        if (i + 1 == n) throw std::invalid_argument("Invalid regular expression: escape character at the end of the string");
        ++i;
        add(Element::literal, pattern[i] == L't' ? L'\t' : pattern[i]);
        break;
      case L'+':
        if (i == 0) throw std::invalid_argument("Invalid regular expression: + symbol cannot start regular expression");
        // Repeat is an element of its own after the one it applies to, so a reader of the list has
        // to look one element ahead.
        add(Element::repeat, 0);
        break;
      case L'.':
        add(Element::any, 0);
        break;
      case L'[': {
        std::wstring members;
        std::size_t j = i + 1;
        for (;; ++j) {
          if (j >= n) throw std::invalid_argument("Regular expression range is not closed");
          // Testing for the bracket before the escape still lets an escaped bracket in as a
          // member, since the escape branch steps over it. The characters $, + and . are plain
          // members here.
          if (pattern[j] == L']') break;
          if (pattern[j] == L'\\') {
            if (j + 1 == n) throw std::invalid_argument("Invalid regular expression");
            ++j;
            members += pattern[j] == L't' ? L'\t' : pattern[j];
          } else {
            members += pattern[j];
          }
        }
        Charset set;
        set.initialize(members.c_str(), false);
        character_sets_.push_back(std::move(set));
        add(Element::set, static_cast<std::int32_t>(character_sets_.size() - 1));
        // Leaves i on the closing bracket, and the loop's own increment moves past it.
        i = j;
        break;
      }
      default:
        add(Element::literal, c);
    }
  }
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
