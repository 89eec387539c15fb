// The route task's stop sequence and curb approach step: the visiting order
// and, for every no_uturn stop, the side the route reaches it from.
#include <limits>
#include <stdexcept>

#include "geodatabase/network/transportation_network.h"
#include "geodatabase/network/transportation_network_definition.h"
#include "routing/solve/matrix.h"
#include "routing/solve/od_search.h"
#include "routing/solve/route_task.h"
#include "routing/solve/tsp_solver.h"
#include "routing/solve/unsummable_costs.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

// Marks a pair with no path and a slot not reached yet. It is compared with == and must be tested
// before adding, since a sum with it would no longer equal the mark.
constexpr double stop_sequence_unreachable_ = std::numeric_limits<double>::max();

bool is_no_uturn_(const Stop& stop) { return stop.curb_approach == Curb_approach::no_uturn; }

// Time-independent searches of the impedance, with the hierarchy when the
// settings ask for it and the network has one (a network without one was
// reported by warning 21 of the barrier step).
OD_search::Search_settings stop_sequence_search_settings_(const Route_settings& settings,
                                                          const Geodatabase::Transportation_network_view& view) {
  const auto& definition = view.get_network()->get_definition();
  const int impedance = definition.find_attribute(settings.impedance_attribute_name);
  // The callers need an impedance that resolves; without this check the negative id would be cast
  // and used as an index below.
  if (impedance < 0) {
    throw std::invalid_argument("Route_task::get_stop_sequence_and_assign_curb_approach_: no impedance attribute.");
  }
  OD_search::Search_settings search;
  // Both conditions are needed: asking for the hierarchy on a network whose highest hierarchy
  // value is 0 gives a plain search.
  search.use_hierarchy = settings.use_hierarchy && view.get_max_edge_hierarchy_value() > 0;
  search.use_start_time = false;
  search.start_time = Common::Date_time();
  search.impedance_attribute_id = impedance;
  search.seconds_per_impedance_unit = Geodatabase::Transportation_network_definition::convert_units_to_seconds(
      definition.get_attributes()[static_cast<std::size_t>(impedance)].units);
  return search;
}

// A stop as the searches see it: a no_uturn stop becomes a left-side copy
// followed by a right-side copy.
void append_expanded_stop_(const Stop& stop, std::vector<Stop>& expanded) {
  if (!is_no_uturn_(stop)) {
    expanded.push_back(stop);
    return;
  }
  // The order is relied on elsewhere: slot 0 is the left side and slot 1 the right.
  // assign_curb_approach_for_stops_ turns slot numbers back into sides by it.
  for (Curb_approach side : {Curb_approach::left_side, Curb_approach::right_side}) {
    expanded.push_back(stop);
    expanded.back().curb_approach = side;
    expanded.back().assigned_curb_approach = side;
  }
}

std::vector<Stop> expanded_copies_(const Stop& stop) {
  std::vector<Stop> copies;
  append_expanded_stop_(stop, copies);
  return copies;
}

// The solver's search, a tour whose sums overflow refused as the costs'.
template <typename Search>
auto sequence_summing_(const Geodatabase::Transportation_network_view& view, const OD_search::Search_settings& search,
                       Search&& run) -> decltype(run()) {
  try {
    return run();
  } catch (const Tsp_unsummable_tour&) {
    refuse_unsummable_costs(view, search.impedance_attribute_id);
  }
}

}  // namespace

// Either hands the whole task to the best sequence search or keeps the stops in their given order,
// 0 to n - 1. In the second case a search is needed only if some stop is no_uturn; otherwise each
// stop's own approach is simply copied.
void Route_task::get_stop_sequence_and_assign_curb_approach_(
    Route_settings& settings, const View& view, const std::unordered_set<std::int64_t>& detour_junctions,
    const Time_window_info& info, const Route_cancel& cancel, std::vector<int>& sequence) {
  if (settings.find_best_sequence) {
    get_best_stop_sequence_(settings, view, detour_junctions, info, cancel, sequence);
    return;
  }
  sequence.clear();
  for (std::size_t i = 0; i < settings.stops.size(); ++i) sequence.push_back(static_cast<int>(i));
  for (Stop& stop : settings.stops) {
    if (is_no_uturn_(stop)) {
      if (info.time_window_starts.empty()) {
        assign_curb_approach_for_stops_(settings, view, detour_junctions, cancel);
      } else {
        assign_curb_approach_for_stops_with_time_windows_(settings, view, detour_junctions, info, cancel);
      }
      // The helper called above assigns every stop, including those this loop has already passed,
      // so going on would overwrite its choices with no_uturn.
      return;
    }
    stop.assigned_curb_approach = stop.curb_approach;
  }
}

