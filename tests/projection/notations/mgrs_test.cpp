/*
 * Checks the writing and reading of MGRS text by three routes: against GeographicLib on random
 * points, against fixed strings for the edge cases, and against itself for batches and datum
 * lettering. Points go in as longitude, latitude pairs through mgrs_, and the text it returns can
 * go back through mgrs_read_. Both pass a mode and an optional geographic system on to the
 * library. The random generators have fixed seeds, so a failing point comes up again on the next
 * run.
 */
#include "projection/notations/mgrs.h"

#include <gtest/gtest.h>

#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "projection/objects/datum.h"
#include "tests/projection/notations/notation_test_support.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using namespace Notation_test;

// Drops the writer's count, so a refused point shows only as an empty string. The buffer behind it
// starts full of 'x', so that empty string has to be put there by the writer.
std::string mgrs_(double lon, double lat, int precision, int nearest = 0, int mode = PE_MGRS_NEW,
                  const pe_geogcs_t* gcs = nullptr) {
  return write_one(lon, lat, [&](int n, const double* p, char** s) {
    return pe_geog_to_mgrs_extended(gcs, n, p, precision, nearest, mode, s);
  });
}

// The point read from one string, or NaN.
std::vector<double> mgrs_read_(const std::string& text, int mode = PE_MGRS_NEW, const pe_geogcs_t* gcs = nullptr) {
  // The slots handed to the reader start at 0.0, so a NaN seen by a test was stored by the reader
  // and is not left over from the set-up.
  int read = 0;
  return read_all({text}, &read,
                  [&](int n, const char* const* s, double* p) { return pe_mgrs_to_geog_extended(gcs, n, s, mode, p); });
}

// GeographicLib takes latitude first, while the helpers here take longitude first. UTMUPS picks
// between a UTM zone and the polar system, which it reports as zone 0, and MGRS::Forward cuts the
// digits off without rounding, like the writer with nearest at 0.
std::string geographiclib_(double lon, double lat, int precision) {
  int zone = 0;
  bool northp = false;
  double x = 0, y = 0;
  GeographicLib::UTMUPS::Forward(lat, lon, zone, northp, x, y);
  std::string text;
  GeographicLib::MGRS::Forward(zone, northp, x, y, lat, precision, text);
  return text;
}

// GeographicLib as the oracle on random points of every zone and both
// caps, at every precision, digits truncated; and its south-west corners
// of the same strings.
TEST(Mgrs, agrees_with_geographiclib) {
  std::mt19937 random(2101);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-89.9, 89.9), norway(0, 45), arctic(71.5, 84);
  for (int i = 0; i < 3000; ++i) {
    double x = lon(random), y = lat(random);
    // One point in five is moved to where zones have irregular widths. Even i gives latitudes 71.5
    // to 84; odd i squeezes the drawn latitude into about 55.5 to 64.5, so y = 0 becomes 55.5 + 90
    // / 180 * 9 = 60.
    if (i % 5 == 1) {  // the Norway and Svalbard exceptions
      x = norway(random);
      y = i % 2 == 0 ? arctic(random) : 55.5 + (y + 90) / 180 * 9;
    }
    // UTM gives way to the polar system at 84 and -80 degrees. On the limit itself a rounding
    // difference could put the two libraries on different sides, so such points are left out.
    if (std::fabs(y - 84) < 1e-6 || std::fabs(y + 80) < 1e-6) continue;
    // Runs through 0 to 8 digits per axis. As 9 and 5 share no factor, the moved points above also
    // meet all nine precisions.
    const int precision = i % 9;
    const std::string expected = geographiclib_(x, y, precision);
    EXPECT_EQ(mgrs_(x, y, precision), expected) << x << " " << y;
    int zone = 0, prec = 0;
    bool northp = false;
    double e = 0, n = 0, elat = 0, elon = 0;
    // The last argument false asks for the south-west corner of the square; GeographicLib would
    // otherwise return its centre, which at precision 0 lies 50 km away on both axes.
    GeographicLib::MGRS::Reverse(expected, zone, northp, e, n, prec, false);
    GeographicLib::UTMUPS::Reverse(zone, northp, e, n, elat, elon);
    const std::vector<double> ours = mgrs_read_(expected);
    EXPECT_NEAR(ours[1], elat, 1e-9) << expected;
    // Longitudes are compared modulo a full turn, since 180 and -180 are the same meridian:
    // remainder(360, 360) is 0.
    EXPECT_NEAR(std::remainder(ours[0] - elon, 360.0), 0, 1e-9) << expected;
  }
}

