// The conflict resolver over hand-built result groups: the ten actions
// (with the default style's rules where it has them), rescans after an id
// change, priorities, distance thresholds and the errors of initialize.
#include "routing/directions/recognition/conflict_resolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "routing/directions/recognition/recognition_launcher.h"
#include "tests/routing/directions/recognition/recognition_test_leg.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Conflict_config_ = Directions_configuration;
using Conflict_act_ = Directions_configuration::Conflict_resolve_action;
using Conflict_pos_ = Recognition_result::Position;
using Conflict_extra_type_ = Recognition_result::Extra_data_type;
using Conflict_units_ = Geodatabase::Transportation_network_definition::Attribute_units;

// One hand-built result: the record list it sits in, its id and span.
struct Conflict_spec_ {
  // Index of the record list, given apart from the start because the two can differ after
  // resolving: a replaced primary stays in list 1 while its span moves to record 2.
  int list;
  const char* id;
  Conflict_pos_ start;
  Conflict_pos_ end;
  double turn_angle = 0.0;
  // Keys are the numeric values of the extra data types, the same numbers that conflict_text_
  // prints after the x.
  std::map<int, int> ints = {};
};

// The defaults describe a rule that keeps the primary's id, names no origin and has no distance
// limit; the invalid threshold stands for the missing limit.
Conflict_config_::Conflict conflict_rule_(const char* primary, const char* secondary, Conflict_act_ action,
                                          int priority = 1, const char* result = "", const char* origin = "",
                                          double threshold = Conflict_config_::Conflict::s_invalid_distance_threshold) {
  return Conflict_config_::Conflict(primary, secondary, action, priority, result, origin, threshold);
}

Conflict_resolver::Result_groups conflict_groups_(int records, const std::vector<Conflict_spec_>& specs) {
  // One list for each record, empty where no spec names it. A spec's list must be below the record
  // count, since it is used as an index without a check.
  Conflict_resolver::Result_groups groups(static_cast<std::size_t>(records));
  for (const Conflict_spec_& spec : specs) {
    auto result = std::make_unique<Recognition_result>(spec.id, Recognition_result::Result_type::maneuver);
    result->set_position(spec.start, spec.end);
    result->turn_angle = spec.turn_angle;
    for (const auto& datum : spec.ints) result->set_extra(static_cast<Conflict_extra_type_>(datum.first), datum.second);
    // The groups own the results, so a result the resolver drops is destroyed with its pointer.
    // Specs for the same list keep their order, which the expected texts rely on.
    groups[static_cast<std::size_t>(spec.list)].push_back(std::move(result));
  }
  return groups;
}

// "list: id start-end [angle] [xN=value]" for every result, in list order,
// "; " between results.
std::string conflict_text_(const Conflict_resolver::Result_groups& groups) {
  std::string text;
  for (std::size_t list = 0; list < groups.size(); ++list) {
    for (const auto& result : groups[list]) {
      char span[96];
      // The %g format drops trailing zeros, so a position of 3 and 0.5 prints as 3:0.5 and one of
      // 2 and 1.0 as 2:1.
      std::snprintf(span, sizeof span, "%zu: %s %d:%g-%d:%g", list, result->recognizer_name().c_str(),
                    result->start.record, result->start.fraction, result->end.record, result->end.fraction);
      if (!text.empty()) text += "; ";
      text += span;
      // A zero angle is left out and others are cut to whole degrees, so the cases use whole
      // angles.
      if (result->turn_angle != 0.0) text += " a" + std::to_string(static_cast<int>(result->turn_angle));
      // Probes the whole range of types instead of the expected ones, so a datum that should have
      // been dropped shows up in the text and fails the comparison.
      for (int type = 0; type <= 26; ++type) {
        int value = 0;
        if (result->get_extra(static_cast<Conflict_extra_type_>(type), value))
          text += " x" + std::to_string(type) + "=" + std::to_string(value);
      }
      // The second turn angle is a double and is read separately, which puts x20 after the integer
      // data whatever its number.
      double second_angle = 0.0;
      if (result->get_extra(Conflict_extra_type_::second_turn_angle, second_angle))
        text += " x20=" + std::to_string(static_cast<int>(second_angle));
    }
  }
  return text;
}

