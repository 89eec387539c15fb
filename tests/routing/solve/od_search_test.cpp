// The origin-destination search over generated networks against the
// shortest path search (itself checked against networkx): every cell of a
// matrix between random edge and junction stops, with curb approaches,
// one-way restrictions and U-turn policies; then the size error, the cancel
// flag, stops that contribute nothing, the hierarchy and timed costs.
#include "routing/solve/od_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "routing/solve/traversal_result.h"
#include "tests/routing/route_test_network.h"
#include "tests/routing/route_test_stops.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using View = Geodatabase::Transportation_network_view;
using Route_test::Test_network;

// Matrices are filled with this before a search, so a cell that still holds it afterwards counts
// as having no path. The tests compare it exactly, without a tolerance.
constexpr double od_unreachable = std::numeric_limits<double>::max();

// Only the cost attribute and its length in seconds are set. Tests that need the hierarchy or a
// start time change their own copy, which leaves later calls unaffected.
OD_search::Search_settings od_minutes() {
  OD_search::Search_settings s;
  s.impedance_attribute_id = Route_test::minutes_attribute;
  s.seconds_per_impedance_unit = 60.0;
  return s;
}

// The three cost lists run in parallel, one entry per cost. Minutes is the sole entry, so its
// total is read back as total_costs[0].
Shortest_path_search::Search_settings od_reference_settings(bool hierarchy) {
  Shortest_path_search::Search_settings s;
  s.use_hierarchy = hierarchy;
  s.cost_attribute_names = {"Minutes"};
  s.cost_attribute_ids = {Route_test::minutes_attribute};
  s.seconds_per_unit = {60.0};
  return s;
}

// About one stop in five lies on a junction, the others on edges. The generator is taken by
// reference and advances with each draw, so the order of calls decides which stops a test gets.
std::vector<Stop> od_random_stops(const View& view, const Test_network& net, std::mt19937& rng, int count) {
  std::vector<Stop> stops;
  for (int i = 0; i < count; ++i) {
    stops.push_back(rng() % 5 == 0 ? Route_test::random_junction_stop(net.model, rng)
                                   : Route_test::random_edge_stop(view, net.model, rng));
  }
  return stops;
}

// The seed feeds both the network and the stops, so a failing case can be repeated from its values
// alone.
struct OD_case {
  unsigned seed;
  View::Backtrack_policy policy;
  bool oneway;
};

class OD_search_oracle : public ::testing::TestWithParam<OD_case> {};

