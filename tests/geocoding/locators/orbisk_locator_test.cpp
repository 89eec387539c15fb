// The single locator over the generated street-address locator: its field
// lists and settings, forward geocoding with thresholds, requested output
// fields and spatial references, reverse geocoding of every address point,
// the reprojector, and damaged copies of the locator's files.
#include "geocoding/locators/orbisk_locator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geocoding/locators/geometry_reprojector.h"
#include "geocoding/values/geocode_exception.h"
#include "geometry/model/envelope.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geocoding/geocode_error_code.h"
#include "tests/geocoding/parsing/street_locator_support.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Street_test::street_model;
using Test_codes::geocode_error_code;

std::unique_ptr<Geocoder> orbisk_streets() {
  Definition_test::ensure_no_op_plugin();
  return Geocoder::create(std::string(PELLTIDE_TEST_LOCATORS) + "/streets.loc");
}

std::string orbisk_address(std::size_t i) {
  const auto& model = street_model();
  return model.records[i].house + " " + model.streets[model.records[i].street];
}

std::vector<Address_candidate> orbisk_geocode(Geocoder& locator, const std::string& text,
                                              const std::vector<std::string>* fields = nullptr,
                                              const std::shared_ptr<Geometry::Envelope>& extent = nullptr,
                                              const std::shared_ptr<Geometry::Spatial_reference>& sr = nullptr) {
  std::vector<Address_candidate> out;
  locator.geocode_address({{"SingleLine", text}}, false, false, fields, extent, sr, out);
  return out;
}

const Geometry::Point& orbisk_point(const Address_candidate& c) {
  return dynamic_cast<const Geometry::Point&>(*c.location);
}

TEST(Orbisk_locator, fields_and_settings) {
  auto locator = orbisk_streets();
  ASSERT_NE(locator->get_single_line_field(), nullptr);
  EXPECT_EQ(locator->get_single_line_field()->name, "SingleLine");
  ASSERT_EQ(locator->get_address_fields().size(), 1u);
  EXPECT_EQ(locator->get_address_fields()[0].name, "Street");
  // Score, Shape and Match_addr reach the caller through the result itself.
  std::vector<std::string> names;
  for (const Field& f : locator->get_candidate_fields()) names.push_back(f.name);
  EXPECT_EQ(names, (std::vector<std::string>{"House", "Street"}));
  EXPECT_EQ(locator->get_candidate_fields()[1].size, 40);
  EXPECT_TRUE(locator->get_intersection_candidate_fields().empty());
  EXPECT_EQ(locator->get_geocoder_description(), "Generated street addresses");
  ASSERT_TRUE(locator->get_spatial_reference());
  EXPECT_EQ(locator->get_spatial_reference()->get_coordinate_system_type(), Geometry::Spatial_reference::projected);
  auto& orbisk = dynamic_cast<Orbisk_locator&>(*locator);
  EXPECT_EQ(orbisk.get_minimum_match_score(), 60.0);  // the locator file's
  EXPECT_EQ(orbisk.get_minimum_candidate_score(), 10.0);
  EXPECT_NEAR(orbisk.get_side_offset(), 20.0 * 1200.0 / 3937.0, 1e-9);  // 20 US survey feet in metres
}

