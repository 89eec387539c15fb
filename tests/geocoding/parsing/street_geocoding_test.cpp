// Single-line addresses geocoded end to end through the generated street
// locator: the parse, the named search's context over the street
// dictionary, the records of the street scored against the parse, and the
// candidates formatted, ranked and cut.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "geocoding/expressions/candidate.h"
#include "geometry/model/point.h"
#include "tests/geocoding/parsing/street_locator_support.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Street_test::Street_locator;
using Street_test::street_model;

std::string street_test_narrow(const std::wstring& w) {
  std::string s;
  Common::String_utils::wstring_to_string(w, s);
  return s;
}

TEST(Street_geocoding, exact_address_first_with_its_point) {
  Street_locator locator;
  const auto& model = street_model();
  const auto& r = model.records[5];
  const std::string address = r.house + " " + model.streets[r.street];
  const auto found = locator.geocode(address);
  ASSERT_FALSE(found.empty()) << address;
  EXPECT_EQ(found[0]->get_score(), 1.0);
  EXPECT_EQ(street_test_narrow(found[0]->get_text()), address);
  auto g = found[0]->get_geometry();
  ASSERT_TRUE(g);
  const auto& p = static_cast<const Geometry::Point&>(*g);
  EXPECT_TRUE(p.is_equal_xy(r.x, r.y));
}

// Street kinds written out are tried as their short forms, which the
// dictionary holds; the variant's text is scored against the record.
TEST(Street_geocoding, synonym_variants) {
  Street_locator locator;
  const auto& model = street_model();
  for (std::size_t i = 0; i < model.records.size(); i += 97) {
    const auto& r = model.records[i];
    std::string street = model.streets[r.street];
    const std::size_t blank = street.rfind(' ');
    const std::string kind = street.substr(blank + 1);
    const char* longer = kind == "LN" ? "LANE" : kind == "AVE" ? "AVENUE" : kind == "ST" ? "STREET" : kind == "RD" ? "ROAD" : nullptr;
    if (!longer) continue;
    const std::string address = r.house + " " + street.substr(0, blank + 1) + longer;
    const auto found = locator.geocode(address);
    ASSERT_FALSE(found.empty()) << address;
    EXPECT_EQ(found[0]->get_score(), 1.0) << address;
    EXPECT_TRUE(static_cast<const Geometry::Point&>(*found[0]->get_geometry()).is_equal_xy(r.x, r.y)) << address;
  }
  // A street that begins with a substituted word: its characters are
  // searched exactly (the flag bytes reach the dictionary).
  EXPECT_TRUE(locator.geocode("12 STREET ASHILL").empty());
  // Written-out forms more than twice as long as the text: the variants grow
  // the input under the parse's positions. 2^200 variants are cut short.
  std::string many = "12";
  for (int k = 0; k < 200; ++k) many += " ST";
  EXPECT_TRUE(locator.geocode(many).empty());
}

// Every address of the town; every fifth with one vowel of its street
// misspelt (within the locator's sensitivity). Without a similarity score
// plugin a misspelt street scores 0 as a component (the address -0.5), so
// those are geocoded without best_only, which would drop them.
TEST(Street_geocoding, every_address_and_misspellings) {
  Street_locator locator;
  const auto& model = street_model();
  unsigned misspelt = 0;
  for (std::size_t i = 0; i < model.records.size(); ++i) {
    const auto& r = model.records[i];
    std::string street = model.streets[r.street];
    // One vowel past the first letter becomes another.
    const std::size_t at = street.find_first_of("AEIOU", 1);
    const bool misspell = i % 5 == 0 && at != std::string::npos;
    if (misspell) street[at] = street[at] == 'E' ? 'A' : 'E';
    const std::string address = r.house + " " + street;
    const auto found = locator.geocode(address, !misspell);
    ASSERT_FALSE(found.empty()) << address;
    EXPECT_EQ(found[0]->get_score(), misspell ? -0.5 : 1.0) << address;
    EXPECT_EQ(street_test_narrow(found[0]->get_text()), r.house + " " + model.streets[r.street]);
    auto g = found[0]->get_geometry();
    EXPECT_TRUE(static_cast<const Geometry::Point&>(*g).is_equal_xy(r.x, r.y)) << address;
    if (misspell) {
      ++misspelt;
      // Then the other houses of the street, both components off.
      ASSERT_GT(found.size(), 1u);
      EXPECT_EQ(found.back()->get_score(), -2.0);
    }
  }
  EXPECT_GT(misspelt, 300u);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
