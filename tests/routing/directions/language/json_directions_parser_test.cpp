// Style documents read into the style model: every member kind, members in
// any order, unknown members skipped whole, and the exact failures.
#include "routing/directions/language/json_directions_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/json_exception.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Config = Directions_configuration;
using Style = Config::Style;

// A document holding one style object with the given members.
std::string style_document(const std::string& members) {
  // The members are pasted in as raw JSON, with no quoting or checking. For example, "id":"A"
  // gives {"directions":{"settings":{"styles":[{"id":"A"}]}}}, and a badly formed text stays badly
  // formed, which the syntax error check at the end of the failures test relies on.
  return R"({"directions":{"settings":{"styles":[{)" + members + "}]}}}";
}

// Gives null when the parser returns no style or several, so a caller must test the pointer before
// using it. A failure of the parser is not caught here and ends the calling test.
std::unique_ptr<Style> parse_one(const std::string& members) {
  auto styles = JSON_directions_parser().parse_directions(style_document(members));
  if (styles.size() != 1) return nullptr;
  return std::move(styles.front());
}

// The failure's message: a std::runtime_error's text, "JSON: " and the JSON
// reader's message, or "" when the document reads.
std::string style_failure_of(const std::string& document) {
  // The parsed styles are dropped, as the caller wants to know how reading ends and not what it
  // gives.
  try {
    JSON_directions_parser().parse_directions(document);
  } catch (const std::runtime_error& e) {
    return e.what();
  } catch (const std::shared_ptr<Common::JSON_exception>& e) {
    // The JSON reader throws its exception inside a shared_ptr, which the std::runtime_error
    // handler cannot catch, hence this second handler. The prefix tells the two sources apart in
    // the returned text.
    return "JSON: " + e->get_message();
  }
  // No row of the failures test expects an empty message, so a document that reads without failing
  // cannot pass there by accident.
  return "";
}

