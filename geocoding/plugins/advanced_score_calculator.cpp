/*
 * Scores a pair of texts in stages, cheapest first: equality, the cache, optional integer
 * comparison, then a weighted edit distance repeated over texts made by substitutions. max_score_
 * recurses once per substitution made, and each recursion level keeps its distance table so that
 * the next level can reuse the leading rows. The target and its insertion costs are prepared once
 * per score and shared by all levels, as is the count of distances computed. Cached scores live in
 * one vector whose records are linked by index into both hash chains and a recency list.
 */
#include "geocoding/plugins/advanced_score_calculator.h"

#include <algorithm>
#include <cwchar>
#include <string_view>

#include "common/string_utils.h"
#include "geocoding/values/gc_string.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// FNV-1a over both texts, each closed by a zero code, so (AB, C) and (A, BC)
// differ; also gives their lengths.
std::uint64_t score_pair_hash_(const wchar_t* a, const wchar_t* b, std::size_t& a_length, std::size_t& b_length) {
  std::uint64_t h = 1469598103934665603ull;
  std::size_t* lengths[] = {&a_length, &b_length};
  int k = 0;
  for (const wchar_t* t : {a, b}) {
    const wchar_t* c = t;
    for (; *c; ++c) {
      h ^= static_cast<std::uint32_t>(*c);
      h *= 1099511628211ull;
    }
    // Xor with a zero code changes nothing, so closing a text takes only the multiplication.
    h *= 1099511628211ull;
    *lengths[k++] = static_cast<std::size_t>(c - t);
  }
  return h;
}

std::uint64_t score_pair_hash_(const wchar_t* a, const wchar_t* b) {
  std::size_t n = 0;
  std::size_t m = 0;
  return score_pair_hash_(a, b, n, m);
}

// Reads the leading decimal integer of a wide text as str_to_int64 does;
// false when the text does not begin with one.
bool score_leading_integer_(const wchar_t* text, long long& value) {
  std::string narrow;
  Common::String_utils::wstring_to_string(std::wstring(text), narrow);
  return Common::String_utils::str_to_int64(narrow.c_str(), static_cast<unsigned>(narrow.size()), value) != 0;
}

}  // namespace

// Index 0 is a real record, so empty buckets must hold -1 before the first lookup.
Advanced_score_calculator::Advanced_score_calculator() {
  cache_.reserve(cache_size);
  buckets_.fill(-1);
}

