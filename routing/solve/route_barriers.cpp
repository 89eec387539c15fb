// The route task's barrier step: point, line and polygon barriers located
// over a plain view of the network and turned into the barriers and cost
// adjustments of the solve's view, and the detour junctions around them.
#include "routing/solve/route_task.h"

#include <deque>
#include <limits>

#include "geodatabase/network/transportation_network.h"
#include "routing/solve/network_locator.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Barrier_definition_ = Geodatabase::Transportation_network_definition;
using Barrier_view_ = Geodatabase::Transportation_network_view;

// The walk around a barrier junction stops at this depth or once this many
// junctions were added, so its cost does not grow with the network.
constexpr int barrier_detour_levels_ = 15;
// The budget is tested between expansions, not per neighbour, so a walk can end above it: with 98
// junctions added, a junction that brings 5 new neighbours is still taken in full and leaves 103.
constexpr int barrier_detour_junctions_ = 100;

// The ids of the cost attributes named in `values` (name order), -1 for an
// unknown or non-cost name and for a value that is no cost or factor
// (Cost_term_rule::finite_not_negative); whether every entry was valid.
template <typename Values>
bool barrier_cost_ids_(const Barrier_definition_& definition, const Values& values, std::vector<int>& ids) {
  ids.clear();
  bool valid = true;
  // One id is pushed per entry, -1 included, so `ids` stays parallel to the iteration order of
  // `values`. Callers depend on this when they walk the map again with a counter. An empty map
  // gives empty ids and counts as valid.
  for (const auto& entry : values) {
    int id = definition.find_attribute(entry.first);
    // The id is tested first because -1, cast to size_t, would index far outside the attribute
    // list.
    if (id >= 0 && (definition.get_attributes()[static_cast<std::size_t>(id)].usage_type !=
                        Barrier_definition_::Attribute_type::cost ||
                    !keeps_cost_term_rule(Cost_term_rule::finite_not_negative, entry.second))) {
      id = -1;
    }
    if (id < 0) valid = false;
    ids.push_back(id);
  }
  return valid;
}

void barrier_add_edge_junctions_(const Barrier_view_& view, std::int64_t eid,
                                 std::unordered_set<std::int64_t>* junctions) {
  // A null set means the caller does not want junctions collected, which is how a solve without
  // hierarchy skips this work.
  if (junctions == nullptr) return;
  const std::pair<std::int64_t, std::int64_t> ends = view.get_from_to_junctions(eid);
  junctions->insert(ends.first);
  junctions->insert(ends.second);
}

// Whether a point barrier acts on the edge of that direction of travel.
bool barrier_acts_on_(Curb_approach approach, bool right_side, Barrier_definition_::Edge_direction direction) {
  // The side is stored relative to the digitized direction, so it flips for travel against it. A
  // left_side barrier lying on the right of the edge does not act along the digitized direction
  // (!true), but does act against it, where the digitized right is on the traveller's left.
  const bool along = direction == Barrier_definition_::Edge_direction::along_digitized;
  switch (approach) {
    case Curb_approach::left_side:
      return along ? !right_side : right_side;
    case Curb_approach::right_side:
      return along ? right_side : !right_side;
    default:
      return true;
  }
}

}  // namespace

