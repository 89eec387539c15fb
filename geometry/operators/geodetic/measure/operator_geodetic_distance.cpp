/*
 * Checks the arguments of a geodetic distance call, turns single points into multipoints and
 * leaves the search to a calculator made for this call. That way the calculator has only one kind
 * of geometry to handle.
 */
#include "geometry/operators/geodetic/measure/operator_geodetic_distance.h"

#include <stdexcept>

#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/operators/geodetic/measure/geodetic_distance_calculator.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// A point as a one-point multipoint; a multipoint as it is (not owned).
std::shared_ptr<const Geometry> as_multi_point_(const Geometry& geometry) {
  if (geometry.get_geometry_type() == Geometry::multi_point)
    return std::shared_ptr<const Geometry>(std::shared_ptr<const Geometry>(), &geometry);
  // The cast to Point below relies on execute having already rejected everything that is not
  // point-like.
  auto multi_point = std::make_shared<Multi_point>(geometry.get_description());
  multi_point->add(static_cast<const Point&>(geometry));
  return multi_point;
}

}  // namespace

double Operator_geodetic_distance_local::execute(const Geometry& geometry_1, const Geometry& geometry_2,
                                                 const std::shared_ptr<Spatial_reference>& sr,
                                                 Geodetic_curve::Type curve_type, Progress_tracker*) {
  if (!sr || sr->get_coordinate_system_type() == Spatial_reference::local) throw std::invalid_argument("");
  // This test comes before the one for emptiness, so an empty polygon throws rather than returning
  // 0.
  if (!Geometry::is_point_like(geometry_1.get_geometry_type()) ||
      !Geometry::is_point_like(geometry_2.get_geometry_type()))
    throw std::invalid_argument("geodetic_distance: Only point and multipoints are presently supported.");
  if (geometry_1.is_empty() || geometry_2.is_empty()) return 0;
  // The caller's tracker is not handed on.
  GeodeticDistanceCalculator calculator(sr, curve_type, nullptr);
  // The temporary multipoints live until the end of this full expression, so the references passed
  // to calculate stay valid throughout.
  return calculator.calculate(*as_multi_point_(geometry_1), *as_multi_point_(geometry_2));
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
