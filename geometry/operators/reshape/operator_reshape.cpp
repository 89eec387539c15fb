/*
 * Runs the coordinate range check on the shape and then on the reshaper before any reshaping work
 * starts, and passes back whatever Reshaper::reshape gives, so a null result reaches the caller as
 * it is.
 */
#include "geometry/operators/reshape/operator_reshape.h"

#include "geometry/index/internal_utils.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/reshape/reshaper.h"

namespace Kaldo_pelltide {
namespace Geometry {

std::shared_ptr<Multi_path> Operator_reshape_local::execute(const Multi_path& shape, const Polyline& reshaper,
                                                            const std::shared_ptr<Spatial_reference>& spatial_reference,
                                                            Progress_tracker* tracker) {
  Internal_utils::check_xy_range(shape);
  Internal_utils::check_xy_range(reshaper);
  return Reshaper::reshape(shape, reshaper, spatial_reference, tracker);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