TEST_P(OD_search_oracle, every_cell_is_the_shortest_path_cost) {
  const OD_case& c = GetParam();
  Route_test::Network_options options;
  options.seed = c.seed;
  options.every_storage_form = false;
  Test_network net(options);
  const std::vector<std::int32_t> restrictions =
      c.oneway ? std::vector<std::int32_t>{Route_test::oneway_attribute} : std::vector<std::int32_t>{};
  // The restrictions go in by pointer, from a vector declared before the view and so destroyed
  // after it.
  View view(net.network, c.policy, &restrictions);
  std::mt19937 rng(c.seed * 104729u);
  const std::vector<Stop> origins = od_random_stops(view, net, rng, 7);
  std::vector<Stop> destinations = od_random_stops(view, net, rng, 6);
  // The seventh column repeats origin 0, which makes cell (0, 6) the cost from a stop to itself.
  destinations.push_back(origins[0]);  // a stop both origin and destination
  Route_cancel cancel;
  OD_search od(view, cancel);
  Dense_matrix<double> matrix(7, 7, od_unreachable);
  // One call fills all 49 cells. The loops below then solve each pair separately with the
  // reference search.
  od.populate_matrix(origins, destinations, od_minutes(), {}, matrix);

  Traversal_result result(view);
  Shortest_path_search search(view, {});
  const auto reference = od_reference_settings(false);
  int found = 0;
  for (int i = 0; i < 7; ++i) {
    for (int j = 0; j < 7; ++j) {
      std::vector<Solve_condition> conditions;
      const bool ok = search.find_shortest_path(origins[static_cast<std::size_t>(i)],
                                                destinations[static_cast<std::size_t>(j)], reference, result,
                                                conditions, true);
      SCOPED_TRACE("cell " + std::to_string(i) + "," + std::to_string(j));
      // Both searches must agree on failure too: where the reference finds no path, the cell must
      // still hold its first value.
      if (!ok) {
        EXPECT_EQ(matrix.get_value(i, j), od_unreachable);
        continue;
      }
      ++found;
      // The tolerance grows with the cost but does not vanish at zero: a cost of 20 allows 2.1e-8,
      // a cost of 0 still allows 1e-9.
      EXPECT_NEAR(matrix.get_value(i, j), result.total_costs[0], 1e-9 * (1 + result.total_costs[0]));
    }
  }
  // Without a minimum, a network on which neither search found a path would pass with nothing
  // compared.
  EXPECT_GE(found, 5);
  // An edge stop reaches its own position at no cost.
  if (origins[0].network_location.source_index == Route_test::streets_source) {
    EXPECT_EQ(matrix.get_value(0, 6), 0.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Generated_networks, OD_search_oracle,
                         ::testing::Values(OD_case{1, 3, false}, OD_case{2, 3, true}, OD_case{3, 0, true},
                                           OD_case{4, 1, true}, OD_case{6, 4, false}));

class OD_search_cases : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, not in the order of this list. net_ must
  // therefore stay above view_, and view_ and cancel_ above od_, because each is used to build the
  // next.
  OD_search_cases() : view_(net_.network, 3), od_(view_, cancel_) {}

  // Each call starts a new generator, so the same seed gives the same stop within a fixture.
  Stop edge_stop(unsigned seed) {
    std::mt19937 rng(seed);
    return Route_test::random_edge_stop(view_, net_.model, rng);
  }

  // With a crossing feature the network holds no junction for.
  Test_network net_{[] {
    // The test of unlocated stops finds this feature by the largest object id of its source.
    Route_test::Network_options o;
    o.lone_crossings = {{150.0, 150.0}};
    return o;
  }()};
  View view_;
  Route_cancel cancel_;
  OD_search od_;
};

TEST_F(OD_search_cases, a_matrix_of_another_size_is_refused_before_any_search) {
  const std::vector<Stop> stops = {edge_stop(1), edge_stop(2)};
  // Two origins and two destinations need a 2 by 2 matrix; here the rows are one too many and the
  // columns fit.
  Dense_matrix<double> matrix(3, 2, od_unreachable);
  try {
    od_.populate_matrix(stops, stops, od_minutes(), {}, matrix);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "The size of the cost matrix does not match the number of the origins and/or destinations.");
  }
  // Untouched cells show that the size is checked before anything is written.
  for (double v : matrix.values) EXPECT_EQ(v, od_unreachable);
}

TEST_F(OD_search_cases, a_set_cancel_flag_ends_the_search_with_value_2) {
  const std::vector<Stop> stops = {edge_stop(1), edge_stop(2)};
  Dense_matrix<double> matrix(2, 2, od_unreachable);
  // The flag is set from another thread, as a caller would do it, and the join ensures it is set
  // before the search starts. The result does not depend on timing.
  std::thread([this] { cancel_.cancel(); }).join();
  try {
    od_.populate_matrix(stops, stops, od_minutes(), {}, matrix);
    FAIL() << "no error";
  } catch (const Ruvalo_exception& e) {
    EXPECT_EQ(e.value, Exception_value::cancelled_by_caller);
    EXPECT_TRUE(e.conditions.empty());
    EXPECT_STREQ(e.what(), "The solve was cancelled by the caller.");
  }
  for (double v : matrix.values) EXPECT_EQ(v, od_unreachable);
}

