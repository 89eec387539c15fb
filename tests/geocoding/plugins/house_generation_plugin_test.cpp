// GenerateHousesFromRange: the nearest house of generated street ranges to
// query points (the oracle's table), range splitting, the cases without a
// house, and the wrong calls.
#include "geocoding/plugins/house_generation_plugin.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "geocoding/expressions/candidate.h"
#include "geocoding/values/geocode_exception.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geocoding/expressions/expression_test_support.h"
#include "tests/geocoding/geocode_error_code.h"
#include "tests/geocoding/plugins/house_plugin_test_support.h"
#include "tests/geocoding/plugins/house_ranges_expected.inc"
#include "tests/geocoding/plugins/plugin_test_support.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Expression_test::Test_record;
using House_plugin_test::initialize_plugin;
using Test_codes::geocode_error_code;
using House_plugin_test::polyline_of;
using House_plugin_test::settings_of;
using Plugin_test::Test_inputs;

// Field names mapped to record indexes. The indexes must agree with the ones street_ writes, and a
// configured name that is not in this map makes initialize fail with code 7.
const std::unordered_map<std::string, unsigned> house_generation_fields = {{"FROM", 4}, {"TO", 5}, {"SIDE", 2}};

// A street candidate whose range, side and line all sit in its record; the candidate itself gets
// no geometry. Passing a null line gives a street without a shape, which wrong_calls_and_settings
// relies on.
std::shared_ptr<Candidate> street_(const std::wstring& from, const std::wstring& to, const std::wstring& side,
                                   std::shared_ptr<Geometry::Geometry> line) {
  auto c = std::make_shared<Candidate>();
  c->set_record(std::make_shared<Test_record>(7, std::vector<std::pair<unsigned, std::wstring>>{
                                                     {4, from}, {5, to}, {2, side}},
                                              std::move(line)));
  return c;
}

// Reference 32610 is in metres, so the side offset of 8 puts houses 8 m off the line. An end
// offset given as a ratio is turned into a percentage with the unit ReferenceDataUnits: 0.1 is set
// as 10. Otherwise the number goes in unchanged as metres.
Property_set_impl settings_(double end_offset, bool end_is_ratio) {
  return settings_of({
      {"Locator.SpatialReference", Variant(Geometry::Spatial_reference::create(32610))},
      {"FromField", Variant(L"FROM")},
      {"ToField", Variant(L"TO")},
      {"SideField", Variant(L"SIDE")},
      {"SideOffset", Variant(8.0)},
      {"EndOffset", Variant(end_is_ratio ? end_offset * 100 : end_offset)},
      {"EndOffsetUnits", Variant(end_is_ratio ? L"ReferenceDataUnits" : L"Meters")},
  });
}

// The pointer is converted to the base class first, so that the Variant is built as a geometry.
Variant point_(double x, double y) {
  return Variant(std::shared_ptr<Geometry::Geometry>(std::make_shared<Geometry::Point>(x, y)));
}

// Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function that
// returns double. After a failed check the conversion of v still runs, so one bad property can
// report more than one failure.
double number_(Candidate& c, const char* name) {
  Variant v;
  EXPECT_TRUE(c.get_property(name, v)) << name;
  EXPECT_EQ(v.type, Variant::Variant_type::real) << name;
  return static_cast<double>(v);
}

// Rows of HOUSE_GENERATE_CASES fill this by position, so the order of the fields is part of the
// table's format. street is an index into HOUSE_STREETS, and position is compared with the
// Pct_along property.
struct Generate_case {
  int street;
  int from;
  int to;
  const wchar_t* side;
  double end_offset;
  bool end_is_ratio;
  double qx;
  double qy;
  int house;
  double position;
  double distance;
  double x;
  double y;
};

