/*
 * Checks the conversion between points and latitude-longitude texts in decimal degrees, degrees
 * and minutes, or degrees, minutes and seconds, in both directions. Points hold longitude first
 * and latitude second, while unsigned texts without axis letters give latitude first, so expected
 * pairs look swapped against their strings. The writer tests go through one helper that formats a
 * single point. The reader tests call the single-text parser, which needs an initialised info
 * structure, and then the batch readers, which add units and counts. The last test looks inside
 * the parser, at the normal form its scanner produces and its splitter takes.
 */
#include "projection/notations/degrees.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "projection/notations/degrees_internal.h"
#include "tests/projection/notations/notation_test_support.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using namespace Notation_test;

using Writer = int (*)(const pe_geogcs_t*, int, const double*, int, char**);

// Formats one point and returns the text. The coordinates are in the unit of gcs, and a null gcs
// means degrees. The result is empty when the point can't be written, which the tests use as the
// mark of a refused point.
std::string write_(Writer writer, double lon, double lat, int precision, const pe_geogcs_t* gcs = nullptr) {
  return write_one(lon, lat, [&](int n, const double* p, char** s) { return writer(gcs, n, p, precision, s); });
}

// Latitude degrees are padded to two digits and longitude degrees to three, so 5.5 becomes
// 005.50E. Precision is held between 0 and 16: 20 writes sixteen decimals and -1 writes none.
// Longitude 540 wraps to 180.0E, but -180 keeps its W, and a latitude of 100 is refused, not
// folded back over the pole.
TEST(Degree_writers, layouts_precisions_and_limits) {
  struct Case {
    Writer writer;
    double lon, lat;
    // Decimals of the last component written: of the degrees, the minutes or the seconds,
    // depending on the writer.
    int precision;
    const char* expected;
  } cases[] = {
      {pe_geog_to_dd, -120.25, 45.5, 2, "45.50N 120.25W"},
      {pe_geog_to_dd, -120.25, 45.25, 0, "45N 120W"},
      {pe_geog_to_dd, -120.25, 45.5, 0, "46N 120W"},  // to the nearest, as C formatting does
      {pe_geog_to_dd, -120.25, 45.5, 3, "45.500N 120.250W"},
      {pe_geog_to_dd, 5.5, -5.5, 2, "05.50S 005.50E"},
      {pe_geog_to_dd, -120.25, 45.5, 20, "45.5000000000000000N 120.2500000000000000W"},
      {pe_geog_to_dd, -120.25, 45.25, -1, "45N 120W"},
      {pe_geog_to_dd, 0, 100, 2, ""},  // beyond a pole: not written
      {pe_geog_to_dd, 0, -100, 2, ""},
      {pe_geog_to_dd, 180, 0, 2, "00.00N 180.00E"},
      {pe_geog_to_dd, -180, 0, 2, "00.00N 180.00W"},
      {pe_geog_to_dd, 540, 1, 1, "01.0N 180.0E"},
      {pe_geog_to_ddm, -120.25, 45.5, 2, "45 30.00N 120 15.00W"},
      {pe_geog_to_ddm, 0, 45.99999, 2, "46 00.00N 000 00.00E"},
      {pe_geog_to_dms, -120.25, 45.5, 2, "45 30 00.00N 120 15 00.00W"},
      {pe_geog_to_dms, 0, 45 + 59.0 / 60 + 59.99999 / 3600, 2, "46 00 00.00N 000 00 00.00E"},
      {pe_geog_to_dms, 10.5125, -33.25, 0, "33 15 00S 010 30 45E"},
      // The carry follows what is written: at no decimals 59.7 minutes
      // read 60 and carry, at three decimals 59.995 minutes stay.
      {pe_geog_to_ddm, 0, 45 + 59.7 / 60, 0, "46 00N 000 00E"},
      {pe_geog_to_ddm, 0, 45 + 59.995 / 60, 3, "45 59.995N 000 00.000E"},
      {pe_geog_to_dms, 0, 45 + 59.0 / 60 + 59.7 / 3600, 0, "46 00 00N 000 00 00E"},
      {pe_geog_to_dms, 0, 45 + 59.0 / 60 + 59.995 / 3600, 3, "45 59 59.995N 000 00 00.000E"},
  };
  for (const Case& c : cases) EXPECT_EQ(write_(c.writer, c.lon, c.lat, c.precision), c.expected) << c.expected;
}

TEST(Degree_writers, counts_units_and_bad_arguments) {
  // With a radian system the same place must give the same text as in degrees, so the writer has
  // to convert before it formats.
  const Gcs radians(geogcs_text("GCS_WGS_1984", "D_WGS_1984", wgs84_spheroid(), "UNIT[\"Radian\",1.0]"));
  EXPECT_EQ(write_(pe_geog_to_dd, -120.25 * M_PI / 180, 45.5 * M_PI / 180, 2, radians.get()), "45.50N 120.25W");
  char buffer[56];
  // The null slot is passed over and the points after it are still written, so three points give a
  // count of 2. Slots 0 and 2 share one buffer, which is harmless because just the count is
  // checked.
  char* strings[] = {buffer, nullptr, buffer};
  const double points[] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(pe_geog_to_dd(nullptr, 3, points, 2, strings), 2);
  // A negative count, null points or a null string array each return 0.
  EXPECT_EQ(pe_geog_to_dd(nullptr, -1, points, 2, strings), 0);
  EXPECT_EQ(pe_geog_to_dms(nullptr, 3, nullptr, 2, strings), 0);
  EXPECT_EQ(pe_geog_to_ddm(nullptr, 3, points, 2, nullptr), 0);
}

