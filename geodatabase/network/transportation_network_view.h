// Geodatabase::Transportation_network_view: the solve-time view of one open
// network dataset. Built once from the network and the solve's settings
// (U-turn policy, restrictions in use, parameter values, barriers, cost
// adjustments) and never changed afterwards. Edges are directed: physical
// edge k is eid 2k - 1 along its digitized direction and 2k against it.
// The view owns its index reader, whose buffers it reuses from call to
// call: one view serves one thread at a time.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/date_time.h"
#include "geodatabase/network/network_index.h"
#include "geodatabase/network/transportation_network_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Transportation_network;
class Transportation_network_evaluators;

class Transportation_network_view {
 public:
  using Element_type = Transportation_network_definition::Element_type;
  using Edge_direction = Transportation_network_definition::Edge_direction;
  using Attribute_value = Transportation_network_definition::Attribute_value;
  using Attribute_type = Transportation_network_definition::Attribute_type;
  using Attribute_value_type = Transportation_network_definition::Attribute_value_type;
  /// The index's U-turn policy (0 never, 1 dead ends, 2 where more than two
  /// edge groups meet, 3 both of those, else everywhere).
  using Backtrack_policy = Memory_mapped_network_index::Network_index::Backtrack_policy;
  enum class Time_usage : int { time_at_start = 0, time_at_end = 1 };
  enum class Turn_participation_type : int { not_in_turns = 0, starts_turns = 1, interior_edge = 2 };
  enum class Cost_adjustment_type : int { add_cost = 0, scale_cost = 1 };

  /// A place on a directed edge: 0 at its start in the direction of travel.
  struct Edge_position {
    std::int64_t eid = 0;
    double position = 0.0;
  };
  /// Part of a directed edge, 0 <= from_position <= to_position <= 1.
  struct Edge_range {
    std::int64_t eid = 0;
    double from_position = 0.0;
    double to_position = 1.0;
  };
  struct Network_barriers {
    std::vector<std::int64_t> junctions;
    std::vector<std::int64_t> edges;
    std::vector<Edge_position> edge_positions;
    std::vector<Edge_range> edge_ranges;
  };
  /// add_cost adds value once at a point; scale_cost multiplies the cost of
  /// a range by value.
  struct Cost_adjustment {
    std::int32_t attribute = 0;
    Cost_adjustment_type type = Cost_adjustment_type::add_cost;
    double value = 0.0;
  };
  struct Network_cost_adjustments {
    std::vector<std::pair<std::int64_t, Cost_adjustment>> junctions;
    std::vector<std::pair<std::int64_t, Cost_adjustment>> edges;
    std::vector<std::pair<Edge_position, Cost_adjustment>> edge_positions;
    std::vector<std::pair<Edge_range, Cost_adjustment>> edge_ranges;
  };
  using Attribute_parameter_value = std::tuple<std::int32_t, std::string, Attribute_value>;

  /// Builds the view; the optional inputs may be null. Failures: 93
  /// "Transportation_network_view::Transportation_network_view: ..." (the
  /// attribute's name) for a time-zone attribute the definition lacks; 92
  /// "Transportation_network_view (invalid attribute parameter value)" for
  /// a parameter value of an
  /// unknown attribute or parameter or of another type; the barrier and
  /// adjustment errors below; the evaluators' and index's errors.
  Transportation_network_view(const std::shared_ptr<Transportation_network>& network, Backtrack_policy backtrack_policy,
                              const std::vector<std::int32_t>* in_use_restrictions = nullptr,
                              const std::vector<Attribute_parameter_value>* attribute_parameter_values = nullptr,
                              const Network_barriers* barriers = nullptr,
                              const Network_cost_adjustments* cost_adjustments = nullptr);
  Transportation_network_view(const Transportation_network_view&) = delete;
  Transportation_network_view& operator=(const Transportation_network_view&) = delete;
  ~Transportation_network_view();

