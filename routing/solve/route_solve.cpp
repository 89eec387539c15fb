// Route_task::solve: every step of a route solve in its fixed order, under
// the database use lock. The set-up steps all run and report before the
// solve throws once with every error; the sequencing and the legs follow.
// Caller's thread; the view and every list are per call.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "common/mutex.h"
#include "geodatabase/network/network_file_error.h"
#include "geodatabase/network/transportation_network.h"
#include "geodatabase/storage/database.h"
#include "routing/solve/route_result.h"
#include "routing/solve/route_task.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {
constexpr std::size_t route_solve_detour_bucket_hint_ = 10;
}  // namespace

Route_result Route_task::solve(Route_settings& settings, const Route_cancel& cancel) {
  // The whole solve: the locator, the traversal's field reads, the shapes
  // and the directions' signposts and landmarks all query the database,
  // and one connection serves one thread at a time.
  Common::Mutex_lock use(database_use_mutex_);
  try {
    try {
      return solve_steps_(settings, cancel);
    } catch (const Unsummable_costs& refusal) {
      // The network's costs, or the caller's own terms (solve_cost_terms.cpp).
      refuse_unsummable_costs_(settings, cancel, refusal);
    }
  } catch (const Geodatabase::geodatabase_error&) {
    // What the network's geodatabase fails on names the file, as the index
    // files' failures do.
    const std::shared_ptr<Geodatabase::Database> db = network->get_database();
    Geodatabase::rethrow_naming_geodatabase(db ? db->get_file() : std::string());
  }
}

Route_result Route_task::solve_steps_(Route_settings& settings, const Route_cancel& cancel) {
  std::vector<Solve_condition> errors, warnings;
  Parameter_values parameter_values;
  Shortest_path_search::Search_settings search_settings;
  search_settings.use_hierarchy = settings.use_hierarchy;
  search_settings.return_directions = settings.return_directions;

  initialize_attribute_parameter_values_(settings, parameter_values, errors, warnings);
  initialize_impedance_attribute_(settings, search_settings.cost_attribute_names, search_settings.cost_attribute_ids,
                                  search_settings.seconds_per_unit, errors);
  initialize_accumulate_attributes_(settings, search_settings.cost_attribute_names,
                                    search_settings.cost_attribute_ids, search_settings.seconds_per_unit, errors);
  initialize_restriction_attributes_(settings, search_settings.restriction_attribute_names,
                                     search_settings.restriction_attribute_ids, errors);

  std::unordered_set<std::int64_t> detour_junctions;
  detour_junctions.reserve(route_solve_detour_bucket_hint_);
  View::Network_barriers barriers;
  View::Network_cost_adjustments adjustments;
  initialize_barriers_(settings, barriers, adjustments, detour_junctions, errors, warnings, &cancel);

  const View view(network, settings.backtrack_policy, &search_settings.restriction_attribute_ids, &parameter_values,
                  &barriers, &adjustments);
  initialize_stops_(settings, view, errors, warnings);
  Time_window_info time_windows;
  const double f = search_settings.seconds_per_unit.empty() ? -1.0 : search_settings.seconds_per_unit[0];
  initialize_time_window_information_(settings, view, f, time_windows, errors);
  if (!errors.empty()) throw failure_naming_stops_(Exception_value::set_up_errors, errors, settings);

  std::vector<int> sequence;
  get_stop_sequence_and_assign_curb_approach_(settings, view, detour_junctions, time_windows, cancel, sequence);
  return construct_and_output_path_(settings, view, detour_junctions, time_windows, cancel, sequence, warnings,
                                    search_settings);
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