// A leading minus covers the whole angle: "-45 30 15" is -(45 + 30/60 + 15/3600), about -45.504.
// Digits run together are split from the right in pairs, so 0120E is 1 degree 20 minutes, while 61
// minutes pass when a blank separates them. The \xb0 literals are broken in two because a hex
// escape would otherwise swallow the digits 30 that follow.
TEST(Degree_readers, accepted_texts) {
  struct Case {
    const char* text;
    double lon, lat;
  } cases[] = {
      {"45 30 15N 120 30 15W", -(120 + 30 / 60.0 + 15 / 3600.0), 45 + 30 / 60.0 + 15 / 3600.0},
      {"45*30'15N,120*30'15W", -(120 + 30 / 60.0 + 15 / 3600.0), 45 + 30 / 60.0 + 15 / 3600.0},
      {"45*30'15\"N 120*30'15\"W", -(120 + 30 / 60.0 + 15 / 3600.0), 45 + 30 / 60.0 + 15 / 3600.0},
      {"45\xb0"
       "30'15N 120\xb0"
       "30'15W",
       -(120 + 30 / 60.0 + 15 / 3600.0), 45 + 30 / 60.0 + 15 / 3600.0},
      {"N 45 30.5 W 120 15.25", -(120 + 15.25 / 60), 45 + 30.5 / 60},
      {"N45 30 E120 30", 120.5, 45.5},
      {"45.5 -120.25", -120.25, 45.5},
      {"45.5N/120.25W", -120.25, 45.5},
      {"45.50N 120.25W", -120.25, 45.5},
      {"-45 30 15, 120 30 15", 120 + 30 / 60.0 + 15 / 3600.0, -(45 + 30 / 60.0 + 15 / 3600.0)},
      {"45 30 n 120 15 w", -120.25, 45.5},
      {"  45 30 N, 120 15 W  ", -120.25, 45.5},
      {"4530N 12015W", -120.25, 45.5},
      {"045N 0120E", 1 + 20 / 60.0, 45},
      {"45 61N 120 0E", 120, 45 + 61 / 60.0},
      {"453015N 1203015W", -(120 + 30 / 60.0 + 15 / 3600.0), 45 + 30 / 60.0 + 15 / 3600.0},
  };
  // One info structure serves the whole loop, so a text must read the same whatever was parsed
  // before it.
  pe_not_info_t info;
  pe_not_info_init(&info);
  for (const Case& c : cases) {
    double point[2] = {0, 0};
    ASSERT_EQ(pe_not_dms_to_lat_lon(&info, c.text, point), 0) << c.text;
    EXPECT_NEAR(point[0], c.lon, 1e-12) << c.text;
    EXPECT_NEAR(point[1], c.lat, 1e-12) << c.text;
  }
}

// A refused text returns -1 and must leave the caller's longitude as it was.
TEST(Degree_readers, refused_texts) {
  const char* const refused[] = {
      "45* 30 N 120 15 W",  // one degree mark
      "1 2 3 4 5 6 7",      // seven numbers
      "45",                 // one number
      "45E 120N",           // letters of the wrong axes
      "4561N 12000E",       // 61 minutes in the digit-count form
      "90.5N 0E",           // beyond 90 degrees
      "91 00N 0 0E",        // beyond 90 after the two-token form
      "45 30N 400 0E",      // beyond 360
      "45\xc2\xb0"
      "30 N 120 W",          // the degree sign in UTF-8
      "45 30 N # 120 15 W",  // a character of no class
      "45,,120 / 7",         // separators apart
      "",
      "   ",
      "45 30 15 10N 120 15W",  // four components
  };
  pe_not_info_t info;
  pe_not_info_init(&info);
  for (const char* text : refused) {
    // 7 is a marker that none of the texts stands for, so a partial write of the longitude would
    // show up below.
    double point[2] = {7, 7};
    EXPECT_EQ(pe_not_dms_to_lat_lon(&info, text, point), -1) << text;
    EXPECT_EQ(point[0], 7);
  }
  const std::string long_text(256, '1');
  double point[2];
  EXPECT_EQ(pe_not_dms_to_lat_lon(&info, long_text.c_str(), point), -1);
  EXPECT_EQ(pe_not_dms_to_lat_lon(&info, nullptr, point), -1);
}