// Each row breaks one rule inside an otherwise well-formed document. Enum names are matched with
// their exact case: "eSSTnone" is refused here, while the tokens test reads "eSSTNone".
TEST(JSON_directions_parser, failures) {
  struct Case {
    const char* members;  // of the one style object
    const char* message;
  };
  // The first row needs the ~ delimiter because its text holds )" after NAME, which would end a
  // plain raw string. A conversion failure ends in the refused text, so a missing key or type
  // leaves nothing after the colon and space. In a group, the id has to come before any resources:
  // the row that puts "id":"Maneuver" last still fails on group.id. An origin is split at its full
  // stop: "sourceLevel" has none and counts as empty, while "table.Level" fails on "table".
  const Case cases[] = {
      {R"~("facts":[{"rule":"changed(NAME)"}])~", "Required item is empty: fact.id"},
      {R"("facts":[{"id":"","rule":"x"}])", "Required item is empty: fact.id"},
      {R"("tokens":[{"type":"eTTSector","sectors":[{"spanType":"eSSTnone"}]}])",
       "Failed enum-conversion: eSSTnone"},
      {R"("tokens":[{"type":"eTTSector","sectors":[{"from":0,"to":5}]}])",
       "Required item is empty: sectors.spanType"},
      {R"("tokens":[{"type":"eTTsystem"}])", "Failed enum-conversion: eTTsystem"},
      {R"("recognition":[{"id":"A","params":[{"name":"Threshold","value":"1"}]}])",
       "Failed enum-conversion: Threshold"},
      {R"("recognition":[{"id":"A","type":"eRTstop"}])", "Failed enum-conversion: eRTstop"},
      {R"("conflictResolver":[{"primary":"A","action":"Restrict"}])", "Failed enum-conversion: Restrict"},
      {R"("formatting":{"group":[{"resources":[{"key":"Drive","stringId":"D"}],"id":"Maneuver"}]})",
       "Required item is empty: group.id"},
      {R"("formatting":{"group":[{"id":"Maneuver","resources":[{"stringId":"StopTimeWindow"}]}]})",
       "Failed enum-conversion: "},
      {R"("formatting":{"group":[{"id":"Route","resources":[{"key":"Drive","stringId":"D"}]}]})",
       "Failed enum-conversion: Route"},
      {R"("formatting":{"unit":[{"baseUnit":"Mile","ratio":1}]})", "Required item is empty: unit.id"},
      {R"("formatting":{"unit":[{"id":"Mile"}]})", "Required item is empty: unit.baseUnit"},
      {R"("formatting":{"unit":[{"id":"Furlong","baseUnit":"Mile"}]})", "Failed enum-conversion: Furlong"},
      {R"("formatting":{"unit":[{"id":"Mile","baseUnit":"Mile","resources":[{"key":"Dual","stringId":"U"}]}]})",
       "Failed enum-conversion: Dual"},
      {R"("network":{"attributes":[{"name":"LEVEL","origin":"sourceLevel"}]})",
       "Required item is empty: attributes.origin"},
      {R"("network":{"attributes":[{"name":"LEVEL","origin":"table.Level"}]})", "Failed enum-conversion: table"},
      {R"("network":{"attributes":[{"default":"-1"}]})", "Required item is empty: attributes.name"},
      {R"("network":{"plugins":[{"sensitivity":0.5}]})", "Required item is empty: attributes.plugin"},
      {R"("landmarks":[{"type":"eLRTGuidance","params":[{"name":"x","value":"1"}]}])",
       "Required item is empty: resources.stringId"},
      {R"("landmarks":[{"resources":[{"stringId":""}]}])", "Required item is empty: resources.stringId"},
      {R"("landmarks":[{"params":[{"name":"x"}],"resources":[{"stringId":"L"}]}])",
       "Required item is empty: param.value"},
      {R"("evaluators":[{"type":"eETSingle"}])", "Required item is empty: evaluators.recognizerId"},
      {R"("evaluators":[{"recognizerId":"Stop"}])", "Failed enum-conversion: "},
      {R"("evaluators":[{"type":"","recognizerId":"Stop"}])", "Failed enum-conversion: "},
      {R"("evaluators":[{"recognizerId":"Stop","type":"eETSingle","instruction":[{"resource":[{"key":"k"}]}]}])",
       "Required item is empty: resources.stringId"},
      // A value read unchecked that is no string: the JSON reader's wrong-token error.
      {R"("recognition":[{"params":[{"name":"Origin","value":5}]}])", "JSON: "},
      {R"("tokens":[{"type":"eTTSystem","resources":[{"key":true,"stringId":"S"}]}])", "JSON: "},
  };
  for (const Case& c : cases) {
    const std::string message = style_failure_of(style_document(c.members));
    // A row that expects just "JSON: " is compared by its first six characters, so the JSON
    // reader's own wording stays out of the test.
    if (std::string(c.message) == "JSON: ") {
      EXPECT_EQ(message.compare(0, 6, "JSON: "), 0) << c.members << " -> " << message;
    } else {
      // Here the whole text must match, so changing a message in the parser means changing its row
      // too.
      EXPECT_EQ(message, c.message) << c.members;
    }
  }
  // The root is an array, so reading stops before any style is reached. The space at the end
  // belongs to the message.
  EXPECT_EQ(style_failure_of(R"([{"directions":{}}])"), "Start object not found ");
  // The members end in a comma, so the closing brace arrives where another member is due.
  EXPECT_EQ(style_failure_of(style_document(R"("id":"A",)")).compare(0, 6, "JSON: "), 0);  // a syntax error
}

// A style needs none of its members, not even an id: the object {} still counts as a style and
// leaves its fields at their defaults.
TEST(JSON_directions_parser, empty_style_and_outer_levels) {
  // A member before "directions" holding an object, and unknown members at
  // every outer level, are passed by whole.
  const std::string document =
      R"({"x":{"directions":{"settings":{"styles":[{"id":"wrong"}]}}},"directions":{"y":[1,{"styles":[]}],)"
      R"("settings":{"z":{"styles":[{"id":"wrong"}]},"styles":[{},{"id":"B"}]}}})";
  auto styles = JSON_directions_parser().parse_directions(document);
  // Two is the count of the real "styles" list, {} and B. The objects with the id "wrong" lie
  // under "x" and "z", so entering either of those would change the count or the ids.
  ASSERT_EQ(styles.size(), 2u);
  const Style& empty = *styles[0];
  EXPECT_EQ(empty.id, "");
  EXPECT_FALSE(empty.is_default);
  EXPECT_TRUE(empty.facts.empty() && empty.recognizers.empty() && empty.conflicts.empty() &&
              empty.evaluators.empty() && empty.sector_tokens.empty() && empty.select_tokens.empty() &&
              empty.system_tokens.empty() && empty.position_tokens.empty() && empty.landmarks.empty());
  EXPECT_TRUE(empty.formatting.units.empty() && empty.formatting.groups.empty());
  EXPECT_TRUE(empty.network.attributes.empty() && empty.network.plugins.empty());
  EXPECT_EQ(styles[1]->id, "B");
  // A root object without "directions" is not a failure. It gives an empty list, so a caller has
  // to be ready for no styles at all.
  EXPECT_TRUE(JSON_directions_parser().parse_directions(R"({"other":1})").empty());
}

