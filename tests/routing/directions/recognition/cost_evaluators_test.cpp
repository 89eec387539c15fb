// LENGTH and TIME over the traversal's cost values (durations in seconds),
// their failures, and the cumulative length of first and later legs.
#include "routing/directions/recognition/cost_evaluators.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "geodatabase/network/transportation_network_view.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "routing/solve/traversal_result.h"
#include "tests/routing/directions/recognition/recorded_evaluators.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Attribute = Geodatabase::Transportation_network_definition::Attribute;
using Units = Geodatabase::Transportation_network_definition::Attribute_units;

Attribute attribute_(const std::string& name, Units units) {
  Attribute a;
  a.name = name;
  a.units = units;
  return a;
}

struct Cost_fixture : ::testing::Test {
  Route_test::Test_network net;
  Geodatabase::Transportation_network_view view{net.network, 3};
  Traversal_result traversal{view};
  Route_settings settings;

  Cost_fixture() {
    traversal.start_editing({"Meters", "Minutes", "Hours"});
    Traversal_result::Traversal_result_record record;
    record.edge_costs = {100.0, 2.5, 0.25};
    record.junction_costs = {0.0, 0.5, 0.0};
    traversal.records = {record, record};
    traversal.records[1].edge_costs = {50.0, 1.0, 1.0};
    settings.stops.assign(2, Stop("a", std::make_shared<Geometry::Point>()));
    settings.stops[0].set_added_cost("Hours", 0.5);
    settings.stops[0].set_added_cost("Meters", 20.0);
  }
  void update(Evaluators_manager::Observer_base& e, double start = 0.0) {
    e.update({traversal, settings, 0, 1, {0, 1}, start, 0.0, false});
  }
};

TEST_F(Cost_fixture, values_converted_to_seconds_only_for_durations) {
  Cost_evaluator_ex length("LENGTH", 3, attribute_("Meters", Units::meters));
  Cost_evaluator_ex minutes("TIME", 0, attribute_("Minutes", Units::minutes));
  Cost_evaluator_ex hours("TIME", 0, attribute_("Hours", Units::hours));
  for (Cost_evaluator_ex* e : {&length, &minutes, &hours}) update(*e);
  double value = -1;
  struct Case {
    Cost_evaluator_ex* evaluator;
    int record;
    double edge, junction, stop0;
  } cases[] = {{&length, 0, 100, 0, 20},
               {&length, 1, 50, 0, 20},
               {&minutes, 0, 150, 30, 0},
               {&minutes, 1, 60, 30, 0},
               {&hours, 0, 900, 0, 1800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.evaluator->get_key_name() + " " + std::to_string(c.record));
    c.evaluator->get_edge_info(c.record, value);
    EXPECT_DOUBLE_EQ(value, c.edge);
    c.evaluator->get_to_junction_info(c.record, value);
    EXPECT_DOUBLE_EQ(value, c.junction);
    c.evaluator->get_stop_info(0, value);
    EXPECT_DOUBLE_EQ(value, c.stop0);
  }
  try {
    minutes.get_turn_info(0, value);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Not supported.");
  }
  // No directions time attribute: 0 everywhere, the turn still refused.
  Cost_evaluator_ex none("TIME", -1, Attribute());
  update(none);
  value = -1;
  none.get_edge_info(1, value);
  EXPECT_EQ(value, 0.0);
  none.get_stop_info(0, value);
  EXPECT_EQ(value, 0.0);
  EXPECT_THROW(none.get_turn_info(0, value), std::runtime_error);
  // An attribute the solve did not carry.
  Cost_evaluator_ex missing("LENGTH", 2, attribute_("Miles", Units::miles));
  update(missing);
  try {
    missing.get_edge_info(0, value);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Invalid cost attribute name.");
  }
}

