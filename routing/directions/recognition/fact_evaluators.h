// The style's facts as evaluators: a fact with a rule (Rule_based_evaluator,
// compiled once against the evaluators made before it) and the built-in
// intersection fact. Owned by the evaluators manager; one thread.
#pragma once

#include <string>
#include <vector>

#include "routing/directions/language/directions_rule.h"
#include "routing/directions/recognition/evaluator_observer.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// A style fact: its rule judged between a record and the one before it.
class Rule_based_evaluator : public Evaluator_observer {
 public:
  /// Compiles `rule` against `evaluators` (which must outlive this one);
  /// compiled() tells whether it did. Syntax and parameter errors of the
  /// rule throw std::runtime_error (Directions_rule::create).
  Rule_based_evaluator(const std::string& fact_id, const std::string& rule,
                       const std::vector<Recognition_data::Evaluator_reference>& evaluators);

  bool compiled() const { return compiled_; }
  /// The rule between max(second - 1, 0) and second; `first` plays no part.
  bool get_fact(int first, int second) override;

 private:
  // Set in the constructor.
  Directions_rule rule_;
  bool compiled_;
};

/// Intersection: more than one edge at the junction where `second` starts.
class Intersection_evaluator : public Evaluator_observer {
 public:
  /// Requires: from_valency is the manager's FROMVALENCY evaluator.
  explicit Intersection_evaluator(Evaluator_base& from_valency);
  bool get_fact(int first, int second) override;

 private:
  Evaluator_base& from_valency_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
