// Routes on the sample network installed with the engine, solved as its
// README tells a new user to: the task's default settings with "Minutes" or
// "Meters" as the impedance. The sample is a plain street grid, so every
// route is as long as the shortest way over its streets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geometry/model/point.h"
#include "routing/solve/route_result.h"
#include "routing/solve/route_settings.h"
#include "routing/solve/route_task.h"
#include "tests/routing/route_test_network.h"
#include "tests/samples/sample_network.h"
#include "tests/samples/sample_street_ways.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

std::string place(double x, double y) {
  return "(" + std::to_string(std::lround(x)) + ", " + std::to_string(std::lround(y)) + ")";
}

class Sample_network_routes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    net_ = new Route_test::Test_network(Route_test::sample_network_options());
    task_ = new Route_task(net_->network);
  }
  static void TearDownTestSuite() {
    delete task_;
    delete net_;
  }

  // The route's length in metres from (x0, y0) to (x1, y1).
  static double route_meters(const std::string& impedance, double x0, double y0, double x1, double y1) {
    return route_meters(impedance, Stop("from", std::make_shared<Geometry::Point>(x0, y0)),
                        Stop("to", std::make_shared<Geometry::Point>(x1, y1)));
  }
  static double route_meters(const std::string& impedance, const Stop& from, const Stop& to) {
    Route_settings settings = task_->get_default_settings();
    settings.impedance_attribute_name = impedance;
    if (impedance != "Meters") settings.accumulate_attribute_names = {"Meters"};
    settings.stops = {from, to};
    return task_->solve(settings, Route_cancel()).get_total_cost("Meters");
  }

  // The index stores the lengths as 32-bit floats; a longer way is longer
  // by tens of metres.
  static constexpr double tolerance = 0.01;

  static Route_test::Test_network* net_;
  static Route_task* task_;
};

Route_test::Test_network* Sample_network_routes::net_ = nullptr;
Route_task* Sample_network_routes::task_ = nullptr;

// The routes a new user tried: each straight along one street, or with one turn.
TEST_F(Sample_network_routes, straight_streets_are_driven_straight) {
  struct Case {
    double x0, y0, x1, y1, meters;
  };
  const Case cases[] = {
      {300, 5, 300, 100, 95},   // Column 3 north to Row 1
      {200, 5, 150, 100, 145},  // Column 2 north, then west along Row 1
      {300, 0, 300, 100, 100},  // from the junction on Row 0
      {0, 0, 500, 0, 500},      // along Row 0
  };
  for (const std::string impedance : {"Minutes", "Meters"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(impedance + " " + place(c.x0, c.y0) + " to " + place(c.x1, c.y1));
      EXPECT_NEAR(route_meters(impedance, c.x0, c.y0, c.x1, c.y1), c.meters, tolerance);
    }
  }
}

// Every ordered pair of junctions, with "Minutes" as the README's solve
// sets it, against the shortest way over the shapes the sample stores for
// its streets and ferries (both ways; no restriction is used by default):
// the streets a user draws are the ones the routes drive.
TEST_F(Sample_network_routes, every_junction_pair_takes_the_shortest_way_over_the_streets) {
  std::vector<std::pair<double, double>> junctions;
  for (const auto& j : net_->model.junctions) junctions.emplace_back(j.x, j.y);
  ASSERT_EQ(junctions.size(), 48u);
  const Route_test::Street_ways ways = Route_test::street_ways(*net_->db, {"Streets", "Ferries"}, junctions);
  std::vector<std::string> differing;
  for (std::size_t i = 0; i < junctions.size(); ++i) {
    for (std::size_t j = 0; j < junctions.size(); ++j) {
      if (i == j) continue;
      const double meters = route_meters("Minutes", junctions[i].first, junctions[i].second, junctions[j].first,
                                         junctions[j].second);
      const std::string fault = Route_test::route_length_fault(ways, i, j, meters, tolerance);
      if (!fault.empty()) differing.push_back(fault);
    }
  }
  EXPECT_TRUE(differing.empty()) << differing.size() << " of " << junctions.size() * (junctions.size() - 1)
                                 << " routes differ, the first " << differing.front();
}

// Stops given as a street feature and a position exactly on a junction of
// it: the ends and the junction inside each two-edge piece of the sample
// (a position there lies under both of the piece's edges), routed to and
// from every junction.
TEST_F(Sample_network_routes, stops_on_the_junctions_of_a_street_piece_take_the_shortest_way) {
  std::vector<std::pair<double, double>> junctions;
  for (const auto& j : net_->model.junctions) junctions.emplace_back(j.x, j.y);
  const Route_test::Street_ways ways = Route_test::street_ways(*net_->db, {"Streets", "Ferries"}, junctions);
  std::vector<std::string> differing;
  int pieces = 0;
  for (const auto& chain : net_->model.chains) {
    if (chain.source != 0 || chain.junctions.size() != 3) continue;
    ++pieces;
    const double at[3] = {0.0, chain.positions[0], 1.0};
    for (std::size_t k = 0; k < 3; ++k) {
      const std::size_t here = static_cast<std::size_t>(chain.junctions[k] - 1);
      Stop on_street("on street", std::make_shared<Geometry::Point>(junctions[here].first, junctions[here].second));
      on_street.override_network_location(net_->model.sources[0].name, chain.object_id, at[k], true);
      for (std::size_t j = 0; j < junctions.size(); ++j) {
        if (j == here) continue;
        const Stop there("junction", std::make_shared<Geometry::Point>(junctions[j].first, junctions[j].second));
        const std::string to = Route_test::route_length_fault(ways, here, j, route_meters("Minutes", on_street, there));
        if (!to.empty()) differing.push_back(to);
        const std::string from =
            Route_test::route_length_fault(ways, j, here, route_meters("Minutes", there, on_street));
        if (!from.empty()) differing.push_back(from);
      }
    }
  }
  EXPECT_EQ(pieces, 4);  // Column 3 and Column 7, each on both sides of its gap
  EXPECT_TRUE(differing.empty()) << differing.size() << " routes differ, the first " << differing.front();
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
