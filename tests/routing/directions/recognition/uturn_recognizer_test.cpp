// The U-turn recognizer over hand-built traversals: in place, onto the
// parallel carriageway, over a connector, over a ramp and through a
// roundabout.
#include "routing/directions/recognition/uturn_recognizer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/routing/directions/recognition/recognition_test_leg.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Extra = Recognition_result::Extra_data_type;
using Recognition_test::extra_int;
using Recognition_test::flatten;
using Recognition_test::Leg;
using Position = Recognition_result::Position;

// A key added here is also dropped in turn by the last test, which expects start to refuse without
// it, so the list may hold nothing the recognizer can do without.
const std::vector<std::string> uturn_keys_{"TURNANGLE",   "CURVE_ANGLE", "FROMAZIMUTH", "TOAZIMUTH", "ClassChange",
                                           "ADJACENCIES", "BASE_NAME",   "FROMVALENCY", "ONEWAY"};

struct Uturn_leg : Leg {
  explicit Uturn_leg(int count) : Leg(count, uturn_keys_) {}
  void names(const std::vector<std::string>& names) {
    for (int r = 0; r < static_cast<int>(names.size()); ++r) key("BASE_NAME").texts[r] = names[r];
  }
  // Changes the listed records and leaves the others, so a case can run ramp first and then give
  // record 4 another class.
  void classes(const std::map<int, Recognition_data::Road_class>& classes) {
    for (const auto& c : classes) key("ROADGROUP").ints[c.first] = static_cast<int>(c.second);
  }
};

