// Regexp: the compiled form of a terminal pattern of the address grammar (a
// literal written between backquotes in the definition): a flat list of
// elements (end of input, any character, repeat of the element before, a
// literal character, a character set) and the character sets of its bracket
// expressions. Matching belongs to the parser. Read-only once compiled.
#pragma once

#include <cstdint>
#include <vector>

#include "geocoding/grammar/charset.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Regexp {
 public:
  struct Element {
    enum Kind : std::uint8_t { end = 0, any = 1, repeat = 2, literal = 3, set = 4 };
    std::uint8_t kind;
    // The character of a literal, the index into the character sets of a set.
    std::int32_t value;
  };

  // Compiles the zero-terminated `pattern`; `length` plays no part. Throws
  // std::invalid_argument with the pattern's or its character sets' text.
  Regexp(const wchar_t* pattern, unsigned length);

  const std::vector<Element>& get_elements() const { return elements_; }
  const std::vector<Charset>& get_character_sets() const { return character_sets_; }

 private:
  std::vector<Element> elements_;
  std::vector<Charset> character_sets_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