// Works in a fixed order: locate the barriers in `settings`, turn them into restrictions and cost
// adjustments, then walk around them if hierarchy is used. An entirely empty network throws before
// any of this. `detour_junctions` is written only when hierarchy is requested and the network has
// a hierarchy attribute; otherwise the caller's set stays as it was passed in.
void Route_task::initialize_barriers_(Route_settings& settings, View::Network_barriers& barriers,
                                      View::Network_cost_adjustments& adjustments,
                                      std::unordered_set<std::int64_t>& detour_junctions,
                                      std::vector<Solve_condition>& errors, std::vector<Solve_condition>& warnings,
                                      const Route_cancel* cancel) const {
  const View view(network, 3);
  if (view.get_element_count(View::Element_type::junction) == 0 &&
      view.get_element_count(View::Element_type::edge) == 0 && view.get_element_count(View::Element_type::turn) == 0) {
    throw Ruvalo_exception(Exception_value::invalid_network, errors);
  }
  {
    // Locating must come before the populate calls below, which read status, position and covered
    // elements from these same barrier vectors. The locator is needed only for this step, so its
    // scope ends here.
    Network_locator locator(view, settings.impedance_attribute_name, settings.restriction_attribute_names,
                            settings.input_spatial_reference, settings.output_spatial_reference, settings.heading,
                            settings.heading_tolerance, settings.advance_speed, settings.advance_time);
    if (!settings.point_barriers.empty()) locator.locate_point_barriers(settings.point_barriers, settings.relocate_barriers);
    if (!settings.line_barriers.empty()) locator.locate_line_barriers(settings.line_barriers, settings.relocate_barriers);
    if (!settings.polygon_barriers.empty()) {
      locator.locate_polygon_barriers(settings.polygon_barriers, settings.relocate_barriers);
    }
  }
  std::unordered_set<std::int64_t> barrier_junctions;
  barrier_junctions.max_load_factor(1.0f);
  barrier_junctions.reserve(10);
  // This pointer doubles as the switch for junction collection: null when hierarchy is off, and
  // the populate methods then leave barrier junctions alone.
  std::unordered_set<std::int64_t>* collected = settings.use_hierarchy ? &barrier_junctions : nullptr;
  populate_point_barriers_info_(view, settings.point_barriers, barriers, adjustments, collected, errors);
  // Invalid scale factors are reported through `errors`, while a barrier that covers nothing only
  // adds to `warnings`. The polygon call below splits them the same way.
  populate_complex_barriers_info_(view, settings.line_barriers, barriers, adjustments, collected, errors,
                                  Solve_code::line_barrier_invalid_scale_factor, warnings,
                                  Solve_code::line_barriers_cover_nothing);
  populate_complex_barriers_info_(view, settings.polygon_barriers, barriers, adjustments, collected, errors,
                                  Solve_code::polygon_barrier_invalid_scale_factor, warnings,
                                  Solve_code::polygon_barriers_cover_nothing);
  if (!settings.use_hierarchy) return;
  bool hierarchy = false;
  for (const Barrier_definition_::Attribute& a : network->get_definition().get_attributes()) {
    if (a.usage_type == Barrier_definition_::Attribute_type::hierarchy) hierarchy = true;
  }
  // Hierarchy requested on a network without such an attribute is not fatal: the barriers stay in
  // force, the walk is skipped and a warning is added.
  if (hierarchy) {
    perform_barrier_detour_search_(view, barrier_junctions, detour_junctions, cancel);
  } else {
    warnings.emplace_back(Solve_code::no_hierarchy_attribute);
  }
}