TEST(UTurn_recognizer_test, shapes_of_uturns) {
  using Class = Recognition_data::Road_class;
  // An in-place U-turn at record 1 is {1, 0, 1}: it starts at the start of 1 and ends at the end
  // of 0, the same spot, so end_record may lie before record.
  struct Expected {
    int record, end_record, maneuver_record;
  };
  struct Case {
    const char* name;
    int count;
    std::function<void(Uturn_leg&)> build;
    std::vector<Expected> expected;
    // Lengths allowed for a connection and for a roundabout. A one-record connector already
    // exceeds 9.9 and a two-record roundabout 15.0.
    double connection = 100.0, roundabout = 100.0;
  };
  // An ordinary U-turn: one-way Main (1), a connector (2) turned into at
  // 90 degrees at an intersection, back onto Main (3) at 90 more.
  const auto connector = [](Uturn_leg& leg) {
    leg.names({"Main", "Main", "Link", "Main", "Main"});
    leg.key("ONEWAY").bools[1] = true;
    leg.key("FROMVALENCY").ints[2] = 2;
    leg.key("TURNANGLE").doubles = {{2, 90.0}, {3, 90.0}};
  };
  // Main (0), a ramp 1..3 entered and left at class changes, Main (4).
  const auto ramp = [](Uturn_leg& leg) {
    leg.names({"Main", "", "", "", "Main", "Main"});
    leg.classes({{1, Class::ramp}, {2, Class::ramp}, {3, Class::ramp}});
    leg.key("ClassChange").facts = {{0, 1}, {3, 4}};
    leg.key("TURNANGLE").doubles = {{1, 90.0}, {4, 90.0}};
  };
  // Main (0), a roundabout 1..2 curving by 135, Main (3) and on (4).
  const auto roundabout = [](Uturn_leg& leg) {
    leg.names({"Main", "", "", "Main", "Main"});
    leg.classes({{1, Class::roundabout}, {2, Class::roundabout}});
    leg.key("ClassChange").facts = {{0, 1}, {2, 3}};
    leg.key("TURNANGLE").doubles = {{1, 45.0}};
    // The turn in and the curves add up: 45 + 90 + 45 = 180. The road after the exit is judged
    // too, which takes record 4; a leg of four records ends before it and nothing is recognized.
    leg.key("CURVE_ANGLE").doubles = {{1, 90.0}, {2, 45.0}, {4, 10.0}};
  };
  const Case cases[] = {
      {"in place, both unnamed",
       3,
       [](Uturn_leg& leg) {
         leg.key("TOAZIMUTH").doubles[0] = 10.0;
         // Straight back from 10 is 190, so 188 is 2 off and still a U-turn; the next case's 185
         // is 5 off and is not.
         leg.key("FROMAZIMUTH").doubles[1] = 188.0;
       },
       {{1, 0, 1}}},
      {"in place, 5 degrees off",
       3,
       [](Uturn_leg& leg) {
         leg.key("TOAZIMUTH").doubles[0] = 10.0;
         leg.key("FROMAZIMUTH").doubles[1] = 185.0;
       },
       {}},
      {"in place, names differ",
       3,
       [](Uturn_leg& leg) {
         leg.names({"A", "B"});
         leg.key("FROMAZIMUTH").doubles[1] = 180.0;
       },
       {}},
      {"in place twice: one blocks nothing",
       3,
       [](Uturn_leg& leg) {
         // Each result ends at the record before its own, so the first covers nothing that would
         // make the second be skipped.
         leg.key("FROMAZIMUTH").doubles = {{1, 180.0}, {2, 180.0}};
       },
       {{1, 0, 1}, {2, 1, 2}}},
      {"over a connector", 5, connector, {{2, 2, 3}}},
      {"connector: first road two-way",
       5,
       [&](Uturn_leg& leg) {
         connector(leg);
         leg.key("ONEWAY").bools[1] = false;
       },
       {}},
      {"connector: turned into at 3 degrees",
       5,
       [&](Uturn_leg& leg) {
         connector(leg);
         // 3 + 177 is still 180, so it is the slight first turn that rules this out, not the sum.
         leg.key("TURNANGLE").doubles = {{2, 3.0}, {3, 177.0}};
       },
       {}},
      {"connector: no intersection",
       5,
       [&](Uturn_leg& leg) {
         connector(leg);
         leg.key("FROMVALENCY").ints.clear();
       },
       {}},
      {"connector longer than the threshold", 5, connector, {}, 9.9},
      {"connector: a sharp turn back on it",
       5,
       [&](Uturn_leg& leg) {
         connector(leg);
         // Again 180 in all, but 170 of it in one turn back.
         leg.key("TURNANGLE").doubles = {{2, 10.0}, {3, 170.0}};
       },
       {}},
      {"over two connectors, the next records skipped",
       6,
       [](Uturn_leg& leg) {
         // Would be a U-turn in place at 3 (Link to Link) but lies inside
         // the one at 2; the one in place at 5 is recognized.
         leg.names({"Main", "Main", "Link", "Link", "Main", "Main"});
         leg.key("ONEWAY").bools[1] = true;
         leg.key("FROMVALENCY").ints[2] = 2;
         // Turns of 90 at 2 and at 4 make 180, with no turn set at record 3, so both Link records
         // lie in one U-turn.
         leg.key("TURNANGLE").doubles = {{2, 90.0}, {4, 90.0}};
         leg.key("FROMAZIMUTH").doubles = {{3, 180.0}, {5, 180.0}};
       },
       {{2, 3, 4}, {5, 4, 5}}},
      {"over a ramp, judged where it ends", 6, ramp, {{1, 3, 4}}},
      {"over a ramp named alike: only its end counts",
       6,
       [&](Uturn_leg& leg) {
         ramp(leg);
         leg.names({"Main", "Main", "Main", "Main", "Main", "Main"});
         // By record 3 the turns reach 90 + 90 = 180 on a road named Main, but that is still the
         // ramp. Where it ends, at record 4, they make 270, so there is no U-turn.
         leg.key("TURNANGLE").doubles = {{1, 90.0}, {3, 90.0}, {4, 90.0}};
       },
       {}},
      {"ramp ends on another class",
       6,
       [&](Uturn_leg& leg) {
         ramp(leg);
         // The road after the ramp must have the class of the road before it.
         leg.classes({{4, Class::highway}});
       },
       {}},
      {"through a roundabout, by its own threshold", 5, roundabout, {{1, 2, 3}}, 5.0, 100.0},
      {"roundabout longer than its threshold", 5, roundabout, {}, 100.0, 15.0},
      {"roundabout: the road after turns away",
       5,
       [&](Uturn_leg& leg) {
         roundabout(leg);
         leg.key("TURNANGLE").doubles[4] = 90.0;
       },
       {}},
      {"roundabout at the end of the leg", 4, roundabout, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Uturn_leg leg(c.count);
    c.build(leg);
    UTurn_recognizer recognizer("uturn", "ClassChange", c.connection, c.roundabout);
    const auto& groups = leg.run(recognizer);
    const auto all = flatten(groups);
    // Sizes are asserted first, as the loop indexes c.expected by the results found; the expected
    // rows must be listed in the order flatten gives the results.
    ASSERT_EQ(all.size(), c.expected.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
      const Expected& e = c.expected[i];
      ASSERT_EQ(groups[static_cast<std::size_t>(e.record)].size(), 1u);
      EXPECT_EQ(all[i]->type, Recognition_result::Result_type::maneuver);
      EXPECT_EQ(all[i]->start, Position(e.record, 0.0));
      EXPECT_EQ(all[i]->end.record, e.end_record);
      EXPECT_EQ(all[i]->end.fraction, 1.0);
      EXPECT_EQ(all[i]->maneuver_type, 9);
      EXPECT_EQ(extra_int(*all[i], Extra::cross_record), e.record);
      EXPECT_EQ(extra_int(*all[i], Extra::maneuver_record), e.maneuver_record);
      EXPECT_EQ(extra_int(*all[i], Extra::recognizer_type), 9);
    }
  }
}

// Onto the parallel carriageway: the one-way record r runs back beside r - 1
// under the same name, turned into at an intersection.
TEST(UTurn_recognizer_test, onto_the_parallel_carriageway) {
  struct Case {
    const char* name;
    // Applied to a leg that is recognized as built, so a case shows what its own departure does.
    std::function<void(Uturn_leg&)> change;
    bool recognized;
  };
  // Parallel means TOAZIMUTH of record 2 within 5 of 180, limit included: 175 passes, 174 does
  // not. The in-place shape is stricter and rejects 5 off.
  const Case cases[] = {
      {"as built", [](Uturn_leg&) {}, true},
      {"record r two-way", [](Uturn_leg& leg) { leg.key("ONEWAY").bools[2] = false; }, false},
      {"6 degrees from parallel", [](Uturn_leg& leg) { leg.key("TOAZIMUTH").doubles[2] = 174.0; }, false},
      {"5 degrees from parallel", [](Uturn_leg& leg) { leg.key("TOAZIMUTH").doubles[2] = 175.0; }, true},
      {"turn of 44 degrees", [](Uturn_leg& leg) { leg.key("TURNANGLE").doubles[2] = 44.0; }, false},
      {"another class", [](Uturn_leg& leg) { leg.key("ROADGROUP").ints[2] = 2; }, false},
      {"name ends after it", [](Uturn_leg& leg) { leg.key("BASE_NAME").texts[3] = "Other"; }, false},
      {"name goes on along an adjacent edge",
       [](Uturn_leg& leg) {
         leg.key("BASE_NAME").texts[3] = "Other";
         leg.key("FROMVALENCY").ints[3] = 2;
         // Two edges leave the end of record 2. The route goes on under the name Other, yet the
         // carriageway's name continues if the edge at index 1 still bears Main.
         leg.key("ADJACENCIES").lists[2] = {0, 1};
         leg.key("BASE_NAME").adjacent_texts[{2, 1}] = "Main";
       },
       true},
      {"no adjacent edge bears it",
       [](Uturn_leg& leg) {
         leg.key("BASE_NAME").texts[3] = "Other";
         leg.key("FROMVALENCY").ints[3] = 2;
         leg.key("ADJACENCIES").lists[2] = {0, 1};
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Uturn_leg leg(4);
    leg.names({"Main", "Main", "Main", "Main"});
    // Record 2 starts at 90 and ends at 180: it leaves record 1, heading 0, at a right angle and
    // bends round, so it is no U-turn in place. Record 3 starts at 180, just as record 2 ended, so
    // nothing is found there either.
    leg.key("FROMAZIMUTH").doubles = {{1, 0.0}, {2, 90.0}, {3, 180.0}};
    leg.key("TOAZIMUTH").doubles = {{1, 0.0}, {2, 180.0}};
    leg.key("FROMVALENCY").ints[2] = 2;
    leg.key("TURNANGLE").doubles[2] = 90.0;
    leg.key("ONEWAY").bools[2] = true;
    // Comes last so that a case overrides the values set above.
    c.change(leg);
    UTurn_recognizer recognizer("uturn", "ClassChange", 100.0, 100.0);
    const auto& groups = leg.run(recognizer);
    const auto all = flatten(groups);
    ASSERT_EQ(all.size(), c.recognized ? 1u : 0u);
    if (!c.recognized) continue;
    EXPECT_EQ(groups[2].size(), 1u);
    EXPECT_EQ(all[0]->start, Position(2, 0.0));
    EXPECT_EQ(all[0]->end, Position(1, 1.0));
    EXPECT_EQ(extra_int(*all[0], Extra::maneuver_record), 2);
    EXPECT_EQ(all[0]->turn_angle, 90.0);
  }
}

TEST(UTurn_recognizer_test, takes_no_part_without_its_keys) {
  // Built without data, unlike the double-turn recognizer, so one instance can face all the legs
  // below; keys and fact name are checked in start.
  UTurn_recognizer recognizer("uturn", "ClassChange", 1.0, 1.0);
  for (const std::string& missing : uturn_keys_) {
    SCOPED_TRACE(missing);
    std::vector<std::string> keys;
    for (const std::string& key : uturn_keys_)
      if (key != missing) keys.push_back(key);
    Leg leg(3, keys);
    EXPECT_FALSE(recognizer.start(*leg.data));
  }
  // The full set starts, which shows that the refusals above come from the missing key.
  Uturn_leg leg(3);
  EXPECT_TRUE(recognizer.start(*leg.data));
  UTurn_recognizer unknown_fact("uturn", "Nope", 1.0, 1.0);
  EXPECT_FALSE(unknown_fact.start(*leg.data));
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
