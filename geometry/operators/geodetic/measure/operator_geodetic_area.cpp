/*
 * Runs one geodetic area call on a calculator built on the stack, which holds all the working
 * state of the call and is dropped on return.
 */
#include "geometry/operators/geodetic/measure/operator_geodetic_area.h"

#include "geometry/operators/geodetic/measure/geodetic_area_calculator.h"

namespace Kaldo_pelltide {
namespace Geometry {

double Operator_geodetic_area_local::execute(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr,
                                             Geodetic_curve::Type curve, Progress_tracker* progress) {
  Geodetic_area_calculator calculator(sr, curve, progress);
  return calculator.calculate(geometry);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
