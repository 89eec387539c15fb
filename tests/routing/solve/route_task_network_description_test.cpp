// The network description of a generated test network and the attribute
// helper over candidate lists of every kind of units.
#include "routing/solve/route_task_network_description.h"

#include <gtest/gtest.h>

#include "routing/solve/route_task.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Units = Route_task_attribute_helper::Attribute_units;

// Adds a parameter to one restriction through the definition hook, then reads everything back
// through the task, so both the description and the helper are checked against a network really
// built from that definition.
TEST(Route_task_network_description, attributes_of_the_test_network) {
  Route_test::Network_options options;
  options.edit_definition = [](Geodatabase::Transportation_network_definition& d) {
    // A copy of the attribute list, so the pushed parameter has no effect until the list is
    // written back below. Its value repeats the attribute's first parameter, or is a default value
    // if the attribute has none.
    auto attributes = d.get_attributes();
    // Two restriction-usage parameters: the later one is named.
    attributes[Route_test::no_trucks_attribute].parameters.push_back(
        {"Second", Geodatabase::Transportation_network_definition::Parameter_usage_type::restriction,
         attributes[Route_test::no_trucks_attribute].parameters.empty()
             ? Geodatabase::Transportation_network_definition::Attribute_value()
             : attributes[Route_test::no_trucks_attribute].parameters[0].value});
    Route_test::replace_attributes(d, attributes);
  };
  Route_test::Test_network net(options);
  const Route_task task(net.network);
  const Route_task_network_description d = task.get_network_description();
  EXPECT_EQ(d.network_name, net.network->get_definition().get_name());
  // The size checks are assertions because the indexing after them would read past the end of a
  // shorter list.
  ASSERT_EQ(d.cost_attributes.size(), 2u);
  EXPECT_EQ(d.cost_attributes[0].name, "Minutes");
  EXPECT_EQ(d.cost_attributes[0].units, Units::minutes);
  EXPECT_EQ(d.cost_attributes[1].name, "Height");
  EXPECT_EQ(d.cost_attributes[1].units, Units::meters);
  ASSERT_EQ(d.restriction_attributes.size(), 2u);  // the time-zone descriptor is left out
  EXPECT_EQ(d.restriction_attributes[0].name, "Oneway");
  EXPECT_EQ(d.restriction_attributes[1].name, "NoTrucks");
  EXPECT_EQ(d.restriction_attributes[1].usage_parameter_name, "Second");
  EXPECT_EQ(d.restriction_attributes[1].parameters.back().name, "Second");
  // A restriction without parameters has none to name as its usage, so the name must be empty.
  for (const auto& r : d.restriction_attributes) {
    if (r.parameters.empty()) {
      EXPECT_EQ(r.usage_parameter_name, "") << r.name;
    }
  }
  // Compared as a whole vector, so the order counts too: prohibited first, then avoid from high to
  // low, then prefer from low to high.
  EXPECT_EQ(Route_task_network_description::get_restriction_usage_parameter_values(),
            (std::vector<std::string>{"Prohibited", "Avoid_High", "Avoid_Medium", "Avoid_Low", "Prefer_Low",
                                      "Prefer_Medium", "Prefer_High"}));

  // The task's helper, on a network without default attributes: the time
  // attribute becomes the impedance, the meters attribute accumulates.
  const Route_task_attribute_helper helper(task);
  // Empty arguments leave the choice to the helper's fallback. One meter is 0.001 kilometers, and
  // the minutes attribute needs no conversion, hence 1.0.
  const Route_task_augmented_attributes a = helper.augment_attributes("", {});
  EXPECT_EQ(a.impedance_attribute_name, "Minutes");
  EXPECT_EQ(a.accumulate_attribute_names, std::vector<std::string>{"Height"});
  EXPECT_EQ(a.time_attribute_name, "Minutes");
  EXPECT_EQ(a.minutes_per_time_unit, 1.0);
  EXPECT_EQ(a.distance_attribute_name, "Height");
  EXPECT_DOUBLE_EQ(a.kilometers_per_distance_unit, 0.001);
}

// Rows are filled by position, so the order of the members matters. `names` and `units` run in
// parallel, one unit for each candidate.
struct Augment_case {
  const char* name;
  std::vector<std::string> names;
  std::vector<Units> units;
  std::string impedance;
  std::vector<std::string> accumulate;
  // Expected answer.
  std::string impedance_out;
  std::vector<std::string> accumulate_out;
  std::string time;
  // Minutes in one unit of the time attribute, 60 for hours.
  double minutes;
  std::string distance;
  // Kilometers in one unit of the distance attribute, or -1 when `distance` is empty.
  double kilometers;
};

// The helper adds an attribute only for a time or distance slot the caller's names leave open.
// With "S" in hours as impedance, time is filled, so "T" is not added; no candidate is a distance,
// so nothing accumulates. With "U" of unknown units, both slots are open and "T" fills the time.
TEST(Route_task_attribute_helper, augment_attributes) {
  const std::vector<Augment_case> cases = {
      {"hours impedance gains the fallback's distance", {"H", "M"}, {Units::hours, Units::meters}, "H", {},
       "H", {"M"}, "H", 60, "M", 0.001},
      {"degrees count as a distance", {"T", "D"}, {Units::minutes, Units::decimal_degrees}, "T", {},
       "T", {"D"}, "T", 1, "D", 111.12},
      {"unknown units fill neither slot", {"U", "T"}, {Units::unknown, Units::minutes}, "U", {},
       "U", {"T"}, "T", 1, "", -1},
      {"both already given", {"T", "K"}, {Units::minutes, Units::kilometers}, "K", {"T"},
       "K", {"T"}, "T", 1, "K", 1},
      {"nothing given: the fallback's", {"T", "F"}, {Units::minutes, Units::feet}, "", {},
       "T", {"F"}, "T", 1, "F", 0.0003048},
      {"no distance anywhere", {"T", "S"}, {Units::minutes, Units::hours}, "S", {},
       "S", {}, "S", 60, "", -1},
  };
  for (const Augment_case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fallback: the first candidate as impedance, nothing accumulated.
    const Route_task_attribute_helper helper(c.names, c.units, c.names[0], {}, "");
    const Route_task_augmented_attributes a = helper.augment_attributes(c.impedance, c.accumulate);
    EXPECT_EQ(a.impedance_attribute_name, c.impedance_out);
    EXPECT_EQ(a.accumulate_attribute_names, c.accumulate_out);
    EXPECT_EQ(a.time_attribute_name, c.time);
    EXPECT_DOUBLE_EQ(a.minutes_per_time_unit, c.minutes);
    EXPECT_EQ(a.distance_attribute_name, c.distance);
    // The tolerance is absolute and must stay far below the smallest factor in the table,
    // 0.0003048 for feet.
    EXPECT_NEAR(a.kilometers_per_distance_unit, c.kilometers, 1e-9);
  }
  // 111.12 kilometers per degree divided by 1.609344 is about 69.047 miles, within 0.01 of the
  // value expected here.
  const Route_task_attribute_helper degrees({"D"}, {Units::decimal_degrees}, "D", {}, "");
  EXPECT_NEAR(degrees.fallback.miles_per_distance_unit, 69.05, 0.01);
  // With no candidates, the impedance "X" matches nothing: construction must still succeed and
  // leave the time name empty.
  EXPECT_FALSE(Route_task_attribute_helper({}, {}, "X", {}, "").fallback.time_attribute_name.size());
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
