// The shortest path search over generated networks (asymmetric costs, one-way
// restrictions, turns and multi-edge turns, U-turn policies) against
// Dijkstra's algorithm of python3-networkx over the same directed-edge
// states: the test lists every state the view lets a search reach, with the
// view's costs and penalty factors, and the oracle finds each pair's path.
// Partial edges at both ends, curb approaches, junction stops, backward
// legs, soft restrictions; then the search's own edge cases.
#include "routing/solve/shortest_path_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/model/point.h"
#include "routing/solve/traversal_result.h"
#include "test_data_dir.h"
#include "tests/routing/route_test_network.h"
#include "tests/routing/route_test_stops.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using View = Geodatabase::Transportation_network_view;
using Route_test::Test_network;
namespace gen = Network_index_gen;

using Route_test::crossings_source;
using Route_test::make_stop;
using Route_test::random_edge_stop;
using Route_test::random_junction_stop;
using Route_test::streets_source;

// The attribute lists run in parallel, so entry 0 of names, ids, seconds_per_unit and each
// record's cost lists belongs to minutes, where one unit is 60 seconds, and entry 1 to the second
// attribute. The tests compare total_costs[0] with the oracle, so minutes must stay first. An
// empty restrictions argument leaves both restriction lists empty.
Shortest_path_search::Search_settings minutes_and_meters(const std::vector<std::int32_t>& restrictions) {
  Shortest_path_search::Search_settings s;
  s.cost_attribute_names = {"Minutes", "Height"};
  s.cost_attribute_ids = {Route_test::minutes_attribute, Route_test::meters_attribute};
  s.seconds_per_unit = {60.0, -1.0};
  for (std::int32_t r : restrictions) {
    s.restriction_attribute_names.push_back(gen::view_attributes[r]);
    s.restriction_attribute_ids.push_back(r);
  }
  return s;
}

// The oracle's view of one leg's ends: where a search may start or end.
struct Leg_end {
  // Decides which of the other two fields counts: when true the end is junction_id and sides stays
  // empty, when false junction_id keeps its -1.
  bool junction = false;
  std::int64_t junction_id = -1;
  std::vector<View::Edge_position> sides;  // the allowed directed edges, position on each
};

// Turns a stop into the places a path may touch it. A stop on a crossing becomes one junction; a
// stop on another source becomes up to all the directed edges under its position, less those its
// curb approach rules out. An empty sides list gives the pair no seeds or no ends, so the oracle
// finds no path for it.
Leg_end leg_end_of(const View& view, const Stop& stop) {
  Leg_end end;
  const Network_location& l = stop.network_location;
  if (l.source_index == crossings_source) {
    end.junction = true;
    end.junction_id = view.get_junction_for_source_object({l.source_index, l.object_id});
    return end;
  }
  const auto positions = view.get_edges_for_source_object(View::Source_object_position{{l.source_index, l.object_id}, l.position}, false);
  for (const View::Edge_position& p : positions) {
    // Directed edges with odd ids run along the feature and those with even ids run against it, so
    // the parity tells on which hand a traveller has the stop.
    const bool along = p.eid % 2 == 1;
    const Curb_approach a = stop.assigned_curb_approach;
    // right_side_of_edge is relative to the feature, so its meaning flips on an edge running
    // against it. For example, a left_side approach to a stop on the right of the feature blocks
    // the odd edge, where the stop would be on the right hand, and keeps the even one, where it is
    // on the left.
    const bool blocked = along ? (a == Curb_approach::left_side && l.right_side_of_edge) ||
                                     (a == Curb_approach::right_side && !l.right_side_of_edge)
                               : (a == Curb_approach::left_side && !l.right_side_of_edge) ||
                                     (a == Curb_approach::right_side && l.right_side_of_edge);
    if (!blocked) end.sides.push_back(p);
  }
  return end;
}

// One step from a state onto an edge. The turn is kept apart from the sums because a path that
// ends on this edge pays the turn in full but only part of the edge and nothing for the far
// junction, so the totals cannot be used for it.
struct Transition {
  std::string to;
  std::int64_t edge = -1;
  double cost = 0, penalised = 0;            // turn + edge + junction
  double turn_cost = 0, turn_penalised = 0;  // the turn alone
};

// Every state reachable from the seeds, named "s<edge>_<turn start>" (a
// state that goes on from its far junction), "d<edge>_<turn start>" (one
// that cannot) or "j<junction>" (a stop's junction).
class State_graph {
 public:
  explicit State_graph(const View& view) : view_(view) {}

  // Returns the name of a state and registers it on first sight. For example, (7, -1, 12) gives
  // "s7_-1", (7, -1, -1) gives "d7_-1" and (-1, -1, 12) gives "j12". The same edge reached with a
  // different turn start is a different state, since the turns open to it differ.
  std::string add_state(std::int64_t edge, std::int64_t turn_start, std::int64_t junction) {
    const std::string name = junction == -1 ? "d" + std::to_string(edge) + "_" + std::to_string(turn_start)
                             : edge == -1   ? "j" + std::to_string(junction)
                                            : "s" + std::to_string(edge) + "_" + std::to_string(turn_start);
    // A state already known is not queued again; this is what ends the exploration on a network
    // full of cycles. The empty entry made here serves as the visited mark, long before explore
    // fills in the transitions.
    if (states_.count(name) == 0) {
      states_[name];
      junction_of_[name] = junction;
      // A state without a far junction is listed but not queued, so its transition list stays
      // empty and no path goes on from it.
      if (junction != -1) pending_.push_back({name, edge, turn_start, junction});
    }
    return name;
  }

