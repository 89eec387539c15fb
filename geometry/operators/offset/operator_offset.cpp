#include "geometry/operators/offset/operator_offset.h"

#include <cmath>
#include <utility>

#include "geometry/core/envelope_2d.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/multi_path_impl.h"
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

namespace {

// How far the offset by d moves the geometry's lines beyond its envelope:
// paths move sideways by |d|; of an area only the rings that grow, the
// exterior rings for a negative distance and the holes for a positive one
// (an envelope grows only mitred by a positive distance).
double outward_growth(const Geometry& geometry, double d, Operator_offset::Join_type join) {
  const int type = geometry.get_geometry_type();
  if (type == Geometry::envelope) return d > 0 && join == Operator_offset::join_miter ? d : 0;
  if (type != Geometry::polygon || d < 0) return std::fabs(d);
  const auto& rings = static_cast<const Multi_path_impl&>(*geometry.get_impl_());
  for (int ring = 0; ring < rings.get_path_count(); ++ring)
    if (rings.calculate_ring_area_2D(ring) < 0) return d;
  return 0;
}

}  // namespace

std::shared_ptr<Geometry> OperatorOffsetCursor::offset(const std::shared_ptr<Geometry>& geometry) {
  // The offset refuses what the buffer refuses: a distance that is not
  // finite, and a result that would reach beyond the coordinate limit
  // (vertices at ±1e200, an infinite area). Points keep their own refusal.
  Envelope_2D box;
  double growth = 0;
  if (geometry && geometry->get_dimension() >= 1) {
    geometry->query_loose_envelope(box);
    growth = outward_growth(*geometry, distance_, join_);
  }
  Internal_utils::check_distance_reach(distance_, box, growth);
  if (geometry) Internal_utils::check_xy_range(*geometry);
  double flatten_error = flatten_error_;
  if (flatten_error <= 0 && geometry)
    flatten_error = Internal_utils::calculate_tolerance_from_geometry(spatial_reference_, *geometry, false);
  return Construct_offset::execute(geometry, distance_, join_, bevel_ratio_, flatten_error, &progress_tracker_);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
