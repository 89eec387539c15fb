// MatchHouseToRange and MatchZipPlus4ToRange: the oracle's tables (hand
// cases and every fifth house of generated street sides), settings and
// their faults, the scoring methods and the wrong calls.
#include "geocoding/plugins/house_to_range_plugins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "geocoding/values/geocode_exception.h"
#include "tests/geocoding/geocode_error_code.h"
#include "tests/geocoding/plugins/house_plugin_test_support.h"
#include "tests/geocoding/plugins/house_ranges_expected.inc"
#include "tests/geocoding/plugins/plugin_test_support.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using House_plugin_test::initialize_plugin;
using Test_codes::geocode_error_code;
using House_plugin_test::settings_of;
using Plugin_test::Test_inputs;

// Narrows character by character, which suits the plain ASCII texts of these tables.
std::string narrow_(const std::wstring& s) { return std::string(s.begin(), s.end()); }

// has_parity tells a call with three values from a call with four; an empty parity text passed as
// the fourth value is a different case from none at all. pct_along runs from 0 to 100 here, and
// reported is the text expected in the House property.
struct Match_case {
  const wchar_t* house;
  const wchar_t* from;
  const wchar_t* to;
  bool has_parity;
  const wchar_t* parity;
  double score;
  double pct_along;
  const wchar_t* reported;
};

class House_match : public testing::Test {
 protected:
  // Initializes with no settings, so tests that do not initialize again run on the plugin's
  // defaults.
  void SetUp() override {
    Property_set_impl none;
    initialize_plugin(plugin_, none);
  }

  // Runs the plugin; checks the score and both properties.
  void check(const Match_case& c) {
    // A failed ASSERT below leaves only this function, so a loop over a table goes on with its
    // next row; the trace text tells which row failed.
    SCOPED_TRACE(testing::Message() << "house '" << narrow_(c.house) << "' range '" << narrow_(c.from) << "'-'"
                                    << narrow_(c.to) << "' parity '" << narrow_(c.parity) << "'");
    std::vector<Variant> values = {Variant(c.house), Variant(c.from), Variant(c.to)};
    if (c.has_parity) values.emplace_back(c.parity);
    Test_inputs inputs(values);
    Property_set_impl properties;
    Variant result;
    plugin_.calculate(&inputs, &properties, result);
    ASSERT_EQ(result.type, Variant::Variant_type::real);
    EXPECT_NEAR(result.value.d, c.score, 1e-12);
    Variant pct;
    Variant house;
    ASSERT_TRUE(properties.get_property("Pct_along", pct));
    // Both properties must be present for every row, even where the score is 0 and the reported
    // house is empty.
    ASSERT_TRUE(properties.get_property("House", house));
    EXPECT_NEAR(static_cast<double>(pct), c.pct_along, 1e-9);
    EXPECT_EQ(house.type, Variant::Variant_type::text);
    EXPECT_EQ(narrow_(house.text), narrow_(c.reported));
  }

  Plugin_match_house_to_range plugin_;
};

TEST_F(House_match, oracle_table) {
  const std::vector<Match_case> cases = {HOUSE_MATCH_CASES};
  // Guards against a table that was generated empty or cut short, which would otherwise let the
  // test pass without checking much.
  ASSERT_GT(cases.size(), 200u);
  for (const Match_case& c : cases) check(c);
}

