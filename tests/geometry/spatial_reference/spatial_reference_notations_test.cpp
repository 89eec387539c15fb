/*
 * Writes points in the grid and degree notations and reads them back, checking the texts against
 * GeographicLib, by round trips and by hand-worked values. One shared set of points feeds the
 * oracle and round-trip cases, and its distance from zone edges keeps both sides in the same zone.
 * Failures come as two kinds of exception, so one helper compares the message of
 * std::invalid_argument and the other the reason of Geometry_exception. Projected references are
 * expected to give the same texts as their geographic system.
 */
#include <gtest/gtest.h>

#include <GeographicLib/GARS.hpp>
#include <GeographicLib/Georef.hpp>
#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/spatial_reference/unit.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

// Passes only if the call throws std::invalid_argument with exactly this message. Another
// exception type is not caught here and fails the running test, while a missing exception is
// recorded and the test goes on.
void expect_invalid(const std::function<void()>& call, const char* message) {
  try {
    call();
    ADD_FAILURE() << "no exception, expected " << message;
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), message);
  }
}

// The counterpart for Geometry_exception, where the numeric reason is compared and the message is
// ignored.
void expect_reason(const std::function<void()>& call, int reason) {
  try {
    call();
    ADD_FAILURE() << "no exception, expected reason " << reason;
  } catch (const Geometry_exception& e) {
    EXPECT_EQ(e.reason, reason);
  }
}

// Points away from the zone and band edges and the poles.
const std::vector<Point_2D> points_ = {{10.40744, 57.64911}, {-77.0365, 38.8977}, {151.2153, -33.8568},
                                       {-0.1276, 51.5072},   {139.6917, 35.6895}, {-58.3816, -34.6037},
                                       {0.5, 0.5},           {-122.4194, 37.7749}};

std::string mgrs_oracle_(const Point_2D& p, int digits) {
  int zone = 0;
  bool northp = false;
  double x = 0, y = 0;
  // GeographicLib takes latitude before longitude, the reverse of the x, y order in Point_2D. This
  // step picks the zone and hemisphere that the grid text is then built from.
  GeographicLib::UTMUPS::Forward(p.y, p.x, zone, northp, x, y);
  std::string text;
  GeographicLib::MGRS::Forward(zone, northp, x, y, p.y, digits, text);
  return text;
}

std::string utm_oracle_(const Point_2D& p, bool north_south) {
  int zone = 0;
  bool northp = false;
  double x = 0, y = 0;
  GeographicLib::UTMUPS::Forward(p.y, p.x, zone, northp, x, y);
  std::string square;
  // With 0 digits the text is just zone, band and square letters, such as 32VNJ, so index 2 is the
  // latitude band. That holds for UTM zones; polar texts have no zone digits in front.
  GeographicLib::MGRS::Forward(zone, northp, x, y, p.y, 0, square);
  char text[32];
  // The casts cut off fractions of a metre and do not round, and zeros pad the easting to 6 and
  // the northing to 7 digits. A rounding writer would differ from this text in the last digit.
  std::snprintf(text, sizeof text, "%02d%c %06d %07d", zone, north_south ? (northp ? 'N' : 'S') : square[2],
                static_cast<int>(x), static_cast<int>(y));
  return text;
}

