// The double-turn, fork and turning-arc recognizers over hand-built
// traversals.
#include "routing/directions/recognition/turn_recognizers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "tests/routing/directions/recognition/recognition_test_leg.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Extra = Recognition_result::Extra_data_type;
using Recognition_test::extra_double;
using Recognition_test::extra_int;
using Recognition_test::flatten;
using Recognition_test::Leg;
using Position = Recognition_result::Position;
constexpr int no_turn_extra_ = std::numeric_limits<int>::min();

// --- double turn

TEST(Double_turn_recognizer_test, two_turns_over_a_short_record) {
  struct Case {
    const char* name;
    // A pair is a step from one record to the next. A double turn at record 1 needs both {0, 1}
    // and {1, 2}; with {0, 1} and {2, 3} nothing is recognized.
    std::set<std::pair<int, int>> turns;  // where the rule holds
    double first, second;                 // TURNANGLE into records 1 and 2
    double length;                        // of record 1; the threshold is 10
    int record;                           // where recognized; -1 none
    int maneuver_type;
  };
  // A NaN makes both length > 10 and length <= 10 false, so this case passes only if a record is
  // accepted on a comparison that holds, not on one that fails to reject it.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Angles run clockwise from straight on, so 90 is right and 270 left. A length of exactly 10.0
  // still passes and 10.5 does not. A second turn of 0 after a right counts as right, while a
  // first turn of 0 keeps the result but leaves its maneuver type at 0.
  const Case cases[] = {
      {"left then right", {{0, 1}, {1, 2}}, 270.0, 90.0, 10.0, 1, 23},
      {"right then left", {{0, 1}, {1, 2}}, 90.0, 270.0, 5.0, 1, 24},
      {"right then straight on counts right", {{0, 1}, {1, 2}}, 90.0, 0.0, 5.0, 1, 25},
      {"left then left", {{0, 1}, {1, 2}}, 200.0, 300.0, 5.0, 1, 26},
      {"straight on first", {{0, 1}, {1, 2}}, 0.0, 90.0, 5.0, 1, 0},
      {"record longer than the threshold", {{0, 1}, {1, 2}}, 270.0, 90.0, 10.5, -1, 0},
      {"length not a number", {{0, 1}, {1, 2}}, 270.0, 90.0, nan, -1, 0},
      {"second turn not by the rule", {{0, 1}, {2, 3}}, 270.0, 90.0, 5.0, -1, 0},
      {"at the last record", {{2, 3}, {3, 4}}, 270.0, 90.0, 5.0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Leg leg(4);
    leg.key("Intersection").facts = c.turns;
    leg.key("TURNANGLE").doubles = {{1, c.first}, {2, c.second}};
    leg.key("LENGTH").doubles[1] = c.length;
    // Record 3 is short enough as well, so length does not stand in the way of the last case; its
    // step {3, 4} points past the last of the four records.
    leg.key("LENGTH").doubles[3] = 1.0;
    Double_turn_recognizer recognizer("complex", "@Intersection", 10.0, "SecondTurn", *leg.data);
    const auto& groups = leg.run(recognizer);
    const auto all = flatten(groups);
    // Leaves before c.record is cast to std::size_t below, where -1 would turn into a huge index.
    if (c.record < 0) {
      EXPECT_TRUE(all.empty());
      continue;
    }
    ASSERT_EQ(all.size(), 1u);
    ASSERT_EQ(groups[static_cast<std::size_t>(c.record)].size(), 1u);
    const Recognition_result& result = *all[0];
    EXPECT_EQ(result.type, Recognition_result::Result_type::maneuver);
    EXPECT_EQ(result.start, Position(1, 0.0));
    // The result spans the whole connecting record, from its start to the start of record 2, where
    // the second turn is made.
    EXPECT_EQ(result.end, Position(2, 0.0));
    EXPECT_EQ(result.maneuver_type, c.maneuver_type);
    EXPECT_EQ(result.turn_angle, c.first);
    EXPECT_EQ(extra_double(result, Extra::second_turn_angle), c.second);
    EXPECT_EQ(extra_int(result, Extra::cross_record), 1);
    EXPECT_EQ(extra_int(result, Extra::second_part_record), 2);
    EXPECT_EQ(extra_int(result, Extra::maneuver_record), 2);
    EXPECT_EQ(extra_int(result, Extra::recognizer_type), 3);
  }
}

TEST(Double_turn_recognizer_test, needs_valid_edges_and_a_compiled_rule) {
  Leg leg(4);
  leg.key("Intersection").facts = {{0, 1}, {1, 2}};
  // Both turns hold and the limit of 100 is wide, but a position difference of 0 makes record 0 no
  // valid edge to turn from.
  leg.key("POSITION_DIFFERENCE").doubles[0] = 0.0;
  Double_turn_recognizer recognizer("complex", "@Intersection", 100.0, "", *leg.data);
  EXPECT_TRUE(flatten(leg.run(recognizer)).empty());
  // A rule naming an unknown key does not throw: the recognizer is made but not compiled, and
  // start then refuses.
  Double_turn_recognizer unknown("complex", "@Nope", 100.0, "", *leg.data);
  EXPECT_FALSE(unknown.is_compiled());
  EXPECT_FALSE(unknown.start(*leg.data));
}

// --- fork

// Record 1 leaves the junction at the end of record 0 at `turn` degrees;
// record 0's adjacent edges there are the route's own (index 0, at the same
// angle) and the others given.
struct Fork_leg : Leg {
  struct Road {
    double angle;
    int road_class;
    std::string name;
  };
  Fork_leg(double turn, const std::vector<Road>& others, bool signpost_key = true)
      : Leg(3, keys_(signpost_key), {"NAME", "ALT_NAME"}) {
    key("Intersection").facts = {{0, 1}};
    key("TURNANGLE").doubles[1] = turn;
    key("FORK_SIDE").ints = {{0, 4}, {1, 1}, {2, 4}};
    key("NAME").texts[1] = "Main";
    std::vector<Road> roads{{turn, 1, "Main"}};
    roads.insert(roads.end(), others.begin(), others.end());
    for (int a = 0; a < static_cast<int>(roads.size()); ++a) {
      key("ADJACENCIES").lists[0].push_back(a);
      // Adjacent values are keyed by the record and the index in its adjacency list: with one
      // other road, {0, 0} is the route's own edge and {0, 1} that road.
      key("TURNANGLE").adjacent_doubles[{0, a}] = roads[static_cast<std::size_t>(a)].angle;
      key("ROADGROUP").adjacent_ints[{0, a}] = roads[static_cast<std::size_t>(a)].road_class;
      key("ALT_NAME").adjacent_texts[{0, a}] = roads[static_cast<std::size_t>(a)].name;
    }
    if (signpost_key) key("SIGN_ID").ints = {{1, -1}};
  }
  // Static because it runs while the base Leg is still being constructed, when no member of this
  // object may be used.
  static std::vector<std::string> keys_(bool signpost_key) {
    std::vector<std::string> keys{"TURNANGLE", "FORK_SIDE", "Intersection", "ADJACENCIES", "NAME", "ALT_NAME"};
    if (signpost_key) keys.push_back("SIGN_ID");
    return keys;
  }
  // Puts the records and the adjacent edges already entered into one class, overwriting the
  // classes given as Road, so it has to follow construction.
  void set_class(int road_class) {
    for (int r = 0; r < 3; ++r) key("ROADGROUP").ints[r] = road_class;
    for (auto& entry : key("ROADGROUP").adjacent_ints) entry.second = road_class;
  }
};

TEST(Fork_recognizer_test, roads_leaving_alike) {
  struct Case {
    const char* name;
    double turn;
    std::vector<Fork_leg::Road> others;
    bool fork;
  };
  // Two limits are at work: the route may turn up to 60 from straight on, and another road counts
  // if it leaves less than 45 from the route. 60.5 against 20 is 40.5 apart, so the first limit
  // alone rejects it. 330 and 10 are 40 apart across 0, so the difference has to wrap.
  const Case cases[] = {
      {"bearing right by 60", 60.0, {{20.0, 1, "Side"}}, true},
      {"bearing left, other road right", 330.0, {{10.0, 1, "Side"}}, true},
      {"60.5 is no fork", 60.5, {{20.0, 1, "Side"}}, false},
      {"45 apart is not counted", 0.0, {{45.0, 1, "Side"}}, false},
      {"44.9 apart is", 0.0, {{44.9, 1, "Side"}}, true},
      {"another class is not counted", 0.0, {{10.0, 2, "Side"}}, false},
      {"a second part at the route's own angle", 20.0, {{20.0, 1, "Main"}}, false},
      {"only far roads", 0.0, {{90.0, 1, "Side"}, {270.0, 1, "Side"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fork_leg leg(c.turn, c.others);
    Fork_recognizer recognizer("fork", "Intersection");
    const auto& groups = leg.run(recognizer);
    const auto all = flatten(groups);
    if (!c.fork) {
      EXPECT_TRUE(all.empty());
      continue;
    }
    ASSERT_EQ(all.size(), 1u);
    ASSERT_EQ(groups[1].size(), 1u);
    EXPECT_EQ(all[0]->start, Position(1, 0.0));
    // A fork is a point, not a stretch: start and end coincide where record 1 begins.
    EXPECT_EQ(all[0]->end, Position(1, 0.0));
    EXPECT_EQ(all[0]->turn_angle, c.turn);
    EXPECT_EQ(all[0]->maneuver_type, 0);
    EXPECT_EQ(extra_int(*all[0], Extra::fork_side), 1);
    EXPECT_EQ(extra_int(*all[0], Extra::maneuver_record), 1);
    EXPECT_EQ(extra_int(*all[0], Extra::recognizer_type), 2);
  }
}

TEST(Fork_recognizer_test, junction_conditions_and_highway_names) {
  Fork_recognizer recognizer("fork", "Intersection");
  // One recognizer serves leg after leg, so a run must start afresh, even when the same leg is run
  // again with changed keys.
  const auto forks = [&](Fork_leg& leg) { return flatten(leg.run(recognizer)).size(); };
  {
    Fork_leg leg(10.0, {{-10.0, 1, "Side"}});
    leg.key("FORK_SIDE").ints[1] = 4;  // no side, whatever the roads
    EXPECT_EQ(forks(leg), 0u);
  }
  {
    Fork_leg leg(10.0, {{-10.0, 1, "Side"}});
    leg.key("Intersection").facts.clear();
    EXPECT_EQ(forks(leg), 0u);
  }
  {
    Fork_leg leg(10.0, {{-10.0, 1, "Side"}});
    leg.key("ROADGROUP").ints[1] = 0;  // unknown class after the junction
    EXPECT_EQ(forks(leg), 0u);
  }
  {
    Fork_leg leg(10.0, {{-10.0, 1, "Side"}});
    leg.key("POSITION_DIFFERENCE").doubles[0] = 0.0;
    EXPECT_EQ(forks(leg), 0u);
  }
  // A highway without signpost whose counted roads all bear the route's
  // name (primary or alternative) is no fork; with a signpost it is.
  {
    Fork_leg leg(10.0, {{-10.0, 2, "Main"}});
    leg.set_class(2);
    EXPECT_EQ(forks(leg), 0u);
    leg.key("SIGN_ID").ints[1] = 7;
    EXPECT_EQ(forks(leg), 1u);
  }
  {
    Fork_leg leg(10.0, {{-10.0, 2, "Other"}});
    leg.set_class(2);
    EXPECT_EQ(forks(leg), 1u);
  }
  {
    Fork_leg leg(10.0, {{-10.0, 2, "Main"}}, false);  // no signpost key at all
    leg.set_class(2);
    EXPECT_EQ(forks(leg), 0u);
  }
  // Without any road-name key the recognizer does not start.
  Leg plain(3, {"TURNANGLE", "FORK_SIDE", "Intersection", "ADJACENCIES"});
  EXPECT_FALSE(recognizer.start(*plain.data));
}

// --- turning arc

TEST(Turning_arc_recognizer_test, entered_at_its_start) {
  struct Case {
    const char* name;
    int arc;  // record of class 11
    double from_position;
    int end, destination;  // no_turn_extra_: no result / no destination
  };
  const Case cases[] = {
      {"inside the leg", 1, 0.0, 2, 2},
      {"entered at 0.25", 1, 0.25, no_turn_extra_, no_turn_extra_},
      {"the last record", 3, 0.0, 3, no_turn_extra_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Leg leg(4, {"CURVE_ANGLE", "FROM_POSITION", "FROMAZIMUTH"});
    leg.key("ROADGROUP").ints[c.arc] = static_cast<int>(Recognition_data::Road_class::turning_arc);
    // Records 0 and 2 are listed outright, so c.arc must be neither of them, or a key would appear
    // twice in the list.
    leg.key("FROM_POSITION").doubles = {{0, 0.0}, {2, 0.0}, {c.arc, c.from_position}};
    leg.key("CURVE_ANGLE").doubles[c.arc] = 95.0;
    leg.key("FROMAZIMUTH").doubles[c.arc] = 30.0;
    Turning_arc_recognizer recognizer("arc");
    const auto& groups = leg.run(recognizer);
    const auto all = flatten(groups);
    if (c.end == no_turn_extra_) {
      EXPECT_TRUE(all.empty());
      continue;
    }
    ASSERT_EQ(all.size(), 1u);
    ASSERT_EQ(groups[static_cast<std::size_t>(c.arc)].size(), 1u);
    EXPECT_EQ(all[0]->start, Position(c.arc, 0.0));
    // Arc 1 runs to the start of record 2, which is also the destination. Arc 3 has no record
    // after it, so its result ends where it starts, at record 3, without a destination.
    EXPECT_EQ(all[0]->end, Position(c.end, 0.0));
    EXPECT_EQ(all[0]->turn_angle, 95.0);  // the arc's curve
    EXPECT_EQ(all[0]->depart_bearing, 30.0);
    EXPECT_EQ(extra_int(*all[0], Extra::turning_arc), 1);
    EXPECT_EQ(extra_int(*all[0], Extra::destination_record), c.destination);
    EXPECT_EQ(extra_int(*all[0], Extra::maneuver_record), c.end);
    EXPECT_EQ(extra_int(*all[0], Extra::recognizer_type), 14);
  }
  // Lacks CURVE_ANGLE and FROMAZIMUTH, which supply the turn angle and the departing bearing.
  Leg without_curve(2, {"FROM_POSITION"});
  Turning_arc_recognizer recognizer("arc");
  EXPECT_FALSE(recognizer.start(*without_curve.data));
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
