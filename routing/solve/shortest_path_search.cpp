/*
 * Finds the cheapest path between two stops by growing one tree of states from each stop until the
 * best path found cannot be beaten. Each run resets the object's state, seeds the secondary
 * direction and then the primary one, and loops: pop a state, test for stopping, narrow the
 * hierarchy level, relax the movements out of its junction, choose the next direction. Two kinds
 * of candidate compete for the best priority: a state that reaches the other stop by itself, and a
 * pair of states from both directions that meet across a junction. Priorities carry restriction
 * penalties and decide the order, while costs are summed beside them without penalties. States
 * live in the queues and are linked by parent pointers, so the queues must not be cleared until
 * the path has been written out.
 */
#include "routing/solve/shortest_path_search.h"

#include <stdexcept>

#include "geodatabase/network/transportation_network.h"
#include "geodatabase/network/transportation_network_definition.h"
#include "routing/solve/stop_edge_positions.h"
#include "routing/solve/unsummable_costs.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Shortest_path_view_ = Geodatabase::Transportation_network_view;

// Stop positions are stored along the digitized direction, so a directed edge that runs the other
// way needs them mirrored. This tells the two cases apart.
bool is_along_shortest_path_(const Shortest_path_view_& view, std::int64_t edge) {
  return view.get_edge_direction(edge) == Shortest_path_view_::Edge_direction::along_digitized;
}

}  // namespace

Shortest_path_search::Shortest_path_search(const View& view, const std::unordered_set<std::int64_t>& detour_junctions)
    : view_(view), detour_junctions_(detour_junctions) {
  // A slot per directed edge id (0 is none), so that no edge's state is
  // hashed.
  const std::size_t keys = direct_keys(view);
  for (Queue& queue : queues_) queue.set_direct_keys(keys);
}

std::size_t Shortest_path_search::direct_keys(const View& view) {
  const std::int64_t edges = view.get_element_count(View::Element_type::edge);
  // Records hold edge ids in 32 bits, so a larger count is refused here instead of being cut short
  // when an id is stored.
  if (edges > std::numeric_limits<std::int32_t>::max()) {
    throw std::length_error("The network has more directed edges than the search states can hold.");
  }
  // The extra slot is for id 0: a network with 4 directed edges, numbered 1 to 4, needs 5 keys.
  return static_cast<std::size_t>(edges) + 1;
}

Shortest_path_search::~Shortest_path_search() = default;

bool Shortest_path_search::find_shortest_path(const Stop& first_stop, const Stop& second_stop,
                                              const Search_settings& settings, Traversal_result& result,
                                              std::vector<Solve_condition>& conditions, bool forward_flag) {
  if (!initialize_search_(first_stop, second_stop, settings, forward_flag)) return false;
  bool stopped = false;
  for (;;) {
    Queue& queue = queues_[static_cast<std::size_t>(direction_)];
    // On static costs the directions alternate, so the first queue found empty on its turn ends
    // the search even if the other still holds states. On time-dependent costs an emptied
    // direction first hands over to the other one.
    if (queue.empty()) break;
    Element* e = queue.pop();
    // The other direction's next state and the offsets of its junction's
    // records, read while this one expands.
    const Queue& next = queues_[static_cast<std::size_t>(1 - direction_)];
    next.prefetch_top();
    if (!next.empty()) view_.prefetch_adjacency_offsets_(static_cast<std::int32_t>(next.top_tag()));
    // The test runs on the popped state before its expansion, because its priority is the least
    // still open in this direction.
    if (can_terminate_search_(e)) {
      stopped = true;
      break;
    }
    update_hierarchical_filtering_(e, direction_);
    expand_search_(e, direction_);
    // Then its records, by the offsets asked for above: their read overlaps
    // the pop instead of following it.
    if (!next.empty()) view_.prefetch_adjacencies_(static_cast<std::int32_t>(next.top_tag()));
    adjust_search_direction_();
  }
  if (best_records_[0] == nullptr && best_records_[1] == nullptr) {
    // Stopped with no path, the stopping rule found every path beyond the
    // largest finite priority: costs whose sums overflow, not "no path".
    if (stopped || unsummable_) refuse_unsummable_costs(view_, impedance_);
    return false;
  }
  // The priority that ranked the path was finite, but the cost is a separate sum without the
  // penalty factors and is checked on its own.
  if (!summable_(best_cost_)) refuse_unsummable_costs(view_, impedance_);
  // best_records_ points at elements of the queues, so this has to come before anything that
  // clears them.
  populate_traversal_result_(settings, result, conditions);
  return true;
}

