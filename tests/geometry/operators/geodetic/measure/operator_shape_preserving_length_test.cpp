/*
 * Checks the operator that measures lines as they are drawn in their own coordinate system, not as
 * shortest ways between vertices. In degrees the expected values are closed formulas for parallels
 * and meridians; in projected systems drawn_length_ cuts the segments finely, unprojects the
 * points with PROJ and sums short geodesics. Two tests go below the public operator to the static
 * helpers reached through Local, which turn angles into geocentric points and chords into arcs.
 * The others cover clipping at the poles and at a projection's valid area, angular units and
 * refused references.
 */
#include "geometry/operators/geodetic/measure/operator_shape_preserving_length.h"

#include <gtest/gtest.h>

#include <GeographicLib/Ellipsoid.hpp>
#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geometry/operators/geodetic/measure/bad_references.h"
#include "tests/geometry/polygon_paths.h"
#include "tests/support/peer_projection.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::wgs84_a;
using Test_support::wgs84_e2;
using Test_support::wgs84_f;
using Testing::Paths;
using Local = Operator_shape_preserving_length_local;

// Radians per degree. The Local helpers and the standard trigonometric functions take radians,
// whereas GeographicLib takes degrees.
constexpr double degree_ = M_PI / 180;
const GeographicLib::Geodesic geodesic_(wgs84_a, wgs84_f);
const GeographicLib::Ellipsoid ellipsoid_(wgs84_a, wgs84_f);

double shape_preserving_length_length_(const Geometry& g, const std::shared_ptr<Spatial_reference>& sr) {
  return Operator_shape_preserving_length::local()->execute(g, sr, nullptr);
}

// The length of the parallel at lat between two meridians dlon apart
// (degrees): its radius a cos(lat) / sqrt(1 - e2 sin^2(lat)) times dlon.
double parallel_arc_(double lat, double dlon) {
  // For latitude 45 and 40 degrees of longitude the formula gives a radius of about 4517.6 km and
  // an arc of about 3153.9 km.
  const double s = std::sin(lat * degree_);
  return wgs84_a * std::cos(lat * degree_) / std::sqrt(1 - wgs84_e2 * s * s) * dlon * degree_;
}

// Both distances are counted from the equator, so their difference is the arc between the
// latitudes. It is positive when lat1 lies north of lat0, and callers pass them in that order.
double meridian_arc_(double lat0, double lat1) {
  return ellipsoid_.MeridianDistance(lat1) - ellipsoid_.MeridianDistance(lat0);
}

// The shape as drawn in crs, measured by the peers: every straight segment of
// paths (crs coordinates) cut into n pieces, the points unprojected by PROJ
// and the pieces measured as geodesics by GeographicLib.
double drawn_length_(const char* crs, const Paths& paths, int n) {
  Paths dense;
  for (const auto& path : paths) {
    dense.emplace_back();
    for (size_t i = 0; i + 1 < path.size(); ++i)
      for (int j = 0; j < n; ++j) {
        // t stops one step short of 1, because the end of a segment is the start of the next.
        // Emitting it here as well would double the inner vertices.
        const double t = double(j) / n;
        dense.back().push_back({path[i].first + t * (path[i + 1].first - path[i].first),
                                path[i].second + t * (path[i + 1].second - path[i].second)});
      }
    // Supplies the one vertex the loop leaves out. A path must hold at least one point for this.
    dense.back().push_back(path.back());
  }
  double total = 0;
  for (const auto& path : Test_support::peer_project(crs, dense, PJ_INV))
    for (size_t i = 0; i + 1 < path.size(); ++i) {
      double s;
      geodesic_.Inverse(path[i].second, path[i].first, path[i + 1].second, path[i + 1].first, s);
      total += s;
    }
  return total;
}

