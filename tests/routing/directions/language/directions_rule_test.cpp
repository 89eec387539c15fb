// Directions rules as a table of texts and record pairs over a small set of
// fake evaluators: what each function reads, the operators' precedence and
// short-circuiting, operands that do not compile and the parameter errors.
#include "routing/directions/language/directions_rule.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "routing/directions/core/recognition_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Value_type = Geodatabase::Value_type;

// Answers from its lists (an empty list: the base's refusal); a fact
// answers `fact_value` and logs the records it was asked about.
class Rule_test_evaluator : public Recognition_data::Evaluator_base {
 public:
  Rule_test_evaluator(std::string key, Value_type type) : Evaluator_base(std::move(key), type) {}
  using Evaluator_base::get_edge_info;

  void get_table_info(int& out) override { out = table; }
  // A refused query goes to the base before anything is logged, so fact_calls holds only the
  // queries that were answered, in the order the rule made them.
  bool get_fact(int first, int second) override {
    if (!is_fact) return Evaluator_base::get_fact(first, second);
    fact_calls.emplace_back(first, second);
    return fact_value;
  }
  void get_edge_info(int record, int& out) override {
    if (ints.empty()) return Evaluator_base::get_edge_info(record, out);
    // at() throws std::out_of_range for a record beyond the list, and for a negative one, which
    // becomes a huge index. That is a logic_error, not the runtime_error that outcome() turns into
    // a text, so a rule that strays outside the records breaks its test instead of passing as some
    // outcome.
    out = ints.at(static_cast<std::size_t>(record));
  }
  void get_edge_info(int record, double& out) override {
    if (doubles.empty()) return Evaluator_base::get_edge_info(record, out);
    out = doubles.at(static_cast<std::size_t>(record));
  }
  void get_edge_info(int record, std::string& out) override {
    if (texts.empty()) return Evaluator_base::get_edge_info(record, out);
    out = texts.at(static_cast<std::size_t>(record));
  }

  int table = 0;
  std::vector<int> ints;
  std::vector<double> doubles;
  std::vector<std::string> texts;
  // Kept apart from fact_value because a fact that answers false differs from an evaluator that is
  // no fact: the first yields false, the second goes to the base's refusal.
  bool is_fact = false;
  bool fact_value = false;
  std::vector<std::pair<int, int>> fact_calls;
};

// Six records.
class Directions_rule_test : public testing::Test {
 protected:
  Directions_rule_test() {
    // The count agrees with the six values in each list below. A larger one could send a rule past
    // the lists, where at() throws.
    add("RECORDS_COUNT", Value_type::int32).table = 6;
    // The classes are 4 for a ferry, 1 for a street, 10 for a walkway and 12 for stairs. The jumps
    // between 4 and 1 in both directions serve changedFrom (records 0 to 1) and changedTo (records
    // 2 to 3).
    add("ROADGROUP", Value_type::none).ints = {4, 1, 1, 4, 10, 12};
    // The values around zero probe truncation: 0.5 and -0.99 both read as 0, while 1.0 and -1.0 do
    // not.
    add("TURNANGLE", Value_type::float64).doubles = {0.5, -0.99, 1.0, -1.0, 315.7, -100.0};
    // The 50 of record 4 shows up a sum that goes one curve too far: for records 2 to 4 the turns
    // give -1.0 + 315.7 = 314.7, and with that curve 364.7, which wraps to 4.7 and leaves the
    // range 300 to 320.
    add("CURVE_ANGLE", Value_type::float64).doubles = {0.0, 0.0, 2.0, 0.0, 50.0, 0.0};
    add("NAME", Value_type::text).texts = {"", "A", "A", "B", "Az", "a"};
    // Two neighbours hold 5 (records 3 and 4): entering 5 at record 3 counts for changedTo,
    // staying on 5 at record 4 does not.
    add("LEVEL", Value_type::int32).ints = {0, 1, 2, 5, 5, 7};
    add("UTC_SHIFT", Value_type::date);
    add("OID", Value_type::int64);
    fact("T", true);
    fact("F", false);
    fact("Intersection", true);
  }

