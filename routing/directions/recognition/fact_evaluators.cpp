/*
 * Answers yes-or-no facts about a record, either by evaluating a compiled rule on it and its
 * predecessor or by testing the valency at its start.
 */
#include "routing/directions/recognition/fact_evaluators.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

// Relies on rule_ being declared before compiled_, since create runs on the already constructed
// rule.
Rule_based_evaluator::Rule_based_evaluator(const std::string& fact_id, const std::string& rule,
                                           const std::vector<Recognition_data::Evaluator_reference>& evaluators)
    : Evaluator_observer(fact_id, Geodatabase::Value_type::none), compiled_(rule_.create(rule, evaluators)) {}

bool Rule_based_evaluator::get_fact(int, int second) {
  // Record 5 is judged as the pair (4, 5); record 0 has no predecessor and is paired with itself.
  return rule_.evaluate(Directions_rule::Context(second < 1 ? 0 : second - 1, second));
}

Intersection_evaluator::Intersection_evaluator(Evaluator_base& from_valency)
    : Evaluator_observer(std::string(Recognition_data::s_intersection_evaluator), Geodatabase::Value_type::none),
      from_valency_(from_valency) {}

bool Intersection_evaluator::get_fact(int, int second) {
  // Starts at 0, so the fact is false if no valency is written; 2 or more makes it true.
  int valency = 0;
  from_valency_.get_edge_info(second, valency);
  return valency > 1;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
