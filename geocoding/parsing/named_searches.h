// Named searches: every grammar symbol with the same search name feeds one
// search. Search_context_array keeps them by name and passes the parser's
// pushes to each of them; each named search's context only records the
// pushes and replays them into its working context when candidates are
// generated. Parser_results_array collects the candidates of one search:
// the best ones only when asked, perfect ones counted, duplicates removed.
// One parse at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geocoding/parsing/search_context.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Candidate;

class Parser_results_array {
 public:
  Parser_results_array() = default;
  void set_ranking_order(bool ranking_order) { ranking_order_ = ranking_order; }
  void clear(bool reset_best);
  // Whether the candidate was added: with `best_only` a better score drops
  // the earlier ones; with `best_only` or `reject_worse` a worse one (or a
  // NaN) is refused.
  bool push_back(const std::shared_ptr<Candidate>& candidate, bool best_only, bool reject_worse);
  // Sorts by position, text, score and rank (stable), keeps the first of
  // each run at the same position (and, with `compare_text`, the same text)
  // and recounts the perfect ones.
  void remove_duplicates(bool compare_text);

  const std::vector<std::shared_ptr<Candidate>>& get_candidates() const { return candidates_; }
  std::vector<std::shared_ptr<Candidate>>& get_candidates() { return candidates_; }
  std::uint32_t get_perfect_count() const { return perfect_count_; }
  double get_best_score() const { return best_score_; }
  bool get_ranking_order() const { return ranking_order_; }

 private:
  std::vector<std::shared_ptr<Candidate>> candidates_;
  std::uint32_t perfect_count_ = 0;
  double best_score_ = 2.2250738585072014e-308;
  bool ranking_order_ = false;
};

struct Named_search {
  std::string name;
  std::shared_ptr<Search_context> context;
  std::shared_ptr<Parser_results_array> results;
};

class Search_context_array : public Search_context {
 public:
  explicit Search_context_array(std::shared_ptr<Data_manager> data_manager) : data_manager_(std::move(data_manager)) {}
  // The entry of `name`, made (with a started deferring context around a
  // working context, and results ranked by `ranking_order`) when missing;
  // its use count grows by one. References stay valid until the entry goes.
  Named_search& add_or_find_named_search(const std::string& name, bool ranking_order);
  Named_search* find_named_search(const std::string& name);
  // Lowers the use count; the entry goes when it reaches 0.
  void discard_named_search(const std::string& name);

  void start() override;
  void push_context(const std::shared_ptr<Results_browser<Search_result_item>>& browser, std::uint32_t key) override;
  void pop_context() override;
  bool has_result() override { return true; }
  bool finilize_intermediate_result() override;
  std::shared_ptr<Record_cursor> get_result(const std::shared_ptr<Geometry::Envelope>&) override { return nullptr; }
  void dispose_intermediate_result() override;
  bool find_reverse(const Geometry::Point_2D&, double, std::shared_ptr<Record_cursor>*) override { return false; }
  bool get_context(unsigned, std::int32_t*, double*) override { return false; }
  void set_context_weights(const double*, unsigned) override {}
  unsigned get_context_size() override { return 0; }
  void set_score_limit(double) override {}
  bool prepare_context() override { return false; }

  std::size_t size() const { return named_searches_.size(); }
  int use_count(const std::string& name) const;

 private:
  // unordered_map keeps references to its values across insertions.
  std::unordered_map<std::string, std::pair<Named_search, std::int32_t>> named_searches_;
  std::shared_ptr<Data_manager> data_manager_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
