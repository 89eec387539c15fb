/*
 * Fills a matrix of least costs between origins and destinations with a backward search for each
 * destination followed by a forward search for each origin. The backward phase registers the
 * destinations by junction and edge and, when a hierarchy is used, also leaves path markers and
 * lifted junctions; it must be complete before the first origin starts. The forward phase pops
 * states in order of priority, matches each against these tables and stops at a cutoff. Priorities
 * carry penalty factors and decide the order, while plain costs go into the matrix. Both phases
 * share one queue and one adjacency buffer.
 */
#include "routing/solve/od_search.h"

#include <stdexcept>

#include "geodatabase/network/transportation_network.h"
#include "geodatabase/network/transportation_network_definition.h"
#include "routing/solve/route_settings.h"
#include "routing/solve/stop_edge_positions.h"
#include "routing/solve/unsummable_costs.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

OD_search::OD_search(const View& view, const Route_cancel& cancel) : view_(view), cancel_(cancel) {
  // A slot per directed edge id, as in the shortest path search.
  queue_.set_direct_keys(Shortest_path_search::direct_keys(view));
}

OD_search::~OD_search() = default;

// The matrix must already have one row for each origin and one column for each destination. Only
// cells of reached destinations are written, so the caller's initial values remain in the others.
void OD_search::populate_matrix(const std::vector<Stop>& origins, const std::vector<Stop>& destinations,
                                const Search_settings& settings,
                                const std::unordered_set<std::int64_t>& detour_junctions, Matrix<double>& matrix) {
  if (static_cast<std::size_t>(matrix.rows) != origins.size() ||
      static_cast<std::size_t>(matrix.columns) != destinations.size()) {
    throw std::runtime_error(
        "The size of the cost matrix does not match the number of the origins and/or destinations.");
  }
  initialize_solve_(settings, detour_junctions);

  destination_phase_ = 1;
  for (std::size_t j = 0; j < destinations.size(); ++j) {
    check_cancel_();
    initialize_hierarchy_filter_();
    initialize_search_from_stop_(destinations[j], static_cast<int>(j), false);
    // Without a hierarchy the destinations are registered but not seeded, so the queue is empty
    // and this loop does nothing.
    while (!queue_.empty()) {
      Element* e = queue_.pop();
      // Once the level is down to 1 the backward search stops growing: the states still queued are
      // drained, and each becomes a place where a forward search can join the path to this
      // destination.
      if (hierarchy_level_ <= 1) {
        add_destination_path_marker_(e, static_cast<int>(j));
        continue;
      }
      // Above level 1 a marker is added only where the path changes to a higher level, and the
      // search goes on from there.
      if (update_hierarchical_filtering_(e)) add_destination_path_marker_(e, static_cast<int>(j));
      expand_search_(e);
    }
  }

  destination_phase_ = 0;
  for (std::size_t i = 0; i < origins.size(); ++i) {
    check_cancel_();
    initialize_hierarchy_filter_();
    initialize_search_from_stop_(origins[i], static_cast<int>(i), true);
    // The negated comparison lets states tied with the cutoff still be popped. Before a cutoff is
    // known, the limit is the unreachable value.
    while (!queue_.empty() && !(queue_.top_priority() > origin_search_cutoff_)) {
      Element* e = queue_.pop();
      // The filter runs first, because it may lower the level that the expansion below uses. The
      // matches come before the cutoff, which can be computed only once they have found each
      // located destination.
      update_hierarchical_filtering_(e);
      match_edge_destinations_(e, matrix);
      match_junction_destinations_(e, matrix);
      match_destination_path_markers_(e, matrix);
      update_origin_search_cutoff_(matrix);
      expand_search_(e);
    }
    check_origin_sums_(matrix);
  }
}