// Sorts each located barrier by type: type 0 goes to `barriers` as a restriction, any other type
// to `adjustments` as added cost. Problems are gathered as indices into `point_barriers` and
// reported once per kind at the end, so one bad barrier does not stop the rest.
void Route_task::populate_point_barriers_info_(const View& view, const std::vector<Point_barrier>& point_barriers,
                                               View::Network_barriers& barriers,
                                               View::Network_cost_adjustments& adjustments,
                                               std::unordered_set<std::int64_t>* barrier_junctions,
                                               std::vector<Solve_condition>& errors) {
  const Barrier_definition_& definition = view.get_network()->get_definition();
  std::vector<std::int32_t> not_located, invalid_cost;
  std::vector<int> ids;
  for (std::size_t i = 0; i < point_barriers.size(); ++i) {
    const Point_barrier& b = point_barriers[i];
    // Must precede any use of the location, since the source index below is used to look up a
    // source.
    if (b.status == Location_status::not_located) {
      not_located.push_back(static_cast<std::int32_t>(i));
      continue;
    }
    const bool adds_cost = b.barrier_type != 0;
    // An invalid entry does not discard the barrier: its index is recorded and its remaining valid
    // costs still apply. `ids` is refilled only for cost barriers, so for a restriction it may
    // hold the previous barrier's values and must not be read.
    if (adds_cost && !barrier_cost_ids_(definition, b.added_costs, ids)) {
      invalid_cost.push_back(static_cast<std::int32_t>(i));
    }
    // The barrier's added costs on one element, valid names only, in name
    // order.
    const auto add_costs = [&b, &ids](auto& list, const auto& element) {
      std::size_t k = 0;
      for (const auto& entry : b.added_costs) {
        if (ids[k] >= 0) {
          list.emplace_back(element, View::Cost_adjustment{ids[k], View::Cost_adjustment_type::add_cost, entry.second});
        }
        // Advances for skipped entries too, keeping `k` in step with the map. With ids {4, -1, 7},
        // the third cost must pair with 7.
        ++k;
      }
    };
    const Network_location& l = b.network_location;
    const View::Source_object object{l.source_index, l.object_id};
    if (definition.get_sources().at(static_cast<std::size_t>(l.source_index)).element_type ==
        Barrier_definition_::Element_type::edge) {
      // One location can yield several edge positions, and each is judged by its own direction, so
      // a barrier may act on one and leave another open.
      for (const View::Edge_position& p :
           view.get_edges_for_source_object(View::Source_object_position{object, l.position}, true)) {
        // Collected before the approach test, so an edge the barrier does not act on still
        // contributes both its end junctions to the detour search.
        barrier_add_edge_junctions_(view, p.eid, barrier_junctions);
        if (!barrier_acts_on_(b.curb_approach, l.right_side_of_edge, view.get_edge_direction(p.eid))) continue;
        if (!adds_cost) {
          barriers.edge_positions.push_back(p);
          continue;
        }
        add_costs(adjustments.edge_positions, p);
      }
      continue;
    }
    const std::int64_t j = view.get_junction_for_source_object(object);
    if (j < 0) continue;  // a feature the network holds no junction for: nothing to bar
    if (barrier_junctions != nullptr) barrier_junctions->insert(j);
    if (!adds_cost) {
      barriers.junctions.push_back(j);
      continue;
    }
    add_costs(adjustments.junctions, j);
  }
  append_indexed_condition(errors, Solve_code::point_barriers_not_located, std::move(not_located));
  append_indexed_condition(errors, Solve_code::point_barrier_invalid_added_cost, std::move(invalid_cost));
}

// Shared by line and polygon barriers, whose covered elements are read through
// Covering_barrier_location. Type 0 bars every covered element; any other type scales costs, with
// one adjustment per valid factor and element. Two valid factors over 3 edges give 6 edge
// adjustments.
template <typename Barrier>
void Route_task::populate_complex_barriers_info_(const View& view, const std::vector<Barrier>& complex_barriers,
                                                 View::Network_barriers& barriers,
                                                 View::Network_cost_adjustments& adjustments,
                                                 std::unordered_set<std::int64_t>* barrier_junctions,
                                                 std::vector<Solve_condition>& first_conditions,
                                                 Solve_code invalid_attribute_code,
                                                 std::vector<Solve_condition>& second_conditions,
                                                 Solve_code nothing_covered_code) {
  const Barrier_definition_& definition = view.get_network()->get_definition();
  std::vector<std::int32_t> invalid, nothing_covered;
  std::vector<int> ids;
  const auto collect_junctions = [&](const Covering_barrier_location& b) {
    if (barrier_junctions == nullptr) return;
    for (const std::int32_t j : b.covered_junctions) barrier_junctions->insert(j);
    for (const std::int32_t e : b.covered_edges) barrier_add_edge_junctions_(view, e, barrier_junctions);
    for (const View::Edge_range& r : b.partial_edge_ranges) barrier_add_edge_junctions_(view, r.eid, barrier_junctions);
  };
  for (std::size_t i = 0; i < complex_barriers.size(); ++i) {
    const Covering_barrier_location& b = complex_barriers[i];
    if (b.barrier_type != 0) {
      if (!barrier_cost_ids_(definition, b.scale_factors, ids)) invalid.push_back(static_cast<std::int32_t>(i));
      bool first_valid = true;
      std::size_t k = 0;
      for (const auto& [name, factor] : b.scale_factors) {
        const int id = ids[k++];
        if (id < 0) continue;
        const View::Cost_adjustment scale{id, View::Cost_adjustment_type::scale_cost, factor};
        for (const std::int32_t j : b.covered_junctions) adjustments.junctions.emplace_back(j, scale);
        for (const std::int32_t e : b.covered_edges) adjustments.edges.emplace_back(e, scale);
        for (const View::Edge_range& r : b.partial_edge_ranges) adjustments.edge_ranges.emplace_back(r, scale);
        // The covered elements are the same for every factor, so junctions are collected only at
        // the first valid one. A scaling barrier without a valid factor changes no cost and
        // contributes no junctions.
        if (first_valid) collect_junctions(b);
        first_valid = false;
      }
    } else {
      barriers.junctions.insert(barriers.junctions.end(), b.covered_junctions.begin(), b.covered_junctions.end());
      barriers.edges.insert(barriers.edges.end(), b.covered_edges.begin(), b.covered_edges.end());
      barriers.edge_ranges.insert(barriers.edge_ranges.end(), b.partial_edge_ranges.begin(),
                                  b.partial_edge_ranges.end());
      collect_junctions(b);
    }
    // Tested for both kinds of barrier and independently of the factor check, so one index can
    // appear in both reports.
    if (b.covered_junctions.empty() && b.covered_edges.empty() && b.partial_edge_ranges.empty()) {
      nothing_covered.push_back(static_cast<std::int32_t>(i));
    }
  }
  append_indexed_condition(first_conditions, invalid_attribute_code, std::move(invalid));
  append_indexed_condition(second_conditions, nothing_covered_code, std::move(nothing_covered));
}

