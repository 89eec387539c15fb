// House numbers and the ends of address ranges as typed groups (letters,
// digit runs, separator runs) with an optional fraction and suffix letter, and
// the relaxed postal comparison of two such values (which group may differ,
// with what parity, at what cost for a different number of groups).
// Pure functions over caller-owned values; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Geocoding {

// The kind of one group.
enum class Range_type : std::uint8_t {
  separator = 0,  // a run of "/", "-" and "."
  alpha = 1,      // exactly one letter
  numeric = 2,    // a run of digits
};

// The parity of one side of a range; the texts that name them are settings
// of the matching plugins.
enum class Enum_parity : std::uint8_t {
  parity_default = 0,  // not specified
  parity_odd = 1,
  parity_even = 2,
  parity_both = 3,
};

struct Group_info {
  // The group's characters, letters in upper case, up to the first character
  // of whatever follows: blanks skipped after it stay at its end ('12 ').
  std::wstring text;
  Range_type type = Range_type::separator;

  // A numeric group: the value of its leading digits (0 when it starts with
  // none; wraps at 2^32). Any other group: the code of its first character
  // (0 for an empty text).
  std::uint32_t to_number() const;
};

struct Parsed_range_groups {
  // The fraction; both 0 without one. The denominator is also 0 for a
  // fraction written as digits without a "/" ('12 34').
  std::uint32_t numerator = 0;
  std::uint32_t denominator = 0;
  // The upper-case letter written after the fraction; 0 when none.
  wchar_t suffix = 0;
  std::vector<Group_info> groups;

  // Parses the NUL-terminated `text` into `out` (cleared first). Writes into
  // the buffer: a NUL after the last non-blank character, every classified
  // character upper-cased, a leading "-" replaced by "0". False when the text
  // breaks the house-number grammar ('12#3', '1--3', '12 1/2AB'); `out` then
  // holds what was parsed so far. Without `allow_fractions`, a character
  // other than a letter, digit, blank, "/", "-" or "." fails the parse.
  // Requires: `text` is writable and NUL-terminated.
  static bool parse_range(wchar_t* text, bool allow_fractions, Parsed_range_groups& out);

  // Compares `a` with `b` group by group from the last group of the shorter
  // walk towards the first, tolerating one differing group (and, with
  // parity_both, a number-separator-number pair) whose numbers must have
  // `parity`. `count`: the groups that agree; `ratio` in [0, 1]: the factor
  // for the caller's score (smaller for fewer agreeing groups and, when not
  // `strict`, for unequal group counts: smaller/larger when `count_penalty`
  // <= -1, else 1 - difference x `count_penalty`). True when every compared
  // group agrees.
  static bool validate_USPS_range(const Parsed_range_groups& a, const Parsed_range_groups& b, unsigned& count,
                                  Enum_parity parity, double& ratio, bool strict, double count_penalty);
};

// The value 0-9 of a digit ("0"-"9" and the full-width U+FF10-U+FF19); 0 for
// any other character.
unsigned house_digit_value(wchar_t c);

// The house number of a letter group, the character whose code is the low 8
// bits of `number` read as UTF-8 ('A' for 65); empty for a byte from 0x80 up,
// which is no UTF-8 character by itself.
std::wstring house_letter_text(std::uint32_t number);

// The text read as a decimal integer (UTF-8, leading blanks and a sign
// accepted), low 32 bits; 0 when it is not a number. `index`, when given,
// receives the number of characters read.
long stol(const std::wstring& text, unsigned* index);

// The decimal text of `value` (no sign, no leading zeros).
template <class T>
std::wstring to_wstring(T value);
template <>
std::wstring to_wstring<unsigned int>(unsigned int value);

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
