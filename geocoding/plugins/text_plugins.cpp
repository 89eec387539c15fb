// The text plugins of text_plugins.h.
#include "geocoding/plugins/text_plugins.h"

#include <algorithm>
#include <cstdint>

#include "geocoding/expressions/value_buffer.h"
#include "geocoding/plugins/boolean_plugins.h"
#include "geocoding/values/gc_string.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/property_set.h"
#include "geocoding/values/variant.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// Does not test `inputs` for null, so callers check the buffer first. The value goes through a
// local variant and is converted there, leaving the caller with its own text.
std::wstring text_plugin_input_(Value_buffer* inputs, unsigned index) {
  Variant v;
  inputs->get_value(index, v);
  return static_cast<std::wstring>(v);
}

void text_plugin_require_count_(Value_buffer* inputs, unsigned count) {
  if (!inputs || inputs->size() != count) throw Geocode_exception(Geocode_error::cannot_compute);
}

enum class Text_compare_outcome_ { less, equal, greater };

// Compares unsigned codes, so the order does not depend on whether wchar_t is signed. When one
// text is a prefix of the other, the shorter is less: "AB" comes before "ABC".
Text_compare_outcome_ text_compare_codes_(const std::wstring& a, const std::wstring& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<std::uint32_t>(a[i]);
    const auto cb = static_cast<std::uint32_t>(b[i]);
    if (ca != cb) return ca < cb ? Text_compare_outcome_::less : Text_compare_outcome_::greater;
  }
  if (a.size() == b.size()) return Text_compare_outcome_::equal;
  return a.size() < b.size() ? Text_compare_outcome_::less : Text_compare_outcome_::greater;
}

}  // namespace

void Plugin_NOP::calculate(Value_buffer* inputs, Property_set*, Variant& result) {
  result = Variant();
  if (inputs && inputs->size() > 0) inputs->get_value(0, result);
}

void Plugin_concatenate::calculate(Value_buffer* inputs, Property_set*, Variant& result) {
  result = Variant();
  // Returning before the join keeps the result an empty variant; a buffer whose inputs are all
  // empty texts gives an empty text instead.
  if (!inputs || inputs->size() == 0) return;
  std::wstring joined;
  for (unsigned i = 0; i < inputs->size(); ++i) joined += text_plugin_input_(inputs, i);
  result = Variant(std::move(joined));
}

void Plugin_substring::calculate(Value_buffer* inputs, Property_set*, Variant& result) {
  result = Variant();
  text_plugin_require_count_(inputs, 3);
  const std::wstring s = text_plugin_input_(inputs, 0);
  Variant v;
  inputs->get_value(1, v);
  // Read as int but held in 64 bits, so that the negation and additions below have room even for
  // INT_MIN.
  std::int64_t start = static_cast<int>(v);
  inputs->get_value(2, v);
  std::int64_t count = static_cast<int>(v);
  const auto d = static_cast<std::int64_t>(s.size());
  // The extra 1 makes -1 the position after the last character. For "abcdef" with start -1 and
  // count -2, start becomes 6, then 4 with count 2, and the result is "ef".
  if (start < 0) start = d + start + 1;
  if (count < 0) {
    start += count;
    count = -count;
  }
  // 64-bit arithmetic: a count of INT_MAX from any start cannot overflow.
  const std::int64_t b = std::min(std::max<std::int64_t>(start, 0), d);
  // `b` lies between 0 and d and `count` is no longer negative, so `e` never precedes `b` and
  // substr gets a start within the text.
  const std::int64_t e = std::min(b + count, d);
  result = Variant(s.substr(static_cast<std::size_t>(b), static_cast<std::size_t>(e - b)));
}

void Plugin_translate::Table::initialize(const wchar_t* from, const wchar_t* to) {
  reset();
  if (!from) from = L"";
  if (!to) to = L"";
  for (; *from; ++from) {
    const auto c = static_cast<std::uint32_t>(*from);
    if (c > 0xFFFF) continue;
    // The high byte of the code selects the page and the low byte the entry: 'a' (0x61) is entry
    // 0x61 of page 0.
    std::unique_ptr<Page_>& page = pages_[c >> 8];
    if (!page) {
      page.reset(new Page_);
      // The page is filled with `keep` so that unlisted characters sharing it pass through; a
      // zero-filled page would delete them.
      page->fill(keep);
    }
    (*page)[c & 0xFF] = static_cast<std::uint32_t>(*to);
    // `to` stops at its terminator, so the remaining characters of `from` are stored as 0, meaning
    // delete. From "abc" to "x" turns a into x and drops b and c.
    if (*to) ++to;
  }
  initialized_ = true;
}

std::uint32_t Plugin_translate::Table::get(wchar_t c) const {
  const auto u = static_cast<std::uint32_t>(c);
  // The range test must precede the page lookup, since a code above 0xFFFF would index beyond the
  // 256 pages.
  if (!initialized_ || u > 0xFFFF || !pages_[u >> 8]) return u;
  return (*pages_[u >> 8])[u & 0xFF];
}

void Plugin_translate::Table::reset() {
  // With no pages left, get returns each character's own code, so a table that has been reset
  // translates nothing.
  for (auto& page : pages_) page.reset();
}