// Both directions are reset before either is seeded. Seeding looks at the other direction's stop,
// and one left from the previous leg could otherwise be taken for a destination already reached.
bool Shortest_path_search::initialize_search_(const Stop& first_stop, const Stop& second_stop,
                                              const Search_settings& settings, bool forward_flag) {
  released_element_count_ = 0;
  for (int d = 0; d < 2; ++d) {
    queues_[static_cast<std::size_t>(d)].clear();
    stop_elements_[static_cast<std::size_t>(d)].clear();
    stop_at_junction_[static_cast<std::size_t>(d)] = false;
    best_records_[static_cast<std::size_t>(d)] = nullptr;
    level_transitions_[static_cast<std::size_t>(d)] = 0;
    level_settled_[static_cast<std::size_t>(d)] = 0;
    relaxed_junctions_[static_cast<std::size_t>(d)].reset(view_.get_element_count(View::Element_type::junction));
  }
  lifted_junctions_.clear();
  best_cost_ = unreachable_;
  best_priority_ = unreachable_;
  unsummable_ = false;
  use_hierarchy_ = settings.use_hierarchy;
  if (use_hierarchy_) {
    max_hierarchy_level_ = checked_max_hierarchy_level(view_);
  } else {
    // The largest integer as level leaves no edge out by its hierarchy.
    max_hierarchy_level_ = all_levels_;
  }
  hierarchy_levels_ = {{max_hierarchy_level_, max_hierarchy_level_}};
  primary_direction_ = forward_flag ? forward : backward;
  secondary_direction_ = 1 - primary_direction_;
  // With a hierarchy the search starts at the far stop. On time-dependent costs it stays there
  // until that side has narrowed to level 1 or run empty, so that lifted_junctions_ is filled
  // before the timed direction needs it.
  direction_ = use_hierarchy_ ? secondary_direction_ : primary_direction_;
  // The cast ties two enumerations together: renumbering Search_direction or Time_usage would
  // change whether times are counted forward from a departure or back from an arrival.
  time_usage_ = static_cast<View::Time_usage>(primary_direction_);
  if (settings.cost_attribute_ids.empty() || settings.seconds_per_unit.empty()) {
    throw std::invalid_argument("Shortest_path_search::find_shortest_path needs the impedance attribute.");
  }
  // The first cost attribute is the impedance that the search minimises. Its unit and start time
  // are read from the same index.
  impedance_ = settings.cost_attribute_ids[0];
  seconds_per_unit_ = settings.seconds_per_unit[0];
  start_time_ = settings.use_start_time && !settings.start_times.empty() ? settings.start_times[0]
                                                                         : Common::Date_time();
  // A start time matters only for an impedance measured in time; with seconds per unit of zero or
  // less the search runs on static costs.
  time_dependent_ = settings.use_start_time && seconds_per_unit_ > 0;
  // The secondary stop goes first because seeding the primary one also tests whether its seed
  // already reaches the other stop. Two stops on one edge or one junction are found that way,
  // before the loop begins.
  populate_search_space_(second_stop, secondary_direction_);
  if (queues_[static_cast<std::size_t>(secondary_direction_)].empty() ||
      stop_elements_[static_cast<std::size_t>(secondary_direction_)].empty()) {
    return false;
  }
  populate_search_space_(first_stop, primary_direction_);
  if (queues_[static_cast<std::size_t>(primary_direction_)].empty() ||
      stop_elements_[static_cast<std::size_t>(primary_direction_)].empty()) {
    return false;
  }
  // Detour junctions count as lifted from the start. A time-dependent search adds more as its
  // secondary direction expands.
  if (use_hierarchy_) lifted_junctions_ = detour_junctions_;
  // The bound serves the stopping rule on static costs alone, so time-dependent searches skip it,
  // and a further leg on the same impedance reuses it.
  if (!time_dependent_ && max_junction_impedance_ != impedance_) {
    max_junction_priority_ = view_.get_max_penalized_junction_cost_(impedance_);
    max_junction_impedance_ = impedance_;
  }
  return true;
}