struct Conflict_case_ {
  const char* name;
  std::vector<Conflict_config_::Conflict> rules;  // empty: the default style's
  std::vector<Conflict_spec_> results;
  std::string expected;
};

void check_conflict_cases_(const std::vector<Conflict_case_>& cases) {
  // Loaded once and shared; the assertion stops here if the style is missing, before its conflicts
  // are read through the pointer.
  const auto style = Conflict_config_::create_by_id("ZA Duruzed");
  ASSERT_NE(style, nullptr);
  for (const Conflict_case_& c : cases) {
    SCOPED_TRACE(c.name);
    Recognition_test::Leg leg(8);
    // A new resolver for each case, so rules from one case cannot act in the next.
    Conflict_resolver resolver;
    resolver.initialize(c.rules.empty() ? style->conflicts : c.rules, Conflict_units_::meters);
    auto groups = conflict_groups_(8, c.results);
    // Resolving edits the groups in place. Comparing the full text afterwards also catches a
    // result that was lost, moved or changed without being part of the rule.
    resolver.resolve(*leg.data, groups);
    EXPECT_EQ(conflict_text_(groups), c.expected);
  }
}

// Three actions that differ at the edges of the primary's span. Restrict counts the end as inside:
// with a span of 1:0 to 3:0.5, a turn at 3:0.5 goes and one at 3:0.75 stays. Restrict continuation
// leaves the end out, so a turn at the ramp's end 3:0 stays. Restrict beginning removes a
// secondary at the primary's own start; a later one stays, and its record is noted on the primary,
// as x19=1 for a U-turn in record 1.
TEST(Conflict_resolver, restrict_actions) {
  const auto restrict = Conflict_act_::restrict;
  // Two edge cases deserve care. An end of 2:1 is the same place as 3:0, so list 3 must be
  // searched too. And Turn290647 must match neither rule naming Turn8004: taken for it, it would
  // remove the simple turn or be removed by the elevation.
  check_conflict_cases_({
      {"a turn beginning inside the elevation goes",
       {conflict_rule_("Elevation", "SimpleTurn", restrict)},
       {{1, "Elevation", {1, 0.0}, {3, 0.5}}, {2, "SimpleTurn", {2, 0.0}, {2, 0.0}}},
       "1: Elevation 1:0-3:0.5"},
      {"one beginning at its end goes too",
       {conflict_rule_("Elevation", "SimpleTurn", restrict)},
       {{1, "Elevation", {1, 0.0}, {3, 0.5}}, {3, "SimpleTurn", {3, 0.5}, {3, 0.5}}},
       "1: Elevation 1:0-3:0.5"},
      {"one beginning after its end stays",
       {conflict_rule_("Elevation", "SimpleTurn", restrict)},
       {{1, "Elevation", {1, 0.0}, {3, 0.5}}, {3, "SimpleTurn", {3, 0.75}, {3, 0.75}}},
       "1: Elevation 1:0-3:0.5; 3: SimpleTurn 3:0.75-3:0.75"},
      {"one beginning before it stays (not in the primary's span)",
       {conflict_rule_("Elevation", "SimpleTurn", restrict)},
       {{1, "SimpleTurn", {1, 0.0}, {1, 0.0}}, {1, "Elevation", {1, 0.5}, {3, 0.5}}},
       "1: SimpleTurn 1:0-1:0; 1: Elevation 1:0.5-3:0.5"},
      {"the rule is directed: the turn as primary restricts nothing",
       {conflict_rule_("SimpleTurn", "Elevation", restrict)},
       {{1, "Elevation", {1, 0.0}, {3, 0.5}}, {2, "SimpleTurn", {2, 0.0}, {2, 0.0}}},
       "1: Elevation 1:0-3:0.5; 2: SimpleTurn 2:0-2:0"},
      {"ids sharing a hash are told apart",
       {conflict_rule_("Turn8004", "SimpleTurn", restrict), conflict_rule_("Elevation", "Turn8004", restrict)},
       {{1, "Turn290647", {1, 0.0}, {3, 0.5}},
        {2, "SimpleTurn", {2, 0.0}, {2, 0.0}},
        {1, "Elevation", {1, 0.0}, {3, 0.5}}},
       "1: Turn290647 1:0-3:0.5; 1: Elevation 1:0-3:0.5; 2: SimpleTurn 2:0-2:0"},
      {"an end at 1.0 scans the next record",
       {conflict_rule_("Elevation", "SimpleTurn", restrict)},
       {{1, "Elevation", {1, 0.0}, {2, 1.0}}, {3, "SimpleTurn", {3, 0.0}, {3, 0.0}}},
       "1: Elevation 1:0-2:1"},
      // The default style: RampOn restricts the continuation of a simple turn.
      {"restrict continuation keeps a turn at the ramp's end",
       {},
       {{1, "RampOn", {1, 0.0}, {3, 0.0}}, {3, "SimpleTurn", {3, 0.0}, {3, 0.0}}},
       "1: RampOn 1:0-3:0; 3: SimpleTurn 3:0-3:0"},
      {"and removes one inside",
       {},
       {{1, "RampOn", {1, 0.0}, {3, 0.0}}, {2, "SimpleTurn", {2, 0.5}, {2, 0.5}}},
       "1: RampOn 1:0-3:0"},
      // Stop / UTurn: restrict beginning.
      {"restrict beginning removes a U-turn at the stop's start",
       {},
       {{0, "Stop", {0, 0.0}, {2, 0.0}}, {0, "UTurn", {0, 0.0}, {1, 0.0}}},
       "0: Stop 0:0-2:0"},
      {"and marks the restricted record of a later one",
       {},
       {{0, "Stop", {0, 0.0}, {2, 0.0}}, {1, "UTurn", {1, 0.5}, {2, 0.0}}},
       "0: Stop 0:0-2:0 x19=1; 1: UTurn 1:0.5-2:0"},
  });
}