  // Topology. Operations taking an eid check 1 <= eid <= count of its type
  // (else geodatabase_error 92 with "Transportation_network_view::<operation>");
  // what the index files hold against themselves is their 93, naming the
  // file (Network_file_error).
  std::shared_ptr<Transportation_network> get_network() const { return network_; }
  std::int64_t get_element_count(Element_type type) const;
  std::int32_t get_max_valence() const;
  std::int32_t get_max_edge_hierarchy_value() const;
  Backtrack_policy get_backtrack_policy() const { return backtrack_policy_; }
  Edge_direction get_edge_direction(std::int64_t eid) const;
  std::int64_t get_edge_in_other_direction(std::int64_t eid) const;
  std::pair<double, double> get_junction_coordinates(std::int64_t eid) const;
  /// Degrees: the azimuths at the start and end in the direction of travel.
  std::pair<double, double> get_from_to_azimuths(std::int64_t eid) const;
  Turn_participation_type get_turn_participation_type(std::int64_t eid) const {
    if (eid < 1 || eid > directed_edge_count_) return refuse_turn_participation_type_();
    const std::int32_t edge = physical_edge_(eid);
    if (!network_index_->get_edge_boolean_weight_value(edge, turn_participation_weight_)) {
      return Turn_participation_type::not_in_turns;
    }
    return network_index_->get_edge_boolean_weight_value(edge, turn_interior_weight_)
               ? Turn_participation_type::interior_edge
               : Turn_participation_type::starts_turns;
  }
  Common::Date_time convert_local_time_to_utc_time(Element_type type, std::int64_t eid,
                                                   const Common::Date_time& local) const;
  Common::Date_time convert_utc_time_to_local_time(Element_type type, std::int64_t eid,
                                                   const Common::Date_time& utc) const;

  // Attribute values and costs (attribute index r, 0 <= r < n; cost
  // operations need a cost attribute). Costs of junctions and edges include
  // the cost adjustments; turn costs do not.
  Attribute_value get_attribute_value(Element_type type, std::int64_t eid, std::int32_t attribute) const;
  Attribute_value get_attribute_parameter_value(std::int32_t attribute, const std::string& name) const;
  bool are_attribute_values_time_aware(Element_type type, std::int32_t attribute) const;
  double get_junction_cost(std::int64_t eid, std::int32_t attribute) const {
    // A stored value with no adjustment: one read (else the checks below).
    if (eid >= 1 && eid <= junction_count_ && plain_cost_(attribute, plain_junction_cost_)) {
      return network_index_->get_junction_double_weight_value(static_cast<std::int32_t>(eid), 2 * attribute);
    }
    return junction_cost_(eid, attribute);
  }
  double get_junction_cost_at_time(std::int64_t eid, std::int32_t attribute, const Common::Date_time& time,
                                   Time_usage usage) const;
  double get_edge_cost(std::int64_t eid, std::int32_t attribute) const;
  double get_edge_cost(const Edge_range& range, std::int32_t attribute) const {
    // A whole edge of a plain attribute in both directions: one read of its
    // decoded values, which are by directed edge.
    if (static_cast<std::uint64_t>(range.eid) - 1u < static_cast<std::uint64_t>(directed_edge_count_) &&
        whole_range_(range) && static_cast<std::size_t>(attribute) < plain_edge_costs_.size()) {
      const double* values = plain_edge_costs_[static_cast<std::size_t>(attribute)];
      if (values != nullptr) return values[range.eid - 1];
    }
    return unread_edge_cost_(range, attribute);
  }
  double get_edge_cost_at_time(std::int64_t eid, std::int32_t attribute, const Common::Date_time& time,
                               Time_usage usage) const;
  double get_edge_cost_at_time(const Edge_range& range, std::int32_t attribute, const Common::Date_time& time,
                               Time_usage usage) const;
  double get_turn_cost(std::int64_t eid, std::int32_t attribute) const;
  double get_turn_cost_at_time(std::int64_t eid, std::int32_t attribute, const Common::Date_time& time,
                               Time_usage usage) const;
  std::vector<std::int32_t> get_in_use_restriction_attributes() const { return in_use_restrictions_; }
  /// Negative: prohibited.
  double get_restriction_attribute_penalty_factor(std::int32_t attribute) const;
  /// Throws the refusal of a sum of costs of `attribute` that is not finite
  /// (a search's, or a route's total): each cost is one its row admits, so
  /// it is the weight file's code 93, naming that file and the attribute.
  [[noreturn]] void refuse_unsummable_costs(std::int32_t attribute) const;