TEST(JSON_directions_parser, unknown_members_are_skipped_whole) {
  // Unknown members whose values hold names the readers know, at the style
  // and at nested levels; passing them token by token would read them.
  const auto style = parse_one(
      R"("extra":{"id":"wrong","facts":[{"id":"F0"}]},"id":"S",)"
      R"("facts":[{"id":"F1","more":[{"id":"wrong"}],"rule":"r1"}, "scalar", [ {"id":"F9"} ]],)"
      R"("recognition":[{"type":"eRTSimple","deep":[[[{"type":"eRTFork"}]]],"id":"R"}],)"
      R"("formatting":{"unit":[{"id":"Mile","baseUnit":"Mile","note":{"id":"Yard"}}],"more":{"unit":[]}})");
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->id, "S");
  // The "facts" array also holds a string and a nested array with F9. Entries that are not objects
  // add no fact and raise no failure, so F1 is the single one left.
  ASSERT_EQ(style->facts.size(), 1u);
  EXPECT_EQ(style->facts[0].id, "F1");
  EXPECT_EQ(style->facts[0].rule, "r1");
  ASSERT_EQ(style->recognizers.size(), 1u);
  EXPECT_EQ(style->recognizers[0].id, "R");
  // The name eRTFork sits three arrays deep in "deep", after the recognizer's real type. Had it
  // been read, the type would no longer be simple.
  EXPECT_EQ(style->recognizers[0].type, Config::Recognizer_type::simple);
  ASSERT_EQ(style->formatting.units.size(), 1u);
  // "note" comes after the unit's own members and holds another id. Entering it would overwrite
  // miles with the reading of "Yard", which is unknown.
  EXPECT_EQ(style->formatting.units[0].id, Config::Attribute_units::miles);
}

TEST(JSON_directions_parser, deeply_nested_unknown_members) {
  // Passed by without recursion: depth costs the readers nothing.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The nesting is placed once in the style and once in a fact, as each level skips its own
  // unknown members. The members that follow prove that skipping stops at the matching bracket:
  // one level too few or too many and "F" or "S" would be lost.
  const auto style = parse_one(R"("x":)" + deep + R"(,"facts":[{"y":)" + deep + R"(,"id":"F"}],"id":"S")");
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->id, "S");
  ASSERT_EQ(style->facts.size(), 1u);
  EXPECT_EQ(style->facts[0].id, "F");
}