// Merge removes the secondary and stretches the primary over it; extend stretches the primary but
// keeps the secondary. Absorb needs the secondary to end within the primary: one ending at 3:0
// inside 1:0 to 4:0 goes, one ending at 5:0 stays. Merge beginning needs equal starts, and merge
// ending needs the secondary to start exactly at the primary's end, so 2:0.25 against an end of
// 2:0.5 changes nothing.
TEST(Conflict_resolver, merge_extend_absorb_replace) {
  const auto merge = Conflict_act_::merge;
  // In the double turn the first arc's 90 stays the main angle and the second's 270 moves to x20,
  // while x4 ends up as the second arc's 3. Replacing works the other way round: N takes B's span,
  // 2:0 to 3:0.5, but keeps A's angle of 30 and its data. A replace rule without a result id
  // simply deletes the side it names.
  check_conflict_cases_({
      {"two turning arcs merge into a double turn",
       {conflict_rule_("TurningArc", "TurningArc", merge, 1, "DoubleTurn", "SecondTurningArc")},
       {{2, "TurningArc", {2, 0.0}, {3, 0.5}, 90.0, {{4, 2}}}, {3, "TurningArc", {3, 0.5}, {4, 1.0}, 270.0, {{4, 3}}}},
       "2: DoubleTurn 2:0-4:1 a90 x4=3 x6=5 x20=270"},
      {"merge needs the secondary to begin by the primary's end",
       {conflict_rule_("A", "B", merge, 1, "C")},
       {{2, "A", {2, 0.0}, {3, 0.5}}, {3, "B", {3, 0.75}, {4, 0.0}}},
       "2: A 2:0-3:0.5; 3: B 3:0.75-4:0"},
      // RampOn + Roundabout -> RampTo by extension, the roundabout kept.
      {"extend keeps the secondary and marks the origin",
       {},
       {{1, "RampOn", {1, 0.0}, {2, 0.0}, 45.0, {{3, 2}, {19, 7}}}, {2, "Roundabout", {2, 0.0}, {4, 0.25}}},
       "1: RampTo 1:0-4:0.25 a45 x3=2 x6=4; 2: Roundabout 2:0-4:0.25"},
      {"extend without result keeps the id and the longer end",
       {conflict_rule_("A", "B", Conflict_act_::extend)},
       {{1, "A", {1, 0.0}, {5, 0.0}}, {2, "B", {2, 0.0}, {3, 0.0}}},
       "1: A 1:0-5:0; 2: B 2:0-3:0"},
      // UTurn absorbs a ramp it contains.
      {"absorb a contained ramp",
       {},
       {{1, "UTurn", {1, 0.0}, {4, 0.0}}, {2, "RampOn", {2, 0.0}, {3, 0.0}}},
       "1: UTurnViaRamp 1:0-4:0"},
      {"absorb nothing that reaches beyond",
       {},
       {{1, "UTurn", {1, 0.0}, {4, 0.0}}, {2, "RampOn", {2, 0.0}, {5, 0.0}}},
       "1: UTurn 1:0-4:0; 2: RampOn 2:0-5:0"},
      {"merge beginning at the same start",
       {conflict_rule_("A", "B", Conflict_act_::merge_beginning)},
       {{1, "A", {1, 0.0}, {2, 0.0}}, {1, "B", {1, 0.0}, {3, 0.0}}},
       "1: A 1:0-3:0"},
      {"merge beginning nothing at another start",
       {conflict_rule_("A", "B", Conflict_act_::merge_beginning)},
       {{1, "A", {1, 0.0}, {2, 0.0}}, {1, "B", {1, 0.5}, {3, 0.0}}},
       "1: A 1:0-2:0; 1: B 1:0.5-3:0"},
      // Roundabout / UTurn at priority 3 (the absorb of priority 2 fails: the
      // U-turn reaches beyond).
      {"merge ending where the primary ends",
       {},
       {{1, "Roundabout", {1, 0.0}, {2, 0.5}}, {2, "UTurn", {2, 0.5}, {4, 0.0}}},
       "1: Roundabout 1:0-4:0"},
      {"merge ending nothing that starts earlier",
       {conflict_rule_("Roundabout", "UTurn", Conflict_act_::merge_ending)},
       {{1, "Roundabout", {1, 0.0}, {2, 0.5}}, {2, "UTurn", {2, 0.25}, {4, 0.0}}},
       "1: Roundabout 1:0-2:0.5; 2: UTurn 2:0.25-4:0"},
      // ComplexTurn / UTurn: replace primary without result deletes it.
      {"replace primary without result",
       {},
       {{1, "ComplexTurn", {1, 0.0}, {2, 0.0}}, {2, "UTurn", {2, 0.0}, {3, 0.0}}},
       "2: UTurn 2:0-3:0"},
      {"replace primary with result over the secondary's span",
       {conflict_rule_("A", "B", Conflict_act_::replace_primary, 1, "N")},
       {{1, "A", {1, 0.0}, {2, 0.0}, 30.0, {{4, 1}, {16, 2}}}, {2, "B", {2, 0.0}, {3, 0.5}, 60.0, {{4, 9}}}},
       "1: N 2:0-3:0.5 a30 x4=1 x16=2; 2: B 2:0-3:0.5 a60 x4=9"},
      // Stop / SimpleTurn: the turn becomes a turn after the stop.
      {"replace secondary with result",
       {},
       {{0, "Stop", {0, 0.0}, {2, 0.0}}, {1, "SimpleTurn", {1, 0.5}, {2, 0.0}, 90.0, {{4, 1}}}},
       "0: Stop 0:0-2:0; 1: TurnAfterStop 1:0.5-2:0 a90 x4=1"},
      {"replace secondary without result",
       {conflict_rule_("A", "B", Conflict_act_::replace_secondary)},
       {{1, "A", {1, 0.0}, {2, 0.0}}, {2, "B", {2, 0.0}, {3, 0.0}}},
       "1: A 1:0-2:0"},
  });
}

