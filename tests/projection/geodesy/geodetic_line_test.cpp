/*
 * Checks the front end that picks geodesic, loxodrome, great ellipse or normal section by a type
 * number, and the routines that densify a segment into evenly spaced points. Dispatch is proved by
 * exact equality with the routine called directly. Densified points are proved by measuring each
 * one from the start again. Points are stored as longitude-latitude pairs, so a buffer needs two
 * doubles for each point.
 */
#include "projection/geodesy/geodetic_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "projection/geodesy/geodesic.h"
#include "projection/geodesy/great_ellipse.h"
#include "projection/geodesy/loxodrome.h"
#include "projection/geodesy/normal_section.h"
#include "tests/support/wgs84.h"

namespace {

using Kaldo_pelltide::Test_support::wgs84_a;
using Kaldo_pelltide::Test_support::wgs84_e2;
using namespace Kaldo_pelltide::Projection;

constexpr double geodetic_line_pi = 3.141592653589793;

TEST(Pe_geodetic_line, dispatches_by_line_type) {
  using Inverse = void (*)(double, double, double, double, double, double, double*, double*, double*);
  // Type 7 names no line, and falls back to the geodesic.
  const struct {
    int type;
    Inverse inverse;
  } rows[] = {{0, pe_geodesic_distance},
              {1, pe_loxodrome_distance},
              {2, pe_great_elliptic_distance},
              {3, pe_normal_section_distance},
              {7, pe_geodesic_distance}};
  for (const auto& row : rows) {
    double d1, a1, b1, d2, a2, b2;
    pe_geodetic_distance(wgs84_a, wgs84_e2, 0.1, 0.5, 1.4, -0.2, &d1, &a1, &b1, row.type);
    row.inverse(wgs84_a, wgs84_e2, 0.1, 0.5, 1.4, -0.2, &d2, &a2, &b2);
    EXPECT_EQ(d1, d2) << row.type;
    EXPECT_EQ(a1, a2) << row.type;
    EXPECT_EQ(b1, b2) << row.type;
  }
  double lon1, lat1, lon2, lat2;
  pe_geodetic_coordinate(wgs84_a, wgs84_e2, 0.1, 0.5, 4e6, 2.0, &lon1, &lat1, 1);
  pe_loxodrome_coordinate(wgs84_a, wgs84_e2, 0.1, 0.5, 4e6, 2.0, &lon2, &lat2);
  EXPECT_EQ(lon1, lon2);
  EXPECT_EQ(lat1, lat2);
}

// A segment of length 10 (on a sphere of radius 10, one radian along the
// equator) against the spacing.
TEST(Pe_geodetic_line, densify_counts) {
  struct Case {
    double spacing;
    // The result counts both ends: spacing 3 on length 10 gives 0, 3, 6, 9 and 10, hence 5. If
    // max_points is too small, the needed count comes back negated. A spacing that is not
    // positive, or is NaN, spreads max_points evenly. Fewer than two points gives 0, and a count
    // too large for int is clamped.
    int max_points, result;
  } cases[] = {{3, 10, 5},
               {2.5, 10, 5},
               {5, 10, 3},
               {10, 10, 2},
               {20, 10, 2},
               {3, 4, -5},
               {0, 5, 5},
               {-1, 5, 5},
               {std::nan(""), 3, 3},
               {3, 1, 0},
               {1e-300, 10, -2147483647}};
  for (const Case& c : cases) {
    // The filler -9 reveals any write in the cases that must leave the buffer alone.
    std::vector<double> points(2 * 10, -9.0);
    const int n = pe_geodetic_densify_segment(10, 0, 0.2, 0, 1.2, 0, points.data(), c.spacing, c.max_points, 0);
    EXPECT_EQ(n, c.result) << c.spacing << " " << c.max_points;
    if (n <= 0) {
      for (double v : points) EXPECT_EQ(v, -9.0);
      continue;
    }
    // NaN fails the comparison too and so takes the even step, for example 10 / 4 = 2.5 for five
    // points.
    const double step = c.spacing > 0 ? c.spacing : 10.0 / (n - 1);
    for (int i = 0; i < n - 1; ++i) EXPECT_NEAR(points[2 * i], 0.2 + i * step / 10, 1e-14) << i;
    // The end point is exact and is not stepped to; with spacing 3 the last gap is only 1.
    EXPECT_EQ(points[2 * (n - 1)], 1.2);
  }
  std::vector<double> points(4);
  // A segment of zero length has nothing to densify and yields 0, not two equal points.
  EXPECT_EQ(pe_geodetic_densify_segment(10, 0, 0.2, 0.1, 0.2, 0.1, points.data(), 1, 2, 0), 0);
}

TEST(Pe_geodetic_line, densified_points_lie_on_the_line) {
  for (int type = 0; type < 4; ++type) {
    std::vector<double> points(2 * 64);
    const double lon2 = 2.0 + 2 * geodetic_line_pi;  // written normalised
    const int n = pe_geodetic_densify_segment(wgs84_a, wgs84_e2, 0.1, 0.5, lon2, -0.2, points.data(), 250000, 64, type);
    ASSERT_GT(n, 2) << type;
    EXPECT_NEAR(points[2 * (n - 1)], 2.0, 1e-15);
    double d, az;
    pe_geodetic_distance(wgs84_a, wgs84_e2, 0.1, 0.5, 2.0, -0.2, &d, &az, nullptr, type);
    for (int i = 1; i < n - 1; ++i) {
      double di, azi;
      pe_geodetic_distance(wgs84_a, wgs84_e2, 0.1, 0.5, points[2 * i], points[2 * i + 1], &di, &azi, nullptr, type);
      // Distance is measured from the start, not from the previous point, so errors that pile up
      // along the line would show.
      EXPECT_NEAR(di, i * 250000.0, 1e-3) << type << " " << i;
      // Type 3, the normal section, is checked by distance alone.
      if (type != 3) {
        EXPECT_NEAR(azi, az, 1e-9) << type << " " << i;
      }
    }
  }
  double points[8];
  // The named variants take no type argument. Zero spacing asks for exactly max_points, and four
  // pairs fill the array of eight.
  EXPECT_EQ(pe_loxodrome_densify_segment(wgs84_a, wgs84_e2, 0, 0, 0.01, 0.01, points, 0, 4), 4);
  EXPECT_EQ(pe_geodesic_densify_segment(wgs84_a, wgs84_e2, 0, 0, 0.01, 0.01, points, 0, 4), 4);
  EXPECT_EQ(pe_great_elliptic_densify_segment(wgs84_a, wgs84_e2, 0, 0, 0.01, 0.01, points, 0, 4), 4);
  EXPECT_EQ(pe_normal_section_densify_segment(wgs84_a, wgs84_e2, 0, 0, 0.01, 0.01, points, 0, 4), 4);
}

}  // namespace