std::int32_t Shortest_path_search::checked_max_hierarchy_level(const View& view) {
  const std::int32_t level = view.get_max_edge_hierarchy_value();
  // A network without hierarchy ranges reports -1, which no adjacency
  // query accepts: a set-up error of the solve, not a failing query.
  if (level < 1) {
    throw Ruvalo_exception(Exception_value::set_up_errors, {Solve_condition(Solve_code::no_hierarchy_attribute)},
                           "The hierarchy cannot be used: the network has no hierarchy.");
  }
  return level;
}

// Turns a cost into a clock time. With 60 seconds per unit, a cost of 2.5 is 150 seconds, added to
// a departure time or taken off an arrival time.
Common::Date_time Shortest_path_search::time_after_(double cost) const {
  const auto duration = Common::Date_time::round_seconds_to_nearest_tick(seconds_per_unit_ * cost);
  return time_usage_ == View::Time_usage::time_at_start ? start_time_ + duration : start_time_ - duration;
}

// Only the primary direction knows the time at which it reaches an element, so the other one gets
// the static cost. Callers treat a negative result as not passable, here and in the edge and turn
// versions below.
double Shortest_path_search::junction_cost_(std::int64_t junction, int d, double at_cost) const {
  return timed_(d) ? view_.get_junction_cost_at_time(junction, impedance_, time_after_(at_cost), time_usage_)
                   : view_.get_junction_cost(junction, impedance_);
}

double Shortest_path_search::edge_range_cost_(const View::Edge_range& range, int d, double at_cost) const {
  return timed_(d) ? view_.get_edge_cost_at_time(range, impedance_, time_after_(at_cost), time_usage_)
                   : view_.get_edge_cost(range, impedance_);
}

double Shortest_path_search::turn_cost_(std::int64_t turn, int d, double at_cost) const {
  return timed_(d) ? view_.get_turn_cost_at_time(turn, impedance_, time_after_(at_cost), time_usage_)
                   : view_.get_turn_cost(turn, impedance_);
}

// Keeps track of a turn that may span several edges. If edge 5 starts turns, its record carries 5;
// a following edge 7 that takes part without starting one inherits the 5; a following edge in no
// turn resets it to -1.
std::int64_t Shortest_path_search::turn_start_for(const View& view, std::int64_t edge, std::int64_t parent_value) {
  switch (view.get_turn_participation_type(edge)) {
    case View::Turn_participation_type::not_in_turns:
      return -1;
    case View::Turn_participation_type::starts_turns:
      return edge;
    default:
      return parent_value;
  }
}

void Shortest_path_search::release_states_() {
  // The count is taken while the queues still hold their elements, and the best records are
  // dropped with the elements they point to.
  released_element_count_ = get_search_element_count();
  for (Queue& queue : queues_) queue.clear();
  best_records_ = {{nullptr, nullptr}};
}

// For a path that one direction completed alone. Clearing the other side's record marks that there
// is no second half to join.
void Shortest_path_search::set_best_(Element* x, int d) {
  best_records_[static_cast<std::size_t>(d)] = x;
  best_records_[static_cast<std::size_t>(1 - d)] = nullptr;
  best_cost_ = x->record.cost;
  best_priority_ = x->priority;
}