TEST(Plugin_generate_houses_from_range, oracle_table) {
  const std::vector<std::vector<Geometry::Point_2D>> streets = {HOUSE_STREETS};
  const std::vector<Generate_case> cases = {HOUSE_GENERATE_CASES};
  for (const Generate_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "street " << c.street << " range " << c.from << "-" << c.to << " query "
                                    << c.qx << ", " << c.qy);
    Property_set_impl settings = settings_(c.end_offset, c.end_is_ratio);
    // The end offset differs between rows and is read by initialize, so each row gets its own
    // plugin, and initialize has to come before calculate.
    Plugin_generate_houses_from_range plugin;
    initialize_plugin(plugin, settings, house_generation_fields);
    const auto street = street_(std::to_wstring(c.from), std::to_wstring(c.to), c.side,
                                std::shared_ptr<Geometry::Geometry>(polyline_of(streets[c.street])));
    // Inputs go by position: the query geometry, the largest distance allowed, then the street
    // candidate.
    Test_inputs inputs({point_(c.qx, c.qy), Variant(100.0), Variant(street)});
    Variant result;
    plugin.calculate(&inputs, nullptr, result);
    ASSERT_EQ(result.type, Variant::Variant_type::candidate);
    Candidate& house = *result.candidate;
    Variant text;
    ASSERT_TRUE(house.get_property("House", text));
    EXPECT_EQ(text.text, std::to_wstring(c.house));
    EXPECT_NEAR(number_(house, "Pct_along"), c.position, 1e-9);
    EXPECT_NEAR(number_(house, "Distance"), c.distance, 1e-6);
    EXPECT_NEAR(number_(house, "X"), c.x, 1e-6);
    EXPECT_NEAR(number_(house, "Y"), c.y, 1e-6);
    ASSERT_EQ(house.get_source_candidates_count(), 1u);
    // Compares pointers: the house must refer to the very street candidate that was passed in, not
    // to an equal copy.
    EXPECT_EQ(house.get_source_candidate(0), street);
    house.use_original_values(true);
    // The local shared pointer keeps the geometry alive while the raw pointer p is used, and the
    // cast is checked before p is dereferenced.
    const std::shared_ptr<Geometry::Geometry> geometry = house.get_geometry();
    const auto* p = dynamic_cast<const Geometry::Point*>(geometry.get());
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->get_xy().x, c.x, 1e-6);
  }
}

TEST(Plugin_generate_houses_from_range, splitting_ranges) {
  // In from_number and to_number, -1 means the parse left the variable alone, since the test
  // starts both at that value.
  struct Case {
    const wchar_t* from;
    const wchar_t* to;
    bool ok;
    int from_number;
    int to_number;
    const wchar_t* prefix;
    const wchar_t* suffix;
    Range_type type;
  };
  // The group in which the ends differ becomes the number pair; equal groups before it form the
  // prefix and equal groups after it the suffix. N100 and N198 give N with 100 to 198, and 12A and
  // 20A give 12 to 20 with suffix A. Letters are returned as upper-case codes, so a to f is 65 to
  // 70. Equal ends such as 100 and 100 still succeed, with the whole text as prefix and no
  // numbers. In the last row the B that only one end has is dropped.
  const Case cases[] = {
      {L"N100", L"N198", true, 100, 198, L"N", L"", Range_type::numeric},
      {L"12A", L"20A", true, 12, 20, L"", L"A", Range_type::numeric},
      {L"a", L"f", true, 65, 70, L"", L"", Range_type::alpha},
      {L"12A", L"12F", true, 65, 70, L"12", L"", Range_type::alpha},
      {L"100", L"100", true, -1, -1, L"100", L"", Range_type::numeric},
      {L"0", L"0", false, -1, -1, L"", L"", Range_type::numeric},
      {L"", L"  ", false, -1, -1, L"", L"", Range_type::numeric},
      // The groups that agree are counted from the end but walked from the
      // front: only the leading "1" is walked, and nothing varies in it.
      {L"1-3", L"1.5", true, -1, -1, L"1", L"", Range_type::numeric},
      {L"N100", L"198", false, -1, -1, L"", L"", Range_type::numeric},
      {L"12#", L"20", false, -1, -1, L"", L"", Range_type::numeric},
      {L"100", L"198B", true, 100, 198, L"", L"", Range_type::numeric},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from, c.from + std::wcslen(c.from)) + " - " +
                 std::string(c.to, c.to + std::wcslen(c.to)));
    // The parser takes pointers to writable characters, so it gets copies of the literals. Taking
    // the address of element 0 is valid for an empty string as well, where it points at the
    // terminator.
    std::wstring from = c.from;
    std::wstring to = c.to;
    int f = -1;
    int t = -1;
    // These start values must be replaced even when the parse fails: the failing rows expect an
    // empty prefix, an empty suffix and the type numeric.
    std::wstring prefix = L"old";
    std::wstring suffix = L"old";
    Range_type type = Range_type::separator;
    EXPECT_EQ(Plugin_generate_houses_from_range::USPS_range_parse(&from[0], &to[0], f, t, prefix, suffix, type),
              c.ok);
    EXPECT_EQ(f, c.from_number);
    EXPECT_EQ(t, c.to_number);
    EXPECT_EQ(prefix, c.prefix);
    EXPECT_EQ(suffix, c.suffix);
    EXPECT_EQ(type, c.type);
  }
}

