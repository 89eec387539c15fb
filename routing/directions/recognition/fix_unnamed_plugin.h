// Ruvalo::Fix_unnamed_plugin: fills short gaps in a route's road names (a
// bridge or connector without a name between two stretches of one road, a
// short unnamed end) with the names around them, before the names are
// sorted. Owned by the evaluators manager; the length evaluator it reads
// belongs to the manager too. One thread.
#pragma once

#include <vector>

#include "geodatabase/network/transportation_network_definition.h"
#include "routing/directions/recognition/evaluators_manager.h"
#include "routing/directions/recognition/road_name.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

class Evaluator_observer;

class Fix_unnamed_plugin {
 public:
  using Name = Road_name;
  using Names = std::vector<Name>;

  /// With k = 0.5 / (1 - sensitivity) above a sensitivity of 0.5, else
  /// 0.5 / sensitivity: a gap shorter than 0.1 k miles (a trailing gap:
  /// 0.00625 k miles), in the length units, or whose neighbours are both
  /// more than 70 k times longer, is filled. Throws std::invalid_argument
  /// "Unsupported conversion" when `units` is no length unit.
  Fix_unnamed_plugin(double sensitivity, Evaluator_observer& length_evaluator,
                     Geodatabase::Transportation_network_definition::Attribute_units units);
  Fix_unnamed_plugin(const Fix_unnamed_plugin&) = delete;
  Fix_unnamed_plugin& operator=(const Fix_unnamed_plugin&) = delete;

  /// Hands the settings to the length evaluator.
  void update(const Evaluators_manager::Evaluators_settings& settings);
  /// Repairs the per-record name lists in place: the full names of a gap's
  /// records are set from the stretch it joins. Requires: every list as
  /// long as the first named record's (else std::out_of_range) and the
  /// length evaluator updated for these records.
  void update_names(std::vector<Names>& names);

  double get_gap_length_limit() const { return gap_length_limit_; }
  double get_trailing_gap_length_limit() const { return trailing_gap_length_limit_; }
  double get_ratio_limit() const { return ratio_limit_; }

 private:
  /// Sets the first named record as the stretch; false when there is none.
  bool skip_unnamed_roads_in_begin_(int& next);
  /// Whether `current` fills at least one of the reference's named
  /// positions and agrees with it everywhere else.
  bool can_fix_current_names_(const Names& current, const Names& reference) const;
  /// Ends the gap before record `end`, `unnamed` of whose first records are
  /// fully unnamed; returns the record to look at next.
  int try_fix_unnamed_chain_(int end, int unnamed);
  void try_fix_trailing_chain_();
  bool check_unnamed_length_ratio_(int end);
  /// Gives records from..to the full names of `source`.
  void copy_record_values_(int from, int to, const Names& source);
  static int calculate_empty_names_count_(const Names& list);
  double calculate_length_(int from, int to);
  static bool is_equal_(const std::string& a, const std::string& b);
  static bool compare_name_sets_(const Names& a, const Names& b);
  bool fully_unnamed_(const Names& list) const {
    return calculate_empty_names_count_(list) == static_cast<int>(list.size());
  }

  // Set by the constructor.
  double gap_length_limit_;
  double trailing_gap_length_limit_;
  double ratio_limit_;
  // The run of update_names.
  std::vector<Names>* names_ = nullptr;
  const Names* reference_names_ = nullptr;
  const Names* current_names_ = nullptr;
  const Names* last_compared_names_ = nullptr;
  int stretch_start_ = -1;
  int last_named_ = -1;
  Evaluator_observer& length_evaluator_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
