// CreatePointMGRS and ReverseMGRS: how references are built, padded and
// completed, and the points and references against GeographicLib's MGRS
// (the library behind GeoConvert -m) as an independent oracle.
#include "geocoding/plugins/mgrs_plugins.h"

#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/string_utils.h"
#include "geocoding/expressions/candidate.h"
#include "geometry/model/envelope.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "tests/geocoding/geocode_error_code.h"
#include "tests/geocoding/plugins/plugin_test_support.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Plugin_test::Test_inputs;
using Plugin_test::text;
using Test_codes::geocode_error_code;

// A null argument leaves its property unset, so the plugin falls back on its own defaults, which
// the tests below show to be 32N and AA. The option decides which missing parts may be completed.
Property_set_impl mgrs_settings(int option, const wchar_t* gzd = nullptr, const wchar_t* square = nullptr) {
  Property_set_impl settings;
  settings.set_property("GZDand100kmIDOption", Variant(option));
  if (gzd) settings.set_property("GZDDefaultValue", text(gzd));
  if (square) settings.set_property("100kmIDDefaultValue", text(square));
  return settings;
}

// The reference text of one CreatePointMGRS call; empty for an empty result.
std::wstring mgrs_reference(Plugin_MGRS& plugin, std::vector<Variant> inputs) {
  // An empty text stands for a call that gave no candidate. Errors are not caught here, so callers
  // can check their codes.
  Test_inputs buffer(std::move(inputs));
  Variant result;
  plugin.calculate(&buffer, nullptr, result);
  return result.type == Variant::Variant_type::candidate ? result.candidate->get_text() : std::wstring();
}

// The last argument of MGRS::Reverse asks for the south-west corner of the square instead of its
// center. The center of a 1 m square lies half a meter off on each axis, some 4.5e-6 degrees of
// latitude, and would break the 1e-7 tolerance used below. Longitude goes into x.
Geometry::Point_2D mgrs_oracle_point(const std::string& reference) {
  int zone = 0;
  int precision = 0;
  bool north = true;
  double x = 0;
  double y = 0;
  GeographicLib::MGRS::Reverse(reference, zone, north, x, y, precision, false);
  double lat = 0;
  double lon = 0;
  GeographicLib::UTMUPS::Reverse(zone, north, x, y, lat, lon);
  return Geometry::Point_2D(lon, lat);
}

