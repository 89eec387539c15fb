// Geodesy with the engine: distances, lengths and areas on the ellipsoid, a
// geodesic buffer, and coordinate notations (MGRS, UTM, degrees minutes
// seconds) of a geographic spatial reference.
// Checks its own answers and exits non-zero on a mismatch.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/numeric_constants.h"
#include "geometry/core/point_2d.h"
#include "geometry/formats/wkt/operator_import_from_wkt.h"
#include "geometry/model/geometry.h"
#include "geometry/model/point.h"
#include "geometry/operators/geodetic/buffer/operator_geodesic_buffer.h"
#include "geometry/operators/geodetic/measure/operator_geodetic_area.h"
#include "geometry/operators/geodetic/measure/operator_geodetic_distance.h"
#include "geometry/operators/geodetic/measure/operator_geodetic_length.h"
#include "geometry/spatial_reference/geodetic_curve.h"
#include "geometry/spatial_reference/spatial_reference.h"

using namespace Kaldo_pelltide::Geometry;

static int failures = 0;

static void check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

static std::shared_ptr<Geometry> from_wkt(const char* wkt) {
  return Operator_import_from_WKT::local()->execute(0, Geometry::Geometry_type(0), wkt, nullptr);
}

int main() {
  std::shared_ptr<Spatial_reference> wgs84 = Spatial_reference::create(4326);

  // One degree along the equator is a * pi / 180 on any ellipsoid of radius a.
  const Point origin(0, 0), east(1, 0);
  const double metres =
      Operator_geodetic_distance::local()->execute(origin, east, wgs84, Geodetic_curve::geodesic, nullptr);
  std::printf("one degree of the equator: %.6f m\n", metres);
  check(std::fabs(metres - 111319.490793) < 1e-5, "the geodesic distance");
  const double length = Operator_geodetic_length::local()->execute(*from_wkt("LINESTRING (0 0, 1 0, 1 1)"), wgs84,
                                                                   Geodetic_curve::geodesic, nullptr);
  check(std::fabs(length - (111319.490793 + 110574.388558)) < 1e-3, "the geodetic length of a line");

  // The one-degree cell at the equator: 12308.778361 square kilometres.
  const double area = Operator_geodetic_area::local()->execute(*from_wkt("POLYGON ((0 0, 0 1, 1 1, 1 0, 0 0))"), wgs84,
                                                               Geodetic_curve::geodesic, nullptr);
  std::printf("the cell: %.0f square metres\n", area);
  check(std::fabs(std::fabs(area) - 12308778361.0) < 1e3, "the geodetic area");

  // A geodesic buffer of 1 km around a point, a polygon in degrees of about pi square kilometres.
  std::shared_ptr<Geometry> disc = Operator_geodesic_buffer::local()->execute(
      std::make_shared<Point>(10, 50), wgs84, Geodetic_curve::geodesic, 1000.0, NAN, false, nullptr);
  const double disc_area = Operator_geodetic_area::local()->execute(*disc, wgs84, Geodetic_curve::geodesic, nullptr);
  check(disc->get_geometry_type() == Geometry::polygon &&
            std::fabs(std::fabs(disc_area) / (Kaldo_pelltide::Common::pi * 1e6) - 1) < 0.005,
        "the geodesic buffer");

  // Notations of points given in the reference's own coordinates.
  const std::vector<Point_2D> points = {Point_2D(10, 50)};
  const std::string mgrs = wgs84->to_military_grid(mgrs_automatic, 5, false, false, points).at(0);
  const std::string utm = wgs84->to_universal_transverse_mercator(utm_north_south, true, points).at(0);
  const std::string dms = wgs84->to_degree_minute_second({Point_2D(10.25, 50.5)}, 2).at(0);
  std::printf("MGRS %s, UTM %s, DMS %s\n", mgrs.c_str(), utm.c_str(), dms.c_str());
  check(mgrs == "32UNA7166639109", "MGRS");
  // Zone, hemisphere, easting and northing in whole metres, cut as MGRS cuts its digits.
  check(utm == "32N 571666 5539109", "UTM");
  const Point_2D read = wgs84->from_degree_minute_second({dms}).at(0);
  check(std::fabs(read.x - 10.25) < 1e-9 && std::fabs(read.y - 50.5) < 1e-9, "DMS read back");

  return failures == 0 ? 0 : 1;
}