  // Source features and traversal.
  struct Source_object {
    std::int32_t source_id = -1;
    std::int64_t object_id = -1;
  };
  struct Source_object_position {
    Source_object source_object;
    double position = 0.0;
  };
  /// from_position may exceed to_position (a range against the feature).
  struct Source_object_range {
    Source_object source_object;
    double from_position = 0.0;
    double to_position = 1.0;
  };
  /// penalty_factor -1: the position cannot be passed.
  struct Traversable_edge_range {
    Edge_range range;
    bool from_end_reachable = false;
    bool to_end_reachable = false;
    double penalty_factor = -1.0;
  };
  /// A movement out of a junction; negative factors cannot be made.
  struct Adjacency {
    Edge_range edge;
    std::int64_t junction = -1;
    std::int64_t turn = -1;
    std::int32_t hierarchy = -1;
    bool junction_traversable = false;
    double edge_penalty_factor = -1.0;
    double junction_penalty_factor = -1.0;
    double turn_penalty_factor = -1.0;
  };
  std::int64_t get_junction_for_source_object(const Source_object& object) const;
  std::vector<std::int64_t> get_turns_for_source_object(const Source_object& object) const;
  std::vector<Edge_position> get_edges_for_source_object(const Source_object_position& position,
                                                         bool include_hyperedges) const;
  std::vector<Edge_range> get_edges_for_source_object(const Source_object_range& range, bool include_hyperedges) const;
  Source_object get_source_object_for_junction(std::int64_t eid) const;
  Source_object get_source_object_for_edge(std::int64_t eid) const;
  Source_object_position get_source_object_for_edge(const Edge_position& position) const;
  Source_object_range get_source_object_for_edge(const Edge_range& range) const;
  Source_object get_source_object_for_turn(std::int64_t eid) const;
  std::pair<std::int64_t, std::int64_t> get_from_to_junctions(std::int64_t eid) const;
  /// -1 when a prohibiting restriction or a barrier blocks the junction,
  /// else its soft restriction factor.
  double check_traversable_junction(std::int64_t eid) const;
  Traversable_edge_range get_traversable_edge_range(const Edge_position& position) const;
  /// Fills `out` with the movements out of `junction`, reached by
  /// `from_edge` with turns looked up from `turn_edge` (-1: none); returns
  /// their count. Requires max_hierarchy > 0.
  using Index_adjacency = Memory_mapped_network_index::Network_index::Fast_adjacency;
  std::int32_t query_traversable_adjacencies(std::int64_t junction, std::int64_t from_edge, std::int64_t turn_edge,
                                             bool forward, std::int32_t max_hierarchy,
                                             std::vector<Adjacency>& out) const {
    // A plain view's query without arrival on the decoded copy, inline: the
    // movements written straight from the decoded records. The list is
    // resized, not cleared first: plain_adjacency writes every field, so
    // only movements beyond its old size are value-initialised.
    if (plain_adjacencies_ && from_edge == -1 && turn_edge == -1 && max_hierarchy > 0 && junction >= 1 &&
        junction <= junction_count_) {
      const auto slots = [&out](std::uint32_t n) {
        if (out.size() < n) out.resize(n);
      };
      const auto write = [&out](std::int32_t slot, const Index_adjacency& a) {
        plain_adjacency(a, out[static_cast<std::size_t>(slot)]);
      };
      std::int32_t count = 0;
      if (network_index_->query_plain_decoded_adjacencies(static_cast<std::int32_t>(junction), forward, max_hierarchy,
                                                          slots, write, count)) {
        out.resize(static_cast<std::size_t>(count));
        return count;
      }
    }
    return checked_traversable_adjacencies_(junction, from_edge, turn_edge, forward, max_hierarchy, out);
  }
  /// When the solve has no residual or soft restriction and no barrier, the
  /// index's own records of the query above (valid until the view's next
  /// query; `plain_adjacency` gives each one's movement) and their count;
  /// else -1, records untouched. The same checks and errors.
  std::int32_t query_plain_adjacencies_(std::int64_t junction, std::int64_t from_edge, std::int64_t turn_edge,
                                        bool forward, std::int32_t max_hierarchy,
                                        const Index_adjacency*& records) const;
  /// Whether the last adjacency query took the arrival's group out (the
  /// U-turn policy). The view's own checks do not look at the arrival: with
  /// no group taken out and no turns read, every arrival at that junction
  /// gets a part of those movements.
  bool removed_arrival_group_() const { return network_index_->removed_arrival_group(); }
  /// Asks for the memory of the junction's adjacency records ahead of its
  /// query: their offsets, or (reading the offsets) the records themselves.
  /// Hints only; any id is taken.
  void prefetch_adjacency_offsets_(std::int64_t junction) const {
    if (junction >= 1 && junction <= junction_count_) {
      network_index_->prefetch_adjacencies(static_cast<std::int32_t>(junction), false);
    }
  }
  void prefetch_adjacencies_(std::int64_t junction) const {
    if (junction >= 1 && junction <= junction_count_) {
      network_index_->prefetch_adjacencies(static_cast<std::int32_t>(junction), true);
    }
  }
  /// Asks for the memory that a relaxation of an index record's movement
  /// reads under a cost attribute: the edge's costs, its end junction's
  /// cost and the edge's turn participation (a hint only).
  void prefetch_plain_movement_(const Index_adjacency& a, std::int32_t attribute) const {
    network_index_->prefetch_weight_value(1, a.edge, 2 * attribute);  // both directions, side by side
    network_index_->prefetch_weight_value(0, a.junction, 2 * attribute);
    network_index_->prefetch_weight_value(1, a.edge, turn_participation_weight_);
  }
  /// Writes every field of `adjacency`: the movement of an index record
  /// when nothing is left to check. (In place: a movement built aside and
  /// copied stalls on its own stores.)
  static void plain_adjacency(const Index_adjacency& a, Adjacency& adjacency) {
    adjacency.edge = {a.along ? 2 * static_cast<std::int64_t>(a.edge) - 1 : 2 * static_cast<std::int64_t>(a.edge), 0.0,
                      1.0};
    adjacency.junction = a.junction;
    adjacency.turn = a.turn;
    adjacency.hierarchy = a.hierarchy;
    adjacency.junction_traversable = !a.junction_restricted;
    adjacency.junction_penalty_factor = a.junction_restricted ? -1.0 : 1.0;
    adjacency.turn_penalty_factor = a.turn > 0 ? 1.0 : -1.0;
    adjacency.edge_penalty_factor = 1.0;
  }

