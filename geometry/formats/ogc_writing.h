// What the WKT and WKB writers share: the check of the export flags against
// the geometry type, the ordinates a geometry's flags let through, and the
// grouping of a polygon's rings into OGC polygons. Stateless.
#pragma once

#include <cstddef>
#include <vector>

#include "geometry/model/geometry.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Multi_path_impl;

namespace Ogc_writing {

/// Throws std::invalid_argument (empty message) when the flags carry a
/// single- or multi-part form that does not fit the geometry type.
void check_flags(int export_flags, Geometry::Geometry_type type);

/// Throws std::invalid_argument "export_as_polygon: a multipolygon of <n>
/// polygons cannot be written as one POLYGON" when the flags ask for one
/// POLYGON and the polygon holds n > 1 OGC polygons.
void check_single_polygon(int export_flags, size_t polygons);

/// The ordinates written beyond x and y.
struct Ordinates {
  Ordinates(int export_flags, const Geometry& geometry);
  bool z, m;
};

/// The first ring of each OGC polygon, ascending: ring 0, then every later
/// ring marked as the first ring of a polygon (the marks refreshed from the
/// ring areas when stale). Every ring belongs to one group, so none is lost
/// when ring 0 is no outer ring. Empty for a polygon without rings.
std::vector<int> polygon_starts(const Multi_path_impl& polygon);

}  // namespace Ogc_writing
}  // namespace Geometry
}  // namespace Kaldo_pelltide
