// The house-number grammar and the relaxed postal range comparison of
// house_number_ranges.h.
#include "geocoding/plugins/house_number_ranges.h"

#include <algorithm>
#include <cwctype>

#include "common/string_utils.h"
#include "geocoding/values/gc_string.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// The value is kept as two integers, not as a double, so that fractions can later be compared
// exactly through cross products.
struct House_fraction_character {
  std::uint32_t numerator;
  std::uint32_t denominator;
  wchar_t character;
};

// The vulgar fractions a house number may end with, in search order.
constexpr House_fraction_character house_fraction_characters[] = {
    {1, 4, L'\u00BC'}, {1, 2, L'\u00BD'}, {3, 4, L'\u00BE'}, {1, 3, L'\u2153'}, {2, 3, L'\u2154'},
    {1, 5, L'\u2155'}, {2, 5, L'\u2156'}, {3, 5, L'\u2157'}, {4, 5, L'\u2158'}, {1, 6, L'\u2159'},
    {5, 6, L'\u215A'}, {1, 8, L'\u215B'}, {3, 8, L'\u215C'}, {5, 8, L'\u215D'}, {7, 8, L'\u215E'},
};

bool house_is_letter_(wchar_t c) {
  // ASCII is classified by the table, independent of the locale; above that iswalpha answers, and
  // its result depends on the C locale in effect. Converting to unsigned first keeps a negative
  // wchar_t from indexing the table.
  const auto u = static_cast<std::uint32_t>(c);
  return u < 128 ? (g_alphanumdot[u] & gc_class_letter) != 0 : std::iswalpha(static_cast<std::wint_t>(c)) != 0;
}

bool house_is_digit_(wchar_t c) {
  const auto u = static_cast<std::uint32_t>(c);
  return u < 128 ? (g_alphanumdot[u] & gc_class_digit) != 0 : std::iswdigit(static_cast<std::wint_t>(c)) != 0;
}

// The walk's position in the text and the group being collected.
class House_range_parser_ {
 public:
  House_range_parser_(wchar_t* text, bool allow_fractions, Parsed_range_groups& out)
      : text_(text), allow_fractions_(allow_fractions), out_(out) {}

  // Runs once over the buffer as a small state machine: `previous` holds the type of the last
  // classified character, and a change of type opens a new group. Letters always open one, so
  // 'AB12' gives the groups 'A', 'B' and '12'. A fraction ends the walk, since fraction_ has to
  // account for the rest of the text.
  bool parse() {
    out_ = Parsed_range_groups();
    start_ = 0;
    while (text_[start_] != 0 && gc_is_white(text_[start_])) ++start_;
    std::size_t end = start_;
    for (std::size_t i = start_; text_[i] != 0; ++i)
      if (!gc_is_white(text_[i])) end = i + 1;
    // Trailing blanks are cut before the walk because fraction_ accepts a suffix letter only
    // directly before the NUL.
    text_[end] = 0;

    Range_type previous = Range_type::separator;
    bool dash = false;
    bool dot = false;
    std::size_t p = start_;
    for (;;) {
      wchar_t c = text_[p];
      if (c == L' ') {
        while (text_[p] != 0 && gc_is_white(text_[p])) ++p;
        // A digit after a blank starts a fraction once a group exists: '12 1/2' gives the group
        // '12 ' and the fraction 1/2. Otherwise the group stays open until the next one starts,
        // and the skipped blanks remain in its text.
        if (allow_fractions_ && has_group_() && house_is_digit_(text_[p])) {
          end_group_(p);
          return fraction_(p);
        }
        continue;
      }
      c = gc_upper(c);
      text_[p] = c;
      Range_type type;
      if (c == 0) {
        end_group_(p);
        return true;
      } else if (house_is_letter_(c)) {
        start_group_(p, Range_type::alpha);
        previous = Range_type::alpha;
        ++p;
        continue;
      } else if (house_is_digit_(c)) {
        type = Range_type::numeric;
      } else if (c == L'/' && p == start_ + 1) {
        // '1/2': the whole text is a fraction.
        out_.groups.clear();
        // The single character before the slash was already opened as a group; it is dropped here
        // unstored and read again from the start. '11/12' does not come this way and becomes the
        // groups '11', '/' and '12'.
        group_open_ = false;
        return fraction_(start_);
      } else if (c == L'/') {
        type = Range_type::separator;
      } else if (c == L'-') {
        if (dash) return false;
        // One dash and one dot are allowed in the whole text, and a leading dash counts: '-5' is
        // read as '05', while '-5-7' fails at the second dash.
        dash = true;
        if (p == start_) {
          text_[p] = L'0';
          type = Range_type::numeric;
        } else {
          type = Range_type::separator;
        }
      } else if (c == L'.') {
        if (dot) return false;
        dot = true;
        type = Range_type::separator;
      } else {
        if (!allow_fractions_) return false;
        // A character of no class ends the group and must begin a fraction, so '12' followed
        // directly by the one-half character gives the group '12' and 1/2.
        end_group_(p);
        return fraction_(p);
      }
      // Separators before the first group belong to none.
      if (type != previous) start_group_(p, type);
      previous = type;
      ++p;
    }
  }