// One plugin with no end offset and one straight street, 100 m long and running east, so a house's
// x is its distance along the line and positive y is the left side. googletest builds a new
// fixture for each test, so a plugin initialized again in one test does not affect the next.
class House_generation : public testing::Test {
 protected:
  void SetUp() override {
    Property_set_impl settings = settings_(0.0, false);
    initialize_plugin(plugin_, settings, house_generation_fields);
  }
  Variant run(const Variant& query, const std::shared_ptr<Candidate>& street, double max_distance = 50.0) {
    Test_inputs inputs({query, Variant(max_distance), Variant(street)});
    // Starts as a real number, so an empty result afterwards shows that calculate cleared it and
    // did not merely leave it untouched.
    Variant result(1.0);
    plugin_.calculate(&inputs, nullptr, result);
    return result;
  }
  std::shared_ptr<Geometry::Geometry> line_ = polyline_of({{0, 0}, {100, 0}});
  Plugin_generate_houses_from_range plugin_;
};

TEST_F(House_generation, houses_named_and_placed) {
  // A multipoint with a single point has to act as that point; its row expects the same house as
  // the plain point query before it.
  auto multi = std::make_shared<Geometry::Multi_point>();
  multi->add(Geometry::Point(62, 9));
  struct Case {
    Variant query;
    const wchar_t* from;
    const wchar_t* to;
    const wchar_t* side;
    const wchar_t* house;
    double position;
    double x;
    double y;
  };
  // Houses are spaced evenly from end to end, and the one nearest the query is returned. A to F
  // has five steps of 20 m, so x 62 is nearest to D at 60, position 3/5. N100 to N198 has 49 steps
  // of two, so N150 is number 25 and lies at 2500/49, about 51.02 m. 12 to 20 has four steps of 25
  // m, which puts 18A at 75. Position is a fraction of the line, although the property is called
  // Pct_along.
  const std::vector<Case> cases = {
      // Letters spread over the line, one per 20 m; the left side is north.
      {point_(62, 9), L"A", L"F", L"L", L"D", 0.6, 60, 8},
      {Variant(std::shared_ptr<Geometry::Geometry>(multi)), L"a", L"f", L"L", L"D", 0.6, 60, 8},
      // A prefix kept; every other number (both ends even), the right side.
      {point_(51, -8), L"N100", L"N198", L"r", L"N150", 25.0 / 49, 2500.0 / 49, -8},
      // A suffix kept; a side text of neither side puts the houses on the line.
      {point_(74, 3), L"12A", L"20A", L"X", L"18A", 0.75, 75, 0},
      // A reversed range counts down from the first vertex.
      {point_(21, -7), L"9", L"1", L"R", L"7", 0.25, 25, -8},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    // The lower-case range a to f still yields an upper-case house letter.
    Variant result = run(c.query, street_(c.from, c.to, c.side, line_));
    ASSERT_EQ(result.type, Variant::Variant_type::candidate);
    Variant house;
    result.candidate->get_property("House", house);
    EXPECT_EQ(house.text, c.house);
    EXPECT_NEAR(number_(*result.candidate, "Pct_along"), c.position, 1e-9);
    EXPECT_NEAR(number_(*result.candidate, "X"), c.x, 1e-9);
    EXPECT_NEAR(number_(*result.candidate, "Y"), c.y, 1e-9);
  }
}