TEST(MGRS_plugins, references_are_padded_and_completed) {
  Plugin_MGRS option1;
  Property_set_impl s1 = mgrs_settings(1);
  option1.initialize(s1, nullptr, {});
  // The one-digit zone "4" is padded to "04". The zone with its band and the square are then kept
  // in the plugin, as the next two checks show.
  EXPECT_EQ(mgrs_reference(option1, {text(L"4"), text(L"Q"), text(L"FJ"), text(L"1234567890")}), L"04QFJ1234567890");
  EXPECT_EQ(option1.get_last_gzd(), L"04Q");
  EXPECT_EQ(option1.get_last_100km_id(), L"FJ");

  Plugin_MGRS option3;
  Property_set_impl s3 = mgrs_settings(3);
  option3.initialize(s3, nullptr, {});
  // The digits become two groups of five. A blank separates them, otherwise they are split in the
  // middle, with the odd digit going to the first group. Short groups get zeros on the right and
  // long ones are cut: "123 456" gives 12300 45600, and "1234567 89" gives 12345 89000. A single
  // digit or blanks alone give no candidate.
  const struct {
    const wchar_t* digits;
    const wchar_t* reference;
  } digit_cases[] = {
      {L"123 456", L"32NAA1230045600"}, {L"123456789", L"32NAA1234567890"}, {L"12", L"32NAA1000020000"},
      {L"1234567 89", L"32NAA1234589000"}, {L"1", L""},                     {L"   ", L""},
  };
  for (const auto& c : digit_cases) EXPECT_EQ(mgrs_reference(option3, {text(c.digits)}), c.reference) << c.reference;
  // No inputs at all still give a full reference made of the defaults and ten zeros, unlike a
  // digits input that is present but blank.
  EXPECT_EQ(mgrs_reference(option3, {}), L"32NAA0000000000");
  // Inputs are matched from the end: digits last, the square before them, then the band. The
  // missing zone number comes from the default, and letters are put in upper case.
  EXPECT_EQ(mgrs_reference(option3, {text(L"u"), text(L"ab"), text(L"1 2")}), L"32UAB1000020000");

  // Option 2 reuses the zone and band of the previous reference.
  Plugin_MGRS option2;
  Property_set_impl s2 = mgrs_settings(2);
  option2.initialize(s2, nullptr, {});
  // This call must come first, since it leaves 18T in the plugin. The next one passes just a
  // square and digits and would otherwise have no 18T to build on.
  EXPECT_EQ(mgrs_reference(option2, {text(L"18"), text(L"T"), text(L"WL"), text(L"8000 4000")}), L"18TWL8000040000");
  EXPECT_EQ(mgrs_reference(option2, {text(L"VK"), text(L"1 1")}), L"18TVK1000010000");
  // Before any reference, option 2 completes only the square, made empty.
  Plugin_MGRS fresh2;
  fresh2.initialize(s2, nullptr, {});
  EXPECT_EQ(mgrs_reference(fresh2, {text(L"1 1")}), L"32N1000010000");

  // A two-character default zone leaves 32 and N; the square comes from its own default.
  Plugin_MGRS short_gzd;
  Property_set_impl s1b = mgrs_settings(1, L"18", L"WL");
  short_gzd.initialize(s1b, nullptr, {});
  EXPECT_EQ(mgrs_reference(short_gzd, {text(L"1 1")}), L"32NWL1000010000");

  // The polar marker leaves the zone out; with a blank after it, it is a zone.
  EXPECT_EQ(mgrs_reference(option3, {text(L"_UPS_"), text(L"Z"), text(L"GC"), text(L"1 1")}), L"ZGC1000010000");
  // With no zone number in front, the stored text takes in the square's letters as well.
  EXPECT_EQ(option3.get_last_gzd(), L"ZGC");
  EXPECT_EQ(mgrs_reference(option3, {text(L"_UPS_ "), text(L"Z"), text(L"GC"), text(L"1 1")}), L"_UPS_ZGC1000010000");

  Plugin_MGRS option0;
  // Without the option setting, initialization succeeds and the error comes with the first
  // calculate call.
  Property_set_impl s0;
  option0.initialize(s0, nullptr, {});
  EXPECT_EQ(geocode_error_code([&] { mgrs_reference(option0, {text(L"1 1")}); }), 7);
  // Five values are one more than the full set of zone, band, square and digits.
  EXPECT_EQ(geocode_error_code([&] { mgrs_reference(option3, std::vector<Variant>(5, text(L"1"))); }), 7);
  Variant result;
  // A missing buffer gives 10 here, not the code used for a wrong number of values.
  EXPECT_EQ(geocode_error_code([&] { option3.calculate(nullptr, nullptr, result); }), 10);
}

TEST(MGRS_plugins, points_agree_with_the_oracle) {
  Plugin_MGRS plugin;
  Property_set_impl settings = mgrs_settings(3);
  plugin.initialize(settings, nullptr, {});
  // The list mixes northern and southern bands, such as Q and H, and zones from 01 to 60. Each
  // entry has all ten digits, so nothing is padded and the candidate's text must equal the entry
  // itself.
  const char* const references[] = {"04QFJ1234567890", "38SMB0658251730", "18TWL8040043000", "33UXP0400086000",
                                    "55HFA1234598765", "01CCN0000000000", "60XWH5000050000", "31NAA6602100000"};
  for (const char* reference : references) {
    const std::string r(reference);
    // Copying character by character is enough because the references are plain ASCII.
    const std::wstring wide(r.begin(), r.end());
    const std::wstring zone = wide.substr(0, 2);
    // Cuts at fixed widths: 04QFJ1234567890 becomes "04", "Q", "FJ" and "1234567890", which is why
    // zones below 10 are written with their zero.
    Test_inputs buffer({Variant(zone), Variant(wide.substr(2, 1)), Variant(wide.substr(3, 2)), Variant(wide.substr(5))});
    Variant result;
    plugin.calculate(&buffer, nullptr, result);
    ASSERT_EQ(result.type, Variant::Variant_type::candidate) << reference;
    EXPECT_EQ(result.candidate->get_text(), wide);
    const Geometry::Point_2D p = static_cast<const Geometry::Point&>(*result.candidate->get_geometry()).get_xy();
    const Geometry::Point_2D expected = mgrs_oracle_point(r);
    // 1e-7 degrees is about a centimeter on the ground, well below the 1 m size of a square.
    EXPECT_NEAR(p.x, expected.x, 1e-7) << reference;
    EXPECT_NEAR(p.y, expected.y, 1e-7) << reference;
  }
  // A reference the grid cannot place gives a candidate at (0, 0).
  const std::wstring unplaceable = mgrs_reference(plugin, {text(L"99"), text(L"I"), text(L"II"), text(L"1 1")});
  // A call without a candidate would have given an empty text, so this also shows that one was
  // made.
  EXPECT_EQ(unplaceable, L"99III1000010000");
}

