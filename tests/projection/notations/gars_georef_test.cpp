/*
 * Checks the writing and reading of GARS and Georef cell names, first against GeographicLib on
 * random points and then on hand-worked edges. Small helpers convert one point or one text at a
 * time with no coordinate system, so coordinates are in degrees. An empty text marks a point that
 * can't be written, and NaN marks a text that can't be read. GeographicLib takes and returns
 * latitude first, whereas the points here hold longitude first.
 */
#include "projection/notations/gars_georef.h"

#include <gtest/gtest.h>

#include <GeographicLib/GARS.hpp>
#include <GeographicLib/Georef.hpp>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/projection/notations/notation_test_support.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using namespace Notation_test;

std::string gars_(double lon, double lat) {
  return write_one(lon, lat, [](int n, const double* p, char** s) { return pe_geog_to_gars(nullptr, n, p, s); });
}

// Precision is the number of minute digits for each axis. With nearest at 0 the minutes are cut
// off, and with 1 they are rounded.
std::string georef_(double lon, double lat, int precision, int nearest = 0) {
  return write_one(lon, lat, [&](int n, const double* p, char** s) {
    return pe_geog_to_georef(nullptr, n, p, precision, nearest, s);
  });
}

// Mode 0 returns the south-west corner of the cell and mode 1 its centre. The count of texts read
// is dropped, as callers look for NaN instead.
std::vector<double> read_gars_(const std::string& text, int mode = 0) {
  int read = 0;
  return read_all({text}, &read,
                  [&](int n, const char* const* s, double* p) { return pe_gars_to_geog(nullptr, n, s, mode, p); });
}

std::vector<double> read_georef_(const std::string& text) {
  int read = 0;
  return read_all({text}, &read,
                  [](int n, const char* const* s, double* p) { return pe_georef_to_geog(nullptr, n, s, p); });
}

TEST(Gars, agrees_with_geographiclib) {
  // The fixed seed draws the same points on each run, so a failure can be repeated.
  std::mt19937 random(2103);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-90, 90);
  for (int i = 0; i < 3000; ++i) {
    const double x = lon(random), y = lat(random);
    std::string expected;
    GeographicLib::GARS::Forward(y, x, 2, expected);
    EXPECT_EQ(gars_(x, y), expected) << x << " " << y;
    // Each prefix is a valid name of a larger cell: five characters for 30 minutes, six for 15 and
    // seven for 5.
    for (int length : {5, 6, 7}) {
      double elat = 0, elon = 0;
      int prec = 0;
      for (bool centre : {false, true}) {
        GeographicLib::GARS::Reverse(expected.substr(0, length), elat, elon, prec, centre);
        const std::vector<double> p = read_gars_(expected.substr(0, length), centre ? 1 : 0);
        EXPECT_NEAR(p[0], elon, 1e-12) << expected.substr(0, length);
        EXPECT_NEAR(p[1], elat, 1e-12) << expected.substr(0, length);
      }
    }
  }
}

TEST(Gars, edge_cases) {
  // Longitude bands are half a degree wide and start at 001 on -180, so 0 falls in band 180 / 0.5
  // + 1 = 361. The north pole is put in the topmost cell, while longitude 180 wraps round to band
  // 001.
  EXPECT_EQ(gars_(0, 0), "361HN37");
  EXPECT_EQ(gars_(-180, -90), "001AA37");
  EXPECT_EQ(gars_(0, 90), "361QZ11");
  EXPECT_EQ(gars_(180, 0), "001HN37");
  EXPECT_EQ(gars_(0, 100), "");  // beyond the pole: no cell
  struct Case {
    const char* text;
    int mode;
    double lon, lat;
  } cases[] = {
      {"361HN37", 0, 0, 0}, {"361HN37", 1, 1 / 24.0, 1 / 24.0}, {"361HN", 0, 0, 0},   {"361HN", 1, 0.25, 0.25},
      {"361HN3", 0, 0, 0},  {"361HN3", 1, 0.125, 0.125},        {"361hn37", 0, 0, 0}, {"361HN37XYZ", 0, 0, 0},
  };
  // The centre lies half a cell from the corner: 1/24 degree for the 5-minute cell 361HN37. Lower
  // case is accepted, and characters after the seventh are ignored.
  for (const Case& c : cases) {
    const std::vector<double> p = read_gars_(c.text, c.mode);
    EXPECT_NEAR(p[0], c.lon, 1e-15) << c.text;
    EXPECT_NEAR(p[1], c.lat, 1e-15) << c.text;
  }
  for (const char* text : {"000AA37", "721AA37", "361HN07", "361HN50", "361HI37", "361H", "36AHN37", "361H537", ""})
    EXPECT_TRUE(std::isnan(read_gars_(text)[0])) << text;
}

TEST(Georef, agrees_with_geographiclib) {
  std::mt19937 random(2104);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-90, 90);
  for (int i = 0; i < 3000; ++i) {
    const double x = lon(random), y = lat(random);
    // Cycles through precisions 2 to 9.
    const int precision = 2 + i % 8;
    std::string expected;
    GeographicLib::Georef::Forward(y, x, precision, expected);
    const std::string ours = georef_(x, y, precision);
    EXPECT_EQ(ours, expected) << x << " " << y << " " << precision;
    double elat = 0, elon = 0;
    int prec = 0;
    GeographicLib::Georef::Reverse(expected, elat, elon, prec, false);
    const std::vector<double> p = read_georef_(expected);
    EXPECT_NEAR(p[0], elon, 1e-11) << expected;
    EXPECT_NEAR(p[1], elat, 1e-11) << expected;
  }
}

TEST(Georef, edge_cases) {
  EXPECT_EQ(georef_(0, 0, 2), "NGAA0000");
  // Unlike GARS, longitude 180 does not wrap: both upper limits fall in the last cell, just under
  // 60 minutes.
  EXPECT_EQ(georef_(180, 90, 4), "ZMQQ59995999");
  // Precision 1 is raised to 2, and 12 is cut to nine digits an axis.
  EXPECT_EQ(georef_(0, 0, 1), "NGAA0000");
  EXPECT_EQ(georef_(0, 0, 12), "NGAA000000000000000000");
  // 29.6 minutes round to 30 or are cut to 29. Rounding 59.6 gives 60, which carries into the next
  // degree letter, A to B.
  EXPECT_EQ(georef_(29.6 / 60, 0, 2, 1), "NGAA3000");
  EXPECT_EQ(georef_(29.6 / 60, 0, 2, 0), "NGAA2900");
  EXPECT_EQ(georef_(59.6 / 60, 0, 2, 1), "NGBA0000");
  struct Case {
    const char* text;
    double lon, lat;
  } cases[] = {{"NGAA0000", 0, 0}, {"ngaa0000", 0, 0}, {"NGAA123456", 12.3 / 60, 45.6 / 60}, {"  12 NGAA0000", 0, 0}};
  // The digits split evenly, longitude first: 123456 is 12.3 minutes east and 45.6 north.
  for (const Case& c : cases) {
    const std::vector<double> p = read_georef_(c.text);
    EXPECT_NEAR(p[0], c.lon, 1e-12) << c.text;
    EXPECT_NEAR(p[1], c.lat, 1e-12) << c.text;
  }
  // Refused are names with no minutes, an odd number of digits, a latitude letter past the last
  // band, or a stray character.
  for (const char* text : {"NGAA", "NGAA000", "NGA", "NZAA0000", "NGAA00x0", "12345",
                           "NGAA"
                           "0000000000"
                           "000000000"})
    EXPECT_TRUE(std::isnan(read_georef_(text)[0])) << text;
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