// One call over points of many zones gives what one call per point gives,
// and reads back alike: the set-ups of a call are made once per zone.
TEST(Mgrs, batches_equal_single_calls) {
  std::mt19937 random(2105);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-89, 89);
  std::vector<double> points;
  for (int i = 0; i < 400; ++i) {
    points.push_back(lon(random));
    // For every third point the latitude is half the longitude just pushed, so it can pass the 89
    // degree limit of the other draws: -179 gives -89.5. The last element has to be the longitude
    // at this moment, so the two pushes can't change places.
    points.push_back(i % 3 == 0 ? points[points.size() - 1] / 2 : lat(random));
  }
  int written = 0;
  const std::vector<std::string> batch = write_all(
      points, &written, [](int n, const double* p, char** s) { return pe_geog_to_mgrs(nullptr, n, p, 5, 0, s); });
  EXPECT_EQ(written, 400);
  int read = 0;
  const std::vector<double> back =
      read_all(batch, &read, [](int n, const char* const* s, double* p) { return pe_mgrs_to_geog(nullptr, n, s, p); });
  EXPECT_EQ(read, 400);
  for (int i = 0; i < 400; ++i) {
    // Texts and coordinates are compared for exact equality, without a tolerance. A set-up carried
    // over from another zone would show even in the last bit, and a NaN would fail too, as it
    // equals nothing.
    EXPECT_EQ(batch[i], mgrs_(points[2 * i], points[2 * i + 1], 5)) << i;
    const std::vector<double> one = mgrs_read_(batch[i]);
    EXPECT_EQ(back[2 * i], one[0]) << batch[i];
    EXPECT_EQ(back[2 * i + 1], one[1]) << batch[i];
  }
}

