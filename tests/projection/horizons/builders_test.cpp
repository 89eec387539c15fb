/*
 * Checks the builders that produce horizon outlines: circles in geographic coordinates, circles
 * and world outlines for projected systems, and the outlines for cones. Each result goes into a
 * Horizon_holder, is tested for null, and is then read through its kind, size and vertices.
 * Centres, radii and vertices are in radians, while the sampling steps are in degrees. Polygon
 * rings repeat their first vertex at the end, and the tests check this and the clockwise winding
 * with the two small helpers.
 */
#include "projection/horizons/builders.h"

#include <gtest/gtest.h>

#include <cmath>

#include "projection/geodesy/geodesic.h"
#include "tests/projection/horizons/horizon_test_support.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using Test_support::wgs84_a;
using Test_support::wgs84_e2;

constexpr double kBuilders_pi = kTest_pi;
constexpr double kBuilders_deg = kTest_degree;

// Twice the signed area of a ring (negative when clockwise).
double signed_area(const Horizon_holder& h) {
  // Sums the cross products of neighbouring vertices. The ring (0,0), (0,1), (1,0), (0,0) gives 0
  // - 1 + 0 = -1: clockwise, with an area of one half. No edge is added from the last vertex back
  // to the first, so the ring must already be closed.
  double s = 0;
  for (int i = 0; i + 1 < h->size; ++i) s += h.x(i) * h.y(i + 1) - h.x(i + 1) * h.y(i);
  return s;
}

// The comparison is exact: the last vertex must be equal to the first, not merely near it.
bool closed(const Horizon_holder& h) { return h.x(0) == h.x(h->size - 1) && h.y(0) == h.y(h->size - 1); }

TEST(Pe_horizon_gcs_circle_setup, polar_and_equatorial_caps_are_boxes) {
  // A box has two vertices, the minimum corner and then the maximum corner. A 75 degree cap on the
  // north pole reaches down to 90 - 75 = 15 degrees and spans two turns of longitude plus a
  // margin. A hemisphere centred at longitude 100 runs from 10 to 190, past 180, so it asks for a
  // copy to the west; one centred at -100 asks for the east.
  struct Case {
    double lon0, lat0, radius;
    double xmin, ymin, xmax, ymax;
    int replicate;
  } cases[] = {
      {0, 90 * kBuilders_deg, 75 * kBuilders_deg, -(2 * kBuilders_pi + 2e-7), 15 * kBuilders_deg,
       2 * kBuilders_pi + 2e-7, 90 * kBuilders_deg, 0},
      {0, -90 * kBuilders_deg, 75 * kBuilders_deg, -(2 * kBuilders_pi + 2e-7), -90 * kBuilders_deg,
       2 * kBuilders_pi + 2e-7, -15 * kBuilders_deg, 0},
      {0, 90 * kBuilders_deg - 1e-16, 75 * kBuilders_deg, -(2 * kBuilders_pi + 2e-7), 15 * kBuilders_deg,
       2 * kBuilders_pi + 2e-7, 90 * kBuilders_deg, 0},
      {100 * kBuilders_deg, 0, 90 * kBuilders_deg, 10 * kBuilders_deg, -90 * kBuilders_deg, 190 * kBuilders_deg,
       90 * kBuilders_deg, PE_HORIZON_REPLICATE_WEST},
      {-100 * kBuilders_deg, 0, 90 * kBuilders_deg, -190 * kBuilders_deg, -90 * kBuilders_deg, -10 * kBuilders_deg,
       90 * kBuilders_deg, PE_HORIZON_REPLICATE_EAST},
      {0, 0, 90 * kBuilders_deg, -90 * kBuilders_deg, -90 * kBuilders_deg, 90 * kBuilders_deg, 90 * kBuilders_deg,
       PE_HORIZON_REPLICATE_BOTH},
  };
  for (const Case& c : cases) {
    Horizon_holder h(pe_horizon_gcs_circle_setup(wgs84_a, wgs84_e2, c.lon0, c.lat0, c.radius, 1.0));
    ASSERT_NE(h.h, nullptr);
    EXPECT_EQ(h->kind, PE_HORIZON_BOX);
    EXPECT_EQ(h->inclusive, 1);
    EXPECT_EQ(h->replicate, c.replicate);
    ASSERT_EQ(h->size, 2);
    EXPECT_NEAR(h.x(0), c.xmin, 1e-12);
    EXPECT_NEAR(h.y(0), c.ymin, 1e-12);
    EXPECT_NEAR(h.x(1), c.xmax, 1e-12);
    EXPECT_NEAR(h.y(1), c.ymax, 1e-12);
  }
}

