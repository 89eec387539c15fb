// The route task's stop initialization over the test network: the order of
// its conditions (0, 23, 24 before the stop conditions 1, 2, 3), the
// directions a curb approach allows on either side of a street against
// blocked, penalised and free directions, junction stops, and the exit of a
// solve that finds no path between two stops.
#include "routing/solve/route_task.h"

#include <gtest/gtest.h>

#include <regex>

#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/routing/route_task_test_access.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Access = Route_task_test_access;
using View = Geodatabase::Transportation_network_view;

class Stop_initialization : public ::testing::Test {
 protected:
  Stop_initialization() : task_(net_.network) {
    settings_.impedance_attribute_name = "Minutes";
    settings_.input_spatial_reference = settings_.output_spatial_reference = sr_;
  }

  static Stop stop_on(const std::string& source, long long object_id, double position, bool right_side,
                      Curb_approach approach = Curb_approach::either_side) {
    Stop s("s", std::make_shared<Geometry::Point>(0.0, 0.0));
    s.override_network_location(source, object_id, position, right_side);
    s.curb_approach = approach;
    return s;
  }
  Stop street_stop(const View::Source_object_position& p, bool right_side, Curb_approach approach) const {
    return stop_on(net_.model.sources[0].name, p.source_object.object_id, p.position, right_side, approach);
  }
  Stop far_stop() const { return Stop("far", std::make_shared<Geometry::Point>(1e6, 1e6)); }

  std::string run(const View& view, std::string* warnings_text = nullptr) {
    std::vector<Solve_condition> errors, warnings;
    Access::stops(task_, settings_, view, errors, warnings);
    if (warnings_text != nullptr) *warnings_text = conditions_text(warnings);
    return conditions_text(errors);
  }

  Route_test::Test_network net_;
  Route_task task_;
  Route_settings settings_;
  std::shared_ptr<Geometry::Spatial_reference> sr_ = Geometry::Spatial_reference::create(3857);
};