TEST_F(House_generation, streets_without_a_house) {
  struct Case {
    Variant query;
    const wchar_t* from;
    const wchar_t* to;
    double max_distance;
  };
  // Each row must end in an empty result and not in an exception. The equal range 100 to 100
  // parses but has nothing to spread along the line. In the fifth row the query lies inside the
  // envelope grown by 5 + 8 = 13 m, yet A at (0, 8) and B at (20, 8) are both the square root of
  // 116 away, more than the 5 m allowed. The last row queries with a point that has no
  // coordinates.
  const std::vector<Case> cases = {
      {point_(50, 0), L"100", L"100", 50},  // no varying number
      {point_(50, 0), L"0", L"0", 50},
      {point_(50, 0), L"12#", L"20", 50},  // outside the grammar
      {point_(50, 59), L"1", L"9", 50},    // beyond the envelope, inflated by 50 + 8
      {point_(10, 12), L"A", L"F", 5},     // inside it, but 10.8 m from the nearest house
      {Variant(std::shared_ptr<Geometry::Geometry>(std::make_shared<Geometry::Point>())), L"1", L"9", 50},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    EXPECT_EQ(run(c.query, street_(c.from, c.to, L"L", line_), c.max_distance).type, Variant::Variant_type::empty);
  }
}

TEST_F(House_generation, wrong_calls_and_settings) {
  const auto street = street_(L"1", L"9", L"L", line_);
  // The values are taken by value and moved into the inputs, so each call works on its own list.
  auto expect_code = [&](std::vector<Variant> values, int code) {
    Test_inputs inputs(std::move(values));
    Variant result;
    EXPECT_EQ(geocode_error_code([&] { plugin_.calculate(&inputs, nullptr, result); }), code);
  };
  // Code 10 covers the calls whose shape is wrong: too few inputs, a query that is a line or a
  // text, a street record without a line, and a candidate without any record.
  expect_code({point_(1, 1), Variant(50.0)}, 10);
  expect_code({Variant(line_), Variant(50.0), Variant(street)}, 10);
  expect_code({Variant(L"1, 1"), Variant(50.0), Variant(street)}, 10);
  expect_code({point_(1, 1), Variant(50.0), Variant(street_(L"1", L"9", L"L", nullptr))}, 10);
  expect_code({point_(1, 1), Variant(50.0), Variant(std::make_shared<Candidate>())}, 10);
  Variant result;
  EXPECT_EQ(geocode_error_code([&] { plugin_.calculate(nullptr, nullptr, result); }), 10);
  // A text in place of the street, or a geometry in place of the distance, is a failed conversion
  // and is expected as std::runtime_error.
  Test_inputs not_candidate({point_(1, 1), Variant(50.0), Variant(L"street")});
  EXPECT_THROW(plugin_.calculate(&not_candidate, nullptr, result), std::runtime_error);
  Test_inputs bad_distance({point_(1, 1), Variant(line_), Variant(street)});
  EXPECT_THROW(plugin_.calculate(&bad_distance, nullptr, result), std::runtime_error);

  for (const char* missing : {"FromField", "ToField", "SideField"}) {
    SCOPED_TRACE(missing);
    Property_set_impl settings = settings_(0.0, false);
    // An unknown field name and an empty one must fail alike, for each of the three fields. The
    // other two stay valid, so the failure can come only from the one changed here.
    settings.set_property(missing, Variant(L"NOPE"));
    Plugin_generate_houses_from_range plugin;
    EXPECT_EQ(geocode_error_code([&] { initialize_plugin(plugin, settings, house_generation_fields); }), 7);
    settings.set_property(missing, Variant(L""));
    EXPECT_EQ(geocode_error_code([&] { initialize_plugin(plugin, settings, house_generation_fields); }), 7);
  }
  Property_set_impl wrong_reference = settings_(0.0, false);
  // The reference has to be a spatial reference object; its bare number is refused.
  wrong_reference.set_property("Locator.SpatialReference", Variant(4326));
  EXPECT_THROW(initialize_plugin(plugin_, wrong_reference, house_generation_fields), std::runtime_error);
  Property_set_impl no_reference = settings_of(
      {{"FromField", Variant(L"FROM")}, {"ToField", Variant(L"TO")}, {"SideField", Variant(L"SIDE")}});
  // Without a reference the plugin counts as geographic, and the offsets may be left out too. The
  // same plugin has just failed to initialize, so this also shows that a failed attempt does not
  // block a later one.
  initialize_plugin(plugin_, no_reference, house_generation_fields);
  EXPECT_TRUE(plugin_.is_geographic());
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
