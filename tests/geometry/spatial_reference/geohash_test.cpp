/*
 * Checks geohash encoding and decoding of a spatial reference against fixed strings, GeographicLib
 * and its own round trips. Points become text through to_geohash, and text becomes a cell through
 * from_geohash_to_GCS_envelope. The containing and neighbour tests build inputs or expected values
 * with these two, so a failure there can start in either. The last test calls the base32 helper
 * directly on raw words, without a spatial reference.
 */
#include "geometry/spatial_reference/geohash_helper.h"

#include <gtest/gtest.h>

#include <GeographicLib/Geohash.hpp>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;

// A function rather than an object, so the system is created inside the test that asks for it and
// not during static initialisation.
const auto wgs84_ = [] { return Spatial_reference::create(4326); };

TEST(Geohash, points) {
  const auto sr = wgs84_();
  const struct {
    double x, y;
    int precision;
    const char* geohash;
  } cases[] = {
      {10.40744, 57.64911, 11, "u4pruydqqvj"},
      {-180, -90, 12, "000000000000"},
      {180, 90, 12, "zzzzzzzzzzzz"},
  };
  // The corner (180, 90) must fall in the last cell, all z: longitude 180 is not wrapped to -180,
  // which would start with another character.
  for (const auto& c : cases) EXPECT_EQ(sr->to_geohash(Point_2D(c.x, c.y), c.precision), c.geohash);
  EXPECT_EQ(sr->to_geohash(Point_2D(0, 0), 0), "");
  // Longitudes outside the range wrap by whole turns: 190 - 360 = -170, 540 - 360 = 180, -530 +
  // 360 = -170. Latitudes do not wrap but are clamped, so 95 encodes as 90.
  EXPECT_EQ(sr->to_geohash(Point_2D(190, 10), 9), sr->to_geohash(Point_2D(-170, 10), 9));
  EXPECT_EQ(sr->to_geohash(Point_2D(540, 10), 9), sr->to_geohash(Point_2D(180, 10), 9));
  EXPECT_EQ(sr->to_geohash(Point_2D(-530, 10), 9), sr->to_geohash(Point_2D(-170, 10), 9));
  EXPECT_EQ(sr->to_geohash(Point_2D(20, 95), 9), sr->to_geohash(Point_2D(20, 90), 9));
  // The accepted precisions run from 0, which gives empty text, to 25; the calls below step just
  // outside both ends.
  EXPECT_EQ(sr->to_geohash(Point_2D(1, 2), 25).size(), 25u);
  expect_throw_with_message<std::invalid_argument>([&] { sr->to_geohash(Point_2D(1, 2), 26); }, "precision");
  expect_throw_with_message<std::invalid_argument>([&] { sr->to_geohash(Point_2D(1, 2), -1); }, "precision");
  expect_throw_with_message<std::invalid_argument>([&] { sr->to_geohash(Point_2D(NAN, 2), 5); }, "NaN");
}

// The published geohashes of an independent implementation, away from the
// cell edges where the two may round differently.
TEST(Geohash, same_as_the_oracle) {
  const auto sr = wgs84_();
  for (int i = 0; i < 200; ++i) {
    // Both 37 and 91 share no factor with 200, so the 200 rounds visit each longitude step and
    // each latitude step once, in different orders. Round 1, for example, pairs longitude step 37
    // with latitude step 91.
    const double lon = -179.9 + 359.8 * ((i * 37) % 200) / 199.0 + 1e-7;
    const double lat = -89.9 + 179.8 * ((i * 91) % 200) / 199.0 + 1e-7;
    for (int precision : {1, 5, 12, 18}) {
      std::string expected;
      // GeographicLib takes latitude first, while Point_2D takes longitude first.
      GeographicLib::Geohash::Forward(lat, lon, precision, expected);
      ASSERT_EQ(sr->to_geohash(Point_2D(lon, lat), precision), expected) << lon << " " << lat;
    }
  }
}

TEST(Geohash, cells) {
  const auto sr = wgs84_();
  // One character: one of 32 cells of 45 by 45 degrees.
  const Envelope_2D u = sr->from_geohash_to_GCS_envelope("u");
  EXPECT_EQ(u.xmin, 0);
  EXPECT_EQ(u.ymin, 45);
  EXPECT_EQ(u.xmax, 45);
  EXPECT_EQ(u.ymax, 90);
  EXPECT_EQ(sr->to_geohash(Point_2D(10, 50), 1), "u");
  const Envelope_2D cell = sr->from_geohash_to_GCS_envelope("u4pruydqqvj");
  EXPECT_TRUE(cell.contains(Point_2D(10.40744, 57.64911)));
  // Eleven characters hold 55 bits, 28 of them for longitude, so the cell is 360 / 2^28, about
  // 1.34e-6 degrees wide.
  EXPECT_LT(cell.xmax - cell.xmin, 2e-6);
  expect_throw_with_message<std::invalid_argument>([&] { sr->from_geohash_to_GCS_envelope("U"); }, "bad geohash");
  expect_throw_with_message<std::invalid_argument>([&] { sr->from_geohash_to_GCS_envelope("a"); }, "bad geohash");
  // The explicit length keeps the NUL inside the string; decoding must reject it and not stop at
  // it as a C string would.
  expect_throw_with_message<std::invalid_argument>([&] { sr->from_geohash_to_GCS_envelope(std::string("u\0", 2)); },
                                                   "bad geohash");
  expect_throw_with_message<std::invalid_argument>([&] { sr->from_geohash_to_GCS_envelope(""); },
                                                   "geohash is too long");
  expect_throw_with_message<std::invalid_argument>([&] { sr->from_geohash_to_GCS_envelope(std::string(21, 'u')); },
                                                   "geohash is too long");
  EXPECT_NO_THROW(sr->from_geohash_to_GCS_envelope(std::string(20, 'z')));

  // A geographic system in grads answers in grads.
  const auto grads = Spatial_reference::create(
      "GEOGCS[\"GCS_WGS_1984_Grad\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Grad\",0.01570796326794897]]");
  // A turn has 400 grads, so the 45 degree cell measures 50 grads. The factor 50 / 45 below
  // converts the degrees of the known point the same way.
  const Envelope_2D g = grads->from_geohash_to_GCS_envelope("u");
  EXPECT_NEAR(g.xmin, 0, 1e-12);
  EXPECT_NEAR(g.xmax, 50, 1e-12);
  EXPECT_NEAR(g.ymin, 50, 1e-12);
  EXPECT_NEAR(g.ymax, 100, 1e-12);
  EXPECT_EQ(grads->to_geohash(Point_2D(50 * 10.40744 / 45, 50 * 57.64911 / 45), 11), "u4pruydqqvj");
}

