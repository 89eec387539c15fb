// The maneuvers generator over a table leg (five records due east, 100 m
// and 60 s each) and a style of its own: which texts each kind of result
// gets and with which type, measures of drives and stops, events under the
// maneuver before them, maneuver types from turn angles, azimuths, unit
// conversions and the failures.
#include "routing/directions/assembly/directions_maneuvers_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "routing/directions/assembly/maneuver_geometry_builder.h"
#include "tests/routing/directions/assembly/assembly_leg.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Config = Directions_configuration;
using Directions_test::make_result;
using Extra = Recognition_result::Extra_data_type;
using Maneuver_type = Route_result::Direction_maneuver_type;
using Result_type = Recognition_result::Result_type;
using String_type = Route_result::Direction_string_type;
using Units = Geodatabase::Transportation_network_definition::Attribute_units;

// Pairs a text type with the name of a string in the language, not with the text itself. The order
// of the pairs doesn't set the order of the output: the group below lists branch before street
// name, and the tests expect 12 (street) ahead of 14 (branch).
std::unique_ptr<Config::Group> group_of(Config::Output_group_type type,
                                        std::vector<std::pair<String_type, std::string>> resources) {
  auto group = std::make_unique<Config::Group>();
  group->type = type;
  group->resources = std::move(resources);
  return group;
}

// "type:text" of each string, joined by "|".
std::string strings_of(const std::vector<Route_result::Direction_string>& strings) {
  // The numbers seen in the expectations are enumerator values: 3 length, 4 time, 5 summary, 9
  // service time, 10 estimated arrival, 11 cumulative length, 12 street name, 14 branch, 15
  // toward, 17 exit. Renumbering Direction_string_type changes them. An empty text still leaves
  // its type behind, as in "0:".
  std::string text;
  for (const auto& s : strings) {
    if (!text.empty()) text += "|";
    text += std::to_string(static_cast<int>(s.second)) + ":" + s.first;
  }
  return text;
}

// Holds the five-record leg, a style, its language and a generator already set to both. A test
// builds results with turn(), stop() or make_result(), may alter the leg's tables, then calls
// generate() and compares the maneuvers.
class Directions_maneuvers_generator_test : public testing::Test {
 protected:
  Directions_maneuvers_generator_test() : leg_(5) {
    style_.id = "Test";
    // An early maneuver group that the later one overrides, and a summary
    // group that is skipped.
    style_.formatting.groups.push_back(
        group_of(Config::Output_group_type::maneuver, {{String_type::street_name, "Old"}}));
    // "Old" does exist in the language, so using either of these two groups would show up as "old"
    // in a maneuver's strings instead of silently leaving a text out.
    style_.formatting.groups.push_back(group_of(Config::Output_group_type::summary, {{String_type::summary, "Old"}}));
    // "Missing" is deliberately absent from the language, while "Cross" is present with an empty
    // template. They cover the two ways in which a group's resource yields no text.
    style_.formatting.groups.push_back(
        group_of(Config::Output_group_type::maneuver, {{String_type::summary, "Drive"},
                                                       {String_type::length, "Length"},
                                                       {String_type::time, "Time"},
                                                       {String_type::estimated_arrival_time, "Eta"},
                                                       {String_type::cumulative_length, "Cumul"},
                                                       {String_type::branch, "Branch"},
                                                       {String_type::toward, "Toward"},
                                                       {String_type::cross_street, "Cross"},
                                                       {String_type::exit, "Exit"},
                                                       {String_type::street_name, "Street"},
                                                       {String_type::alt_name, "Missing"},
                                                       {String_type::general, "DayEnd"}}));
    style_.formatting.groups.push_back(
        group_of(Config::Output_group_type::stop, {{String_type::summary, "StopSummary"},
                                                   {String_type::time_window, "Window"},
                                                   {String_type::service_time, "Stay"},
                                                   {String_type::time, "StopTime"},
                                                   {String_type::wait_time, "Wait"},
                                                   {String_type::length, "StopLength"}}));
    language_.language = "en";
    language_.style_id = "Test";
    // A template in braces gives the text between them, so "{drive}" becomes "drive" and "{}" an
    // empty text. The texts differ from each other, apart from the empty ones, so an expectation
    // shows which resource produced it.
    language_.strings = {{"Drive", "{drive}"},      {"Length", "{length}"},
                         {"Time", "{time}"},        {"Eta", "{eta}"},
                         {"Cumul", "{cumul}"},      {"Branch", "{branch}"},
                         {"Toward", "{toward}"},    {"Cross", "{}"},
                         {"Exit", "{exit}"},        {"Street", "{street}"},
                         {"DayEnd", "{day end}"},   {"Old", "{old}"},
                         {"StopSummary", "{stop}"}, {"Window", "{window}"},
                         {"Stay", "{stay}"},        {"StopTime", "{stop time}"},
                         {"Wait", "{wait}"},        {"StopLength", "{stop length}"},
                         {"Turn", "{turn}"},        {"Depart", "{depart}"},
                         {"Arrive", "{arrive}"},    {"Event", "{event}"},
                         {"Keyed", "{keyed}"},      {"Empty", "{}"}};
    // A test that changes the style or the language afterwards calls set_style again, as the
    // styles test does.
    generator_.set_style(style_, language_);
    // The stop at index 0 takes 30 s and is stayed at for 20 s.
    leg_.key(6).stop_doubles[0] = 30.0;
    // The stay shows as the "9:stay" text but doesn't count towards the maneuver's time: a stop is
    // expected to take 0.5 minutes, which is the 30 s alone, not 50 s.
    leg_.stay_time().stop_doubles[0] = 20.0;
  }

