#include "geocoding/plugins/advanced_score_calculator.h"

#include <algorithm>
#include <cwchar>

#include "common/string_utils.h"
#include "geocoding/values/gc_string.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// FNV-1a over both texts, each closed by a zero code, so (AB, C) and (A, BC)
// differ.
std::uint64_t score_pair_hash_(const wchar_t* a, const wchar_t* b) {
  std::uint64_t h = 1469598103934665603ull;
  for (const wchar_t* t : {a, b}) {
    for (; *t; ++t) {
      h ^= static_cast<std::uint32_t>(*t);
      h *= 1099511628211ull;
    }
    h *= 1099511628211ull;
  }
  return h;
}

// Reads the leading decimal integer of a wide text as str_to_int64 does;
// false when the text does not begin with one.
bool score_leading_integer_(const wchar_t* text, long long& value) {
  std::string narrow;
  Common::String_utils::wstring_to_string(std::wstring(text), narrow);
  return Common::String_utils::str_to_int64(narrow.c_str(), static_cast<unsigned>(narrow.size()), value) != 0;
}

}  // namespace

Advanced_score_calculator::Advanced_score_calculator() { cache_.reserve(cache_size); }

void Advanced_score_calculator::reset() {
  substitutions_.clear();
  cost_table_.reset();
  cache_.clear();
  try_integers_ = false;
}

void Advanced_score_calculator::set_scoring_mode(const std::wstring& mode) {
  try_integers_ = mode.size() == 11 && gc_stricmp(mode, L"TryIntegers") == 0;
}

void Advanced_score_calculator::set_insignificant_character(const std::wstring& characters, double cost) {
  for (wchar_t c : characters) cost_table_.add_item(c, cost);
}

void Advanced_score_calculator::set_double_characters(const std::wstring& characters, double cost) {
  cost_table_.set_double_chars(characters, cost);
}

void Advanced_score_calculator::add_cost_item(wchar_t c, const std::wstring& replacements, double cost) {
  cost_table_.add_item(c, replacements, cost);
}

void Advanced_score_calculator::add_substitution(const std::wstring& from, const std::wstring& to, double cost) {
  substitutions_.add(from, to, cost);
}

Advanced_score_calculator::Cached_score_* Advanced_score_calculator::find_cached_(const wchar_t* a, const wchar_t* b,
                                                                                  std::uint64_t hash) {
  for (Cached_score_& record : cache_)
    if (record.hash == hash && record.first == a && record.second == b) return &record;
  return nullptr;
}

bool Advanced_score_calculator::find_score(const wchar_t* a, const wchar_t* b, double* score) {
  Cached_score_* record = find_cached_(a, b, score_pair_hash_(a, b));
  if (!record) return false;
  record->used = ++use_clock_;
  *score = record->score;
  return true;
}

void Advanced_score_calculator::add_score(const wchar_t* a, const wchar_t* b, double score) {
  add_score_(a, b, score_pair_hash_(a, b), score);
}

void Advanced_score_calculator::add_score_(const wchar_t* a, const wchar_t* b, std::uint64_t hash, double score) {
  Cached_score_* record = nullptr;
  if (cache_.size() < cache_size) {
    cache_.push_back(Cached_score_());
    record = &cache_.back();
  } else {
    record = &*std::min_element(cache_.begin(), cache_.end(),
                                [](const Cached_score_& x, const Cached_score_& y) { return x.used < y.used; });
  }
  record->hash = hash;
  record->first.assign(a);
  record->second.assign(b);
  record->score = score;
  record->used = ++use_clock_;
}