// A rule's effect can change which rules apply next, so these cases fix the order of work: lower
// priority numbers first, the earlier rule for the same pair, and a fresh scan when a primary gets
// a new id.
TEST(Conflict_resolver, rescans_priorities_and_thresholds) {
  const auto restrict = Conflict_act_::restrict;
  const auto extend = Conflict_act_::extend;
  // In the first case D is passed while the primary is still A; once B turns it into C, the rule
  // for C and D must go back and remove D. In the second, C removes A at priority 1, so A is gone
  // before it could restrict B at priority 2. In the cycle the id ends as A again, so the point is
  // that resolve returns at all.
  check_conflict_cases_({
      {"a new id rescans the results already passed",
       {conflict_rule_("A", "B", extend, 1, "C"), conflict_rule_("C", "D", restrict)},
       {{2, "A", {2, 0.0}, {4, 1.0}}, {2, "D", {2, 0.5}, {2, 0.5}}, {3, "B", {3, 0.0}, {3, 0.0}}},
       "2: C 2:0-4:1; 3: B 3:0-3:0"},
      {"priorities run in order, whatever the style order",
       {conflict_rule_("A", "B", restrict, 2), conflict_rule_("C", "A", restrict, 1)},
       {{1, "A", {1, 0.0}, {2, 1.0}}, {1, "C", {1, 0.0}, {3, 1.0}}, {2, "B", {2, 0.0}, {2, 0.0}}},
       "1: C 1:0-3:1; 2: B 2:0-2:0"},
      {"the first rule of a pair wins",
       {conflict_rule_("A", "B", Conflict_act_::restrict_continuation), conflict_rule_("A", "B", restrict)},
       {{1, "A", {1, 0.0}, {2, 0.0}}, {2, "B", {2, 0.0}, {2, 0.0}}},
       "1: A 1:0-2:0; 2: B 2:0-2:0"},
      {"rules feeding each other in a cycle end",
       {conflict_rule_("A", "B", extend, 1, "C"), conflict_rule_("C", "B", extend, 1, "A")},
       {{1, "A", {1, 0.0}, {3, 0.0}}, {2, "B", {2, 0.0}, {2, 0.0}}},
       "1: A 1:0-3:0; 2: B 2:0-2:0"},
  });
}