  // The span takes in the whole of end_record, since it ends at fraction 1: turn(0, 2) covers
  // three records, 300 m and 180 s. maneuver_type is left unset, so the generator derives it from
  // the 90 degrees and gives turn_right.
  std::unique_ptr<Recognition_result> turn(int start, int end_record, const std::string& text = "Turn") {
    auto result = make_result(start, 0.0, end_record, 1.0);
    result->string_id = text;
    result->turn_angle = 90.0;
    return result;
  }
  // A stop spans nothing: it begins and ends at fraction 0 of its record. The stop index is 0 for
  // each of them, whatever the record, so they share the 30 s and 20 s set in the constructor.
  std::unique_ptr<Recognition_result> stop(Maneuver_type type, Result_type result_type, int record,
                                           const std::string& text) {
    auto result = make_result(record, 0.0, record, 0.0, result_type);
    result->maneuver_type = static_cast<int>(type);
    result->string_id = text;
    result->set_extra(Extra::stop_index, 0);
    return result;
  }

  // Runs the generator over a single group of results, which it takes over. The defaults give
  // kilometers and minutes from a leg measured in meters.
  std::vector<Route_result::Direction_maneuver> generate(
      std::vector<std::unique_ptr<Recognition_result>> results, bool with_arrival_time = false,
      Units time_units = Units::minutes, Units length_units = Units::meters,
      Distance_units distance_units = Distance_units::kilometers,
      Route_shape_type shape = Route_shape_type::true_shape_with_measures) {
    // The results are kept in the fixture so that a test can read what the generator wrote into
    // them. The next call destroys them, so no pointer to a result may be held across calls.
    groups_.clear();
    groups_.push_back(std::move(results));
    // The shape type belongs to the builder, not to the generator, so each call makes its own
    // builder for the type asked.
    const Maneuver_geometry_builder builder(*leg_.data, shape, nullptr, nullptr);
    return generator_.generate(*leg_.data, distance_units, time_units, length_units, with_arrival_time, false, builder,
                               groups_);
  }

  Directions_test::Assembly_leg leg_;
  Config::Style style_;
  Directions_resources::Language language_;
  // Declared after the leg, style and language, so it is destroyed before them.
  Directions_maneuvers_generator generator_;
  Directions_maneuvers_generator::Result_groups groups_;
};

