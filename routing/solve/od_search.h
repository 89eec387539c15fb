// Ruvalo::OD_search: the cost of the cheapest path from every origin stop to
// every destination stop, written into a cost matrix: one forward Dijkstra
// over directed-edge records per origin, with the shortest path search's
// relaxation, penalties and curb approaches, ended by a cutoff once every
// located destination has a value; with the hierarchy, backward searches
// from the destinations leave markers of the remaining cost on the
// important roads first. One object per call site of a solve, on the
// solve's thread; the view and the cancel flag must outlive it.
#pragma once

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/date_time.h"
#include "geodatabase/network/transportation_network_view.h"
#include "routing/solve/id_marks.h"
#include "routing/solve/matrix.h"
#include "routing/solve/ruvalo_exception.h"
#include "routing/solve/shortest_path_search.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

struct Stop;

class OD_search {
 public:
  using View = Geodatabase::Transportation_network_view;

  struct Search_settings {
    bool use_hierarchy = false;
    bool use_start_time = false;
    Common::Date_time start_time;  // the departure time of every origin
    std::int32_t impedance_attribute_id = 0;
    double seconds_per_impedance_unit = -1.0;  // <= 0: the impedance is not a time
  };

  /// What remains from the end of an edge to a destination, without the
  /// junction at that end.
  struct Destination_path_marker {
    int destination_index = 0;
    double cost = 0.0;      // unpenalised
    double priority = 0.0;  // penalised
  };

  using Search_record = Shortest_path_search::Search_record;
  using Search_record_hash = Shortest_path_search::Search_record_hash;
  using Search_record_equal = Shortest_path_search::Search_record_equal;
  using Queue = Shortest_path_search::Queue;
  using Element = Shortest_path_search::Element;

  /// Borrows the view and the cancel flag. Throws std::length_error as the
  /// shortest path search does.
  OD_search(const View& view, const Route_cancel& cancel);
  OD_search(const OD_search&) = delete;
  OD_search& operator=(const OD_search&) = delete;
  ~OD_search();

  /// Writes cell (i, j) with the unpenalised cost of the least penalised
  /// path from origins[i] to destinations[j], only where a path is found;
  /// other cells keep the caller's value (callers prefill the largest finite
  /// double: unreachable). Stops are read through their network location
  /// and requested curb approach. Throws std::runtime_error "The size of the
  /// cost matrix does not match the number of the origins and/or
  /// destinations." before any search when the matrix is not origins x
  /// destinations; Ruvalo_exception cancelled_by_caller (no message, no
  /// conditions) before the next stop's search once the cancel flag is set
  /// (the cells written so far stay); Ruvalo_exception set_up_errors with
  /// condition 21 when the hierarchy is asked for on a network without
  /// hierarchy ranges; std::runtime_error for an edge stop under no whole
  /// pair of edge positions (stop_edge_positions); the view's refusal of
  /// unsummable costs, as Unsummable_costs, when an origin's search leaves a destination
  /// unreached for a sum of costs that is not finite, or writes such a sum;
  /// the view's errors pass through.
  void populate_matrix(const std::vector<Stop>& origins, const std::vector<Stop>& destinations,
                       const Search_settings& settings, const std::unordered_set<std::int64_t>& detour_junctions,
                       Matrix<double>& matrix);

  /// Elements handed out by the last stop's search (for sizing).
  std::size_t get_search_element_count() const { return queue_.element_count(); }

 private:
  static constexpr double unreachable_ = std::numeric_limits<double>::max();
  static constexpr std::int32_t all_levels_ = std::numeric_limits<std::int32_t>::max();
  // Whether a sum of costs is finite (false for NaN too).
  static bool summable_(double sum) { return sum <= unreachable_; }

  void initialize_solve_(const Search_settings& settings, const std::unordered_set<std::int64_t>& detour_junctions);
  void initialize_hierarchy_filter_();
  bool update_hierarchical_filtering_(const Element* e);
  void initialize_search_from_stop_(const Stop& stop, int index, bool origin);
  bool initialize_search_from_junction_(std::int64_t junction, bool seeding);
  bool initialize_search_from_edge_(const View::Edge_position& position, bool seeding);
  void expand_search_(Element* e);
  void add_destination_path_marker_(const Element* e, int destination);
  void match_edge_destinations_(const Element* e, Matrix<double>& matrix);
  void match_junction_destinations_(const Element* e, Matrix<double>& matrix);
  void match_destination_path_markers_(const Element* e, Matrix<double>& matrix);
  void update_origin_search_cutoff_(const Matrix<double>& matrix);
  void set_destination_value_(int destination, double priority, double cost, Matrix<double>& matrix);
  void check_cancel_() const;
  void check_origin_sums_(const Matrix<double>& matrix) const;

  bool timed_() const { return time_dependent_ && destination_phase_ == 0; }
  Common::Date_time time_after_(double cost) const;
  double junction_cost_(std::int64_t junction, double at_cost) const;
  double edge_range_cost_(const View::Edge_range& range, double at_cost) const;
  double turn_cost_(std::int64_t turn, double at_cost) const;

  const View& view_;
  std::vector<View::Adjacency> adjacencies_;
  const Route_cancel& cancel_;
  int destination_phase_ = 0;
  std::int32_t impedance_ = 0;
  bool time_dependent_ = false;
  Common::Date_time start_time_;
  double seconds_per_unit_ = -1.0;
  Queue queue_;
  double origin_search_cutoff_ = unreachable_;
  // Whether the origin's search dropped a destination's candidate for a sum
  // that is not finite.
  bool unsummable_ = false;
  int located_destination_count_ = 0;
  int unreached_destination_count_ = 0;
  int current_origin_index_ = 0;
  double origin_position_ = 0.0;
  std::vector<double> destination_positions_;
  std::vector<double> best_priorities_;
  std::unordered_set<std::int64_t> lifted_junctions_;
  // The junctions whose movements the current search relaxed in full.
  Id_marks relaxed_junctions_;
  std::unordered_multimap<std::int64_t, int> junction_destinations_;
  std::unordered_multimap<std::int64_t, int> edge_destinations_;
  // The ids of the two maps' keys, read before the maps by every state.
  Id_marks destination_junctions_, destination_edges_;
  std::unordered_multimap<std::int64_t, Destination_path_marker> destination_path_markers_;
  bool use_hierarchy_ = true;
  std::int32_t max_hierarchy_level_ = all_levels_;
  std::int32_t hierarchy_level_ = all_levels_;
  int level_transitions_ = 0;
  int level_settled_ = 0;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