void OD_search::check_origin_sums_(const Matrix<double>& matrix) const {
  // A destination left unreached while states remain (their priorities
  // beyond the unreached cutoff, the largest finite double) or after a
  // candidate was dropped, or a cost written that is not finite: a sum that
  // overflowed.
  bool refused = unreached_destination_count_ > 0 && (!queue_.empty() || unsummable_);
  for (std::size_t j = 0; j < best_priorities_.size() && !refused; ++j) {
    // A destination that was never reached is left out here, since its cell still holds the
    // caller's value and not a computed sum.
    refused =
        best_priorities_[j] != unreachable_ && !summable_(matrix.get_value(current_origin_index_, static_cast<int>(j)));
  }
  if (refused) refuse_unsummable_costs(view_, impedance_);
}

void OD_search::check_cancel_() const {
  // Called before each stop's search, so a cancellation is noticed between searches.
  if (cancel_.is_cancelled()) throw Ruvalo_exception(Exception_value::cancelled_by_caller, {});
}

// Removes everything the previous matrix left behind and reads the settings. Without this,
// destinations of an earlier call would be matched again.
void OD_search::initialize_solve_(const Search_settings& settings,
                                  const std::unordered_set<std::int64_t>& detour_junctions) {
  queue_.clear();
  destination_positions_.clear();
  lifted_junctions_.clear();
  junction_destinations_.clear();
  edge_destinations_.clear();
  // One mark for each element of the view. The marks answer quickly whether a junction or edge has
  // a destination, before the slower map lookup.
  destination_junctions_.reset(view_.get_element_count(View::Element_type::junction));
  destination_edges_.reset(view_.get_element_count(View::Element_type::edge));
  destination_path_markers_.clear();
  // Reset here too: with no destination at all, no destination index 0
  // resets it, and a count left from the last matrix would keep every
  // origin search waiting for destinations that are not there.
  located_destination_count_ = 0;
  use_hierarchy_ = settings.use_hierarchy;
  if (use_hierarchy_) {
    max_hierarchy_level_ = Shortest_path_search::checked_max_hierarchy_level(view_);
  } else {
    max_hierarchy_level_ = all_levels_;
  }
  start_time_ = settings.start_time;
  impedance_ = settings.impedance_attribute_id;
  seconds_per_unit_ = settings.seconds_per_impedance_unit;
  // Times matter only if a start time is in use and the impedance can be converted to seconds.
  time_dependent_ = settings.use_start_time && seconds_per_unit_ > 0;
  // The caller's junctions are the starting set; the backward searches add to it. It stays empty
  // when no hierarchy is used.
  if (use_hierarchy_) lifted_junctions_ = detour_junctions;
}

// Each search starts again at the widest level, since the level drops while a search runs.
void OD_search::initialize_hierarchy_filter_() {
  hierarchy_level_ = max_hierarchy_level_;
  level_transitions_ = 0;
  level_settled_ = 0;
}

// Lowers the search level as states settle, and returns true when the state is above the current
// level or crosses from it to a lower one. The backward phase uses the result to place markers;
// the forward phase ignores it.
bool OD_search::update_hierarchical_filtering_(const Element* e) {
  const std::int32_t level = hierarchy_level_;
  if (!use_hierarchy_ || level < 2) return false;
  // Such a state was still queued when the level dropped. It is not counted towards the next drop.
  if (e->record.hierarchy > level) return true;
  ++level_settled_;
  bool transition = false;
  // A transition needs a parent at or above the level and a state below it: at level 3, a parent
  // of hierarchy 3 followed by an edge of hierarchy 2 counts. A state in the middle of a turn
  // begun on an earlier edge does not.
  const Element* parent = e->record.parent;
  if (parent != nullptr && parent->record.hierarchy >= level && e->record.hierarchy < level &&
      (e->record.turn_start_edge_id == -1 || e->record.turn_start_edge_id == e->record.edge_id)) {
    ++level_transitions_;
    transition = true;
  }
  // Both minimums must be met, so a few early transitions alone do not narrow the search. The
  // counters then restart for the next level.
  if (level_transitions_ >= Shortest_path_search::hierarchy_min_transitions &&
      level_settled_ >= Shortest_path_search::hierarchy_min_settled) {
    hierarchy_level_ = level - 1;
    level_transitions_ = 0;
    level_settled_ = 0;
  }
  return transition;
}