  Rule_test_evaluator& add(const std::string& key, Value_type type) {
    // Each evaluator lives on the heap, so the references handed out here and kept in evaluators_
    // stay valid when owned_ grows and moves its pointers.
    owned_.push_back(std::make_unique<Rule_test_evaluator>(key, type));
    evaluators_.emplace_back(*owned_.back());
    return *owned_.back();
  }
  Rule_test_evaluator& fact(const std::string& key, bool value) {
    Rule_test_evaluator& e = add(key, Value_type::none);
    e.is_fact = true;
    e.fact_value = value;
    return e;
  }
  Rule_test_evaluator& evaluator(const std::string& key) {
    for (auto& e : owned_) {
      if (e->get_key_name() == key) return *e;
    }
    throw std::logic_error(key);
  }

  // "true", "false", "uncompiled" or the message thrown by create.
  std::string outcome(const std::string& text, int first, int second, const Recognition_result* result = nullptr) {
    // A new rule for each call keeps one text's tree from answering for another, since a failed
    // create may leave the previous tree in place.
    Directions_rule rule;
    try {
      if (!rule.create(text, evaluators_)) return "uncompiled";
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    // Evaluation stays outside the try block, so an exception thrown here reaches the test and
    // cannot be mistaken for a parameter error from create.
    return rule.evaluate(Directions_rule::Context(first, second, result)) ? "true" : "false";
  }

  // Declared before evaluators_, so the references are destroyed before the evaluators they refer
  // to.
  std::vector<std::unique_ptr<Rule_test_evaluator>> owned_;
  std::vector<Recognition_data::Evaluator_reference> evaluators_;
};

struct Rule_case {
  const char* text;
  int first;
  int second;
  const char* outcome;
};

// Value checks read the second record of the pair: checkValue(NAME, A) at 0,1 finds "A" in record
// 1. The changed functions compare both: changedTo(LEVEL, 5) at 2,3 sees 2 become 5, and at 3,4
// sees 5 in both.
TEST_F(Directions_rule_test, functions_over_records) {
  const Rule_case cases[] = {
      // Doubles read truncated toward zero.
      {"Not checkValue(TURNANGLE, 0)", 0, 0, "false"},  // 0.5
      {"Not checkValue(TURNANGLE, 0)", 0, 1, "false"},  // -0.99
      {"Not checkValue(TURNANGLE, 0)", 0, 2, "true"},   // 1.0
      {"Not checkValue(TURNANGLE, 0)", 0, 3, "true"},   // -1.0
      {"checkRange(TURNANGLE, 45, 315)", 0, 4, "true"},  // 315.7 reads as 315
      {"checkRange(TURNANGLE, 45, 314)", 0, 4, "false"},
      // Texts; eNull is the empty text.
      {"checkValue(NAME, eNull)", 0, 0, "true"},
      {"checkValue(NAME, eNull)", 0, 1, "false"},
      {"checkValue(NAME, A)", 0, 1, "true"},
      {"checkValue(NAME, a)", 0, 1, "false"},  // case-sensitive
      {"checkRange(NAME, A, Az)", 0, 4, "true"},
      {"checkRange(NAME, A, Az)", 0, 3, "false"},  // "B" after "Az"
      {"changed(NAME)", 1, 2, "false"},
      {"changed(NAME)", 2, 3, "true"},
      // Integers, strtol-like.
      {"checkValue(LEVEL, 5)", 0, 3, "true"},
      {"checkValue(LEVEL, x)", 0, 0, "true"},  // no digits read as 0
      {"checkRange(LEVEL, 2, 5)", 0, 5, "false"},
      {"changedTo(LEVEL, 5)", 2, 3, "true"},
      {"changedTo(LEVEL, 5)", 3, 4, "false"},
      {"changedFrom(LEVEL, 5)", 4, 5, "true"},
      // Road classes.
      {"changedFrom(ROADGROUP, kaldoRCFerry)", 0, 1, "true"},
      {"changedFrom(ROADGROUP, kaldoRCFerry)", 2, 3, "false"},
      {"changedTo(ROADGROUP, kaldoRCFerry)", 2, 3, "true"},
      {"changedTo(ROADGROUP, kaldoRCFerry)", 0, 1, "false"},
      {"checkRange(ROADGROUP, kaldoRCStreet, kaldoRCFerry)", 0, 3, "true"},
      {"checkValue(ROADGROUP, kaldoRCNothing)", 0, 0, "Unknown road class: kaldoRCNothing"},
      {"checkValue(ROADGROUP)", 0, 0, "Unknown road class: ROADGROUP"},  // reads its key again
      // Source types.
      {"checkSource(eSTStreets)", 0, 1, "true"},
      {"checkSource(eSTStreets)", 0, 4, "false"},
      {"checkSource(eSTWalkways)", 0, 4, "true"},
      {"checkSource(eSTElevations)", 0, 5, "true"},
      {"checkSource(eSTUnknown)", 0, 0, "false"},  // a ferry is no source
      {"checkSource()", 0, 0, "Function 'checkSource' requires parameters."},
      {"checkSource(eSTNothing)", 0, 0, "Function 'checkSource' cannot recognize parameter 'eSTNothing'."},
      // Turn angles over ranges: T(first+1..second) + C(first+1..second-1).
      {"checkTurnAngle(90, 270)", 4, 5, "true"},   // -100 normalizes to 260
      {"checkTurnAngle(0, 1)", 0, 2, "false"},  // 0.01, but with T0 + C0 + T3 beside it 359.51
      {"checkTurnAngle(0, 360)", 0, 2, "true"},
      {"checkTurnAngle(300, 320)", 2, 4, "true"},  // 314.7: the second record's curve (50) left out
      {"checkTurnAngle(300, 360)", 0, 1, "false"},  // 359.01, then + 0.5 + 0 + 1.0 wraps to 0.51
      {"checkTurnAngle(0, 360)", 0, 1, "true"},
      {"checkTurnAngle(0, 0)", 4, 4, "true"},  // an empty range sums to 0; the leg's end is near
      // Operands that cannot be built; what follows them is not read.
      {"changed(UTC_SHIFT)", 0, 1, "uncompiled"},
      {"checkValue(OID, 1)", 0, 1, "uncompiled"},
      {"checkValue(NOKEY, 1)", 0, 1, "uncompiled"},
      {"noSuchFunction(x)", 0, 1, "uncompiled"},
      {"checkfact(T)", 0, 1, "uncompiled"},
      {"@Nope", 0, 1, "uncompiled"},
      {"@Nope And (", 0, 1, "uncompiled"},
      {"@T And @Nope", 0, 1, "uncompiled"},
      {"checkFact(Nope)", 0, 1, "uncompiled"},
      {"checkKey(keyOther)", 0, 1, "uncompiled"},
      {"@T And (", 0, 1, "Unexpected rule error."},
      // Precedence: Not, then And, then Or.
      {"@T Or @F And @F", 0, 1, "true"},
      {"(@T Or @F) And @F", 0, 1, "false"},
      {"Not @T Or @T", 0, 1, "true"},
      {"Not (@T Or @T)", 0, 1, "false"},
      {"@F And @F Or @T", 0, 1, "true"},
      {"Not @F And Not @F", 0, 1, "true"},
      {"Not (Not @F)", 0, 1, "false"},
  };
  for (const Rule_case& c : cases) {
    EXPECT_EQ(outcome(c.text, c.first, c.second), c.outcome) << c.text << " at " << c.first << "," << c.second;
  }
}

TEST_F(Directions_rule_test, facts_records_and_short_circuit) {
  // References taken before the rules run still see the calls logged later, as the rules ask these
  // same objects. The fixture is built anew for each test, so the logs start empty.
  Rule_test_evaluator& intersection = evaluator("Intersection");
  Rule_test_evaluator& t = evaluator("T");
  Rule_test_evaluator& f = evaluator("F");
  EXPECT_EQ(outcome("@Intersection Or @F Or (@F And @T)", 2, 4), "true");
  EXPECT_EQ(intersection.fact_calls, (std::vector<std::pair<int, int>>{{2, 4}}));
  EXPECT_TRUE(f.fact_calls.empty() && t.fact_calls.empty());

  EXPECT_EQ(outcome("@F And @T", 0, 1), "false");
  EXPECT_TRUE(t.fact_calls.empty());

  // checkFact judges the first record and the next one, whatever the second.
  intersection.fact_calls.clear();
  EXPECT_EQ(outcome("checkFact(Intersection)", 2, 5), "true");
  EXPECT_EQ(intersection.fact_calls, (std::vector<std::pair<int, int>>{{2, 3}}));

  // An evaluator that does not answer the query fails the evaluation.
  Directions_rule rule;
  // A text evaluator compiles as a fact; the refusal comes only when the rule asks it. The
  // assertion has to stop the test on failure, as an empty rule evaluates to false without
  // throwing and would reach FAIL with a misleading message.
  ASSERT_TRUE(rule.create("@NAME", evaluators_));
  try {
    rule.evaluate(Directions_rule::Context(0, 1));
    FAIL() << "a fact of a text evaluator was answered";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "The evaluation method is not implemented.");
  }
}