TEST_F(Stop_initialization, condition_order) {
  View view(net_.network, 3);
  std::string warnings;
  EXPECT_EQ(run(view, &warnings), "0");  // no stops: nothing else, nothing located
  EXPECT_EQ(warnings, "");

  // One stop: 0, then the stop is still located and checked.
  settings_.stops = {far_stop()};
  EXPECT_EQ(run(view, &warnings), "0;1:0");
  EXPECT_EQ(warnings, "");

  // Three unlocated stops of six: one condition with their indices.
  settings_.stops.clear();
  for (int k = 0; k < 6; ++k) {
    settings_.stops.push_back(k % 2 == 0 || k == 5 ? far_stop() : stop_on(net_.model.sources[0].name, 1, 0.3, true));
  }
  settings_.stops[4] = stop_on(net_.model.sources[0].name, 1, 0.3, true);
  EXPECT_EQ(run(view), "1:0,2,5");

  // Spatial references without well-known ID: warnings 23 then 24.
  std::string text = sr_->get_text();
  text = std::regex_replace(text, std::regex(R"(,AUTHORITY\[[^\]]*\])"), "");
  text = std::regex_replace(text, std::regex(R"(,LATESTWKID\[[^\]]*\])"), "");
  text = std::regex_replace(text, std::regex(R"(PROJCS\["[^"]*")"), "PROJCS[\"Custom\"");
  const auto unknown = Geometry::Spatial_reference::create(text);
  ASSERT_EQ(unknown->get_ID(), 0) << text;
  settings_.input_spatial_reference = settings_.output_spatial_reference = unknown;
  settings_.stops = {stop_on(net_.model.sources[0].name, 1, 0.3, true), far_stop()};
  EXPECT_EQ(run(view, &warnings), "1:1");
  EXPECT_EQ(warnings, "23;24");

  // An absent spatial reference makes locating fail.
  settings_.output_spatial_reference = nullptr;
  EXPECT_THROW(run(view), std::invalid_argument);

  // A missing or non-cost impedance: nothing is located or checked.
  for (const char* impedance : {"Nothing", "Oneway", ""}) {
    settings_.impedance_attribute_name = impedance;
    settings_.stops = {far_stop(), far_stop()};
    EXPECT_EQ(run(view, &warnings), "") << impedance;
    EXPECT_EQ(warnings, "23;24");
  }
}

// The directions of travel under a stop on an edge (physical edge k: eid
// 2k - 1 along the street, 2k against it) in three states: free, penalised
// by the soft "Oneway" restriction, blocked by a barrier.
TEST_F(Stop_initialization, curb_approach_against_direction_states) {
  enum State { free_, soft_, blocked_ };
  // Street edges (not hyperedges) whose "Oneway" restricts one direction.
  std::vector<std::int32_t> restriction = {Route_test::oneway_attribute};
  const View restricted(net_.network, 3, &restriction);
  std::int64_t along_oneway = -1, against_oneway = -1;
  for (std::int64_t k = 1; k <= static_cast<std::int64_t>(net_.model.edges.size()); ++k) {
    const auto& e = net_.model.edges[static_cast<std::size_t>(k - 1)];
    if (e.hyperedge || net_.model.chains[static_cast<std::size_t>(e.chain)].source != 0) continue;
    const bool along = restricted.get_traversable_edge_range({2 * k - 1, 0.5}).penalty_factor < 0;
    const bool against = restricted.get_traversable_edge_range({2 * k, 0.5}).penalty_factor < 0;
    if (along && !against && along_oneway < 0) along_oneway = k;
    if (against && !along && against_oneway < 0) against_oneway = k;
  }
  ASSERT_GT(along_oneway, 0);
  ASSERT_GT(against_oneway, 0);

  struct Case {
    Curb_approach approach;
    bool right_side;
    State along, against;
    const char* errors;
    const char* warnings;
  };
  const auto L = Curb_approach::left_side, R = Curb_approach::right_side, E = Curb_approach::either_side,
             N = Curb_approach::no_uturn;
  const Case cases[] = {
      {E, true, free_, free_, "", ""},
      {E, false, blocked_, soft_, "", "3:0"},
      {E, true, blocked_, blocked_, "2:0", ""},
      {N, false, blocked_, free_, "", ""},
      {N, true, soft_, blocked_, "", "3:0"},
      {L, true, free_, blocked_, "2:0", ""},   // left of the vehicle: against the street
      {L, true, blocked_, free_, "", ""},
      {L, false, free_, blocked_, "", ""},
      {L, false, blocked_, free_, "2:0", ""},
      {L, false, soft_, blocked_, "", "3:0"},
      {L, true, soft_, free_, "", ""},         // the penalised direction is not allowed
      {R, true, free_, blocked_, "", ""},
      {R, true, blocked_, free_, "2:0", ""},
      {R, false, blocked_, soft_, "", "3:0"},
      {R, false, soft_, blocked_, "2:0", ""},
  };
  for (const Case& c : cases) {
    const std::int64_t k = c.along == soft_ ? along_oneway : c.against == soft_ ? against_oneway : along_oneway;
    View::Network_barriers barriers;
    if (c.along == blocked_) barriers.edges.push_back(2 * k - 1);
    if (c.against == blocked_) barriers.edges.push_back(2 * k);
    std::vector<View::Attribute_parameter_value> usage = {
        {Route_test::oneway_attribute, "Restriction Usage", Attribute_value::of_float64(2.0)}};
    const bool soft = c.along == soft_ || c.against == soft_;
    const View view(net_.network, 3, soft ? &restriction : nullptr, &usage, &barriers);
    const View::Source_object_position p = view.get_source_object_for_edge(View::Edge_position{2 * k - 1, 0.5});
    settings_.stops = {street_stop(p, c.right_side, c.approach)};
    std::string warnings;
    const std::string errors = run(view, &warnings);
    // One stop also gives condition 0 first.
    EXPECT_EQ(errors, std::string(*c.errors ? "0;" : "0") + c.errors)
        << static_cast<int>(c.approach) << " " << c.right_side << " " << c.along << " " << c.against;
    EXPECT_EQ(warnings, c.warnings)
        << static_cast<int>(c.approach) << " " << c.right_side << " " << c.along << " " << c.against;
  }
}

// Row street 1 runs through junctions: a position exactly on one inside it
// lies under the edge ending there and the one starting there.
TEST_F(Stop_initialization, stops_on_the_junctions_inside_a_street) {
  const View view(net_.network, 3);
  std::vector<double> junctions;  // along row street 1, as the index stores them
  for (const auto& chain : net_.model.chains) {
    if (chain.source == 0 && chain.object_id == 1) junctions.assign(chain.positions.begin(), chain.positions.end());
  }
  ASSERT_GE(junctions.size(), 2u);
  const double positions[] = {0.0,          junctions[0] / 2, junctions[0], (junctions[0] + junctions[1]) / 2,
                              junctions[1], junctions.back(), 1.0};
  for (const double p : positions) {
    for (const Curb_approach approach : {Curb_approach::either_side, Curb_approach::left_side}) {
      settings_.stops = {stop_on(net_.model.sources[0].name, 1, p, true, approach),
                         stop_on(net_.model.sources[0].name, 1, p, false, approach)};
      EXPECT_EQ(run(view), "") << p << " " << static_cast<int>(approach);
    }
  }
}

TEST_F(Stop_initialization, junction_stops) {
  // Junctions with a feature of the "Crossings" point source.
  std::vector<std::pair<std::int64_t, std::int32_t>> crossings;  // junction id, object id
  for (std::size_t j = 0; j < net_.model.junctions.size(); ++j) {
    if (net_.model.junctions[j].source == 2) {
      crossings.emplace_back(static_cast<std::int64_t>(j + 1), net_.model.junctions[j].object_id);
    }
  }
  ASSERT_GE(crossings.size(), 2u);
  const std::string source = net_.model.sources[2].name;
  View::Network_barriers barriers;
  barriers.junctions.push_back(crossings[1].first);
  const View view(net_.network, 3, nullptr, nullptr, &barriers);
  ASSERT_EQ(view.check_traversable_junction(crossings[0].first), 1.0);
  settings_.stops = {stop_on(source, crossings[0].second, 0.0, false, Curb_approach::left_side),
                     stop_on(source, crossings[1].second, 0.0, false)};
  std::string warnings;
  EXPECT_EQ(run(view, &warnings), "2:1");  // the curb approach plays no part at a junction
  EXPECT_EQ(warnings, "");
}

TEST_F(Stop_initialization, no_path_between_stops) {
  settings_.stops = {far_stop(), far_stop(), far_stop()};
  for (Stop& s : settings_.stops) {
    s.sequence = 2;
    s.cumulative_costs["Minutes"] = 3.0;
    s.wait_time = 1.0;
    s.arrive_time = Common::Date_time::from_unix_milliseconds(10);
  }
  try {
    Access::invalid_path(settings_, 1, 2);
  } catch (const Ruvalo_exception& e) {
    EXPECT_EQ(e.value, Exception_value::invalid_path);
    EXPECT_EQ(conditions_text(e.conditions), "22:1,2");
    EXPECT_STREQ(e.what(), "No route was found: no path between the stops (condition 22: 1 \"far\", 2 \"far\").");
  }
  for (const Stop& s : settings_.stops) {
    EXPECT_EQ(s.sequence, -1);
    EXPECT_TRUE(s.cumulative_costs.empty());
    EXPECT_EQ(s.wait_time, 0.0);
    EXPECT_FALSE(s.arrive_time.has_value());
  }
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
