/*
 * Tests the converter that recognises a notation from the shape of its text, and the shared rule
 * of the writers for latitudes past a pole. The first half runs texts through convert_, which
 * gathers count, points and statuses of one call, and compares them with own_, the result of
 * calling a single parser directly. Option bits then narrow down which notations may be tried. The
 * second half sends the same six points through seven writers, so that they can't drift apart in
 * what they refuse.
 */
#include "projection/notations/notation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "projection/notations/degrees.h"
#include "projection/notations/gars_georef.h"
#include "projection/notations/mgrs.h"
#include "projection/notations/utm.h"
#include "projection/objects/constants.h"
#include "projection/objects/projection.h"
#include "tests/projection/notations/notation_test_support.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using namespace Notation_test;

// The results of one conversion: points holds two values per text, longitude first, and statuses
// one value, 0 for a text that was read and -1 for one that was not.
struct Converted_ {
  int read;
  std::vector<double> points;
  std::vector<int32_t> statuses;
};

// When modes is not empty it needs one entry per text, because the library gets only the pointer
// and takes the count from texts. An empty list is passed as null, which leaves the options to
// decide alone.
Converted_ convert_(const std::vector<std::string>& texts, int options, const std::vector<int>& modes = {}) {
  std::vector<const char*> strings;
  for (const std::string& t : texts) strings.push_back(t.c_str());
  // The statuses start at 7, which no test expects, so an entry the converter failed to set can't
  // look like a success or a refusal.
  Converted_ c{0, std::vector<double>(2 * texts.size()), std::vector<int32_t>(texts.size(), 7)};
  c.read = pe_notation_convert(nullptr, options, static_cast<int>(texts.size()), strings.data(),
                               modes.empty() ? nullptr : modes.data(), c.points.data(), c.statuses.data());
  return c;
}

// The point each notation's own reader gives.
std::vector<double> own_(int (*parser)(pe_not_info_t*, const char*, double*), const char* text) {
  // The parser may leave a projection and constants in info for later calls to use again. They
  // belong to this function, which frees them once the point has been read.
  pe_not_info_t info;
  pe_not_info_init(&info);
  std::vector<double> p = {NAN, NAN};
  parser(&info, text, p.data());
  pe_projection_del(info.projection);
  pe_constants_del(info.constants);
  return p;
}

// With options 0 no notation is favoured, so the shape of the text alone has to lead to the right
// parser.
TEST(Notation_convert, every_notation_by_its_shape) {
  struct Case {
    const char* text;
    int (*parser)(pe_not_info_t*, const char*, double*);
  } cases[] = {
      {"18SUJ2337106519", pe_not_mgrs_to_lat_lon}, {"006AG39", pe_not_gars_to_lat_lon},
      {"MKML5627", pe_not_georef_to_lat_lon},      {"31U 448251 5411943", pe_not_utm_to_lat_lon},
      {"45 30 N 120 15 W", pe_not_dms_to_lat_lon},
  };
  std::vector<std::string> texts;
  for (const Case& c : cases) texts.push_back(c.text);
  const Converted_ got = convert_(texts, 0);
  EXPECT_EQ(got.read, 5);
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(got.statuses[i], 0) << texts[i];
    const std::vector<double> own = own_(cases[i].parser, cases[i].text);
    // Compared bit for bit, since both ways should end in the same parser. If own_ kept its NaN
    // the check would fail too, because NaN equals nothing.
    EXPECT_EQ(got.points[2 * i], own[0]) << texts[i];
    EXPECT_EQ(got.points[2 * i + 1], own[1]) << texts[i];
  }
}

TEST(Notation_convert, shape_rules_and_option_bits) {
  // Some texts with degree bytes are written in pieces because a hex escape in C++ swallows all
  // the hex digits after it: \xba followed directly by 30 would be read as one long escape.
  struct Case {
    const char* text;
    int options;
    int status;
  } cases[] = {
      {"31N 448251.5 5411943", 0, -1},                               // a dot: degrees, which fail
      {"45 30 N 120 15 W", PE_NOTATION_UTM, -1},                     // two hemisphere letters, no degrees
      {"31N 448251 5411943", PE_NOTATION_UTM | PE_NOTATION_DMS, 0},  // one hemisphere letter: UTM
      {"31N 448251 5411943", PE_NOTATION_DMS, -1},                   // ... or degrees when UTM is off
      {"006AG", 0, -1},                                              // two letters, no hemisphere
      {"006AG39", PE_NOTATION_MGRS, -1},                             // GARS is off
      {"MKML5627", PE_NOTATION_GARS, -1},                            // GEOREF is off
      {"18SUJ2337106519", PE_NOTATION_USNG, 0},                      // the MGRS reader in USNG mode
      {"18SUJ2337106519", PE_NOTATION_UTM, -1},
      {"45.3015N 120.1545W", PE_NOTATION_DDP, 0},                    // packed degrees
      {"45.3015N 120.1545W", PE_NOTATION_DDP | PE_NOTATION_DMS, 0},  // degrees first
      {"45 30\xb0 N 120\xb0 15 W", 0, 0},                            // two marks, wherever they stand
      {"45\xba"
       "30 N 120\xba"
       "15 W",
       0, 0},                           // Latin-1 degree signs
      {"45\xe9 30 N 120 15 W", 0, -1},  // other bytes above ASCII
      {"45\t30\nN 120 15 W", 0, 0},     // control bytes as blanks
      {"", 0, -1},
  };
  for (const Case& c : cases) {
    const Converted_ got = convert_({c.text}, c.options);
    EXPECT_EQ(got.statuses[0], c.status) << c.text << " " << c.options;
    EXPECT_EQ(got.read, c.status == 0 ? 1 : 0) << c.text;
    // A refused text must have both coordinates set to NaN. The array starts at zero, and a zero
    // left there would look like a real point on the equator.
    if (c.status != 0) {
      EXPECT_TRUE(std::isnan(got.points[0]) && std::isnan(got.points[1]));
    }
  }
}