TEST_F(Directions_rule_test, recognition_result_keys) {
  Recognition_result bits3("Turn", Recognition_result::Result_type::maneuver);
  // 3 is 1 + 2, one bit for each of the two names tested below, so both checks can hold at once.
  // Comparing for equality could match at most one of them.
  bits3.set_extra(Recognition_result::Extra_data_type::stop_type, 3);
  bits3.set_extra(Recognition_result::Extra_data_type::destination_record, 0);
  bits3.set_extra(Recognition_result::Extra_data_type::department_type, 2);
  Recognition_result bits2("Turn", Recognition_result::Result_type::maneuver);
  bits2.set_extra(Recognition_result::Extra_data_type::stop_type, 2);
  bits2.set_extra(Recognition_result::Extra_data_type::last_road_record, 4);

  const char* both = "checkKey(keyStopInfo, Header) And checkKey(keyStopInfo, Depart)";
  EXPECT_EQ(outcome(both, 0, 1, &bits3), "true");
  EXPECT_EQ(outcome(both, 0, 1, &bits2), "false");
  EXPECT_EQ(outcome(both, 0, 1), "false");  // no result
  EXPECT_EQ(outcome("checkKey(keyDestination)", 0, 1, &bits3), "true");  // its value 0 plays no part
  EXPECT_EQ(outcome("checkKey(keyDestination)", 0, 1, &bits2), "false");
  EXPECT_EQ(outcome("checkKey(keyLastRoad)", 0, 1, &bits2), "true");
  EXPECT_EQ(outcome("checkKey(keyLastRoad)", 0, 1, &bits3), "false");
  EXPECT_EQ(outcome("checkKey(keyDepartment, Continue)", 0, 1, &bits3), "true");
  EXPECT_EQ(outcome("checkKey(keyDepartment, Start)", 0, 1, &bits3), "false");
  EXPECT_EQ(outcome("checkKey(keyDepartment, Start)", 0, 1, &bits2), "false");  // no datum
  EXPECT_EQ(outcome("checkKey(keyStopInfo, Nothing)", 0, 1, &bits3), "Unknown stop type: Nothing");
  EXPECT_EQ(outcome("checkKey(keyDepartment, Nothing)", 0, 1, &bits3), "Unknown department type: Nothing");
}

