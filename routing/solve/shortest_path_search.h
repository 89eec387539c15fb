// Ruvalo::Shortest_path_search: the cheapest path of one leg between two
// located stops over a solve's network view: Dijkstra over directed-edge
// records, bidirectional with strict alternation on static costs,
// unidirectional from the stop whose time is known on time-dependent ones,
// with curb approaches, soft-restriction penalties in the queue order (the
// reported costs are unpenalised) and hierarchy levels that narrow as a
// direction grows. A found path is written into a Traversal_result.
// One object per solve, on the solve's thread; the view must outlive it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/date_time.h"
#include "geodatabase/network/transportation_network_view.h"
#include "routing/solve/id_marks.h"
#include "routing/solve/priority_queue.h"
#include "routing/solve/route_settings.h"
#include "routing/solve/ruvalo_exception.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

class Traversal_result;

class Shortest_path_search {
 public:
  using View = Geodatabase::Transportation_network_view;

  /// What a solve's searches share.
  struct Search_settings {
    bool use_hierarchy = false;
    bool return_directions = false;
    bool use_start_time = false;
    std::vector<Common::Date_time> start_times;  // per cost attribute
    std::vector<std::string> cost_attribute_names;  // the impedance first
    std::vector<std::int32_t> cost_attribute_ids;
    std::vector<double> seconds_per_unit;  // <= 0: not a time attribute
    std::vector<std::string> restriction_attribute_names;
    std::vector<std::int32_t> restriction_attribute_ids;
  };

  enum Search_direction : int { forward = 0, backward = 1 };

  struct Search_record;
  struct Search_record_hash;
  struct Search_record_equal;
  using Queue = Priority_queue<Search_record, Search_record_hash, Search_record_equal, double>;
  using Element = Queue::Element_info;

  /// One search state: an edge (or a stop's junction) reached with a cost.
  /// Only edge_id, turn_start_edge_id and whether a parent exists form the
  /// key; junction_id -1 marks a state that is not expanded. The ids are
  /// the view's, held in 32 bits as the index holds them (the searches
  /// refuse a network whose directed edge ids do not fit). Packed to 4
  /// bytes, as the queue packs its elements.
#pragma pack(push, 4)
  struct Search_record {
    double cost = std::numeric_limits<double>::max();
    std::int32_t junction_id = -1;
    std::int32_t edge_id = -1;
    std::int32_t turn_start_edge_id = -1;
    std::int32_t hierarchy = std::numeric_limits<std::int32_t>::max();
    Element* parent = nullptr;  // the element (of the same queue) reached from; none for seeds
  };
#pragma pack(pop)
  /// The edge id itself: the queues give each directed edge a direct slot.
  /// The tag is the junction, whose records the state's expansion reads.
  struct Search_record_hash {
    std::size_t operator()(const Search_record& r) const { return static_cast<std::size_t>(r.edge_id); }
    std::uint32_t tag(const Search_record& r) const { return static_cast<std::uint32_t>(r.junction_id); }
  };
  struct Search_record_equal {
    bool operator()(const Search_record& a, const Search_record& b) const {
      return a.edge_id == b.edge_id && a.turn_start_edge_id == b.turn_start_edge_id &&
             (a.parent == nullptr) == (b.parent == nullptr);
    }
  };
  static_assert(sizeof(Element) == 44, "a search state is 44 bytes");

  /// Copies the detour junctions; borrows the view. Throws
  /// std::length_error for a network of 2^31 directed edges or more.
  Shortest_path_search(const View& view, const std::unordered_set<std::int64_t>& detour_junctions);
  Shortest_path_search(const Shortest_path_search&) = delete;
  Shortest_path_search& operator=(const Shortest_path_search&) = delete;
  ~Shortest_path_search();

  /// forward true: the path from first_stop to second_stop, first_stop's
  /// start times are departures; false: the path from second_stop to
  /// first_stop, searched back from first_stop's arrival time. Returns false,
  /// touching neither result nor conditions, when a stop cannot be seeded or
  /// no path exists. Throws Ruvalo_exception set_up_errors (condition 21)
  /// when the hierarchy is asked for on a network without hierarchy
  /// ranges; std::runtime_error for a stop that maps to no whole pair of
  /// edge positions (stop_edge_positions); the view's refusal of unsummable
  /// costs, as Unsummable_costs, when a sum of costs the search needed is not
  /// finite (the path's, or a cost attribute's total along it), not "no
  /// path"; the view's errors pass through.
  bool find_shortest_path(const Stop& first_stop, const Stop& second_stop, const Search_settings& settings,
                          Traversal_result& result, std::vector<Solve_condition>& conditions, bool forward_flag);

  /// The soft restrictions (penalty factor above 1) of settings that
  /// restrict the element; their indexes are added to `used`.
  std::vector<std::string> get_applicable_restriction_names(const Search_settings& settings,
                                                            View::Element_type type, std::int64_t element,
                                                            std::set<int>& used) const;

  /// Elements handed out by the last search, both directions (for sizing).
  std::size_t get_search_element_count() const {
    return released_element_count_ + queues_[0].element_count() + queues_[1].element_count();
  }

  static constexpr int hierarchy_min_transitions = 16;
  static constexpr int hierarchy_min_settled = 2000;

