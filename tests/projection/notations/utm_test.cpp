/*
 * Tests UTM text, made of zone, letter, easting and northing, in both directions. Random points
 * are compared with GeographicLib, and fixed strings cover the limits of the grid and the forms
 * the reader accepts. The letter has two meanings, latitude band by default and hemisphere under
 * PE_UTM_USE_NS, so writer and reader have to be given the same mode. Both helpers pass no
 * geographic system.
 */
#include "projection/notations/utm.h"

#include <gtest/gtest.h>

#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/projection/notations/notation_test_support.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using namespace Notation_test;

// A point the writer refuses comes back as an empty string, because the count is not passed on.
std::string utm_(double lon, double lat, int mode = 0) {
  return write_one(lon, lat, [&](int n, const double* p, char** s) { return pe_geog_to_utm(nullptr, n, p, mode, s); });
}

std::vector<double> utm_read_(const std::string& text, int mode = 0) {
  int read = 0;
  return read_all({text}, &read,
                  [&](int n, const char* const* s, double* p) { return pe_utm_to_geog(nullptr, n, s, mode, p); });
}

// GeographicLib's zone, easting and northing (truncated to metres) and its
// latitude band, in the notation's layout; the reader against its reverse.
TEST(Utm_notation, agrees_with_geographiclib) {
  std::mt19937 random(2102);
  // The latitudes stay just inside -80 to 84, the range of the UTM grid, so GeographicLib doesn't
  // switch to its polar system.
  std::uniform_real_distribution<double> lon(-180, 180), lat(-79.9, 83.9);
  for (int i = 0; i < 3000; ++i) {
    const double x = lon(random), y = lat(random);
    int zone = 0;
    bool northp = false;
    double e = 0, n = 0;
    GeographicLib::UTMUPS::Forward(y, x, zone, northp, e, n);
    if (x == 180) continue;  // the notation keeps +180 in zone 60
    std::string square;
    // Precision 0 gives zone, band and square, such as 31NAA, so the character at index 2 is the
    // band letter. The MGRS text is made for that letter alone.
    GeographicLib::MGRS::Forward(zone, northp, e, n, y, 0, square);
    char expected[32];
    // The casts cut off the fraction, as the notation does: an easting of 166021.44 is printed as
    // 166021.
    std::snprintf(expected, sizeof expected, "%02d%c %06d %07d", zone, square[2], static_cast<int>(e),
                  static_cast<int>(n));
    const std::string ours = utm_(x, y, PE_UTM_ADD_SPACES);
    EXPECT_EQ(ours, expected) << x << " " << y;
    double elat = 0, elon = 0;
    // The text carries whole metres only, so the reverse has to start from the truncated values.
    // Starting from e and n it would be up to a metre off, far more than the tolerance of 1e-9
    // degrees.
    GeographicLib::UTMUPS::Reverse(zone, northp, std::trunc(e), std::trunc(n), elat, elon);
    const std::vector<double> p = utm_read_(ours);
    EXPECT_NEAR(p[1], elat, 1e-9) << ours;
    EXPECT_NEAR(std::remainder(p[0] - elon, 360.0), 0, 1e-9) << ours;
  }
}

TEST(Utm_notation, writer_edge_cases) {
  // Without blanks the digits can only be told apart by their fixed widths, six for the easting
  // and seven for the northing, so northing 0 is written as seven zeros.
  EXPECT_EQ(utm_(0, 0), "31N1660210000000");
  EXPECT_EQ(utm_(0, 0, PE_UTM_ADD_SPACES), "31N 166021 0000000");
  // At latitude -30 the band is J, while the hemisphere letter is S.
  EXPECT_EQ(utm_(0, -30, PE_UTM_USE_NS).substr(0, 3), "31S");
  EXPECT_EQ(utm_(0, -30).substr(0, 3), "31J");
  // A hair south of the equator: the northing reaches 10000000, band N.
  EXPECT_EQ(utm_(3, -1e-15), "31N5000000000000");
  // The hemisphere letter has to change along with the northing: S with northing 0 would name a
  // point 10000 km further south.
  EXPECT_EQ(utm_(3, -1e-15, PE_UTM_USE_NS), "31N5000000000000");
  int written = 0;
  const std::vector<std::string> texts =
      write_all({0, 85, 0, -81, 0, 1}, &written,
                [](int n, const double* p, char** s) { return pe_geog_to_utm(nullptr, n, p, 0, s); });
  // Latitudes 85 and -81 lie outside the grid. They leave empty strings, and the point after them
  // is still written.
  EXPECT_EQ(written, 1);
  EXPECT_EQ(texts[0], "");
  EXPECT_EQ(texts[1], "");
  // With a negative count the call returns 0 and the null arrays do no harm.
  EXPECT_EQ(pe_geog_to_utm(nullptr, -1, nullptr, 0, nullptr), 0);
}

TEST(Utm_notation, reader_forms) {
  const std::vector<double> expected = utm_read_("31N 166021 0000000");
  EXPECT_NEAR(expected[0], 0, 1e-5);
  EXPECT_NEAR(expected[1], 0, 1e-5);
  // The zone may stand before or after the numbers, with commas or blanks between them, and a
  // northing of 0 needs no padding when it is set apart.
  for (const char* text :
       {"31N1660210000000", "31n 166021 0", "166021,0,31N", "166021, 0, 31 N", "  31 N  166021  0 "}) {
    const std::vector<double> p = utm_read_(text);
    EXPECT_NEAR(p[0], expected[0], 1e-12) << text;
    EXPECT_NEAR(p[1], expected[1], 1e-12) << text;
  }
  // Band S lies in the north; as a hemisphere letter it is the south.
  EXPECT_GT(utm_read_("31S 500000 3500000")[1], 0);
  EXPECT_LT(utm_read_("31S 500000 3500000", PE_UTM_USE_NS)[1], 0);
  // One digit group is cut in two: easting 166, northing 21.
  const std::vector<double> cut = utm_read_("31N 166021"), whole = utm_read_("31N 166 21");
  EXPECT_EQ(cut[0], whole[0]);
  EXPECT_EQ(cut[1], whole[1]);
  for (const char* text : {"0N 166021 0", "61N 166021 0", "31I 166021 0", "31O 166021 0", "1,2,3,31N", "31 166021 0",
                           "31N", "N 166021 0", "31N 1660x21", "166021,0,N", ""}) {
    EXPECT_TRUE(std::isnan(utm_read_(text)[0])) << text;
  }
  // U is a valid band, but under this mode the letter has to name a hemisphere.
  EXPECT_TRUE(std::isnan(utm_read_("31U 166021 0", PE_UTM_USE_NS)[0]));
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