TEST(Operator_shape_preserving_length, lengths_in_a_geographic_reference) {
  const auto wgs = Spatial_reference::create(4326);
  // Two meridians, the equator and a parallel.
  const double square = 2 * meridian_arc_(0, 10) + parallel_arc_(0, 10) + parallel_arc_(10, 10);
  struct Case_ {
    const char* name;
    std::shared_ptr<Geometry> geometry;
    double expected;
    // Zero demands exact equality, as for geometries without length and for the line that must
    // match its polyline to the last bit.
    double tolerance;
  };
  const Case_ cases[] = {
      {"point", std::make_shared<Point>(1, 2), 0, 0},
      {"multipoint", std::make_shared<Multi_point>(), 0, 0},
      {"empty polyline", std::make_shared<Polyline>(), 0, 0},
      {"coincident ends", std::make_shared<Line>(12.5, 40, 12.5, 40), 0, 0},
      {"along a parallel", std::make_shared<Line>(10, 45, 50, 45), parallel_arc_(45, 40), 1e-2},
      {"along the equator", std::make_shared<Line>(-60, 0, 60, 0), parallel_arc_(0, 120), 1e-2},
      {"along a meridian", std::make_shared<Line>(20, 10, 20, 60), meridian_arc_(10, 60), 1e-2},
      {"meridian to the pole", std::make_shared<Line>(-5, 30, -5, 90), meridian_arc_(30, 90), 1e-2},
      {"envelope: its four sides", std::make_shared<Envelope>(0, 0, 10, 10), square, 1e-2},
      {"polygon with its closing side",
       std::make_shared<Polygon>(Testing::polygon_of({{{0, 0}, {0, 10}, {10, 10}, {10, 0}}})), square, 1e-2},
      {"line: the polyline holding it", std::make_shared<Line>(-122.4, 37.8, -74.0, 40.7),
       shape_preserving_length_length_(Testing::polyline_of({{{-122.4, 37.8}, {-74.0, 40.7}}}), wgs), 0},
      {"beyond the poles: clipped", std::make_shared<Line>(7, 60, 7, 120), meridian_arc_(60, 90), 1e-2},
  };
  for (const Case_& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_NEAR(shape_preserving_length_length_(*k.geometry, wgs), k.expected, k.tolerance);
  }
  // A parallel is no geodesic: its arc is longer than the shortest way.
  double geodesic;
  // Latitude comes first here, so this is the same pair of places as Line(10, 45, 50, 45) below.
  geodesic_.Inverse(45, 10, 45, 50, geodesic);
  // The parallel is longer by roughly 30 km, far above the margin of 1000 m, so a geodesic length
  // in place of the drawn one cannot pass.
  EXPECT_GT(shape_preserving_length_length_(Line(10, 45, 50, 45), wgs), geodesic + 1000);
}

TEST(Operator_shape_preserving_length, a_short_segment_is_halved_twice) {
  // 13 m: under the refinement threshold of 20, so split once without a
  // test and summed over its four quarters.
  const Point_2D s(10, 45), e(10.0001, 45.0001);
  double expected = 0;
  // Quarter i runs from i/4 to (i + 1)/4 of the segment. The interpolation is done in degrees,
  // because the line is straight in longitude and latitude, and the points are converted to the
  // ellipsoid afterwards.
  for (int i = 0; i < 4; ++i) {
    Point_3D p, q;
    Local::get_3D_point(wgs84_a, wgs84_e2, (s.x + i * (e.x - s.x) / 4) * degree_, (s.y + i * (e.y - s.y) / 4) * degree_,
                        p);
    Local::get_3D_point(wgs84_a, wgs84_e2, (s.x + (i + 1) * (e.x - s.x) / 4) * degree_,
                        (s.y + (i + 1) * (e.y - s.y) / 4) * degree_, q);
    expected += Local::distance_3D(wgs84_a, p, q);
  }
  const double length = shape_preserving_length_length_(Line(s.x, s.y, e.x, e.y), Spatial_reference::create(4326));
  // This comparison allows just a few units in the last place, so it ties the operator to exactly
  // this subdivision. Changing the number of pieces or the refinement threshold can break it.
  EXPECT_DOUBLE_EQ(length, expected);
  double geodesic;
  geodesic_.Inverse(s.y, s.x, e.y, e.x, geodesic);
  // Over 13 m the drawn line and the geodesic are practically the same, so the sum is also checked
  // to a micrometre against an independent value.
  EXPECT_NEAR(length, geodesic, 1e-6);
}

