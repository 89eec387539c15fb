// The house-number plugins through a locator: the generated street-range
// locator ("street_ranges.*" of the test locators) scores the house of
// "<house> <street>" against each side's range with MatchHouseToRange and
// places the best side's candidate with Interpolate, and reverse geocodes a
// point to the nearest house GenerateHousesFromRange makes; the sides,
// houses and points come from the independent oracle in the manifest.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/json_value.h"
#include "geocoding/locators/geocoder.h"
#include "geometry/model/point.h"
#include "test_locators.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

struct Street_range_query {
  std::string text;
  std::string side;
  std::string house;
  double x;
  double y;
};

std::shared_ptr<Common::JSON_object> street_range_manifest() {
  std::ifstream in(std::string(PELLTIDE_TEST_LOCATORS) + "/manifest.json");
  std::stringstream text;
  text << in.rdbuf();
  const Common::JSON_object manifest(text.str());
  return manifest.get_JSON_object("street_ranges");
}

std::vector<Street_range_query> street_range_queries() {
  const auto queries = street_range_manifest()->get_JSON_array("queries");
  std::vector<Street_range_query> out;
  for (unsigned i = 0; i < queries->size(); ++i) {
    const auto q = queries->get_JSON_object(i);
    out.push_back({q->get_string("text"), q->get_string("side"), q->get_string("house"), q->get_double("x"),
                   q->get_double("y")});
  }
  return out;
}

TEST(Street_range_geocoding, houses_matched_to_their_side_and_interpolated) {
  const std::unique_ptr<Geocoder> locator =
      Geocoder::create(std::string(PELLTIDE_TEST_LOCATORS) + "/street_ranges.loc");
  const std::vector<Street_range_query> queries = street_range_queries();
  ASSERT_GE(queries.size(), 100u);
  const std::vector<std::string> all = {"*"};
  for (const Street_range_query& q : queries) {
    SCOPED_TRACE(q.text);
    std::vector<Address_candidate> found;
    locator->geocode_address({{"SingleLine", q.text}}, false, false, &all, nullptr, nullptr, found);
    ASSERT_FALSE(found.empty());
    const Address_candidate& best = found[0];
    EXPECT_EQ(best.attributes.at("Side"), q.side);
    EXPECT_EQ(best.attributes.at("House"), q.house);
    const auto* p = dynamic_cast<const Geometry::Point*>(best.location.get());
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->get_xy().x, q.x, 1e-6);
    EXPECT_NEAR(p->get_xy().y, q.y, 1e-6);
  }
}

TEST(Street_range_geocoding, points_reverse_geocoded_to_the_nearest_house) {
  const std::unique_ptr<Geocoder> locator =
      Geocoder::create(std::string(PELLTIDE_TEST_LOCATORS) + "/street_ranges.loc");
  const auto points = street_range_manifest()->get_JSON_array("points");
  ASSERT_GE(points->size(), 50u);
  const std::vector<std::string> all = {"*"};
  for (unsigned i = 0; i < points->size(); ++i) {
    const auto q = points->get_JSON_object(i);
    SCOPED_TRACE(testing::Message() << "point " << i);
    std::vector<Address_candidate> found;
    locator->reverse_geocode(Geometry::Point(q->get_double("x"), q->get_double("y")), 100.0, false, &all, nullptr,
                             found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].attributes.at("House"), q->get_string("house"));
    const auto* p = dynamic_cast<const Geometry::Point*>(found[0].location.get());
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->get_xy().x, q->get_double("house_x"), 1e-6);
    EXPECT_NEAR(p->get_xy().y, q->get_double("house_y"), 1e-6);
  }
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