// Queues the states a search starts from and registers the ids by which the other direction
// recognises this stop. Returning without a seed makes find_shortest_path report no path.
void Shortest_path_search::populate_search_space_(const Stop& stop, int d) {
  const std::size_t di = static_cast<std::size_t>(d);
  Queue& queue = queues_[di];
  const auto& sources = view_.get_network()->get_definition().get_sources();
  const Network_location& location = stop.network_location;
  stop_positions_[di] = 0.0;
  // An unlocated stop (or one on a source the network no longer has) seeds
  // nothing: the leg has no path.
  if (location.source_index < 0 || static_cast<std::size_t>(location.source_index) >= sources.size()) return;
  const View::Source_object object{location.source_index, location.object_id};
  stop_at_junction_[di] = sources[static_cast<std::size_t>(location.source_index)].element_type ==
                          View::Element_type::junction;
  if (stop_at_junction_[di]) {
    const std::int64_t junction = view_.get_junction_for_source_object(object);
    if (junction < 0) return;  // a feature the network holds no junction for
    // The answer is negative for a junction that cannot be passed, and otherwise the penalty
    // factor for its cost in the priority.
    const double f = view_.check_traversable_junction(junction);
    if (f < 0) return;
    const double jc = junction_cost_(junction, d, 0.0);
    if (jc < 0) return;
    Search_record seed;
    seed.junction_id = junction;
    Element* x = relax(queue, seed, f * jc);
    // Registered even if relax returns null, since the other direction needs the id whether or not
    // a new seed was queued.
    add_stop_element_(di, junction);
    if (x == nullptr) return;
    // relax sets the priority but leaves cost and parent to its caller.
    x->record.cost = jc;
    x->record.parent = nullptr;
    // A junction seed has no edge, so it can match only another stop at the same junction. The
    // path is then that junction alone.
    if (origin_can_access_destination_(x, View::Edge_range{-1, 0.0, 1.0}, d) && x->priority < best_priority_) {
      set_best_(x, d);
    }
    return;
  }
  const auto [along, against] = stop_edge_positions(view_, location);
  stop_positions_[di] = along.position;
  const Curb_approach approach = stop.assigned_curb_approach;
  const bool right = location.right_side_of_edge;
  // With a right-side approach and a stop to the right of the edge, travel along the edge is
  // allowed and travel against it is not, as the stop would then lie on the left. Other approach
  // values allow both.
  const bool along_allowed =
      !((approach == Curb_approach::left_side && right) || (approach == Curb_approach::right_side && !right));
  const bool against_allowed =
      !((approach == Curb_approach::left_side && !right) || (approach == Curb_approach::right_side && right));
  for (int side = 0; side < 2; ++side) {
    if (!(side == 0 ? along_allowed : against_allowed)) continue;
    const View::Edge_position& p = side == 0 ? along : against;
    const View::Traversable_edge_range r = view_.get_traversable_edge_range(p);
    // Neither end can be reached and the open range is a single point, so there is nothing to
    // travel on from here.
    if (!r.from_end_reachable && !r.to_end_reachable && r.range.from_position == r.range.to_position) continue;
    // A forward search leaves the stop and a backward one arrives at it. On a fully open edge with
    // the stop at 0.3, forward seeds 0.3 to 1.0 and backward seeds 0.0 to 0.3.
    const View::Edge_range seed_range = d == forward ? View::Edge_range{p.eid, p.position, r.range.to_position}
                                                     : View::Edge_range{p.eid, r.range.from_position, p.position};
    const double ec = edge_range_cost_(seed_range, d, 0.0);
    if (ec < 0) continue;
    std::int64_t junction = -1;
    double f = 0.0, jc = 0.0;
    if (d == forward ? r.to_end_reachable : r.from_end_reachable) {
      const auto ends = view_.get_from_to_junctions(p.eid);
      junction = d == forward ? ends.second : ends.first;
      f = view_.check_traversable_junction(junction);
      jc = f < 0 ? -1.0 : junction_cost_(junction, d, ec);
      // The seed is kept without a junction: it is not expanded, but it can still reach a second
      // stop on the same edge. Zeroing jc also keeps a negative factor out of the priority below.
      if (f < 0 || jc < 0) {
        junction = -1;
        jc = 0.0;
      }
    }
    Search_record seed;
    seed.junction_id = junction;
    seed.edge_id = p.eid;
    seed.turn_start_edge_id =
        view_.get_turn_participation_type(p.eid) == View::Turn_participation_type::starts_turns ? p.eid : -1;
    Element* x = relax(queue, seed, ec * r.penalty_factor + f * jc);
    add_stop_element_(di, p.eid);
    if (x == nullptr) continue;
    x->record.cost = ec + jc;
    x->record.parent = nullptr;
    if (origin_can_access_destination_(x, seed_range, d) && x->priority < best_priority_) set_best_(x, d);
  }
}

