// The recognition results evaluator over hand-built results: which
// instruction a result gets, the record pair its rules judge, and which
// results disappear.
#include "routing/directions/recognition/recognition_results_evaluator.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "routing/directions/recognition/recognition_launcher.h"
#include "tests/routing/directions/recognition/recognition_test_leg.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Evaluated_config_ = Directions_configuration;
using Evaluated_type_ = Directions_configuration::Instruction_type;
using Evaluated_extra_ = Recognition_result::Extra_data_type;
using Evaluated_position_ = Recognition_result::Position;

// A fact "Ok" that holds only for the record pairs a case lists, so that a
// rule "@Ok" shows which pair the evaluator judged.
struct Evaluated_leg_ : Recognition_test::Leg {
  Evaluated_leg_() : Leg(20, {"Ok", "Other"}) {}
};

Evaluated_config_::Instruction instruction_(Evaluated_type_ type, const std::string& resource,
                                            const std::string& rule = "", const std::string& keyed = "") {
  return Evaluated_config_::Instruction(type, resource, rule, keyed);
}

struct Evaluated_result_ {
  Evaluated_position_ start{0, 0.0};
  Evaluated_position_ end{0, 0.0};
  int restricted_record = -1;  // extra datum 19 when not negative
  int maneuver_record = -1;    // extra datum 4 when not negative
  int maneuver_type = 0;
};

std::unique_ptr<Recognition_result> make_evaluated_(const std::string& id, const Evaluated_result_& spec) {
  auto result = std::make_unique<Recognition_result>(id, Recognition_result::Result_type::maneuver);
  result->set_position(spec.start, spec.end);
  if (spec.restricted_record >= 0) result->set_extra(Evaluated_extra_::restricted_record, spec.restricted_record);
  if (spec.maneuver_record >= 0) result->set_extra(Evaluated_extra_::maneuver_record, spec.maneuver_record);
  result->maneuver_type = spec.maneuver_type;
  return result;
}