// Searches all pairs of expanded stops at once, since any stop may follow any other. Three stops
// of which one is no_uturn give 4 slots and a 4 by 4 matrix. The stops themselves are not
// reordered; the order goes into sequence only.
void Route_task::get_best_stop_sequence_(Route_settings& settings, const View& view,
                                         const std::unordered_set<std::int64_t>& detour_junctions,
                                         const Time_window_info& info, const Route_cancel& cancel,
                                         std::vector<int>& sequence) {
  const OD_search::Search_settings search = stop_sequence_search_settings_(settings, view);
  std::vector<Stop> expanded;
  expanded.reserve(2 * settings.stops.size());
  for (const Stop& stop : settings.stops) append_expanded_stop_(stop, expanded);
  OD_search od(view, cancel);
  const int slots = static_cast<int>(expanded.size());
  Dense_matrix<double> matrix(slots, slots, stop_sequence_unreachable_);
  od.populate_matrix(expanded, expanded, search, detour_junctions, matrix);
  Tsp_solver solver(matrix, cancel, settings);
  // Windows have to be set before the solver runs. The flag is false here, where the order is
  // open, and true in the fixed-order variant.
  if (!info.time_window_starts.empty()) solver.setup_time_windows(info, false);
  sequence = sequence_summing_(view, search, [&solver] { return solver.sequence_stops(); });
  const std::vector<Curb_approach> approaches = solver.get_best_curb_approaches();
  for (std::size_t i = 0; i < settings.stops.size(); ++i) settings.stops[i].assigned_curb_approach = approaches[i];
}

// Picks the cheapest chain of sides for a fixed order by dynamic programming: a forward pass keeps
// the best cost of reaching each side of each stop, and back records the side used at the stop
// before. A walk from the last stop to the first then reads off the choice.
void Route_task::assign_curb_approach_for_stops_(Route_settings& settings, const View& view,
                                                 const std::unordered_set<std::int64_t>& detour_junctions,
                                                 const Route_cancel& cancel) {
  const OD_search::Search_settings search = stop_sequence_search_settings_(settings, view);
  OD_search od(view, cancel);
  const std::size_t n = settings.stops.size();
  // Entry 2i + s: stop i reached on side s (0 left or the stop's own
  // approach, 1 right for a no_uturn stop only).
  std::vector<double> cost(2 * n, stop_sequence_unreachable_);
  std::vector<int> back(2 * n, -1);
  // Has to precede the writes below, because both vectors are empty when there are no stops.
  if (n == 0) return;
  cost[0] = 0.0;
  if (is_no_uturn_(settings.stops[0])) cost[1] = 0.0;
  for (std::size_t i = 1; i < n; ++i) {
    // With no choice of side at either end, the leg cannot affect any decision, so its search is
    // saved and the running cost restarts at 0. An unreachable leg of this kind is therefore not
    // reported here.
    if (!is_no_uturn_(settings.stops[i - 1]) && !is_no_uturn_(settings.stops[i])) {
      cost[2 * i] = 0.0;
      back[2 * i] = 0;
      continue;
    }
    const std::vector<Stop> from = expanded_copies_(settings.stops[i - 1]);
    const std::vector<Stop> to = expanded_copies_(settings.stops[i]);
    Dense_matrix<double> legs(static_cast<int>(from.size()), static_cast<int>(to.size()), stop_sequence_unreachable_);
    od.populate_matrix(from, to, search, detour_junctions, legs);
    bool linked = false;
    for (std::size_t j = 0; j < from.size(); ++j) {
      const double reached = cost[2 * (i - 1) + j];
      if (reached == stop_sequence_unreachable_) continue;
      for (std::size_t k = 0; k < to.size(); ++k) {
        const double leg = legs.get_value(static_cast<int>(j), static_cast<int>(k));
        if (leg == stop_sequence_unreachable_) continue;
        linked = true;
        // If the left and right sides of the previous stop cost 10 and 12, and their legs to a
        // plain stop cost 8 and 5, the sums are 18 and 17: the right side wins and back becomes 1.
        // The comparison is strict, so on a tie the earlier side, the left, stays.
        if (cost[2 * i + k] > leg + reached) {
          cost[2 * i + k] = leg + reached;
          back[2 * i + k] = static_cast<int>(j);
        }
      }
    }
    // Throws, naming the two stops by position, so the later passes never start from a stop that
    // no leg reached.
    if (!linked) report_invalid_path_(settings, static_cast<int>(i - 1), static_cast<int>(i));
  }
  // A last stop with a single approach has its second slot still at the unreachable mark, which
  // makes s 0. A tie also gives 0, the left side.
  int s = cost[2 * (n - 1) + 1] < cost[2 * (n - 1)] ? 1 : 0;
  for (std::size_t i = n; i-- > 0;) {
    Stop& stop = settings.stops[i];
    stop.assigned_curb_approach =
        is_no_uturn_(stop) ? (s == 0 ? Curb_approach::left_side : Curb_approach::right_side) : stop.curb_approach;
    // The entry belongs to stop i but names the slot of stop i - 1, so it is read after stop i has
    // been assigned. The first stop holds -1, which becomes 0 just before the loop ends.
    s = back[2 * i + static_cast<std::size_t>(s)];
    if (s < 0) s = 0;
  }
}