 private:
  bool has_group_() const { return group_open_ || !out_.groups.empty(); }

  void start_group_(std::size_t p, Range_type type) {
    end_group_(p);
    group_open_ = true;
    group_start_ = p;
    group_type_ = type;
  }

  void end_group_(std::size_t p) {
    if (!group_open_) return;
    Group_info g;
    g.text.assign(text_ + group_start_, text_ + p);
    g.type = group_type_;
    out_.groups.push_back(std::move(g));
    group_open_ = false;
  }

  // The fraction and the suffix letter from `p` to the end.
  bool fraction_(std::size_t p) {
    while (text_[p] != 0 && gc_is_white(text_[p])) ++p;
    const wchar_t c = text_[p];
    const House_fraction_character* vulgar = nullptr;
    for (const House_fraction_character& f : house_fraction_characters)
      if (f.character == c) {
        vulgar = &f;
        break;
      }
    if (vulgar) {
      out_.numerator = vulgar->numerator;
      out_.denominator = vulgar->denominator;
      out_.suffix = 0;
      ++p;
    } else if (house_is_digit_(c)) {
      std::uint32_t numerator = 0;
      for (; text_[p] != 0 && text_[p] != L'/'; ++p) {
        if (!house_is_digit_(text_[p])) return false;
        numerator = numerator * 10 + house_digit_value(text_[p]);
      }
      out_.numerator = numerator;
      if (text_[p] == 0) return true;
      ++p;  // the "/"
      std::uint32_t denominator = 0;
      // Stops at the first non-digit instead of failing, because a suffix letter may follow
      // directly: '1/2a' yields 1, 2 and 'A'.
      for (; house_is_digit_(text_[p]); ++p) denominator = denominator * 10 + house_digit_value(text_[p]);
      out_.denominator = denominator;
    } else {
      return false;
    }
    if (text_[p] == 0) return true;
    const wchar_t s = gc_upper(text_[p]);
    if (!house_is_letter_(s)) return false;
    text_[p] = s;
    out_.suffix = s;
    return text_[p + 1] == 0;
  }

  wchar_t* text_;
  bool allow_fractions_;
  Parsed_range_groups& out_;
  std::size_t start_ = 0;
  bool group_open_ = false;
  std::size_t group_start_ = 0;
  Range_type group_type_ = Range_type::separator;
};

// The digit value of a group's last non-blank character: '12 ' (a number
// before a fraction) has the parity of 2, not of the blank.
unsigned house_last_digit_(const std::wstring& text) {
  std::size_t n = text.size();
  while (n > 0 && gc_is_white(text[n - 1])) --n;
  return n == 0 ? 0 : house_digit_value(text[n - 1]);
}

}  // namespace

unsigned house_digit_value(wchar_t c) {
  if (c >= L'0' && c <= L'9') return static_cast<unsigned>(c - L'0');
  if (c >= L'\uFF10' && c <= L'\uFF19') return static_cast<unsigned>(c - L'\uFF10');
  return 0;
}

std::uint32_t Group_info::to_number() const {
  if (type != Range_type::numeric) return text.empty() ? 0 : static_cast<std::uint32_t>(text[0]);
  std::uint32_t value = 0;
  for (wchar_t c : text) {
    if (!house_is_digit_(c)) break;
    value = value * 10 + house_digit_value(c);
  }
  return value;
}

bool Parsed_range_groups::parse_range(wchar_t* text, bool allow_fractions, Parsed_range_groups& out) {
  return House_range_parser_(text, allow_fractions, out).parse();
}