TEST_F(House_match, values_of_other_kinds_and_without_properties) {
  // An integer house and range read as their decimal texts.
  Test_inputs numbers({Variant(6), Variant(1), Variant(9), Variant(L"O")});
  Variant result;
  // The null property set is allowed: the score is still returned. House 6 lies within 1 to 9 but
  // is not odd, which halves the score.
  plugin_.calculate(&numbers, nullptr, result);
  EXPECT_DOUBLE_EQ(static_cast<double>(result), 0.5);
  // A double is written with six significant digits: 5.0000001 is '5'.
  Property_set_impl properties;
  // Read as 5, the house equals the low end of the range, so the score is full and the position is
  // 0.
  Test_inputs real({Variant(5.0000001), Variant(L"5"), Variant(L"9"), Variant(L"O")});
  plugin_.calculate(&real, &properties, result);
  EXPECT_DOUBLE_EQ(static_cast<double>(result), 1.0);
  Variant pct;
  properties.get_property("Pct_along", pct);
  EXPECT_DOUBLE_EQ(static_cast<double>(pct), 0.0);
  // Texts longer than the 63 characters of the buffers are cut.
  const std::wstring long_text = std::wstring(62, L'0') + L"5" + L"7";
  // The text has 64 characters: 62 zeros, a 5 and a 7. Cutting it to 63 drops the 7 and leaves 5,
  // the low end of the range; with the 7 kept it would be 57 and out of range. The reported house
  // has lost its leading zeros.
  Test_inputs cut({Variant(long_text), Variant(L"5"), Variant(L"9"), Variant(L"B")});
  plugin_.calculate(&cut, &properties, result);
  EXPECT_DOUBLE_EQ(static_cast<double>(result), 1.0);
  Variant house;
  properties.get_property("House", house);
  EXPECT_EQ(house.text, L"5");
}

TEST_F(House_match, wrong_calls) {
  // Starts as a real number so that the check for an empty result after the failed calls means
  // something.
  Variant result(3.0);
  auto expect_code = [&](Value_buffer* inputs, int code) {
    EXPECT_EQ(geocode_error_code([&] { plugin_.calculate(inputs, nullptr, result); }), code);
  };
  // A null input and any count other than three or four give code 7, while the ZIP4 plugin further
  // down answers a wrong count with code 10.
  expect_code(nullptr, 7);
  Test_inputs two({Variant(L"1"), Variant(L"2")});
  expect_code(&two, 7);
  Test_inputs five({Variant(L"1"), Variant(L"2"), Variant(L"3"), Variant(L"O"), Variant(L"x")});
  expect_code(&five, 7);
  EXPECT_EQ(result.type, Variant::Variant_type::empty);
  // The pointer is null, but the value is still of the geometry kind, which cannot be read as
  // text.
  Test_inputs geometry({Variant(L"1"), Variant(std::shared_ptr<Geometry::Geometry>()), Variant(L"3")});
  EXPECT_THROW(plugin_.calculate(&geometry, nullptr, result), std::runtime_error);
}

TEST_F(House_match, configured_parity_texts) {
  Property_set_impl settings = settings_of({{"MatchHouseToRange:Value:ParityOdd", Variant(L"Odd")},
                                            {"MatchHouseToRange:Value:ParityDefault", Variant(L"none")}});
  initialize_plugin(plugin_, settings);
  Enum_parity parity = Enum_parity::parity_both;
  // Parity texts are compared without regard to case. A configured text replaces the built-in one,
  // so O is no longer known, and the failed lookup leaves the variable at its former value. Even
  // was not configured and still answers to its default letter.
  EXPECT_TRUE(plugin_.get_parity(L"ODD", parity));
  EXPECT_EQ(parity, Enum_parity::parity_odd);
  EXPECT_FALSE(plugin_.get_parity(L"O", parity));
  EXPECT_EQ(parity, Enum_parity::parity_odd);
  EXPECT_TRUE(plugin_.get_parity(L"e", parity));
  EXPECT_EQ(parity, Enum_parity::parity_even);
  // Three values ask for the literal "D", which no longer names a parity.
  check({L"5", L"1", L"9", false, L"", 0.0, 50.0, L""});
  // House 6 is not odd, so it is moved to 7, which lies at (7 - 1) / (9 - 1) = 75 percent of the
  // range, and the score is halved.
  check({L"6", L"1", L"9", true, L"odd", 0.5, 75.0, L"7"});
}