  // Unchecked: ids the view or the index produced.
  bool is_junction_restricted_(std::int64_t eid, std::int32_t attribute) const;
  bool is_edge_restricted_(std::int64_t eid, std::int32_t attribute) const;
  bool is_turn_restricted_(std::int64_t eid, std::int32_t attribute) const;
  double get_junction_soft_restriction_penalty_factor_(std::int64_t eid) const;
  double get_edge_soft_restriction_penalty_factor_(std::int64_t eid) const;
  double get_turn_soft_restriction_penalty_factor_(std::int64_t eid) const;
  double get_adjusted_junction_cost_(std::int64_t eid, std::int32_t attribute, double cost) const;
  /// The largest positive cost times soft restriction factor of the
  /// traversable junctions under a cost attribute (0 for none): worked out
  /// on the first call per attribute, then remembered.
  double get_max_penalized_junction_cost_(std::int32_t attribute) const;
  double get_adjusted_edge_range_cost_(const Edge_range& range, std::int32_t attribute, double cost) const;

  // What the evaluators read.
  const Transportation_network_definition& get_definition_() const;
  Memory_mapped_network_index::Network_index& get_network_index_() const { return *network_index_; }
  std::int32_t get_hyperedge_weight_() const { return hyperedge_weight_; }
  const std::vector<std::int32_t>& get_attribute_usage_types_() const { return attribute_usage_types_; }
  const std::vector<std::int32_t>& get_attribute_data_types_() const { return attribute_data_types_; }