TEST(Notation_convert, modes_flags_and_arguments) {
  // A per-string mode of 0 falls back to the options.
  Converted_ got = convert_({"006AG39", "006AG39"}, PE_NOTATION_GARS, {0, PE_NOTATION_MGRS});
  EXPECT_EQ(got.statuses[0], 0);
  // The second text has GARS shape, but its own mode allows only MGRS and takes the place of the
  // options for that text.
  EXPECT_EQ(got.statuses[1], -1);
  // The centre and hemisphere flags come from the options only.
  got = convert_({"006AG39"}, PE_NOTATION_GARS, {PE_NOTATION_GARS | PE_NOTATION_GARS_CENTER});
  // Kept as a copy, since got is overwritten by the next call. The centre flag stood only in the
  // per-string mode, so this is still the corner.
  const std::vector<double> corner = got.points;
  got = convert_({"006AG39"}, PE_NOTATION_GARS | PE_NOTATION_GARS_CENTER);
  // A seven-character GARS text names a cell of 5 minutes, or 1/12 degree, so its centre lies 1/24
  // degree east of the corner.
  EXPECT_NEAR(got.points[0] - corner[0], 1 / 24.0, 1e-12);
  got = convert_({"31S 500000 3500000"}, PE_NOTATION_UTM | PE_NOTATION_UTM_NS);
  // With the flag in the options, S means the southern hemisphere. In the call below the flag is
  // only in the per-string mode, so S stays a latitude band, and that band lies in the north.
  EXPECT_LT(got.points[1], 0);
  got = convert_({"31S 500000 3500000"}, PE_NOTATION_UTM, {PE_NOTATION_UTM | PE_NOTATION_UTM_NS});
  EXPECT_GT(got.points[1], 0);
  // Only 127 characters are looked at.
  got = convert_({"45 30 N 120 15 W" + std::string(120, ' ') + "junk"}, 0);
  // The coordinate takes 16 characters and the blanks 120, so the junk begins after 136
  // characters, past the part that is looked at.
  EXPECT_EQ(got.statuses[0], 0);

  // A null text gives a NaN point and is not counted. Modes and statuses may be null, but without
  // texts or points the call returns 0.
  const char* strings[] = {"45N 120W", nullptr};
  double points[4];
  EXPECT_EQ(pe_notation_convert(nullptr, 0, 2, strings, nullptr, points, nullptr), 1);
  EXPECT_TRUE(std::isnan(points[2]));
  EXPECT_EQ(pe_notation_convert(nullptr, 0, -1, strings, nullptr, points, nullptr), 0);
  EXPECT_EQ(pe_notation_convert(nullptr, 0, 2, nullptr, nullptr, points, nullptr), 0);
  EXPECT_EQ(pe_notation_convert(nullptr, 0, 2, strings, nullptr, nullptr, nullptr), 0);
}

// No writer names a latitude beyond a pole: the string stays empty and is
// not counted (the Geometry wrappers then throw their notation failure).
// One beyond a pole by rounding only is the pole.
TEST(Notation_writers, latitude_beyond_a_pole) {
  using Writer = int (*)(int, const double*, char**);
  // The lambdas capture nothing, which is what lets them turn into plain function pointers. They
  // fix the extra arguments, so that all the writers can be called in the same way.
  const struct {
    const char* what;
    Writer write;
  } writers[] = {
      {"MGRS", [](int n, const double* p, char** s) { return pe_geog_to_mgrs(nullptr, n, p, 5, 0, s); }},
      {"USNG", [](int n, const double* p, char** s) { return pe_geog_to_usng(nullptr, n, p, 5, 0, 1, s); }},
      {"DD", [](int n, const double* p, char** s) { return pe_geog_to_dd(nullptr, n, p, 3, s); }},
      {"DDM", [](int n, const double* p, char** s) { return pe_geog_to_ddm(nullptr, n, p, 3, s); }},
      {"DMS", [](int n, const double* p, char** s) { return pe_geog_to_dms(nullptr, n, p, 3, s); }},
      {"GARS", [](int n, const double* p, char** s) { return pe_geog_to_gars(nullptr, n, p, s); }},
      {"GEOREF", [](int n, const double* p, char** s) { return pe_geog_to_georef(nullptr, n, p, 4, 0, s); }},
  };
  // About 1e-13 degrees past the pole, the size of error that ordinary arithmetic leaves behind.
  const double hair = 90 * (1 + 1e-15);
  for (const auto& w : writers) {
    SCOPED_TRACE(w.what);
    int written = -1;
    const std::vector<std::string> out =
        write_all({10.0, 95.0, 10.0, -95.0, 10.0, NAN, 10.0, 45.0, 10.0, hair, 10.0, -hair}, &written, w.write);
    // Of the six latitudes, 95, -95 and NaN are refused, while 45 and the two that are a hair past
    // a pole are written.
    EXPECT_EQ(written, 3);
    EXPECT_EQ(out[0], "");
    EXPECT_EQ(out[1], "");
    EXPECT_EQ(out[2], "");
    EXPECT_NE(out[3], "");
    // This call reuses written, so the count of the batch has to be checked before it.
    EXPECT_EQ(out[4], write_all({10.0, 90.0}, &written, w.write)[0]);
    EXPECT_EQ(out[5], write_all({10.0, -90.0}, &written, w.write)[0]);
  }
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
