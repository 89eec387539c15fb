// The route task's barrier step over the generated grid network: point
// barriers by curb approach and side, added costs with invalid names, line
// and polygon barriers blocking or scaling cost (the view applying them),
// the order of conditions 4, 5, 6, 8 and 7, 9, 21, and the bounded detour
// walk around barrier junctions, cancelled or not.
#include "routing/solve/route_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>

#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/routing/route_task_test_access.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Access = Route_task_test_access;
using View = Geodatabase::Transportation_network_view;

using Route_test::test_line;

class Route_barriers : public ::testing::Test {
 protected:
  Route_barriers() : task_(net_.network), view_(net_.network, 3), street_length_(100.0 * (net_.model.options.columns - 1)) {
    settings_.impedance_attribute_name = "Minutes";
    settings_.input_spatial_reference = settings_.output_spatial_reference = sr_;
    settings_.use_hierarchy = false;
  }
  // A point barrier given on row street 1 at x (0 .. 700), on one side.
  Point_barrier on_street(double x, bool right_side, Curb_approach approach, int type = 0) const {
    Point_barrier b(std::make_shared<Geometry::Point>(0.0, 0.0));
    b.override_network_location(net_.model.sources[0].name, 1, x / street_length_, right_side);
    b.curb_approach = approach;
    b.barrier_type = type;
    return b;
  }
  std::int64_t street_edge(double x, bool along) const { return Route_test::row_street_edge(view_, net_, x, along); }
  std::string run(View::Network_barriers& barriers, View::Network_cost_adjustments& adjustments,
                  std::string* warnings_text = nullptr, std::unordered_set<std::int64_t>* detours = nullptr) {
    std::unordered_set<std::int64_t> detour_junctions;
    std::vector<Solve_condition> errors, warnings;
    Access::barriers(task_, settings_, barriers, adjustments, detours ? *detours : detour_junctions, errors, warnings,
                     nullptr);
    if (warnings_text != nullptr) *warnings_text = conditions_text(warnings);
    return conditions_text(errors);
  }

  Route_test::Test_network net_;
  Route_task task_;
  View view_;
  double street_length_;
  Route_settings settings_;
  std::shared_ptr<Geometry::Spatial_reference> sr_ = Geometry::Spatial_reference::create(3857);
};

TEST_F(Route_barriers, no_barriers) {
  View::Network_barriers barriers;
  View::Network_cost_adjustments adjustments;
  std::string warnings;
  std::unordered_set<std::int64_t> detours;
  EXPECT_EQ(run(barriers, adjustments, &warnings, &detours), "");
  EXPECT_EQ(warnings, "");
  EXPECT_TRUE(barriers.junctions.empty() && barriers.edges.empty() && barriers.edge_positions.empty() &&
              barriers.edge_ranges.empty());
  EXPECT_TRUE(adjustments.junctions.empty() && adjustments.edge_positions.empty());
  // The hierarchy asked for on a network without a hierarchy attribute.
  settings_.use_hierarchy = true;
  EXPECT_EQ(run(barriers, adjustments, &warnings, &detours), "");
  EXPECT_EQ(warnings, "21");
  EXPECT_TRUE(detours.empty());
}

