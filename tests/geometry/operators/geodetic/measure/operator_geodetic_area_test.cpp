// The geodetic area operator against GeographicLib's polygon areas (geodesic
// and rhumb-line edges), on plain, polar, whole-world and holed polygons,
// in degrees, grads, radians and through a projected reference.
#include "geometry/operators/geodetic/measure/operator_geodetic_area.h"

#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <GeographicLib/Rhumb.hpp>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/geodetic_utils.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Ring = std::vector<Point_2D>;

std::shared_ptr<Spatial_reference> wgs84() { return Spatial_reference::create(4326); }

// WGS 84 with another angular unit.
std::shared_ptr<Spatial_reference> wgs84_in(const char* unit, const char* factor) {
  return Spatial_reference::create(
      std::string("GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
                  "PRIMEM[\"Greenwich\",0.0],UNIT[\"") +
      unit + "\"," + factor + "]]");
}

Polygon polygon_of(const std::vector<Ring>& rings, double scale = 1) {
  Polygon p;
  for (const Ring& r : rings) {
    p.start_path(r[0].x * scale, r[0].y * scale);
    for (size_t i = 1; i < r.size(); ++i) p.line_to(r[i].x * scale, r[i].y * scale);
  }
  return p;
}

// GeographicLib's signed sum over the rings, clockwise positive.
template <class Area>
double geodetic_area_oracle(const Area& prototype, const std::vector<Ring>& rings) {
  double sum = 0;
  for (const Ring& r : rings) {
    Area a = prototype;
    for (const Point_2D& p : r) a.AddPoint(p.y, p.x);
    double perimeter, geodetic_area_area;
    a.Compute(true, true, perimeter, geodetic_area_area);  // clockwise positive, counter-clockwise negative
    sum += geodetic_area_area;
  }
  return sum;
}

double geodetic_area_geodesic_oracle(const std::vector<Ring>& rings) {
  return std::fabs(geodetic_area_oracle(GeographicLib::PolygonArea(GeographicLib::Geodesic::WGS84()), rings));
}
double geodetic_area_rhumb_oracle(const std::vector<Ring>& rings) {
  return geodetic_area_oracle(GeographicLib::PolygonAreaRhumb(GeographicLib::Rhumb::WGS84()), rings);
}

double geodetic_area_area(const Geometry& g, Geodetic_curve::Type curve,
                          const std::shared_ptr<Spatial_reference>& sr = wgs84()) {
  return Operator_geodetic_area::local()->execute(g, sr, curve, nullptr);
}

// GeographicLib's area of a ring on sr's ellipsoid: the smaller of the two
// regions it bounds.
double geodetic_area_random_ring_oracle(const std::shared_ptr<Spatial_reference>& sr, const Ring& ring) {
  const Geodetic_utils::Spheroid s = Geodetic_utils::get_spheroid(sr);
  const GeographicLib::Geodesic geodesic(s.a, 1 - std::sqrt(1 - s.e2));
  GeographicLib::PolygonArea area(geodesic);
  for (const Point_2D& p : ring) area.AddPoint(p.y, p.x);
  double perimeter, result;
  area.Compute(false, true, perimeter, result);
  return std::fabs(result);
}

// A star-shaped ring about (lon, lat): n vertices at growing bearings, each
// at its own distance (degrees of arc) from the centre, longitudes written
// in [-180, 180) or, with unwrapped, continuing past the antimeridian.
Ring geodetic_area_star(std::mt19937_64& rng, double lon, double lat, double radius, int n, bool clockwise,
                        bool unwrapped) {
  std::uniform_real_distribution<double> u(0, 1);
  const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
  Ring ring;
  double previous = lon;
  for (int i = 0; i < n; ++i) {
    const double bearing = 360.0 * (i + 0.8 * u(rng)) / n * (clockwise ? 1 : -1);
    double vlat, vlon;
    g.ArcDirect(lat, lon, bearing, radius * (0.5 + 0.5 * u(rng)), vlat, vlon);
    vlon = std::remainder(vlon, 360.0);
    if (vlon == 180) vlon = -180;
    if (unwrapped) vlon = previous + std::remainder(vlon - previous, 360.0);
    previous = vlon;
    ring.push_back({vlon, vlat});
  }
  return ring;
}

