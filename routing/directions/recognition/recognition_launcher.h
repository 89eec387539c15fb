// Ruvalo::Recognition_launcher: runs the style's recognizers over the records
// of one leg, resolves the conflicts of overlapping results by the style's
// rules, lets the style's evaluators choose each result's instruction and
// turns what remains into result groups, one per record, each sorted by
// start position and linked so that every maneuver, arrival and transition
// ends where the next one starts. Configured by set_style when the style
// changes, run once per leg; one thread.
#pragma once

#include <memory>
#include <vector>

#include "routing/directions/language/directions_configuration.h"
#include "routing/directions/recognition/conflict_resolver.h"
#include "routing/directions/recognition/recognition_results_evaluator.h"
#include "routing/directions/recognition/recognizers_factory.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

class Recognition_launcher {
 public:
  using Attribute_units = Geodatabase::Transportation_network_definition::Attribute_units;
  using Result_groups = std::vector<Maneuver_recognizer::Results>;

  Recognition_launcher();
  Recognition_launcher(const Recognition_launcher&) = delete;
  Recognition_launcher& operator=(const Recognition_launcher&) = delete;
  ~Recognition_launcher();

  /// Replaces the recognizers with those of the style's "recognition"
  /// entries, the conflict rules with its "conflictResolver" entries
  /// (thresholds converted to `units`) and the results evaluator with its
  /// "evaluators" (rules
  /// compiled against `data`, whose evaluators must outlive the runs).
  /// units: of the network's directions length attribute. Errors pass
  /// through, the old configuration kept whole.
  void set_style(const Directions_configuration::Style& style, const Recognition_data& data, Attribute_units units);

  /// Recognizes, resolves conflicts, evaluates, sorts and links one leg into
  /// `groups` (its old content released); results that no instruction
  /// describes are dropped.
  /// No recognizer starting gives no groups at all. Recognizer and rule
  /// errors pass through.
  void execute(const Recognition_data& data, Result_groups& groups);

  const Recognizers_factory::Recognizer_list& get_recognizers() const { return recognizers_; }

 private:
  Result_groups recognize_(const Recognition_data& data);
  static void sort_and_link_(Result_groups& groups);

  const Recognizers_factory factory_;
  Recognizers_factory::Recognizer_list recognizers_;
  Conflict_resolver conflict_resolver_;
  Recognition_results_evaluator results_evaluator_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