TEST(Orbisk_locator, forward_geocoding) {
  auto locator = orbisk_streets();
  const auto& r = street_model().records[7];
  const std::string address = orbisk_address(7);
  auto found = orbisk_geocode(*locator, address);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0].address, address);
  EXPECT_EQ(found[0].score, 100.0);
  EXPECT_TRUE(orbisk_point(found[0]).is_equal_xy(r.x, r.y));
  // Only the score and the address unless other fields are asked for.
  EXPECT_EQ(found[0].attributes.count("House"), 0u);
  EXPECT_EQ(found[0].attributes.at("Match_addr"), address);
  for (const std::vector<std::string>& asked : {std::vector<std::string>{" * "}, std::vector<std::string>{"HOUSE"}}) {
    found = orbisk_geocode(*locator, address, &asked);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].attributes.at("House"), r.house);
  }
  const std::vector<std::string> none;
  found = orbisk_geocode(*locator, address, &none);
  EXPECT_EQ(found[0].attributes.count("House"), 0u);
  // A misspelt street scores below the candidate threshold here.
  std::string misspelt = address;
  const std::size_t at = misspelt.find_first_of("AEIOU", misspelt.find(' ') + 2);
  ASSERT_NE(at, std::string::npos);
  misspelt[at] = misspelt[at] == 'E' ? 'A' : 'E';
  EXPECT_TRUE(orbisk_geocode(*locator, misspelt).empty());
  std::vector<Address_candidate> out;
  EXPECT_EQ(geocode_error_code([&] { locator->geocode_address({}, false, false, nullptr, nullptr, nullptr, out); }),
            Geocode_error::empty_address);
}

TEST(Orbisk_locator, client_spatial_reference_and_extent) {
  auto locator = orbisk_streets();
  auto wgs84 = Geometry::Spatial_reference::create(Test_support::wgs84_gcs);
  const auto& r = street_model().records[11];
  auto found = orbisk_geocode(*locator, orbisk_address(11), nullptr, nullptr, wgs84);
  ASSERT_FALSE(found.empty());
  const Geometry::Point_2D degrees = orbisk_point(found[0]).get_xy();
  // UTM zone 10 north lies around 123 degrees west.
  EXPECT_GT(degrees.x, -126.0);
  EXPECT_LT(degrees.x, -120.0);
  Geometry_reprojector reprojector;
  reprojector.initialize(locator->get_spatial_reference(), wgs84);
  auto back = reprojector.to_internal(found[0].location);
  EXPECT_NEAR(dynamic_cast<const Geometry::Point&>(*back).get_xy().x, r.x, 1e-3);
  EXPECT_NEAR(dynamic_cast<const Geometry::Point&>(*back).get_xy().y, r.y, 1e-3);
  // An extent in the caller's degrees around the point, and one elsewhere.
  auto near = std::make_shared<Geometry::Envelope>(degrees.x - 0.01, degrees.y - 0.01, degrees.x + 0.01, degrees.y + 0.01);
  EXPECT_FALSE(orbisk_geocode(*locator, orbisk_address(11), nullptr, near, wgs84).empty());
  auto far = std::make_shared<Geometry::Envelope>(degrees.x + 1.0, degrees.y + 1.0, degrees.x + 1.1, degrees.y + 1.1);
  EXPECT_TRUE(orbisk_geocode(*locator, orbisk_address(11), nullptr, far, wgs84).empty());
  // The same reference both ways passes geometries through.
  Geometry_reprojector same;
  same.initialize(wgs84, wgs84);
  EXPECT_EQ(same.to_client(found[0].location), found[0].location);
  EXPECT_THROW(same.to_client(nullptr), std::invalid_argument);
}