// Random rings beside GeographicLib, within 1e-8 relative: triangles of
// whole degrees above 75 N (1 in 225 on one parallel, some around the pole),
// stars around random points near both poles (some enclosing them) and
// stars across the antimeridian, on three ellipsoids. The faults this was
// written for came from 1 in 225 to 1 in 5,000 rings of a family: 15,000 of
// each find the rarest 95 times in 100. PELLTIDE_GEODETIC_AREA_RINGS sets
// the count for runs by hand.
TEST(Operator_geodetic_area, random_rings_beside_geographiclib) {
  const char* env = std::getenv("PELLTIDE_GEODETIC_AREA_RINGS");
  const int count = env != nullptr ? std::atoi(env) : 15000;
  const std::shared_ptr<Spatial_reference> references[] = {wgs84(), Spatial_reference::create(4008),
                                                           Spatial_reference::create(4269)};
  std::mt19937_64 rng(157);
  std::uniform_real_distribution<double> u(0, 1);
  std::uniform_int_distribution<int> lon_degree(-180, 179), lat_degree(75, 89);
  int failures = 0;
  const auto check = [&](const char* family, int i, const Ring& ring) {
    const auto& sr = references[i % 3];
    const double expected = geodetic_area_random_ring_oracle(sr, ring);
    const double area = geodetic_area_area(polygon_of({ring}), Geodetic_curve::geodesic, sr);
    // A triangle nearly flat on the ellipsoid is a millionth of its edges'
    // zone terms (10^13 m²), which both sides sum to 10^-14 of them.
    if (std::fabs(area - expected) <= expected * 1e-8 + 1) return;
    if (++failures > 20) return;
    std::string text;
    for (const Point_2D& p : ring) text += " " + std::to_string(p.x) + " " + std::to_string(p.y) + ",";
    ADD_FAILURE() << family << " " << i << " on " << sr->get_ID() << ": " << area << " where GeographicLib gives "
                  << expected << ";" << text;
  };
  for (int i = 0; i < count; ++i) {
    Ring triangle;
    for (int k = 0; k < 3; ++k) triangle.push_back({double(lon_degree(rng)), double(lat_degree(rng))});
    check("triangle", i, triangle);
    const double pole = u(rng) < 0.5 ? 1 : -1;
    check("polar star", i,
          geodetic_area_star(rng, -180 + 360 * u(rng), pole * (60 + 30 * u(rng)), 1 + 29 * u(rng), 3 + int(14 * u(rng)),
                             u(rng) < 0.5, false));
    check("antimeridian star", i,
          geodetic_area_star(rng, 175 + 10 * u(rng), -80 + 160 * u(rng), 0.5 + 19.5 * u(rng), 3 + int(14 * u(rng)),
                             u(rng) < 0.5, u(rng) < 0.5));
  }
  EXPECT_EQ(failures, 0) << "of " << 3 * count;
}


struct Case {
  const char* name;
  std::vector<Ring> rings;
};

// Rings clockwise unless a hole; each with several vertices per edge of the
// shape where GeographicLib would otherwise see a different line.
const std::vector<Case> cases = {
    {"small square", {{{10, 50}, {10, 51}, {11, 51}, {11, 50}}}},
    {"crossing the equator", {{{-10, -10}, {-10, 10}, {10, 10}, {10, -10}}}},
    {"southern", {{{100, -60}, {120, -40}, {140, -70}}}},
    {"with a hole",
     {{{0, 0}, {0, 20}, {20, 20}, {20, 0}}, {{5, 5}, {15, 5}, {15, 15}, {5, 15}}}},
    {"large triangle", {{{-60, -30}, {0, 60}, {60, -30}}}},
    {"across the antimeridian", {{{170, 10}, {170, 20}, {190, 20}, {190, 10}}}},
};

TEST(Operator_geodetic_area, registered_under_its_type) {
  EXPECT_EQ(Operator_geodetic_area::local()->get_operator_type(), 10312);
}

// Against GeographicLib: the equal-area method settles within 1e-8 relative
// (its refinement's stopping rule); the rhumb closed form agrees to 1e-6.
TEST(Operator_geodetic_area, agrees_with_geographiclib) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Polygon p = polygon_of(c.rings);
    const double geodesic = geodetic_area_geodesic_oracle(c.rings), rhumb = geodetic_area_rhumb_oracle(c.rings);
    EXPECT_NEAR(geodetic_area_area(p, Geodetic_curve::geodesic), geodesic, geodesic * 1e-8);
    EXPECT_NEAR(geodetic_area_area(p, Geodetic_curve::shape_preserving), geodesic, geodesic * 1e-8);
    EXPECT_NEAR(geodetic_area_area(p, Geodetic_curve::loxodrome), rhumb, std::fabs(rhumb) * 1e-6 + 1);
  }
}