TEST(Recognition_results_evaluator, chooses_the_first_accepting_instruction) {
  struct Case {
    const char* name;
    std::vector<Evaluated_config_::Instruction> instructions;
    Evaluated_result_ result;
    std::set<std::pair<int, int>> ok;  // pairs where @Ok holds
    bool kept;
    std::string resource;
    int instruction_type;
    int maneuver_type;
    std::string keyed;
  };
  const Evaluated_type_ turn = Evaluated_type_::turn;
  const Case cases[] = {
      {"first without rule", {instruction_(turn, "A"), instruction_(turn, "B", "@Ok")}, {}, {}, true, "A", 0, 0, ""},
      {"failed rule, then no rule chosen unevaluated",
       {instruction_(turn, "A", "@Ok"), instruction_(turn, "B"), instruction_(turn, "C", "@Ok")},
       {{3, 0.0}, {4, 1.0}},
       {},
       true,
       "B",
       0,
       0,
       ""},
      {"second rule holds",
       {instruction_(turn, "A", "@Other"), instruction_(turn, "B", "@Ok")},
       {{3, 0.0}, {4, 1.0}},
       {{2, 4}},
       true,
       "B",
       0,
       0,
       ""},
      {"only rule false", {instruction_(turn, "A", "@Ok")}, {{3, 0.0}, {4, 1.0}}, {}, false, "", 0, 0, ""},
      {"from record 0 to 3: first index 2",
       {instruction_(turn, "A", "@Ok")},
       {{0, 0.0}, {3, 1.0}},
       {{2, 3}},
       true,
       "A",
       0,
       0,
       ""},
      {"from record 5: first index 4",
       {instruction_(turn, "A", "@Ok")},
       {{5, 0.0}, {7, 0.5}},
       {{4, 7}},
       true,
       "A",
       0,
       0,
       ""},
      {"within record 0: first index 0",
       {instruction_(turn, "A", "@Ok")},
       {{0, 0.0}, {0, 1.0}},
       {{0, 0}},
       true,
       "A",
       0,
       0,
       ""},
      {"restricted record before maneuver record",
       {instruction_(turn, "A", "@Ok")},
       {{5, 0.0}, {7, 0.0}, 12, 9},
       {{4, 12}},
       true,
       "A",
       0,
       0,
       ""},
      {"maneuver record", {instruction_(turn, "A", "@Ok")}, {{5, 0.0}, {7, 0.0}, -1, 9}, {{4, 9}}, true, "A", 0, 0, ""},
      {"a set maneuver type stays",
       {instruction_(Evaluated_type_::u_turn, "U")},
       {{1, 0.0}, {1, 1.0}, -1, -1, 5},
       {},
       true,
       "U",
       1,
       5,
       ""},
      {"u-turn implies 9", {instruction_(Evaluated_type_::u_turn, "U")}, {}, {}, true, "U", 1, 9, ""},
      {"ferry 10", {instruction_(Evaluated_type_::ferry, "F")}, {}, {}, true, "F", 2, 10, ""},
      {"header 18", {instruction_(Evaluated_type_::header, "H")}, {}, {}, true, "H", 3, 18, ""},
      {"footer 1", {instruction_(Evaluated_type_::footer, "H")}, {}, {}, true, "H", 4, 1, ""},
      {"depart 18", {instruction_(Evaluated_type_::depart, "D")}, {}, {}, true, "D", 5, 18, ""},
      {"arrive 1", {instruction_(Evaluated_type_::arrive, "A")}, {}, {}, true, "A", 6, 1, ""},
      {"fork none", {instruction_(Evaluated_type_::fork, "F")}, {}, {}, true, "F", 7, 0, ""},
      {"event none", {instruction_(Evaluated_type_::event, "E")}, {}, {}, true, "E", 9, 0, ""},
      {"roundabout 11", {instruction_(Evaluated_type_::roundabout, "R")}, {}, {}, true, "R", 10, 11, ""},
      {"passage 31", {instruction_(Evaluated_type_::passage, "P")}, {}, {}, true, "P", 13, 31, ""},
      {"out of range none", {instruction_(static_cast<Evaluated_type_>(14), "X")}, {}, {}, true, "X", 14, 0, ""},
      {"keyed resource", {instruction_(turn, "A", "", "Drive")}, {}, {}, true, "A", 0, 0, "Drive"},
      {"uncompiled rules are left out",
       {instruction_(turn, "A", "@Nope"), instruction_(turn, "B", "@Ok And ("), instruction_(turn, "C")},
       {},
       {},
       true,
       "C",
       0,
       0,
       ""},
      {"nothing compiles", {instruction_(turn, "A", "@Nope")}, {}, {}, false, "", 0, 0, ""},
      {"no instructions", {}, {}, {}, false, "", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Evaluated_leg_ leg;
    leg.key("Ok").facts = c.ok;
    Recognition_results_evaluator evaluator;
    evaluator.initialize(
        {Evaluated_config_::Evaluator("turns", Evaluated_config_::Evaluator_type::single, c.instructions)}, *leg.data);
    Recognition_results_evaluator::Result_groups groups(1);
    groups[0].push_back(make_evaluated_("turns", c.result));
    evaluator.evaluate(groups);
    ASSERT_EQ(groups[0].size(), c.kept ? 1u : 0u);
    if (!c.kept) continue;
    const Recognition_result& result = *groups[0][0];
    EXPECT_EQ(result.string_id, c.resource);
    EXPECT_EQ(result.instruction_type, c.instruction_type);
    EXPECT_EQ(result.maneuver_type, c.maneuver_type);
    std::string keyed;
    EXPECT_EQ(result.get_extra(Evaluated_extra_::keyed_string_id, keyed), !c.keyed.empty());
    EXPECT_EQ(keyed, c.keyed);
  }
}

TEST(Recognition_results_evaluator, drops_results_without_evaluator_and_compacts_in_order) {
  Evaluated_leg_ leg;
  Recognition_results_evaluator evaluator;
  const auto single = Evaluated_config_::Evaluator_type::single;
  evaluator.initialize(
      {Evaluated_config_::Evaluator("turns", single, {instruction_(Evaluated_type_::turn, "Old")}),
       Evaluated_config_::Evaluator("events", single, {instruction_(Evaluated_type_::event, "E")}),
       Evaluated_config_::Evaluator("turns", single, {instruction_(Evaluated_type_::turn, "New")}),
       // Two ids sharing a hash.
       Evaluated_config_::Evaluator("Turn8004", single, {instruction_(Evaluated_type_::turn, "T1")}),
       Evaluated_config_::Evaluator("Turn290647", single, {instruction_(Evaluated_type_::turn, "T2")})},
      *leg.data);
  Recognition_results_evaluator::Result_groups groups(3);
  groups[0].push_back(make_evaluated_("turns", {}));
  groups[0].push_back(make_evaluated_("unknown", {}));
  groups[0].push_back(make_evaluated_("events", {}));
  groups[0].push_back(make_evaluated_("", {}));
  groups[2].push_back(make_evaluated_("unknown", {}));
  groups[2].push_back(make_evaluated_("turns", {}));
  groups[2].push_back(make_evaluated_("Turn290647", {}));
  groups[2].push_back(make_evaluated_("Turn8004", {}));
  evaluator.evaluate(groups);
  ASSERT_EQ(groups.size(), 3u);
  ASSERT_EQ(groups[0].size(), 2u);
  EXPECT_EQ(groups[0][0]->string_id, "New");  // the later evaluator of an id replaces the earlier
  EXPECT_EQ(groups[0][1]->string_id, "E");
  EXPECT_TRUE(groups[1].empty());
  ASSERT_EQ(groups[2].size(), 3u);
  EXPECT_EQ(groups[2][0]->recognizer_name(), "turns");
  EXPECT_EQ(groups[2][1]->string_id, "T2");
  EXPECT_EQ(groups[2][2]->string_id, "T1");

  // initialize again: the earlier style's evaluators are gone.
  evaluator.initialize({}, *leg.data);
  evaluator.evaluate(groups);
  EXPECT_TRUE(groups[0].empty());
  EXPECT_TRUE(groups[2].empty());
}

// The default style's evaluators over a leg without its facts and network
// keys: the rules that need them are left out, the others decide.
TEST(Recognition_results_evaluator, default_style_instructions) {
  const auto style = Evaluated_config_::create_by_id("ZA Duruzed");
  ASSERT_NE(style, nullptr);
  Recognition_test::Leg leg(6);
  Recognition_results_evaluator evaluator;
  evaluator.initialize(style->evaluators, *leg.data);
  struct Case {
    const char* id;
    int stop_type;         // extra datum 16 when not 0
    const char* resource;  // "" when dropped
    int instruction_type;
    int maneuver_type;
  };
  const Case cases[] = {
      {"Stop", 1 | 2, "ManeuverHeader", 3, 18},  // header and depart
      {"Stop", 4 | 8, "ManeuverFooter", 4, 1},   // footer and arrive
      {"UTurnViaRamp", 0, "ManeuverUTurnViaRamp", 1, 9},
      {"ComplexTurn", 0, "ManeuverDoubleTurn", 11, 0},
      {"RoundaboutRamp", 0, "ManeuverSkipRoundaboutRamp", 10, 11},
      {"Events", 0, "", 0, 0},  // its only rule needs a fact the leg lacks
      {"Unknown", 0, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.stop_type));
    Recognition_results_evaluator::Result_groups groups(1);
    groups[0].push_back(make_evaluated_(c.id, {{1, 0.0}, {2, 0.0}}));
    if (c.stop_type != 0) groups[0][0]->set_extra(Evaluated_extra_::stop_type, c.stop_type);
    evaluator.evaluate(groups);
    ASSERT_EQ(groups[0].size(), *c.resource ? 1u : 0u);
    if (!*c.resource) continue;
    EXPECT_EQ(groups[0][0]->string_id, c.resource);
    EXPECT_EQ(groups[0][0]->instruction_type, c.instruction_type);
    EXPECT_EQ(groups[0][0]->maneuver_type, c.maneuver_type);
  }
}