  // Expands each queued state once until none is left. The order is free, here last in first out,
  // because no costs are compared and only the set of states and transitions matters. All seeds
  // must be added first: a state added afterwards would sit in the queue with no transitions.
  void explore() {
    std::vector<View::Adjacency> adjacencies;
    while (!pending_.empty()) {
      // Taken by value because the entry is removed on the next line and add_state pushes onto the
      // same vector further down.
      const Pending p = pending_.back();
      pending_.pop_back();
      view_.query_traversable_adjacencies(p.junction, p.edge, p.turn_start, true,
                                          std::numeric_limits<std::int32_t>::max(), adjacencies);
      std::vector<Transition> out;
      for (const View::Adjacency& a : adjacencies) {
        Transition t;
        t.edge = a.edge.eid;
        // A negative turn id means the step makes no turn that the network records, and both turn
        // costs stay 0.
        if (a.turn >= 0) {
          t.turn_cost = view_.get_turn_cost(a.turn, Route_test::minutes_attribute);
          // A negative cost marks an element that cannot be passed, so the whole transition is
          // dropped here, and likewise for the edge below.
          if (t.turn_cost < 0) continue;
          t.turn_penalised = t.turn_cost * a.turn_penalty_factor;
        }
        const double ec = view_.get_edge_cost(a.edge, Route_test::minutes_attribute);
        if (ec < 0) continue;
        std::int64_t far = -1;
        double jc = 0.0;
        // The far junction is different from the turn and the edge: when it cannot be passed the
        // edge can still be entered, since a stop may lie on it. far then stays -1 and the target
        // becomes a "d" state.
        if (a.junction_traversable) {
          jc = view_.get_junction_cost(a.junction, Route_test::minutes_attribute);
          if (jc < 0) {
            // Reset so that the negative marker does not lower the transition's cost.
            jc = 0.0;
          } else {
            far = a.junction;
          }
        }
        t.cost = t.turn_cost + ec + jc;
        // Each part has its own penalty factor. With a turn of 0.5 at factor 1, an edge of 2 at
        // factor 5 and a junction of 0.1 at factor 1, cost is 2.6 and penalised is 10.6.
        t.penalised = t.turn_penalised + ec * a.edge_penalty_factor + jc * a.junction_penalty_factor;
        std::int64_t turn_start = -1;
        // Works out which edge a multi-edge turn in progress began on. An edge outside turns
        // clears it to -1, an edge that starts turns replaces it with itself, and any other edge
        // hands on the one it was reached with. Without the last case a turn over three edges
        // would be forgotten on its middle edge.
        switch (view_.get_turn_participation_type(a.edge.eid)) {
          case View::Turn_participation_type::not_in_turns:
            break;
          case View::Turn_participation_type::starts_turns:
            turn_start = a.edge.eid;
            break;
          default:
            turn_start = p.turn_start;
        }
        t.to = add_state(a.edge.eid, turn_start, far);
        out.push_back(t);
      }
      // Stored after the loop, once all targets have been registered. A step back to this same
      // state is harmless, as its entry already exists and is not queued a second time.
      states_[p.name] = out;
    }
  }

  const std::map<std::string, std::vector<Transition>>& states() const { return states_; }
  // Gives -1 for a "d" state and throws for a name that was never added.
  std::int64_t junction_of(const std::string& state) const { return junction_of_.at(state); }

 private:
  struct Pending {
    std::string name;
    std::int64_t edge, turn_start, junction;
  };
  // Held by reference, so the view must outlive the graph.
  const View& view_;
  std::map<std::string, std::vector<Transition>> states_;
  std::map<std::string, std::int64_t> junction_of_;
  std::vector<Pending> pending_;
};

// found stays false both for a pair the oracle answers with "none" and for one it writes no line
// about. The edges are in travel order.
struct Oracle_answer {
  bool found = false;
  double cost = 0, penalised = 0;
  std::vector<std::int64_t> edges;
};

// When forward_flag is false the leg is travelled from the second stop to the first, though the
// stops keep their places here and in the call to the search.
struct Pair {
  Stop from, to;
  bool forward_flag;
};