TEST_F(House_match, settings_and_their_faults) {
  struct Case {
    const char* key;
    Variant value;
    bool fails;
  };
  // Method names ignore case, but an unknown or empty name is refused. A penalty may lie from 0 to
  // 1 with both ends allowed, or be exactly -1; -0.5 and NaN fail.
  const Case cases[] = {
      {"MatchHouseToRange:DistanceScoring:Method", Variant(L"linear"), false},
      {"MatchHouseToRange:DistanceScoring:Method", Variant(L"EXPONENTIAL"), false},
      {"MatchHouseToRange:DistanceScoring:Method", Variant(L"Nearest"), true},
      {"MatchHouseToRange:DistanceScoring:Method", Variant(L""), true},
      {"MatchHouseToRange:GroupsMismatchNumPenalty", Variant(0.0), false},
      {"MatchHouseToRange:GroupsMismatchNumPenalty", Variant(1.0), false},
      {"MatchHouseToRange:GroupsMismatchNumPenalty", Variant(-1.0), false},
      {"MatchHouseToRange:GroupsMismatchNumPenalty", Variant(1.5), true},
      {"MatchHouseToRange:GroupsMismatchNumPenalty", Variant(-0.5), true},
      {"MatchHouseToRange:GroupsMismatchNumPenalty", Variant(std::nan("")), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Property_set_impl settings;
    settings.set_property(c.key, c.value);
    Plugin_match_house_to_range plugin;
    // The value -1 is expected where initialize goes through without a geocode error.
    EXPECT_EQ(geocode_error_code([&] { initialize_plugin(plugin, settings); }), c.fails ? 7 : -1);
  }
  // A candidate cannot be read as a number, so this setting ends in the conversion error and not
  // in code 7.
  Property_set_impl wrong_kind =
      settings_of({{"MatchHouseToRange:GroupsMismatchNumPenalty", Variant(std::shared_ptr<Candidate>())}});
  EXPECT_THROW(initialize_plugin(plugin_, wrong_kind), std::runtime_error);
}

TEST_F(House_match, group_count_penalty_scales_the_score) {
  // '12A' against the one-group range 10-20: 2 groups against 1.
  Property_set_impl settings = settings_of({{"MatchHouseToRange:GroupsMismatchNumPenalty", Variant(0.25)}});
  initialize_plugin(plugin_, settings);
  // The house has one group and the low end 10A has two. A penalty of 0.25 takes the full score
  // down to 1 - 0.25 = 0.75. The position is (12 - 10) / (20 - 10), or 20 percent.
  check({L"12", L"10A", L"20", true, L"E", 0.75, 20.0, L"12"});
  Property_set_impl ratio;
  // Initializing with empty settings must drop the penalty set before. The default then scales by
  // the ratio of the group counts, 1/2, which gives 0.5.
  initialize_plugin(plugin_, ratio);
  check({L"12", L"10A", L"20", true, L"E", 0.5, 20.0, L"12"});
}

TEST(House_distance_scoring, methods_and_their_limits) {
  struct Case {
    const wchar_t* method;
    int delta;
    double delta_score;
    double max_score;
    unsigned house;
    unsigned other;
    double expected;  // NaN: initialize fails with code 7
  };
  const double fails = std::nan("");
  // Linear falls from the maximum score to delta_score over delta numbers: a gap of 50 gives 0.75,
  // a gap of 100 gives 0.5, and a gap of 400 stops at 0. A delta_score of 0 gives 0 even for a gap
  // of 1. Exponential multiplies by the same factor for each delta, so a gap of 200 gives 0.25.
  // The first Empirical row is 0.25 times 1 - 10000/30000. The last five rows break the limits:
  // delta must be positive, and 0 <= delta_score <= max_score <= 1.
  const Case cases[] = {
      {L"Linear", 100, 0.5, 1.0, 150, 50, 0.5},
      {L"Linear", 100, 0.5, 1.0, 50, 100, 0.75},
      {L"Linear", 100, 0.5, 1.0, 50, 450, 0.0},
      {L"Linear", 100, 0.0, 1.0, 50, 51, 0.0},
      {L"Exponential", 100, 0.5, 1.0, 150, 50, 0.5},
      {L"Exponential", 100, 0.5, 1.0, 250, 50, 0.25},
      {L"Exponential", 100, 0.25, 0.5, 50, 50, 0.5},
      {L"Empirical", 100, 0.5, 1.0, 20000, 10000, 0.25 * 2.0 / 3.0},
      {L"Empirical", 100, 0.5, 1.0, 5, 0, 0.0},
      {L"Linear", 0, 0.5, 1.0, 0, 0, fails},
      {L"Exponential", -3, 0.5, 1.0, 0, 0, fails},
      {L"Linear", 10, 0.5, 1.5, 0, 0, fails},
      {L"Linear", 10, -0.1, 1.0, 0, 0, fails},
      {L"Exponential", 10, 0.9, 0.8, 0, 0, fails},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << narrow_(c.method) << " " << c.delta << " " << c.delta_score << " "
                                    << c.max_score << " " << c.house << "/" << c.other);
    Property_set_impl settings =
        settings_of({{"MatchHouseToRange:DistanceScoring:Method", Variant(c.method)},
                     {"MatchHouseToRange:DistanceScoring:HouseDelta", Variant(c.delta)},
                     {"MatchHouseToRange:DistanceScoring:HouseDeltaScore", Variant(c.delta_score)},
                     {"MatchHouseToRange:DistanceScoring:MaxOutOfRangeScore", Variant(c.max_score)}});
    Plugin_match_house_to_range plugin;
    // NaN compares unequal to everything, itself included, so the mark for an expected failure has
    // to be tested with isnan.
    if (std::isnan(c.expected)) {
      EXPECT_EQ(geocode_error_code([&] { initialize_plugin(plugin, settings); }), 7);
      // After a failed initialize the scoring is not asked for; house and other are unused in
      // those rows.
      continue;
    }
    initialize_plugin(plugin, settings);
    // Calls the scoring object directly, so neither parity nor the group count affects the number.
    EXPECT_NEAR(plugin.get_distance_scoring()->score(c.house, c.other), c.expected, 1e-12);
  }
  // Defaults: linear scores 0 (its delta score is 0), exponential halves at 200.
  for (const auto& m : {std::make_pair(L"Linear", 0.0), std::make_pair(L"Exponential", 0.5)}) {
    Property_set_impl settings = settings_of({{"MatchHouseToRange:DistanceScoring:Method", Variant(m.first)}});
    Plugin_match_house_to_range plugin;
    initialize_plugin(plugin, settings);
    EXPECT_NEAR(plugin.get_distance_scoring()->score(300, 100), m.second, 1e-12);
  }
}

