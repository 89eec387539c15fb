// Pole preparation of geodesic buffer outlines. Until outlines that reach a
// pole are rebuilt here, every outline is taken as it was traced.
#include <cmath>
#include <limits>

#include "geometry/operators/geodetic_buffer/geodesic_bufferer.h"

namespace Kaldo_pelltide {
namespace Geometry {

bool Geodesic_bufferer::check_and_prep_for_pole_(double, Polygon*) const { return false; }

bool Geodesic_bufferer::buffer_segment_(const Points&, double, double, Polygon*) const { return false; }

void Geodesic_bufferer::query_crossing_azimuths_(double, double, double, double, const Point_2D&, double, double,
                                                 const Point_2D&, double& crossing_1, double& crossing_2) {
  crossing_1 = crossing_2 = std::numeric_limits<double>::quiet_NaN();
}

bool Geodesic_bufferer::Geometry_cursor_for_multi_path::check_and_prep_segment_for_pole_(Polygon*) { return false; }

}  // namespace Geometry
}  // namespace Kaldo_pelltide