// The table pins the limits of the arguments. Precision -3 gives the same text as 0, and 12 gives
// 16 digits, that is 8 per axis. Longitude 180 stays in zone 60 unless the mode asks for zone 1,
// which the old mode number 10 does as well. The point (3.8, 0.8) lies about 589 km east and 88 km
// north in the grid: cut off, that is square EA, but its nearest corner is 600 km and 100 km,
// which is FB.
TEST(Mgrs, writer_edge_cases) {
  struct Case {
    double lon, lat;
    int precision, nearest, mode;
    const char* expected;
  } cases[] = {
      {0, 0, 5, 0, PE_MGRS_NEW, "31NAA6602100000"},
      {0, 0, 5, 0, PE_MGRS_NEW | PE_MGRS_ADD_SPACES, "31N AA 66021 00000"},
      {0, 0, 0, 0, PE_MGRS_NEW, "31NAA"},
      {0, 0, -3, 0, PE_MGRS_NEW, "31NAA"},
      {0, 0, 12, 0, PE_MGRS_NEW, "31NAA6602144300000000"},
      {180, 10, 0, 0, PE_MGRS_NEW, "60PZS"},
      {180, 10, 0, 0, PE_MGRS_NEW | PE_MGRS_180_ZONE_1, "01PAM"},
      {180, 10, 0, 0, 10, "01PAM"},
      // Zone exceptions and the caps.
      {5, 60, 0, 0, PE_MGRS_NEW, "32VKM"},
      {10, 78, 0, 0, PE_MGRS_NEW, "33XUG"},
      {8, 78, 0, 0, PE_MGRS_NEW, "31XFG"},
      {0, 84.5, 0, 0, PE_MGRS_NEW, "ZAA"},
      {-1, 84.5, 0, 0, PE_MGRS_NEW, "YZA"},
      {0, -80.5, 0, 0, PE_MGRS_NEW, "BAY"},
      {-1, -80.5, 0, 0, PE_MGRS_NEW, "AZY"},
      // Nearest: to the nearest metre, and at precision 0 the nearest
      // corner of a square, which may be another square.
      {0, 0, 5, 1, PE_MGRS_NEW, "31NAA6602100000"},
      {3.8, 0.8, 0, 1, PE_MGRS_NEW, "31NFB"},
      {3.8, 0.8, 0, 0, PE_MGRS_NEW, "31NEA"},
  };
  for (const Case& c : cases) EXPECT_EQ(mgrs_(c.lon, c.lat, c.precision, c.nearest, c.mode), c.expected) << c.expected;

  // A hair south of the equator, rounded up to northing 10000000: band N.
  const std::string north = mgrs_(3, -1e-9, 5, 1);
  // At a nanodegree the point is about 0.1 mm south of the equator, so its northing rounds to
  // 10000000. That value doesn't exist in the southern grid and has to turn into northing 0 with a
  // northern band and row.
  EXPECT_EQ(north, "31NEA0000000000");
  // A thousandth of a degree is about 110.5 m, so the northing is 9999889.5 less a little and
  // stays in band M, with 99889 as its last digits.
  EXPECT_EQ(mgrs_(3, -1e-3, 5, 1), "31MEV0000099889");

  // A null string slot is passed over and not counted, so two points give 1. A negative count or a
  // null point array gives 0.
  char buffer[40];
  char* strings[] = {buffer, nullptr};
  const double points[] = {0, 0, 1, 1};
  EXPECT_EQ(pe_geog_to_mgrs(nullptr, 2, points, 5, 0, strings), 1);
  EXPECT_EQ(pe_geog_to_mgrs(nullptr, -1, points, 5, 0, strings), 0);
  EXPECT_EQ(pe_geog_to_mgrs(nullptr, 2, nullptr, 5, 0, strings), 0);
}

TEST(Mgrs, lettering_by_datum) {
  const Gcs nad27(geogcs_text("GCS_North_American_1927", "D_North_American_1927",
                              "SPHEROID[\"Clarke_1866\",6378206.4,294.9786982]"));
  const Gcs wgs84(geogcs_text("GCS_WGS_1984", "D_WGS_1984", wgs84_spheroid()));
  ASSERT_NE(nad27.get(), nullptr);
  // Both outputs start at -1, a value the function is not expected to give, so one left unset
  // can't pass for a 0 or a 1.
  int old = -1, clarke = -1;
  pe_mgrs_mode(pe_geogcs_datum(nad27.get()), pe_datum_spheroid(pe_geogcs_datum(nad27.get())), 0, &old, &clarke);
  EXPECT_EQ(old, 1);
  EXPECT_EQ(clarke, 1);
  pe_mgrs_mode(pe_geogcs_datum(wgs84.get()), pe_datum_spheroid(pe_geogcs_datum(wgs84.get())), 0, &old, &clarke);
  EXPECT_EQ(old, 0);
  // With no datum the mode alone decides: the flag turns on the old lettering, but nothing points
  // to the Clarke spheroid.
  pe_mgrs_mode(nullptr, nullptr, PE_MGRS_OLD, &old, &clarke);
  EXPECT_EQ(old, 1);
  EXPECT_EQ(clarke, 0);

  // Automatic lettering: old rows (ten letters on) for NAD 1927, except in
  // zones 47 to 55.
  const std::string standard = mgrs_(-100, 40, 5, 0, PE_MGRS_NEW, nad27.get());
  // Longitude -100 falls in zone 14, so mode 0 takes the old rows here. The text is zone (2), band
  // (1), column (1), row (1), then digits, which makes index 4 the row letter and the one place
  // where the two texts may differ.
  const std::string automatic = mgrs_(-100, 40, 5, 0, 0, nad27.get());
  EXPECT_EQ(standard.substr(0, 4), automatic.substr(0, 4));
  EXPECT_NE(standard[4], automatic[4]);
  EXPECT_EQ(standard.substr(5), automatic.substr(5));
  // Longitude 100 falls in zone 47, where the old rows are not used even for this datum.
  EXPECT_EQ(mgrs_(100, 40, 5, 0, PE_MGRS_NEW, nad27.get()), mgrs_(100, 40, 5, 0, 0, nad27.get()));
  // Both read back to the same point.
  const std::vector<double> a = mgrs_read_(standard, PE_MGRS_NEW, nad27.get());
  // The mode for reading must be the one used for writing. The row letters differ, so the
  // automatic text read with PE_MGRS_NEW would not name the same square.
  const std::vector<double> b = mgrs_read_(automatic, 0, nad27.get());
  EXPECT_NEAR(a[0], b[0], 1e-12);
  EXPECT_NEAR(a[1], b[1], 1e-12);
  // Without a system the old lettering is not used.
  EXPECT_EQ(mgrs_(-100, 40, 5, 0, PE_MGRS_OLD), mgrs_(-100, 40, 5, 0, PE_MGRS_NEW));
}