TEST(Geohash, containing) {
  const auto sr = wgs84_();
  const Envelope_2D tiny = sr->from_geohash_to_GCS_envelope("u4pruydqqvjbcdefghjk");
  // Insetting by a quarter puts the corners at 1/4 and 3/4 of the cell. They lie in opposite
  // halves, so no longer geohash can contain both.
  const double dx = (tiny.xmax - tiny.xmin) / 4, dy = (tiny.ymax - tiny.ymin) / 4;
  EXPECT_EQ(sr->calculate_containing_geohash(
                Envelope_2D(tiny.xmin + dx, tiny.ymin + dy, tiny.xmax - dx, tiny.ymax - dy)),
            "u4pruydqqvjbcdefghjk");
  // Corners in two sub-cells of one cell: exactly that cell.
  const Envelope_2D u4pr = sr->from_geohash_to_GCS_envelope("u4pr");
  const double qx = (u4pr.xmax - u4pr.xmin) / 4, qy = (u4pr.ymax - u4pr.ymin) / 4;
  EXPECT_EQ(sr->calculate_containing_geohash(
                Envelope_2D(u4pr.xmin + qx, u4pr.ymin + qy, u4pr.xmax - qx, u4pr.ymax - qy)),
            "u4pr");
  // Longitudes -1 and 1 already differ in the first bit, so the corners share no leading
  // character.
  EXPECT_EQ(sr->calculate_containing_geohash(Envelope_2D(-1, -1, 1, 1)), "");
}

TEST(Geohash, neighbours) {
  const auto sr = wgs84_();
  // Inside the range: the cells of the points one cell width and height away.
  const std::string g = "u4pruydqqvj";
  const Envelope_2D cell = sr->from_geohash_to_GCS_envelope(g);
  std::vector<std::string> expected;
  // The order is part of the contract, as whole vectors are compared: columns from west to east,
  // and from south to north within each. Starting from the cell's centre keeps rounding away from
  // the edges.
  for (int d = -1; d <= 1; ++d)
    for (int e = -1; e <= 1; ++e)
      if (d != 0 || e != 0)
        expected.push_back(sr->to_geohash(
            Point_2D((cell.xmin + cell.xmax) / 2 + d * (cell.xmax - cell.xmin), (cell.ymin + cell.ymax) / 2 + e * (cell.ymax - cell.ymin)), 11));
  EXPECT_EQ(sr->calculate_geohash_neighbours(g), expected);
  EXPECT_TRUE(sr->calculate_geohash_neighbours("").empty());
  // Northern edge: five neighbours, then "N"; the west of longitude index 0
  // wraps to the largest index.
  EXPECT_EQ(sr->calculate_geohash_neighbours("b"), (std::vector<std::string>{"x", "z", "8", "9", "c", "N"}));
  EXPECT_EQ(sr->calculate_geohash_neighbours("0"), (std::vector<std::string>{"p", "r", "2", "1", "3", "S"}));
  // One character has two latitude bits: 0..3.
  for (const std::string& g : sr->calculate_geohash_neighbours("s")) EXPECT_EQ(g.size(), 1u);
  expect_throw_with_message<std::invalid_argument>([&] { sr->calculate_geohash_neighbours("I"); }, "bad geohash");
}

TEST(Geohash_helper, base32) {
  // Twenty characters of 5 bits need 100 bits, which fit in these four 32-bit words.
  uint32_t bits[4];
  Geohash_helper::decode_base32("0123456789bcdefghjkm", bits);
  std::string text;
  Geohash_helper::encode_base32(bits, 20, 20, text);
  EXPECT_EQ(text, "0123456789bcdefghjkm");
  // The third argument sets the text length: beyond the 20 stored characters it pads with 0, and
  // below them it keeps the leading ones.
  Geohash_helper::encode_base32(bits, 20, 22, text);
  EXPECT_EQ(text, "0123456789bcdefghjkm00");
  Geohash_helper::encode_base32(bits, 20, 3, text);
  EXPECT_EQ(text, "012");
  Geohash_helper::decode_base32("z", bits);
  EXPECT_EQ(bits[0], 31u);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