// Clock time once the given cost has been spent: with 60 seconds per unit, a cost of 2.5 is 150
// seconds after the start.
Common::Date_time OD_search::time_after_(double cost) const {
  return start_time_ + Common::Date_time::round_seconds_to_nearest_tick(seconds_per_unit_ * cost);
}

// In timed mode the cost is read for the moment the junction is reached, so at_cost has to be the
// plain cost so far and not the penalized priority.
double OD_search::junction_cost_(std::int64_t junction, double at_cost) const {
  return timed_() ? view_.get_junction_cost_at_time(junction, impedance_, time_after_(at_cost),
                                                    View::Time_usage::time_at_start)
                  : view_.get_junction_cost(junction, impedance_);
}

double OD_search::edge_range_cost_(const View::Edge_range& range, double at_cost) const {
  return timed_() ? view_.get_edge_cost_at_time(range, impedance_, time_after_(at_cost),
                                                View::Time_usage::time_at_start)
                  : view_.get_edge_cost(range, impedance_);
}

double OD_search::turn_cost_(std::int64_t turn, double at_cost) const {
  return timed_() ? view_.get_turn_cost_at_time(turn, impedance_, time_after_(at_cost),
                                                View::Time_usage::time_at_start)
                  : view_.get_turn_cost(turn, impedance_);
}

// Resets the state of one search and seeds it from a stop. For a destination it also registers the
// junction or edges on which forward searches will look for it.
void OD_search::initialize_search_from_stop_(const Stop& stop, int index, bool origin) {
  queue_.clear();
  relaxed_junctions_.reset(view_.get_element_count(View::Element_type::junction));
  bool seeding = true;
  if (origin) {
    // Counts down as destinations are first reached; at zero the cutoff can be computed.
    unreached_destination_count_ = located_destination_count_;
    current_origin_index_ = index;
    origin_search_cutoff_ = unreachable_;
    unsummable_ = false;
    origin_position_ = 0.0;
    best_priorities_.assign(destination_positions_.size(), unreachable_);
  } else {
    // The first destination restarts the count, which the following ones add to.
    if (index == 0) located_destination_count_ = 0;
    // Pushed before the early returns below, so that even an unlocated destination has an entry
    // and the index stays equal to the matrix column.
    destination_positions_.push_back(0.0);
    seeding = use_hierarchy_;
  }
  const auto& sources = view_.get_network()->get_definition().get_sources();
  const Network_location& location = stop.network_location;
  // An unlocated stop (or one on a source the network does not have)
  // contributes nothing: its row or column keeps the caller's values.
  if (location.source_index < 0 || static_cast<std::size_t>(location.source_index) >= sources.size()) return;
  const View::Source_object object{location.source_index, location.object_id};
  if (sources[static_cast<std::size_t>(location.source_index)].element_type == View::Element_type::junction) {
    const std::int64_t junction = view_.get_junction_for_source_object(object);
    // Several destinations may share a junction, so the map keeps an entry for each of them.
    if (initialize_search_from_junction_(junction, seeding) && !origin) {
      junction_destinations_.emplace(junction, index);
      destination_junctions_.mark(junction);
      ++located_destination_count_;
    }
    return;
  }
  const auto [along, against] = stop_edge_positions(view_, location);
  if (origin) {
    // The position is stored in the digitized direction. For the edge running the other way it is
    // turned into 1 minus this value when used.
    origin_position_ = along.position;
  } else {
    destination_positions_[static_cast<std::size_t>(index)] = along.position;
  }
  const Curb_approach approach = stop.curb_approach;
  const bool right = location.right_side_of_edge;
  // The vehicle must have the stop on the requested side. For a stop to the right of the edge, a
  // right-side approach admits only travel along the edge and a left-side approach only travel
  // against it; other approaches admit both.
  const bool along_allowed =
      !((approach == Curb_approach::left_side && right) || (approach == Curb_approach::right_side && !right));
  const bool against_allowed =
      !((approach == Curb_approach::left_side && !right) || (approach == Curb_approach::right_side && right));
  bool located = false;
  for (int side = 0; side < 2; ++side) {
    if (!(side == 0 ? along_allowed : against_allowed)) continue;
    const View::Edge_position& p = side == 0 ? along : against;
    // Each permitted direction is registered separately under its own edge id.
    if (initialize_search_from_edge_(p, seeding) && !origin) {
      edge_destinations_.emplace(p.eid, index);
      destination_edges_.mark(p.eid);
      located = true;
    }
  }
  // Counted once even when both directions were registered, because the destination fills only one
  // column.
  if (located) ++located_destination_count_;
}