// Seeds one state graph with the starts of all pairs, explores it once, writes it out with each
// pair's ends, runs the script and reads its answers back, indexed like pairs. The lines written
// are E for a transition, S for a start, T for an end reached from a state, and D for a path that
// never leaves its first edge. Each carries the plain cost, the penalised cost and an edge id.
std::vector<Oracle_answer> ask_oracle(const View& view, const std::vector<Pair>& pairs, const std::string& folder) {
  State_graph graph(view);
  std::ostringstream per_pair;
  // 17 significant digits bring a double back unchanged from text. The default of 6 would lose far
  // more than the 1e-9 tolerance the answers are compared with.
  per_pair.precision(17);
  std::vector<Leg_end> starts, ends;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // A backward leg runs from the second stop to the first.
    const Stop& origin = pairs[i].forward_flag ? pairs[i].from : pairs[i].to;
    const Stop& destination = pairs[i].forward_flag ? pairs[i].to : pairs[i].from;
    starts.push_back(leg_end_of(view, origin));
    ends.push_back(leg_end_of(view, destination));
    per_pair << "P " << i << "\n";
    const Leg_end& s = starts.back();
    if (s.junction) {
      const double f = view.check_traversable_junction(s.junction_id);
      const double jc = view.get_junction_cost(s.junction_id, Route_test::minutes_attribute);
      // A start junction must be passable and have a cost, and that cost is paid at once. If not,
      // no S line is written and the pair has no path.
      if (f >= 0 && jc >= 0) {
        const std::string state = graph.add_state(-1, -1, s.junction_id);
        per_pair << "S " << i << " " << state << " " << jc << " " << f * jc << " -1\n";
        if (ends.back().junction && ends.back().junction_id == s.junction_id) {
          // Both ends on one junction: the path may stop in its starting state at no further cost,
          // so the answer is the junction's cost alone.
          per_pair << "T " << i << " " << state << " 0 0 -1\n";
        }
      }
      continue;
    }
    for (const View::Edge_position& p : s.sides) {
      const View::Traversable_edge_range r = view.get_traversable_edge_range(p);
      // Nothing can be travelled from here when neither end of the edge can be reached and the
      // open range has shrunk to a point.
      if (!r.from_end_reachable && !r.to_end_reachable && r.range.from_position == r.range.to_position) continue;
      // The seed pays for the piece from the stop to the end of the open range, not for the whole
      // edge.
      const double ec = view.get_edge_cost(View::Edge_range{p.eid, p.position, r.range.to_position},
                                           Route_test::minutes_attribute);
      if (ec < 0) continue;
      std::int64_t far = -1;
      double f = 0, jc = 0;
      if (r.to_end_reachable) {
        far = view.get_from_to_junctions(p.eid).second;
        f = view.check_traversable_junction(far);
        jc = view.get_junction_cost(far, Route_test::minutes_attribute);
        // With the far junction closed the seed becomes a dead end. Setting jc to 0 also cancels a
        // negative f in the penalised sum below, where the two are multiplied.
        if (f < 0 || jc < 0) far = -1, jc = 0;
      }
      // No turn can be under way at the start of a leg, so an edge in the middle of a turn gets -1
      // here, where explore would have handed on an earlier edge.
      const std::int64_t turn_start =
          view.get_turn_participation_type(p.eid) == View::Turn_participation_type::starts_turns ? p.eid : -1;
      // A seed is its own state (the search keys seeds apart); it goes on
      // as the state of its edge would.
      const std::string state = graph.add_state(p.eid, turn_start, far);
      per_pair << "S " << i << " " << state << " " << ec + jc << " " << ec * r.penalty_factor + f * jc << " " << p.eid
               << "\n";
      for (const View::Edge_position& q : ends.back().sides) {
        // A direct path on one edge needs the destination at or after the origin and inside the
        // open range. From 0.2 to 0.6 there is a D line; from 0.6 to 0.2 on the same directed edge
        // there is none, and the path must leave the edge and enter it again through a transition.
        // Equal positions give a D line of cost 0.
        if (q.eid != p.eid || q.position < p.position || q.position > r.range.to_position) continue;
        const double d = view.get_edge_cost(View::Edge_range{p.eid, p.position, q.position},
                                            Route_test::minutes_attribute);
        per_pair << "D " << i << " " << d << " " << d * r.penalty_factor << " " << p.eid << "\n";
      }
    }
  }
  // Runs once, after the loop over all pairs, so that the shared graph holds everything reachable
  // from any seed before the ends are attached to its states.
  graph.explore();
  const std::string in = folder + "/oracle_in.txt", out = folder + "/oracle_out.txt";
  {
    // The stream lives in its own block so that the file is flushed and closed before the script
    // opens it.
    std::ofstream f(in);
    f.precision(17);
    for (const auto& s : graph.states()) {
      for (const Transition& t : s.second) {
        f << "E " << s.first << " " << t.to << " " << t.cost << " " << t.penalised << " " << t.edge << "\n";
      }
    }
    f << per_pair.str();
    // Ends: a transition onto an end's edge stops at the end's position; a
    // state reaching an end's junction stops there.
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const Leg_end& e = ends[i];
      for (const auto& s : graph.states()) {
        if (e.junction) {
          // The junction's cost was paid on the way into the state, so ending there adds 0. No
          // transition leads into a "j" state, so when the leg starts on a junction such a state
          // matters only if both ends are the same one, and that T line has been written already.
          if (graph.junction_of(s.first) == e.junction_id && !(starts[i].junction && s.first[0] == 'j')) {
            f << "T " << i << " " << s.first << " 0 0 -1\n";
          }
          continue;
        }
        for (const Transition& t : s.second) {
          for (const View::Edge_position& q : e.sides) {
            if (q.eid != t.edge) continue;
            // The last edge is entered at its start and left at the stop, so only the piece from 0
            // to q.position is paid. With a turn of 0.5 and a piece costing 0.8 the line says 1.3.
            // It hangs on the state before the edge, so an edge whose far junction is closed can
            // still be the last one.
            const double d = view.get_edge_cost(View::Edge_range{q.eid, 0.0, q.position}, Route_test::minutes_attribute);
            const double factor = view.get_traversable_edge_range(View::Edge_position{q.eid, 0.0}).penalty_factor;
            f << "T " << i << " " << s.first << " " << t.turn_cost + d << " " << t.turn_penalised + factor * d << " "
              << q.eid << "\n";
          }
        }
      }
    }
  }
  const std::string command = "python3 " + std::string(PELLTIDE_TEST_DATA) + "/shortest_path_oracle.py " + in + " " + out;
  // An ASSERT would not compile in a function that returns a value. When the script fails, the
  // test is marked as failed here and goes on with whatever answers can be read.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<Oracle_answer> answers(pairs.size());
  std::ifstream f(out);
  std::string line;
  while (std::getline(f, line)) {
    std::istringstream s(line);
    std::size_t pair = 0;
    std::string cost;
    // The cost is read as text first because the word "none" may stand in its place; penalised and
    // the edge ids follow it only for a pair with a path.
    s >> pair >> cost;
    if (cost == "none") continue;
    Oracle_answer& a = answers.at(pair);
    a.found = true;
    a.cost = std::stod(cost);
    s >> a.penalised;
    std::int64_t e;
    while (s >> e) {
      // A -1 stands for a step that has no edge, as in the S and T lines of junctions. The test
      // skips records without an edge in the same way, so the two lists line up.
      if (e != -1) a.edges.push_back(e);
    }
  }
  return answers;
}

// oneway decides whether the view applies the restriction at all, while oneway_usage shapes the
// network that is generated, so the usage has no effect on paths where oneway is false.
struct Oracle_case {
  unsigned seed;
  View::Backtrack_policy policy;
  bool oneway;
  double oneway_usage;  // -1 prohibits; above 1 a soft restriction
  bool timed;           // costs asked at times: one direction alone
};

class Shortest_path_oracle : public ::testing::TestWithParam<Oracle_case> {};

