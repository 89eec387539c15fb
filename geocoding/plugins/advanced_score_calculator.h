// Advanced_score_calculator: how similar two texts are, as a score above -1
// and at most 1.0 (equal or equivalent): a weighted edit distance over the
// costs of a Cost_table, improved by trying the listed substitutions left to
// right, with a cache of the last 100 pairs scored. The edit distance is the
// Wagner-Fischer dynamic programme (Wagner and Fischer, J. ACM 21(1), 1974)
// with per-character costs. Owned by one score plugin; one thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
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
  // A cached score: the pair, its hash, its place in the recency list
  // (`newer` and `older` are record indexes, -1 past the ends) and in its
  // hash bucket's chain (`next_in_bucket`, -1 at the end).
  struct Cached_score_ {
    std::wstring first;
    std::wstring second;
    double score = 0.0;
    std::uint64_t hash = 0;
    int newer = -1;
    int older = -1;
    int next_in_bucket = -1;
  };
  static constexpr std::size_t cache_buckets_ = 256;

  // The rows of one text's distance table against the target, kept while
  // the substitutions of that text are tried: a text made by a substitution
  // at position p has the same first p rows (row i reads characters i - 2
  // to i only), so it takes them from here and computes the rest.
  // rows[i] points into `cells` or into the level above's rows.
  // `text` holds the text of a substitution made at this level (its
  // storage reused from call to call).
  struct Distance_level_ {
    std::vector<double> cells;
    std::vector<const double*> rows;
    bool kept = false;
    std::wstring text;
  };
  // Levels whose tables are kept: deeper ones, and tables beyond the cell
  // count, are computed in two rolling rows and share nothing.
  static constexpr unsigned kept_levels_ = 32;
  static constexpr std::size_t kept_cells_ = std::size_t{1} << 14;

  double max_score_(const wchar_t* text, std::size_t length, unsigned start, const bool* mask,
                    unsigned mask_length, unsigned mask_offset, unsigned depth, std::size_t shared_rows);
  // The level of `depth`, made when first reached.
  Distance_level_& level_(unsigned depth);
  // Sets the target and its per-column insertion costs.
  void prepare_target_(const wchar_t* target, std::size_t length);
  // The score of `a` against the prepared target at recursion `depth`,
  // taking the first `shared_rows` rows from the level above when it kept
  // them.
  double distance_score_(const wchar_t* a, std::size_t n, unsigned depth, std::size_t shared_rows);
  // Row i of the table of `a` from row i - 1.
  void distance_row_(const wchar_t* a, std::size_t n, std::size_t i, const double* previous, double* current);

  void add_score_(const wchar_t* a, const wchar_t* b, std::uint64_t hash, double score);
  // The index of the record of (a, b), -1 on a miss.
  int find_cached_(const wchar_t* a, const wchar_t* b, std::uint64_t hash) const;
  // Makes record k the most recent.
  void touch_(int k);
  // Puts record k, in no list, at the newest end.
  void push_newest_(int k);
  void unlink_recency_(int k);
  void unlink_bucket_(int k);

  // Configuration, replaced by reset and the set/add calls.
  Cost_table cost_table_;
  Substitutions substitutions_;
  double max_cost_ = Cost_table::max_cost;
  bool try_integers_ = false;

  // Working state of one score, kept and grown between calls: the target,
  // its column costs, the tables per recursion level, two rolling rows, and
  // the count of distances computed by the current calculate.
  const wchar_t* target_ = nullptr;
  std::size_t target_length_ = 0;
  bool target_ascii_ = false;
  std::vector<double> insert_costs_;
  std::vector<double> insert_double_costs_;
  // One per recursion level reached; each level stays where it is while
  // deeper ones are added (their texts and rows are pointed into).
  std::vector<std::unique_ptr<Distance_level_>> levels_;
  std::vector<double> previous_row_;
  std::vector<double> current_row_;
  unsigned evaluations_ = 0;

  // The score cache: at most cache_size records, found through 256 hash
  // buckets, newest_ and oldest_ the ends of the recency list.
  std::vector<Cached_score_> cache_;
  std::array<int, cache_buckets_> buckets_;
  int newest_ = -1;
  int oldest_ = -1;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