// Returns whether the junction can be used at all. With seeding off it only checks, which is
// enough to register a destination.
bool OD_search::initialize_search_from_junction_(std::int64_t junction, bool seeding) {
  if (junction < 0) return false;  // a feature the network holds no junction for
  const double f = view_.check_traversable_junction(junction);
  if (f < 0) return false;
  const double jc = junction_cost_(junction, 0.0);
  if (jc < 0) return false;
  if (!seeding) return true;
  Search_record seed;
  seed.junction_id = junction;
  // The penalty factor enters the priority only; the record keeps the plain cost. A null result
  // means that the queue took no new value, and then there is nothing to fill in.
  Element* x = Shortest_path_search::relax(queue_, seed, f * jc);
  if (x != nullptr) {
    x->record.cost = jc;
    x->record.parent = nullptr;
  }
  return true;
}

// Seeds a state on a partly travelled edge and returns whether the stop can be used in this
// direction.
bool OD_search::initialize_search_from_edge_(const View::Edge_position& position, bool seeding) {
  const View::Traversable_edge_range r = view_.get_traversable_edge_range(position);
  // No room to move and neither end in reach: the stop cannot be left or entered on this edge.
  if (r.range.from_position == r.range.to_position && !r.from_end_reachable && !r.to_end_reachable) return false;
  const bool origin = destination_phase_ == 0;
  // A forward search leaves the stop towards the end of the edge. A backward search covers the
  // stretch from the start of the edge to the stop, because that is how a route arrives.
  const View::Edge_range seed_range = origin ? View::Edge_range{position.eid, position.position, r.range.to_position}
                                             : View::Edge_range{position.eid, r.range.from_position, position.position};
  const double ec = edge_range_cost_(seed_range, 0.0);
  if (ec < 0) return false;
  if (!seeding) return true;
  std::int64_t junction = -1;
  double f = 0.0, jc = 0.0;
  if (origin ? r.to_end_reachable : r.from_end_reachable) {
    const auto ends = view_.get_from_to_junctions(position.eid);
    junction = origin ? ends.second : ends.first;
    f = view_.check_traversable_junction(junction);
    jc = f < 0 ? -1.0 : junction_cost_(junction, ec);
    if (f < 0 || jc < 0) {
      // If the junction is closed the state stays without one. It is then not expanded, but a
      // destination on the same edge can still be matched.
      junction = -1;
      jc = 0.0;
    }
  }
  Search_record seed;
  seed.junction_id = junction;
  seed.edge_id = position.eid;
  seed.turn_start_edge_id =
      view_.get_turn_participation_type(position.eid) == View::Turn_participation_type::starts_turns ? position.eid
                                                                                                     : -1;
  // With an edge cost of 10, an edge factor of 2 and a junction cost of 1 at factor 1, the
  // priority is 21 and the cost recorded below is 11.
  Element* x = Shortest_path_search::relax(queue_, seed, f * jc + ec * r.penalty_factor);
  if (x != nullptr) {
    x->record.cost = ec + jc;
    x->record.parent = nullptr;
  }
  return true;
}