// Draws 40 pairs on one generated network, asks the oracle about all of them in a single run, then
// runs the search on each and compares whether a path exists, its cost, its edges and the sums and
// ends of its records.
TEST_P(Shortest_path_oracle, costs_and_edges_match_dijkstra_over_edge_states) {
  const Oracle_case& c = GetParam();
  Route_test::Network_options options;
  options.seed = c.seed;
  options.oneway_usage = c.oneway_usage;
  options.every_storage_form = false;
  Test_network net(options);
  const std::vector<std::int32_t> restrictions =
      c.oneway ? std::vector<std::int32_t>{Route_test::oneway_attribute} : std::vector<std::int32_t>{};
  View view(net.network, c.policy, &restrictions);
  // The generator is seeded from the case, so a failing pair comes back with the same number on
  // the next run.
  std::mt19937 rng(c.seed * 7919u);
  std::vector<Pair> pairs;
  for (int i = 0; i < 40; ++i) {
    // Out of ten kinds, 0 starts on a junction, 1 ends on one, 2 puts both stops on one feature,
    // and the other seven join two stops on edges.
    const int kind = static_cast<int>(rng() % 10);
    Stop from = kind == 0 ? random_junction_stop(net.model, rng) : random_edge_stop(view, net.model, rng);
    Stop to = kind == 1 ? random_junction_stop(net.model, rng) : random_edge_stop(view, net.model, rng);
    if (kind == 2) {
      // Both on one feature: one edge, either order.
      to = from;
      // Moves the second stop by 0, 0.01 or 0.02 of the feature, so identical stops occur as well.
      to.network_location.position = std::min(0.999, from.network_location.position + 0.01 * (rng() % 3));
      // The moved stop is kept only if it lies under exactly two directed edges, the two
      // directions of one street piece. On a junction inside the feature there would be more, and
      // the pair falls back to two equal stops.
      if (view.get_edges_for_source_object(View::Source_object_position{{to.network_location.source_index, to.network_location.object_id},
                                            to.network_location.position},
                                           false)
              .size() != 2) {
        to = from;
      }
    }
    pairs.push_back({from, to, rng() % 4 != 0});
  }
  const std::vector<Oracle_answer> answers = ask_oracle(view, pairs, net.dir.path);
  // The result and the search serve all 40 pairs, so anything left over from one leg would show up
  // in the next.
  Traversal_result result(view);
  Shortest_path_search search(view, {});
  auto settings = minutes_and_meters(restrictions);
  if (c.timed) {
    // Costs at times (the same as the static ones here): one direction
    // searches alone, forward or backward; a backward timed leg reports a
    // single attribute.
    settings.use_start_time = true;
    settings.start_times = {Common::Date_time::from_unix_milliseconds(0)};
    // The three parallel lists are cut together; shortening only one would pair attributes with
    // the wrong units.
    settings.cost_attribute_names.resize(1);
    settings.cost_attribute_ids.resize(1);
    settings.seconds_per_unit.resize(1);
  }
  int found = 0;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    std::vector<Solve_condition> conditions;
    const bool ok = search.find_shortest_path(pairs[i].from, pairs[i].to, settings, result, conditions,
                                              pairs[i].forward_flag);
    const auto describe = [&](const Stop& s) {
      return std::to_string(s.network_location.source_index) + "/" + std::to_string(s.network_location.object_id) +
             "@" + std::to_string(s.network_location.position) + (s.network_location.right_side_of_edge ? "R" : "L") +
             std::to_string(static_cast<int>(s.assigned_curb_approach));
    };
    SCOPED_TRACE("pair " + std::to_string(i) + " " + describe(pairs[i].from) + " -> " + describe(pairs[i].to) +
                 (pairs[i].forward_flag ? " forward" : " backward") + " oracle " + std::to_string(answers[i].cost));
    ASSERT_EQ(ok, answers[i].found) << "pair " << i;
    if (!ok) continue;
    ++found;
    // The tolerance grows with the cost: for a cost of 99 it is 1e-7, while for costs near 0 it
    // stays near 1e-9.
    EXPECT_NEAR(result.total_costs[0], answers[i].cost, 1e-9 * (1 + answers[i].cost)) << "pair " << i;
    std::vector<std::int64_t> edges;
    double minutes = 0, meters = 0;
    for (const auto& r : result.records) {
      if (r.edge.eid != -1) edges.push_back(r.edge.eid);
      // A record holds the turn into its edge, the edge and the junction at its far end. Adding
      // all three over the records must give the reported total, so a part that is charged twice
      // or left out shows here.
      minutes += r.turn_costs[0] + r.edge_costs[0] + r.junction_costs[0];
      if (r.turn_costs.size() > 1) meters += r.turn_costs[1] + r.edge_costs[1] + r.junction_costs[1];
    }
    // The edges must match exactly and in travel order, also for backward legs, since the oracle
    // was seeded from the stop where travel begins.
    EXPECT_EQ(edges, answers[i].edges) << "pair " << i;
    EXPECT_NEAR(minutes, result.total_costs[0], 1e-9 * (1 + minutes));
    if (result.total_costs.size() > 1) {
      EXPECT_NEAR(meters, result.total_costs[1], 1e-9 * (1 + meters));
    }
    // The first record starts at the origin's position, the last ends at the
    // destination's (mirrored on edges against the feature).
    const Stop& origin = pairs[i].forward_flag ? pairs[i].from : pairs[i].to;
    const Stop& destination = pairs[i].forward_flag ? pairs[i].to : pairs[i].from;
    const auto& first = result.records.front();
    const auto& last = result.records.back();
    // Finds the stop's position on one given directed edge. The -1.0 for an edge that does not lie
    // under the stop can match no real position, so the comparison then fails.
    const auto edge_position = [&](const Stop& stop, std::int64_t eid) {
      const Network_location& l = stop.network_location;
      for (const View::Edge_position& p : view.get_edges_for_source_object(
               View::Source_object_position{{l.source_index, l.object_id}, l.position}, false)) {
        if (p.eid == eid) return p.position;
      }
      return -1.0;
    };
    if (origin.network_location.source_index == streets_source) {
      EXPECT_EQ(first.edge.from_position, edge_position(origin, first.edge.eid));
      // A leg that begins inside an edge makes no turn to get onto it, and in the same way one
      // that ends inside an edge pays for no junction at its end.
      EXPECT_EQ(first.turn_eid, -1);
    }
    if (destination.network_location.source_index == streets_source) {
      EXPECT_EQ(last.edge.to_position, edge_position(destination, last.edge.eid));
      EXPECT_EQ(last.junction_eid, -1);
    }
    const bool soft = c.oneway && c.oneway_usage > 1;
    // Conditions are expected exactly when the restriction is soft and some record names a
    // restriction it went through. A prohibiting restriction must leave the list empty, because a
    // path cannot use what it closes.
    EXPECT_EQ(!conditions.empty(), soft && std::any_of(result.records.begin(), result.records.end(), [](const auto& r) {
                return !r.edge_restriction_names.empty() || !r.junction_restriction_names.empty() ||
                       !r.turn_restriction_names.empty();
              }));
  }
  // Guards against a run that passes because hardly any pair had a path to compare.
  EXPECT_GE(found, 5);
}

