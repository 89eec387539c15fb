// LatLongPlugin: the coordinate grammar by the documented examples, and
// degree-minute-second texts against GeographicLib's DMS reader (the one
// GeoConvert uses) as an independent oracle.
#include "geocoding/plugins/lat_long_plugin.h"

#include <GeographicLib/DMS.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/string_utils.h"
#include "geocoding/expressions/candidate.h"
#include "geometry/model/point.h"
#include "tests/geocoding/geocode_error_code.h"
#include "tests/geocoding/plugins/plugin_test_support.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Plugin_test::run_plugin;
using Plugin_test::runtime_error_message;
using Plugin_test::Test_inputs;
using Plugin_test::text;
using Test_codes::geocode_error_code;

// Wraps one value as input 0 and parses it directly, without building a candidate. is_latitude
// picks the accepted range, up to 90 degrees either way for a latitude and up to 180 for a
// longitude; a value outside it throws.
double lat_long_read(Variant value, bool is_latitude) {
  Test_inputs buffer({std::move(value)});
  return Plugin_lat_long::parse_coordinate(&buffer, 0, is_latitude);
}

TEST(Lat_long_plugin, coordinate_texts) {
  // Parts add up as degrees, minutes / 60 and seconds / 3600: 45 30 36 is 45 + 0.5 + 0.01 = 45.51.
  // A leading minus covers the whole value, so "-45 30" is -45.5, and a trailing S flips it back
  // to 45.5. A minus on the minutes counts for them alone: 45 - 0.5 = 44.5. Reading stops at a
  // comma, and blanks alone give 0.
  const struct {
    const wchar_t* text;
    double value;
  } cases[] = {
      {L"45.5", 45.5},        {L"45 30", 45.5},          {L"45 30 36", 45.51},     {L"45°30'36\"", 45.51},
      {L"45°30'36\"S", -45.51}, {L"45.51 s", -45.51},    {L"122.25W", -122.25},    {L"E122.25", 122.25},
      {L"-45 30", -45.5},     {L"-45 30 S", 45.5},       {L"45°30.6'", 45.51},     {L"N45.5", 0.0},
      {L"45 EAST", -45},      {L"45 -30", 44.5},         {L"45,5", 45},            {L"   ", 0},
      {L"true", 0},           {L"false", -0.0},          {L" 45° 30' 36\" junk", 45.51},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(&c - cases));
    // Read as longitudes, because 122.25 would be out of range for a latitude.
    const double v = lat_long_read(text(c.text), false);
    EXPECT_NEAR(v, c.value, 1e-12);
    // EXPECT_NEAR can't tell 0.0 from -0.0, which the rows "true" and "false" differ in.
    EXPECT_EQ(std::signbit(v), std::signbit(c.value));
  }
  EXPECT_EQ(lat_long_read(Variant(45.123456789), true), 45.1235);  // through its six-digit text
  // The limits themselves are accepted, here 90 and next -180.
  EXPECT_EQ(lat_long_read(Variant(90), true), 90);
  EXPECT_EQ(lat_long_read(text(L"-180"), false), -180);
  // NaN gets through the range check and comes back, while "inf" below is refused.
  EXPECT_TRUE(std::isnan(lat_long_read(text(L"nan"), true)));
  // An empty text is an error, although the blank text above reads as 0. 95 fails just because it
  // is read as a latitude.
  for (const auto& bad : {std::pair<const wchar_t*, bool>{L"90.0001", true}, {L"-180.5", false}, {L"", true},
                          {L"inf", false}, {L"95", true}})
    EXPECT_EQ(geocode_error_code([&] { lat_long_read(text(bad.first), bad.second); }), 10) << bad.second;
}

TEST(Lat_long_plugin, candidate_and_input_checks) {
  Test_inputs buffer({text(L"-122.5"), text(L"anything"), text(L"37.25")});
  Variant result;
  Plugin_lat_long plugin;
  plugin.calculate(&buffer, nullptr, result);
  ASSERT_EQ(result.type, Variant::Variant_type::candidate);
  EXPECT_EQ(result.candidate->get_text(), L"-122.5 37.25");
  EXPECT_EQ(result.candidate->get_score(), 1.0);
  const Geometry::Point_2D p = static_cast<const Geometry::Point&>(*result.candidate->get_geometry()).get_xy();
  EXPECT_EQ(p.x, -122.5);
  EXPECT_EQ(p.y, 37.25);
  // One count per input: longitude and latitude are read once each, the middle value not at all.
  EXPECT_EQ(buffer.reads, (std::vector<int>{1, 0, 1}));

  const Variant r = run_plugin("LatLongPlugin", {text(L"0.1"), Variant(), text(L"0")});
  // 17 significant digits are written, so 0.1 shows its nearest double. The first 19 characters
  // are exactly the longitude part.
  EXPECT_EQ(r.candidate->get_text().substr(0, 19), L"0.10000000000000001");
  // The longitude is read first, so its error wins.
  Test_inputs both_bad({text(L"200"), Variant(), Variant(std::shared_ptr<Geometry::Geometry>())});
  EXPECT_EQ(geocode_error_code([&] { plugin.calculate(&both_bad, nullptr, result); }), 10);
  // The result still held the candidate of the first call, so this shows that a failing call
  // clears it.
  EXPECT_EQ(result.type, Variant::Variant_type::empty);
  EXPECT_EQ(runtime_error_message([] {
              run_plugin("LatLongPlugin", {text(L"1"), Variant(), Variant(std::shared_ptr<Geometry::Geometry>())});
            }),
            "Variant casting issue");
  for (unsigned n : {0u, 2u, 4u}) {
    std::vector<Variant> inputs(n, text(L"1"));
    EXPECT_EQ(geocode_error_code([&] { run_plugin("LatLongPlugin", inputs); }), 7) << n;
  }
}

TEST(Lat_long_plugin, degree_minute_second_texts_agree_with_the_oracle) {
  // A spread of degrees, minutes and seconds in each hemisphere.
  int checked = 0;
  for (int d = 0; d <= 89; d += 7) {
    for (int m = 0; m < 60; m += 13) {
      for (double s : {0.0, 1.5, 36.0, 59.25}) {
        for (const char* hemisphere : {"N", "S"}) {
          // The two bytes are the degree sign in UTF-8. The oracle reads this narrow text and the
          // plugin its wide form.
          std::string dms = std::to_string(d) + "\xC2\xB0" + std::to_string(m) + "'";
          Common::String_utils::append_double(s, 17, dms);
          dms += "\"";
          dms += hemisphere;
          std::wstring wide;
          Common::String_utils::string_to_wstring(dms, wide);
          GeographicLib::DMS::flag ind;
          const double expected = GeographicLib::DMS::Decode(dms, ind);
          EXPECT_NEAR(lat_long_read(Variant(wide), true), expected, 1e-12) << dms;
          ++checked;
        }
      }
    }
  }
  // Read as longitudes, since several of them lie beyond 90 degrees.
  for (const char* decimal : {"-122.4194", "0.000001", "179.99999999", "12.5W", "33.75E"}) {
    std::wstring wide;
    Common::String_utils::string_to_wstring(decimal, wide);
    GeographicLib::DMS::flag ind;
    EXPECT_NEAR(lat_long_read(Variant(wide), false), GeographicLib::DMS::Decode(decimal, ind), 1e-12) << decimal;
  }
  // Guards against loops that run too little: 13 degrees x 5 minutes x 4 seconds x 2 hemispheres
  // make 520 texts. The decimal texts are not counted.
  EXPECT_GT(checked, 500);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