// Seven results go in and six maneuvers come out, because the event is stored under the drive
// listed before it instead of becoming a maneuver.
TEST_F(Directions_maneuvers_generator_test, texts_and_measures) {
  std::vector<std::unique_ptr<Recognition_result>> results;
  results.push_back(stop(Maneuver_type::depart, Result_type::start_stop, 0, "Depart"));
  results.push_back(turn(0, 2));
  // The event lies in the middle of record 1, within the drive over records 0 to 2, and follows
  // that drive in the list.
  auto event = make_result(1, 0.5, 1, 0.5, Result_type::event);
  event->instruction_type = 9;
  event->string_id = "Event";
  results.push_back(std::move(event));
  // With an empty string id the maneuver has no "0:" text at all, unlike the next result, whose
  // string "Empty" exists and leaves a "0:" with nothing after it. The keyed string takes the
  // place of "drive" under type 5.
  auto keyed = turn(3, 3, "");  // an instruction without a string of its own
  keyed->set_extra(Extra::keyed_string_id, std::string("Keyed"));
  results.push_back(std::move(keyed));
  auto tiny = turn(4, 4, "Empty");
  results.push_back(std::move(tiny));
  results.push_back(stop(Maneuver_type::stop, Result_type::end_stop, 4, "Arrive"));
  results.push_back(stop(Maneuver_type::stop, Result_type::depart, 4, "Arrive"));
  // The results carry only positions, so the costs can still be changed here, as long as it
  // happens before generate().
  leg_.key(5).edge_doubles[4] = 0.0;  // the last record has no length and no time
  leg_.key(6).edge_doubles[4] = 0.0;
  const auto maneuvers = generate(std::move(results));

  struct Expected {
    Maneuver_type type;
    double kilometers;
    double minutes;
    std::string strings;
    std::size_t events;
  };
  // For the first drive, 3 x 100 m is 0.3 km and 3 x 60 s is 3 minutes. Stops get the cumulative
  // length text too, although only the maneuver group names one.
  const Expected expected[] = {
      // The departure: stop texts for its stop's time, and its stay.
      {Maneuver_type::depart, 0.0, 0.5, "1:depart|11:cumul|5:stop|4:stop time|9:stay", 0},
      // A drive over records 0 to 2; the cross street's text is empty, the
      // alternate names' template missing: both left out.
      {Maneuver_type::turn_right, 0.3, 3.0,
       "0:turn|11:cumul|5:drive|3:length|4:time|12:street|17:exit|14:branch|15:toward", 1},
      // A keyed resource speaks for the drive; no main text without a string id.
      {Maneuver_type::turn_right, 0.1, 1.0, "11:cumul|5:keyed|3:length|4:time|12:street|17:exit|14:branch|15:toward",
       0},
      // Nothing to drive: no drive, length or time text, the rest stays; the
      // empty main text is kept.
      {Maneuver_type::turn_right, 0.0, 0.0, "0:|11:cumul|12:street|17:exit|14:branch|15:toward", 0},
      {Maneuver_type::stop, 0.0, 0.5, "2:arrive|11:cumul|5:stop|4:stop time|9:stay", 0},
      // The departure from an intermediate stop starts a leg: no time, no stay.
      {Maneuver_type::stop, 0.0, 0.0, "2:arrive|11:cumul", 0},
  };
  // The loop indexes expected by the maneuver's number, so a different count has to end the test
  // here.
  ASSERT_EQ(maneuvers.size(), std::size(expected));
  for (std::size_t k = 0; k < maneuvers.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(maneuvers[k].maneuver_type, expected[k].type);
    EXPECT_NEAR(maneuvers[k].length, expected[k].kilometers, 1e-12);
    EXPECT_NEAR(maneuvers[k].time, expected[k].minutes, 1e-12);
    EXPECT_EQ(strings_of(maneuvers[k].strings), expected[k].strings);
    EXPECT_EQ(maneuvers[k].events.size(), expected[k].events);
  }
  const Route_result::Direction_event& e = maneuvers[1].events.at(0);
  EXPECT_EQ(strings_of(e.strings), "0:event");
  ASSERT_NE(e.geometry, nullptr);
  EXPECT_EQ(e.geometry->get_geometry_type(), Geometry::Geometry::Geometry_type::point);
  // Drives write their azimuth into the result, stops do not.
  double azimuth = -1.0;
  // groups_ is indexed by result and maneuvers by output. The two agree up to index 1 only,
  // because the event at index 2 has no maneuver of its own. The azimuth is 90 because the drive
  // runs from (0, 0) to (300, 0); the 10 m bulges between don't matter.
  EXPECT_TRUE(groups_[0][1]->get_extra(Extra::maneuver_azimuth, azimuth));
  EXPECT_EQ(azimuth, 90.0);
  EXPECT_FALSE(groups_[0][0]->get_extra(Extra::maneuver_azimuth, azimuth));
  EXPECT_EQ(maneuvers[1].azimuth, 90.0);

  // A maneuver or an event whose instruction names a string the language
  // lacks is refused naming it; a keyed text the language lacks is absent.
  for (const bool is_event : {false, true}) {
    SCOPED_TRACE(is_event);
    // The vector was moved from in the call before, so it is cleared to bring it back to a known
    // state.
    results.clear();
    results.push_back(turn(0, 2));
    // The style's alternate name resource also names "Missing" and is merely left out. The same
    // name given as the string of an instruction must fail, so the exception can come only from
    // this result.
    auto lacking = is_event ? make_result(1, 0.5, 1, 0.5, Result_type::event) : turn(3, 3, "Missing");
    if (is_event) {
      lacking->instruction_type = 9;
      lacking->string_id = "Missing";
    }
    results.push_back(std::move(lacking));
    try {
      generate(std::move(results));
      ADD_FAILURE() << "taken";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Failed to parse string: the language \"en\" has no string \"Missing\"");
    }
  }
}

