// The route solving model: settings, stops and barriers with their lookups
// and dirty flags, the routing exception and the cancel flag, the route
// result and its directions records.
#include "routing/solve/route_settings.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "routing/solve/route_result.h"
#include "routing/solve/ruvalo_exception.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Value_type = Geodatabase::Transportation_network_definition::Attribute_value_type;

// Runs the call and hands back the text of the std::runtime_error it throws, so a test can compare
// the whole message in one line. An exception of another type is not caught here and fails the
// test.
template <typename Call>
std::string runtime_error_text(Call call) {
  try {
    call();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  // Reached only when nothing was thrown. The text differs from the expected messages, so a
  // missing throw shows up as a failed comparison.
  return "(none)";
}

TEST(Route_settings, defaults) {
  const Route_settings s;
  EXPECT_EQ(s.backtrack_policy, 3);
  EXPECT_TRUE(s.use_hierarchy);
  EXPECT_EQ(s.output_lines, Route_shape_type::true_shape_with_measures);
  EXPECT_EQ(s.directions_length_units, Distance_units::kilometers);
  for (double v : {s.heading, s.heading_tolerance, s.advance_speed, s.advance_time}) EXPECT_EQ(v, -1.0);
  EXPECT_FALSE(s.relocate_stops || s.relocate_barriers || s.find_best_sequence || s.start_time.has_value());
}

// The flag is raised by a change of the clause text, not by the call itself. It is lowered by hand
// after the first call, so the later expectations show only what the later calls did.
TEST(Route_settings, search_where_clauses_mark_barriers_for_relocation) {
  Route_settings s;
  s.set_search_where_clause("Streets", "A = 1");
  EXPECT_TRUE(s.relocate_barriers);
  s.relocate_barriers = false;
  // The same source with the same text counts as no change, so the flag stays down.
  s.set_search_where_clause("Streets", "A = 1");
  EXPECT_FALSE(s.relocate_barriers);
  s.set_search_where_clause("Streets", "A = 2");
  EXPECT_TRUE(s.relocate_barriers);
  EXPECT_EQ(s.get_search_where_clause("Streets"), "A = 2");
  // Source names are matched with their case, and a source without a clause gives an empty text
  // instead of an exception.
  EXPECT_EQ(s.get_search_where_clause("streets"), "");
  // "A = 2" replaced "A = 1" under the same key, and the failed lookup of "streets" added no
  // entry.
  EXPECT_EQ(s.search_where_clauses.size(), 1u);
}

TEST(Route_settings, parameter_values_from_text) {
  struct Case {
    const char* text;
    double value;
  };
  // A known name turns into its number, so "Avoid_Low" gives 1.3, and other text is read as a
  // number, so "2.5" gives 2.5. Names are case sensitive: "avoid_low" is neither a name nor a
  // number and ends as 0.0, still typed float64.
  const Case cases[] = {{"Prohibited", -1.0}, {"Avoid_Low", 1.3}, {"Prefer_High", 0.2},
                        {"avoid_low", 0.0},   {"2.5", 2.5},       {"", 0.0}};
  for (const Case& c : cases) {
    Route_settings s;
    s.set_attribute_parameter_value("Oneway", "Restriction Usage", std::string(c.text));
    const Attribute_value v = s.get_attribute_parameter_value("Oneway", "Restriction Usage");
    EXPECT_EQ(v.type, Value_type::float64) << c.text;
    EXPECT_EQ(v.value.float64, c.value) << c.text;
  }
  Route_settings s;
  s.set_attribute_parameter_value("Oneway", "Restriction Usage", std::string("Avoid_High"));
  // The second call overwrites the value under the same attribute and parameter, type included.
  // One entry is left, and it must be read through the int32 member.
  s.set_attribute_parameter_value("Oneway", "Restriction Usage", Attribute_value::of_int32(7));
  EXPECT_EQ(s.attribute_parameter_values.size(), 1u);
  EXPECT_EQ(s.get_attribute_parameter_value("Oneway", "Restriction Usage").value.int32, 7);
  // A parameter that was never set gives a value of type none, even though its attribute has
  // another parameter.
  EXPECT_EQ(s.get_attribute_parameter_value("Oneway", "Other").type, Value_type::none);
  EXPECT_EQ(restriction_usage_names().size(), 7u);
}

TEST(Stop, lookups_and_network_location) {
  auto point = std::make_shared<Geometry::Point>(1.0, 2.0);
  Stop stop("A", point);
  EXPECT_NE(stop.point, point);  // its own copy
  EXPECT_EQ(stop.point->get_xy().x, 1.0);
  EXPECT_EQ(stop.distance_to_network, -1.0);
  // An added cost that was never set reads as 0.0, while an unknown cumulative cost throws. The
  // two are kept apart: setting the added cost of "Minutes" does not make its cumulative cost
  // known.
  EXPECT_EQ(stop.get_added_cost("Minutes"), 0.0);
  stop.set_added_cost("Minutes", 3.0);
  stop.set_added_cost("Minutes", 4.0);
  EXPECT_EQ(stop.get_added_cost("Minutes"), 4.0);
  EXPECT_EQ(runtime_error_text([&] { stop.get_cumulative_cost("Minutes"); }), "Minutes is an invalid attribute name.");
  stop.override_network_location("Streets", 12, 0.25, true);
  std::string source;
  long long id = 0;
  double position = 0;
  bool right = false;
  stop.get_network_location(source, id, position, right);
  EXPECT_EQ(source, "");  // the source index is still -1
  EXPECT_EQ(id, 12);
  EXPECT_EQ(position, 0.25);
  EXPECT_TRUE(right);
  // The source name is given out only once the index is no longer negative. The override stored
  // the name but left the index alone, so the test sets it here.
  stop.network_location.source_index = 0;
  // A different name is put here to show which one is returned: the lookup still answers with the
  // overriding "Streets".
  stop.located_source_name = "Located";
  stop.get_network_location(source, id, position, right);
  EXPECT_EQ(source, "Streets");
}

TEST(Barriers, curb_approach_and_factors) {
  Point_barrier b(std::make_shared<Geometry::Point>(0.0, 0.0));
  EXPECT_EQ(b.network_location.position, -1.0);
  b.set_curb_approach(Curb_approach::left_side);
  EXPECT_EQ(runtime_error_text([&] { b.set_curb_approach(Curb_approach::no_uturn); }),
            "Curb_approach::no_uturn is not supported for point barriers.");
  // The refused value was not stored, so the approach set before the exception is still in place.
  EXPECT_EQ(b.curb_approach, Curb_approach::left_side);
  Line_barrier line(std::make_shared<Geometry::Polyline>());
  // A cost without a factor gets 1.0, which leaves it unchanged when multiplied.
  EXPECT_EQ(line.get_scale_factor_for_cost("Minutes"), 1.0);
  line.set_scale_factor_for_cost("Minutes", 2.0);
  EXPECT_EQ(line.get_scale_factor_for_cost("Minutes"), 2.0);
}

TEST(Ruvalo_exception, carries_value_message_and_conditions) {
  const Ruvalo_exception e(Exception_value::invalid_path, {Solve_condition(Solve_code::no_path_between_stops, {0, 1})});
  EXPECT_STREQ(e.what(), "No route was found: no path between the stops (condition 22: 0, 1).");
  const Ruvalo_exception copy = e;
  EXPECT_EQ(copy.value, Exception_value::invalid_path);
  // Stops the test here if the list is not of size one, because the next line indexes into it.
  ASSERT_EQ(copy.conditions.size(), 1u);
  EXPECT_EQ(copy.conditions[0].details, (std::vector<std::int32_t>{0, 1}));
  // A message passed in replaces the text built from the value and conditions.
  EXPECT_STREQ(Ruvalo_exception(Exception_value::set_up_errors, {}, "text").what(), "text");
  // Without a message of its own, every failure says what failed.
  const Ruvalo_exception set_up(Exception_value::set_up_errors, {Solve_condition(Solve_code::too_few_stops),
                                                                 Solve_condition(Solve_code::stops_not_located, {2})});
  // Conditions are joined by "; " in the order given. One without details shows only its number,
  // as in "condition 0", and one with details lists them after a colon, as in "condition 1: 2".
  EXPECT_STREQ(set_up.what(),
               "The route's inputs are not valid: fewer than two stops (condition 0); stops not located on the "
               "network (condition 1: 2).");
  EXPECT_STREQ(Ruvalo_exception(Exception_value::invalid_network, {}).what(),
               "The network cannot be solved on: it has no elements.");
  // With the stops' names, each stop index is followed by its stop's name;
  // indices into other lists, and stops without a name, stand alone.
  EXPECT_EQ(describe_failure(Exception_value::set_up_errors,
                             {Solve_condition(Solve_code::stops_not_located, {0, 1, 2, 5}),
                              Solve_condition(Solve_code::invalid_restriction_attributes, {0}),
                              Solve_condition(Solve_code::window_end_invalid, {2})},
                             {"Home", "", "Far"}),
            "The route's inputs are not valid: stops not located on the network (condition 1: 0 \"Home\", 1, "
            "2 \"Far\", 5); restriction attributes the network lacks (condition 11: 0); time windows ending "
            "before they start (condition 33: 2 \"Far\").");
}

TEST(Route_cancel, set_from_another_thread) {
  Route_cancel cancel;
  EXPECT_FALSE(cancel.is_cancelled());
  // The join finishes the other thread before the flag is read, so the next expectation does not
  // depend on timing.
  std::thread([&] { cancel.cancel(); }).join();
  EXPECT_TRUE(cancel.is_cancelled());
  // A copy taken after the cancel starts out cancelled.
  EXPECT_TRUE(Route_cancel(cancel).is_cancelled());
}

TEST(Route_result, defaults_and_totals) {
  Route_result r;
  // The shape exists from the start, though empty. The assertion ends the test on null, since the
  // next line dereferences it.
  ASSERT_NE(r.shape, nullptr);
  EXPECT_TRUE(r.shape->is_empty());
  EXPECT_EQ(r.output_lines, Route_shape_type::true_shape_with_measures);
  EXPECT_FALSE(r.has_times || r.start_time || r.end_time);
  r.total_costs["Minutes"] = 5.0;
  EXPECT_EQ(r.get_total_cost("Minutes"), 5.0);
  // A cost name without a total throws instead of reading as zero.
  EXPECT_EQ(runtime_error_text([&] { r.get_total_cost("Meters"); }), "Meters is an invalid cost attribute name.");
  Route_result::Direction_maneuver m;
  m.geometry = std::make_shared<Geometry::Polyline>();
  const Route_result::Direction_maneuver copy(m);
  // Copying a maneuver shares its geometry: the pointers are equal, so a change made through one
  // is seen through the other. A stop, by contrast, makes its own copy of the point it is given.
  EXPECT_EQ(copy.geometry, m.geometry);
  EXPECT_EQ(Route_result::Direction_maneuver().maneuver_type, Route_result::Direction_maneuver_type::unknown);
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