// Repeated members are handled in three ways, depending on the member: "id" is overwritten,
// "facts" are added to, and "tokens" are replaced as a whole.
TEST(JSON_directions_parser, style_members_in_any_order) {
  const auto style = parse_one(
      R"("tokens":[{"id":"T1"}],"default":"yes","facts":[{"rule":"a","id":"F1"}],"id":"first",)"
      R"("facts":[{"id":"F2"}],"id":"ZA Duruzed","tokens":[{"id":"T2","type":"eTTPosition"}],)"
      R"("conflictResolver":[{"priority":2,"secondary":"UTurn","primary":"Stop","action":"eCATRestrictBeginning"},)"
      R"({"priority":2.5,"result":"RampTo","origin":"RoundaboutEnd"},{"priority":"2"}])");
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->id, "ZA Duruzed");  // the last wins
  EXPECT_TRUE(style->is_default);
  ASSERT_EQ(style->facts.size(), 2u);  // two "facts" append
  EXPECT_EQ(style->facts[0].id, "F1");
  EXPECT_EQ(style->facts[0].rule, "a");
  // F2 has no rule. That leaves an empty text, whereas a fact without an id is refused.
  EXPECT_EQ(style->facts[1].rule, "");
  // T1 has no type and would have been a system token, so the empty list shows that it is gone
  // even though the second list holds a token of another type.
  EXPECT_TRUE(style->system_tokens.empty());  // the second "tokens" replaces the first
  ASSERT_EQ(style->position_tokens.size(), 1u);
  EXPECT_EQ(style->position_tokens[0].id, "T2");
  ASSERT_EQ(style->conflicts.size(), 3u);
  const Config::Conflict& first = style->conflicts[0];
  EXPECT_EQ(first.primary, "Stop");
  EXPECT_EQ(first.secondary, "UTurn");
  EXPECT_EQ(first.action, Config::Conflict_resolve_action::restrict_beginning);
  EXPECT_EQ(first.priority, 2);
  // The document gives no threshold, so the field keeps its marker for "not set". Code that uses
  // the threshold has to test for that marker first.
  EXPECT_EQ(first.distance_threshold, Config::Conflict::s_invalid_distance_threshold);
  EXPECT_EQ(style->conflicts[1].priority, 0);  // 2.5 is no integer
  EXPECT_EQ(style->conflicts[1].result, "RampTo");
  EXPECT_EQ(style->conflicts[1].origin, "RoundaboutEnd");
  EXPECT_EQ(style->conflicts[2].priority, 0);  // nor is the text "2"
  // A missing action quietly becomes restrict, but the text "Restrict" is refused in the failures
  // test. Absence and an unknown name are different cases.
  EXPECT_EQ(style->conflicts[2].action, Config::Conflict_resolve_action::restrict);
}

TEST(JSON_directions_parser, default_flag) {
  // Just the exact text "yes" sets the flag. "Yes" fails on its capital, and the JSON value true
  // fails because it is not a string.
  for (const char* value : {R"("Yes")", "true", R"("no")", R"("")"})
    EXPECT_FALSE(parse_one(std::string(R"("default":)") + value)->is_default) << value;
  EXPECT_TRUE(parse_one(R"("default":"yes","default":true)")->is_default);  // a non-string keeps the field
}

TEST(JSON_directions_parser, recognizers_and_evaluators) {
  const auto style = parse_one(
      R"("recognition":[{"id":"UTurn","type":"eRTUTurn","rule":"@A",)"
      R"("params":[{"name":"ConnectionThreshold","value":"0.031"},{"name":"ConnectionThreshold","value":"9"},)"
      R"({"value":"ClassChange"},{"name":"Origin"}]},{}],)"
      R"("evaluators":[{"instruction":[{"rule":"r","type":"eITFerry","resource":[{"stringId":"A"},)"
      R"({"key":"drive","stringId":"B"},{"stringId":"C"}]},{}],"type":"eETMultiple","recognizerId":"Department"}])");
  ASSERT_NE(style, nullptr);
  ASSERT_EQ(style->recognizers.size(), 2u);
  const Config::Recognizer& u_turn = style->recognizers[0];
  EXPECT_EQ(u_turn.type, Config::Recognizer_type::u_turn);
  EXPECT_EQ(u_turn.rule, "@A");
  // The map holds one value per parameter, so of the two ConnectionThreshold entries "0.031" is
  // kept and "9" is dropped. The values stay text and are not converted to numbers at this stage.
  const std::map<Config::Recognizer_parameter, std::string> expected{
      {Config::Recognizer_parameter::fact_class_change, "ClassChange"},  // no name: parameter 0
      {Config::Recognizer_parameter::connection_threshold, "0.031"},     // the first stays
      {Config::Recognizer_parameter::origin, ""},                        // no value: the empty text
  };
  EXPECT_EQ(u_turn.parameters, expected);
  // The second recognizer is {}. Neither its type nor its id is required, unlike an evaluator,
  // which fails without a type or a recognizerId.
  EXPECT_EQ(style->recognizers[1].type, Config::Recognizer_type::stop);
  EXPECT_EQ(style->recognizers[1].id, "");

  ASSERT_EQ(style->evaluators.size(), 1u);
  const Config::Evaluator& evaluator = style->evaluators[0];
  // "type" and "recognizerId" follow the instructions in this document, so they can be checked no
  // earlier than the end of the evaluator object.
  EXPECT_EQ(evaluator.recognizer_id, "Department");
  EXPECT_EQ(evaluator.type, Config::Evaluator_type::multiple);
  ASSERT_EQ(evaluator.instructions.size(), 2u);
  EXPECT_EQ(evaluator.instructions[0].type, Config::Instruction_type::ferry);
  EXPECT_EQ(evaluator.instructions[0].rule, "r");
  // The resources come as A without a key, B with the key "drive", then C without a key. C
  // overwrites A, while B goes to a field of its own and is untouched by either.
  EXPECT_EQ(evaluator.instructions[0].string_id, "C");        // the last without a key
  EXPECT_EQ(evaluator.instructions[0].keyed_string_id, "B");  // the key itself is not kept
  // The second instruction is {} and falls back to turn.
  EXPECT_EQ(evaluator.instructions[1].type, Config::Instruction_type::turn);
}