// Every ring is closed and clockwise; a cap without a pole lies at its
// radius from the centre, within a half turn of the centre longitude.
TEST(Pe_horizon_gcs_circle_setup, rings_by_the_poles_they_hold) {
  // Sizes follow from the step: 360 / 0.25 + 1 = 1441, the extra one being the closing vertex. A
  // size of -1 leaves the count unchecked. The 135 degree cap has inclusive 0 because its ring
  // bounds the area left out, not the cap.
  struct Case {
    double lon0, lat0, radius, step;
    int size, inclusive, replicate;
  } cases[] = {
      {0, 20 * kBuilders_deg, 30 * kBuilders_deg, 0.25, 1441, 1, PE_HORIZON_REPLICATE_BOTH},
      {0, 20 * kBuilders_deg, 30 * kBuilders_deg, 0.1, 3601, 1, PE_HORIZON_REPLICATE_BOTH},
      {170 * kBuilders_deg, 0, 20 * kBuilders_deg, 1, 361, 1, PE_HORIZON_REPLICATE_WEST},
      {0, 0, 135 * kBuilders_deg, 1, 361, 0, PE_HORIZON_REPLICATE_WEST},
      {0, 45 * kBuilders_deg, 45 * kBuilders_deg, 1, 361, 1, PE_HORIZON_REPLICATE_BOTH},
      {0, -45 * kBuilders_deg, 45 * kBuilders_deg, 1, 361, 1, PE_HORIZON_REPLICATE_BOTH},
      {0, 60 * kBuilders_deg, 45 * kBuilders_deg, 1, -1, 1, PE_HORIZON_REPLICATE_NONE},
      {30 * kBuilders_deg, -60 * kBuilders_deg, 45 * kBuilders_deg, 1, -1, 1, PE_HORIZON_REPLICATE_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lat0 / kBuilders_deg);
    // A squared eccentricity of 0 makes a sphere, where a 45 degree radius around latitude 45
    // meets the pole exactly.
    Horizon_holder h(pe_horizon_gcs_circle_setup(wgs84_a, 0.0, c.lon0, c.lat0, c.radius, c.step));
    ASSERT_NE(h.h, nullptr);
    EXPECT_EQ(h->kind, PE_HORIZON_POLYGON);
    if (c.size > 0) {
      EXPECT_EQ(h->size, c.size);
    }
    EXPECT_EQ(h->inclusive, c.inclusive);
    EXPECT_EQ(h->replicate, c.replicate);
    EXPECT_TRUE(closed(h));
    EXPECT_LT(signed_area(h), 0.0);
  }
  // No pole: on the circle, unwrapped around the centre.
  Horizon_holder h(
      pe_horizon_gcs_circle_setup(wgs84_a, wgs84_e2, 170 * kBuilders_deg, 10 * kBuilders_deg, 20 * kBuilders_deg, 1));
  ASSERT_NE(h.h, nullptr);
  double d0 = 0;
  // On the ellipsoid the 20 degree radius becomes a length: the meridian distance from latitude 70
  // to the pole. The vertices are compared with that length, not with an angle.
  pe_geodesic_distance(wgs84_a, wgs84_e2, 0, 70 * kBuilders_deg, 0, 90 * kBuilders_deg, &d0, nullptr, nullptr);
  double east = -10;
  for (int i = 0; i < h->size; ++i) {
    double d = 0;
    pe_geodesic_distance(wgs84_a, wgs84_e2, 170 * kBuilders_deg, 10 * kBuilders_deg, h.x(i), h.y(i), &d, nullptr,
                         nullptr);
    EXPECT_NEAR(d, d0, 1e-3);
    EXPECT_LE(std::fabs(h.x(i) - 170 * kBuilders_deg), kBuilders_pi);
    east = std::fmax(east, h.x(i));
  }
  // The centre is at 170 degrees, so the eastern side must run on past 180 instead of wrapping to
  // negative longitudes.
  EXPECT_GT(east, kBuilders_pi);
}