TEST(Operator_shape_preserving_length, geocentric_points_and_chord_arcs) {
  const GeographicLib::Geocentric earth(wgs84_a, wgs84_f);
  // Pairs of longitude and latitude: two points on the equator, a pole, one with both coordinates
  // negative, and one close to the antimeridian.
  const Testing::Path places = {{0, 0}, {90, 0}, {0, 90}, {-135.5, -33.25}, {179.9, 71}};
  for (const auto& lon_lat : places) {
    SCOPED_TRACE(lon_lat.first);
    double x, y, z;
    // The argument orders differ: Forward takes latitude, longitude and height in degrees, while
    // get_3D_point below takes longitude first, in radians.
    earth.Forward(lon_lat.second, lon_lat.first, 0, x, y, z);
    Point_3D p;
    Local::get_3D_point(wgs84_a, wgs84_e2, lon_lat.first * degree_, lon_lat.second * degree_, p);
    EXPECT_NEAR(p.x, x, 1e-8);
    EXPECT_NEAR(p.y, y, 1e-8);
    EXPECT_NEAR(p.z, z, 1e-8);
  }
  // Opposite ends of an equatorial diameter, which gives the longest possible chord, 2a.
  const Point_3D east(wgs84_a, 0, 0), west(-wgs84_a, 0, 0);
  EXPECT_EQ(Local::distance_3D(wgs84_a, east, east), 0);
  // The chord here is a times the square root of 2, and on a circle of radius a it spans a quarter
  // turn: 2 asin(sqrt(2) / 2) = pi / 2.
  EXPECT_NEAR(Local::distance_3D(wgs84_a, east, Point_3D(0, wgs84_a, 0)), M_PI / 2 * wgs84_a, 1e-8);
  EXPECT_DOUBLE_EQ(Local::distance_3D(wgs84_a, east, west), M_PI * wgs84_a);
  // A chord a rounding step longer than the diameter is the half circle.
  EXPECT_DOUBLE_EQ(Local::distance_3D(wgs84_a, east, Point_3D(-wgs84_a * (1 + 4e-16), 0, 0)), M_PI * wgs84_a);
  // Limiting overlong chords to the half circle must not turn NaN into a finite length.
  EXPECT_TRUE(std::isnan(Local::distance_3D(wgs84_a, east, Point_3D(NAN, 0, 0))));
}

TEST(Operator_shape_preserving_length, latitudes_are_limited_to_a_quarter_turn_in_the_unit) {
  struct Case_ {
    const char* unit;
    // Radians per unit, kept as text because it is pasted into the reference definition. Factor
    // times quarter_turn is pi / 2 in each row, for example 100 times 0.015707963 for grads.
    const char* factor;
    double quarter_turn;
  };
  const Case_ cases[] = {
      {"Degree", "0.0174532925199433", 90},
      {"Radian", "1.0", M_PI / 2},
      {"Grad", "0.015707963267948967", 100},
  };
  for (const Case_& k : cases) {
    SCOPED_TRACE(k.unit);
    const auto sr = Spatial_reference::create(
        std::string("GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
                    "PRIMEM[\"Greenwich\",0.0],UNIT[\"") +
        k.unit + "\"," + k.factor + "]]");
    // From the equator past the north pole to 1.5 quarter turns.
    const Polyline meridian =
        Testing::polyline_of({{{0.1 * k.quarter_turn, 0}, {0.1 * k.quarter_turn, 1.5 * k.quarter_turn}}});
    // The line is drawn up to 135 degrees of latitude, but only the part as far as the pole
    // counts. A limit fixed at 90 regardless of unit would let the radian line run past the pole
    // and cut the grad line short.
    EXPECT_NEAR(shape_preserving_length_length_(meridian, sr), meridian_arc_(0, 90), 1e-2);
  }
}

