// The geodetic area operator against GeographicLib's polygon areas (geodesic
// and rhumb-line edges), on plain, polar, whole-world and holed polygons,
// in degrees, grads, radians and through a projected reference.
#include "geometry/operators/geodetic/measure/operator_geodetic_area.h"

#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <GeographicLib/Rhumb.hpp>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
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
  for (auto curve : {Geodetic_curve::geodesic, Geodetic_curve::loxodrome}) {
    SCOPED_TRACE(curve);
    EXPECT_NEAR(geodetic_area_area(everything, curve), world, world * 1e-9);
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

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
