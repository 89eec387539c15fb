#include "geometry/operators/offset/operator_offset.h"

#include <utility>

#include "geometry/index/internal_utils.h"
#include "geometry/operators/offset/construct_offset.h"

namespace Kaldo_pelltide {
namespace Geometry {

std::shared_ptr<Geometry_cursor> Operator_offset_local::execute(
    const std::shared_ptr<Geometry_cursor>& geometries, const std::shared_ptr<Spatial_reference>& spatial_reference,
    double distance, Join_type join, double bevel_ratio, double flatten_error, Progress_tracker* tracker) {
  return std::make_shared<OperatorOffsetCursor>(geometries, spatial_reference, tracker, distance, bevel_ratio, join,
                                                flatten_error);
}

std::shared_ptr<Geometry> Operator_offset_local::execute(const std::shared_ptr<Geometry>& geometry,
                                                         const std::shared_ptr<Spatial_reference>& spatial_reference,
                                                         double distance, Join_type join, double bevel_ratio,
                                                         double flatten_error, Progress_tracker* tracker) {
  OperatorOffsetCursor cursor(nullptr, spatial_reference, tracker, distance, bevel_ratio, join, flatten_error);
  return cursor.offset(geometry);
}

OperatorOffsetCursor::OperatorOffsetCursor(std::shared_ptr<Geometry_cursor> geometries,
                                           std::shared_ptr<Spatial_reference> spatial_reference,
                                           Progress_tracker* tracker, double distance, double bevel_ratio,
                                           Operator_offset::Join_type join, double flatten_error)
    : input_(std::move(geometries)),
      spatial_reference_(std::move(spatial_reference)),
      progress_tracker_(tracker),
      distance_(distance),
      bevel_ratio_(bevel_ratio),
      join_(join),
      flatten_error_(flatten_error) {}

std::shared_ptr<Geometry> OperatorOffsetCursor::next() {
  std::shared_ptr<Geometry> geometry = input_ ? input_->next() : nullptr;
  if (!geometry) return nullptr;
  geometry_progress(progress_tracker_);
  geometry_ID_ = input_->get_geometry_ID();
  return offset(geometry);
}

std::shared_ptr<Geometry> OperatorOffsetCursor::offset(const std::shared_ptr<Geometry>& geometry) {
  if (geometry) Internal_utils::check_xy_range(*geometry);
  double flatten_error = flatten_error_;
  if (flatten_error <= 0 && geometry)
    flatten_error = Internal_utils::calculate_tolerance_from_geometry(spatial_reference_, *geometry, false);
  return Construct_offset::execute(geometry, distance_, join_, bevel_ratio_, flatten_error, &progress_tracker_);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
