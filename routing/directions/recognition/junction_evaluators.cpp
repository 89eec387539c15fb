// ADJACENCIES, FROMVALENCY, TOVALENCY, ONEWAY and FORK_SIDE.
#include "routing/directions/recognition/junction_evaluators.h"

#include <algorithm>
#include <string>

#include "geodatabase/network/transportation_network.h"
#include "routing/directions/recognition/azimuth_calculator.h"
#include "routing/solve/route_settings.h"
#include "routing/solve/traversal_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {
using Junction_definition_ = Geodatabase::Transportation_network_definition;
// Branches within this many degrees of the route's own count as a fork.
constexpr double fork_branch_degrees_ = 45.0;
}  // namespace

// The walk goes over the network's attributes, not over the settings' names, so each index is the
// attribute's own position, a name listed twice yields one index, and a name without a matching
// attribute is passed over. With attributes length (a cost), oneway and height (restrictions) and
// the names height and length, the result is {2}.
std::vector<int> active_restriction_indexes(const Evaluators_manager::Evaluators_settings& settings) {
  std::vector<int> indexes;
  const std::vector<std::string>& names = settings.settings.restriction_attribute_names;
  const auto& attributes = settings.traversal.network_view->get_network()->get_definition().get_attributes();
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    if (attributes[i].usage_type == Junction_definition_::Attribute_type::restriction &&
        std::find(names.begin(), names.end(), attributes[i].name) != names.end()) {
      indexes.push_back(static_cast<int>(i));
    }
  }
  return indexes;
}

Adjacencies_evaluator::Adjacencies_evaluator()
    : Traversal_result_access_evaluator(std::string(Recognition_data::s_adjacencies_evaluator),
                                        Geodatabase::Value_type::none) {}

void Adjacencies_evaluator::update(const Evaluators_manager::Evaluators_settings& settings) {
  Traversal_result_access_evaluator::update(settings);
  restriction_indexes_ = active_restriction_indexes(settings);
  // The split into allowed and restricted depends on the indexes just set, so every junction
  // worked out earlier is dropped with them. References handed out by the getters do not survive
  // this call.
  junctions_.assign(settings.traversal.records.size(), Junction_adjacents_());
}

// Fills the record's entry on the first request and returns it unchanged until the next update.
// There is no range check: the record must be one of the leg's.
const Adjacencies_evaluator::Junction_adjacents_& Adjacencies_evaluator::get_adjacencies_(int record) {
  Junction_adjacents_& junction = junctions_[static_cast<std::size_t>(record)];
  if (junction.computed) return junction;
  const Traversal_result& route = *traversal();
  const std::int64_t own = route.records[static_cast<std::size_t>(record)].edge.eid;
  // The last record has no successor; -1 then stands for both the next edge and its reverse.
  const std::int64_t next = static_cast<std::size_t>(record) + 1 < route.records.size()
                                ? route.records[static_cast<std::size_t>(record) + 1].edge.eid
                                : -1;
  // A record without an edge keeps four empty lists and is still marked computed, so it is not
  // tried again.
  if (own >= 0) {
    // The two directions of a street are separate edge ids. Say the record runs on edge 10
    // (reverse 11) and the next on 20 (reverse 21): outgoing 11, 20, 30 keeps 20 and 30, incoming
    // 10, 21, 31 keeps 10 and 31. The route's own continuation is thus not filtered out of the
    // outgoing edges.
    const std::int64_t own_back = route.network_view->get_edge_in_other_direction(own);
    const std::int64_t next_back = next == -1 ? -1 : route.network_view->get_edge_in_other_direction(next);
    Seen_map_ seen_outgoing, seen_incoming;
    const int count = route.get_adjacent_edge_count(record);
    for (int j = 0; j < count; ++j) {
      const std::int64_t eid = route.get_adjacent_edge_element_info(record, j).eid;
      if (route.get_is_adjacent_edge_element_outgoing(record, j)) {
        if (eid != own_back)
          add_adjacency_(record, j, seen_outgoing, junction.outgoing_allowed, junction.outgoing_restricted);
      } else if (eid != next_back) {
        add_adjacency_(record, j, seen_incoming, junction.incoming_allowed, junction.incoming_restricted);
      }
    }
  }
  junction.computed = true;
  return junction;
}