TEST(JSON_directions_parser, tokens) {
  // The type decides which of the style's four token lists a token joins, and the order within a
  // list is that of the document: Action comes before Bare among the sector tokens.
  const auto style = parse_one(
      R"("tokens":[{"id":"Plain","params":[{"name":"Threshold","value":"0.1"},{"name":"Nothing","value":"x"}],)"
      R"("resources":[{"key":"BelowThreshold","stringId":"DistanceShort"},{"stringId":""}],"cases":[{"value":"v"}]},)"
      R"({"id":"Action","type":"eTTSector","feedType":"eTFTTurnAngle","cases":[{"value":"v"}],"sectors":[)"
      R"({"from":0,"spanType":"eSSTRange","to":15,"maneuverType":"kaldoDMTStraight","resources":[{"stringId":"R1"}]},)"
      R"({"spanType":"eSSTNone","resources":[{"stringId":"N1"}]},)"
      R"({"from":15,"spanType":"eSSTRange","to":"45","resources":[{"stringId":"x"},{"other":1,"stringId":"R2"}]},)"
      R"({"spanType":"eSSTOther","resources":[{"stringId":"O1"}]},)"
      R"({"spanType":"eSSTNone","resources":[{"stringId":"N2"}]}]},)"
      R"({"id":"Side","type":"eTTSelect","feedType":"eTFTForkSide","cases":[)"
      R"({"value":"eCVTForkSideLeft","maneuverType":"kaldoDMTForkLeft","resources":[{"stringId":"L"}]},{"value":"x"}]},)"
      R"({"id":"Bare","type":"eTTSector"},)"
      R"({"id":"FirstTurn","type":"eTTPosition","params":[{"name":"Origin","value":"eOTBegin"}],"sectors":[]}])");
  ASSERT_NE(style, nullptr);
  ASSERT_EQ(style->system_tokens.size(), 1u);  // no "type": a system token
  const Config::System_token& plain = style->system_tokens[0];
  EXPECT_EQ(plain.type, Config::Token_type::system);
  ASSERT_EQ(plain.parameters.size(), 2u);
  EXPECT_EQ(plain.parameters[0], Config::Token_parameter(Config::Token_parameter_type::threshold, "0.1"));
  // The entry is kept with its value, so the list still has two parameters. Code that walks it
  // must expect a type outside the named ones. A recognizer's unknown parameter name is refused
  // instead.
  EXPECT_EQ(static_cast<int>(plain.parameters[1].first), -1);  // a name of no parameter type
  ASSERT_EQ(plain.resources.size(), 2u);
  EXPECT_EQ(plain.resources[0], Config::Token_resource(Config::Token_resource_key::below_threshold, "DistanceShort"));
  // An empty stringId is accepted for a token, although landmarks refuse one. The missing key
  // becomes none.
  EXPECT_EQ(plain.resources[1], Config::Token_resource(Config::Token_resource_key::none, ""));

  ASSERT_EQ(style->sector_tokens.size(), 2u);
  const Config::Sector_token& action = style->sector_tokens[0];
  EXPECT_EQ(action.feed_type, Config::Token_feed_type::turn_angle);
  // The five sectors are split up by span type. The ranges 0 to 15 and 15 to 45 stay in this list
  // in document order, and the others go to the two single fields, so an index here is not an
  // index into the document.
  ASSERT_EQ(action.sectors.size(), 2u);  // range, none, range, other, none
  EXPECT_EQ(action.sectors[0].to, 15.0);
  EXPECT_EQ(action.sectors[0].maneuver_type, Route_result::Direction_maneuver_type::straight);
  EXPECT_EQ(action.sectors[0].string_id, "R1");
  EXPECT_EQ(action.sectors[1].from, 15.0);
  // NaN equals nothing, itself included, so it has to be tested with isnan. Any comparison of an
  // angle with this bound is false.
  EXPECT_TRUE(std::isnan(action.sectors[1].to));  // a string is no number
  EXPECT_EQ(action.sectors[1].string_id, "R2");   // the last "stringId"
  EXPECT_EQ(action.none_sector.span_type, Config::Sector_type::none);
  EXPECT_EQ(action.none_sector.string_id, "N2");  // the last none sector wins
  EXPECT_EQ(action.other_sector.span_type, Config::Sector_type::other);
  EXPECT_EQ(action.other_sector.string_id, "O1");
  const Config::Sector_token& bare = style->sector_tokens[1];
  // The span type tells whether a none sector was read: it is none if there was one and range if
  // there was not. The empty string id alone would not show the difference, since a sector may
  // lack resources.
  EXPECT_EQ(bare.none_sector.span_type, Config::Sector_type::range);  // no none sector: the default
  EXPECT_EQ(bare.none_sector.string_id, "");
  EXPECT_TRUE(bare.sectors.empty());

  ASSERT_EQ(style->select_tokens.size(), 1u);
  const Config::Select_token& side = style->select_tokens[0];
  EXPECT_EQ(side.feed_type, Config::Token_feed_type::fork_side);
  ASSERT_EQ(side.cases.size(), 2u);
  EXPECT_EQ(side.cases[0].value, "eCVTForkSideLeft");
  EXPECT_EQ(side.cases[0].maneuver_type, Route_result::Direction_maneuver_type::fork_left);
  EXPECT_EQ(side.cases[0].string_id, "L");
  // The second case has a value and nothing else. It is kept, with an unknown maneuver type, and
  // does not fail.
  EXPECT_EQ(side.cases[1].maneuver_type, Route_result::Direction_maneuver_type::unknown);

  ASSERT_EQ(style->position_tokens.size(), 1u);
  // The empty "sectors" has no effect on a position token, and the parameter's value is kept as
  // plain text.
  EXPECT_EQ(style->position_tokens[0].parameters,
            (std::vector<Config::Token_parameter>{{Config::Token_parameter_type::origin, "eOTBegin"}}));
}