// Relaxes the edges that follow a settled state, forward in the origin phase and backward in the
// destination phase.
void OD_search::expand_search_(Element* e) {
  if (e->record.junction_id == -1) return;
  const bool origin = destination_phase_ == 0;
  std::int32_t level = hierarchy_level_;
  if (origin) {
    // Where a backward search or a detour has lifted the junction, the forward search sees all
    // levels again, so it can get down to the local streets near a destination after its own level
    // has dropped.
    if (use_hierarchy_ && level < max_hierarchy_level_ && lifted_junctions_.count(e->record.junction_id) != 0) {
      level = max_hierarchy_level_;
    }
  } else if (use_hierarchy_ && (time_dependent_ || e->record.hierarchy <= 2)) {
    // Timed searches leave no path markers, so there each junction expanded backward is lifted and
    // the forward search can walk the remaining way itself.
    lifted_junctions_.insert(e->record.junction_id);
  }
  // A junction's level never widens within a search: the shortest path
  // search's reuse of a full list holds here too.
  const bool full_list_reusable = !time_dependent_ && e->record.turn_start_edge_id == -1;
  // States pop in order of priority, so the first arrival that expanded the full list was at least
  // as cheap as this one. Timed costs and turns in progress depend on the arrival, which is why
  // those cases are always queried.
  if (full_list_reusable && relaxed_junctions_.marked(e->record.junction_id)) return;
  view_.query_traversable_adjacencies(e->record.junction_id, e->record.edge_id, e->record.turn_start_edge_id, origin,
                                      level, adjacencies_);
  // Marked only if the view removed no group from the list for this arrival. Otherwise a later
  // arrival from another edge may still need what was left out.
  if (full_list_reusable && !view_.removed_arrival_group_()) relaxed_junctions_.mark(e->record.junction_id);
  for (const View::Adjacency& a : adjacencies_) {
    Search_record record;
    record.edge_id = a.edge.eid;
    record.turn_start_edge_id = Shortest_path_search::turn_start_for(view_, a.edge.eid, e->record.turn_start_edge_id);
    record.hierarchy = a.hierarchy;
    record.parent = e;
    // A settled state is final (costs are not negative): its costs need not
    // be read again.
    Element* found = queue_.find(record);
    if (found != nullptr && found->heap_index < 0) continue;
    // Costs are read in the order of travel: the turn at the parent's cost, the edge after the
    // turn, the junction after both. A negative turn or edge cost rules the step out.
    const double tc = a.turn < 0 ? 0.0 : turn_cost_(a.turn, e->record.cost);
    if (tc < 0) continue;
    const double ec = edge_range_cost_(a.edge, e->record.cost + tc);
    if (ec < 0) continue;
    double jc = 0.0;
    if (a.junction_traversable) {
      jc = junction_cost_(a.junction, e->record.cost + tc + ec);
      if (jc < 0) {
        // A closed end junction does not rule out the edge itself: the state is kept without a
        // junction, so destinations on the edge can be matched but nothing is expanded beyond it.
        jc = 0.0;
      } else {
        record.junction_id = a.junction;
      }
    }
    const double priority = e->priority + tc * a.turn_penalty_factor + ec * a.edge_penalty_factor +
                            jc * a.junction_penalty_factor;
    Element* x = Shortest_path_search::relax(queue_, found, record, priority);
    if (x == nullptr) continue;
    x->record.cost = e->record.cost + tc + ec + jc;
    x->record.parent = e;
  }
}