INSTANTIATE_TEST_SUITE_P(Generated_networks, Shortest_path_oracle,
                         ::testing::Values(Oracle_case{1, 3, false, -1.0, false}, Oracle_case{2, 3, true, -1.0, false},
                                           Oracle_case{3, 0, true, -1.0, false}, Oracle_case{4, 1, true, -1.0, false},
                                           Oracle_case{5, 3, true, 5.0, false}, Oracle_case{1, 3, false, -1.0, true},
                                           Oracle_case{4, 1, true, 2.0, true}, Oracle_case{6, 4, false, -1.0, false},
                                           Oracle_case{7, 4, false, -1.0, true}));


// Everything a search answers (or the failure it throws), doubles in hex:
// two searches that agree here agree bit for bit.
std::string search_outcome(Shortest_path_search& search, const Stop& from, const Stop& to,
                           const Shortest_path_search::Search_settings& settings, Traversal_result& result,
                           bool forward) {
  // Failures become text too, so two searches must agree on the exception message as well as on
  // the answers. The result is read only after a search that succeeded, as it need not describe
  // this leg otherwise.
  std::ostringstream out;
  out << std::hexfloat;
  std::vector<Solve_condition> conditions;
  try {
    if (!search.find_shortest_path(from, to, settings, result, conditions, forward)) return "no path";
  } catch (const std::exception& e) {
    return std::string("threw ") + e.what();
  } catch (...) {
    return "threw";
  }
  for (const Solve_condition& c : conditions) {
    out << "condition " << static_cast<int>(c.code);
    for (std::int32_t d : c.details) out << " " << d;
    out << "\n";
  }
  for (double c : result.total_costs) out << c << " ";
  out << "\n";
  for (const auto& r : result.records) {
    out << r.turn_eid << " " << r.edge.eid << " " << r.edge.from_position << " " << r.edge.to_position << " "
        << r.junction_eid;
    // Names and costs are written in the order the record holds them, so a different order counts
    // as a difference.
    for (const auto* costs : {&r.turn_costs, &r.edge_costs, &r.junction_costs}) {
      for (double c : *costs) out << " " << c;
    }
    for (const auto* names : {&r.turn_restriction_names, &r.edge_restriction_names, &r.junction_restriction_names}) {
      for (const std::string& n : *names) out << " " << n;
    }
    out << "\n";
  }
  return out.str();
}

TEST(Shortest_path_decoded_copy, answers_equal_those_of_the_records_read_in_place) {
  // Randomized networks (every storage form of the rows, turns over one and
  // several edges), prohibiting and soft restrictions, barriers, each
  // U-turn policy; a view reading the network's decoded copy and one
  // reading every record in place.
  struct Case {
    unsigned seed;
    int policy;
    double oneway_usage;
    bool barriers;
    bool timed;
  };
  const Case cases[] = {{21, 3, -1.0, true, false}, {22, 0, 3.0, false, false}, {23, 4, -1.0, true, true},
                        {24, 1, 2.0, true, false}, {25, 2, -1.0, false, true}};
  int found = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    Route_test::Network_options options;
    options.seed = c.seed;
    options.oneway_usage = c.oneway_usage;
    options.multi_edge_turns = true;
    options.columns = 9;
    options.rows = 7;
    Test_network net(options);
    std::mt19937 rng(c.seed);
    View::Network_barriers barriers;
    if (c.barriers) {
      // Draws an id from 1 to count, both included. Draws are independent, so the same element may
      // be picked twice or for several kinds of barrier.
      const auto pick = [&rng](std::size_t count) { return static_cast<std::int64_t>(1 + rng() % count); };
      // Each edge of the model stands for two directed edges, hence twice as many ids to draw
      // from.
      const std::size_t junctions = net.model.junctions.size(), edges = 2 * net.model.edges.size();
      for (int k = 0; k < 3; ++k) {
        barriers.junctions.push_back(pick(junctions));
        barriers.edges.push_back(pick(edges));
        barriers.edge_positions.push_back({pick(edges), 0.5});
        barriers.edge_ranges.push_back({pick(edges), 0.25, 0.75});
      }
    }
    const std::vector<std::int32_t> restrictions = {Route_test::oneway_attribute};
    View decoded(net.network, c.policy, &restrictions, nullptr, &barriers);
    View in_place(net.network, c.policy, &restrictions, nullptr, &barriers);
    // Switched off before the searches are built, so no leg of this view is answered from the
    // decoded copy. Both views are otherwise given the same policy, restrictions and barriers.
    in_place.get_network_index_().use_decoded_copy(false);
    Shortest_path_search decoded_search(decoded, {}), in_place_search(in_place, {});
    Traversal_result decoded_result(decoded), in_place_result(in_place);
    // The timed cases keep both cost attributes, so a backward leg there can end in the error for
    // accumulated attributes. That is compared like any other outcome but is not counted as found.
    auto settings = minutes_and_meters(restrictions);
    if (c.timed) {
      settings.use_start_time = true;
      settings.start_times = {Common::Date_time::from_unix_milliseconds(0)};
    }
    for (int i = 0; i < 30; ++i) {
      // Every fifth pair starts on a junction and every seventh ends on one; over 30 pairs both
      // happen together only at i = 0. The stops are drawn once and given to both searches.
      const Stop from = i % 5 == 0 ? random_junction_stop(net.model, rng) : random_edge_stop(decoded, net.model, rng);
      const Stop to = i % 7 == 0 ? random_junction_stop(net.model, rng) : random_edge_stop(decoded, net.model, rng);
      const bool forward = rng() % 4 != 0;
      const std::string expected = search_outcome(in_place_search, from, to, settings, in_place_result, forward);
      EXPECT_EQ(search_outcome(decoded_search, from, to, settings, decoded_result, forward), expected) << "pair " << i;
      // Adds 1 for an outcome that is neither an error nor "no path". The five cases of 30 pairs
      // give 150 outcomes, of which the check at the end asks for 60.
      found += expected.compare(0, 5, "threw") != 0 && expected != "no path";
    }
  }
  // Most pairs have a path (one-way streets and turns leave some without).
  EXPECT_GE(found, 60);
}
}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

