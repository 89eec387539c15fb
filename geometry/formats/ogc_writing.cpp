/*
 * Decides what an OGC writer may put out for a geometry: which form flags fit its type, which
 * ordinates accompany x and y, and at which rings its polygons begin.
 */
#include "geometry/formats/ogc_writing.h"

#include <stdexcept>
#include <string>

#include "geometry/formats/ogc_flags.h"
#include "geometry/model/multi_path_impl.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace Ogc_writing {

// Gathers the forms foreign to the type in one mask and tests it once. For a polygon the mask is 1
// | 2 | 4 | 8 = 15, so export_as_line_string (4) throws and export_as_polygon (16) passes. Types
// not listed keep mask 0 and pass with any flags.
void check_flags(int export_flags, Geometry::Geometry_type type) {
  int refused = 0;
  switch (type) {
    case Geometry::point:
    case Geometry::multi_point:
      refused = export_as_line_string | export_as_multi_line_string | export_as_polygon | export_as_multi_polygon;
      break;
    case Geometry::polyline:
      refused = export_as_point | export_as_multi_point | export_as_polygon | export_as_multi_polygon;
      break;
    case Geometry::polygon:
    case Geometry::envelope:
      refused = export_as_point | export_as_multi_point | export_as_line_string | export_as_multi_line_string;
      break;
    default:
      break;
  }
  if ((export_flags & refused) != 0) throw std::invalid_argument("");
}

void check_single_polygon(int export_flags, size_t polygons) {
  if ((export_flags & export_as_polygon) != 0 && polygons > 1)
    throw std::invalid_argument("export_as_polygon: a multipolygon of " + std::to_string(polygons) +
                                " polygons cannot be written as one POLYGON");
}

Ordinates::Ordinates(int export_flags, const Geometry& geometry)
    : z(geometry.has_attribute(Vertex_description::z) && (export_flags & export_strip_zs) == 0),
      m(geometry.has_attribute(Vertex_description::m) && (export_flags & export_strip_ms) == 0) {}

std::vector<int> polygon_starts(const Multi_path_impl& polygon) {
  std::vector<int> starts;
  const int rings = polygon.get_path_count();
  if (rings == 0) return starts;
  // Ring 0 goes in without a look at its mark. With four rings and marks on 2 and 3, the result is
  // 0, 2, 3.
  starts.push_back(0);
  for (int ring = 1; ring < rings; ++ring)
    if (polygon.is_exterior_ring(ring)) starts.push_back(ring);
  return starts;
}

}  // namespace Ogc_writing
}  // namespace Geometry
}  // namespace Kaldo_pelltide
