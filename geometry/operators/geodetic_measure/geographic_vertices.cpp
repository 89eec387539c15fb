/*
 * Moves x coordinates outside the pannable extent back into one period first, while they are still
 * in the unit of that extent, and only then unprojects all vertices in place.
 */
#include "geometry/operators/geodetic_measure/geographic_vertices.h"

#include <cmath>
#include <limits>

#include "geometry/model/envelope_2d.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/spatial_reference/projection_utils.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"

namespace Kaldo_pelltide {
namespace Geometry {

void to_geographic_vertices(const std::shared_ptr<Spatial_reference>& sr, Multi_vertex_geometry& geometry) {
  if (sr->is_pannable()) {
    // One world: the measures compare and join vertices in one period.
    const Envelope_2D extent = sr->get_pannable_extent();
    const double width = extent.xmax - extent.xmin;
    for (int i = 0, n = geometry.get_point_count(); i < n; ++i) {
      Point_2D p = geometry.get_xy(i);
      if (p.x < extent.xmin || p.x >= extent.xmax) {
        // Whole widths only, and xmax itself wraps to xmin: with an extent of -180 to 180, x = 190
        // gives floor(370 / 360) = 1 and becomes -170.
        p.x -= std::floor((p.x - extent.xmin) / width) * width;
        geometry.set_xy(i, p);
      }
    }
  }
  if (sr->get_coordinate_system_type() == Spatial_reference::projected)
    Projection_utils::PE_proj_to_geog_center(static_cast<Spatial_reference_impl&>(*sr),
                                             std::numeric_limits<double>::quiet_NaN(), geometry);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