// Supplies one generated network with a view, a result and a search over it. The members are built
// in the order they are declared and each refers to an earlier one, so net_ must come before
// view_, and view_ before result_ and search_.
class Shortest_path_cases : public ::testing::Test {
 protected:
  Shortest_path_cases() : view_(net_.network, 3), result_(view_), search_(view_, {}) {}

  // Returns the nth street, counted from 0, that has at least two base entries with the first two
  // not 0. The counter stands last in the condition, so chains that fail an earlier part are not
  // counted. With too few matches it throws, which fails the test instead of using a wrong street.
  const gen::Chain& street_chain(std::size_t nth) const {
    std::size_t seen = 0;
    for (const gen::Chain& c : net_.model.chains) {
      if (c.source == streets_source && c.base.size() >= 2 && c.base[0] != 0 && c.base[1] != 0 && seen++ == nth) {
        return c;
      }
    }
    throw std::logic_error("no such street");
  }
  // Counts only the junctions that belong to a crossing, from 0, so nth is not an index into the
  // model's list.
  Stop junction_stop(std::size_t nth) const {
    std::size_t seen = 0;
    for (const gen::Junction& j : net_.model.junctions) {
      if (j.source == crossings_source && seen++ == nth) {
        return make_stop(j.source, j.object_id, 0.0, true, Curb_approach::either_side);
      }
    }
    throw std::logic_error("no such junction");
  }
  // Empties the conditions first so that they can come only from this leg. result_ is shared by
  // all calls, so a test must read what it needs before it calls find again.
  bool find(const Stop& a, const Stop& b, const Shortest_path_search::Search_settings& s, bool forward = true) {
    conditions_.clear();
    return search_.find_shortest_path(a, b, s, result_, conditions_, forward);
  }

  // With a crossing feature the network holds no junction for.
  Test_network net_{[] {
    Route_test::Network_options o;
    o.lone_crossings = {{150.0, 150.0}};
    return o;
  }()};
  View view_;
  Traversal_result result_;
  Shortest_path_search search_;
  std::vector<Solve_condition> conditions_;
  // Each test gets a fresh fixture, so a test may change these settings without affecting another.
  Shortest_path_search::Search_settings settings_ = minutes_and_meters({});
};

TEST_F(Shortest_path_cases, both_stops_on_one_junction) {
  const Stop j = junction_stop(3);
  ASSERT_TRUE(find(j, j, settings_));
  // The path is a single record with no edge and no turn; the cost of the junction is the whole
  // cost of the leg.
  ASSERT_EQ(result_.records.size(), 1u);
  const auto& r = result_.records[0];
  EXPECT_EQ(r.edge.eid, -1);
  EXPECT_EQ(r.turn_eid, -1);
  const std::int64_t junction = view_.get_junction_for_source_object({j.network_location.source_index,
                                                                      j.network_location.object_id});
  EXPECT_EQ(r.junction_eid, junction);
  EXPECT_EQ(r.junction_costs[0], view_.get_junction_cost(junction, Route_test::minutes_attribute));
  EXPECT_EQ(result_.total_costs[0], r.junction_costs[0]);
  EXPECT_EQ(r.edge_source.source_object.source_id, -1);
  EXPECT_EQ(r.edge_source.from_position, -1.0);
  EXPECT_EQ(result_.get_source_where_clause(streets_source, false), "");  // nothing queued
}

TEST_F(Shortest_path_cases, one_edge_in_travel_order) {
  const gen::Chain& c = street_chain(0);
  // positions holds the fractions of the feature at its inner junctions, so the first edge ends at
  // the first of them, or at 1.0 if there are none. With 0.25 the stops fall at 0.05 and 0.15,
  // both on the same edge.
  const double end_of_first = c.positions.empty() ? 1.0 : c.positions[0];
  Stop a = make_stop(c.source, c.object_id, end_of_first * 0.2, true, Curb_approach::right_side);
  Stop b = make_stop(c.source, c.object_id, end_of_first * 0.6, true, Curb_approach::right_side);
  ASSERT_TRUE(find(a, b, settings_));
  ASSERT_EQ(result_.records.size(), 1u);
  const auto& r = result_.records[0];
  EXPECT_EQ(r.edge.eid % 2, 1);  // the right side: along the feature
  EXPECT_EQ(r.junction_eid, -1);
  // Gives the stop's position on the odd edge, the one along the feature, or a default value if
  // there is none.
  const auto along = [&](const Stop& s) {
    for (const auto& p : view_.get_edges_for_source_object(
             View::Source_object_position{{s.network_location.source_index, s.network_location.object_id},
                                          s.network_location.position},
             false)) {
      if (p.eid % 2 == 1) return p;
    }
    return View::Edge_position{};
  };
  EXPECT_EQ(r.edge.from_position, along(a).position);
  EXPECT_EQ(r.edge.to_position, along(b).position);
  EXPECT_DOUBLE_EQ(result_.total_costs[0], view_.get_edge_cost(r.edge, Route_test::minutes_attribute));
  // Compared with a tolerance, since the position went from the feature to the edge and back
  // again.
  EXPECT_NEAR(r.edge_source.from_position, a.network_location.position, 1e-6);
  EXPECT_NEAR(r.edge_source.to_position, b.network_location.position, 1e-6);
  // The same stops the other way round on that side leave the edge and come
  // back through the network.
  if (find(b, a, settings_)) {
    EXPECT_GT(result_.records.size(), 1u);
  }
}