TEST(Pe_horizon_gcs_circle_setup, pole_edges_and_two_turn_rings) {
  // Touching the north pole: the pole is an edge a quarter turn either side.
  Horizon_holder touch(pe_horizon_gcs_circle_setup(wgs84_a, 0.0, 0, 45 * kBuilders_deg, 45 * kBuilders_deg, 1));
  ASSERT_NE(touch.h, nullptr);
  EXPECT_DOUBLE_EQ(touch.x(0), kBuilders_pi / 2);
  EXPECT_DOUBLE_EQ(touch.y(0), kBuilders_pi / 2);
  // Vertex 359 is the last before the closing one, so the final edge runs along the pole from -90
  // to 90 degrees.
  EXPECT_DOUBLE_EQ(touch.x(359), -kBuilders_pi / 2);
  EXPECT_DOUBLE_EQ(touch.y(359), kBuilders_pi / 2);
  // Holding it: two turns of longitude, closed along the pole.
  Horizon_holder hold(pe_horizon_gcs_circle_setup(wgs84_a, 0.0, 0, 60 * kBuilders_deg, 45 * kBuilders_deg, 1));
  ASSERT_NE(hold.h, nullptr);
  EXPECT_DOUBLE_EQ(hold.x(0), 2 * kBuilders_pi);
  EXPECT_DOUBLE_EQ(hold.y(0), kBuilders_pi / 2);
  double lo = 10, hi = -10;
  // The loop stops before the closing vertex, which jumps from the west end back to the east.
  for (int i = 1; i + 2 < hold->size; ++i) EXPECT_LE(hold.x(i + 1), hold.x(i)) << i;  // falling longitudes
  for (int i = 0; i < hold->size; ++i) {
    lo = std::fmin(lo, hold.x(i));
    hi = std::fmax(hi, hold.x(i));
  }
  EXPECT_DOUBLE_EQ(lo, -2 * kBuilders_pi);
  EXPECT_DOUBLE_EQ(hi, 2 * kBuilders_pi);
  // Failures: not a number, a step leaving too few points.
  EXPECT_EQ(pe_horizon_gcs_circle_setup(wgs84_a, 0.0, 0, std::nan(""), 0.5, 1), nullptr);
  EXPECT_EQ(pe_horizon_gcs_circle_setup(wgs84_a, 0.0, 0, 0.3, std::nan(""), 1), nullptr);
  EXPECT_EQ(pe_horizon_gcs_circle_setup(wgs84_a, 0.0, 0, 0.3, 0.5, 800), nullptr);
}

TEST(Pe_horizon_pcs_world, outline_sizes_and_pole_points) {
  Horizon_holder points(pe_horizon_pcs_world_point_poles_setup(0.25, 2e-13));
  ASSERT_NE(points.h, nullptr);
  // Vertex 0 is the south pole point, 732 the north pole point and 1464 the closing one, which
  // leaves 731 vertices for each side. The west side is climbed first, which makes the ring
  // clockwise.
  ASSERT_EQ(points->size, 1465);
  EXPECT_EQ(points.x(0), 0.0);
  EXPECT_EQ(points.y(0), -kBuilders_pi / 2);
  EXPECT_EQ(points.x(732), 0.0);
  EXPECT_EQ(points.y(732), kBuilders_pi / 2);
  EXPECT_NEAR(points.y(10), -89 * kBuilders_deg, 1e-12);
  EXPECT_EQ(points.x(1), 2e-13 - kBuilders_pi);
  EXPECT_TRUE(closed(points));
  EXPECT_LT(signed_area(points), 0.0);

  struct Case {
    double step, polar_step, latitude, o;
    int size;
  } cases[] = {{0.25, 0.01, 85, 2e-9, 3363}, {0.25, 0.1, 89, 2e-13, 1467}, {0.25, 0.1, -89, 2e-13, 1467}};
  for (const Case& c : cases) {
    Horizon_holder h(pe_horizon_pcs_world_straight_line_poles_setup(c.step, c.polar_step, c.latitude, c.o));
    ASSERT_NE(h.h, nullptr);
    EXPECT_EQ(h->size, c.size);
    EXPECT_TRUE(closed(h));
    EXPECT_LT(signed_area(h), 0.0);
    // The slack of 1e-15 covers rounding only; no vertex may pass a pole.
    for (int i = 0; i < h->size; ++i) EXPECT_LE(std::fabs(h.y(i)), kBuilders_pi / 2 + 1e-15);
  }
  Horizon_holder curved(pe_horizon_pcs_world_curved_line_poles_setup(1.0, 2e-13));
  ASSERT_NE(curved.h, nullptr);
  // At one degree, two pole edges of 360 steps and two sides of 180 make 1080 steps, plus the
  // closing vertex.
  EXPECT_EQ(curved->size, 1081);
  EXPECT_TRUE(closed(curved));
  EXPECT_LT(signed_area(curved), 0.0);
}