// Simplifying turns a lone counter-clockwise ring into the same clockwise
// one, so either way round it measures the same.
TEST(Operator_geodetic_area, ring_either_way_round) {
  const Ring cw = {{10, 50}, {10, 51}, {11, 51}, {11, 50}};
  const Ring ccw(cw.rbegin(), cw.rend());
  for (auto curve : {Geodetic_curve::geodesic, Geodetic_curve::loxodrome}) {
    SCOPED_TRACE(curve);
    const double a = geodetic_area_area(polygon_of({cw}), curve);
    EXPECT_GT(a, 0);
    EXPECT_NEAR(geodetic_area_area(polygon_of({ccw}), curve), a, a * 1e-12);
  }
}

// A band across the equator is twice its northern half for rhumb lines.
TEST(Operator_geodetic_area, equator_crossing_splits_the_edge) {
  const double whole =
      geodetic_area_area(polygon_of({{{-10, -10}, {-10, 10}, {10, 10}, {10, -10}}}), Geodetic_curve::loxodrome);
  const double north =
      geodetic_area_area(polygon_of({{{-10, 0}, {-10, 10}, {10, 10}, {10, 0}}}), Geodetic_curve::loxodrome);
  EXPECT_NEAR(whole, 2 * north, whole * 1e-12);
}

TEST(Operator_geodetic_area, around_a_pole_and_the_whole_world) {
  // The cap north of 80 degrees as the geographic polygon of its four
  // quarters and the pole line; the oracle's ring simply circles the pole.
  const Polygon cap = polygon_of({{{-180, 80}, {-180, 90}, {180, 90}, {180, 80}, {90, 80}, {0, 80}, {-90, 80}}});
  const std::vector<Ring> circling = {{{-90, 80}, {0, 80}, {90, 80}, {180, 80}}};
  EXPECT_NEAR(geodetic_area_area(cap, Geodetic_curve::geodesic), geodetic_area_geodesic_oracle(circling),
              geodetic_area_geodesic_oracle(circling) * 1e-8);
  EXPECT_NEAR(geodetic_area_area(cap, Geodetic_curve::loxodrome), std::fabs(geodetic_area_rhumb_oracle(circling)),
              std::fabs(geodetic_area_rhumb_oracle(circling)) * 1e-9);

  const double world = GeographicLib::Geodesic::WGS84().EllipsoidArea();
  const Envelope everything(-180, -90, 180, 90);
  // An edge of a whole turn goes once round the world: the envelope of a
  // band of latitudes is the band.
  const Envelope band(-180, 30, 180, 60);
  const double zone = std::fabs(geodetic_area_rhumb_oracle(
      {{{-180, 30}, {-180, 60}, {-60, 60}, {60, 60}, {180, 60}, {180, 30}, {60, 30}, {-60, 30}}}));
  for (auto curve : {Geodetic_curve::geodesic, Geodetic_curve::loxodrome}) {
    SCOPED_TRACE(curve);
    EXPECT_NEAR(geodetic_area_area(everything, curve), world, world * 1e-9);
    EXPECT_NEAR(geodetic_area_area(band, curve), zone, zone * 1e-9);
  }
}

// Coordinates in grads or radians measure like the same polygon in degrees.
TEST(Operator_geodetic_area, any_angular_unit) {
  const std::vector<Ring> rings = cases[1].rings;
  for (auto curve : {Geodetic_curve::geodesic, Geodetic_curve::loxodrome}) {
    SCOPED_TRACE(curve);
    const double degrees = geodetic_area_area(polygon_of(rings), curve);
    EXPECT_NEAR(geodetic_area_area(polygon_of(rings, 200.0 / 180), curve, wgs84_in("Grad", "0.01570796326794897")),
                degrees, degrees * 1e-9);
    EXPECT_NEAR(geodetic_area_area(polygon_of(rings, M_PI / 180), curve, wgs84_in("Radian", "1.0")), degrees,
                degrees * 1e-9);
  }
}