// A stop closer to a junction inside its street than the index's 32-bit
// positions tell apart lies on that junction: the piece of the edge between
// them, at either end of a leg, has no length at all, and no cost.
TEST_F(Shortest_path_cases, a_stop_on_a_junction_of_its_street_leaves_no_piece_of_its_edge) {
  const gen::Chain& c = street_chain(0);
  ASSERT_GE(c.positions.size(), 2u);
  const double junction = c.positions[0];
  int pieces = 0;
  for (const double offset : {-3e-8, 3e-8}) {  // on the edge before the junction, or after it
    const Stop at = make_stop(c.source, c.object_id, junction + offset, true, Curb_approach::either_side);
    // The other stop lies in the middle of the edge before or after the junction. With junctions
    // at 0.25 and 0.5 these are 0.125 and 0.375. For the stop just before 0.25, the leg with 0.125
    // stays on one edge, while the one with 0.375 crosses the junction and holds the piece of
    // length 0. That makes one such piece for each offset and direction, four in all.
    for (const double other : {junction / 2, (junction + c.positions[1]) / 2}) {
      const Stop away = make_stop(c.source, c.object_id, other, true, Curb_approach::either_side);
      for (const bool from_junction : {true, false}) {
        SCOPED_TRACE(std::to_string(offset) + " " + std::to_string(other) + (from_junction ? " from" : " to"));
        ASSERT_TRUE(find(from_junction ? at : away, from_junction ? away : at, settings_));
        double minutes = 0.0;
        for (const auto& r : result_.records) {
          minutes += r.turn_costs[0] + r.edge_costs[0] + r.junction_costs[0];
          if (r.edge.eid < 0) continue;
          const double covered = r.edge.to_position - r.edge.from_position;
          // A covered length must be exactly 0 or clearly real; a tiny remainder such as 3e-8
          // fails.
          EXPECT_TRUE(covered == 0.0 || covered > 0.01) << covered;
          if (covered > 0.0) continue;
          ++pieces;
          EXPECT_EQ(r.edge_source.from_position, r.edge_source.to_position);
          EXPECT_EQ(r.edge_costs[0], 0.0);
        }
        EXPECT_DOUBLE_EQ(minutes, result_.total_costs[0]);
      }
    }
  }
  // Each side of the junction gives a leg that begins on it and one that ends on it.
  EXPECT_EQ(pieces, 4);
}

TEST_F(Shortest_path_cases, curb_approach_picks_the_seeded_direction) {
  struct Case {
    Curb_approach approach;
    bool right;
    int parity;  // of the first edge: 1 along the feature, 0 against
  };
  const Case cases[] = {{Curb_approach::left_side, true, 0},
                        {Curb_approach::left_side, false, 1},
                        {Curb_approach::right_side, true, 1},
                        {Curb_approach::right_side, false, 0}};
  const Stop to = junction_stop(5);
  const gen::Chain& c = street_chain(1);
  for (const Case& k : cases) {
    const Stop from = make_stop(c.source, c.object_id, (c.positions.empty() ? 1.0 : c.positions[0]) * 0.5, k.right,
                                k.approach);
    // A leg without a path has no first edge to look at and is skipped.
    if (!find(from, to, settings_)) continue;
    EXPECT_EQ(result_.records.front().edge.eid % 2, k.parity) << static_cast<int>(k.approach) << k.right;
  }
}

// Exactly on a junction of a feature (inside it, a position under the edge
// ending there and the one starting there), a stop starts and ends its legs
// as one a hair before it on the edge ending there does.
TEST_F(Shortest_path_cases, stop_on_a_junction_of_a_feature) {
  const gen::Chain& c = street_chain(0);
  ASSERT_GE(c.positions.size(), 2u);
  // The value -1.0 stands for the crossing stop; it cannot clash with a position on the feature,
  // which lies between 0 and 1.
  const double first = c.positions[0], last = c.positions.back(), crossing = -1.0;
  const struct {
    double from, to;
  } cases[] = {{first, crossing}, {crossing, first}, {last, crossing}, {crossing, last},
               {first, last},     {last, 1.0},       {0.0, first},     {1.0, last}};
  const auto stop = [&](double at, Curb_approach approach, double hair) {
    // The hair is relative: 1.0 becomes 0.999999999 and 0.25 becomes 0.24999999975, each on the
    // edge that ends at the junction, while 0.0 does not move.
    return at == crossing ? junction_stop(2) : make_stop(c.source, c.object_id, at * (1 - hair), true, approach);
  };
  for (const auto& k : cases) {
    const Curb_approach E = Curb_approach::either_side, R = Curb_approach::right_side;
    for (const auto& [a, b] : {std::make_pair(E, E), std::make_pair(R, E), std::make_pair(E, R)}) {
      for (const bool forward : {true, false}) {
        SCOPED_TRACE(std::to_string(k.from) + " to " + std::to_string(k.to) + " " +
                     std::to_string(static_cast<int>(a)) + std::to_string(static_cast<int>(b)) +
                     (forward ? " forward" : " backward"));
        ASSERT_TRUE(find(stop(k.from, a, 1e-9), stop(k.to, b, 1e-9), settings_, forward));
        // Copied out because the next search reuses result_. The tolerance of 1e-8 below leaves
        // room for the shift of 1e-9 between the two stops.
        const double expected = result_.total_costs[0];
        ASSERT_TRUE(find(stop(k.from, a, 0.0), stop(k.to, b, 0.0), settings_, forward));
        EXPECT_NEAR(result_.total_costs[0], expected, 1e-8 * expected);
      }
    }
  }
}