// Unlike the variant without windows, this one searches every leg, even between two stops with no
// choice of side, and leaves the choice to the solver. Only legs between consecutive stops are
// entered in the matrix, which is why it is sparse.
void Route_task::assign_curb_approach_for_stops_with_time_windows_(
    Route_settings& settings, const View& view, const std::unordered_set<std::int64_t>& detour_junctions,
    const Time_window_info& info, const Route_cancel& cancel) {
  std::vector<Stop> expanded;
  for (const Stop& stop : settings.stops) append_expanded_stop_(stop, expanded);
  const int slots = static_cast<int>(expanded.size());
  Sparse_matrix<double> matrix(slots, slots, stop_sequence_unreachable_);
  const OD_search::Search_settings search = stop_sequence_search_settings_(settings, view);
  OD_search od(view, cancel);
  if (settings.stops.size() >= 2) {
    // The slot of the previous stop's first copy. For a plain, a no_uturn and a plain stop the
    // slots are 0, then 1 and 2, then 3: the first leg fills row 0, columns 1 and 2; offset then
    // becomes 1, and the second leg fills rows 1 and 2, column 3.
    int offset = 0;
    for (std::size_t i = 1; i < settings.stops.size(); ++i) {
      const std::vector<Stop> from = expanded_copies_(settings.stops[i - 1]);
      const std::vector<Stop> to = expanded_copies_(settings.stops[i]);
      Dense_matrix<double> legs(static_cast<int>(from.size()), static_cast<int>(to.size()),
                                stop_sequence_unreachable_);
      od.populate_matrix(from, to, search, detour_junctions, legs);
      bool reachable = false;
      const int from_count = static_cast<int>(from.size());
      for (int j = 0; j < from_count; ++j) {
        for (int k = 0; k < static_cast<int>(to.size()); ++k) {
          const double leg = legs.get_value(j, k);
          if (leg == stop_sequence_unreachable_) continue;
          reachable = true;
          matrix.set_value(offset + j, offset + from_count + k, leg);
        }
      }
      if (!reachable) report_invalid_path_(settings, static_cast<int>(i - 1), static_cast<int>(i));
      offset += from_count;
    }
  }
  Tsp_solver solver(matrix, cancel, settings);
  solver.setup_time_windows(info, true);
  // Run for its effect on the solver; the returned list is dropped because the order is already
  // fixed. The approaches are read from the same solver afterwards.
  sequence_summing_(view, search,
                    [&solver]() -> const std::vector<int>& { return solver.find_best_curb_approaches(); });
  const std::vector<Curb_approach> approaches = solver.get_best_curb_approaches();
  for (std::size_t i = 0; i < settings.stops.size(); ++i) settings.stops[i].assigned_curb_approach = approaches[i];
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