TEST_F(Cost_fixture, cumulative_length_from_the_route_start) {
  Evaluator_test::Recorded_evaluator length("LENGTH"), stops("STOPS"), stop_type("STOP_TYPE");
  length.edge_doubles = {{0, 100.0}, {1, 50.0}};
  length.stop_doubles = {{0, 20.0}};
  stops.edge_lists = {{0, {0}}};
  stop_type.stop_ints = {{0, 0}};
  Cumulative_length_evaluator cumulative(length, stops, stop_type);
  EXPECT_EQ(cumulative.get_key_name(), "CUMULATIVE_LENGTH");
  double value = -1;
  // First leg: the first stop's own length counts.
  update(cumulative);
  cumulative.get_edge_info(0, value);
  EXPECT_EQ(value, 20.0);
  cumulative.get_edge_info(1, value);
  EXPECT_EQ(value, 120.0);
  cumulative.get_edge_info(2, value);
  EXPECT_EQ(value, 170.0);
  // A later leg starts where the route task says, without a stop length.
  update(cumulative, 500.0);
  cumulative.get_edge_info(0, value);
  EXPECT_EQ(value, 500.0);
  cumulative.get_edge_info(2, value);
  EXPECT_EQ(value, 650.0);
  // A leg starting at a middle stop of the route (type 1) adds nothing.
  stop_type.stop_ints = {{0, 1}};
  update(cumulative);
  cumulative.get_edge_info(0, value);
  EXPECT_EQ(value, 0.0);
}

// Records along row street 1 (y 0, x 0 to 700), one per edge, cut from the
// feature's shape; measures of the impedance from the leg's start.
TEST_F(Cost_fixture, shapes_cut_in_travel_direction_with_measures) {
  for (bool along : {true, false}) {
    SCOPED_TRACE(along ? "along" : "against");
    traversal.start_editing({"Impedance"});
    std::vector<double> xs = {150, 250, 350};
    if (!along) xs = {350, 250, 150};
    for (double x : xs) {
      Traversal_result::Traversal_result_record record;
      record.edge = {Route_test::row_street_edge(view, net, x, along), 0.0, 1.0};
      record.junction_eid = view.get_from_to_junctions(record.edge.eid).second;
      record.edge_source = view.get_source_object_for_edge(record.edge);
      record.edge_costs = {2.0};
      traversal.records.push_back(record);
    }
    settings.impedance_attribute_name = "Impedance";
    settings.output_lines = Route_shape_type::true_shape_with_measures;
    Shape_evaluator shape(false, "");
    update(shape);
    for (int r = 0; r < 3; ++r) {
      std::shared_ptr<Geometry::Polyline> line;
      shape.get_edge_info(r, line);
      ASSERT_TRUE(line);
      const double x = xs[static_cast<std::size_t>(r)];
      const double start = along ? x - 50 : x + 50, end = along ? x + 50 : x - 50;
      ASSERT_GE(line->get_point_count(), 2);
      // The index keeps edge positions as 32-bit floats.
      EXPECT_NEAR(line->get_xy(0).x, start, 1e-4);
      EXPECT_NEAR(line->get_xy(line->get_point_count() - 1).x, end, 1e-4);
      EXPECT_NEAR(line->get_xy(0).y, 0.0, 1e-9);
      Geometry::Point first, last;
      line->get_point_by_val(0, first);
      line->get_point_by_val(line->get_point_count() - 1, last);
      EXPECT_DOUBLE_EQ(first.get_m(), 2.0 * r);
      EXPECT_DOUBLE_EQ(last.get_m(), 2.0 * (r + 1));
      std::shared_ptr<Geometry::Polyline> again;
      shape.get_edge_info(r, again);
      EXPECT_EQ(again, line);  // cut once per leg
    }
    // An adjacent edge at record 0's end starts at that junction.
    const int adjacents = traversal.get_adjacent_edge_count(0);
    ASSERT_GT(adjacents, 0);
    const auto junction = view.get_junction_coordinates(traversal.records[0].junction_eid);
    for (int j = 0; j < adjacents; ++j) {
      if (!traversal.get_is_adjacent_edge_element_outgoing(0, j)) continue;
      std::shared_ptr<Geometry::Polyline> line;
      shape.get_adjacent_info(0, j, line);
      EXPECT_NEAR(line->get_xy(0).x, junction.first, 1e-4) << j;
      EXPECT_NEAR(line->get_xy(0).y, junction.second, 1e-4) << j;
    }
    // Without measures asked, the first vertex still carries M 0.
    settings.output_lines = Route_shape_type::straight_line;
    update(shape);
    std::shared_ptr<Geometry::Polyline> line;
    shape.get_edge_info(2, line);
    Geometry::Point first;
    line->get_point_by_val(0, first);
    EXPECT_EQ(first.get_m(), 0.0);
    // A record of a junction alone: an empty shape, nothing read.
    traversal.records[1].edge.eid = -1;
    traversal.records[1].edge_source.source_object.source_id = -1;
    update(shape);
    shape.get_edge_info(1, line);
    EXPECT_EQ(line->get_point_count(), 0);
  }
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
