// Distance and threshold tokens: spans summed, the threshold comparison in
// each unit, the totals of the route, maneuver and stops, the printed
// numbers and unit names.
#include "routing/directions/language/distance_tokens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/routing/directions/language/token_test_leg.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Token_test::Leg;
using Token_test::Probe_generator;
using Distance_position = Recognition_result::Position;
using Distance_network_units = Text_generator::Attribute_units;
using Distance_extra = Recognition_result::Extra_data_type;
using Distance_result_type = Recognition_result::Result_type;

TEST(Accumulated_token_data, spans) {
  Leg leg;
  // Powers of two make each sum name its records: 24 can only be 8 + 16, so a record wrongly added
  // or left out changes the result. The sums are exact in a double, so plain equality holds.
  for (int r = 0; r < 7; ++r) leg.key("LENGTH").doubles[r] = std::pow(2.0, r);  // 1, 2, 4, ...
  const Accumulated_token_data length("LENGTH");
  const struct {
    Distance_position start, end;
    double sum;
  } cases[] = {
      {{3, 0.4}, {3, 0.9}, 8},            // the start record whole
      {{3, 0.4}, {5, 1.0}, 8 + 16 + 32},  // an end at 1.0 takes its record
      {{3, 0.4}, {5, 0.0}, 8 + 16},      {{3, 0.4}, {5, 0.99}, 8 + 16},
      {{4, 0.0}, {2, 0.0}, 16},  // backwards: the start alone
  };
  for (const auto& c : cases) {
    EXPECT_EQ(length.get_value(*leg.data, c.start, c.end), c.sum) << c.start.value() << ".." << c.end.value();
  }
  // With plain record numbers the end is exclusive: 0 to 3 adds records 0, 1 and 2 and gives 7.
  EXPECT_EQ(length.get_value(*leg.data, 0, 3), 1 + 2 + 4);
}

// A maneuver on record 2 alone, whose length and time the tests set.
struct Threshold_fixture : ::testing::Test {
  Threshold_fixture() {
    // The end at 1.0 takes in record 2, so the maneuver's total is exactly what a test stores for
    // that record.
    leg.result->set_position({2, 0.0}, {2, 1.0});
    // The letter leading the rendered text tells which of the two templates was chosen: "B n:0.1"
    // is the below one printing the threshold, "S n:2.5" the standard one printing the total.
    below = std::make_shared<Probe_generator>("B");
    standard = std::make_shared<Probe_generator>("S");
  }
  std::string length_text(double threshold, double length, Distance_units distance, Distance_network_units units,
                          bool with_below = true) {
    leg.key("LENGTH").doubles[2] = length;
    const Item_length_token token(threshold, with_below ? below : nullptr, standard);
    return leg.render(token, distance, units).second;
  }
  Leg leg;
  std::shared_ptr<Probe_generator> below, standard;
};