// Records what remains from the end of this edge to the destination, so that a forward search
// reaching the same edge can finish with a single addition.
void OD_search::add_destination_path_marker_(const Element* e, int destination) {
  // In timed mode the remaining cost depends on when it is travelled and cannot be stored in
  // advance.
  if (time_dependent_) return;
  const Element* p = e->record.parent;
  // A seed has no parent and lies on the destination itself, which is matched directly by junction
  // or edge.
  if (p == nullptr) return;
  if (e->record.turn_start_edge_id != -1 && e->record.turn_start_edge_id != e->record.edge_id) return;
  const std::int64_t junction = p->record.junction_id;
  const double jcs = view_.get_junction_cost(junction, impedance_);
  const double jf = view_.check_traversable_junction(junction);
  double tc = 0.0, tp = 0.0;
  // Asked again from the parent to find the turn between the two edges, since the record does not
  // keep its cost.
  view_.query_traversable_adjacencies(junction, p->record.edge_id, p->record.turn_start_edge_id, false, all_levels_,
                                      adjacencies_);
  for (const View::Adjacency& a : adjacencies_) {
    if (a.edge.eid != e->record.edge_id) continue;
    if (a.turn >= 0) {
      tc = view_.get_turn_cost(a.turn, impedance_);
      tp = tc * a.turn_penalty_factor;
    }
    break;
  }
  // The forward state already includes the junction at the end of this edge, and so does the
  // backward parent, so it is taken out once. With a parent cost of 12, a junction cost of 2 and a
  // turn cost of 1 the marker holds 11; a forward cost of 30 then gives 41.
  destination_path_markers_.emplace(
      e->record.edge_id, Destination_path_marker{destination, p->record.cost - jcs + tc, p->priority - jf * jcs + tp});
}

void OD_search::set_destination_value_(int destination, double priority, double cost, Matrix<double>& matrix) {
  double& best = best_priorities_[static_cast<std::size_t>(destination)];
  // Only the first value lowers the count; later improvements replace it.
  if (best == unreachable_) --unreached_destination_count_;
  best = priority;
  matrix.set_value(current_origin_index_, destination, cost);
}

void OD_search::match_junction_destinations_(const Element* e, Matrix<double>& matrix) {
  if (junction_destinations_.empty() || e->record.junction_id == -1 ||
      !destination_junctions_.marked(e->record.junction_id)) {
    return;
  }
  const auto range = junction_destinations_.equal_range(e->record.junction_id);
  for (auto it = range.first; it != range.second; ++it) {
    // An equal priority does not replace the earlier value, which avoids needless writes.
    if (e->priority < best_priorities_[static_cast<std::size_t>(it->second)]) {
      set_destination_value_(it->second, e->priority, e->record.cost, matrix);
    }
  }
}

// The state's own cost covers its edge and the end junction, but a destination may lie partway.
// The cost is therefore built anew from the parent, adding the turn and just the stretch up to the
// destination.
void OD_search::match_edge_destinations_(const Element* e, Matrix<double>& matrix) {
  if (edge_destinations_.empty() || e->record.edge_id == -1 || !destination_edges_.marked(e->record.edge_id)) return;
  const auto range = edge_destinations_.equal_range(e->record.edge_id);
  if (range.first == range.second) return;
  const std::int64_t edge = e->record.edge_id;
  const bool along = view_.get_edge_direction(edge) == View::Edge_direction::along_digitized;
  const Element* p = e->record.parent;
  double from = 0.0, base_cost = 0.0, base_priority = 0.0;
  if (p == nullptr) {
    // A seed starts at the origin's position, other states at the start of the edge.
    from = along ? origin_position_ : 1.0 - origin_position_;
  } else {
    base_cost = p->record.cost;
    base_priority = p->priority;
    view_.query_traversable_adjacencies(p->record.junction_id, p->record.edge_id, p->record.turn_start_edge_id, true,
                                        max_hierarchy_level_, adjacencies_);
    for (const View::Adjacency& a : adjacencies_) {
      if (a.edge.eid != edge) continue;
      if (a.turn >= 0) {
        const double tc = turn_cost_(a.turn, p->record.cost);
        base_cost += tc;
        base_priority += tc * a.turn_penalty_factor;
      }
      break;
    }
  }
  const View::Traversable_edge_range r = view_.get_traversable_edge_range(View::Edge_position{edge, from});
  for (auto it = range.first; it != range.second; ++it) {
    const double stored = destination_positions_[static_cast<std::size_t>(it->second)];
    const double pos = along ? stored : 1.0 - stored;
    // Skips a destination behind the start or beyond the traversable part. With the origin at 0.7
    // and the destination at 0.4, travel along the edge fails; in the other direction they become
    // 0.3 and 0.6, and the stretch between them counts.
    if (!(from <= pos) || pos > r.range.to_position) continue;
    const double ec = edge_range_cost_(View::Edge_range{edge, from, pos}, base_cost);
    const double candidate = base_priority + ec * r.penalty_factor;
    if (candidate < best_priorities_[static_cast<std::size_t>(it->second)]) {
      set_destination_value_(it->second, candidate, base_cost + ec, matrix);
    } else if (!summable_(candidate)) {
      // Remembered for check_origin_sums_, which refuses the result if a destination is still
      // unreached at the end.
      unsummable_ = true;
    }
  }
}