// A throw and a false return differ in effect: the throw leaves the tree as it was, the false
// return clears it. A caller that catches the exception goes on with the old rule.
TEST_F(Directions_rule_test, create_keeps_or_empties_the_tree) {
  Directions_rule rule;
  EXPECT_FALSE(rule.evaluate(Directions_rule::Context(0, 1)));  // empty
  ASSERT_TRUE(rule.create("@T", evaluators_));
  EXPECT_THROW(rule.create("@T And ", evaluators_), std::runtime_error);
  EXPECT_THROW(rule.create("checkValue(ROADGROUP, x)", evaluators_), std::runtime_error);
  EXPECT_TRUE(rule.evaluate(Directions_rule::Context(0, 1)));  // the previous tree stays
  EXPECT_FALSE(rule.create("@Nope", evaluators_));
  EXPECT_FALSE(rule.evaluate(Directions_rule::Context(0, 1)));  // emptied
}

TEST_F(Directions_rule_test, depth_is_bounded) {
  // Builds a text with the given number of facts joined by And, so 3 gives "@T And @T And @T";
  // each further operand adds one level to the tree.
  const auto chain = [](int operands) {
    std::string text = "@T";
    for (int i = 1; i < operands; ++i) text += " And @T";
    return text;
  };
  EXPECT_EQ(outcome(chain(Directions_rule::s_max_depth), 0, 1), "true");
  EXPECT_EQ(outcome(chain(Directions_rule::s_max_depth + 1), 0, 1), "Unexpected rule error.");
  std::string nots;
  // 60 is even, so the negations cancel out and @T comes back as true; an odd count would give
  // false. The number also has to stay within the limits on nesting and depth.
  for (int i = 0; i < 60; ++i) nots += "Not (";
  nots += "@T" + std::string(60, ')');
  EXPECT_EQ(outcome(nots, 0, 1), "true");
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