TEST_F(Shortest_path_cases, stops_not_placed_on_the_network) {
  // A stop not located, or on a crossing feature with no junction: no path.
  Stop unlocated = junction_stop(0);
  unlocated.network_location = Network_location();
  // The highest object id of the crossings is taken for the crossing that has no junction, the one
  // the fixture adds through lone_crossings.
  const Stop lone = make_stop(crossings_source, net_.model.sources[crossings_source].max_object_id, 0.0, true,
                              Curb_approach::either_side);
  // Each of the two stops is tried at both ends of a leg, because an end is resolved for the
  // origin and for the destination.
  for (const Stop& unplaced : {unlocated, lone}) {
    EXPECT_FALSE(find(unplaced, junction_stop(1), settings_));
    EXPECT_FALSE(find(junction_stop(1), unplaced, settings_));
  }
}

// A backward leg with a start time and the fixture's two cost attributes must throw with exactly
// this message. An exception of another type is not caught here and fails the test as well.
TEST_F(Shortest_path_cases, backward_timed_leg_with_accumulated_attributes) {
  settings_.use_start_time = true;
  settings_.start_times = {Common::Date_time::from_unix_milliseconds(3600000),
                           Common::Date_time::from_unix_milliseconds(3600000)};
  try {
    find(junction_stop(0), junction_stop(4), settings_, false);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "Shortest_path_search currently supports only a single cost attribute for backward "
                 "time-dependent shortest paths.");
  }
}

TEST_F(Shortest_path_cases, field_values_and_adjacent_features) {
  const gen::Chain& a = street_chain(0);
  const gen::Chain& b = street_chain(6);
  const Stop from = make_stop(a.source, a.object_id, 0.3 * (a.positions.empty() ? 1.0 : a.positions[0]), true,
                              Curb_approach::either_side);
  const Stop to = make_stop(b.source, b.object_id, 0.5 * (b.positions.empty() ? 1.0 : b.positions[0]), true,
                            Curb_approach::either_side);
  ASSERT_TRUE(find(from, to, settings_));
  EXPECT_EQ(result_.get_source_where_clause(streets_source, true), "");
  const std::string clause = result_.get_source_where_clause(streets_source, false);
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // clause begins with the prefix.
  EXPECT_EQ(clause.rfind("OBJECTID IN (", 0), 0u) << clause;
  EXPECT_EQ(clause.back(), ')');
  for (const auto& r : result_.records) {
    const auto* values = result_.get_cached_field_values(r.edge_source.source_object.source_id,
                                                         r.edge_source.source_object.object_id, false);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(static_cast<long long>(values->at("OBJECTID")), r.edge_source.source_object.object_id);
    EXPECT_EQ(values->count("SHAPE"), 1u);
  }
  // The clause for the second argument true was empty without directions; with them it must be
  // filled, but this is asked only of paths with more than two records.
  settings_.return_directions = true;
  ASSERT_TRUE(find(from, to, settings_));
  if (result_.records.size() > 2) {
    EXPECT_NE(result_.get_source_where_clause(streets_source, true), "");
  }
  // The index is the place in cost_attribute_names, where this name comes second.
  EXPECT_EQ(result_.get_attribute_index("Height"), 1);
  try {
    result_.get_attribute_index("Nothing");
    ADD_FAILURE() << "an unknown cost attribute has an index";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Invalid cost attribute name.");
  }
}

TEST(Shortest_path_hierarchy, network_without_hierarchy_is_a_set_up_error) {
  Route_test::Network_options options;
  options.hierarchy = false;
  Test_network net(options);
  View view(net.network, 3);
  ASSERT_EQ(view.get_max_edge_hierarchy_value(), -1);
  Traversal_result result(view);
  Shortest_path_search search(view, {});
  auto settings = minutes_and_meters({});
  settings.use_hierarchy = true;
  std::vector<Solve_condition> conditions;
  // Even a leg from a junction to itself, which needs no edge, must raise the error, so the
  // missing hierarchy is not passed over for trivial paths.
  const Stop j = make_stop(crossings_source, 1, 0.0, true, Curb_approach::either_side);
  try {
    search.find_shortest_path(j, j, settings, result, conditions, true);
    FAIL() << "no error";
  } catch (const Ruvalo_exception& e) {
    EXPECT_EQ(e.value, Exception_value::set_up_errors);
    ASSERT_EQ(e.conditions.size(), 1u);
    EXPECT_EQ(e.conditions[0].code, Solve_code::no_hierarchy_attribute);
    EXPECT_STREQ(e.what(), "The hierarchy cannot be used: the network has no hierarchy.");
  }
}

TEST(Shortest_path_hierarchy, hierarchical_paths_cost_no_less_than_exact_ones) {
  Route_test::Network_options options;
  options.columns = 14;
  options.rows = 12;
  options.every_storage_form = false;
  Test_network net(options);
  View view(net.network, 3);
  Traversal_result result(view);
  Shortest_path_search search(view, {});
  auto exact = minutes_and_meters({});
  auto hierarchical = exact;
  hierarchical.use_hierarchy = true;
  std::mt19937 rng(11);
  int found = 0;
  for (int i = 0; i < 20; ++i) {
    const Stop a = random_edge_stop(view, net.model, rng), b = random_edge_stop(view, net.model, rng);
    std::vector<Solve_condition> conditions;
    if (!search.find_shortest_path(a, b, exact, result, conditions, true)) continue;
    // Saved before the second search fills the same result again.
    const double best = result.total_costs[0];
    if (!search.find_shortest_path(a, b, hierarchical, result, conditions, true)) continue;
    ++found;
    // A hierarchical path is still a path of the network, so it cannot cost less than the best
    // one. The factor only allows for rounding in the sums.
    EXPECT_GE(result.total_costs[0], best * (1 - 1e-12));
  }
  // Pairs without both paths are skipped, so this keeps the test from passing with nothing
  // compared.
  EXPECT_GT(found, 0);
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
