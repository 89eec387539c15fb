// The output of a found path: the search records walked back from both
// directions' best elements, put in travel order and written into the
// traversal result with every cost attribute recomputed unpenalised.
#include <cmath>
#include <deque>
#include <limits>
#include <stdexcept>

#include "routing/solve/shortest_path_search.h"
#include "routing/solve/traversal_result.h"
#include "routing/solve/unsummable_costs.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Output_view_ = Geodatabase::Transportation_network_view;

// The index stores the positions of junctions along a source feature as
// 32-bit floats: positions closer than one float step of the feature's
// length are one point to it.
constexpr double s_feature_position_resolution = std::numeric_limits<float>::epsilon();

// Per cost attribute, the static cost or the cost at the time reached after
// the running total of that attribute.
struct Output_costs_ {
  // All four members are references, so the objects they name must outlive this one. The totals
  // are changed by each charge, and time() reads them, so elements have to be charged in travel
  // order.
  const Output_view_& view;
  const Shortest_path_search::Search_settings& settings;
  const std::vector<Common::Date_time>& times;
  std::vector<double>& totals;

  // Also guards time(): `times` is sized to the attributes only when a start time is used.
  bool timed(std::size_t k) const { return settings.use_start_time && settings.seconds_per_unit[k] > 0; }
  Common::Date_time time(std::size_t k) const {
    // With 60 seconds per unit and a running total of 2.5, the time is 150 seconds after the
    // attribute's start.
    return times[k] + Common::Date_time::round_seconds_to_nearest_tick(settings.seconds_per_unit[k] * totals[k]);
  }
  template <typename Cost>
  void charge(std::vector<double>& costs, Cost cost) {
    // Each cost is evaluated before it is added, so a timed cost sees the moment the element is
    // entered. The loop runs over `costs`, which the caller must have sized to the number of
    // attributes.
    for (std::size_t k = 0; k < costs.size(); ++k) {
      costs[k] = cost(k);
      totals[k] += costs[k];
    }
  }
  void turn(std::int64_t t, std::vector<double>& costs) {
    charge(costs, [&](std::size_t k) {
      const std::int32_t a = settings.cost_attribute_ids[k];
      // The cost is asked for at the start of the element even if the search ran backward in time,
      // because the output is always charged forward from the departure.
      return timed(k) ? view.get_turn_cost_at_time(t, a, time(k), Output_view_::Time_usage::time_at_start)
                      : view.get_turn_cost(t, a);
    });
  }
  void edge(const Output_view_::Edge_range& r, std::vector<double>& costs) {
    charge(costs, [&](std::size_t k) {
      const std::int32_t a = settings.cost_attribute_ids[k];
      return timed(k) ? view.get_edge_cost_at_time(r, a, time(k), Output_view_::Time_usage::time_at_start)
                      : view.get_edge_cost(r, a);
    });
  }
  void junction(std::int64_t j, std::vector<double>& costs) {
    charge(costs, [&](std::size_t k) {
      const std::int32_t a = settings.cost_attribute_ids[k];
      return timed(k) ? view.get_junction_cost_at_time(j, a, time(k), Output_view_::Time_usage::time_at_start)
                      : view.get_junction_cost(j, a);
    });
  }
};

}  // namespace

std::vector<std::string> Shortest_path_search::get_applicable_restriction_names(const Search_settings& settings,
                                                                                View::Element_type type,
                                                                                std::int64_t element,
                                                                                std::set<int>& used) const {
  std::vector<std::string> names;
  for (std::size_t k = 0; k < settings.restriction_attribute_ids.size(); ++k) {
    const std::int32_t attribute = settings.restriction_attribute_ids[k];
    const View::Attribute_value value = view_.get_attribute_value(type, element, attribute);
    if (value.type != View::Attribute_value_type::boolean || !value.value.boolean) continue;
    // Only penalised restrictions are reported: a factor of 1.3 passes, while 1.0, 0.8 or NaN is
    // skipped.
    if (!(view_.get_restriction_attribute_penalty_factor(attribute) > 1.0)) continue;
    names.push_back(settings.restriction_attribute_names[k]);
    // Stores the position in the settings' restriction list, not the attribute id. The set keeps
    // each position once however many elements meet it.
    used.insert(static_cast<int>(k));
  }
  return names;
}