TEST(Conflict_resolver, lengths_in_the_network_units) {
  Recognition_test::Leg leg(8);
  // Equal lengths make the distance to a secondary simply 400 times its record number: 800 at
  // record 2, 1200 at record 3 and 2800 at record 7, the last being beyond 2640 ft.
  for (int r = 0; r < 8; ++r) leg.key("LENGTH").doubles[r] = 400.0;
  struct Case {
    Conflict_units_ units;
    int secondary_record;
    bool removed;
  };
  // 0.5 mi is 804.672 m, 2640 ft: two records of 400 are within in meters,
  // three are not; in feet even three are.
  const Case cases[] = {{Conflict_units_::meters, 2, true},
                        {Conflict_units_::meters, 3, false},
                        {Conflict_units_::feet, 3, true},
                        {Conflict_units_::feet, 7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondary_record);
    Conflict_resolver resolver;
    // The 0.5 is in miles and is converted with the units given here, so the same rule reaches a
    // different number of records in meters and in feet.
    resolver.initialize({conflict_rule_("A", "B", Conflict_act_::restrict, 1, "", "", 0.5)}, c.units);
    // A covers the whole leg and would restrict B anywhere in it, which leaves the threshold alone
    // to decide.
    auto groups = conflict_groups_(
        8, {{0, "A", {0, 0.0}, {7, 1.0}}, {c.secondary_record, "B", {c.secondary_record, 0.0}, {7, 1.0}}});
    resolver.resolve(*leg.data, groups);
    // B is the sole result in its list, since A sits in list 0, so an empty list means that B was
    // removed.
    EXPECT_EQ(groups[static_cast<std::size_t>(c.secondary_record)].empty(), c.removed);
  }
}