// The first edge met for a feature and direction decides whether the pair is listed as allowed or
// restricted; later ones are ignored. Incoming and outgoing edges use separate maps, so a feature
// may appear once in each. Since the caller's index rises, every list stays in ascending order.
void Adjacencies_evaluator::add_adjacency_(int record, int adjacent, Seen_map_& seen, std::vector<int>& allowed,
                                           std::vector<int>& restricted) {
  const Traversal_result& route = *traversal();
  const std::int64_t object = route.get_adjacent_edge_source_info(record, adjacent).object_id;
  const bool against =
      route.network_view->get_edge_direction(route.get_adjacent_edge_element_info(record, adjacent).eid) ==
      Geodatabase::Transportation_network_view::Edge_direction::against_digitized;
  // One feature split into several edges counts once per direction.
  std::pair<bool, bool>& flags = seen[object];
  bool& flag = against ? flags.second : flags.first;
  if (flag) return;
  flag = true;
  (is_restricted_adjacency_(record, adjacent) ? restricted : allowed).push_back(adjacent);
}

// One active restriction is enough; with none active, every adjacent edge counts as allowed.
bool Adjacencies_evaluator::is_restricted_adjacency_(int record, int adjacent) const {
  for (int index : restriction_indexes_) {
    if (traversal()->get_is_adjacent_edge_element_restricted(record, adjacent, index)) return true;
  }
  return false;
}

void Adjacencies_evaluator::get_edge_info(int record, int& out) {
  const Junction_adjacents_& junction = get_adjacencies_(record);
  out = static_cast<int>(junction.outgoing_allowed.size() + junction.outgoing_restricted.size());
}

void Adjacencies_evaluator::get_edge_info(int record, std::vector<int>& out) {
  const Junction_adjacents_& junction = get_adjacencies_(record);
  out.insert(out.end(), junction.outgoing_allowed.begin(), junction.outgoing_allowed.end());
  out.insert(out.end(), junction.outgoing_restricted.begin(), junction.outgoing_restricted.end());
  // Each list is ascending by itself, but they interleave: allowed {0, 3} and restricted {1}
  // become {0, 1, 3}. Entries the caller already had in the vector are sorted in with them.
  std::sort(out.begin(), out.end());
}

const std::vector<int>& Adjacencies_evaluator::get_outgoing_adjacents(int record, bool allowed) {
  const Junction_adjacents_& junction = get_adjacencies_(record);
  return allowed ? junction.outgoing_allowed : junction.outgoing_restricted;
}

const std::vector<int>& Adjacencies_evaluator::get_incoming_adjacents(int record, bool allowed) {
  // Static, because the function returns a reference that must outlive the call.
  static const std::vector<int> none_before_the_leg;
  if (record <= 0) return none_before_the_leg;
  // The junction where a record begins is the one where its predecessor ends, so the indexes
  // returned are only meaningful in traversal queries made with record - 1.
  const Junction_adjacents_& junction = get_adjacencies_(record - 1);
  return allowed ? junction.incoming_allowed : junction.incoming_restricted;
}

Valency_evaluator::Valency_evaluator(Evaluator_base& adjacencies, bool is_from)
    : Evaluator_observer(
          std::string(is_from ? Recognition_data::s_from_valency_evaluator : Recognition_data::s_to_valency_evaluator),
          Geodatabase::Value_type::int32),
      adjacencies_(adjacencies),
      is_from_(is_from) {}

// Both valencies share one junction count: the from value of record 3 is the to value of record 2.
void Valency_evaluator::get_edge_info(int record, int& out) {
  if (!is_from_) {
    adjacencies_.get_edge_info(record, out);
  } else if (record <= 0) {
    out = 1;
  } else {
    adjacencies_.get_edge_info(record - 1, out);
  }
}

Oneway_fact_evaluator::Oneway_fact_evaluator()
    : Traversal_result_access_evaluator(std::string(Recognition_data::s_one_way_evaluator),
                                        Geodatabase::Value_type::none) {}

void Oneway_fact_evaluator::update(const Evaluators_manager::Evaluators_settings& settings) {
  Traversal_result_access_evaluator::update(settings);
  restriction_indexes_ = active_restriction_indexes(settings);
}

