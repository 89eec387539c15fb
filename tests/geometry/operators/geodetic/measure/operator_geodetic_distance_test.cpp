/*
 * Checks the geodetic distance operator on points and multipoints against a brute-force minimum
 * over vertex pairs, computed with GeographicLib on the WGS84 ellipsoid. The tests reach the
 * operator through distance_, while geodetic_distance_oracle_ works on plain degree coordinates
 * and so stays independent of the geometry classes. In the projected test, PROJ supplies the
 * stored coordinates, yet the expected value still comes from the original degrees. The last test
 * covers refused input and the order in which the arguments are checked.
 */
#include "geometry/operators/geodetic/measure/operator_geodetic_distance.h"

#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geometry/operators/geodetic/measure/bad_references.h"
#include "tests/geometry/polygon_paths.h"
#include "tests/support/expect_exception.h"
#include "tests/support/peer_projection.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;
using Test_support::wgs84_a;
using Test_support::wgs84_f;
using Shared = std::shared_ptr<Geometry>;

const GeographicLib::Geodesic geodetic_distance_wgs84_(wgs84_a, wgs84_f);

// The oracle: the smallest geodesic distance between the two sets (degrees).
double geodetic_distance_oracle_(const std::vector<Point_2D>& a, const std::vector<Point_2D>& b) {
  // With an empty set on either side the loops leave this at infinity. The operator reports 0 in
  // that case, so the empty multipoint row states its expected value directly instead of calling
  // the oracle.
  double best = std::numeric_limits<double>::infinity();
  for (const Point_2D& p : a)
    for (const Point_2D& q : b) {
      double s;
      // GeographicLib takes latitude before longitude, while Point_2D holds longitude in x, hence
      // y comes first.
      geodetic_distance_wgs84_.Inverse(p.y, p.x, q.y, q.x, s);
      best = std::min(best, s);
    }
  return best;
}

double distance_(const Geometry& a, const Geometry& b, const std::shared_ptr<Spatial_reference>& sr,
                 Geodetic_curve::Type curve = Geodetic_curve::geodesic) {
  return Operator_geodetic_distance::local()->execute(a, b, sr, curve, nullptr);
}

TEST(Operator_geodetic_distance, nearest_vertices_on_the_ellipsoid) {
  const auto wgs = Spatial_reference::create(4326);
  const std::vector<Point_2D> cities = {{-122.4, 37.8}, {-74.0, 40.7}, {2.35, 48.86}, {139.7, 35.7}, {151.2, -33.9}};
  const std::vector<Point_2D> probes = {{-0.13, 51.5}, {179.9, -16.5}};
  const std::vector<Point_2D> across = {{-179.9, -17}};  // beside the second probe, across the antimeridian
  struct Case_ {
    const char* name;
    Shared a, b;
    double expected;
  };
  const Case_ cases[] = {
      {"equal points", std::make_shared<Point>(10, 20), std::make_shared<Point>(10, 20), 0},
      {"point and empty multipoint", std::make_shared<Point>(10, 20), std::make_shared<Multi_point>(), 0},
      {"point to multipoint", std::make_shared<Point>(-0.13, 51.5), Testing::points(cities),
       geodetic_distance_oracle_({{-0.13, 51.5}}, cities)},
      {"multipoint to point", Testing::points(cities), std::make_shared<Point>(-0.13, 51.5),
       geodetic_distance_oracle_({{-0.13, 51.5}}, cities)},
      {"multipoints", Testing::points(cities), Testing::points(probes), geodetic_distance_oracle_(cities, probes)},
      {"across the antimeridian", Testing::points(probes), Testing::points(across),
       geodetic_distance_oracle_(probes, across)},
      {"from a pole", std::make_shared<Point>(0, 90), Testing::points(cities),
       geodetic_distance_oracle_({{0, 90}}, cities)},
  };
  for (const Case_& k : cases) {
    SCOPED_TRACE(k.name);
    // The result is in metres, so the tolerance is a tenth of a millimetre.
    EXPECT_NEAR(distance_(*k.a, *k.b, wgs), k.expected, 1e-4);
    // Compared exactly: between bare vertices there is no drawn edge whose shape could be
    // preserved, so both curve types must give the identical number.
    EXPECT_EQ(distance_(*k.a, *k.b, wgs, Geodetic_curve::shape_preserving), distance_(*k.a, *k.b, wgs));
  }
  // A rhumb line along a parallel away from the equator is the longer way.
  const Point west(-100, 60);
  const Point east(-60, 60);
  // Over these 40 degrees at latitude 60 the parallel measures about 2232 km, some 1.6 percent
  // more than the geodesic, which leaves room above the factor of 1.01.
  EXPECT_GT(distance_(west, east, wgs, Geodetic_curve::loxodrome), distance_(west, east, wgs) * 1.01);
}

TEST(Operator_geodetic_distance, projected_points_are_unprojected_first) {
  const Testing::Paths degrees = {{{8.5, 47.3}, {9.2, 48.1}, {10.1, 47.9}}};
  const double expected = geodetic_distance_oracle_({{8.5, 47.3}}, {{9.2, 48.1}, {10.1, 47.9}});
  // The width of the Web Mercator plane in metres, twice pi times the semi-major axis. Moving x by
  // this much names the same place again.
  const double world = 2 * 20037508.342789244;
  struct Case_ {
    const char* name;
    int wkid;
    const char* crs;
    double shift;  // added to the x of the single point
  };
  const Case_ cases[] = {
      {"UTM zone (not pannable)", 32632, "EPSG:32632", 0},
      {"Web Mercator", 3857, "EPSG:3857", 0},
      {"Web Mercator, one world east", 3857, "EPSG:3857", world},
  };
  for (const Case_& k : cases) {
    SCOPED_TRACE(k.name);
    const Testing::Paths stored = Test_support::peer_project(k.crs, degrees);
    // The shift applies to this operand alone, so in the third case the two geometries lie a whole
    // world apart in x while the expected distance stays the same. A result taken from raw x
    // differences would fail here.
    const Point single(stored[0][0].first + k.shift, stored[0][0].second);
    const Shared pair =
        Testing::points({{stored[0][1].first, stored[0][1].second}, {stored[0][2].first, stored[0][2].second}});
    EXPECT_NEAR(distance_(single, *pair, Spatial_reference::create(k.wkid)), expected, 1e-3);
  }
}

TEST(Operator_geodetic_distance, bad_arguments_throw) {
  const Point p(1, 2);
  // Empty, and of a type the operator refuses. Paired with a bad reference it has two faults,
  // which shows which of them is reported.
  const Polyline line;
  // The reference is checked before the geometries.
  Testing::expect_bad_references_refused([&](const std::shared_ptr<Spatial_reference>& sr) { distance_(p, line, sr); });
  expect_throw_with_message<std::invalid_argument>(
      [&] { distance_(p, line, Spatial_reference::create(4326)); },
      "geodetic_distance: Only point and multipoints are presently supported.");
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