// Cached scores depend on the costs and substitutions, so they go together. The set and add calls
// below leave the cache alone: configure after a reset and before scoring, or pairs already cached
// keep their old scores.
void Advanced_score_calculator::reset() {
  substitutions_.clear();
  cost_table_.reset();
  cache_.clear();
  buckets_.fill(-1);
  newest_ = oldest_ = -1;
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

int Advanced_score_calculator::find_cached_(const wchar_t* a, const wchar_t* b, std::uint64_t hash) const {
  for (int k = buckets_[hash % cache_buckets_]; k >= 0; k = cache_[static_cast<std::size_t>(k)].next_in_bucket) {
    const Cached_score_& record = cache_[static_cast<std::size_t>(k)];
    // Both texts are compared as well as the hash, so a collision is never taken for a hit.
    if (record.hash == hash && record.first == a && record.second == b) return k;
  }
  return -1;
}

// Record k must be in the list. A missing neighbour means k was an end, so newest_ or oldest_
// moves instead; removing the only record leaves both at -1.
void Advanced_score_calculator::unlink_recency_(int k) {
  Cached_score_& record = cache_[static_cast<std::size_t>(k)];
  if (record.newer >= 0)
    cache_[static_cast<std::size_t>(record.newer)].older = record.older;
  else
    newest_ = record.older;
  if (record.older >= 0)
    cache_[static_cast<std::size_t>(record.older)].newer = record.newer;
  else
    oldest_ = record.newer;
  record.newer = record.older = -1;
}

void Advanced_score_calculator::touch_(int k) {
  if (newest_ == k) return;
  unlink_recency_(k);
  push_newest_(k);
}

void Advanced_score_calculator::push_newest_(int k) {
  Cached_score_& record = cache_[static_cast<std::size_t>(k)];
  record.newer = -1;
  record.older = newest_;
  if (newest_ >= 0) cache_[static_cast<std::size_t>(newest_)].newer = k;
  newest_ = k;
  if (oldest_ < 0) oldest_ = k;
}

// Walks the links themselves, so removing the head of a chain needs no separate case. The bucket
// comes from the record's stored hash, and the loop relies on k being in that chain.
void Advanced_score_calculator::unlink_bucket_(int k) {
  Cached_score_& record = cache_[static_cast<std::size_t>(k)];
  int* link = &buckets_[record.hash % cache_buckets_];
  while (*link != k) link = &cache_[static_cast<std::size_t>(*link)].next_in_bucket;
  *link = record.next_in_bucket;
  record.next_in_bucket = -1;
}

bool Advanced_score_calculator::find_score(const wchar_t* a, const wchar_t* b, double* score) {
  const int k = find_cached_(a, b, score_pair_hash_(a, b));
  if (k < 0) return false;
  touch_(k);
  *score = cache_[static_cast<std::size_t>(k)].score;
  return true;
}

// No check is made for a pair already cached: a second record is added, and lookups find it first
// because new records go to the head of their bucket.
void Advanced_score_calculator::add_score(const wchar_t* a, const wchar_t* b, double score) {
  add_score_(a, b, score_pair_hash_(a, b), score);
}

void Advanced_score_calculator::add_score_(const wchar_t* a, const wchar_t* b, std::uint64_t hash, double score) {
  int k = static_cast<int>(cache_.size());
  if (cache_.size() < cache_size) {
    cache_.emplace_back();
  } else {
    // The least recently used record is overwritten.
    k = oldest_;
    // Both unlinkings must precede the assignments below, since the old hash is what leads to the
    // record's bucket.
    unlink_bucket_(k);
    unlink_recency_(k);
  }
  Cached_score_& record = cache_[static_cast<std::size_t>(k)];
  record.first.assign(a);
  record.second.assign(b);
  record.score = score;
  record.hash = hash;
  int& bucket = buckets_[hash % cache_buckets_];
  record.next_in_bucket = bucket;
  bucket = k;
  push_newest_(k);
}

Advanced_score_calculator::Distance_level_& Advanced_score_calculator::level_(unsigned depth) {
  while (levels_.size() <= depth) levels_.push_back(std::make_unique<Distance_level_>());
  return *levels_[depth];
}

// Only the pointer to the target is kept, so the text must stay alive until the score is done. The
// costs are copied here, so the cost table must not change in between. Columns count from 1:
// column j stands for target[j - 1], and in "Hall" columns 3 and 4 are doubled.
void Advanced_score_calculator::prepare_target_(const wchar_t* target, std::size_t m) {
  target_ = target;
  target_length_ = m;
  if (insert_costs_.size() < m + 1) {
    insert_costs_.resize(m + 1);
    insert_double_costs_.resize(m + 1);
  }
  // Insertion costs depend only on the column: a character of the target
  // next to an equal one is a doubling, cheaper to insert where it also
  // matches the text's character.
  target_ascii_ = true;
  for (std::size_t j = 1; j <= m; ++j) {
    const wchar_t y = target[j - 1];
    target_ascii_ = target_ascii_ && static_cast<unsigned>(y) < Cost_table::ascii_size;
    insert_costs_[j] = cost_table_.get_cost(y);
    const bool doubled = (j >= 2 && target[j - 2] == y) || (j < m && target[j] == y);
    insert_double_costs_[j] = doubled ? cost_table_.get_double_char_cost(y) : insert_costs_[j];
  }
}

void Advanced_score_calculator::distance_row_(const wchar_t* a, std::size_t n, std::size_t i, const double* previous,
                                              double* current) {
  const wchar_t* b = target_;
  const std::size_t m = target_length_;
  const wchar_t x = a[i - 1];
  const double remove = cost_table_.get_cost(x);
  // The look ahead at a[i] makes row i depend on the character after its own, which limits how
  // many rows a substituted text can share.
  const bool doubled = (i >= 2 && a[i - 2] == x) || (i < n && a[i] == x);
  const double remove_double = doubled ? cost_table_.get_double_char_cost(x) : remove;
  const double* insert_costs = insert_costs_.data();
  const double* insert_double_costs = insert_double_costs_.data();
  // The border charges the full max_cost_ per character, whatever the character's own cost; row 0
  // is filled the same way in distance_score_.
  current[0] = static_cast<double>(i) * max_cost_;
  // The replacement costs of x, looked up once per row when x and the whole
  // target are below 128.
  const double* row = target_ascii_ ? cost_table_.replacement_row(x) : nullptr;
  // Both loops compute the same recurrence and differ only in where the replacement cost comes
  // from, so a change to one belongs in the other.
  if (row) {
    for (std::size_t j = 1; j <= m; ++j) {
      const wchar_t y = b[j - 1];
      const bool same = x == y;
      const double replace = row[static_cast<unsigned>(y)] + previous[j - 1];
      const double insert = (same ? insert_double_costs[j] : insert_costs[j]) + current[j - 1];
      const double del = (same ? remove_double : remove) + previous[j];
      current[j] = std::min(replace, std::min(insert, del));
    }
    return;
  }
  for (std::size_t j = 1; j <= m; ++j) {
    const wchar_t y = b[j - 1];
    const bool same = x == y;
    const double replace = cost_table_.get_cost(x, y) + previous[j - 1];
    const double insert = (same ? insert_double_costs[j] : insert_costs[j]) + current[j - 1];
    const double del = (same ? remove_double : remove) + previous[j];
    current[j] = std::min(replace, std::min(insert, del));
  }
}

double Advanced_score_calculator::distance_score_(const wchar_t* a, std::size_t n, unsigned depth,
                                                  std::size_t shared_rows) {
  const std::size_t m = target_length_;
  if (n == 0 && m == 0) return 1.0;
  ++evaluations_;
  const std::size_t width = m + 1;
  double distance = 0.0;
  // Two texts of 127 characters need 128 * 128 = 16384 cells and are still kept; one more
  // character in either goes to the rolling rows.
  const bool keep = depth < kept_levels_ && (n + 1) * width <= kept_cells_;
  level_(depth);
  if (keep) {
    Distance_level_& level = *levels_[depth];
    level.cells.resize((n + 1) * width);
    level.rows.resize(n + 1);
    const Distance_level_* above = depth > 0 && levels_[depth - 1]->kept ? levels_[depth - 1].get() : nullptr;
    std::size_t first = 1;
    // Shared rows are copied as pointers, possibly into tables several levels up. They stay valid
    // because a level's cells are resized only when a new text is scored at that level, and deeper
    // levels set their rows again before reading them.
    if (above && shared_rows > 0 && shared_rows <= above->rows.size()) {
      for (std::size_t i = 0; i < shared_rows; ++i) level.rows[i] = above->rows[i];
      first = shared_rows;
    } else {
      double* zero = level.cells.data();
      for (std::size_t j = 0; j <= m; ++j) zero[j] = static_cast<double>(j) * max_cost_;
      level.rows[0] = zero;
    }
    for (std::size_t i = first; i <= n; ++i) {
      double* row = level.cells.data() + i * width;
      distance_row_(a, n, i, level.rows[i - 1], row);
      level.rows[i] = row;
    }
    level.kept = true;
    distance = level.rows[n][m];
  } else {
    levels_[depth]->kept = false;
    if (previous_row_.size() < width) {
      previous_row_.resize(width);
      current_row_.resize(width);
    }
    double* previous = previous_row_.data();
    double* current = current_row_.data();
    for (std::size_t j = 0; j <= m; ++j) previous[j] = static_cast<double>(j) * max_cost_;
    for (std::size_t i = 1; i <= n; ++i) {
      distance_row_(a, n, i, previous, current);
      std::swap(previous, current);
    }
    // After each swap `previous` holds the row just computed; for an empty first text it is still
    // row 0.
    distance = previous[m];
  }
  // A distance of 100 between two texts of three characters gives 1 - 100 / (4 * 100) = 0.75.
  const double l = static_cast<double>(std::max(n, m) + 1);
  return 1.0 - distance / (l * max_cost_);
}

double Advanced_score_calculator::calculate_levenshtein_score(const wchar_t* a, const wchar_t* b) {
  prepare_target_(b, std::wcslen(b));
  return distance_score_(a, std::wcslen(a), 0, 0);
}

// Scores the text as it stands, then tries each substitution at its first occurrence from `start`
// and recurses on the result. The recursion starts behind the inserted text, so a replacement is
// never itself substituted.
double Advanced_score_calculator::max_score_(const wchar_t* text, std::size_t length, unsigned start,
                                             const bool* mask, unsigned mask_length, unsigned mask_offset,
                                             unsigned depth, std::size_t shared_rows) {
  double result = distance_score_(text, length, depth, shared_rows);
  if (result == 1.0) return result;
  auto& substitutions = substitutions_.items();
  const std::wstring_view view(text, length);
  // The vector is not changed below, only its flags: index it, as the
  // recursion walks it too.
  for (std::size_t k = 0; k < substitutions.size(); ++k) {
    if (evaluations_ >= max_distance_evaluations) break;
    Substitution& s = substitutions[k];
    if (s.exhausted) continue;
    const std::size_t p = start > length ? std::wstring::npos : view.find(s.from, start);
    if (p == std::wstring::npos) {
      // Nowhere in the first text: no deeper level can find it either.
      if (depth == 0 && start == 0) s.exhausted = true;
      continue;
    }
    const auto shift = static_cast<unsigned>(p - start);
    // Replacing the first "St" of "St Main St" by "Saint" recurses with start 5 and mask_offset 2.
    // The other "St" is then found at 11, a shift of 6, and 6 + 2 = 8 is its position in the first
    // text.
    if (mask && shift + mask_offset < mask_length && mask[shift + mask_offset]) continue;
    for (const std::wstring& r : s.to) {
      if (evaluations_ >= max_distance_evaluations) break;
      // The text being read belongs to this level or to the caller, so writing the next level's
      // buffer leaves it intact; the recursion writes only to levels deeper still.
      std::wstring& replaced = level_(depth + 1).text;
      replaced.assign(text, p).append(r).append(view.substr(p + s.from.size()));
      // The new text agrees with this one before p: rows 0 to p - 1 carry over.
      const double score =
          max_score_(replaced.c_str(), replaced.size(), static_cast<unsigned>(p + r.size()), mask, mask_length,
                     mask ? mask_offset + static_cast<unsigned>(s.from.size()) + shift : 0, depth + 1, p);
      // The penalty shrinks with length: a cost of 0.5 takes off 0.05 when the longer text has 10
      // characters. Penalties of nested substitutions add up, as each level subtracts its own.
      const double h =
          score - s.cost * (1.0 / static_cast<double>(std::max(target_length_, replaced.size())));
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

// Neither reads nor fills the cache, unlike calculate.
double Advanced_score_calculator::calculate_max_score(const wchar_t* text, const wchar_t* target, unsigned start,
                                                      const bool* mask, unsigned mask_length, unsigned mask_offset) {
  // The outermost call clears the working flags and the evaluation count.
  for (Substitution& s : substitutions_.items()) s.exhausted = false;
  evaluations_ = 0;
  prepare_target_(target, std::wcslen(target));
  return max_score_(text, std::wcslen(text), start, mask, mask_length, mask_offset, 0, 0);
}

// A cached score is returned whatever mask is passed, so the mask of the first call for a pair
// decides its score while the record lasts.
double Advanced_score_calculator::calculate(const wchar_t* a, const wchar_t* b, const bool* mask,
                                            unsigned mask_length) {
  std::size_t n = 0;
  std::size_t m = 0;
  const std::uint64_t hash = score_pair_hash_(a, b, n, m);
  if (n == m && std::wmemcmp(a, b, n) == 0) return 1.0;
  const int cached = find_cached_(a, b, hash);
  if (cached >= 0) {
    touch_(cached);
    return cache_[static_cast<std::size_t>(cached)].score;
  }
  double score = 0.0;
  long long x = 0;
  long long y = 0;
  // Text after the number is ignored here: "12 Main" and "12 Oak" score 1.0. If either text lacks
  // a leading integer, the pair goes to the edit distance.
  if (try_integers_ && score_leading_integer_(a, x) && score_leading_integer_(b, y)) {
    score = x == y ? 1.0 : 0.0;
  } else {
    for (Substitution& s : substitutions_.items()) s.exhausted = false;
    evaluations_ = 0;
    prepare_target_(b, m);
    score = max_score_(a, n, 0, mask, mask_length, 0, 0, 0);
  }
  add_score_(a, b, hash, score);
  return score;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