bool Oneway_fact_evaluator::is_restricted_(std::int64_t eid) const {
  for (int index : restriction_indexes_) {
    const Junction_definition_::Attribute_value value =
        traversal()->network_view->get_attribute_value(Junction_definition_::Element_type::edge, eid, index);
    // A value of another type than boolean never restricts the edge.
    if (value.type == Junction_definition_::Attribute_value_type::boolean && value.value.boolean) return true;
  }
  return false;
}

// True only for open along and closed against. An edge closed both ways, or open both ways, is not
// one-way.
bool Oneway_fact_evaluator::is_oneway_(std::int64_t eid) const {
  if (eid < 0) return false;
  const bool free_along = !is_restricted_(eid);
  return is_restricted_(traversal()->network_view->get_edge_in_other_direction(eid)) && free_along;
}

void Oneway_fact_evaluator::get_edge_info(int record, bool& out) {
  // Without active restrictions no edge can be closed, so the attribute lookups are skipped.
  out = !restriction_indexes_.empty() && is_oneway_(traversal()->records[static_cast<std::size_t>(record)].edge.eid);
}

void Oneway_fact_evaluator::get_adjacent_info(int record, int adjacent, bool& out) {
  out = !restriction_indexes_.empty() && is_oneway_(traversal()->get_adjacent_edge_element_info(record, adjacent).eid);
}

Fork_side_evaluator::Fork_side_evaluator(Evaluator_base& turn_angle, Adjacencies_evaluator& adjacencies)
    : Traversal_result_access_evaluator(std::string(Recognition_data::s_fork_side_evaluator),
                                        Geodatabase::Value_type::none),
      turn_angle_(turn_angle),
      adjacencies_(adjacencies) {}

// Sides depend on the route and its restrictions, so the memo starts over. Record 0 is seeded as
// computed because no junction precedes it. The adjacencies evaluator must be updated for the same
// route before a side is asked for.
void Fork_side_evaluator::update(const Evaluators_manager::Evaluators_settings& settings) {
  Traversal_result_access_evaluator::update(settings);
  fork_sides_.assign(1, {true, Fork_side::no_fork});
}

Fork_side_evaluator::Fork_side Fork_side_evaluator::get_side_(int left_count, int right_count) {
  if (left_count > 0 && right_count > 0) return Fork_side::center;
  // Other branches on the left: the route keeps right, and the reverse.
  if (left_count > 0) return Fork_side::right;
  if (right_count > 0) return Fork_side::left;
  return Fork_side::no_fork;
}

// Compares the route's turn with the other allowed branches at the junction before the record.
// With an own turn of 10 degrees, a branch at -20 differs by -30 and counts as left, so the route
// keeps right; a further branch at 50 differs by 40, counts as right, and makes the result center.
Fork_side_evaluator::Fork_side Fork_side_evaluator::get_fork_side_(int record) {
  const std::size_t r = static_cast<std::size_t>(record);
  if (r < fork_sides_.size() && fork_sides_[r].first) return fork_sides_[r].second;
  double own = 0.0;
  turn_angle_.get_edge_info(record, own);
  own = normalize_angle_(own, -180.0);
  int left = 0, right = 0;
  // Exactly one allowed way in is required; where another road joins, the junction is not treated
  // as a fork.
  if (adjacencies_.get_incoming_adjacents(record, true).size() == 1) {
    // A copy: the turn angle queries below may refill the adjacency cache.
    const std::vector<int> outgoing = adjacencies_.get_outgoing_adjacents(record - 1, true);
    for (int j : outgoing) {
      double branch = 0.0;
      // The adjacent indexes belong to the record before the junction, while the route's own turn
      // is asked for the record after it. A difference of exactly 0, as for the route's own
      // branch, counts on neither side.
      turn_angle_.get_adjacent_info(record - 1, j, branch);
      const double d = normalize_angle_(branch, -180.0) - own;
      if (d >= -fork_branch_degrees_ && d < 0) {
        ++left;
      } else if (d > 0 && d <= fork_branch_degrees_) {
        ++right;
      }
    }
    // A single allowed way out is no fork, even if its angle differs slightly from the route's own
    // turn.
    if (outgoing.size() == 1) left = right = 0;
  }
  const Fork_side side = get_side_(left, right);
  fork_sides_.resize(r + 1, {false, Fork_side::no_fork});
  fork_sides_[r] = {true, side};
  return side;
}

void Fork_side_evaluator::get_edge_info(int record, int& out) { out = static_cast<int>(get_fork_side_(record)); }

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