// Costs are taken in travel order, turn, edge and then junction, each at the cost reached so far,
// so that time-dependent values are read for the right moment. A negative turn or edge cost drops
// the movement.
template <class List, class Movement>
void Shortest_path_search::relax_adjacencies_(Element* e, int d, const List& list, Movement movement) {
  const std::size_t di = static_cast<std::size_t>(d);
  Queue& queue = queues_[di];
  Queue& other = queues_[1 - di];
  for (const auto& listed : list) {
    const View::Adjacency& a = movement(listed);
    const double tc = a.turn < 0 ? 0.0 : turn_cost_(a.turn, d, e->record.cost);
    if (tc < 0) continue;
    const double ec = edge_range_cost_(a.edge, d, e->record.cost + tc);
    if (ec < 0) continue;
    std::int64_t junction = -1;
    double jc = 0.0;
    // A state that cannot pass the far junction is still queued, with junction -1, because the
    // other stop may lie on its edge.
    if (a.junction_traversable) {
      jc = junction_cost_(a.junction, d, e->record.cost + tc + ec);
      if (jc < 0) {
        jc = 0.0;
      } else {
        junction = a.junction;
      }
    }
    const double turn_priority = tc * a.turn_penalty_factor;
    // From priority 20, a turn of 2 with factor 1, an edge of 10 with factor 1.3 and a junction of
    // 1 with factor 1 give 20 + 2 + 13 + 1 = 36, while the cost grows by 13.
    const double priority = e->priority + turn_priority + ec * a.edge_penalty_factor + jc * a.junction_penalty_factor;
    Search_record record;
    record.junction_id = junction;
    record.edge_id = a.edge.eid;
    record.turn_start_edge_id = turn_start_for(view_, a.edge.eid, e->record.turn_start_edge_id);
    record.hierarchy = a.hierarchy;
    // Needed before relax, because having a parent is part of the key.
    record.parent = e;
    Element* x = relax(queue, record, priority);
    if (x == nullptr) continue;
    x->record.cost = e->record.cost + tc + ec + jc;
    // Set again because an element that was already queued still points to its earlier parent.
    x->record.parent = e;
    // On success this also cuts x off at the stop and sets its junction to -1, so the next line
    // skips the meeting test for it.
    if (origin_can_access_destination_(x, a.edge, d) && x->priority < best_priority_) set_best_(x, d);
    if (time_dependent_ || x->record.junction_id == -1) continue;
    // A state in the middle of a turn begun on an earlier edge is passed over; one on the edge
    // that starts the turn may meet.
    if (x->record.turn_start_edge_id != -1 && x->record.turn_start_edge_id != x->record.edge_id) continue;
    // x has a parent, so the lookup cannot return a seed of the other direction. Seeds cover part
    // of an edge, and reaching that stop is handled by origin_can_access_destination_.
    Element* o = other.find(x->record);
    // A record of the other direction that does not reach e's junction (it
    // ends at its own stop, or short of a junction it cannot pass) meets
    // nothing there: taking that junction's cost out of it would let a
    // rounding below its own completion pass for a path.
    if (o == nullptr || o->record.junction_id == -1) continue;
    // Both e and o include the cost of e's junction: it is taken out once.
    const std::int64_t meeting = e->record.junction_id;
    const double jcs = view_.get_junction_cost(meeting, impedance_);
    const double jf = view_.check_traversable_junction(meeting);
    // The meeting edge is already inside o, so x's own edge is not added. With e at 50, a turn of
    // 1, o at 30 and a junction of 4 at factor 1, the path is 50 + 1 + 30 - 4 = 77.
    const double candidate = e->priority + turn_priority + o->priority - jf * jcs;
    if (candidate < best_priority_) {
      best_priority_ = candidate;
      best_cost_ = e->record.cost + tc + o->record.cost - jcs;
      // The record kept is e and not x, since o already covers the edge that both directions
      // labelled.
      best_records_[di] = e;
      best_records_[1 - di] = o;
    } else if (!summable_(candidate)) {
      // An infinite or NaN sum fails the comparison above and lands here, so that a search ending
      // without a path can report it.
      unsummable_ = true;
    }
  }
}