TEST(Pe_horizon_pcs_circle_setup, polar_equatorial_and_general_caps) {
  Horizon_holder polar(pe_horizon_pcs_circle_setup(wgs84_a, wgs84_e2, 0, kBuilders_pi / 2, 100 * kBuilders_deg, 1));
  ASSERT_NE(polar.h, nullptr);
  ASSERT_EQ(polar->size, 361);
  EXPECT_DOUBLE_EQ(polar.x(0), kBuilders_pi);
  EXPECT_NEAR(polar.x(1), kBuilders_pi - kBuilders_deg, 1e-15);
  // A 100 degree cap around the north pole ends on the parallel 90 - 100 = -10.
  for (int i = 0; i < polar->size; ++i) EXPECT_NEAR(polar.y(i), -10 * kBuilders_deg, 1e-15);

  Horizon_holder hemisphere(pe_horizon_pcs_circle_setup(wgs84_a, wgs84_e2, 0.5, 0, kBuilders_pi / 2, 0.25));
  ASSERT_NE(hemisphere.h, nullptr);
  ASSERT_EQ(hemisphere->size, 1441);
  // Half way round the 1440 steps lies the south pole point, on the centre longitude itself.
  EXPECT_EQ(hemisphere.x(720), 0.5);
  EXPECT_EQ(hemisphere.y(720), -kBuilders_pi / 2);
  EXPECT_EQ(hemisphere.x(1), 0.5 + kBuilders_pi / 2);
  EXPECT_NEAR(hemisphere.y(1), 89.75 * kBuilders_deg, 1e-15);

  // No pole: the geographic ring itself; touching a pole: one pole point;
  // holding it: one turn of the two.
  struct Case {
    double lat0, radius;
    int size;
  } cases[] = {{20 * kBuilders_deg, 30 * kBuilders_deg, 361},
               {45 * kBuilders_deg, 45 * kBuilders_deg, 360},
               {60 * kBuilders_deg, 45 * kBuilders_deg, 358},
               {-20 * kBuilders_deg, 120 * kBuilders_deg, 361}};
  for (const Case& c : cases) {
    Horizon_holder h(pe_horizon_pcs_circle_setup(wgs84_a, wgs84_e2, 0.2, c.lat0, c.radius, 1));
    ASSERT_NE(h.h, nullptr);
    EXPECT_EQ(h->size, c.size) << c.lat0;
    EXPECT_TRUE(closed(h));
  }
}

TEST(Pe_horizon_pcs_conic1, cones_cylinders_and_planes) {
  const double sph[2] = {wgs84_a, wgs84_e2};
  // Opposite parallels give a cylinder, hence a box. A cone takes two parallels of 1441 vertices
  // plus a closing one, 2883. With one parallel at a pole the second edge shrinks to an apex: 1441
  // + 1 + 1 = 1443.
  struct Case {
    double phi1, phi2;
    int kind, size;
  } cases[] = {
      {30, -30, PE_HORIZON_BOX, 2},       {0, 0, PE_HORIZON_BOX, 2},          {30, 30, PE_HORIZON_POLYGON, 2883},
      {20, 60, PE_HORIZON_POLYGON, 2883}, {90, 45, PE_HORIZON_POLYGON, 1443}, {-90, -90, PE_HORIZON_POLYGON, 1441},
  };
  for (const Case& c : cases) {
    double parm[16] = {};
    // Slots 3 and 4 hold the standard parallels, in radians.
    parm[3] = c.phi1 * kBuilders_deg;
    parm[4] = c.phi2 * kBuilders_deg;
    Horizon_holder h(pe_horizon_pcs_conic1(sph, parm));
    ASSERT_NE(h.h, nullptr) << c.phi1;
    EXPECT_EQ(h->kind, c.kind) << c.phi1;
    EXPECT_EQ(h->size, c.size) << c.phi1;
    if (c.kind == PE_HORIZON_BOX) {
      EXPECT_EQ(h.x(0), -(kBuilders_pi - 2e-9));
      EXPECT_EQ(h.x(1), kBuilders_pi - 2e-9);
    } else {
      EXPECT_TRUE(closed(h));
    }
  }
  double parm[16] = {};
  parm[3] = kBuilders_pi / 2;
  parm[4] = kBuilders_pi / 4;
  Horizon_holder apex(pe_horizon_pcs_conic1(sph, parm));
  // Vertices 0 to 1440 follow the far parallel, so 1441 is the apex.
  EXPECT_EQ(apex.x(1441), 0.0);
  EXPECT_EQ(apex.y(1441), kBuilders_pi / 2);
  EXPECT_EQ(apex.y(5), -kBuilders_pi / 2);
  parm[4] = -kBuilders_pi / 2;
  EXPECT_EQ(pe_horizon_pcs_conic1(sph, parm), nullptr);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
