// Result matching: a candidate record is scored component by component
// against the parse result tree (each component's text against the record's
// value of its data field), the scores folded level by level with the
// grammar weights. The optimistic matcher walks the same tree without a
// record, taking each component's best dictionary score, to give the search
// context row weights and a score limit.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "geocoding/expressions/candidate.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Parser;
class Result_node;

struct Score {
  double weighted_sum = 0.0;
  double weight_sum = 0.0;
};

class Result_matcher {
 public:
  Result_matcher(Parser* parser, const std::string& search_name);
  void reset(std::vector<Candidate::Component_score_info>* component_scores);
  // Throws std::out_of_range for an input switch past the input fields.
  void process_result_node(Result_node& node, bool& descend);
  void start_siblings(Result_node& parent);
  void finish_siblings(Result_node& parent);
  double get_score() const;

 protected:
  // Steps every matcher shares: false when the node is no component of
  // this search (descend says whether its children are visited).
  bool is_component_(Result_node& node, bool& descend);
  void fold_component_(double score, double weight);

  std::deque<Score> scores_;
  std::deque<bool> enabled_;
  std::string search_name_;
  std::vector<Candidate::Component_score_info>* component_scores_ = nullptr;
  Parser* parser_;
};

class Optimistic_matcher : public Result_matcher {
 public:
  struct Field_params {
    std::uint32_t key;
    double score;
  };
  struct Score_params {
    std::uint32_t row;
    double score;
    double weight;
  };

  Optimistic_matcher(Parser* parser, const std::string& search_name) : Result_matcher(parser, search_name) {}
  void add_context_element(unsigned key, double score) { context_rows_.push_back({key, score}); }
  void process_result_node(Result_node& node, bool& descend);
  // One weight per row that a component refers to (a row takes the first
  // such component's share) and the share of the components without a row.
  void get_field_weights(std::vector<double>& weights, double& uncovered);

 private:
  std::vector<Field_params> context_rows_;
  std::vector<Score_params> scored_components_;
  std::vector<bool> used_rows_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
