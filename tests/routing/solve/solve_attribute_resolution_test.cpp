// The route task's attribute resolution against the test network's
// definition ("Minutes" cost in minutes, "Oneway" and "NoTrucks"
// restrictions, "Height" cost in meters, "TimeZoneID" descriptor): parameter
// values, the cost list with the directions attributes, the restrictions,
// and the condition codes each misfit gives, in their order.
#include "routing/solve/route_task.h"

#include <gtest/gtest.h>

#include "tests/routing/route_task_test_access.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Access = Route_task_test_access;
using Definition = Geodatabase::Transportation_network_definition;

// A small network whose directions name `length` as their length attribute
// and which has a general parameter on "NoTrucks" and an integer one on
// "Height".
Route_test::Network_options resolution_network(const std::string& length) {
  Route_test::Network_options o;
  o.columns = 3;
  o.rows = 3;
  o.edit_definition = [length](Definition& d) {
    std::vector<Definition::Attribute> attributes = d.get_attributes();
    Definition::Attribute::Parameter height;
    height.name = "Max Height";
    height.value = Definition::Attribute_value::of_float64(4.0);
    attributes[Route_test::no_trucks_attribute].parameters.push_back(height);
    Definition::Attribute::Parameter axles;
    axles.name = "Axles";
    axles.value = Definition::Attribute_value::of_int32(2);
    attributes[Route_test::meters_attribute].parameters.push_back(axles);
    Definition::Directions directions;
    directions.length_attribute_name = length;
    directions.time_attribute_name = "Minutes";
    d.set_directions(directions);
    Route_test::replace_attributes(d, attributes);
  };
  return o;
}

TEST(Solve_attribute_resolution, parameter_values) {
  Route_test::Test_network net(resolution_network("Height"));
  Route_task task(net.network);
  Route_settings s;
  const auto d = [](double v) { return Attribute_value::of_float64(v); };
  s.attribute_parameter_values = {
      {"Nothing", "Restriction Usage", d(2.0)},                  // 0: unknown attribute
      {"Oneway", "Nope", d(2.0)},                                // 1: unknown parameter
      {"Oneway", "Restriction Usage", d(5.0)},                   // 2: used
      {"Height", "Axles", Attribute_value::of_int32(7)},         // 3: set from text below
      {"Oneway", "Restriction Usage", d(0.0)},                   // 4: usage 0
      {"NoTrucks", "Restriction Usage", d(1.0)},                 // 5: usage 1, dropped
      {"NoTrucks", "Max Height", d(0.0)},                        // 6: a general parameter keeps 0
      {"NoTrucks", "Max Height", d(1.0)},                        // 7: and 1
      {"Height", "Axles", Attribute_value::of_int32(3)},         // 8: used
      {"oneway", "Restriction Usage", d(2.0)},                   // 9: names are case-sensitive
  };
  // A text value is stored as a double, the wrong type for an integer.
  s.set_attribute_parameter_value("Height", "Axles", std::string("3"));
  std::vector<std::tuple<int, std::string, Attribute_value>> values;
  std::vector<Solve_condition> errors, warnings;
  Access::attribute_parameter_values(task, s, values, errors, warnings);
  EXPECT_EQ(conditions_text(errors), "15:0,9;16:1;17:3;18:4");
  EXPECT_EQ(conditions_text(warnings), "19:5");
  ASSERT_EQ(values.size(), 4u);
  const std::tuple<int, std::string, Attribute_value> expected[] = {
      {Route_test::oneway_attribute, "Restriction Usage", d(5.0)},
      {Route_test::no_trucks_attribute, "Max Height", d(0.0)},
      {Route_test::no_trucks_attribute, "Max Height", d(1.0)},
      {Route_test::meters_attribute, "Axles", Attribute_value::of_int32(3)}};
  for (std::size_t k = 0; k < values.size(); ++k) EXPECT_TRUE(values[k] == expected[k]) << k;
}