void Shortest_path_search::expand_search_(Element* e, int d) {
  // A state no better than the best path cannot improve on it, and one with junction -1 has
  // nowhere to go on to.
  if (!(e->priority < best_priority_) || e->record.junction_id == -1) return;
  const std::size_t di = static_cast<std::size_t>(d);
  std::int32_t level = hierarchy_levels_[di];
  if (time_dependent_ && use_hierarchy_) {
    if (d == secondary_direction_) {
      // The untimed direction leaves a trail of junctions it has expanded. Where the timed
      // direction comes upon one, it searches at the widest level again, so that it can come down
      // to minor edges near the far stop.
      lifted_junctions_.insert(e->record.junction_id);
    } else if (level < max_hierarchy_level_ && lifted_junctions_.count(e->record.junction_id) != 0) {
      level = max_hierarchy_level_;
    }
  }
  // On static costs a direction expands states in priority order, costs are
  // not negative and its level only narrows: once a junction's movements
  // were relaxed in full, a later arrival without turns offers a part of
  // them at no lower priority, and none of its relaxations can succeed.
  const bool full_list_reusable = !time_dependent_ && e->record.turn_start_edge_id == -1;
  if (full_list_reusable && relaxed_junctions_[di].marked(e->record.junction_id)) return;
  // A plain view's movements are made from the index's records as they are
  // relaxed, not listed first.
  const View::Index_adjacency* records = nullptr;
  // A negative count means that the view cannot answer from its records, and the general query
  // further down is used. Zero is a real answer: no movements.
  const std::int32_t count = view_.query_plain_adjacencies_(e->record.junction_id, e->record.edge_id,
                                                            e->record.turn_start_edge_id, d == forward, level, records);
  if (count >= 0) {
    // If the arrival's own group was removed, the list is not the full one, and marking the
    // junction would deny later arrivals the movements left out.
    if (full_list_reusable && !view_.removed_arrival_group_()) relaxed_junctions_[di].mark(e->record.junction_id);
    // Copied: the stop test in the loop may query the view again.
    plain_records_.assign(records, records + count);
    // The movements' costs and states lie far apart: asked for all at once,
    // their misses overlap instead of coming one after another.
    Queue& queue = queues_[di];
    for (const View::Index_adjacency& a : plain_records_) {
      view_.prefetch_plain_movement_(a, impedance_);
      Search_record key;
      // Directed ids come in pairs: edge 7 is 13 along its digitized direction and 14 against it.
      // The edge id is enough for the prefetch, as the hash uses nothing else.
      key.edge_id = a.along ? 2 * a.edge - 1 : 2 * a.edge;
      queue.prefetch_find(key);
    }
    // One object is refilled for each movement, so the returned reference holds only until the
    // next call. The loop in relax_adjacencies_ uses it within a single pass.
    View::Adjacency movement;
    relax_adjacencies_(e, d, plain_records_, [&movement](const View::Index_adjacency& a) -> const View::Adjacency& {
      View::plain_adjacency(a, movement);
      return movement;
    });
    return;
  }
  view_.query_traversable_adjacencies(e->record.junction_id, e->record.edge_id, e->record.turn_start_edge_id,
                                      d == forward, level, adjacencies_);
  if (full_list_reusable && !view_.removed_arrival_group_()) relaxed_junctions_[di].mark(e->record.junction_id);
  relax_adjacencies_(e, d, adjacencies_, [](const View::Adjacency& a) -> const View::Adjacency& { return a; });
}

// Tests whether x reaches the other direction's stop. If that stop lies on x's edge, x is
// rewritten to end there, with cost and priority rebuilt from its parent; if it is a junction, x
// stays as it is, since its cost already ends there.
bool Shortest_path_search::origin_can_access_destination_(Element* x, const View::Edge_range& range, int d) {
  // The secondary direction's costs ignore the time of day, so a path completed by it would not
  // have the right cost.
  if (time_dependent_ && d != primary_direction_) return false;
  const std::size_t o = static_cast<std::size_t>(1 - d);
  if (stop_at_junction_[o]) return is_stop_element_(o, x->record.junction_id);
  const std::int64_t edge = x->record.edge_id;
  if (edge == -1 || !is_stop_element_(o, edge)) return false;
  const bool along = is_along_shortest_path_(view_, edge);
  const auto position_on_edge = [&](int k) {
    const double p = stop_positions_[static_cast<std::size_t>(k)];
    // A stop stored at 0.3 lies at 0.7 on the directed edge that runs the other way.
    return along ? p : 1.0 - p;
  };
  const Element* parent = x->record.parent;
  // A seed that starts on an edge is bounded by a stop at both ends. With the forward stop at 0.2
  // and the backward one at 0.6, the along edge gives 0.2 to 0.6 and is accepted; the opposite
  // edge gives 0.8 to 0.4 and is refused below.
  const bool own_seed = parent == nullptr && !stop_at_junction_[static_cast<std::size_t>(d)];
  double from = 0.0, to = 1.0;
  if (d == backward || own_seed) {
    from = position_on_edge(forward);
    if (range.from_position > from) return false;
  }
  if (d == forward || own_seed) {
    to = position_on_edge(backward);
    if (to > range.to_position) return false;
  }
  if (from > to) return false;
  double base_cost = 0.0, base_priority = 0.0;
  if (parent != nullptr) {
    base_cost = parent->record.cost;
    base_priority = parent->priority;
    // x does not store its turn cost separately, so the movement that led to it is looked up
    // again. The widest level is asked for, since x may have been reached before the level
    // narrowed.
    view_.query_traversable_adjacencies(parent->record.junction_id, parent->record.edge_id,
                                        parent->record.turn_start_edge_id, d == forward, max_hierarchy_level_,
                                        parent_adjacencies_);
    for (const View::Adjacency& a : parent_adjacencies_) {
      if (a.edge.eid != edge) continue;
      if (a.turn >= 0) {
        const double tc = turn_cost_(a.turn, d, parent->record.cost);
        base_cost += tc;
        base_priority += tc * a.turn_penalty_factor;
      }
      break;
    }
  }
  const double ec = edge_range_cost_(View::Edge_range{edge, from, to}, d, base_cost);
  const double factor = view_.get_traversable_edge_range(View::Edge_position{edge, from}).penalty_factor;
  // The path ends inside the edge, so x must not be expanded or meet the other direction at the
  // far junction.
  x->record.junction_id = -1;
  x->record.cost = base_cost + ec;
  const double priority = base_priority + factor * ec;
  // With a parent at 20 and an edge of 10, x was queued at 30 or more. If the piece up to the stop
  // costs 4 at factor 1, x moves to 24 and is popped that much sooner.
  if (priority < x->priority) queues_[static_cast<std::size_t>(d)].decrease_priority(x, priority);
  if (!summable_(priority)) unsummable_ = true;
  return true;
}