// The datum names are compared as datums compare them: case-blind and
// without a leading "D_" on either side.
TEST(Mgrs, lettering_by_datum_name) {
  // The spheroid is the same in four of the five cases, and the last of them still gets 0 and 0.
  // The spheroid alone is therefore not enough: the whole datum name has to match, and one extra
  // letter breaks it.
  const char* clarke_1866 = "SPHEROID[\"Clarke_1866\",6378206.4,294.9786982]";
  const struct {
    const char* datum;
    const char* spheroid;
    int old, clarke;
  } cases[] = {
      {"D_North_American_1927", clarke_1866, 1, 1},
      {"North_American_1927", clarke_1866, 1, 1},
      {"D_NORTH_AMERICAN_1927", clarke_1866, 1, 1},
      {"Tokyo", "SPHEROID[\"Bessel_1841\",6377397.155,299.1528128]", 1, 0},
      {"North_American_1927x", clarke_1866, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.datum);
    const Gcs gcs(geogcs_text("GCS_Test", c.datum, c.spheroid));
    ASSERT_NE(gcs.get(), nullptr);
    const pe_datum_t* datum = pe_geogcs_datum(gcs.get());
    // Tokyo shows that the two answers are separate: old lettering, yet no Clarke spheroid.
    int old = -1, clarke = -1;
    pe_mgrs_mode(datum, pe_datum_spheroid(datum), 0, &old, &clarke);
    EXPECT_EQ(old, c.old);
    EXPECT_EQ(clarke, c.clarke);
  }
}

TEST(Mgrs, usng_suffix_for_nad_1927) {
  const Gcs nad27(geogcs_text("GCS_North_American_1927", "D_North_American_1927",
                              "SPHEROID[\"Clarke_1866\",6378206.4,294.9786982]"));
  int written = 0;
  const std::vector<std::string> texts = write_all({-100, 40}, &written, [&](int n, const double* p, char** s) {
    return pe_geog_to_usng(nad27.get(), n, p, 5, 0, 1, s);
  });
  ASSERT_EQ(written, 1);
  const std::string usng = texts[0];
  // The suffix is nine characters long, counting the blank before the bracket.
  EXPECT_EQ(usng.substr(usng.size() - 9), " (NAD 27)");
  EXPECT_EQ(usng[3], ' ');
  int read = 0;
  // The lambda writes its count into the shared variable read, so the count has to be checked
  // before the next call replaces it.
  auto usng_read = [&](const pe_geogcs_t* gcs) {
    return read_all({usng}, &read,
                    [&](int n, const char* const* s, double* p) { return pe_usng_to_geog(gcs, n, s, p); });
  };
  std::vector<double> p = usng_read(nad27.get());
  EXPECT_EQ(read, 1);
  // The text holds whole metres, cut off; 1e-4 degrees is about 11 m of latitude and leaves room
  // for that.
  EXPECT_NEAR(p[0], -100, 1e-4);
  EXPECT_NEAR(p[1], 40, 1e-4);
  // The suffix is accepted only together with a matching system: the same text is refused with
  // none, and the MGRS reader below refuses it even with NAD 1927.
  p = usng_read(nullptr);
  EXPECT_EQ(read, 0);
  EXPECT_TRUE(std::isnan(p[0]));
  p = read_all({usng}, &read,
               [&](int n, const char* const* s, double* q) { return pe_mgrs_to_geog(nad27.get(), n, s, q); });
  EXPECT_EQ(read, 0);
}