// A mismatch stops the walk, so `count` ends as the number of agreeing groups at the end of the
// texts, not at the front. With the default parity, 'N100' and 'S198' pass on the numbers, the
// letters then exceed the one tolerated difference, and the result is false with count 1 and ratio
// 6/7.
bool Parsed_range_groups::validate_USPS_range(const Parsed_range_groups& a, const Parsed_range_groups& b,
                                              unsigned& count, Enum_parity parity, double& ratio, bool strict,
                                              double count_penalty) {
  ratio = 1.0;
  count = static_cast<unsigned>(a.groups.size());
  const auto other_count = static_cast<unsigned>(b.groups.size());
  const bool fraction_differs = a.numerator != b.numerator || a.denominator != b.denominator;
  const bool suffix_differs = a.suffix != b.suffix;
  const bool one_differs = fraction_differs != suffix_differs;
  const bool both = parity == Enum_parity::parity_both;
  bool used = false;
  if (strict) {
    if (count != other_count || (fraction_differs && suffix_differs)) return false;
    if (one_differs) {
      if (!both) return false;
      // The fraction or the suffix has spent the one tolerated difference, so all groups must now
      // be equal.
      used = true;
    }
  } else {
    if (count != other_count) {
      const unsigned smaller = std::min(count, other_count);
      const unsigned larger = std::max(count, other_count);
      // For 2 groups against 3, a penalty of -1 gives 2/3 and a penalty of 0.25 gives 0.75; the
      // lower bound of 0 keeps many surplus groups from making the ratio negative.
      if (count_penalty <= -1.0)
        ratio = static_cast<double>(smaller) / static_cast<double>(larger);
      else
        ratio = std::max(0.0, 1.0 - static_cast<double>(larger - smaller) * count_penalty);
      count = smaller;
    }
    if (!both && parity != Enum_parity::parity_default && one_differs)
      ratio *= static_cast<double>(count) / static_cast<double>(count + 1);
  }
  if (count == 0) return true;

  unsigned passed = 0;
  bool letter_seen = false;
  bool remembered = false;
  unsigned remembered_at = 0;
  bool complete = true;
  for (unsigned i = count; i-- > 0;) {
    const Group_info& x = a.groups[i];
    const Group_info& y = b.groups[i];
    if (x.type != y.type) {
      complete = false;
      break;
    }
    if (x.text == y.text) {
      if (x.type == Range_type::alpha) letter_seen = true;
      ++passed;
      continue;
    }
    if (used || x.type == Range_type::separator) {
      complete = false;
      break;
    }
    if (!remembered) {
      if (x.type == Range_type::alpha) {
        const bool allowed = strict ? both : (both || parity == Enum_parity::parity_default);
        // An equal letter nearer the end rules out a differing one: 'A1B' against 'C1B' stops at
        // the first group with count 2. A permitted letter takes the whole tolerance and skips the
        // parity test.
        if (letter_seen || !allowed) {
          complete = false;
          break;
        }
        used = true;
        remembered = true;
        remembered_at = i;
        ++passed;
        continue;
      }
    } else {
      // Only the first number of a number-separator-number pair whose second
      // number differed may differ as well.
      const bool pair = x.type == Range_type::numeric && a.groups[remembered_at].type == Range_type::numeric &&
                        remembered_at == i + 2 && a.groups[i + 1].type == Range_type::separator && both;
      if (!pair) {
        complete = false;
        break;
      }
      // Take '10-1' against '20-9' with parity_both: 1 and 9 differ and are remembered at index 2,
      // the dashes agree, and 10 and 20 at index 0 are then allowed. Setting `used` makes any
      // difference further left fail.
      used = true;
    }
    // The last digit alone decides the parity, so the text is not converted and a long run of
    // digits cannot overflow.
    const bool odd_x = house_last_digit_(x.text) % 2 == 1;
    const bool odd_y = house_last_digit_(y.text) % 2 == 1;
    if ((parity == Enum_parity::parity_even && (odd_x || odd_y)) ||
        (parity == Enum_parity::parity_odd && !(odd_x && odd_y))) {
      complete = false;
      break;
    }
    remembered = true;
    remembered_at = i;
    ++passed;
  }
  // Adding 5 to both counts softens a mismatch: 2 of 3 groups give 7/8, not 2/3.
  ratio *= static_cast<double>(passed + 5) / static_cast<double>(count + 5);
  count = passed;
  return complete;
}

std::wstring house_letter_text(std::uint32_t number) {
  std::wstring out;
  Common::String_utils::string_to_wstring(std::string(1, static_cast<char>(number & 0xFFu)), out);
  return out;
}

long stol(const std::wstring& text, unsigned* index) {
  std::string narrow;
  Common::String_utils::wstring_to_string(text, narrow);
  long long value = 0;
  const unsigned read =
      Common::String_utils::str_to_int64(narrow.c_str(), static_cast<unsigned>(narrow.size()), value);
  if (index) *index = read;
  // Narrowing to 32 bits first gives the same result whether long has 32 or 64 bits; '4294967295'
  // reads as -1.
  return static_cast<long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

template <>
std::wstring to_wstring<unsigned int>(unsigned int value) {
  return std::to_wstring(value);
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