TEST_F(Route_barriers, point_barriers_by_curb_approach) {
  // Left of the vehicle is right of the street for travel against it.
  struct Case {
    Curb_approach approach;
    bool right_side;
    bool along, against;  // blocked
  };
  const auto L = Curb_approach::left_side, R = Curb_approach::right_side, E = Curb_approach::either_side;
  const Case cases[] = {{E, true, true, true},   {E, false, true, true},   {L, true, false, true},
                        {L, false, true, false}, {R, true, true, false},   {R, false, false, true}};
  for (const Case& c : cases) {
    settings_.point_barriers = {on_street(250, c.right_side, c.approach)};
    View::Network_barriers barriers;
    View::Network_cost_adjustments adjustments;
    EXPECT_EQ(run(barriers, adjustments), "");
    std::vector<std::int64_t> blocked;
    for (const View::Edge_position& p : barriers.edge_positions) blocked.push_back(p.eid);
    std::vector<std::int64_t> expected;
    for (const bool along : {true, false}) {
      if (along ? c.along : c.against) expected.push_back(street_edge(250, along));
    }
    std::sort(blocked.begin(), blocked.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(blocked, expected) << static_cast<int>(c.approach) << " " << c.right_side;
    // The view blocks the selected direction at the barrier only.
    const View applied(net_.network, 3, nullptr, nullptr, &barriers);
    for (const bool along : {true, false}) {
      const double f = applied.get_traversable_edge_range({street_edge(250, along), 0.0}).range.to_position;
      EXPECT_EQ(f < 1.0, along ? c.along : c.against);
    }
  }
}

TEST_F(Route_barriers, added_costs_and_condition_order) {
  Point_barrier cost = on_street(250, true, Curb_approach::right_side, 1);
  cost.added_costs = {{"Nothing", 4.0}, {"Minutes", 2.5}, {"Oneway", 1.0}};  // only "Minutes" is a cost
  Point_barrier valid = on_street(450, false, Curb_approach::either_side, 1);
  valid.added_costs = {{"Height", 7.0}, {"Minutes", 1.0}};
  Point_barrier far(std::make_shared<Geometry::Point>(1e6, 1e6));
  // A junction barrier of the "Crossings" source, adding cost whatever its
  // curb approach.
  std::int64_t junction = -1;
  std::int32_t crossing = -1;
  for (std::size_t j = 0; j < net_.model.junctions.size() && junction < 0; ++j) {
    if (net_.model.junctions[j].source == 2) {
      junction = static_cast<std::int64_t>(j + 1);
      crossing = net_.model.junctions[j].object_id;
    }
  }
  Point_barrier at_junction(std::make_shared<Geometry::Point>(0.0, 0.0));
  at_junction.override_network_location(net_.model.sources[2].name, crossing, 0.0, false);
  at_junction.curb_approach = Curb_approach::left_side;
  at_junction.barrier_type = 1;
  at_junction.added_costs = {{"Minutes", 3.0}, {"Bad", 1.0}};
  settings_.point_barriers = {far, cost, valid, at_junction, far};
  settings_.line_barriers = {Line_barrier(test_line(1e6, 1e6, 1e6 + 10, 1e6)), Line_barrier(test_line(250, -5, 250, 5))};
  settings_.line_barriers[1].barrier_type = 1;
  settings_.line_barriers[1].scale_factors = {{"Oneway", 2.0}};
  settings_.polygon_barriers = {Polygon_barrier(std::make_shared<Geometry::Polygon>())};
  settings_.polygon_barriers[0].barrier_type = 1;
  settings_.polygon_barriers[0].scale_factors = {{"Nothing", 2.0}};
  View::Network_barriers barriers;
  View::Network_cost_adjustments adjustments;
  std::string warnings;
  EXPECT_EQ(run(barriers, adjustments, &warnings), "4:0,4;5:1,3;6:1;8:0");
  EXPECT_EQ(warnings, "7:0;9:0");
  // One adjustment per selected direction and valid name, in name order.
  ASSERT_EQ(adjustments.edge_positions.size(), 1u + 2u * 2u);
  EXPECT_EQ(adjustments.edge_positions[0].first.eid, street_edge(250, true));
  EXPECT_EQ(adjustments.edge_positions[0].second.attribute, Route_test::minutes_attribute);
  EXPECT_EQ(adjustments.edge_positions[0].second.value, 2.5);
  std::map<int, int> per_attribute;
  for (std::size_t k = 1; k < adjustments.edge_positions.size(); ++k) {
    ++per_attribute[adjustments.edge_positions[k].second.attribute];
    EXPECT_EQ(adjustments.edge_positions[k].second.type, View::Cost_adjustment_type::add_cost);
  }
  EXPECT_EQ(per_attribute, (std::map<int, int>{{Route_test::minutes_attribute, 2}, {Route_test::meters_attribute, 2}}));
  ASSERT_EQ(adjustments.junctions.size(), 1u);
  EXPECT_EQ(adjustments.junctions[0].first, junction);
  EXPECT_EQ(adjustments.junctions[0].second.value, 3.0);
  EXPECT_TRUE(barriers.edge_positions.empty() && barriers.junctions.empty() && adjustments.edge_ranges.empty());
  // The view adds the barrier's cost on the selected direction only.
  const View applied(net_.network, 3, nullptr, nullptr, nullptr, &adjustments);
  const std::int64_t along = street_edge(250, true), against = street_edge(250, false);
  EXPECT_NEAR(applied.get_edge_cost(along, Route_test::minutes_attribute),
              view_.get_edge_cost(along, Route_test::minutes_attribute) + 2.5, 1e-9);
  EXPECT_EQ(applied.get_edge_cost(against, Route_test::minutes_attribute),
            view_.get_edge_cost(against, Route_test::minutes_attribute));
}

TEST_F(Route_barriers, line_barriers_scale_or_block) {
  // Two scaled-cost barriers along the whole third edge of street 1, and one
  // that only crosses the fifth edge.
  const auto scaled = [&](double x0, double y0, double x1, double y1, double factor) {
    Line_barrier b(test_line(x0, y0, x1, y1));
    b.barrier_type = 1;
    b.scale_factors = {{"Minutes", factor}};
    return b;
  };
  settings_.line_barriers = {scaled(200, 0, 300, 0, 2.0), scaled(200, 0, 300, 0, 3.0), scaled(450, -5, 450, 5, 4.0)};
  View::Network_barriers barriers;
  View::Network_cost_adjustments adjustments;
  EXPECT_EQ(run(barriers, adjustments), "");
  const View applied(net_.network, 3, nullptr, nullptr, nullptr, &adjustments);
  for (const bool along : {true, false}) {
    const std::int64_t third = street_edge(250, along), fifth = street_edge(450, along);
    // The barrier's ends are junction positions of float precision.
    const double plain = view_.get_edge_cost(third, Route_test::minutes_attribute);
    EXPECT_NEAR(applied.get_edge_cost(third, Route_test::minutes_attribute), 6.0 * plain, 1e-6 * plain);
    // A range of no length scales nothing.
    EXPECT_EQ(applied.get_edge_cost(fifth, Route_test::minutes_attribute),
              view_.get_edge_cost(fifth, Route_test::minutes_attribute));
  }
  EXPECT_FALSE(adjustments.edge_ranges.empty());
  // A restriction barrier crossing the fifth edge blocks it at the crossing.
  settings_.line_barriers = {Line_barrier(test_line(450, -5, 450, 5))};
  settings_.relocate_barriers = true;
  View::Network_barriers blocked;
  View::Network_cost_adjustments none;
  EXPECT_EQ(run(blocked, none), "");
  EXPECT_TRUE(none.edge_ranges.empty());
  ASSERT_EQ(blocked.edge_ranges.size(), 2u);
  const View applied_block(net_.network, 3, nullptr, nullptr, &blocked);
  const View::Traversable_edge_range r = applied_block.get_traversable_edge_range({street_edge(450, true), 0.1});
  EXPECT_NEAR(r.range.to_position, 0.5, 1e-6);
}

// With the hierarchy, the junctions at the barriers seed the detour walk:
// both ends of a point barrier's edge, whatever its curb approach.
TEST(Route_barriers_hierarchy, detour_junctions_from_barriers) {
  Route_test::Network_options options;
  options.columns = 30;
  options.rows = 30;
  options.edit_definition = [](Geodatabase::Transportation_network_definition& d) {
    std::vector<Geodatabase::Transportation_network_definition::Attribute> attributes = d.get_attributes();
    attributes[Route_test::time_zone_attribute].usage_type =
        Geodatabase::Transportation_network_definition::Attribute_type::hierarchy;
    Route_test::replace_attributes(d, attributes);
  };
  Route_test::Test_network net(options);
  Route_task task(net.network);
  Route_settings settings;
  settings.impedance_attribute_name = "Minutes";
  settings.input_spatial_reference = settings.output_spatial_reference = Geometry::Spatial_reference::create(3857);
  Point_barrier b(std::make_shared<Geometry::Point>(0.0, 0.0));
  b.override_network_location(net.model.sources[0].name, 1, 250.0 / (100.0 * 29), true);
  b.curb_approach = Curb_approach::left_side;
  settings.point_barriers = {b};
  View::Network_barriers barriers;
  View::Network_cost_adjustments adjustments;
  std::unordered_set<std::int64_t> detours;
  std::vector<Solve_condition> errors, warnings;
  Access::barriers(task, settings, barriers, adjustments, detours, errors, warnings, nullptr);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(warnings.empty());  // the network has a hierarchy attribute
  const View view(net.network, 3);
  std::unordered_set<std::int64_t> expected;
  Access::detour(view, std::unordered_set<std::int64_t>{3, 4}, expected, nullptr);  // the third edge's ends
  EXPECT_EQ(detours, expected);
  EXPECT_GT(detours.size(), 100u);
}

TEST_F(Route_barriers, detour_walk_bounds) {
  // Levels: on a strip two junctions high, every junction within 15 steps
  // of the corner, found by plain breadth-first distances.
  const auto within_levels = [](const View& view, std::int64_t start, int levels) {
    std::map<std::int64_t, int> distance = {{start, 0}};
    std::deque<std::int64_t> queue = {start};
    std::vector<View::Adjacency> adjacencies;
    while (!queue.empty()) {
      const std::int64_t j = queue.front();
      queue.pop_front();
      if (distance[j] == levels) continue;
      view.query_traversable_adjacencies(j, -1, -1, true, std::numeric_limits<std::int32_t>::max(), adjacencies);
      for (const View::Adjacency& a : adjacencies) {
        if (distance.emplace(a.junction, distance[j] + 1).second) queue.push_back(a.junction);
      }
    }
    std::unordered_set<std::int64_t> out;
    for (const auto& [j, d] : distance) out.insert(j);
    return out;
  };
  Route_test::Network_options strip;
  strip.columns = 40;
  strip.rows = 2;
  Route_test::Test_network thin(strip);
  const View thin_view(thin.network, 3);
  std::unordered_set<std::int64_t> detours = {999};  // emptied first
  Access::detour(thin_view, std::unordered_set<std::int64_t>{1}, detours, nullptr);
  EXPECT_EQ(detours, within_levels(thin_view, 1, 15));
  EXPECT_LT(detours.size(), 100u);
  // Two barrier junctions: the union of their walks.
  Access::detour(thin_view, std::unordered_set<std::int64_t>{1, 40}, detours, nullptr);
  std::unordered_set<std::int64_t> both = within_levels(thin_view, 1, 15);
  for (const std::int64_t j : within_levels(thin_view, 40, 15)) both.insert(j);
  EXPECT_EQ(detours, both);

  // The count: on a wide grid the walk stops once 100 junctions were added
  // (the last expansion may add a few more).
  Route_test::Network_options wide;
  wide.columns = 30;
  wide.rows = 30;
  Route_test::Test_network grid(wide);
  const View grid_view(grid.network, 3);
  Access::detour(grid_view, std::unordered_set<std::int64_t>{15 * 30 + 15}, detours, nullptr);
  EXPECT_GE(detours.size(), 101u);
  EXPECT_LE(detours.size(), 100u + static_cast<std::size_t>(grid_view.get_max_valence()));

  // A cancel ends the walk with exception value 2.
  Route_cancel cancel;
  cancel.cancel();
  try {
    Access::detour(grid_view, std::unordered_set<std::int64_t>{1}, detours, &cancel);
    ADD_FAILURE() << "not cancelled";
  } catch (const Ruvalo_exception& e) {
    EXPECT_EQ(e.value, Exception_value::cancelled_by_caller);
    EXPECT_TRUE(e.conditions.empty());
  }
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