TEST(Mgrs, reader_variants_and_refusals) {
  const std::vector<double> expected = mgrs_read_("31NAA6602100000");
  // Cutting to whole metres moves the point by up to a metre per axis, and 1e-5 degrees is about
  // 1.1 m.
  EXPECT_NEAR(expected[0], 0, 1e-5);
  EXPECT_NEAR(expected[1], 0, 1e-5);
  // Lower case, blanks, commas and a zone with a leading zero are variants of one text, so they
  // must give exactly the same point.
  for (const char* text : {"31naa6602100000", "31N AA 66021 00000", "031NAA6602100000", "31N,AA,66021,00000"}) {
    const std::vector<double> p = mgrs_read_(text);
    EXPECT_EQ(p[0], expected[0]) << text;
    EXPECT_EQ(p[1], expected[1]) << text;
  }
  // The refusals include an odd number of digits, zones 0 and 61, the unused letter I, a stray
  // last letter and nine digits per axis, one more than the writer ever gives.
  for (const char* text : {"31NAA660210000", "NAA6602100000", "61NAA6602100000", "00NAA6602100000", "31NAI66021000",
                           "31NAA66021000X", "31NA", "31", "000", "AAA", "31AAA6602100000", "31N",
                           "31NAA"
                           "1234567890"
                           "12345678",
                           "BZN"}) {
    const std::vector<double> p = mgrs_read_(text);
    EXPECT_TRUE(std::isnan(p[0])) << text;
  }
  // Longer than 62 characters.
  EXPECT_TRUE(std::isnan(mgrs_read_("31NAA66021" + std::string(60, ' ') + "00000")[0]));
  // Few digits widen the band: one digit per axis, then none.
  EXPECT_FALSE(std::isnan(mgrs_read_("31NAA60")[0]));
  EXPECT_FALSE(std::isnan(mgrs_read_("31NAA")[0]));
  // A square lying outside its band under every 2000 km shift.
  EXPECT_TRUE(std::isnan(mgrs_read_("31NAM")[0]));
  // The caps.
  const std::vector<double> north = mgrs_read_("ZAA");
  // ZAA is what the writer gives for latitude 84.5, but the corner of that square lies at about
  // 83.7, south of where the polar system takes over. The reader must not refuse it for that.
  EXPECT_NEAR(north[1], 83.7, 0.1);
  EXPECT_TRUE(std::isnan(mgrs_read_("BSN")[0]));  // S is no column of band B
}

TEST(Mgrs, legacy_modes) {
  const int cases[][2] = {{1, PE_MGRS_NEW}, {2, PE_MGRS_OLD},      {9, 0},
                          {10, 0x1000},     {11, 0x1100},          {12, 0x1200},
                          {0x4100, 0x100},  {0x8001, PE_MGRS_NEW}, {0x100, 0x100}};
  // Small numbers such as 9 to 12 are turned into flag values. A value that is already a flag,
  // 0x100, comes back unchanged, and 0x4100 is reduced to it.
  for (const auto& c : cases) EXPECT_EQ(pe_mgrs_mode_fix(c[0]), c[1]) << c[0];
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
