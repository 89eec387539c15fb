// Single-line addresses geocoded end to end through the generated street
// locator: the parse, the named search's context over the street
// dictionary, the records of the street scored against the parse, and the
// candidates formatted, ranked and cut.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "geocoding/expressions/candidate.h"
#include "geocoding/values/geocode_exception.h"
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

// The street with one typo of a kind at a letter (counted over the letters
// only): 'r' replaced by the letter after it in the alphabet, 'd' deleted,
// 'i' a letter inserted before it, 's' swapped with the next one (the
// previous one at the end of a word).
std::string street_test_typo(const std::string& street, char kind, std::size_t letter) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < street.size(); ++i)
    if (street[i] != ' ') at.push_back(i);
  std::string t = street;
  const std::size_t i = at[letter % at.size()];
  switch (kind) {
    case 'r':
      t[i] = t[i] == 'Z' ? 'A' : static_cast<char>(t[i] + 1);
      break;
    case 'd':
      t.erase(i, 1);
      break;
    case 'i':
      t.insert(i, 1, t[i] == 'K' ? 'Q' : 'K');
      break;
    default: {
      const std::size_t other = i + 1 < t.size() && t[i + 1] != ' ' ? i + 1 : i - 1;
      std::swap(t[i], t[other]);
    }
  }
  return t;
}

// The sample locator (the tables a street locator carries): one typo of
// every kind at every letter of the street, first letters included, and the
// right address comes first, scored below a perfect match. (Over the 200
// streets of the sample no typo here spells another street or comes as near
// to one.)
TEST(Street_geocoding, sample_forgives_a_typo_of_every_kind_anywhere) {
  Street_locator locator({}, "streets_sample");
  const auto& model = street_model("streets_sample");
  unsigned tried = 0;
  for (std::size_t n = 0; n < model.records.size(); n += 211) {
    const auto& r = model.records[n];
    const std::string& street = model.streets[r.street];
    for (char kind : {'r', 'd', 'i', 's'}) {
      for (std::size_t letter = 0; letter < street.size(); ++letter) {
        const std::string typo = street_test_typo(street, kind, letter);
        if (typo == street) continue;
        ++tried;
        const auto found = locator.geocode(r.house + " " + typo);
        ASSERT_FALSE(found.empty()) << typo;
        EXPECT_EQ(street_test_narrow(found[0]->get_text()), r.house + " " + street) << typo;
        EXPECT_LT(found[0]->get_score(), 1.0) << typo;
        EXPECT_TRUE(static_cast<const Geometry::Point&>(*found[0]->get_geometry()).is_equal_xy(r.x, r.y)) << typo;
      }
    }
  }
  EXPECT_GT(tried, 300u);
}

// A street without a house number: in a single line, or with the House
// field given empty. The street's addresses come, formatted as the street,
// at the points of its houses. A House field missing from the map is code 8
// naming it.
TEST(Street_geocoding, sample_streets_without_a_house_number) {
  Street_locator locator({}, "streets_sample");
  const auto& model = street_model("streets_sample");
  const auto& r = model.records[37];
  const std::string street = model.streets[r.street];
  const auto houses_of_street = [&](const std::vector<std::shared_ptr<Candidate>>& found, const std::string& what) {
    ASSERT_FALSE(found.empty()) << what;
    EXPECT_EQ(found[0]->get_score(), 1.0) << what;
    for (const auto& c : found) {
      EXPECT_EQ(street_test_narrow(c->get_text()), street) << what;
      const auto g = c->get_geometry();
      const auto& p = static_cast<const Geometry::Point&>(*g);
      bool on_street = false;
      for (const auto& other : model.records)
        on_street = on_street || (other.street == r.street && p.is_equal_xy(other.x, other.y));
      EXPECT_TRUE(on_street) << what;
    }
  };
  std::vector<std::shared_ptr<Candidate>> found;
  locator.parser->find_address({{"House", ""}, {"Street", street}}, true, false, nullptr, found);
  houses_of_street(found, "fields");
  houses_of_street(locator.geocode(street), "single line");
  // With the house number, the address itself.
  locator.parser->find_address({{"House", r.house}, {"Street", street}}, true, false, nullptr, found);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(street_test_narrow(found[0]->get_text()), r.house + " " + street);
  EXPECT_TRUE(static_cast<const Geometry::Point&>(*found[0]->get_geometry()).is_equal_xy(r.x, r.y));
  try {
    locator.parser->find_address({{"Street", street}}, true, false, nullptr, found);
    ADD_FAILURE() << "no failure";
  } catch (const Geocode_exception& e) {
    EXPECT_EQ(e.code, Geocode_error::empty_address);
    EXPECT_EQ(e.message, "the address lacks the field \"House\" (give it, empty when unknown)");
  }
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