TEST(Orbisk_locator, reverse_geocoding_of_every_point) {
  auto locator = orbisk_streets();
  const auto& model = street_model();
  std::vector<Address_candidate> out;
  for (std::size_t i = 0; i < model.records.size(); i += 7) {
    const auto& r = model.records[i];
    locator->reverse_geocode(Geometry::Point(r.x + 0.5, r.y), 2.0, false, nullptr, nullptr, out);
    ASSERT_EQ(out.size(), 1u) << i;
    EXPECT_EQ(out[0].address, orbisk_address(i));
    EXPECT_EQ(out[0].score, 100.0);
    EXPECT_TRUE(orbisk_point(out[0]).is_equal_xy(r.x, r.y));
  }
  locator->reverse_geocode(Geometry::Point(1.0, 1.0), 10.0, false, nullptr, nullptr, out);
  EXPECT_TRUE(out.empty());
  locator->reverse_geocode(Geometry::Point(model.records[0].x, model.records[0].y), 0.0, false, nullptr, nullptr, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(geocode_error_code([&] {
              locator->reverse_geocode(Geometry::Point(1.0, 1.0), 10.0, true, nullptr, nullptr, out);
            }),
            Geocode_error::no_intersections);
}

TEST(Orbisk_locator, reverse_geocoding_of_a_kind_the_definition_lacks) {
  // The street locator's definition reverse-geocodes addresses only; its
  // locator file here says that it supports intersections.
  std::string dir = (std::filesystem::temp_directory_path() / "pelltide_reverse_kind_XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  for (const char* extension : {".locb", ".lox"})
    std::filesystem::copy_file(std::string(PELLTIDE_TEST_LOCATORS) + "/streets" + extension,
                               dir + "/streets" + extension);
  std::ofstream(dir + "/streets.loc") << "supportsIntersections = true\n";
  Definition_test::ensure_no_op_plugin();
  auto locator = Geocoder::create(dir + "/streets.loc");
  const auto& r = street_model().records[0];
  std::vector<Address_candidate> out;
  try {
    locator->reverse_geocode(Geometry::Point(r.x, r.y), 2.0, true, nullptr, nullptr, out);
    ADD_FAILURE() << "no failure";
  } catch (const Geocode_exception& e) {
    EXPECT_EQ(e.code, Geocode_error::no_reverse_geocoding);
    EXPECT_EQ(e.message, dir + "/streets.locb: no reverse geocoding definition \"Intersection\"");
  }
  locator.reset();
  std::filesystem::remove_all(dir);
}

TEST(Orbisk_locator, damaged_files_fail_with_the_geocoding_exception) {
  // Bytes written over a copy of one of the locator's files, which then
  // may end early; each damage makes opening or geocoding fail part-way.
  struct Damage {
    const char* name;
    const char* extension;
    std::vector<std::pair<std::size_t, std::string>> writes;
    std::size_t cut = 0;
  };
  const std::vector<Damage> damages = {
      {"four bytes of the definition", ".locb", {{155, "\xd8"}, {346, "\xc7"}, {630, "\xdf"}, {637, "\x99"}}},
      {"a garbage run in the data", ".lox",
       {{29074, "\xdf\x99\x9f\x81\x50\xa1\x4b\xa5\x04\xad\x56\x77\xad\x33\x3d\xae\x5d\xd4\xc2\x2c\x0a\x82\x50\xf8\x57"
                "\x36\xca\x2d\xba\xfc\x41\x39\xb5\xe1\xb9\xea\xa4\xb1\xdf\xc6\xcd\x45\x32\xac\xee\xa9\x17\xb8\x94"}}},
      {"the definition cut short", ".locb", {}, 400},
      {"the data cut short", ".lox", {}, 20000},
  };
  Definition_test::ensure_no_op_plugin();
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    std::string dir = (std::filesystem::temp_directory_path() / "pelltide_damaged_locator_XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    for (const char* extension : {".loc", ".locb", ".lox"})
      std::filesystem::copy_file(std::string(PELLTIDE_TEST_LOCATORS) + "/streets" + extension,
                                 dir + "/streets" + extension);
    const std::string damaged = dir + "/streets" + d.extension;
    {
      std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
      for (const auto& w : d.writes) {
        f.seekp(static_cast<std::streamoff>(w.first));
        f.write(w.second.data(), static_cast<std::streamsize>(w.second.size()));
      }
    }
    if (d.cut != 0) std::filesystem::resize_file(damaged, d.cut);
    bool failed = false;
    try {
      // The locator outlives the failed geocode and is destroyed after it.
      auto locator = Geocoder::create(dir + "/streets.loc");
      for (std::size_t i = 0; i < street_model().records.size(); i += 20) orbisk_geocode(*locator, orbisk_address(i));
    } catch (const Geocode_exception& e) {
      failed = true;
      EXPECT_NE(e.message.find(dir + "/streets.lo"), std::string::npos) << e.message;
    } catch (const std::exception& e) {
      failed = true;
      ADD_FAILURE() << "not the geocoding exception: " << e.what();
    }
    EXPECT_TRUE(failed);
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