void Plugin_translate::initialize(Property_set& settings, const std::vector<Equivalency_table*>*,
                                  const std::unordered_map<std::string, unsigned>&) {
  std::wstring from;
  std::wstring to;
  get_property<std::wstring>(settings, "Translate::From", std::wstring(), from);
  get_property<std::wstring>(settings, "Translate::To", std::wstring(), to);
  // c_str() ends each setting at its first NUL.
  table_.initialize(from.c_str(), to.c_str());
}

void Plugin_translate::calculate(Value_buffer* inputs, Property_set*, Variant& result) {
  result = Variant();
  const unsigned n = inputs ? inputs->size() : 0;
  if (n != 1 && n != 3) throw Geocode_exception(Geocode_error::cannot_compute);
  const std::wstring s = text_plugin_input_(inputs, 0);
  // The per-call translation is built in a local table, so table_ stays as initialize left it for
  // later calls with one input.
  Table call_table;
  const Table* table = &table_;
  if (n == 3) {
    const std::wstring from = text_plugin_input_(inputs, 1);
    const std::wstring to = text_plugin_input_(inputs, 2);
    call_table.initialize(from.c_str(), to.c_str());
    table = &call_table;
  }
  std::wstring out;
  out.reserve(s.size());
  for (wchar_t c : s) {
    // The text ends at its first NUL, and nothing after it is translated.
    if (c == L'\0') break;
    const std::uint32_t m = table->get(c);
    if (m == 0) continue;
    // A character without a page comes back as its own code and is appended unchanged, just as
    // with `keep`.
    out += m == Table::keep ? c : static_cast<wchar_t>(m);
  }
  result = Variant(std::move(out));
}

void Plugin_compare::initialize(Property_set& settings, const std::vector<Equivalency_table*>*,
                                const std::unordered_map<std::string, unsigned>&) {
  get_property<bool>(settings, "CaseSensitive", true, case_sensitive_);
  get_property<bool>(settings, "AsText", false, as_text_);
}

void Plugin_compare::calculate(Value_buffer* inputs, Property_set*, Variant& result) {
  // Set before the checks, so `result` holds false if an exception leaves this method.
  result = Variant(false);
  text_plugin_require_count_(inputs, 3);
  Variant left;
  Variant right;
  inputs->get_value(0, left);
  inputs->get_value(2, right);
  const std::wstring op = text_plugin_input_(inputs, 1);
  // Each operator is reduced to the outcomes it accepts: ">=" sets equal and greater. Matching is
  // exact, so "> " with a trailing space sets no flag and throws.
  const bool accepts_equal = op == L"=" || op == L">=" || op == L"<=";
  const bool accepts_less = op == L"<" || op == L"<=";
  const bool accepts_greater = op == L">" || op == L">=";
  if (!accepts_equal && !accepts_less && !accepts_greater) throw Geocode_exception(Geocode_error::cannot_compute);

  using Type = Variant::Variant_type;
  Text_compare_outcome_ outcome;
  // Both sides must convert for a numeric comparison. As numbers 10 is greater than 9, while as
  // text "10" comes before "9".
  if (!as_text_ && to_numeric(left, true) && to_numeric(right, true)) {
    // Two integers are compared directly, without a subtraction in floating point.
    if (left.type == Type::integer && right.type == Type::integer) {
      outcome = left.value.i == right.value.i  ? Text_compare_outcome_::equal
                : left.value.i < right.value.i ? Text_compare_outcome_::less
                                               : Text_compare_outcome_::greater;
    } else {
      const double d = static_cast<double>(left) - static_cast<double>(right);
      // A NaN difference counts as greater.
      outcome = d == 0.0 ? Text_compare_outcome_::equal
                : d < 0.0 ? Text_compare_outcome_::less
                          : Text_compare_outcome_::greater;
    }
  } else {
    std::wstring a = static_cast<std::wstring>(left);
    std::wstring b = static_cast<std::wstring>(right);
    if (!case_sensitive_) {
      for (wchar_t& c : a) c = gc_upper(c);
      for (wchar_t& c : b) c = gc_upper(c);
    }
    outcome = text_compare_codes_(a, b);
  }
  // The outcome is looked up in the flags: 3 "<=" 5 gives less, which "<=" accepts, so the result
  // is true.
  switch (outcome) {
    case Text_compare_outcome_::equal: result = Variant(accepts_equal); break;
    case Text_compare_outcome_::less: result = Variant(accepts_less); break;
    case Text_compare_outcome_::greater: result = Variant(accepts_greater); break;
  }
}

void Plugin_select::initialize(Property_set& settings, const std::vector<Equivalency_table*>*,
                               const std::unordered_map<std::string, unsigned>&) {
  get_property<bool>(settings, "IgnoreSpaces", true, ignore_spaces_);
}

void Plugin_select::calculate(Value_buffer* inputs, Property_set*, Variant& result) {
  result = Variant();
  if (!inputs) throw Geocode_exception(Geocode_error::cannot_compute);
  Variant condition;
  inputs->get_value(0, condition);
  // The condition's text counts up to its first NUL.
  if (condition.type == Variant::Variant_type::text) {
    // For a text of '1', NUL, '0' the position is 1 and the text is cut to "1". Only this local
    // condition is cut, not the value delivered.
    const std::size_t nul = condition.text.find(L'\0');
    if (nul != std::wstring::npos) condition.text.resize(nul);
  }
  inputs->get_value(plugin_truth_value(condition, ignore_spaces_) ? 1 : 2, result);
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