TEST(Solve_attribute_resolution, cost_attributes_and_directions) {
  struct Case {
    const char* length;  // the directions' length attribute
    const char* impedance;
    std::vector<std::string> accumulate;
    bool directions;
    const char* time;
    std::vector<std::string> names;
    const char* errors;
  };
  const std::vector<std::string> none;
  const Case cases[] = {
      {"Height", "Minutes", none, false, "", {"Minutes"}, ""},
      {"Height", "", {"Height"}, false, "", {"Height"}, "10"},  // accumulate attributes start at 0
      {"Height", "Oneway", {"Minutes", "Nothing", "Oneway", "Height"}, false, "", {"Minutes", "Height"}, "10;12:1,2"},
      {"Height", "Minutes", {"Minutes"}, false, "", {"Minutes", "Minutes"}, ""},  // listed twice
      // The directions attributes follow, each once.
      {"Height", "Minutes", none, true, "Minutes", {"Minutes", "Height"}, ""},
      {"Height", "Height", {"Minutes"}, true, "Minutes", {"Height", "Minutes"}, ""},
      {"Height", "Minutes", none, true, "", {"Minutes", "Height"}, ""},
      {"Height", "Minutes", none, true, "Height", {"Minutes", "Height"}, "13"},  // time in meters
      {"Height", "Minutes", none, true, "Nothing", {"Minutes", "Height"}, "13"},
      {"Height", "Minutes", {"Nothing"}, true, "Oneway", {"Minutes", "Height"}, "12:0;13"},
      {"", "Minutes", none, true, "Minutes", {"Minutes"}, "14"},         // no length attribute
      {"Minutes", "Minutes", none, true, "Minutes", {"Minutes"}, "14"},  // length in minutes
      {"", "Minutes", none, false, "", {"Minutes"}, ""},                 // not looked at without directions
  };
  std::string network_length = "?";
  std::unique_ptr<Route_test::Test_network> net;
  for (const Case& c : cases) {
    if (network_length != c.length) {
      net.reset();
      net = std::make_unique<Route_test::Test_network>(resolution_network(c.length));
      network_length = c.length;
    }
    Route_task task(net->network);
    Route_settings s;
    s.impedance_attribute_name = c.impedance;
    s.accumulate_attribute_names = c.accumulate;
    s.return_directions = c.directions;
    s.directions_time_attribute_name = c.time;
    std::vector<std::string> names;
    std::vector<int> ids;
    std::vector<double> seconds;
    std::vector<Solve_condition> errors;
    Access::impedance(task, s, names, ids, seconds, errors);
    Access::accumulate(task, s, names, ids, seconds, errors);
    EXPECT_EQ(names, c.names) << c.impedance << " " << c.time;
    EXPECT_EQ(conditions_text(errors), c.errors) << c.impedance << " " << c.time;
    ASSERT_EQ(ids.size(), names.size());
    ASSERT_EQ(seconds.size(), names.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
      const bool minutes = names[k] == "Minutes";
      EXPECT_EQ(ids[k], minutes ? Route_test::minutes_attribute : Route_test::meters_attribute);
      EXPECT_EQ(seconds[k], minutes ? 60.0 : -1.0);
    }
  }
}

TEST(Solve_attribute_resolution, restrictions) {
  Route_test::Test_network net(resolution_network("Height"));
  Route_task task(net.network);
  Route_settings s;
  s.restriction_attribute_names = {"Oneway", "Minutes", "NoTrucks", "noTrucks"};
  std::vector<std::string> names;
  std::vector<int> ids;
  std::vector<Solve_condition> errors;
  Access::restrictions(task, s, names, ids, errors);
  EXPECT_EQ(names, (std::vector<std::string>{"Oneway", "NoTrucks"}));
  EXPECT_EQ(ids, (std::vector<int>{Route_test::oneway_attribute, Route_test::no_trucks_attribute}));
  EXPECT_EQ(conditions_text(errors), "11:1,3");
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
