// Projection with the engine: spatial references from well-known IDs and
// from well-known text, points and a polygon projected and back, and a datum
// change chosen with and without an area of interest. Spatial references and
// transformations are immutable shared objects; the project operator is a
// shared object of the process-wide factory.
// Checks its own answers and exits non-zero on a mismatch.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/numeric_constants.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "geometry/formats/wkt/operator_import_from_wkt.h"
#include "geometry/model/geometry.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/composite_geographic_transformation.h"
#include "geometry/spatial_reference/geographic_transformation.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"

using namespace Kaldo_pelltide::Geometry;

static int failures = 0;

static void check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

static bool near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

int main() {
  // By well-known ID: WGS 84 in degrees, Web Mercator and UTM zone 33 north in metres.
  std::shared_ptr<Spatial_reference> wgs84 = Spatial_reference::create(4326);
  std::shared_ptr<Spatial_reference> web = Spatial_reference::create(3857);
  std::shared_ptr<Spatial_reference> utm33 = Spatial_reference::create(32633);
  check(wgs84->get_ID() == 4326 && web->get_ID() == 3857, "references by ID");

  // By well-known text: the text of zone 33 read back gives the same system.
  std::shared_ptr<Spatial_reference> from_text = Spatial_reference::create(utm33->get_text());
  std::printf("zone 33: %.60s...\n", from_text->get_text().c_str());
  check(from_text->get_text() == utm33->get_text(), "a reference from its text");

  // Points: Operator_project::transform on an array, through a transformation.
  auto project = Operator_project::local();
  std::shared_ptr<Projection_transformation> to_web = Projection_transformation::create(wgs84, web);
  const Point_2D lon_lat[2] = {Point_2D(10, 50), Point_2D(-120, -33)};
  Point_2D xy[2];
  check(project->transform(to_web, lon_lat, 2, xy) == 2, "two points projected");
  std::printf("(10, 50) in Web Mercator: (%.3f, %.3f)\n", xy[0].x, xy[0].y);
  // Spherical Mercator on a = 6378137: x = a * lon, y = a * ln(tan(pi/4 + lat/2)).
  const double a = 6378137.0, radians = Kaldo_pelltide::Common::pi / 180.0;
  for (int i = 0; i < 2; ++i) {
    check(near(xy[i].x, a * lon_lat[i].x * radians, 1e-6) &&
              near(xy[i].y, a * std::log(std::tan(Kaldo_pelltide::Common::pi / 4 + lon_lat[i].y * radians / 2)), 1e-6),
          "a point on the Mercator formulas");
  }

  // A polygon into zone 33 and back; its planar area there is in square metres.
  std::shared_ptr<Geometry> cell = Operator_import_from_WKT::local()->execute(
      0, Geometry::Geometry_type(0), "POLYGON ((14 50, 15 50, 15 51, 14 51, 14 50))", nullptr);
  std::shared_ptr<Projection_transformation> to_utm = Projection_transformation::create(wgs84, utm33);
  std::shared_ptr<Geometry> in_metres = project->execute(cell, to_utm, nullptr);
  std::shared_ptr<Geometry> back = project->execute(in_metres, to_utm->get_inverse(), nullptr);
  std::printf("the cell in zone 33: %.0f square metres\n", in_metres->calculate_area_2D());
  check(near(in_metres->calculate_area_2D() / 1e6, 7900, 200), "the cell covers about 7900 square kilometres");
  check(back->equals(*cell, 1e-8), "the polygon projected back");

  // A datum change, NAD 1927 to WGS 84: without an area the engine's default
  // steps; with an area of interest (southern Florida) the best steps there.
  std::shared_ptr<Spatial_reference> nad27 = Spatial_reference::create(4267);
  const Envelope_2D florida(-82, 26, -80, 28);
  std::shared_ptr<Projection_transformation> default_steps = Projection_transformation::create(nad27, wgs84);
  std::shared_ptr<Projection_transformation> area_steps = Projection_transformation::create(nad27, wgs84, florida);
  for (const auto& t : {default_steps, area_steps}) {
    std::shared_ptr<Composite_geographic_transformation> steps = t->get_geographic_transformations();
    check(steps && steps->count() > 0, "a datum change has steps");
    if (!steps) continue;
    std::printf("steps:");
    for (int i = 0; i < steps->count(); ++i) std::printf(" %d", steps->get_geog_tran(i)->get_ID());
    Point_2D shifted;
    const Point_2D miami(-80.2, 25.8);
    project->transform(t, &miami, 1, &shifted);
    std::printf("; Miami moves by (%.6f, %.6f) degrees\n", shifted.x - miami.x, shifted.y - miami.y);
    // A few tens of metres: well under a thousandth of a degree, never zero.
    check(shifted.x != miami.x && near(shifted.x, miami.x, 1e-3) && near(shifted.y, miami.y, 1e-3),
          "the shift of a datum change");
  }
  std::vector<std::shared_ptr<Composite_geographic_transformation>> best =
      Composite_geographic_transformation::query_gt_list(nad27, wgs84, florida, 1);
  check(!best.empty() && area_steps->get_geographic_transformations()->equals(*best[0]),
        "the area's steps are the best listed for it");

  return failures == 0 ? 0 : 1;
}