double Advanced_score_calculator::levenshtein_(const wchar_t* a, std::size_t n, const wchar_t* b, std::size_t m) {
  if (n == 0 && m == 0) return 1.0;
  ++evaluations_;
  const double unit = max_cost_;
  const std::size_t width = m + 1;
  if (previous_row_.size() < width) {
    previous_row_.resize(width);
    current_row_.resize(width);
    insert_costs_.resize(width);
    insert_double_costs_.resize(width);
  }
  double* previous = previous_row_.data();
  double* current = current_row_.data();
  for (std::size_t j = 0; j <= m; ++j) previous[j] = static_cast<double>(j) * unit;
  // Insertion costs depend only on the column: a character of b next to an
  // equal one is a doubling, cheaper to insert where it also matches a's.
  for (std::size_t j = 1; j <= m; ++j) {
    const wchar_t y = b[j - 1];
    insert_costs_[j] = cost_table_.get_cost(y);
    const bool doubled = (j >= 2 && b[j - 2] == y) || (j < m && b[j] == y);
    insert_double_costs_[j] = doubled ? cost_table_.get_double_char_cost(y) : insert_costs_[j];
  }
  for (std::size_t i = 1; i <= n; ++i) {
    const wchar_t x = a[i - 1];
    const double remove = cost_table_.get_cost(x);
    const bool doubled = (i >= 2 && a[i - 2] == x) || (i < n && a[i] == x);
    const double remove_double = doubled ? cost_table_.get_double_char_cost(x) : remove;
    current[0] = static_cast<double>(i) * unit;
    for (std::size_t j = 1; j <= m; ++j) {
      const wchar_t y = b[j - 1];
      const bool same = x == y;
      const double replace = (same ? 0.0 : cost_table_.get_cost(x, y)) + previous[j - 1];
      const double insert = (same ? insert_double_costs_[j] : insert_costs_[j]) + current[j - 1];
      const double del = (same ? remove_double : remove) + previous[j];
      current[j] = std::min(replace, std::min(insert, del));
    }
    std::swap(previous, current);
  }
  const double l = static_cast<double>(std::max(n, m) + 1);
  return 1.0 - previous[m] / (l * unit);
}

double Advanced_score_calculator::calculate_levenshtein_score(const wchar_t* a, const wchar_t* b) {
  return levenshtein_(a, std::wcslen(a), b, std::wcslen(b));
}

double Advanced_score_calculator::max_score_(const std::wstring& text, const wchar_t* target,
                                             std::size_t target_length, unsigned start, const bool* mask,
                                             unsigned mask_length, unsigned mask_offset, bool outermost) {
  double result = levenshtein_(text.c_str(), text.size(), target, target_length);
  if (result == 1.0) return result;
  auto& substitutions = substitutions_.items();
  // The vector is not changed below, only its flags: index it, as the
  // recursion walks it too.
  for (std::size_t k = 0; k < substitutions.size(); ++k) {
    if (evaluations_ >= max_distance_evaluations) break;
    Substitution& s = substitutions[k];
    if (s.exhausted) continue;
    const std::size_t p = text.find(s.from, start);
    if (p == std::wstring::npos) {
      // Nowhere in the first text: no deeper level can find it either.
      if (outermost) s.exhausted = true;
      continue;
    }
    const auto shift = static_cast<unsigned>(p - start);
    if (mask && shift + mask_offset < mask_length && mask[shift + mask_offset]) continue;
    for (const std::wstring& r : s.to) {
      if (evaluations_ >= max_distance_evaluations) break;
      std::wstring replaced;
      replaced.reserve(text.size() - s.from.size() + r.size());
      replaced.append(text, 0, p).append(r).append(text, p + s.from.size(), std::wstring::npos);
      const double score =
          max_score_(replaced, target, target_length, static_cast<unsigned>(p + r.size()), mask, mask_length,
                     mask ? mask_offset + static_cast<unsigned>(s.from.size()) + shift : 0, false);
      const double h = score - s.cost * (1.0 / static_cast<double>(std::max(target_length, replaced.size())));
      if (h > result) {
        if (h == 1.0) {
          result = 1.0;
          break;
        }
        result = h;
      }
    }
  }
  return result;
}

double Advanced_score_calculator::calculate_max_score(const wchar_t* text, const wchar_t* target, unsigned start,
                                                      const bool* mask, unsigned mask_length, unsigned mask_offset) {
  // The outermost call clears the working flags and the evaluation count.
  for (Substitution& s : substitutions_.items()) s.exhausted = false;
  evaluations_ = 0;
  return max_score_(std::wstring(text), target, std::wcslen(target), start, mask, mask_length, mask_offset,
                    start == 0);
}

double Advanced_score_calculator::calculate(const wchar_t* a, const wchar_t* b, const bool* mask,
                                            unsigned mask_length) {
  if (std::wcscmp(a, b) == 0) return 1.0;
  double score = 0.0;
  const std::uint64_t hash = score_pair_hash_(a, b);
  if (Cached_score_* record = find_cached_(a, b, hash)) {
    record->used = ++use_clock_;
    return record->score;
  }
  long long x = 0;
  long long y = 0;
  if (try_integers_ && score_leading_integer_(a, x) && score_leading_integer_(b, y)) {
    score = x == y ? 1.0 : 0.0;
  } else {
    score = calculate_max_score(a, b, 0, mask, mask_length, 0);
  }
  add_score_(a, b, hash, score);
  return score;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
