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

// The same town with the street scored by "CalculateScore" over its table
// "scoring": a street with one vowel misspelt scores 1 - 50 / (100 (n + 1))
// as a component (n its length), so it is found first also under best_only,
// and the other houses of that street follow with the house off as well.
// Without best_only the other candidates come too: streets the fuzzy
// search also reached score lower.
TEST(Street_geocoding, similarity_scores_of_misspelt_streets) {
  Street_locator locator({}, "streets_scored");
  const auto& model = street_model("streets_scored");
  const auto street_score = [](const Candidate& c) {
    for (const auto& info : const_cast<Candidate&>(c).get_component_scores())
      if (std::string(info.name) == "Street") return info.score;
    return -9.0;
  };
  unsigned misspelt = 0;
  for (std::size_t i = 0; i < model.records.size(); ++i) {
    const auto& r = model.records[i];
    std::string street = model.streets[r.street];
    const std::size_t at = street.find_first_of("AEIOU", 1);
    const bool misspell = i % 5 == 0 && at != std::string::npos;
    if (misspell) street[at] = street[at] == 'E' ? 'A' : 'E';
    const std::string address = r.house + " " + street;
    const auto found = locator.geocode(address, !misspell || i % 10 == 0);
    ASSERT_FALSE(found.empty()) << address;
    EXPECT_EQ(street_test_narrow(found[0]->get_text()), r.house + " " + model.streets[r.street]) << address;
    const double expected = misspell ? 1 - 50.0 / (100.0 * static_cast<double>(street.size() + 1)) : 1.0;
    EXPECT_DOUBLE_EQ(street_score(*found[0]), expected) << address;
    if (!misspell) {
      EXPECT_EQ(found[0]->get_score(), 1.0) << address;
      continue;
    }
    ++misspelt;
    EXPECT_LT(found[0]->get_score(), 1.0) << address;
    // Other houses of the street, and other streets within the search's
    // reach, scored lower.
    const std::string right = " " + model.streets[r.street];
    for (std::size_t k = 1; k < found.size(); ++k) {
      EXPECT_LT(found[k]->get_score(), found[0]->get_score()) << address;
      const std::string text = street_test_narrow(found[k]->get_text());
      if (text.size() > right.size() && text.compare(text.size() - right.size(), right.size(), right) == 0) {
        EXPECT_DOUBLE_EQ(street_score(*found[k]), expected) << address;
      } else {
        EXPECT_LT(street_score(*found[k]), expected) << address;
      }
    }
  }
  EXPECT_GT(misspelt, 300u);
  // A written-out street kind scores against the record's abbreviation
  // through the synonym variant.
  for (const auto& r : model.records) {
    const std::string street = model.streets[r.street];
    if (street.size() < 4 || street.compare(street.size() - 3, 3, " ST") != 0) continue;
    const auto found = locator.geocode(r.house + " " + street + "REET");
    ASSERT_FALSE(found.empty()) << street;
    EXPECT_EQ(street_test_narrow(found[0]->get_text()), r.house + " " + street);
    EXPECT_EQ(street_score(*found[0]), 1.0);
    break;
  }
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
