// Advanced_score_calculator: how similar two texts are, as a score above -1
// and at most 1.0 (equal or equivalent): a weighted edit distance over the
// costs of a Cost_table, improved by trying the listed substitutions left to
// right, with a cache of the last 100 pairs scored. The edit distance is the
// Wagner-Fischer dynamic programme (Wagner and Fischer, J. ACM 21(1), 1974)
// with per-character costs. Owned by one score plugin; one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geocoding/plugins/cost_table.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Advanced_score_calculator {
 public:
  // Records of the score cache; at most this many, least recently used
  // forgotten first.
  static constexpr std::size_t cache_size = 100;
  // Edit distances one `calculate` may compute while trying substitutions;
  // the tries are a search over combinations (exponential in the number of
  // occurrences), so a text full of substitutable parts stops there with the
  // best score found so far.
  static constexpr unsigned max_distance_evaluations = 2048;

  Advanced_score_calculator();

  // Forgets substitutions, cost items, double characters and the cache;
  // integer comparison off.
  void reset();
  // Integer comparison on exactly when `mode` is "TryIntegers" ignoring case.
  void set_scoring_mode(const std::wstring& mode);
  void set_insignificant_character(const std::wstring& characters, double cost);
  // An empty text means no double characters (a doubled character then costs
  // half the default to drop). Throws as Cost_table::set_double_chars.
  void set_double_characters(const std::wstring& characters, double cost);
  void add_cost_item(wchar_t c, const std::wstring& replacements, double cost);
  void add_substitution(const std::wstring& from, const std::wstring& to, double cost);

  // The cached score of exactly (a, b), moved to the front; false on a miss.
  bool find_score(const wchar_t* a, const wchar_t* b, double* score);
  // Caches (a, b, score) at the front, over the least recently used record
  // when the cache is full.
  void add_score(const wchar_t* a, const wchar_t* b, double score);

  // 1 - D / (100 (max(n, m) + 1)), D the weighted edit distance of the
  // zero-terminated texts; 1.0 for two empty texts.
  double calculate_levenshtein_score(const wchar_t* a, const wchar_t* b);
  // The best of the plain score and the penalised scores of replacing, left
  // to right after `start`, the first occurrence of each chosen substitution.
  // `mask` (may be null) flags characters of the first text where no
  // substitution may start; `mask_offset` maps positions of `text` after
  // `start` back to the first text. Flags at or beyond `mask_length` are
  // never read (such positions are not masked).
  double calculate_max_score(const wchar_t* text, const wchar_t* target, unsigned start, const bool* mask,
                             unsigned mask_length, unsigned mask_offset);
  // The entry point: 1.0 for equal texts; else the cached score of the pair
  // (the mask is not part of the key); else, with integer comparison, 1.0 or
  // 0.0 for two texts that begin with a decimal integer, equal or not; else
  // calculate_max_score. The result is cached.
  double calculate(const wchar_t* a, const wchar_t* b, const bool* mask, unsigned mask_length);

 private:
  struct Cached_score_ {
    std::uint64_t hash;
    std::wstring first;
    std::wstring second;
    double score;
    // Larger is more recent.
    std::uint64_t used;
  };

  double max_score_(const std::wstring& text, const wchar_t* target, std::size_t target_length, unsigned start,
                    const bool* mask, unsigned mask_length, unsigned mask_offset, bool outermost);
  void add_score_(const wchar_t* a, const wchar_t* b, std::uint64_t hash, double score);
  double levenshtein_(const wchar_t* a, std::size_t n, const wchar_t* b, std::size_t m);
  Cached_score_* find_cached_(const wchar_t* a, const wchar_t* b, std::uint64_t hash);

  // Configuration, replaced by reset and the set/add calls.
  Cost_table cost_table_;
  Substitutions substitutions_;
  double max_cost_ = Cost_table::max_cost;
  bool try_integers_ = false;

  // Working buffers of the edit distance, kept and grown between calls (two
  // rows of the distance table: the score needs only its last cell), and the
  // count of distances computed by the current calculate.
  std::vector<double> previous_row_;
  std::vector<double> current_row_;
  std::vector<double> insert_costs_;
  std::vector<double> insert_double_costs_;
  unsigned evaluations_ = 0;

  // The score cache: at most cache_size records in no order; `used` ranks
  // them by recency.
  std::vector<Cached_score_> cache_;
  std::uint64_t use_clock_ = 0;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