// The launcher evaluates before it links: a stop without an evaluator
// leaves no result, and the turn then runs to the leg's end.
TEST(Recognition_results_evaluator, in_the_launcher) {
  Recognition_test::Leg leg(4);
  leg.key("STOPS").lists = {{0, {0}}, {3, {1}}};
  leg.key("Left").facts = {{1, 2}};
  Evaluated_config_::Style style;
  style.recognizers.emplace_back("stops", Evaluated_config_::Recognizer_type::stop, "",
                                 std::map<Evaluated_config_::Recognizer_parameter, std::string>{});
  style.recognizers.emplace_back("left", Evaluated_config_::Recognizer_type::simple, "@Left",
                                 std::map<Evaluated_config_::Recognizer_parameter, std::string>{});
  style.evaluators.emplace_back(
      "left", Evaluated_config_::Evaluator_type::single,
      std::vector<Evaluated_config_::Instruction>{instruction_(Evaluated_type_::turn, "TurnLeft", "@Left")});
  Recognition_launcher launcher;
  launcher.set_style(style, *leg.data, Geodatabase::Transportation_network_definition::Attribute_units::meters);
  Recognition_launcher::Result_groups groups;
  launcher.execute(*leg.data, groups);
  const auto all = Recognition_test::flatten(groups);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]->string_id, "TurnLeft");
  EXPECT_EQ(all[0]->start, Evaluated_position_(2, 0.0));
  EXPECT_EQ(all[0]->end, Evaluated_position_(3, 1.0));
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