  /// A blocked part of a directed edge; lists are sorted and never overlap
  /// or touch.
  struct Range {
    double from_position = 0.0;
    double to_position = 0.0;
  };
  /// Junction cost c becomes c * factor + added_cost.
  struct Junction_adjustment {
    double added_cost = 0.0;
    double factor = 1.0;
  };
  /// A piece of an edge's adjustments: scale pieces never overlap; add
  /// pieces have from == to and come before a scale piece starting there;
  /// pieces ascend by from_position.
  struct Range_adjustment {
    double from_position = 0.0;
    double to_position = 0.0;
    double value = 0.0;
    Cost_adjustment_type type = Cost_adjustment_type::add_cost;
  };
  /// The blocked ranges of an edge eid (null for none) and whether a
  /// junction is a barrier.
  const std::vector<Range>* get_edge_barrier_ranges_(std::int64_t eid) const;
  bool is_junction_barrier_(std::int64_t eid) const {
    return !junction_barriers_.empty() && junction_barriers_.count(eid) != 0;
  }
  const std::vector<std::int32_t>& get_junction_residual_restrictions_() const { return junction_residual_; }
  const std::vector<std::int32_t>& get_edge_residual_restrictions_() const { return edge_residual_; }

 private:
  void check_eid_(Element_type type, std::int64_t eid, const char* operation) const;
  [[noreturn]] Turn_participation_type refuse_turn_participation_type_() const;
  // The checked forms of the costs.
  double junction_cost_(std::int64_t eid, std::int32_t attribute) const;
  double edge_cost_(const Edge_range& range, std::int32_t attribute) const;
  // get_edge_cost's other cases: a plain attribute's decoded values fetched
  // on its first read, a stored value read through the index, else the
  // checked form.
  double unread_edge_cost_(const Edge_range& range, std::int32_t attribute) const;
  // Whether the attribute is a cost whose values (of the element kind's
  // bit) are all stored and never adjusted.
  static constexpr std::uint8_t plain_junction_cost_ = 1, plain_along_cost_ = 2, plain_against_cost_ = 4;
  bool plain_cost_(std::int32_t attribute, std::uint8_t kind) const {
    return static_cast<std::size_t>(attribute) < plain_costs_.size() &&
           (plain_costs_[static_cast<std::size_t>(attribute)] & kind) != 0;
  }
  void find_plain_costs_();
  void check_cost_attribute_(std::int32_t attribute, const char* operation) const;
  // from_position == 0 and to_position == 1, tested on their bits with one
  // branch (0 or -0, and 1 exactly; no NaN passes).
  static bool whole_range_(const Edge_range& range) {
    std::uint64_t from = 0, to = 0;
    std::memcpy(&from, &range.from_position, sizeof from);
    std::memcpy(&to, &range.to_position, sizeof to);
    return ((from << 1) | (to ^ 0x3ff0000000000000u)) == 0;
  }
  static std::int32_t physical_edge_(std::int64_t eid) { return static_cast<std::int32_t>(((eid - 1) >> 1) + 1); }
  static std::int32_t direction_of_(std::int64_t eid) { return static_cast<std::int32_t>((eid - 1) & 1); }
  std::int32_t time_zone_of_(Element_type type, std::int64_t eid) const;
  // query_traversable_adjacencies' other cases.
  std::int32_t checked_traversable_adjacencies_(std::int64_t junction, std::int64_t from_edge, std::int64_t turn_edge,
                                                bool forward, std::int32_t max_hierarchy,
                                                std::vector<Adjacency>& out) const;
  // The checked index query behind both adjacency queries.
  std::int32_t index_adjacencies_(std::int64_t junction, std::int64_t from_edge, std::int64_t turn_edge, bool forward,
                                  std::int32_t max_hierarchy, const Index_adjacency*& records) const;
  Attribute_value stored_value_(Element_type type, std::int64_t eid, std::int32_t attribute,
                                const char* operation) const;
  double edge_range_value_(const Edge_range& range, std::int32_t attribute, const Common::Date_time* time,
                           Time_usage usage) const;
  double junction_value_(std::int64_t eid, std::int32_t attribute, const Common::Date_time* time,
                         Time_usage usage) const;
  double turn_value_(std::int64_t eid, std::int32_t attribute, const Common::Date_time* time, Time_usage usage) const;
  void separate_in_use_restrictions_();
  void check_source_object_(const Source_object& object, const char* operation) const;
  /// The feature's record of physical edge k; 93 naming the edge chain
  /// file, with what it lacks, when its feature or the feature's records
  /// lack it.
  Memory_mapped_network_index::Network_index::Edge_info edge_info_(std::int32_t edge) const;
  double source_position_(std::int64_t eid, double position, bool partial,
                          const Memory_mapped_network_index::Network_index::Edge_info& info) const;
  Traversable_edge_range traversable_range_(std::int64_t eid, double position,
                                            const std::vector<std::int32_t>& restrictions) const;
  bool is_adjacent_junction_traversable_(std::int64_t eid) const;
  void add_barrier_(Element_type type, std::int64_t eid);
  void add_barrier_(const Edge_position& position);
  void add_barrier_(const Edge_range& range);
  void adjust_cost_(Element_type type, std::int64_t eid, const Cost_adjustment& adjustment);
  void adjust_cost_(const Edge_position& position, const Cost_adjustment& adjustment);
  void adjust_cost_(const Edge_range& range, const Cost_adjustment& adjustment);