// Only here is with_arrival_time set, which makes the "10:eta" text appear; the other tests have
// the same "Eta" resource in the style and get no such text.
TEST_F(Directions_maneuvers_generator_test, arrival_times_and_events) {
  std::vector<std::unique_ptr<Recognition_result>> results;
  auto early = make_result(0, 0.0, 0, 0.0, Result_type::event);  // before any maneuver
  early->instruction_type = 9;
  early->string_id = "Event";
  results.push_back(std::move(early));
  auto drive = turn(0, 4);
  drive->arrive_time = Common::Date_time::from_unix_milliseconds(5000);
  results.push_back(std::move(drive));
  auto event = make_result(2, 0.0, 2, 0.0, Result_type::event);
  event->instruction_type = 9;
  // Without a string id the event has no main text, which leaves the arrival time as its sole
  // string.
  event->string_id = "";
  event->arrive_time = Common::Date_time::from_unix_milliseconds(7000);
  results.push_back(std::move(event));
  const auto maneuvers = generate(std::move(results), true);
  ASSERT_EQ(maneuvers.size(), 1u);
  const Route_result::Direction_maneuver& m = maneuvers[0];
  EXPECT_EQ(strings_of(m.strings),
            "0:turn|11:cumul|10:eta|5:drive|3:length|4:time|12:street|17:exit|14:branch|15:toward");
  EXPECT_EQ(m.eta.to_unix_milliseconds(), 5000);
  // The event ahead of every maneuver goes with the first one.
  ASSERT_EQ(m.events.size(), 2u);
  // This event was given no arrive_time and still has the text, so the text follows the flag, not
  // the presence of a time.
  EXPECT_EQ(strings_of(m.events[0].strings), "0:event|10:eta");
  EXPECT_EQ(strings_of(m.events[1].strings), "10:eta");
  EXPECT_EQ(m.events[1].eta.to_unix_milliseconds(), 7000);
}