// The range ends are numbers here, and reported is compared with the ZIP4 property, which is
// stored as an integer.
struct Zip4_case {
  int zip4;
  int low;
  int high;
  double score;
  int reported;
};

TEST(Plugin_match_ZIP4_to_range, oracle_table_and_wrong_calls) {
  const std::vector<Zip4_case> cases = {HOUSE_ZIP4_CASES};
  // Used without a call to initialize, and shared by all rows, so no row may depend on the one
  // before it.
  Plugin_match_ZIP4_to_range plugin;
  for (const Zip4_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zip4 << " in " << c.low << "-" << c.high);
    // The three inputs are deliberately of three kinds, a text, an integer and a real, and each
    // has to be read as a number.
    Test_inputs inputs({Variant(std::to_wstring(c.zip4)), Variant(c.low), Variant(static_cast<double>(c.high))});
    Property_set_impl properties;
    Variant result;
    plugin.calculate(&inputs, &properties, result);
    EXPECT_NEAR(static_cast<double>(result), c.score, 1e-12);
    Variant zip4;
    ASSERT_TRUE(properties.get_property("ZIP4", zip4));
    EXPECT_EQ(zip4.type, Variant::Variant_type::integer);
    EXPECT_EQ(zip4.value.i, c.reported);
  }
  Variant result;
  Test_inputs two({Variant(1), Variant(2)});
  EXPECT_EQ(geocode_error_code([&] { plugin.calculate(&two, nullptr, result); }), 10);
  // The failed call leaves a real in the result, whereas the house plugin's failed calls leave it
  // empty.
  EXPECT_EQ(result.type, Variant::Variant_type::real);
  Test_inputs geometry({Variant(std::shared_ptr<Geometry::Geometry>()), Variant(1), Variant(2)});
  EXPECT_THROW(plugin.calculate(&geometry, nullptr, result), std::runtime_error);
  // An empty value reads as 0, true as 1 and a text that is no number as 0, so none of them is an
  // error.
  Test_inputs empty({Variant(), Variant(true), Variant(L"x")});
  plugin.calculate(&empty, nullptr, result);  // 0 against 1-0: below the low end
  // The gap of 1 is divided by 10001, so the score stays just under 0.25, at about 0.249975.
  EXPECT_DOUBLE_EQ(static_cast<double>(result), 0.25 * (1.0 - 1.0 / 10001.0));
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
