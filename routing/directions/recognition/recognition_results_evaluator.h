// Ruvalo::Recognition_results_evaluator: gives each recognition result of a
// leg the style instruction that describes it (its text resource, its
// instruction type and, unless the recognizer chose one, its maneuver type)
// and drops the results no instruction describes. Set up once per style by
// the recognition launcher, run once per leg after conflict resolution; it
// owns the compiled instruction rules. One thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "routing/directions/core/recognition_data.h"
#include "routing/directions/core/recognition_result.h"
#include "routing/directions/language/directions_configuration.h"
#include "routing/directions/language/directions_rule.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

class Recognition_results_evaluator {
 public:
  using Instruction_type = Directions_configuration::Instruction_type;
  /// The results of a leg by record: outer index = record index.
  using Result_groups = std::vector<std::vector<std::unique_ptr<Recognition_result>>>;

  /// The instructions of one recognition id.
  struct Evaluator {
    struct Instruction {
      Instruction_type type = Instruction_type::turn;
      int rule_index = 0;          // into the evaluator's rules; 0: no rule
      std::string resource;        // string id of the resource without a key
      std::string keyed_resource;  // string id of the keyed resource; may be empty
    };

    std::string recognizer_id;  // the id text (ids sharing a hash are told apart by it)
    std::vector<Instruction> instructions;
  };

  Recognition_results_evaluator();
  Recognition_results_evaluator(const Recognition_results_evaluator&) = delete;
  Recognition_results_evaluator& operator=(const Recognition_results_evaluator&) = delete;
  Recognition_results_evaluator(Recognition_results_evaluator&&) noexcept;
  Recognition_results_evaluator& operator=(Recognition_results_evaluator&&) noexcept;
  ~Recognition_results_evaluator();

  /// Replaces the evaluators and rules with those of the style's
  /// "evaluators", rules compiled against `data`'s evaluators (which must
  /// outlive this object's use). An instruction whose rule does not compile
  /// is left out, silently; a later evaluator of the same id replaces an
  /// earlier one.
  void initialize(const std::vector<Directions_configuration::Evaluator>& evaluators, const Recognition_data& data);

  /// Chooses each result's instruction, in record and list order; results
  /// without an evaluator or an accepting instruction are destroyed and the
  /// lists compacted, the others keeping their order. Rule evaluation
  /// failures pass through, the groups then partly evaluated.
  void evaluate(Result_groups& results) const;

 private:
  // The maneuver type an instruction type implies (0 for none).
  static int get_maneuver_type_(Instruction_type type);
  const Evaluator* find_evaluator_(const Recognition_result& result) const;
  // False when no instruction accepts the result.
  bool evaluate_result_(const Evaluator& evaluator, Recognition_result& result) const;

  // Rebuilt by initialize, then only read. evaluators_: by id hash, ids
  // sharing a hash each in its own entry. rules_[0] is always empty so that
  // rule index 0 means no rule.
  std::map<std::uint32_t, std::vector<Evaluator>> evaluators_;
  std::vector<std::unique_ptr<Directions_rule>> rules_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