// A failed initialize must leave the resolver as it was. One resolver goes through all the
// failures, and its first rule is tried at the end.
TEST(Conflict_resolver, initialize_errors_keep_the_old_rules) {
  Recognition_test::Leg leg(4);
  Conflict_resolver resolver;
  resolver.initialize({conflict_rule_("A", "B", Conflict_act_::restrict)}, Conflict_units_::meters);
  struct Case {
    Conflict_config_::Conflict rule;
    const char* message;
  };
  // 10 and -1 lie just outside the ten actions, at either side. The last rule has a valid action
  // but a distance threshold, which cannot be converted to minutes.
  const Case cases[] = {
      {conflict_rule_("X", "Y", static_cast<Conflict_act_>(10)), "Unknown conflict resolve action"},
      {conflict_rule_("X", "Y", static_cast<Conflict_act_>(-1)), "Unknown conflict resolve action"},
      {conflict_rule_("X", "Y", Conflict_act_::restrict, 1, "", "", 0.5), "Unsupported conversion"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      // The valid rule for C and D comes before the bad one, so loading rules straight into the
      // resolver would leave it behind after the exception.
      resolver.initialize({conflict_rule_("C", "D", Conflict_act_::restrict), c.rule}, Conflict_units_::minutes);
      // Records the failure and carries on, so the remaining cases still run.
      ADD_FAILURE() << "no exception";
    } catch (const std::exception& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  // Both pairs are placed so that a restrict rule would remove the secondary: B lies inside A, and
  // D inside C. B going shows that the old rule survived; D staying shows that nothing of the
  // failed sets was kept.
  auto groups = conflict_groups_(4, {{0, "A", {0, 0.0}, {3, 1.0}},
                                     {1, "B", {1, 0.0}, {1, 0.0}},
                                     {1, "C", {1, 0.0}, {3, 1.0}},
                                     {2, "D", {2, 0.0}, {2, 0.0}}});
  resolver.resolve(*leg.data, groups);
  EXPECT_EQ(conflict_text_(groups), "0: A 0:0-3:1; 1: C 1:0-3:1; 2: D 2:0-2:0");
}

// The launcher resolves before it evaluates: a turn inside a ferry ride goes,
// with the style's rule, before the evaluator sees it.
TEST(Conflict_resolver, in_the_launcher) {
  Recognition_test::Leg leg(4, {"Ferry", "Turn"});
  // The ferry and the first turn share the pair 0, 1 and so begin at the same place; the second
  // turn, from 2, 3, begins at record 3.
  leg.key("Ferry").facts = {{0, 1}};
  leg.key("Turn").facts = {{0, 1}, {2, 3}};
  Conflict_config_::Style style;
  const auto simple = Conflict_config_::Recognizer_type::simple;
  const std::map<Conflict_config_::Recognizer_parameter, std::string> none;
  style.recognizers.emplace_back("Ferry", simple, "@Ferry", none);
  style.recognizers.emplace_back("SimpleTurn", simple, "@Turn", none);
  // Both ids get an evaluator, so the first turn's absence below comes from the conflict rule and
  // not from a lack of instructions.
  for (const char* id : {"Ferry", "SimpleTurn"})
    style.evaluators.emplace_back(id, Conflict_config_::Evaluator_type::single,
                                  std::vector<Conflict_config_::Instruction>{Conflict_config_::Instruction(
                                      Conflict_config_::Instruction_type::turn, id, "", "")});
  style.conflicts.push_back(conflict_rule_("Ferry", "SimpleTurn", Conflict_act_::restrict));
  Recognition_launcher launcher;
  // The style has to be set before execute, since it brings the recognizers, evaluators and
  // conflict rules; the units serve to convert rule thresholds.
  launcher.set_style(style, *leg.data, Conflict_units_::meters);
  Recognition_launcher::Result_groups groups;
  launcher.execute(*leg.data, groups);
  // Rule-based results begin and end at their record's start until they
  // are linked: the turn at the ferry's start goes, the one at 3 stays.
  const auto all = Recognition_test::flatten(groups);
  // Stops the test on a wrong count, because the checks below index both results.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->recognizer_name(), "Ferry");
  // This end comes from linking, which stretches the ferry up to the next turn. A restrict rule
  // applied to that span would also take the turn at 3:0, as an end of 2:1 reaches the next
  // record's start. Resolving must therefore come before linking.
  EXPECT_EQ(all[0]->end, Conflict_pos_(2, 1.0));
  EXPECT_EQ(all[1]->recognizer_name(), "SimpleTurn");
  EXPECT_EQ(all[1]->start, Conflict_pos_(3, 0.0));
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