// A polygon in a projected reference is measured through its unprojected
// vertices.
TEST(Operator_geodetic_area, projected_polygon_is_measured_on_its_vertices) {
  const auto mercator = Spatial_reference::create(3857);
  const Polygon geographic = polygon_of(cases[0].rings);
  const auto projected = Operator_project::local()->execute(
      std::shared_ptr<Geometry>(geographic.clone()), Projection_transformation::create(wgs84(), mercator), nullptr);
  for (auto curve : {Geodetic_curve::geodesic, Geodetic_curve::loxodrome}) {
    SCOPED_TRACE(curve);
    const double expected = geodetic_area_area(geographic, curve);
    EXPECT_NEAR(geodetic_area_area(*projected, curve, mercator), expected, expected * 1e-9);
  }
}

TEST(Operator_geodetic_area, envelope_and_lower_dimensions) {
  const Envelope e(10, 50, 11, 51);
  EXPECT_DOUBLE_EQ(geodetic_area_area(e, Geodetic_curve::geodesic),
                   geodetic_area_area(polygon_of(cases[0].rings), Geodetic_curve::geodesic));
  Polyline line;
  line.start_path(0, 0);
  line.line_to(10, 10);
  for (const Geometry* g : std::vector<const Geometry*>{new Point(1, 2), new Polygon(), new Polyline(line)}) {
    EXPECT_EQ(geodetic_area_area(*g, Geodetic_curve::geodesic), 0);
    delete g;
  }
}

TEST(Operator_geodetic_area, errors) {
  const Polygon p = polygon_of(cases[0].rings);
  const auto op = Operator_geodetic_area::local();
  EXPECT_THROW(op->execute(p, nullptr, Geodetic_curve::geodesic, nullptr), std::invalid_argument);
  // A local reference has no geographic system to measure in.
  try {
    op->execute(p, Spatial_reference::create_local(), Geodetic_curve::geodesic, nullptr);
    ADD_FAILURE() << "a local reference was measured";
  } catch (const Geometry_exception& e) {
    EXPECT_EQ(e.reason, Geometry_exception::bad_argument);
  }
  // A rhumb line from pole to pole off a meridian has no course.
  EXPECT_TRUE(
      std::isnan(geodetic_area_area(polygon_of({{{0, -90}, {10, 90}, {20, 90}, {20, 0}}}), Geodetic_curve::loxodrome)));
}

// Rings whose look in the plane of degrees says nothing of their geodesic
// edges: collinear there (all on one parallel) though not on the ellipsoid,
// with edges across the antimeridian written with signed longitudes, and
// around a pole without the pole in their coordinates. Each edge is the
// shorter geodesic between its ends, as GeographicLib and the length take it.
TEST(Operator_geodetic_area, rings_that_look_flat_or_wrap) {
  const struct {
    const char* name;
    int wkid;
    Ring ring;
    double expected;  // GeographicLib's, where it is named; 0: ask it
  } rings[] = {
      {"collinear on a parallel", 4326, {{41, 84}, {91, 84}, {57, 84}}, 15328450817.6},
      {"on a parallel, an edge of half a turn over the pole", 4008, {{-94, 83}, {35, 83}, {-145, 83}}, 0},
      {"across the antimeridian, signed longitudes", 4326, {{175, -20}, {175, -10}, {-175, -10}, {-175, -20}}, 0},
      {"around the north pole", 4326, {{-90, 80}, {0, 80}, {90, 80}, {180, 80}}, 0},
      {"around the north pole, the other way", 4008, {{174, 80}, {100, 78}, {20, 81}, {-60, 79}, {-100, 80}}, 0},
      {"around the south pole", 4326, {{-170, -75}, {-50, -72}, {70, -78}}, 0},
      // Its second vertex lies west of its first: closed through the pole at
      // the first, the ring crossed itself in the plane of degrees.
      {"around the south pole, not closed at its first vertex",
       4008,
       {{57.062994, -78.260959},
        {56.471393, -81.627244},
        {95.639237, -82.719041},
        {90.892292, -85.371172},
        {-113.398526, -87.984275},
        {-46.051382, -87.774950},
        {-16.756027, -84.211617},
        {17.251418, -81.981473},
        {23.891590, -79.913348}},
       0},
      {"an edge of more than half a turn", 4326, {{-170, 30}, {-170, 60}, {170, 60}, {170, 30}}, 0},
  };
  for (const auto& c : rings) {
    SCOPED_TRACE(c.name);
    const auto sr = Spatial_reference::create(c.wkid);
    const double expected = c.expected != 0 ? c.expected : geodetic_area_random_ring_oracle(sr, c.ring);
    EXPECT_NEAR(geodetic_area_area(polygon_of({c.ring}), Geodetic_curve::geodesic, sr), expected, expected * 1e-8);
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
