// Geometry with the engine: read WKT and geometry JSON, intersect, unite,
// buffer and relate, write WKT, WKB and JSON. Every operation is an operator,
// a shared object of the process-wide factory: Operator_<name>::local().
// Checks its own answers and exits non-zero on a mismatch.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

// [readme: Start here]
#include "geometry/formats/wkt/operator_export_to_wkt.h"
#include "geometry/formats/wkt/operator_import_from_wkt.h"
#include "geometry/model/geometry.h"
#include "geometry/operators/overlay/operator_intersection.h"
#include "geometry/operators/overlay/operator_union.h"
// [end-readme]
#include "common/numeric_constants.h"
#include "geometry/formats/json/operator_export_to_json.h"
#include "geometry/formats/json/operator_import_from_json.h"
#include "geometry/formats/ogc_flags.h"
#include "geometry/formats/wkb/operator_export_to_wkb.h"
#include "geometry/model/map_geometry.h"
#include "geometry/operators/buffer/operator_buffer.h"
#include "geometry/operators/predicates/operator_relate.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/storage/byte_buffer.h"

static int failures = 0;

static void check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

int main() {
  // [readme: Start here]
  using namespace Kaldo_pelltide::Geometry;

  // Two squares overlapping in a 1 x 1 corner, no spatial reference.
  std::shared_ptr<Geometry> a = Operator_import_from_WKT::local()->execute(
      0, Geometry::Geometry_type(0), "POLYGON ((0 0, 2 0, 2 2, 0 2, 0 0))", nullptr);
  std::shared_ptr<Geometry> b = Operator_import_from_WKT::local()->execute(
      0, Geometry::Geometry_type(0), "POLYGON ((1 1, 3 1, 3 3, 1 3, 1 1))", nullptr);

  std::shared_ptr<Geometry> both = Operator_intersection::local()->execute(a, b, nullptr, nullptr);
  std::shared_ptr<Geometry> either = Operator_union::local()->execute(a, b, nullptr, nullptr);
  std::string wkt = Operator_export_to_WKT::local()->execute(0, *both, nullptr);
  std::printf("intersection %s, area %g; union area %g\n", wkt.c_str(), both->calculate_area_2D(),
              either->calculate_area_2D());
  // [end-readme]
  check(both->calculate_area_2D() == 1.0, "the intersection covers 1");
  check(either->calculate_area_2D() == 7.0, "the union covers 7");
  // Polygons are written as MULTIPOLYGON unless the flag export_as_polygon asks otherwise.
  check(wkt == "MULTIPOLYGON (((1 1, 2 1, 2 2, 1 2, 1 1)))", "the intersection written as WKT");
  check(Operator_export_to_WKT::local()->execute(export_as_polygon, *both, nullptr) ==
            "POLYGON ((1 1, 2 1, 2 2, 1 2, 1 1))",
        "the intersection written as a WKT POLYGON");

  // Geometry JSON: the geometry and, when the object has one, its spatial reference.
  std::shared_ptr<Map_geometry> read = Operator_import_from_JSON::local()->execute(
      0, Geometry::Geometry_type(0), R"({"x": 1.5, "y": 1.5, "spatialReference": {"wkid": 4326}})", nullptr);
  check(read && read->geometry && read->geometry->get_geometry_type() == Geometry::point, "JSON gives a point");
  check(read && read->spatial_reference && read->spatial_reference->get_ID() == 4326,
        "JSON gives its spatial reference");

  // Relations by DE-9IM pattern: the point lies in the intersection's interior.
  auto relate = Operator_relate::local();
  check(relate->execute(*read->geometry, *both, nullptr, "T*F**F***", nullptr), "the point is within");
  check(!relate->execute(*a, *b, nullptr, "FF*FF****", nullptr), "the squares are not disjoint");

  // A buffer of 1 around the point: a polygon close to a circle of area pi.
  std::shared_ptr<Geometry> disc = Operator_buffer::local()->execute(read->geometry, nullptr, 1.0, nullptr);
  check(std::fabs(disc->calculate_area_2D() - Kaldo_pelltide::Common::pi) < 0.01, "the buffer's area is about pi");

  // WKB: one little-endian record, here as a POLYGON: byte order 1, type 3,
  // one ring of five points (9 + 4 + 5 * 16 bytes).
  std::shared_ptr<Byte_buffer> wkb = Operator_export_to_WKB::local()->execute(export_as_polygon, *both, nullptr);
  check(wkb->size() == 93 && wkb->read_byte(0) == 1 && wkb->read_int32(1) == 3, "the WKB record of one ring");

  // JSON out, with the spatial reference.
  std::string json =
      Operator_export_to_JSON::local()->execute(0, read->geometry.get(), read->spatial_reference.get(), nullptr);
  std::printf("%s\n", json.c_str());
  check(json == R"({"x":1.5,"y":1.5,"spatialReference":{"wkid":4326}})", "the point written as JSON");

  return failures == 0 ? 0 : 1;
}