// In the packed form the digits after the point are minutes and seconds, not a decimal fraction:
// 120.1545W is 120 degrees 15 minutes 45 seconds, or -120.2625. A blank inside the number is
// refused, and so are 60 minutes.
TEST(Degree_readers, packed_degrees) {
  pe_not_info_t info;
  pe_not_info_init(&info);
  double point[2];
  ASSERT_EQ(pe_not_ddp_to_lat_lon(&info, "45.3015N 120.1545W", point), 0);
  EXPECT_NEAR(point[1], 45 + 30 / 60.0 + 15 / 3600.0, 1e-9);
  EXPECT_NEAR(point[0], -(120 + 15 / 60.0 + 45 / 3600.0), 1e-9);
  EXPECT_EQ(pe_not_ddp_to_lat_lon(&info, "45.30 15N 120.1545W", point), -1);
  EXPECT_EQ(pe_not_ddp_to_lat_lon(&info, "45.6015N 120.1545W", point), -1);  // 60 minutes
}

// Text i fills points[2i] and points[2i + 1]. A text that can't be read leaves NaN in its own pair
// and isn't counted, and reading goes on, so the fourth text still lands in points[6] and
// points[7].
TEST(Degree_readers, batches_and_units) {
  const std::vector<std::string> texts = {"45 30 N 120 15 W", "", "nonsense", "10S 20E"};
  int read = 0;
  std::vector<double> points =
      read_all(texts, &read, [](int n, const char* const* s, double* p) { return pe_dms_to_geog(nullptr, n, s, p); });
  EXPECT_EQ(read, 2);
  EXPECT_NEAR(points[0], -120.25, 1e-12);
  EXPECT_TRUE(std::isnan(points[2]) && std::isnan(points[3]) && std::isnan(points[4]));
  EXPECT_NEAR(points[7], -10, 1e-12);
  const Gcs radians(geogcs_text("GCS_WGS_1984", "D_WGS_1984", wgs84_spheroid(), "UNIT[\"Radian\",1.0]"));
  // The decimal-degree reader also accepts minutes: "45 30 N" gives 45.5 degrees, returned here in
  // radians.
  points = read_all(texts, &read,
                    [&](int n, const char* const* s, double* p) { return pe_dd_to_geog(radians.get(), n, s, p); });
  EXPECT_NEAR(points[1], 45.5 * M_PI / 180, 1e-15);
  // A null string counts as unreadable, with NaN for its point, and a negative count returns 0.
  const char* strings[] = {nullptr};
  double p[2];
  EXPECT_EQ(pe_ddm_to_geog(nullptr, 1, strings, p), 0);
  EXPECT_TRUE(std::isnan(p[0]));
  EXPECT_EQ(pe_ddm_to_geog(nullptr, -1, strings, p), 0);
}

// Writing then reading gives the point back to the written precision.
TEST(Degree_readers, read_back_what_was_written) {
  // One parser reads all three layouts, telling them apart by the number of components. Decimal
  // degrees are the coarsest at eight decimals, off by at most 5e-9 degrees from rounding, which
  // stays inside the 1e-8 allowed.
  for (Writer writer : {pe_geog_to_dd, pe_geog_to_ddm, pe_geog_to_dms}) {
    for (double lat = -89.5; lat < 90; lat += 7.3) {
      for (double lon = -179.5; lon < 180; lon += 11.7) {
        const std::string text = write_(writer, lon, lat, 8);
        pe_not_info_t info;
        pe_not_info_init(&info);
        double point[2];
        ASSERT_EQ(pe_not_dms_to_lat_lon(&info, text.c_str(), point), 0) << text;
        EXPECT_NEAR(point[0], lon, 1e-8) << text;
        EXPECT_NEAR(point[1], lat, 1e-8) << text;
      }
    }
  }
}

// In the normal form a bar parts the two axes, a degree mark becomes ^, other marks and separators
// become blanks or vanish, and each letter sits against its number. The splitter can then rely on
// a single layout.
TEST(Degree_scanner, normal_forms) {
  struct Case {
    const char* text;
    const char* normal;
  } cases[] = {
      {"45*30'15N 120*30'15W", "45^ 30 15N|120^ 30 15W"},
      {"N45 30 E120 30", "N45 30|E120 30"},
      {"45.5 -120.25", "45.5|-120.25"},
      {"45.50N 120.25W", "45.50N|120.25W"},
      {"45 30 N, 120 15 W", "45 30N|120 15W"},
  };
  for (const Case& c : cases) {
    char out[PE_NOT_DEGREES_TEXT];
    ASSERT_EQ(pe_not_scan_degrees(out, c.text), 0) << c.text;
    EXPECT_STREQ(out, c.normal);
  }
  // A text whose normal form would not fit is refused: every number after
  // a mark gains a blank.
  std::string marks;
  while (marks.size() < 250) marks += "1'";
  char out[PE_NOT_DEGREES_TEXT];
  EXPECT_EQ(pe_not_scan_degrees(out, marks.c_str()), -1);
  pe_not_parts_t parts;
  // The splitter wants exactly two halves, so a second bar is refused. A half of 70 digits is
  // refused as well, even with the right number of halves.
  EXPECT_EQ(pe_not_split_degrees("1|2|3", &parts), -1);
  EXPECT_EQ(pe_not_split_degrees(("1|" + std::string(70, '2')).c_str(), &parts), -1);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