void Shortest_path_search::populate_traversal_result_(const Search_settings& settings, Traversal_result& result,
                                                      std::vector<Solve_condition>& conditions) {
  const std::size_t attributes = settings.cost_attribute_ids.size();
  std::vector<Common::Date_time> times = settings.start_times;
  if (settings.use_start_time) {
    times.resize(attributes);
    if (time_usage_ == View::Time_usage::time_at_end) {
      if (attributes > 1) {
        throw std::runtime_error(
            "Shortest_path_search currently supports only a single cost attribute for backward time-dependent "
            "shortest paths.");
      }
      // The search was anchored at the arrival, so the departure is found by going back over the
      // whole cost: 30 units of 60 seconds put it 1800 seconds before start_time_.
      times[0] = start_time_ - Common::Date_time::round_seconds_to_nearest_tick(settings.seconds_per_unit[0] * best_cost_);
    }
  }

  std::deque<Search_record> path;
  // Parents lead from the meeting point back to the origin, so each record is put in front to give
  // travel order. The records are copied, but their parent pointers still refer to the search
  // states and must not be followed once those are released.
  for (const Element* e = best_records_[forward]; e != nullptr; e = e->record.parent) {
    path.push_front(e->record);
  }
  const Element* b = best_records_[backward];
  // With no forward part, the path opens with a record that has a junction but no edge, so that
  // the first backward edge has a predecessor to leave from.
  if (path.empty() && b != nullptr && b->record.junction_id != -1) {
    Search_record junction_only;
    junction_only.junction_id = b->record.junction_id;
    path.push_back(junction_only);
  }
  for (; b != nullptr && b->record.edge_id != -1; b = b->record.parent) {
    Search_record copy = b->record;
    const Element* parent = b->record.parent;
    // A backward record holds the junction where its edge begins in travel order, whereas the
    // output needs the one where it ends, which is the parent's. Edge A with junction 5 and parent
    // edge B with junction 7 become A ending at 7 and B ending at -1.
    copy.junction_id = parent != nullptr ? parent->record.junction_id : -1;
    const std::int64_t previous = path.empty() ? -1 : path.back().turn_start_edge_id;
    // Turn starts depend on the edges travelled before, so each is derived anew from the record
    // just placed ahead of it.
    copy.turn_start_edge_id = turn_start_for(view_, copy.edge_id, previous);
    path.push_back(copy);
  }
  // The path holds all that the result needs: the states are released
  // before it is written, so that a solve's peak is not both together.
  release_states_();

  result.start_editing(settings.cost_attribute_names);
  std::vector<double> totals(attributes, 0.0);
  Output_costs_ costs{view_, settings, times, totals};
  std::set<int> used;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const Search_record& r = path[i];
    Traversal_result::Traversal_result_record out;
    out.edge = View::Edge_range{-1, 0.0, 1.0};
    out.edge_source = View::Source_object_range{{-1, -1}, 0.0, 1.0};
    // Zeros remain for an element the record lacks, and the sizes are what makes charge() cover
    // every attribute.
    out.junction_costs.assign(attributes, 0.0);
    out.turn_costs.assign(attributes, 0.0);
    out.edge_costs.assign(attributes, 0.0);
    if (i > 0) {
      const Search_record& before = path[i - 1];
      // Repeats the expansion from the previous record to learn which turn was taken. The buffer
      // is refilled at each step, so `taken` is valid only within this iteration.
      view_.query_traversable_adjacencies(before.junction_id, before.edge_id, before.turn_start_edge_id, true,
                                          max_hierarchy_level_, parent_adjacencies_);
      const std::int64_t next_edge = i + 1 < path.size() ? path[i + 1].edge_id : -1;
      const View::Adjacency* taken = nullptr;
      for (const View::Adjacency& a : parent_adjacencies_) {
        if (a.edge.eid == r.edge_id) {
          // The first adjacency to the edge wins. Other edges count as side streets for the
          // directions, except the one the path takes next.
          if (taken == nullptr) taken = &a;
        } else if (settings.return_directions && a.edge.eid != next_edge) {
          result.add_adjacent_record(view_.get_source_object_for_edge(a.edge.eid));
        }
      }
      if (taken != nullptr && taken->turn >= 0) {
        out.turn_eid = taken->turn;
        out.turn_source = view_.get_source_object_for_turn(taken->turn);
        // Charged in the order turn, edge, junction; swapping them would shift the times at which
        // later costs are read.
        costs.turn(taken->turn, out.turn_costs);
        out.turn_restriction_names =
            get_applicable_restriction_names(settings, View::Element_type::turn, taken->turn, used);
      }
    }
    out.edge.eid = r.edge_id;
    if (r.edge_id != -1) {
      const bool along = view_.get_edge_direction(r.edge_id) == View::Edge_direction::along_digitized;
      const bool from_stop = i == 0 && !stop_at_junction_[forward];
      const bool to_stop = i + 1 == path.size() && !stop_at_junction_[backward];
      // Stop positions follow the digitized direction, edge positions the travel direction: a stop
      // at 0.25 on an edge run against digitizing starts at 0.75. On a one-record path both ends
      // can be trimmed.
      if (from_stop) out.edge.from_position = along ? stop_positions_[forward] : 1.0 - stop_positions_[forward];
      if (to_stop) out.edge.to_position = along ? stop_positions_[backward] : 1.0 - stop_positions_[backward];
      out.edge_source = view_.get_source_object_for_edge(out.edge);
      if ((from_stop || to_stop) &&
          std::fabs(out.edge_source.to_position - out.edge_source.from_position) <= s_feature_position_resolution) {
        // A piece shorter than the index tells apart has no length: a stop
        // on a junction of its street lies a float step before or after it.
        if (from_stop) {
          out.edge.from_position = out.edge.to_position;
        } else {
          out.edge.to_position = out.edge.from_position;
        }
        // Asked again so that the source range agrees with the collapsed edge range before the
        // edge is charged.
        out.edge_source = view_.get_source_object_for_edge(out.edge);
      }
      costs.edge(out.edge, out.edge_costs);
      out.edge_restriction_names = get_applicable_restriction_names(settings, View::Element_type::edge, r.edge_id, used);
    } else {
      out.edge_source = View::Source_object_range{{-1, -1}, -1.0, -1.0};
    }
    out.junction_eid = r.junction_id;
    if (r.junction_id != -1) {
      out.junction_source = view_.get_source_object_for_junction(r.junction_id);
      costs.junction(r.junction_id, out.junction_costs);
      out.junction_restriction_names =
          get_applicable_restriction_names(settings, View::Element_type::junction, r.junction_id, used);
    }
    result.add_record(out);
  }
  for (std::size_t k = 0; k < attributes; ++k) {
    // One check after the loop is enough, as a total that has become infinite or NaN does not turn
    // finite again by further additions.
    if (!summable_(totals[k])) refuse_unsummable_costs(view_, settings.cost_attribute_ids[k]);
  }
  result.stop_editing(totals);
  if (!used.empty()) {
    // The details come out in ascending order and without repeats, one warning for the whole path.
    conditions.emplace_back(Solve_code::soft_restrictions_used, std::vector<std::int32_t>(used.begin(), used.end()));
  }
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