std::string without_spaces_(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

// The texts of the independent oracle where the options mean the same:
// truncated digits, the current lettering, zones with bands or hemispheres.
TEST(Spatial_reference_notations, same_as_the_oracle) {
  const auto sr = Spatial_reference::create(4326);
  // The digits count for each coordinate, so 5 means 1 metre cells. With 0 no numbers follow the
  // square letters, yet the spaced form must still contain a blank.
  for (int digits : {0, 1, 3, 5, 8}) {
    const auto mgrs = sr->to_military_grid(mgrs_new_lettering, digits, false, false, points_);
    const auto spaced = sr->to_military_grid(mgrs_new_lettering, digits, false, true, points_);
    const auto usng = sr->to_united_states_national_grid(digits, false, false, points_);
    ASSERT_EQ(mgrs.size(), points_.size());
    for (size_t i = 0; i < points_.size(); ++i) {
      EXPECT_EQ(mgrs[i], mgrs_oracle_(points_[i], digits));
      EXPECT_NE(spaced[i].find(' '), std::string::npos);
      EXPECT_EQ(without_spaces_(spaced[i]), mgrs[i]);
      // Compared only after its blanks are removed, so the letters and digits of this notation are
      // fixed but its spacing is not.
      EXPECT_EQ(without_spaces_(usng[i]), mgrs[i]);
    }
  }
  // More than 8 digits count as 8.
  EXPECT_EQ(sr->to_military_grid(mgrs_new_lettering, 12, false, false, points_),
            sr->to_military_grid(mgrs_new_lettering, 8, false, false, points_));

  const auto bands = sr->to_universal_transverse_mercator(utm_latitude_band, true, points_);
  const auto hemispheres = sr->to_universal_transverse_mercator(utm_north_south, true, points_);
  const auto packed = sr->to_universal_transverse_mercator(utm_latitude_band, false, points_);
  for (size_t i = 0; i < points_.size(); ++i) {
    EXPECT_EQ(bands[i], utm_oracle_(points_[i], false));
    EXPECT_EQ(hemispheres[i], utm_oracle_(points_[i], true));
    // The packed form may differ from the spaced one in nothing but the blanks.
    EXPECT_EQ(packed[i], without_spaces_(bands[i]));
  }

  const auto gars = sr->to_global_area(points_);
  // 2 digits give whole minutes and 4 give hundredths of a minute.
  for (int digits : {2, 4}) {
    const auto georef = sr->to_world_geographic_reference(points_, digits, false);
    for (size_t i = 0; i < points_.size(); ++i) {
      std::string expected;
      GeographicLib::Georef::Forward(points_[i].y, points_[i].x, digits, expected);
      EXPECT_EQ(georef[i], expected);
    }
  }
  for (size_t i = 0; i < points_.size(); ++i) {
    std::string expected;
    // Precision 2 is the finest GARS cell, 5 minutes wide, the size that the engine's texts must
    // name.
    GeographicLib::GARS::Forward(points_[i].y, points_[i].x, 2, expected);
    EXPECT_EQ(gars[i], expected);
  }
}

// Every notation reads its own texts back to points near the originals.
TEST(Spatial_reference_notations, round_trips) {
  const auto sr = Spatial_reference::create(4326);
  // Each row pairs a writer with its reader and the error in degrees that the notation's
  // resolution allows. MGRS with 5 digits resolves 1 metre, and 2e-5 degrees is about 2.2 metres
  // of latitude. A GARS centre is at most 2.5 minutes from any point in its cell, half of the 5
  // minutes allowed.
  const struct {
    const char* name;
    std::function<std::vector<std::string>(Spatial_reference&)> to;
    std::function<std::vector<Point_2D>(Spatial_reference&, const std::vector<std::string>&)> from;
    double tolerance;  // degrees
  } cases[] = {
      {"mgrs", [](Spatial_reference& s) { return s.to_military_grid(mgrs_automatic, 5, true, true, points_); },
       [](Spatial_reference& s, const std::vector<std::string>& t) { return s.from_military_grid(t, mgrs_automatic); },
       2e-5},
      {"usng", [](Spatial_reference& s) { return s.to_united_states_national_grid(5, true, false, points_); },
       [](Spatial_reference& s, const std::vector<std::string>& t) { return s.from_united_states_national_grid(t); },
       2e-5},
      {"utm",
       [](Spatial_reference& s) { return s.to_universal_transverse_mercator(utm_north_south, true, points_); },
       [](Spatial_reference& s, const std::vector<std::string>& t) {
         // The mode comes before the texts here, while from_military_grid and from_global_area
         // take it after them.
         return s.from_universal_transverse_mercator(utm_north_south, t);
       },
       2e-5},
      {"georef", [](Spatial_reference& s) { return s.to_world_geographic_reference(points_, 8, true); },
       [](Spatial_reference& s, const std::vector<std::string>& t) { return s.from_world_geographic_reference(t); },
       1e-5},
      {"gars", [](Spatial_reference& s) { return s.to_global_area(points_); },
       [](Spatial_reference& s, const std::vector<std::string>& t) { return s.from_global_area(t, gars_center); },
       5.0 / 60},
      {"dms", [](Spatial_reference& s) { return s.to_degree_minute_second(points_, 4); },
       [](Spatial_reference& s, const std::vector<std::string>& t) { return s.from_degree_minute_second(t); }, 1e-5},
      {"ddm", [](Spatial_reference& s) { return s.to_degree_decimal_minute(points_, 6); },
       [](Spatial_reference& s, const std::vector<std::string>& t) { return s.from_degree_decimal_minute(t); },
       1e-5},
      {"dd", [](Spatial_reference& s) { return s.to_decimal_degree(points_, 6); },
       [](Spatial_reference& s, const std::vector<std::string>& t) { return s.from_decimal_degree(t); }, 1e-5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> texts = c.to(*sr);
    // Fatal, because the loop below indexes both vectors by the positions of the input points.
    ASSERT_EQ(texts.size(), points_.size());
    const std::vector<Point_2D> back = c.from(*sr, texts);
    ASSERT_EQ(back.size(), points_.size());
    for (size_t i = 0; i < points_.size(); ++i) {
      EXPECT_NEAR(back[i].x, points_[i].x, c.tolerance) << texts[i];
      EXPECT_NEAR(back[i].y, points_[i].y, c.tolerance) << texts[i];
    }
    // A second reference made from the same id must serve as well as the first. The temporary
    // lives until the end of the full expression, so dereferencing it here is valid.
    EXPECT_TRUE(c.to(*Spatial_reference::create(4326)).size() == points_.size());
    // No texts give no points and no exception, unlike on a local reference, where even an empty
    // list is refused.
    EXPECT_TRUE(c.from(*sr, {}).empty());
    // One text the engine cannot read fails the whole vector.
    std::vector<std::string> spoiled = {texts[0], "garbage!", texts[1]};
    expect_reason([&] { c.from(*sr, spoiled); }, Geometry_exception::notation_conversion_failed);
  }
}

TEST(Spatial_reference_notations, options) {
  const auto sr = Spatial_reference::create(4326);
  // A negative count is an error, although one above 8 is merely lowered to 8.
  expect_invalid([&] { sr->to_military_grid(mgrs_automatic, -1, false, false, points_); },
                 "to_military_grid: numOfDigits");
  // Unknown modes act as the old lettering with 180 in zone 1; Clarke 1866
  // systems get the old lettering automatically.
  const std::vector<Point_2D> edge = {{180, 10}, {-77.0365, 38.8977}};
  EXPECT_EQ(sr->to_military_grid(static_cast<Mgrs_conversion_mode>(7), 5, false, false, edge),
            sr->to_military_grid(mgrs_old_lettering_180_in_zone_1, 5, false, false, edge));
  EXPECT_NE(sr->to_military_grid(mgrs_new_lettering_180_in_zone_1, 5, false, false, edge),
            sr->to_military_grid(mgrs_old_lettering_180_in_zone_1, 5, false, false, edge));
  // The first two characters of the first text are the zone digits for longitude 180, so the two
  // modes must put that point in different zones and not just use other letters.
  EXPECT_NE(sr->to_military_grid(mgrs_new_lettering, 5, false, false, edge)[0].substr(0, 2),
            sr->to_military_grid(mgrs_new_lettering_180_in_zone_1, 5, false, false, edge)[0].substr(0, 2));
  const auto nad27 = Spatial_reference::create(4267);
  EXPECT_EQ(nad27->to_military_grid(mgrs_automatic, 5, false, false, edge),
            nad27->to_military_grid(mgrs_old_lettering, 5, false, false, edge));
  // GARS cells read as corners or, for any non-zero mode, as centres.
  const auto corner = sr->from_global_area({"361HN37"}, gars_lower_left);
  const auto centre = sr->from_global_area({"361HN37"}, static_cast<Global_area_conversion_mode_flags>(5));
  EXPECT_DOUBLE_EQ(corner[0].x, 0.0);
  EXPECT_DOUBLE_EQ(centre[0].x, 1 / 24.0);
  // Any non-zero UTM mode reads hemispheres.
  const auto north = sr->from_universal_transverse_mercator(static_cast<Utm_conversion_mode_flags>(4),
                                                            {"31N 166021 0000000"});
  // Northing 0 in the northern hemisphere is the equator; the easting is not checked.
  EXPECT_NEAR(north[0].y, 0.0, 1e-6);
}

TEST(Spatial_reference_notations, degree_signs) {
  const auto sr = Spatial_reference::create(4326);
  // The plain ASCII form is the baseline for the other signs. Latitude comes first in the text but
  // ends up in y: 45 + 30/60 + 15/3600 = 45.504166..., and x is 10 + 15/60 + 30/3600 =
  // 10.258333...
  const auto ascii = sr->from_degree_minute_second({"45*30'15\"N 10*15'30\"E"});
  // The signs are multi-byte UTF-8 and are mixed within one text, so each has to be recognised by
  // itself and not as part of a matching set.
  for (const char* text : {"45°30′15″N 10°15′30″E", "45º30´15˝N 10˚15’30”E", "45⁰30'15\"N 10°15′30″E"}) {
    const auto p = sr->from_degree_minute_second({text});
    EXPECT_DOUBLE_EQ(p[0].x, ascii[0].x) << text;
    EXPECT_DOUBLE_EQ(p[0].y, ascii[0].y) << text;
  }
  EXPECT_NEAR(ascii[0].y, 45.50416666666667, 1e-12);
  EXPECT_NEAR(ascii[0].x, 10.25833333333333, 1e-12);
  const auto carets = sr->from_degree_minute_second({"45^30'15\"N 10~15'30\"E"});
  EXPECT_DOUBLE_EQ(carets[0].y, ascii[0].y);
  // 0xC3 opens a two-byte character that never comes. The good text before it does not help: the
  // whole call fails, and with a message about the encoding, not with the conversion reason used
  // for unreadable notations.
  expect_invalid([&] { sr->from_degree_minute_second({"45°30′15″N", "45\xC3"}); },
                 "from_degree_minute_second: bad utf8 char");
  // 0xE2 announces three bytes but only two are there, so a sequence cut in its middle is caught
  // as well.
  expect_invalid([&] { sr->from_degree_minute_second({"45\xE2\x80"}); }, "from_degree_minute_second: bad utf8 char");
}

TEST(Spatial_reference_notations, local_and_projected) {
  const auto local = Spatial_reference::create_local();
  // The list is empty, so the refusal depends on the reference alone and not on any point.
  expect_reason([&] { local->to_military_grid(mgrs_automatic, 5, false, false, {}); }, Geometry_exception::bad_argument);
  expect_reason([&] { local->from_decimal_degree({}); }, Geometry_exception::bad_argument);
  expect_reason([&] { local->to_global_area(points_); }, Geometry_exception::bad_argument);
  expect_reason([&] { local->from_degree_minute_second({}); }, Geometry_exception::bad_argument);

  // A projected reference converts through its geographic system.
  const auto utm = Spatial_reference::create(32633);
  const auto gcs = utm->get_GCS();
  // The half metres keep the points away from the edges of 1 metre cells. The detour through 9
  // decimals of a degree shifts them by about 0.1 millimetre, too little to change a truncated
  // digit; whole metres could tip into the next cell.
  const std::vector<Point_2D> projected = {{500000.5, 4649776.5}, {600000.5, 5000000.5}};
  const std::vector<Point_2D> geographic = gcs->from_decimal_degree(
      utm->to_decimal_degree(projected, 9));
  EXPECT_EQ(utm->to_military_grid(mgrs_new_lettering, 5, false, false, projected),
            gcs->to_military_grid(mgrs_new_lettering, 5, false, false, geographic));
  // 5 digits name a 1 metre cell, so each coordinate may come back up to that much off.
  const auto back = utm->from_military_grid(utm->to_military_grid(mgrs_new_lettering, 5, true, false, projected),
                                            mgrs_new_lettering);
  for (size_t i = 0; i < projected.size(); ++i) {
    EXPECT_NEAR(back[i].x, projected[i].x, 1.0);
    EXPECT_NEAR(back[i].y, projected[i].y, 1.0);
  }
  // The message carries no method name, unlike those for bad digits and bad UTF-8.
  expect_invalid([&] { utm->to_global_area({{1e30, 1e30}}); }, "coordinates are out of range");
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