TEST_F(OD_search_cases, unlocated_stops_keep_their_rows_and_columns) {
  Stop unlocated = edge_stop(3);
  unlocated.network_location = Network_location();
  // Likewise a stop on a crossing feature with no junction.
  const Stop lone = Route_test::make_stop(Route_test::crossings_source,
                                          net_.model.sources[Route_test::crossings_source].max_object_id, 0.0, true,
                                          Curb_approach::either_side);
  // The unusable stop sits in the middle, at index 1. If the search dropped it and closed the gap,
  // the cost for stop 2 would land in the wrong row or column.
  for (const Stop& unplaced : {lone, unlocated}) {
    const std::vector<Stop> stops = {edge_stop(1), unplaced, edge_stop(2)};
    // The fill is -5 and not the unreachable value, so that a cell never written can be told from
    // one written as unreachable.
    Dense_matrix<double> matrix(3, 3, -5.0);
    od_.populate_matrix(stops, stops, od_minutes(), {}, matrix);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(matrix.get_value(1, k), -5.0);
      EXPECT_EQ(matrix.get_value(k, 1), -5.0);
    }
    // Costs are not negative, so any value from 0 up proves that this cell was written.
    EXPECT_GE(matrix.get_value(0, 2), 0.0);
  }
  const std::vector<Stop> stops = {edge_stop(1), unlocated, edge_stop(2)};
  Dense_matrix<double> matrix(3, 3, -5.0);
  // No destination located, or none at all (after a matrix that had some):
  // every origin search ends at once.
  const std::vector<Stop> none = {unlocated};
  Dense_matrix<double> single(3, 1, -5.0);
  od_.populate_matrix(stops, none, od_minutes(), {}, single);
  for (double v : single.values) EXPECT_EQ(v, -5.0);
  // A small element count shows that the search did not spread over the network when it had no
  // destination to reach.
  EXPECT_LE(od_.get_search_element_count(), 8u);
  // This full run leaves the search object with state from real destinations, so the empty run
  // after it also shows that none of that is carried over.
  od_.populate_matrix(stops, stops, od_minutes(), {}, matrix);
  // Zero columns match zero destinations, so the size check passes. The matrix has no cells to
  // inspect, which leaves the element count as the only evidence.
  Dense_matrix<double> empty(3, 0, -5.0);
  od_.populate_matrix(stops, {}, od_minutes(), {}, empty);
  EXPECT_LE(od_.get_search_element_count(), 8u);
}

TEST_F(OD_search_cases, a_junction_stop_reaches_itself_at_its_junction_cost) {
  std::mt19937 rng(3);
  const Stop j = Route_test::random_junction_stop(net_.model, rng);
  Dense_matrix<double> matrix(1, 1, od_unreachable);
  // Unlike an edge stop, which reaches itself at no cost, a junction stop is charged for its
  // junction. The expected value is therefore read from the view and not assumed to be 0.
  od_.populate_matrix({j}, {j}, od_minutes(), {}, matrix);
  const std::int64_t junction = view_.get_junction_for_source_object(
      {Route_test::crossings_source, j.network_location.object_id});
  EXPECT_EQ(matrix.get_value(0, 0), view_.get_junction_cost(junction, Route_test::minutes_attribute));
}

// Stops exactly on the junctions inside a street feature (each position
// under the edge ending there and the one starting there), with the
// feature's ends and other stops: every cell is the shortest path's cost.
TEST_F(OD_search_cases, stops_on_the_junctions_inside_a_street) {
  const Network_index_gen::Chain* street = nullptr;
  for (const auto& chain : net_.model.chains) {
    // The null test keeps the first street that fits. At least two positions are required because
    // positions[0] and positions[1] are read below.
    if (street == nullptr && chain.source == Route_test::streets_source && chain.positions.size() >= 2 &&
        std::find(chain.base.begin(), chain.base.end(), 0) == chain.base.end()) {
      street = &chain;
    }
  }
  ASSERT_NE(street, nullptr);
  std::vector<Stop> stops = {edge_stop(1), edge_stop(2)};
  // On a street with just two inner positions, positions[1] and back() are the same place, so
  // equal stops then appear under different indices and each must still get its own correct row
  // and column.
  for (const double at : {0.0, static_cast<double>(street->positions[0]), static_cast<double>(street->positions[1]),
                          static_cast<double>(street->positions.back()), 1.0}) {
    for (const Curb_approach approach : {Curb_approach::either_side, Curb_approach::right_side}) {
      stops.push_back(Route_test::make_stop(street->source, street->object_id, at, true, approach));
    }
  }
  // Five positions with two approaches each, plus the two random stops, give 12 stops and 144
  // cells.
  const int n = static_cast<int>(stops.size());
  Dense_matrix<double> matrix(n, n, od_unreachable);
  od_.populate_matrix(stops, stops, od_minutes(), {}, matrix);
  Traversal_result result(view_);
  Shortest_path_search search(view_, {});
  int found = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      std::vector<Solve_condition> conditions;
      SCOPED_TRACE("cell " + std::to_string(i) + "," + std::to_string(j));
      if (!search.find_shortest_path(stops[static_cast<std::size_t>(i)], stops[static_cast<std::size_t>(j)],
                                     od_reference_settings(false), result, conditions, true)) {
        EXPECT_EQ(matrix.get_value(i, j), od_unreachable);
        continue;
      }
      ++found;
      EXPECT_NEAR(matrix.get_value(i, j), result.total_costs[0], 1e-9 * (1 + result.total_costs[0]));
    }
  }
  // With 12 stops, at least 72 of the 144 cells must have a path.
  EXPECT_GE(found, n * n / 2);
}

