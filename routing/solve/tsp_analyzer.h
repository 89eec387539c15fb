// Ruvalo::Tsp_analyzer: what stop sequencing learns from the cost matrix
// before its search: stops that cannot be reached or left (reported as one
// routing exception), no_uturn stops usable from one side only (fixed to
// it), stops that can only start or only end a route, chains of stops whose
// order is forced, and nearest-neighbour start tours, plain or curb-aware.
// Static functions over a borrowed evaluator; single-threaded.
#pragma once

#include <set>
#include <utility>
#include <vector>

#include "routing/solve/tsp_cost_evaluator.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// One leg: the candidate stop, and whether the leg's start and end stops
/// are taken on their flipped slot. No candidate: stop -1, both false.
struct Tsp_candidate {
  int stop = -1;
  bool flip_from = false;
  bool flip_to = false;
};

class Tsp_analyzer {
 public:
  /// (side 0, side 1): some other stop is reached from that side of `stop`.
  static std::pair<bool, bool> has_from_reachable(const Tsp_cost_evaluator& evaluator, int stop);
  /// (side 0, side 1): some other stop reaches that side of `stop`.
  static std::pair<bool, bool> has_to_reachable(const Tsp_cost_evaluator& evaluator, int stop);
  /// The cheapest leg leaving (entering) `stop` on its `flip` slot, or on
  /// either slot with allow_flip; ties keep the lower stop.
  static Tsp_candidate get_forward_candidate(const Tsp_cost_evaluator& evaluator, int stop, bool allow_flip,
                                             bool flip);
  static Tsp_candidate get_backward_candidate(const Tsp_cost_evaluator& evaluator, int stop, bool allow_flip,
                                              bool flip);
  /// The stops that can precede (follow) the candidate's stop in its state;
  /// empty for no candidate.
  static std::set<int> get_to_accessibility(const Tsp_cost_evaluator& evaluator, const Tsp_candidate& candidate);
  static std::set<int> get_from_accessibility(const Tsp_cost_evaluator& evaluator, const Tsp_candidate& candidate);
  /// One entry per stop, true for the listed stops.
  static std::vector<bool> generate_tabu(const Tsp_cost_evaluator& evaluator, const std::vector<int>& stops);
  /// Same length and a[k] == b[length - 1 - k] (two empty lists are).
  static bool is_reverse(const std::vector<int>& a, const std::vector<int>& b);
  /// Greedy tour over single-slot stops from `start` (ending at stop n-1
  /// with preserve_last). Throws the non-traversable exception when no
  /// unvisited stop is reachable from the last one placed.
  static std::vector<int> nearest_neighbor_tour(const Tsp_cost_evaluator& evaluator, int start, bool preserve_last);
  /// Greedy tour choosing slots, over `start` and the stops not in `tabu`
  /// (empty: none). ok false (and the partial tour, -1 where unfilled) when
  /// no candidate can be reached; throws nothing itself. The flip bits are
  /// per stop, for the caller to apply.
  static std::pair<std::vector<int>, std::vector<bool>> curb_aware_nearest_neighbor(
      const Tsp_cost_evaluator& evaluator, int start, bool preserve_last, bool& ok, const std::vector<bool>& tabu);
  /// Throws Ruvalo_exception invalid_path (no message) with one condition
  /// 22 [i, j] per ordered pair of stops (i = j included, i then j
  /// ascending) not traversable on all four side combinations.
  [[noreturn]] static void throw_non_traversable_stops(const Tsp_cost_evaluator& evaluator);
  /// A complete start sequence when some stops can only start or end the
  /// route, else empty; fixes one-sided no_uturn stops and flips stops in
  /// `indices` (the evaluator's own state vector). Throws the
  /// non-traversable exception for a stop without a usable side, more than
  /// two end stops, or no usable chain.
  static std::vector<int> analyze_matrix(const Tsp_cost_evaluator& evaluator, std::vector<Tsp_index>& indices,
                                         bool preserve_first, bool preserve_last);
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