TEST(MGRS_plugins, reverse_gives_the_spaced_reference) {
  // Points 0.2 m inside a metre square, so that rounding and the oracle's
  // truncation name the same square.
  const char* const references[] = {"04QFJ1234567890", "38SMB0658251730", "18TWL8040043000", "55HFA1234598765"};
  // Created by its registered name and used without initialize, so it needs no settings.
  const std::shared_ptr<Plugin_method> plugin = create_plugin("ReverseMGRS");
  for (const char* reference : references) {
    int zone = 0;
    int precision = 0;
    bool north = true;
    double x = 0;
    double y = 0;
    GeographicLib::MGRS::Reverse(reference, zone, north, x, y, precision, false);
    double lat = 0;
    double lon = 0;
    GeographicLib::UTMUPS::Reverse(zone, north, x + 0.2, y + 0.2, lat, lon);
    // The line starts at (0, 0) and ends at the same place as the point. Both forms must give the
    // same reference, so for a line it is the last vertex that counts.
    for (const bool as_line : {false, true}) {
      std::shared_ptr<Geometry::Geometry> g;
      if (as_line) {
        auto line = std::make_shared<Geometry::Polyline>();
        line->start_path(0, 0);
        line->line_to(lon, lat);
        g = line;
      } else {
        g = std::make_shared<Geometry::Point>(lon, lat);
      }
      Test_inputs buffer({Variant(g), Variant()});
      Variant result;
      plugin->calculate(&buffer, nullptr, result);
      ASSERT_EQ(result.type, Variant::Variant_type::candidate);
      Variant mgrs;
      // The reference is read from the candidate's MGRS property, not from its text.
      ASSERT_TRUE(result.candidate->get_property("MGRS", mgrs));
      std::string spaced;
      Common::String_utils::wstring_to_string(mgrs.text, spaced);
      std::string joined;
      // The blanks are taken out to compare with the compact form, and their number is checked
      // separately.
      for (char c : spaced)
        if (c != ' ') joined += c;
      EXPECT_EQ(joined, reference);
      EXPECT_EQ(std::count(spaced.begin(), spaced.end(), ' '), 3) << spaced;
      // Two values are required, but the second is not read.
      EXPECT_EQ(buffer.reads, (std::vector<int>{1, 0}));
    }
  }
  // An envelope is a geometry, yet it is refused with the same code as a text.
  const Variant envelope(std::shared_ptr<Geometry::Geometry>(new Geometry::Envelope(0, 0, 1, 1)));
  Variant result;
  Test_inputs env({envelope, Variant()});
  EXPECT_EQ(geocode_error_code([&] { plugin->calculate(&env, nullptr, result); }), 10);
  Test_inputs not_geometry({text(L"1 2"), Variant()});
  EXPECT_EQ(geocode_error_code([&] { plugin->calculate(&not_geometry, nullptr, result); }), 10);
  // The envelope alone would give 10. Getting 7 shows that the number of values is checked before
  // their types.
  Test_inputs three({envelope, Variant(), Variant()});
  EXPECT_EQ(geocode_error_code([&] { plugin->calculate(&three, nullptr, result); }), 7);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