TEST_F(OD_search_cases, timed_costs_equal_static_ones_on_a_network_without_time_profiles) {
  std::mt19937 rng(5);
  const std::vector<Stop> stops = od_random_stops(view_, net_, rng, 5);
  Dense_matrix<double> fixed(5, 5, od_unreachable), timed(5, 5, od_unreachable);
  od_.populate_matrix(stops, stops, od_minutes(), {}, fixed);
  auto settings = od_minutes();
  settings.use_start_time = true;
  // 86400000 ms is exactly one day after the Unix epoch.
  settings.start_time = Common::Date_time::from_unix_milliseconds(86400000);
  od_.populate_matrix(stops, stops, settings, {}, timed);
  for (std::size_t k = 0; k < fixed.values.size(); ++k) {
    // Unreachable cells are compared as well: two equal maximum values differ by 0 and pass, while
    // a cost found by only one of the runs differs by far more than the tolerance.
    EXPECT_NEAR(timed.values[k], fixed.values[k], 1e-9 * (1 + fixed.values[k]));
  }
}

TEST(OD_search_hierarchy, hierarchical_cells_are_paths_never_cheaper_than_exact_ones) {
  Route_test::Network_options options;
  options.columns = 14;
  options.rows = 12;
  options.every_storage_form = false;
  Test_network net(options);
  View view(net.network, 3);
  std::mt19937 rng(17);
  const std::vector<Stop> stops = od_random_stops(view, net, rng, 6);
  Route_cancel cancel;
  OD_search od(view, cancel);
  Dense_matrix<double> exact(6, 6, od_unreachable), hierarchical(6, 6, od_unreachable);
  od.populate_matrix(stops, stops, od_minutes(), {}, exact);
  auto settings = od_minutes();
  settings.use_hierarchy = true;
  od.populate_matrix(stops, stops, settings, {}, hierarchical);
  int found = 0;
  for (std::size_t k = 0; k < exact.values.size(); ++k) {
    // The hierarchical search may miss a path that the exact one finds, so an unreachable cell is
    // no error here.
    if (hierarchical.values[k] == od_unreachable) continue;
    ++found;
    // The factor only absorbs rounding: an exact cost of 30 admits a value lower by 3e-11. Where
    // the exact search found nothing, a hierarchical path of ordinary cost would fail.
    EXPECT_GE(hierarchical.values[k], exact.values[k] * (1 - 1e-12));
  }
  EXPECT_GE(found, 6);
  // Timed and hierarchical: no markers, every origin search still completes.
  settings.use_start_time = true;
  // The settings still have the hierarchy switched on from the run above, so this run combines
  // both options.
  Dense_matrix<double> timed(6, 6, od_unreachable);
  od.populate_matrix(stops, stops, settings, {}, timed);
  for (std::size_t k = 0; k < exact.values.size(); ++k) {
    if (timed.values[k] != od_unreachable) {
      EXPECT_GE(timed.values[k], exact.values[k] * (1 - 1e-12));
    }
  }
}

TEST(OD_search_hierarchy, network_without_hierarchy_is_a_set_up_error) {
  Route_test::Network_options options;
  options.hierarchy = false;
  Test_network net(options);
  View view(net.network, 3);
  Route_cancel cancel;
  OD_search od(view, cancel);
  const Stop j = Route_test::make_stop(Route_test::crossings_source, 1, 0.0, true, Curb_approach::either_side);
  Dense_matrix<double> matrix(1, 1, od_unreachable);
  auto settings = od_minutes();
  settings.use_hierarchy = true;
  try {
    od.populate_matrix({j}, {j}, settings, {}, matrix);
    FAIL() << "no error";
  } catch (const Ruvalo_exception& e) {
    EXPECT_EQ(e.value, Exception_value::set_up_errors);
    // This check must stop the test on failure, because the next line reads the first condition.
    ASSERT_EQ(e.conditions.size(), 1u);
    EXPECT_EQ(e.conditions[0].code, Solve_code::no_hierarchy_attribute);
  }
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
