#include "projection/geodesy/polygon_area.h"

#include <gtest/gtest.h>

#include <GeographicLib/PolygonArea.hpp>
#include <cmath>
#include <random>
#include <vector>

#include "projection/geodesy/latitudes.h"
#include "tests/support/wgs84.h"

namespace {

using Kaldo_pelltide::Test_support::wgs84_a;
using Kaldo_pelltide::Test_support::wgs84_f;
using namespace Kaldo_pelltide::Projection;

constexpr double polygon_area_pi = 3.141592653589793;
constexpr double polygon_area_deg = polygon_area_pi / 180;
const double polygon_area_wgs_e2 = wgs84_f * (2 - wgs84_f);

TEST(Pe_cartesian_polygon_area, unit_square_closed_or_open_either_way) {
  const std::vector<std::vector<double>> rings = {
      {0, 0, 1, 0, 1, 1, 0, 1},
      {0, 0, 1, 0, 1, 1, 0, 1, 0, 0},
      {0, 0, 0, 1, 1, 1, 1, 0},
      {5, 7, 5, 8, 6, 8, 6, 7, 5, 7},
  };
  for (const auto& r : rings) EXPECT_DOUBLE_EQ(pe_cartesian_polygon_area(static_cast<int>(r.size() / 2), r.data()), 1);
  const double two[] = {0, 0, 1, 1};
  EXPECT_EQ(pe_cartesian_polygon_area(2, two), 0);
  EXPECT_EQ(pe_cartesian_polygon_area(4, nullptr), 0);
}

// The octant (0,0), (0,pi/2), (pi/2,0) on the unit sphere: pi/2 clockwise,
// the rest of the globe anticlockwise; the sense flag exchanges the two.
TEST(Pe_geodetic_polygon_area, octant_of_the_unit_sphere) {
  const double cw[] = {0, 0, 0, polygon_area_pi / 2, polygon_area_pi / 2, 0};
  const double ccw[] = {0, 0, polygon_area_pi / 2, 0, 0, polygon_area_pi / 2};
  const double closed[] = {0, 0, 0, polygon_area_pi / 2, polygon_area_pi / 2, 0, 0, 0};
  for (int linetype : {0, 1, 2, 3, 7}) {
    SCOPED_TRACE(linetype);
    if (linetype != 1) {  // a rhumb line along a meridian is a meridian, not along the equator
      EXPECT_NEAR(pe_geodetic_polygon_area(1, 0, 3, cw, 1, 0, linetype), polygon_area_pi / 2, 1e-12);
      EXPECT_NEAR(pe_geodetic_polygon_area(1, 0, 3, ccw, 1, 0, linetype), 4 * polygon_area_pi - polygon_area_pi / 2,
                  1e-12);
      EXPECT_NEAR(pe_geodetic_polygon_area(1, 0, 3, ccw, 0, 0, linetype), polygon_area_pi / 2, 1e-12);
      EXPECT_NEAR(pe_geodetic_polygon_area(1, 0, 4, closed, 1, 0, linetype), polygon_area_pi / 2, 1e-12);
    }
  }
  // Rhumb lines on the sphere are densified; the equator and meridians are
  // rhumb lines too, so the octant is the same.
  EXPECT_NEAR(pe_geodetic_polygon_area(6371000, 0, 3, cw, 1, 0, 1), polygon_area_pi / 2 * 6371000.0 * 6371000.0, 1e-3);
}

TEST(Pe_geodetic_polygon_area, ring_starting_at_a_pole_is_the_rotated_ring) {
  const double from_pole[] = {0, polygon_area_pi / 2, polygon_area_pi / 2, 0, 0, 0};
  const double rotated[] = {polygon_area_pi / 2, 0, 0, 0, 0, polygon_area_pi / 2};
  EXPECT_NEAR(pe_geodetic_polygon_area(1, 0, 3, from_pole, 1, 0, 0), polygon_area_pi / 2, 1e-12);
  EXPECT_NEAR(pe_geodetic_polygon_area(1, 0, 3, from_pole, 1, 0, 0),
              pe_geodetic_polygon_area(1, 0, 3, rotated, 1, 0, 0), 1e-12);
  EXPECT_NEAR(pe_geodetic_polygon_area(wgs84_a, polygon_area_wgs_e2, 3, from_pole, 1, 0, 0),
              pe_geodetic_polygon_area(wgs84_a, polygon_area_wgs_e2, 3, rotated, 1, 0, 0), 1e-3);
}

TEST(Pe_geodetic_polygon_area, unusable_rings_have_no_area) {
  const double two[] = {0, 0, 1, 1};
  const double poles[] = {0, polygon_area_pi / 2, 1, -polygon_area_pi / 2, 2, polygon_area_pi / 2};
  EXPECT_EQ(pe_geodetic_polygon_area(1, 0, 2, two, 1, 0, 0), 0);
  EXPECT_EQ(pe_geodetic_polygon_area(1, 0, 3, nullptr, 1, 0, 0), 0);
  EXPECT_EQ(pe_geodetic_polygon_area(1, 0, 3, poles, 1, 0, 0), 0);
}

// A band between the parallel 0.5 and the equator from 0 to 1 east, run
// clockwise: along the parallel (rhumb line or parallels flag) it is the
// exact zone, (sin b - 0) * 1 on the authalic sphere; as a geodesic the top
// edge bulges poleward and the area grows.
TEST(Pe_geodetic_polygon_area, parallel_edges) {
  const double band[] = {0, 0, 0, 0.5, 1, 0.5, 1, 0};
  const double r = 6371000.0;
  const double zone = std::sin(0.5) * r * r;
  EXPECT_NEAR(pe_geodetic_polygon_area(r, 0, 4, band, 1, 1, 0), zone, zone * 1e-12);
  EXPECT_NEAR(pe_geodetic_polygon_area(r, 0, 4, band, 1, 0, 1), zone, zone * 1e-9);
  EXPECT_GT(pe_geodetic_polygon_area(r, 0, 4, band, 1, 0, 0), zone * 1.01);
  const double beta = pe_phi_to_beta(polygon_area_wgs_e2, 0.5);
  const double rq = pe_auth_r(wgs84_a, polygon_area_wgs_e2);
  EXPECT_NEAR(pe_geodetic_polygon_area(wgs84_a, polygon_area_wgs_e2, 4, band, 1, 1, 2), std::sin(beta) * rq * rq, 1e-9 * rq * rq);
}

// Against GeographicLib's exact geodesic polygons: the edges are densified
// every kilometre and each piece taken as a great circle on the authalic
// sphere, which agrees to a few parts in 1e9 of the area.
TEST(Pe_geodetic_polygon_area, agrees_with_geographiclib) {
  const GeographicLib::PolygonArea exact(GeographicLib::Geodesic(wgs84_a, wgs84_f));
  std::mt19937 random(21);
  std::uniform_real_distribution<double> centre_lat(-70, 70), centre_lon(-180, 180), size(0.01, 12);
  for (int trial = 0; trial < 60; ++trial) {
    const double lat0 = centre_lat(random), lon0 = centre_lon(random), s = size(random);
    const int n = 3 + trial % 6;
    std::vector<double> ring;
    GeographicLib::PolygonArea polygon = exact;
    for (int i = 0; i < n; ++i) {
      // Clockwise seen from outside: the angle runs from north towards east.
      const double t = 2 * polygon_area_pi * i / n;
      const double lat = lat0 + s * std::cos(t) * (0.6 + 0.4 * ((i * 7) % 5) / 4.0);
      const double lon = lon0 + s * std::sin(t);
      ring.push_back(pe_delta(lon * polygon_area_deg));
      ring.push_back(lat * polygon_area_deg);
      polygon.AddPoint(lat, lon);
    }
    double perimeter = 0, area = 0;
    polygon.Compute(false, true, perimeter, area);
    const double ours = pe_geodetic_polygon_area(wgs84_a, polygon_area_wgs_e2, n, ring.data(), 1, 0, 0);
    EXPECT_NEAR(ours, std::fabs(area), std::fabs(area) * 1e-8 + 1e-3) << trial;
  }
}

}  // namespace
