// The elevation, time-zone and door-transition recognizers over hand-built
// traversals.
#include "routing/directions/recognition/passage_recognizers.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "tests/routing/directions/recognition/recognition_test_leg.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Extra = Recognition_result::Extra_data_type;
using Class = Recognition_data::Road_class;
using Recognition_test::extra_int;
using Recognition_test::flatten;
using Recognition_test::Leg;
using Position = Recognition_result::Position;
constexpr int no_passage_extra_ = std::numeric_limits<int>::min();

// --- elevation

TEST(Elevation_recognizer_test, runs_of_one_elevation_class) {
  struct Expected {
    int first, last, road_class, maneuver_type, course;
    double turn, bearing;
  };
  struct Case {
    const char* name;
    int count;
    std::map<int, Class> classes;
    std::map<int, double> delta_z;
    std::vector<Expected> expected;
  };
  // FROMAZIMUTH of record r is 10 r + 5, TOAZIMUTH 10 r.
  const Case cases[] = {
      {"escalator 4 to 6, then a street",
       9,
       {{4, Class::escalator}, {5, Class::escalator}, {6, Class::escalator}},
       {{4, 3.5}, {5, 1.0}},
       {{4, 6, 13, 29, 1, 15.0, 45.0}}},
      {"stairs after a turning arc, turned from the record before it",
       7,
       {{3, Class::turning_arc}, {4, Class::stairs}, {5, Class::stairs}},
       {{4, -3.0}},
       {{3, 5, 12, 30, 2, 25.0, 35.0}}},
      {"an elevator not entered through an arc: no turn",
       5,
       {{2, Class::elevator}, {3, Class::elevator}},
       {{2, 4.0}},
       {{2, 3, 14, 28, 1, 0.0, 0.0}}},
      {"an elevator after an arc",
       5,
       {{1, Class::turning_arc}, {2, Class::elevator}},
       {},
       {{1, 2, 14, 28, no_passage_extra_, 25.0, 15.0}}},
      {"up and down again: no course",
       5,
       {{1, Class::escalator}, {2, Class::escalator}},
       {{1, 3.5}, {2, -3.5}},
       {{1, 2, 13, 29, no_passage_extra_, 15.0, 15.0}}},
      {"to the last record",
       5,
       {{3, Class::pedestrian_ramp}, {4, Class::pedestrian_ramp}},
       {},
       {{3, 4, 15, 27, no_passage_extra_, 15.0, 35.0}}},
      {"stairs then an escalator",
       5,
       {{1, Class::stairs}, {2, Class::stairs}, {3, Class::escalator}},
       {},
       {{1, 2, 12, 30, no_passage_extra_, 15.0, 15.0}, {3, 3, 13, 29, no_passage_extra_, 15.0, 35.0}}},
      {"at record 0: no turn", 3, {{0, Class::stairs}}, {}, {{0, 0, 12, 30, no_passage_extra_, 0.0, 0.0}}},
      {"an arc on the last record", 3, {{2, Class::turning_arc}}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Leg leg(c.count, {"DELTA_Z", "FROMAZIMUTH", "TOAZIMUTH"});
    for (int r = 0; r < c.count; ++r) {
      leg.key("FROMAZIMUTH").doubles[r] = 10.0 * r + 5.0;
      leg.key("TOAZIMUTH").doubles[r] = 10.0 * r;
    }
    for (const auto& rc : c.classes) leg.key("ROADGROUP").ints[rc.first] = static_cast<int>(rc.second);
    leg.key("DELTA_Z").doubles = c.delta_z;
    Elevation_recognizer recognizer("elevation");
    const auto& groups = leg.run(recognizer);
    const auto all = flatten(groups);
    ASSERT_EQ(all.size(), c.expected.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
      const Expected& e = c.expected[i];
      const Recognition_result& result = *all[i];
      EXPECT_EQ(groups[static_cast<std::size_t>(e.first)].size(), 1u);
      EXPECT_EQ(result.type, Recognition_result::Result_type::maneuver);
      EXPECT_EQ(result.start, Position(e.first, 0.0));
      EXPECT_EQ(result.end, Position(e.last, 0.0));
      EXPECT_EQ(extra_int(result, Extra::road_class), e.road_class);
      EXPECT_EQ(result.maneuver_type, e.maneuver_type);
      EXPECT_EQ(extra_int(result, Extra::elevation_course), e.course);
      EXPECT_DOUBLE_EQ(result.turn_angle, e.turn);
      EXPECT_DOUBLE_EQ(result.depart_bearing, e.bearing);
      EXPECT_EQ(extra_int(result, Extra::maneuver_record), e.first);
      EXPECT_EQ(extra_int(result, Extra::destination_record), e.last);
      EXPECT_EQ(extra_int(result, Extra::elevation), 1);
      EXPECT_EQ(extra_int(result, Extra::recognizer_type), 4);
      EXPECT_EQ(result.arrive_time, Common::Date_time());
    }
  }
  Leg without_height(2, {"FROMAZIMUTH", "TOAZIMUTH"});
  Elevation_recognizer recognizer("elevation");
  EXPECT_FALSE(recognizer.start(*without_height.data));
}

// --- time zone

TEST(Time_zone_recognizer_test, an_event_where_the_shift_changes) {
  Leg leg(4, {"UTC_SHIFT", "TURNANGLE"});
  leg.key("UTC_SHIFT").ints = {{0, 0}, {2, 3600}, {3, 0}};
  leg.key("TURNANGLE").doubles[2] = 90.0;
  Time_zone_recognizer recognizer("zone");
  const auto& groups = leg.run(recognizer);
  const auto all = flatten(groups);
  ASSERT_EQ(all.size(), 1u);
  ASSERT_EQ(groups[2].size(), 1u);
  EXPECT_EQ(all[0]->type, Recognition_result::Result_type::event);
  EXPECT_EQ(all[0]->start, Position(2, 0.0));
  EXPECT_EQ(all[0]->end, Position(2, 0.0));
  EXPECT_EQ(all[0]->turn_angle, 90.0);
  EXPECT_EQ(all[0]->maneuver_type, 0);
  EXPECT_EQ(extra_int(*all[0], Extra::maneuver_record), 2);
  EXPECT_EQ(extra_int(*all[0], Extra::recognizer_type), 10);
  Leg without_shift(2);
  EXPECT_FALSE(recognizer.start(*without_shift.data));
}

// --- door transition

TEST(Door_transition_recognizer_test, doors_into_out_of_and_through_buildings) {
  using T = Recognition_result::Door_transition_type;
  struct Case {
    const char* name;
    std::string building_key;
    std::string before, after;  // building of records 1 and 2
    std::function<void(Leg&)> change;
    int transition;  // no_passage_extra_: no door at (2, 0.0)
  };
  const Case cases[] = {
      {"inside to inside", "Building", "Hall", "Hall", nullptr, static_cast<int>(T::pass)},
      {"into the building", "Building", "", "Hall", nullptr, static_cast<int>(T::enter)},
      {"out of it", "Building", "Hall", "", nullptr, static_cast<int>(T::exit)},
      {"outside both", "Building", "", "", nullptr, static_cast<int>(T::pass)},
      {"no building key", "", "", "Hall", nullptr, static_cast<int>(T::pass)},
      {"an unknown building key", "Nope", "", "Hall", nullptr, static_cast<int>(T::pass)},
      {"from a record without an edge", "Building", "", "Hall", [](Leg& leg) { leg.key("EID").longs.erase(1); },
       static_cast<int>(T::pass)},
      {"an unnamed junction", "Building", "", "Hall", [](Leg& leg) { leg.key("NAME").to_junction_texts.erase(1); },
       no_passage_extra_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Leg leg(4, {"NAME", "Building", "TURNANGLE"}, {"NAME"});
    leg.key("NAME").to_junction_texts[1] = "Door 7";
    leg.key("Building").texts = {{1, c.before}, {2, c.after}};
    leg.key("TURNANGLE").doubles[2] = 90.0;
    if (c.change) c.change(leg);
    Door_transition_recognizer recognizer("door", c.building_key);
    const auto& groups = leg.run(recognizer);
    const auto all = flatten(groups);
    if (c.transition == no_passage_extra_) {
      EXPECT_TRUE(all.empty());
      continue;
    }
    ASSERT_EQ(all.size(), 1u);
    ASSERT_EQ(groups[2].size(), 1u);
    EXPECT_EQ(all[0]->type, Recognition_result::Result_type::door_transition);
    EXPECT_EQ(all[0]->start, Position(2, 0.0));
    EXPECT_EQ(all[0]->end, Position(2, 0.0));
    EXPECT_EQ(all[0]->maneuver_type, 31);
    EXPECT_EQ(all[0]->turn_angle, 0.0);  // set back after the common properties
    EXPECT_EQ(extra_int(*all[0], Extra::door_transition_type), c.transition);
    EXPECT_EQ(extra_int(*all[0], Extra::maneuver_record), 2);
    EXPECT_EQ(extra_int(*all[0], Extra::last_road_record), no_passage_extra_);
    EXPECT_EQ(extra_int(*all[0], Extra::recognizer_type), 13);
  }
}

TEST(Door_transition_recognizer_test, a_door_where_the_run_ends) {
  Leg leg(3, {"NAME", "Building"}, {"NAME"});
  leg.key("NAME").to_junction_texts = {{1, "Front door"}, {2, "Back door"}};
  leg.key("Building").texts = {{1, "Hall"}, {2, "Hall"}};
  Door_transition_recognizer recognizer("door", "Building");
  const auto& groups = leg.run(recognizer);
  ASSERT_EQ(groups[2].size(), 2u);  // a door at its start and one at its end
  EXPECT_EQ(groups[2][0]->start, Position(2, 0.0));
  EXPECT_EQ(extra_int(*groups[2][0], Extra::last_road_record), no_passage_extra_);
  const Recognition_result& end = *groups[2][1];
  EXPECT_EQ(end.start, Position(2, 1.0));
  EXPECT_EQ(end.end, Position(2, 1.0));
  EXPECT_EQ(end.maneuver_type, 31);
  EXPECT_EQ(extra_int(end, Extra::door_transition_type),
            static_cast<int>(Recognition_result::Door_transition_type::pass));
  EXPECT_EQ(extra_int(end, Extra::last_road_record), 2);
  EXPECT_EQ(extra_int(end, Extra::maneuver_record), 2);
  // The last record covering none of its edge ends at no door.
  leg.key("POSITION_DIFFERENCE").doubles[2] = 0.0;
  EXPECT_EQ(leg.run(recognizer)[2].size(), 1u);
  // Without any road-name key the recognizer does not start.
  Leg unnamed(3, {"NAME", "Building"});
  EXPECT_FALSE(recognizer.start(*unnamed.data));
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