TEST_F(Threshold_fixture, length_thresholds_by_unit) {
  // The rows near 0.1 pin the tolerance: the cut lies at 0.1 - 0.00001 = 0.09999, so 0.099995 is
  // still standard while 0.09998 is below. A less-than test on NaN is false, so that total ends up
  // standard.
  const struct {
    double threshold;
    double length;  // in the length unit
    Distance_units distance;
    Distance_network_units length_units;
    const char* text;
  } cases[] = {
      // Below means total < threshold - 0.00001: the threshold prints.
      {0.1, 0.09, Distance_units::miles, Distance_network_units::miles, "B n:0.1"},
      {0.1, 0.099995, Distance_units::miles, Distance_network_units::miles, "S n:0.099995"},
      {0.1, 0.09998, Distance_units::miles, Distance_network_units::miles, "B n:0.1"},
      {0.1, 0.1, Distance_units::miles, Distance_network_units::miles, "S n:0.1"},
      {0.1, 2.5, Distance_units::miles, Distance_network_units::miles, "S n:2.5"},
      // 0.1 mi = 160.9344 m; the total stays in the network unit.
      {0.1, 150, Distance_units::miles, Distance_network_units::meters, "B n:0.1"},
      {0.1, 170, Distance_units::miles, Distance_network_units::meters, "S n:170"},
      // 0.1 km = 100 m, 500 ft = 152.4 m.
      {0.1, 99.9, Distance_units::kilometers, Distance_network_units::meters, "B n:0.1"},
      {0.1, 100, Distance_units::kilometers, Distance_network_units::meters, "S n:100"},
      {500, 152, Distance_units::feet, Distance_network_units::meters, "B n:500"},
      {500, 153, Distance_units::feet, Distance_network_units::meters, "S n:153"},
      {0.1, 0.0, Distance_units::meters, Distance_network_units::kilometers, "B n:0.1"},
      {0.1, std::numeric_limits<double>::quiet_NaN(), Distance_units::miles, Distance_network_units::miles, "S n:nan"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(length_text(c.threshold, c.length, c.distance, c.length_units), c.text)
        << c.length << " against " << c.threshold;
  }
  // The nested template renders in the context's units.
  length_text(0.1, 500, Distance_units::kilometers, Distance_network_units::meters);
  // These values come from the render just above, which has to reach the standard template: 500 m
  // against 0.1 km, or 100 m, is not below. The last table row left miles here, so a stale value
  // would show.
  EXPECT_EQ(standard->seen_distance, Distance_units::kilometers);
  EXPECT_EQ(standard->seen_length, Distance_network_units::meters);
  // Without a below template every total is standard.
  EXPECT_EQ(length_text(0.1, 0.01, Distance_units::miles, Distance_network_units::miles, false), "S n:0.01");
  // A length unit that is no length cannot be compared.
  EXPECT_THROW(length_text(0.1, 1, Distance_units::miles, Distance_network_units::minutes), std::invalid_argument);
}

TEST_F(Threshold_fixture, time_thresholds_and_missing_templates) {
  leg.key("TIME").doubles[2] = 4.9;
  // Built once and rendered with different data: the total is read at each render, so changing
  // TIME between the calls changes the template chosen.
  const Item_time_token time(5.0, below, standard);
  EXPECT_EQ(leg.render(time).second, "B n:5");
  leg.key("TIME").doubles[2] = 5.0;
  EXPECT_EQ(leg.render(time).second, "S n:5");  // equal is not below
  // The time threshold is not converted: it is in the time attribute's unit.
  EXPECT_EQ(
      leg.render(time, Distance_units::miles, Distance_network_units::miles, Distance_network_units::hours).second,
      "S n:5");
  // An unknown time unit gives nothing at all.
  EXPECT_EQ(leg.render(time, Distance_units::miles, Distance_network_units::miles, Distance_network_units::unknown),
            std::make_pair(false, std::string()));

  // A missing template renders nothing where it would be used.
  const Item_time_token no_standard(5.0, below, nullptr);
  // The total is still 5.0 here, which asks for the missing standard template; nothing is rendered
  // and the below template does not stand in for it.
  EXPECT_EQ(leg.render(no_standard), std::make_pair(false, std::string()));
  leg.key("TIME").doubles[2] = 1.0;
  EXPECT_EQ(leg.render(no_standard).second, "B n:5");
  const Item_time_token neither(5.0, nullptr, nullptr);
  EXPECT_EQ(leg.render(neither), std::make_pair(false, std::string()));
}

TEST_F(Threshold_fixture, route_and_stop_totals) {
  // Three records of 1, 2 and 3 in length and 10, 20 and 30 in time add up to 6 and 60. The
  // maneuver covers record 2 alone, so a total of 3 or 30 would mean the route was not summed.
  leg.key("RECORDS_COUNT").table = 3;
  for (int r = 0; r < 3; ++r) {
    leg.key("LENGTH").doubles[r] = 1 + r;
    leg.key("TIME").doubles[r] = 10 * (1 + r);
  }
  auto& length = leg.key("LENGTH");
  length.stop_doubles = {{0, 0.25}, {1, 0.5}};

  EXPECT_EQ(leg.render(Total_length_token(0, nullptr, standard)).second, "S n:6");
  EXPECT_EQ(leg.render(Travel_time_token(0, nullptr, standard)).second, "S n:60");
  // The lengths stay in place; a zero count alone makes the total 0, and the standard template
  // still prints it.
  leg.key("RECORDS_COUNT").table = 0;  // no records to read
  EXPECT_EQ(leg.render(Total_length_token(0, nullptr, standard)).second, "S n:0");

  // Stop totals come from the result's stop; a departure from an
  // intermediate stop, or no stop, totals 0.
  const Stop_length_token stop_length(0, nullptr, standard);
  // A result without a stop index is not taken for stop 0, whose 0.25 would print otherwise.
  EXPECT_EQ(leg.render(stop_length).second, "S n:0");
  leg.result->set_extra(Distance_extra::stop_index, 1);
  EXPECT_EQ(leg.render(stop_length).second, "S n:0.5");
  // The stop index of 1 stays set, so the 0 comes from the type alone.
  leg.result->type = Distance_result_type::depart;
  EXPECT_EQ(leg.render(stop_length).second, "S n:0");
}

TEST(Stop_time_tokens, totals_by_key) {
  // Only these two stop keys are named, which leaves STOP_VIOLATION_TIME for the rows that expect
  // 0 from an absent key.
  Leg leg({"STOP_STAY_TIME", "STOP_WAIT_TIME"});
  auto standard = std::make_shared<Probe_generator>("S");
  // Distinct digits show the source of a sum: 44 is 4 + 40, stay and wait at stop 2, and 30 is 10
  // + 20, the wait at stops 0 and 1.
  leg.key("STOP_STAY_TIME").stop_doubles = {{0, 1}, {1, 2}, {2, 4}};
  leg.key("STOP_WAIT_TIME").stop_doubles = {{0, 10}, {1, 20}, {2, 40}};
  leg.key("STOPS").table = 3;
  // Stop 2 lies outside the pair the total tokens add, so a total that followed the result's stop
  // would print something other than 30.
  leg.result->set_extra(Distance_extra::stop_index, 2);
  const struct {
    const char* name;
    std::shared_ptr<Text_generator> token;
    const char* text;
  } cases[] = {
      {"full", std::make_shared<Stop_full_time_token>(0, nullptr, standard), "S n:44"},
      {"stay", std::make_shared<Stop_time_span_token>("STOP_STAY_TIME", 0, nullptr, standard), "S n:4"},
      {"absent key", std::make_shared<Stop_time_span_token>("STOP_VIOLATION_TIME", 0, nullptr, standard), "S n:0"},
      // Stops 0 and 1 whatever the result's stop.
      {"total wait", std::make_shared<Stop_total_time_span_token>("STOP_WAIT_TIME", 0, nullptr, standard), "S n:30"},
      {"total absent key", std::make_shared<Stop_total_time_span_token>("STOP_VIOLATION_TIME", 0, nullptr, standard),
       "S n:0"},
  };
  for (const auto& c : cases) EXPECT_EQ(leg.render(*c.token).second, c.text) << c.name;

  // A route of one stop has no stop 1 to read.
  leg.key("STOPS").table = 1;
  // Not even stop 0 is counted: the result is 0, not 10.
  EXPECT_EQ(leg.render(Stop_total_time_span_token("STOP_WAIT_TIME", 0, nullptr, standard)).second, "S n:0");
  // Restored so that the zeros checked next come from the departure and not from a route with one
  // stop.
  leg.key("STOPS").table = 3;
  leg.result->type = Distance_result_type::depart;
  for (const auto& c : cases) EXPECT_EQ(leg.render(*c.token).second, "S n:0") << c.name << " at a departure";
}

TEST(Cumulative_distance_token, from_the_record_or_the_first_stop) {
  Leg leg;
  auto generator = std::make_shared<Probe_generator>("C");
  leg.key("CUMULATIVE_LENGTH").doubles = {{2, 7.5}, {3, 9.0}};
  // This first stop and its length of 0.5 are present from the start, yet the first two renders
  // ignore them; they count only for the start_stop result further down.
  leg.key("STOPS").lists[0] = {4};
  leg.key("LENGTH").stop_doubles[4] = 0.5;
  const Cumulative_distance_token token(generator);
  leg.result->set_position({2, 0.75}, {3, 1.0});
  // The position at 0.75 plays no part: the value of record 2 is taken as it is.
  EXPECT_EQ(leg.render(token).second, "C n:7.5");
  leg.result->set_position({2, 1.0}, {3, 1.0});  // the end of 2 is record 3
  EXPECT_EQ(leg.render(token).second, "C n:9");
  leg.result = std::make_unique<Recognition_result>("depart", Distance_result_type::start_stop);
  leg.result->set_position({2, 0.0}, {2, 1.0});
  EXPECT_EQ(leg.render(token).second, "C n:7");  // less the stop's length along its record
  leg.key("STOPS").lists.clear();
  EXPECT_EQ(leg.render(token).second, "C n:7.5");
}

TEST(Distance_numbers, format_and_conversion) {
  // Numbers are rounded to one decimal and a zero decimal is dropped: 12.96 becomes 13.0 and
  // prints as "13", while 1.06 prints as "1.1". Large values keep plain digits, without an
  // exponent.
  const struct {
    double value;
    const char* text;
  } formats[] = {{0, "0"},       {0.04, "0"},    {0.05, "0.1"},   {1.0, "1"},    {1.04, "1"},
                 {1.06, "1.1"},  {12.96, "13"},  {2.96, "3"},     {0.94, "0.9"}, {1234.5, "1234.5"},
                 {-1.5, "-1.5"}, {99.95, "100"}, {1e6, "1000000"}};
  for (const auto& f : formats) EXPECT_EQ(format_distance_number(f.value), f.text) << f.value;

  Leg leg;
  const Distance_paramater distance(2);
  const Min_distance_parameter min_distance(1);
  // The number is in the length unit and the text in the distance unit: 0.5 miles times 5280 gives
  // 2640 feet, and 1 mile is 1.609 km, which rounds to 1.6.
  const struct {
    double number;
    Distance_network_units length;
    Distance_units distance;
    const char* distance_text;
  } conversions[] = {
      {1500, Distance_network_units::meters, Distance_units::kilometers, "1.5"},
      {5280, Distance_network_units::feet, Distance_units::miles, "1"},
      {0.5, Distance_network_units::miles, Distance_units::feet, "2640"},
      {12.96, Distance_network_units::meters, Distance_units::meters, "13"},
      {1, Distance_network_units::miles, Distance_units::kilometers, "1.6"},
      {0.3, Distance_network_units::kilometers, Distance_units::meters, "300"},
  };
  for (const auto& c : conversions) {
    EXPECT_EQ(leg.render(distance, c.distance, c.length, Distance_network_units::minutes, {c.number}).second,
              c.distance_text)
        << c.number;
    // The threshold a below template prints is already in the output unit.
    EXPECT_EQ(leg.render(min_distance, c.distance, c.length, Distance_network_units::minutes, {c.number}).second,
              format_distance_number(c.number));
  }
  EXPECT_EQ(leg.render(distance), std::make_pair(false, std::string()));
  EXPECT_EQ(leg.render(min_distance), std::make_pair(false, std::string()));
  EXPECT_THROW(leg.render(distance, Distance_units::miles, Distance_network_units::minutes,
                          Distance_network_units::minutes, {1}),
               std::invalid_argument);
}

TEST(Distance_units_token, neutral_name_of_the_unit) {
  using Config = Directions_configuration;
  Config::Unit meters;
  meters.id = Distance_network_units::meters;
  // The neutral form stands second here, so it has to be found by its style and not by its place.
  meters.resources = {{Config::Unit_style_type::singular, "Meter"}, {Config::Unit_style_type::neutral, "Meters"}};
  Config::Unit miles;
  miles.id = Distance_network_units::miles;
  // Two neutral forms: the first wins, so miles give "mi" and not "other".
  miles.resources = {{Config::Unit_style_type::neutral, "Miles"}, {Config::Unit_style_type::neutral, "Other"}};
  Config::Unit feet;
  feet.id = Distance_network_units::feet;
  feet.resources = {{Config::Unit_style_type::plural, "Feet"}};
  Config::Unit yards;  // unknown id, never chosen
  yards.resources = {{Config::Unit_style_type::neutral, "Meters"}};
  // Naming takes two steps: the distance unit picks a unit by id, and its neutral text then picks
  // the generator from the map, as miles lead to "Miles" and on to "mi". The yards unit stands
  // first in the list, yet kilometers, which has no unit, does not fall back on it.
  const Distance_units_token token({yards, meters, miles, feet},
                                   {{"Meters", std::make_shared<Constant_generator>("m")},
                                    {"Miles", std::make_shared<Constant_generator>("mi")},
                                    {"Other", std::make_shared<Constant_generator>("other")}});
  Leg leg;
  EXPECT_EQ(leg.render(token, Distance_units::meters).second, "m");
  EXPECT_EQ(leg.render(token, Distance_units::miles).second, "mi");
  EXPECT_EQ(leg.render(token, Distance_units::feet), std::make_pair(false, std::string()));        // no neutral form
  EXPECT_EQ(leg.render(token, Distance_units::kilometers), std::make_pair(false, std::string()));  // no unit

  Config::Unit unit;
  EXPECT_TRUE(find_unit(Distance_units::miles, {meters, miles}, unit));
  EXPECT_EQ(unit.resources.front().second, "Miles");
  EXPECT_FALSE(find_unit(Distance_units::kilometers, {meters, miles}, unit));
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