  /// Relaxation shared by the searches over these records: the element whose
  /// cost and parent the caller must set (new, or queued with a higher
  /// priority and now lowered), or null when an equal record is queued with
  /// a priority not above `priority`.
  static Element* relax(Queue& queue, const Search_record& record, double priority) {
    return relax(queue, queue.find(record), record, priority);
  }
  /// The same, given what the queue's find answered for the record.
  /// (Inline: a record built in registers is stored once, in its element.)
  static Element* relax(Queue& queue, Element* found, const Search_record& record, double priority) {
    if (found == nullptr) return queue.push(record, priority);
    if (!(priority < found->priority)) return nullptr;
    queue.decrease_priority(found, priority);
    // Not part of the key: the state now ends where the new record ends.
    found->record.junction_id = record.junction_id;
    found->record.hierarchy = record.hierarchy;
    return found;
  }
  /// The view's largest hierarchy value, the level a hierarchical search
  /// starts at. Throws Ruvalo_exception set_up_errors (condition 21, "The
  /// hierarchy cannot be used: the network has no hierarchy.") when the
  /// network has no hierarchy ranges (-1, which no adjacency query takes).
  static std::int32_t checked_max_hierarchy_level(const View& view);
  /// The direct keys of the searches' queues: the directed edge ids and 0;
  /// std::length_error when the ids do not fit the records.
  static std::size_t direct_keys(const View& view);
  /// The turn start edge of a record on `edge` reached from a record whose
  /// turn start edge is `parent_value` (by the edge's turn participation).
  static std::int64_t turn_start_for(const View& view, std::int64_t edge, std::int64_t parent_value);

 private:
  static constexpr double unreachable_ = std::numeric_limits<double>::max();
  static constexpr std::int32_t all_levels_ = std::numeric_limits<std::int32_t>::max();
  // Whether a sum of costs is finite (false for NaN too).
  static bool summable_(double sum) { return sum <= unreachable_; }

  bool initialize_search_(const Stop& first_stop, const Stop& second_stop, const Search_settings& settings,
                          bool forward_flag);
  void populate_search_space_(const Stop& stop, int d);
  void expand_search_(Element* e, int d);
  // The relaxations out of e's junction, one per movement(listed) of the
  // list, in the list's order.
  template <class List, class Movement>
  void relax_adjacencies_(Element* e, int d, const List& list, Movement movement);
  bool origin_can_access_destination_(Element* x, const View::Edge_range& range, int d);
  bool can_terminate_search_(const Element* e) const;
  void update_hierarchical_filtering_(const Element* e, int d);
  void adjust_search_direction_();
  void populate_traversal_result_(const Search_settings& settings, Traversal_result& result,
                                  std::vector<Solve_condition>& conditions);

  void set_best_(Element* x, int d);
  // Frees both directions' states (the count stays for the getter above).
  void release_states_();
  bool timed_(int d) const { return time_dependent_ && d == primary_direction_; }
  Common::Date_time time_after_(double cost) const;
  double junction_cost_(std::int64_t junction, int d, double at_cost) const;
  double edge_range_cost_(const View::Edge_range& range, int d, double at_cost) const;
  double turn_cost_(std::int64_t turn, int d, double at_cost) const;

  const View& view_;
  std::vector<View::Adjacency> adjacencies_;
  // The parent's adjacencies, listed again while the loop over
  // adjacencies_ runs (a stop reached on an edge), and by the output.
  std::vector<View::Adjacency> parent_adjacencies_;
  // The index's records of a plain view's expansion.
  std::vector<View::Index_adjacency> plain_records_;
  int direction_ = forward;
  int primary_direction_ = forward;
  int secondary_direction_ = backward;
  std::int32_t impedance_ = 0;
  bool time_dependent_ = false;
  View::Time_usage time_usage_ = View::Time_usage::time_at_start;
  Common::Date_time start_time_;
  double seconds_per_unit_ = -1.0;
  double best_cost_ = unreachable_;
  double best_priority_ = unreachable_;
  // Whether a candidate path was dropped for a sum that is not finite (the
  // two directions' meeting, a stop's piece of its edge): without a path,
  // the search cannot tell "no path".
  bool unsummable_ = false;
  std::array<Element*, 2> best_records_{{nullptr, nullptr}};
  std::size_t released_element_count_ = 0;
  std::array<Queue, 2> queues_;
  // Per direction, the junctions whose movements were relaxed in full.
  std::array<Id_marks, 2> relaxed_junctions_;
  std::unordered_set<std::int64_t> lifted_junctions_;
  // Per direction, the junction or the edges a stop seeds: one or two ids,
  // looked up for every relaxed state, so a plain list.
  std::array<std::vector<std::int64_t>, 2> stop_elements_;
  void add_stop_element_(std::size_t d, std::int64_t id) {
    if (!is_stop_element_(d, id)) stop_elements_[d].push_back(id);
  }
  bool is_stop_element_(std::size_t d, std::int64_t id) const {
    for (const std::int64_t s : stop_elements_[d]) {
      if (s == id) return true;
    }
    return false;
  }
  std::array<bool, 2> stop_at_junction_{{false, false}};
  std::array<double, 2> stop_positions_{{0.0, 0.0}};
  bool use_hierarchy_ = true;
  std::int32_t max_hierarchy_level_ = all_levels_;
  std::array<std::int32_t, 2> hierarchy_levels_{{all_levels_, all_levels_}};
  std::array<int, 2> level_transitions_{{0, 0}};
  std::array<int, 2> level_settled_{{0, 0}};
  std::unordered_set<std::int64_t> detour_junctions_;
  // The bound of the stopping rule, per impedance attribute (computed once
  // per search object: the view does not change).
  double max_junction_priority_ = 0.0;
  std::int32_t max_junction_impedance_ = -1;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