// Joins the forward state with each backward path that continues from the same edge, priorities
// with priorities and costs with costs.
void OD_search::match_destination_path_markers_(const Element* e, Matrix<double>& matrix) {
  if (destination_path_markers_.empty() || e->record.edge_id == -1) return;
  const auto range = destination_path_markers_.equal_range(e->record.edge_id);
  for (auto it = range.first; it != range.second; ++it) {
    const Destination_path_marker& m = it->second;
    const double candidate = e->priority + m.priority;
    if (candidate < best_priorities_[static_cast<std::size_t>(m.destination_index)]) {
      set_destination_value_(m.destination_index, candidate, e->record.cost + m.cost, matrix);
    } else if (!summable_(candidate)) {
      unsummable_ = true;
    }
  }
}

void OD_search::update_origin_search_cutoff_(const Matrix<double>& matrix) {
  // Waits until each located destination has a value. If there are none, the count is zero at once
  // and the cutoff of 0 ends the search early.
  if (unreached_destination_count_ != 0) return;
  double cutoff = 0.0;
  for (const auto& entry : junction_destinations_) {
    const double best = best_priorities_[static_cast<std::size_t>(entry.second)];
    // The largest value counts, since the search must go on until the farthest destination can no
    // longer improve. A junction destination needs no margin: its candidate is the priority of the
    // popped state itself.
    if (best > cutoff) cutoff = best;
  }
  // A destination on an edge is matched when an element on that edge pops,
  // whose priority holds the rest of the edge beyond the destination and
  // the junction at its end: a cheaper arrival can still pop that much
  // later than the best value found. (The whole edge of the other direction
  // is no bound when the two directions cost differently.)
  for (const auto& entry : edge_destinations_) {
    const std::int64_t edge = entry.first;
    const int j = entry.second;
    const double stored = destination_positions_[static_cast<std::size_t>(j)];
    const double pos = view_.get_edge_direction(edge) == View::Edge_direction::along_digitized ? stored : 1.0 - stored;
    const double at = matrix.get_value(current_origin_index_, j);
    const View::Traversable_edge_range r = view_.get_traversable_edge_range(View::Edge_position{edge, pos});
    double margin = 0.0;
    const double ec = edge_range_cost_(View::Edge_range{edge, pos, 1.0}, at);
    if (ec > 0 && r.penalty_factor > 0) margin += ec * r.penalty_factor;
    const std::int64_t end = view_.get_from_to_junctions(edge).second;
    const double jf = view_.check_traversable_junction(end);
    if (jf > 0) {
      const double jc = junction_cost_(end, at + (ec > 0 ? ec : 0.0));
      if (jc > 0) margin += jf * jc;
    }
    // For example, a best value of 50 with 4 left on the edge and 1 at the junction, all at factor
    // 1, keeps the search going up to 55.
    const double bound = best_priorities_[static_cast<std::size_t>(j)] + margin;
    if (bound > cutoff) cutoff = bound;
  }
  origin_search_cutoff_ = cutoff;
  // Marks the cutoff as done, so it is computed once for each origin. As a value not above zero it
  // also tells check_origin_sums_ that no destination is unreached.
  unreached_destination_count_ = -1;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