bool Shortest_path_search::can_terminate_search_(const Element* e) const {
  // Only a state popped by the timed direction proves anything here: once its least priority is no
  // better than the best path, later ones cannot be either.
  if (time_dependent_) return direction_ == primary_direction_ && !(e->priority < best_priority_);
  if (!(e->priority < best_priority_)) return true;
  // Both directions' states include the cost of the junction where they
  // meet, so a state settled by both does not prove the best path found: a
  // path through a costly junction can lie beyond both settled sets while
  // neither direction has labelled its meeting edge (a 10^6-edge grid with
  // junction costs showed such a leg 0.005 % too dear). Once the two least
  // open priorities exceed the best path's by more than any junction's
  // penalised cost, every cheaper path has an edge labelled by both
  // directions, and the meeting test has seen it.
  const Queue& other = queues_[static_cast<std::size_t>(1 - direction_)];
  // With a best path of 100 and a junction bound of 3, open priorities of 52 and 52 stop the
  // search, as 104 exceeds 103, while 51 and 52 do not.
  return !other.empty() && e->priority + other.top_priority() > best_priority_ + max_junction_priority_;
}

void Shortest_path_search::update_hierarchical_filtering_(const Element* e, int d) {
  if (!use_hierarchy_) return;
  const std::size_t di = static_cast<std::size_t>(d);
  const std::int32_t level = hierarchy_levels_[di];
  // Seeds keep the largest integer as hierarchy, so they are not counted. Level 1 is the floor.
  if (level <= 1 || e->record.hierarchy > level) return;
  ++level_settled_[di];
  const Element* parent = e->record.parent;
  // Counts a move from an edge at or beyond the current level to one below it, unless a turn from
  // an earlier edge is still open. Enough of these show that the direction has found its way onto
  // more important edges.
  if (parent != nullptr && parent->record.hierarchy >= level && e->record.hierarchy < level &&
      (e->record.turn_start_edge_id == -1 || e->record.turn_start_edge_id == e->record.edge_id)) {
    ++level_transitions_[di];
  }
  // Both thresholds must be met, and both counts start again for the next level. From level 3 a
  // direction narrows to 2 and later to 1, and stays there.
  if (level_transitions_[di] >= hierarchy_min_transitions && level_settled_[di] >= hierarchy_min_settled) {
    hierarchy_levels_[di] = level - 1;
    level_transitions_[di] = 0;
    level_settled_[di] = 0;
  }
}

// Static costs alternate strictly. Time-dependent costs stay with the primary direction, except
// that with a hierarchy the secondary one runs first until it is down to level 1 or has no states
// left.
void Shortest_path_search::adjust_search_direction_() {
  if (!time_dependent_ || queues_[static_cast<std::size_t>(direction_)].empty()) {
    direction_ = 1 - direction_;
  } else if (!use_hierarchy_) {
    direction_ = primary_direction_;
  } else if (direction_ == secondary_direction_ &&
             hierarchy_levels_[static_cast<std::size_t>(secondary_direction_)] <= 1) {
    direction_ = primary_direction_;
  }
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
