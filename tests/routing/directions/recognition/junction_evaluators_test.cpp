// The junction evaluators over a generated grid: adjacencies and valencies
// against the edges the network leaves each junction by, one-way facts
// against the restriction values of both directions, and the fork side of
// branches within 45 degrees of the route's.
#include "routing/directions/recognition/junction_evaluators.h"

#include <gtest/gtest.h>

#include <set>

#include "geodatabase/network/transportation_network_view.h"
#include "routing/solve/route_settings.h"
#include "routing/solve/traversal_result.h"
#include "tests/routing/directions/recognition/recorded_evaluators.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Element_type = Geodatabase::Transportation_network_definition::Element_type;
using View = Geodatabase::Transportation_network_view;

// Checks evaluators by putting records into a traversal by hand and comparing the answers with
// facts read straight from the network view, or with listed numbers for the fork side. The
// traversal and the settings are shared state that an evaluator sees through update, so a test
// changes them first, calls update, and only then queries by record index. The fork test swaps the
// real adjacencies and turn angles for recorded ones, which makes its angles exact and independent
// of the grid.
struct Junction_fixture : ::testing::Test {
  // The declaration order matters: the view is built from the network and the traversal from the
  // view, so each must be constructed after the one it uses and destroyed before it.
  Route_test::Test_network net;
  View view{net.network, 3};
  Traversal_result traversal{view};
  Route_settings settings;
  std::string oneway_name = net.network->get_definition().get_attributes()[Route_test::oneway_attribute].name;

  // The record covers the whole edge, 0 to 1, and its junction is the edge's far end. That is the
  // junction whose branches the adjacency test counts, so taking the first junction instead would
  // shift the counts by one record.
  Traversal_result::Traversal_result_record record_on(std::int64_t eid) const {
    Traversal_result::Traversal_result_record record;
    record.edge = {eid, 0.0, 1.0};
    record.junction_eid = view.get_from_to_junctions(eid).second;
    record.edge_source = view.get_source_object_for_edge(record.edge);
    return record;
  }
  void update(Evaluators_manager::Observer_base& e) { e.update({traversal, settings, 0, 1, {0, 1}, 0.0, 0.0, false}); }
  // The source features (with direction) of the edges that leave `junction`,
  // the way back along `arrival` left out.
  std::set<std::pair<std::int64_t, bool>> leaving(std::int64_t junction, std::int64_t arrival) const {
    std::set<std::pair<std::int64_t, bool>> out;
    // Leaving out the reverse of the arriving edge keeps the U-turn from counting as a way onward.
    const std::int64_t back = view.get_edge_in_other_direction(arrival);
    for (std::int64_t e = 1; e <= view.get_element_count(Element_type::edge); ++e) {
      if (e == back || view.get_from_to_junctions(e).first != junction) continue;
      // The set key is the source feature with its direction, so two edges of the same feature
      // leaving the same way count once, while the two directions of one feature count separately.
      out.insert({view.get_source_object_for_edge(e).object_id,
                  view.get_edge_direction(e) == View::Edge_direction::against_digitized});
    }
    return out;
  }
};

// The x values 50, 150, ... 650 give seven records. The expected counts come from the brute-force
// scan in leaving, not from the evaluator's own way of walking the network.
TEST_F(Junction_fixture, adjacencies_and_valencies_at_every_junction_of_a_row) {
  // A route along row street 1, eastward, one record per edge.
  for (double x = 50; x < 700; x += 100)
    traversal.records.push_back(record_on(Route_test::row_street_edge(view, net, x, true)));
  Adjacencies_evaluator adjacencies;
  Valency_evaluator from(adjacencies, true), to(adjacencies, false);
  // Only the adjacencies are updated. The two valency evaluators are built on them and are queried
  // without an update of their own.
  update(adjacencies);
  const int count = static_cast<int>(traversal.records.size());
  for (int r = 0; r < count; ++r) {
    SCOPED_TRACE(r);
    const auto& record = traversal.records[static_cast<std::size_t>(r)];
    const std::size_t expected = leaving(record.junction_eid, record.edge.eid).size();
    int value = -1;
    adjacencies.get_edge_info(r, value);
    EXPECT_EQ(static_cast<std::size_t>(value), expected);
    to.get_edge_info(r, value);
    EXPECT_EQ(static_cast<std::size_t>(value), expected);
    std::vector<int> list{-5};
    adjacencies.get_edge_info(r, list);
    EXPECT_EQ(list.size(), expected + 1);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    // The junction at the end of record r is also the one at the start of record r + 1, so the
    // from valency there must equal the to valency here. The last record has no successor to ask.
    if (r + 1 < count) {
      from.get_edge_info(r + 1, value);
      EXPECT_EQ(static_cast<std::size_t>(value), expected);
    }
  }
  int value = -1;
  // No record precedes the first one, so there is no junction to count at, and the from valency is
  // 1.
  from.get_edge_info(0, value);
  EXPECT_EQ(value, 1);
  // A record without an edge has no adjacencies.
  traversal.records[1].edge.eid = -1;
  update(adjacencies);
  adjacencies.get_edge_info(1, value);
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(adjacencies.get_incoming_adjacents(0, true).empty());
  EXPECT_EQ(adjacencies.get_key_name(), "ADJACENCIES");
  EXPECT_EQ(from.get_key_name(), "FROMVALENCY");
  EXPECT_EQ(to.get_key_name(), "TOVALENCY");
}