// The template body is visible only in this source file, so these explicit instantiations let
// other translation units link to it for the two barrier types.
template void Route_task::populate_complex_barriers_info_<Line_barrier>(
    const View&, const std::vector<Line_barrier>&, View::Network_barriers&, View::Network_cost_adjustments&,
    std::unordered_set<std::int64_t>*, std::vector<Solve_condition>&, Solve_code, std::vector<Solve_condition>&,
    Solve_code);
template void Route_task::populate_complex_barriers_info_<Polygon_barrier>(
    const View&, const std::vector<Polygon_barrier>&, View::Network_barriers&, View::Network_cost_adjustments&,
    std::unordered_set<std::int64_t>*, std::vector<Solve_condition>&, Solve_code, std::vector<Solve_condition>&,
    Solve_code);

// Runs a separate breadth-first walk from each barrier junction, with its own visited set and
// limits, and returns the union. Overlapping walks repeat work, but one barrier cannot use up
// another's budget.
void Route_task::perform_barrier_detour_search_(const View& view,
                                                const std::unordered_set<std::int64_t>& barrier_junctions,
                                                std::unordered_set<std::int64_t>& detour_junctions,
                                                const Route_cancel* cancel) {
  detour_junctions.clear();
  std::vector<View::Adjacency> adjacencies;
  for (const std::int64_t start : barrier_junctions) {
    // Cancellation is polled once per starting junction, not inside a walk. The exception can
    // leave `detour_junctions` partly filled.
    if (cancel != nullptr && cancel->is_cancelled()) throw Ruvalo_exception(Exception_value::cancelled_by_caller, {});
    std::unordered_set<std::int64_t> visited = {start};
    std::deque<std::int64_t> queue = {start};
    int added = 0, level = 0;
    std::size_t expanded = 0, level_size = 1;
    while (added < barrier_detour_junctions_ && level < barrier_detour_levels_ && !queue.empty()) {
      const std::int64_t junction = queue.front();
      queue.pop_front();
      view.query_traversable_adjacencies(junction, -1, -1, true, std::numeric_limits<std::int32_t>::max(), adjacencies);
      for (const View::Adjacency& a : adjacencies) {
        // Insertion succeeds only on first sight, so a junction reached over two edges, or the
        // start itself, is neither queued nor counted again.
        if (visited.insert(a.junction).second) {
          queue.push_back(a.junction);
          ++added;
        }
      }
      // Once the whole level is expanded, the queue holds exactly the next one, so its size
      // becomes the new count. A start with 3 neighbours ends level 0 after one expansion and sets
      // level_size to 3.
      if (++expanded == level_size) {
        ++level;
        expanded = 0;
        level_size = queue.size();
      }
    }
    // `visited` includes the start, so each barrier junction is itself in the result, even when it
    // has no neighbours.
    detour_junctions.insert(visited.begin(), visited.end());
  }
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
