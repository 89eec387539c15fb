#include "geometry/operators/reshape/operator_reshape.h"

#include "geometry/operators/reshape/reshaper.h"

namespace Kaldo_pelltide {
namespace Geometry {

std::shared_ptr<Multi_path> Operator_reshape_local::execute(const Multi_path& shape, const Polyline& reshaper,
                                                            const std::shared_ptr<Spatial_reference>& spatial_reference,
                                                            Progress_tracker* tracker) {
  return Reshaper::reshape(shape, reshaper, spatial_reference, tracker);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