// Edge ids run from 1 and records from 0, so edge e sits in record e - 1. An edge is one-way only
// if it is open itself and its reverse is closed: the closed direction is not, nor is a street
// closed both ways.
TEST_F(Junction_fixture, oneway_against_the_restriction_of_both_directions) {
  const std::int64_t edges = view.get_element_count(Element_type::edge);
  for (std::int64_t e = 1; e <= edges; ++e) traversal.records.push_back(record_on(e));
  const auto restricted = [this](std::int64_t e) {
    const auto v = view.get_attribute_value(Element_type::edge, e, Route_test::oneway_attribute);
    return v.value.boolean;
  };
  Oneway_fact_evaluator oneway;
  EXPECT_EQ(oneway.get_key_name(), "ONEWAY");
  int oneways = 0;
  for (bool active : {false, true}) {
    settings.restriction_attribute_names = active ? std::vector<std::string>{oneway_name} : std::vector<std::string>{};
    update(oneway);
    for (std::int64_t e = 1; e <= edges; ++e) {
      // Starts at the opposite of the usual answer for inactive settings and at false for active
      // ones, so a call that writes nothing fails wherever false is expected in the first pass or
      // true in the second.
      bool value = !active;
      oneway.get_edge_info(static_cast<int>(e - 1), value);
      const bool expected = active && !restricted(e) && restricted(view.get_edge_in_other_direction(e));
      EXPECT_EQ(value, expected) << e;
      oneways += value;
    }
  }
  EXPECT_GT(oneways, 0) << "the network has no one-way edge to test";
}

// Fixed junctions for the fork side: the route arrives at record r's start
// on one edge and leaves by adjacent 0; the others are the other branches.
class Listed_adjacencies : public Adjacencies_evaluator {
 public:
  std::vector<int> incoming{0}, outgoing{0, 1};
  const std::vector<int>& get_outgoing_adjacents(int, bool) override { return outgoing; }
  const std::vector<int>& get_incoming_adjacents(int record, bool) override { return record == 0 ? empty_ : incoming; }

 private:
  // A member, because the getter returns a reference and a temporary list would be gone before the
  // caller reads it.
  const std::vector<int> empty_{};
};

// The side follows from the branch's turn minus the route's, taken around the circle: 350 against
// 10 is -20 and gives 2, 10 against 350 is +20 and gives 1. Branches at -20 and +30 give 3, both
// together. With no branch within 45 degrees, or with more than one way in, the answer is 4.
TEST_F(Junction_fixture, fork_sides_of_branches_within_45_degrees) {
  traversal.records.resize(3);
  Evaluator_test::Recorded_evaluator turn("TURNANGLE");
  Listed_adjacencies adjacencies;
  Fork_side_evaluator fork(turn, adjacencies);
  EXPECT_EQ(fork.get_key_name(), "FORK_SIDE");
  struct Case {
    const char* name;
    double route;                  // the turn into record 1
    std::vector<double> branches;  // turn angles into adjacents 0, 1, ... at record 0's end
    std::vector<int> incoming;
    int side;
  } cases[] = {
      {"other branch 20 degrees less", 10, {10, 350}, {0}, 2},
      {"other branch 20 degrees more", 350, {350, 10}, {0}, 1},
      {"one branch on each side", 0, {0, 340, 30}, {0}, 3},
      {"other branch 50 degrees away", 0, {0, 50}, {0}, 4},
      {"a single way onward", 0, {0}, {0}, 4},
      {"two ways in", 0, {0, 20}, {0, 1}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    turn.edge_doubles[1] = c.route;
    // The outgoing list is rebuilt for each case. Angles recorded for adjacents of an earlier,
    // longer case may remain, but they are not listed any more and so do not count.
    adjacencies.outgoing.clear();
    for (std::size_t j = 0; j < c.branches.size(); ++j) {
      turn.adjacent_doubles[{0, static_cast<int>(j)}] = c.branches[j];
      adjacencies.outgoing.push_back(static_cast<int>(j));
    }
    adjacencies.incoming = c.incoming;
    update(fork);
    int side = -1;
    fork.get_edge_info(1, side);
    EXPECT_EQ(side, c.side);
    // Record 0 has an empty incoming list, so there is no fork before it and the answer is 4 in
    // every case.
    fork.get_edge_info(0, side);
    EXPECT_EQ(side, 4);
  }
  // Memoized until the next update.
  turn.edge_doubles[1] = 10;
  turn.adjacent_doubles = {{{0, 0}, 10}, {{0, 1}, 350}};
  adjacencies.outgoing = {0, 1};
  adjacencies.incoming = {0};
  int side = -1;
  fork.get_edge_info(1, side);
  // The last case left 4 for record 1. The new angles would give 2, so 4 shows that the stored
  // answer is still used.
  EXPECT_EQ(side, 4);
  update(fork);
  fork.get_edge_info(1, side);
  EXPECT_EQ(side, 2);
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