// The cases sit on and just past the limits. Left mirrors right around 360: 345, 315 and 250
// answer to 15, 45 and 110. A limit itself belongs to the gentler type on both sides, so 110 is
// still turn_right and 250 turn_left, while 110.5 is sharp_right.
TEST_F(Directions_maneuvers_generator_test, maneuver_types_from_turn_angles) {
  const std::pair<double, Maneuver_type> cases[] = {
      {0.0, Maneuver_type::straight},
      {15.0, Maneuver_type::straight},
      {15.1, Maneuver_type::bear_right},
      {45.0, Maneuver_type::bear_right},
      {110.0, Maneuver_type::turn_right},
      {110.5, Maneuver_type::sharp_right},
      {180.0, Maneuver_type::u_turn},
      {180.5, Maneuver_type::sharp_left},
      {250.0, Maneuver_type::turn_left},
      {315.0, Maneuver_type::bear_left},
      {344.9, Maneuver_type::bear_left},
      {345.0, Maneuver_type::straight},
      {std::numeric_limits<double>::quiet_NaN(), Maneuver_type::unknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    std::vector<std::unique_ptr<Recognition_result>> results;
    results.push_back(turn(1, 2));
    // Replaces the 90 degrees from turn(). NaN compares false with every number, so it must end as
    // unknown and not fall into one of the ranges.
    results.back()->turn_angle = c.first;
    const auto maneuvers = generate(std::move(results));
    EXPECT_EQ(maneuvers.at(0).maneuver_type, c.second);
  }
  // A type given is kept; a U-turn always turns by 180 degrees.
  std::vector<std::unique_ptr<Recognition_result>> results;
  results.push_back(turn(1, 2));
  results.back()->maneuver_type = static_cast<int>(Maneuver_type::u_turn);
  results.back()->depart_bearing = 12.5;
  const auto maneuvers = generate(std::move(results));
  EXPECT_EQ(maneuvers[0].maneuver_type, Maneuver_type::u_turn);
  // turn() left 90 degrees in the result, so 180 here shows that the given type overrides the
  // angle.
  EXPECT_EQ(maneuvers[0].turn_angle, 180.0);
  EXPECT_EQ(maneuvers[0].depart_bearing, 12.5);
}

// Azimuths are degrees clockwise from north, kept from 0 up to 360, and taken from the first point
// of the span to its last. For (-100, 100) that is -45, which becomes 315. Each shape is tried
// with built geometry and with none, and both ways must agree.
TEST_F(Directions_maneuvers_generator_test, azimuths) {
  struct Case {
    std::vector<std::pair<double, double>> shape;
    double azimuth;
  };
  const Case cases[] = {
      {{{0, 0}, {0, 100}}, 0.0},         {{{0, 0}, {100, 0}}, 90.0},   {{{0, 0}, {0, -100}}, 180.0},
      {{{0, 0}, {-100, 0}}, 270.0},      {{{0, 0}, {100, 100}}, 45.0}, {{{0, 0}, {-100, 100}}, 315.0},
      {{{0, 0}, {100, 0}, {0, 0}}, 0.0},  // back where it started
  };
  for (const Case& c : cases) {
    for (Route_shape_type shape : {Route_shape_type::true_shape_with_measures, Route_shape_type::none}) {
      SCOPED_TRACE(std::to_string(c.azimuth) + (shape == Route_shape_type::none ? " from the records" : ""));
      // Only the shape of record 1 is replaced; its 100 m and 60 s stay, so the drive is not a
      // negligible one whatever the shape.
      leg_.key(12).edge_shapes[1] = Evaluator_test::polyline_of(c.shape);
      std::vector<std::unique_ptr<Recognition_result>> results;
      results.push_back(turn(1, 1));
      const auto maneuvers =
          generate(std::move(results), false, Units::minutes, Units::meters, Distance_units::kilometers, shape);
      EXPECT_NEAR(maneuvers.at(0).azimuth, c.azimuth, 1e-12);
    }
  }
  // A point, a span over junctions only: azimuth 0.
  leg_.set_junction(3);
  leg_.set_junction(4);
  // Record 2 still has its shape running east, so the 0 for the point comes from its lack of
  // extent; a drive along that record would give 90. Equal record numbers mark the point case
  // below.
  for (const auto& span : {std::make_pair(2, 2), std::make_pair(3, 4)}) {
    for (Route_shape_type shape : {Route_shape_type::true_shape_with_measures, Route_shape_type::none}) {
      std::vector<std::unique_ptr<Recognition_result>> results;
      results.push_back(span.first == span.second ? make_result(span.first, 0.0, span.first, 0.0)
                                                  : make_result(span.first, 0.0, span.second, 1.0));
      const auto maneuvers =
          generate(std::move(results), false, Units::minutes, Units::meters, Distance_units::kilometers, shape);
      EXPECT_EQ(maneuvers.at(0).azimuth, 0.0) << span.first;
    }
  }
}

TEST_F(Directions_maneuvers_generator_test, units) {
  // Covers records 0 and 1, so 200 units of length and 120 s. The maneuver is returned by value,
  // because the vector it comes from is gone when the lambda returns.
  const auto one = [this](Units time, Units length, Distance_units distance) {
    std::vector<std::unique_ptr<Recognition_result>> results;
    results.push_back(turn(0, 1));
    return generate(std::move(results), false, time, length, distance).at(0);
  };
  // Time units 0: the seconds unconverted; hours.
  EXPECT_DOUBLE_EQ(one(Units::unknown, Units::meters, Distance_units::meters).time, 120.0);
  EXPECT_DOUBLE_EQ(one(Units::hours, Units::meters, Distance_units::meters).time, 120.0 / 3600.0);
  EXPECT_DOUBLE_EQ(one(Units::minutes, Units::meters, Distance_units::meters).length, 200.0);
  // The length unit says what the leg's numbers are in, so 200 feet x 0.3048 gives 60.96 m. The
  // time unit works the other way: the leg is in seconds and the unit is what they are converted
  // to.
  EXPECT_NEAR(one(Units::minutes, Units::feet, Distance_units::meters).length, 60.96, 1e-9);
  EXPECT_NEAR(one(Units::minutes, Units::meters, Distance_units::miles).length, 200.0 / 1609.344, 1e-6);

  // A length exactly at the negligible bound (and no time) is no drive.
  leg_.key(5).edge_doubles[1] = 6.215040397762585e-7;
  // The call below goes from miles to miles, so the length reaches the comparison unscaled and can
  // be checked for exact equality. It is still reported in the maneuver, though the drive, length
  // and time texts are gone.
  leg_.key(6).edge_doubles[1] = 0.0;
  std::vector<std::unique_ptr<Recognition_result>> results;
  results.push_back(turn(1, 1));
  const auto maneuvers = generate(std::move(results), false, Units::minutes, Units::miles, Distance_units::miles);
  EXPECT_EQ(maneuvers.at(0).length, 6.215040397762585e-7);
  EXPECT_EQ(strings_of(maneuvers[0].strings), "0:turn|11:cumul|12:street|17:exit|14:branch|15:toward");

  // Each pair has one unit of the wrong kind: first minutes as a length, then feet as a time.
  for (const auto& wrong :
       {std::make_pair(Units::minutes, Units::minutes), std::make_pair(Units::feet, Units::meters)}) {
    try {
      one(wrong.first, wrong.second, Distance_units::meters);
      ADD_FAILURE() << "converted";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Unsupported conversion");
    }
  }
}

TEST_F(Directions_maneuvers_generator_test, styles) {
  // Without a style nothing can be said.
  Directions_maneuvers_generator unset;
  const Maneuver_geometry_builder builder(*leg_.data, Route_shape_type::none, nullptr, nullptr);
  // Left empty, so the exception comes from the absent style and not from some result that could
  // not be worded.
  Directions_maneuvers_generator::Result_groups groups;
  EXPECT_THROW(
      unset.generate(*leg_.data, Distance_units::meters, Units::minutes, Units::meters, false, false, builder, groups),
      std::logic_error);
  // A new style replaces every key: one without groups gives main texts only.
  Config::Style bare;
  bare.id = "Bare";
  // The language is unchanged, so "Turn" is still found. A key left over from the fixture's style
  // would show up as a further text, such as "11:cumul".
  generator_.set_style(bare, language_);
  std::vector<std::unique_ptr<Recognition_result>> results;
  results.push_back(turn(0, 1));
  EXPECT_EQ(strings_of(generate(std::move(results)).at(0).strings), "0:turn");
  // A template that does not build fails the generation.
  language_.strings.emplace_back("Broken", "{unclosed");
  // Setting a style with a broken template in its language is accepted; the failure comes from
  // generate(), once a maneuver asks for that string.
  generator_.set_style(style_, language_);
  results.clear();
  results.push_back(turn(0, 1, "Broken"));
  EXPECT_THROW(generate(std::move(results)), std::runtime_error);
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
