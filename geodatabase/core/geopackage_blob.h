// The GeoPackage geometry blob a writer stores in a GeoPackage's geometry
// column: the "GP" header (version 0, flags, SRS id, the xy envelope) and
// then the geometry's well-known binary, little-endian throughout. The spatial
// SQL reads these blobs (spatial indexes, validity, extents); this is the
// other direction. Stateless: any thread. Its WKB holds a polygon's rings as
// the engine does; for an OGC-valid blob, pass the polygon through
// Operator_simplify_OGC first (see Operator_export_to_WKB).
#pragma once

#include <vector>

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
}  // namespace Geometry

namespace Geodatabase {

/// The blob of `geometry` with `srs_id` (a gpkg_spatial_ref_sys id). An empty
/// geometry has the empty flag and no envelope; any other the xy envelope.
/// `wkb_export_flags` are the WKB writer's (geometry/formats/ogc_flags.h).
/// A GeoPackage geometry column of one type holds blobs of that type only,
/// and the blob is made before it is bound to its column, so the flags say
/// the column's type: the defaults write a polygon as a MULTIPOLYGON and a
/// polyline as a MULTILINESTRING (for columns of those types, or GEOMETRY);
/// a POLYGON column takes export_as_polygon, a LINESTRING column
/// export_as_line_string, a POINT column a multipoint of one vertex with
/// export_as_point, a MULTIPOINT column a point with export_as_multi_point.
/// A shape of more parts than the flag's type holds is refused
/// (std::invalid_argument); the WKB writer's other failures pass on too.
std::vector<unsigned char> geopackage_geometry_blob(const Geometry::Geometry& geometry, int srs_id,
                                                    int wkb_export_flags = 0);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