  // Set once in the constructor; the network outlives the index reader.
  std::shared_ptr<Transportation_network> network_;
  std::int32_t source_count_ = 0;
  std::vector<std::int32_t> attribute_usage_types_;
  std::vector<std::int32_t> attribute_data_types_;
  std::unique_ptr<Memory_mapped_network_index::Network_index> network_index_;
  std::unique_ptr<Transportation_network_evaluators> evaluators_;
  std::int64_t junction_count_ = 0, directed_edge_count_ = 0, turn_count_ = 0;
  std::int32_t junction_x_weight_ = -1, junction_y_weight_ = -1, from_azimuth_weight_ = -1, to_azimuth_weight_ = -1,
               partial_edge_weight_ = -1, hyperedge_weight_ = -1, turn_participation_weight_ = -1,
               turn_interior_weight_ = -1, time_zone_weight_ = -1;
  std::vector<std::map<std::string, Attribute_value>> attribute_parameters_;
  // get_max_penalized_junction_cost_'s answers by attribute.
  mutable std::map<std::int32_t, double> max_penalized_junction_costs_;
  // Scratch of the source queries, reused from call to call.
  mutable std::vector<Memory_mapped_network_index::Network_index::Edge_info> edge_infos_;
  // edge_info_'s: the edges of the feature it read last (source -1: none).
  mutable std::vector<Memory_mapped_network_index::Network_index::Edge_info> feature_infos_;
  mutable std::int32_t feature_infos_source_ = -1, feature_infos_object_id_ = -1;
  std::vector<std::string> restriction_parameter_names_;
  std::vector<double> restriction_penalty_factors_;
  Backtrack_policy backtrack_policy_ = 3;
  std::vector<std::int32_t> in_use_restrictions_;
  std::vector<std::int32_t> junction_soft_, edge_soft_, turn_soft_;
  std::vector<std::int32_t> junction_prohibiting_, edge_prohibiting_, turn_prohibiting_;
  std::vector<std::int32_t> junction_residual_, edge_residual_, turn_residual_;
  // No residual or soft restriction and no barrier: every adjacency the
  // index gives is traversable whole at factor 1 (set at construction).
  bool plain_adjacencies_ = false;
  std::vector<std::uint8_t> plain_costs_;  // per attribute, plain_*_cost_ bits
  // Per attribute, the decoded edge values of an attribute plain in both
  // directions, fetched through the index on the first read (so that they
  // follow its use_decoded_copy), by directed edge id - 1; null for none.
  mutable std::vector<const double*> plain_edge_costs_;
  mutable std::vector<bool> plain_edge_costs_asked_;
  std::unordered_set<std::int64_t> junction_barriers_;
  std::unordered_map<std::int64_t, std::vector<Range>> edge_barriers_;
  std::vector<std::unordered_map<std::int64_t, Junction_adjustment>> junction_adjustments_;
  std::vector<std::unordered_map<std::int64_t, std::vector<Range_adjustment>>> edge_adjustments_;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