TEST(Operator_shape_preserving_length, bad_references_throw) {
  const Polyline line = Testing::polyline_of({{{0, 0}, {1, 1}}});
  Testing::expect_bad_references_refused(
      [&](const std::shared_ptr<Spatial_reference>& sr) { shape_preserving_length_length_(line, sr); });
}

TEST(Operator_shape_preserving_length, projected_references_measure_the_drawn_line) {
  const Paths degrees = {{{8.5, 47.3}, {9.2, 48.1}, {10.1, 47.9}}};
  const double world = 2 * 20037508.342789244;
  struct Case_ {
    const char* name;
    int wkid;
    const char* crs;
    double shift;  // added to every x of the stored polyline
  };
  const Case_ cases[] = {
      {"UTM zone", 32632, "EPSG:32632", 0},
      {"Web Mercator", 3857, "EPSG:3857", 0},
      {"Web Mercator, one world east: measured where it lies", 3857, "EPSG:3857", world},
  };
  for (const Case_& k : cases) {
    SCOPED_TRACE(k.name);
    const Paths stored = Test_support::peer_project(k.crs, degrees);
    Paths shifted = stored;
    for (auto& p : shifted[0]) p.first += k.shift;
    const double length =
        shape_preserving_length_length_(Testing::polyline_of(shifted), Spatial_reference::create(k.wkid));
    // The oracle gets the unshifted points even for the shifted case. A move in x keeps the
    // latitudes and the differences in longitude, so the drawn length is the same in either place.
    EXPECT_NEAR(length, drawn_length_(k.crs, stored, 2000), 1e-3);
  }
}

TEST(Operator_shape_preserving_length, projected_references_are_cut_to_their_valid_area) {
  const Paths inside = Test_support::peer_project("EPSG:32632", {{{8.5, 47.3}, {9.2, 48.1}}});
  Paths with_outside = inside;
  with_outside.push_back({{5e7, 5e6}, {6e7, 5e6}});  // far beyond the zone's horizon
  // The quarter meridian from equator to pole, about 10001965.73 m.
  const double meridian = meridian_arc_(0, 90);
  struct Case_ {
    const char* name;
    int wkid;
    std::shared_ptr<Geometry> geometry;
    double expected;
  };
  // The first row expects the length of the inside path alone, so the outside one must add
  // nothing. In the second, the base on the equator gives 1e6 m and the two upright sides end at
  // the pole, about 21003931 m together. In the third, y = 3e7 corresponds to a latitude of about
  // 88.96 degrees.
  const Case_ cases[] = {
      {"UTM zone: a path beyond the horizon", 32632, std::make_shared<Polyline>(Testing::polyline_of(with_outside)),
       shape_preserving_length_length_(Testing::polyline_of(inside), Spatial_reference::create(32632))},
      // The pole lies at y = 10001965.73 m; the cut edge along it has no length.
      {"equidistant cylindrical: past the pole's y", 4087,
       std::make_shared<Polygon>(Testing::polygon_of({{{0, 0}, {0, 1.5e7}, {1e6, 1.5e7}, {1e6, 0}}})),
       1e6 + 2 * meridian},
      // The engine's inverse nears 90 degrees only far beyond the horizon, so
      // the cut at the pole's y (2.139e8) leaves nothing measurable out: a
      // long line close to the pole instead.
      {"Web Mercator: a meridian to 89 degrees", 3857, std::make_shared<Line>(0, 0, 0, 3e7),
       meridian_arc_(0, std::atan(std::sinh(3e7 / wgs84_a)) / degree_)},
  };
  for (const Case_& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_NEAR(shape_preserving_length_length_(*k.geometry, Spatial_reference::create(k.wkid)), k.expected, 1e-2);
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