TEST(JSON_directions_parser, formatting_network_and_landmarks) {
  const auto style = parse_one(
      R"("formatting":{"group":[{"id":"Stop","resources":[{"key":"General","stringId":"StopSummary"},)"
      R"({"stringId":"StopTimeWindow"},{"key":"Length","stringId":"StopTimeWindow"}]},{"resources":[]},)"
      R"({"id":"Maneuver","resources":[{"key":"Drive","stringId":"DirectionDrive"},{"key":"DayEnd","stringId":"E"}]}],)"
      R"("unit":[{"resources":[{"key":"Singular","stringId":"UnitYardSingular"}],"id":"Yard","baseUnit":"Mile","ratio":1760},)"
      R"({"id":"Second","baseUnit":"Yard","ratio":"x"}]},)"
      R"("network":{"plugins":[{"sensitivity":0.5,"id":"FixUnnamed"},{"id":"P","sensitivity":"high"}],)"
      R"("attributes":[{"name":"ROADGROUP","default":"-1"},{"name":"LEVEL","origin":"source.Level"},)"
      R"({"name":"Z","origin":"network.a.b"},{"name":"E","origin":""}]},)"
      R"("landmarks":[{"type":"eLRTPassage","resources":[{"key":"Standard","stringId":"LandmarkPassed"},)"
      R"({"stringId":"Other"}],"params":[{"name":"distanceThreshold","value":"0.0019"},{"name":"x","value":"5"}]},)"
      R"({"resources":[{"stringId":"L2"}],"params":[{"name":"a","value":"near"}]}])");
  ASSERT_NE(style, nullptr);
  const auto& groups = style->formatting.groups;
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0]->type, Config::Output_group_type::stop);
  using Kind = Route_result::Direction_string_type;
  // What a key means depends on its group. In a Stop group "General" becomes summary, and both
  // "Length" and a missing key become time_window. In a Maneuver group a missing key is a failure.
  // Resources that turn out equal are both kept.
  const std::vector<std::pair<Kind, std::string>> stop_resources{
      {Kind::summary, "StopSummary"}, {Kind::time_window, "StopTimeWindow"}, {Kind::time_window, "StopTimeWindow"}};
  EXPECT_EQ(groups[0]->resources, stop_resources);
  EXPECT_EQ(groups[1]->type, Config::Output_group_type::summary);  // no resources: no id needed
  EXPECT_EQ(groups[2]->type, Config::Output_group_type::maneuver);
  EXPECT_EQ(groups[2]->resources,
            (std::vector<std::pair<Kind, std::string>>{{Kind::summary, "DirectionDrive"}, {Kind::general, "E"}}));

  const auto& units = style->formatting.units;
  ASSERT_EQ(units.size(), 2u);
  // "Yard" and "Second" are accepted names that both read as unknown, so the id cannot tell these
  // two units apart. "Furlong" is refused outright.
  EXPECT_EQ(units[0].id, Config::Attribute_units::unknown);  // "Yard"
  EXPECT_EQ(units[0].base_unit, Config::Attribute_units::miles);
  EXPECT_EQ(units[0].ratio, 1760.0);
  EXPECT_EQ(units[0].resources,
            (std::vector<std::pair<Config::Unit_style_type, std::string>>{
                {Config::Unit_style_type::singular, "UnitYardSingular"}}));
  EXPECT_EQ(units[1].id, Config::Attribute_units::unknown);  // "Second"
  // The ratio is the text "x", which gives NaN and no failure. Any product with this ratio would
  // be NaN as well.
  EXPECT_TRUE(std::isnan(units[1].ratio));

  const auto& plugins = style->network.plugins;
  ASSERT_EQ(plugins.size(), 2u);
  EXPECT_EQ(plugins[0].id, "FixUnnamed");
  EXPECT_EQ(plugins[0].sensitivity, 0.5);
  EXPECT_TRUE(std::isnan(plugins[1].sensitivity));
  const auto& attributes = style->network.attributes;
  ASSERT_EQ(attributes.size(), 4u);
  EXPECT_EQ(attributes[0].default_value, "-1");
  // ROADGROUP has a default and no origin, which is allowed: of an attribute's members the name is
  // the required one.
  EXPECT_EQ(attributes[0].origin_type, Config::Attribute_origin_type::none);
  EXPECT_EQ(attributes[1].origin_type, Config::Attribute_origin_type::source);
  EXPECT_EQ(attributes[1].origin_field, "Level");
  EXPECT_EQ(attributes[2].origin_type, Config::Attribute_origin_type::network);
  EXPECT_EQ(attributes[2].origin_field, "a.b");  // everything after the first full stop
  EXPECT_EQ(attributes[3].origin_field, "");     // an empty origin is ignored

  ASSERT_EQ(style->landmarks.size(), 2u);
  EXPECT_EQ(style->landmarks[0].type, Config::Landmark_recognizer_type::passage);
  // This number is written as a string in the document and converted, so "0.0019" gives 0.0019. A
  // sector's "to" or a unit's "ratio" written as a string gives NaN instead.
  EXPECT_EQ(style->landmarks[0].distance_threshold, 0.0019);  // the first parameter, whatever its name
  // The later "Other" does not replace the first string id, whereas in a sector the last one wins.
  EXPECT_EQ(style->landmarks[0].string_id, "LandmarkPassed");
  EXPECT_EQ(style->landmarks[1].type, Config::Landmark_recognizer_type::guidance);
  // Text that cannot be converted gives zero here and not NaN, so a bad threshold looks the same
  // as a threshold of zero.
  EXPECT_EQ(style->landmarks[1].distance_threshold, 0.0);  // "near" is no number
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
