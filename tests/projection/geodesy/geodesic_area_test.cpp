#include "projection/geodesy/geodesic_area.h"

#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <random>

#include "tests/support/wgs84.h"

namespace {

using Kaldo_pelltide::Test_support::wgs84_a;
using Kaldo_pelltide::Test_support::wgs84_e2;
using Kaldo_pelltide::Test_support::wgs84_f;
using namespace Kaldo_pelltide::Projection;

constexpr double geodesic_area_pi = 3.141592653589793;
constexpr double geodesic_area_deg = geodesic_area_pi / 180;

// The edge's area down to the equator against GeographicLib's S12 on
// seeded pairs of each kind: edges of a few metres (where azimuths from
// differences of products lose digits, and the two ends' arcs must move
// together), edges up to a few kilometres, any pairs, and pairs within a
// degree of each other's antipode (where the series solution answers).
// They differ by up to ~1e-11 of S12 on short edges, 1e-10 on long ones
// (Vincenty's azimuths are good to ~1e-11 radian there, less towards the
// antipode: an absolute part in the Earth's area); this I4 series
// agrees with a quadrature of its integral to 1e-16.
TEST(Pe_geodesic_area, edges_agree_with_geographiclib) {
  const GeographicLib::Geodesic exact(wgs84_a, wgs84_f);
  const Pe_geodesic_area_ area(wgs84_a, wgs84_e2);
  ASSERT_TRUE(area.usable());
  EXPECT_NEAR(area.authalic_r2(), exact.EllipsoidArea() / (4 * geodesic_area_pi), 1);
  struct Kind {
    const char* what;
    double span;  // degrees from point 1 (0: anywhere), or about the antipode
    bool antipodal;
    double relative, absolute;  // square metres
  } kinds[] = {
      {"a few metres", 0.0001, false, 2e-11, 0.05},
      {"a few kilometres", 0.05, false, 2e-11, 0.05},
      {"anywhere", 0, false, 1e-10, 1e-10 * exact.EllipsoidArea()},
      {"nearly antipodal", 1, true, 1e-10, 1e-8 * exact.EllipsoidArea()},
  };
  std::mt19937_64 rng(40);
  std::uniform_real_distribution<double> u(-1, 1);
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.what);
    for (int i = 0; i < 20000; ++i) {
      const double lat1 = std::asin(u(rng)) / geodesic_area_deg * 0.999, lon1 = 180 * u(rng);
      double lat2 = std::asin(u(rng)) / geodesic_area_deg, lon2 = 180 * u(rng);
      if (k.antipodal) {
        lat2 = -lat1 + k.span * u(rng);
        lon2 = lon1 + 180 + k.span * u(rng);
      } else if (k.span > 0) {
        lat2 = lat1 + k.span * u(rng);
        lon2 = lon1 + k.span * u(rng);
      }
      if (!(std::fabs(lat2) < 90)) continue;
      double s12, azi1, azi2, m12, M12, M21, S12;
      exact.GenInverse(lat1, lon1, lat2, lon2, GeographicLib::Geodesic::AREA, s12, azi1, azi2, m12, M12, M21, S12);
      const double ours = area.edge(lon1 * geodesic_area_deg, lat1 * geodesic_area_deg, lon2 * geodesic_area_deg,
                                    lat2 * geodesic_area_deg);
      ASSERT_NEAR(ours, S12, k.relative * std::fabs(S12) + k.absolute) << lat1 << " " << lon1 << " " << lat2 << " " << lon2;
    }
  }
}

TEST(Pe_geodesic_area, meridians_the_equator_and_poles) {
  const Pe_geodesic_area_ area(wgs84_a, wgs84_e2);
  const double zone = area.authalic_r2();
  EXPECT_EQ(area.edge(0.3, -0.4, 0.3, 0.9), 0);  // a meridian
  EXPECT_EQ(area.edge(0.1, 0, 2.1, 0), 0);       // along the equator
  EXPECT_DOUBLE_EQ(area.edge(0.2, geodesic_area_pi / 2, 0.7, 0.3), 0.5 * zone);    // down from the north pole
  EXPECT_DOUBLE_EQ(area.edge(0.2, 0.3, 0.7, -geodesic_area_pi / 2), -0.5 * zone);  // to the south pole
  // A sphere's edge area is its excess: the octant's edge along the
  // meridian-to-equator quarter.
  const Pe_geodesic_area_ sphere(1, 0);
  ASSERT_TRUE(sphere.usable());
  EXPECT_NEAR(sphere.edge(0, geodesic_area_pi / 4, geodesic_area_pi / 2, geodesic_area_pi / 4),
              2 * std::atan(std::sin(geodesic_area_pi / 4)), 1e-15);
  EXPECT_FALSE(Pe_geodesic_area_(wgs84_a, 0.3).usable());   // beyond the series' range
  EXPECT_FALSE(Pe_geodesic_area_(wgs84_a, -0.01).usable());  // prolate
}

}  // namespace
