// The flags of the OGC formats (well-known text and binary): one export-flag
// word shared by the WKT and WKB writers, one import-flag word shared by
// their readers. Constants only.
#pragma once

namespace Kaldo_pelltide {
namespace Geometry {

/// Export flags; they may be combined. A flag that does not fit the geometry
/// type is refused by the writers.
enum Ogc_export_flags : int {
  export_defaults = 0,
  export_as_point = 1,              // a multipoint as a POINT (at most one vertex)
  export_as_multi_point = 2,        // a point as a MULTIPOINT of one member
  export_as_line_string = 4,        // a polyline as a LINESTRING (at most one path)
  export_as_multi_line_string = 8,  // the default for polylines
  export_as_polygon = 16,           // a polygon as a POLYGON (at most one OGC polygon)
  export_as_multi_polygon = 32,     // an envelope as a MULTIPOLYGON
  export_strip_zs = 64,
  export_strip_ms = 128,
  export_fail_if_not_simple = 4096,     // polygons must be known strongly simple (polylines, for WKB, simple)
  export_precision_reduction = 0xE000,  // WKT: 17 significant digits less these bits' value
};

/// Import flags.
enum Ogc_import_flags : int {
  import_defaults = 0,
  import_non_trusted = 2,  // do not declare a polygon simple
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
