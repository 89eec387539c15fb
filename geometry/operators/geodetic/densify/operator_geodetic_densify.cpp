/*
 * Both operators reduce to one lazy cursor: the cursor forms of execute only build it, and the
 * single-geometry forms wrap their geometry in a one-item input and take the first result.
 * Arguments are checked while the cursor is being constructed, so bad ones throw from execute
 * before any geometry is pulled. The work happens in next, which pulls one geometry, records its
 * ID, checks its coordinates and hands it to Geodetic_densify::densify.
 */
#include "geometry/operators/geodetic/densify/operator_geodetic_densify.h"

#include <stdexcept>

#include "geometry/core/geometry_exception.h"
#include "geometry/index/internal_utils.h"
#include "geometry/operators/geodetic/geodetic_densify.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// Arguments checked in this order, so a positive third limit is reported
// even with a null reference.
Progress_tracker checked_progress(const std::shared_ptr<Spatial_reference>& sr, Geodetic_curve::Type type,
                                  double max_segment_length, double max_deviation, double third_limit,
                                  Progress_tracker* progress) {
  // The cursor keeps this tracker as a member, because next passes its address to densify on each
  // call.
  Progress_tracker copy(progress);
  if (third_limit > 0) throw_geometry_exception(Geometry_exception::not_implemented);
  // Neither operator here can reach this throw: one passes a deviation of -1, the other the type
  // shape_preserving. It guards direct construction of the cursor.
  if (type != Geodetic_curve::shape_preserving && max_deviation > 0)
    throw_geometry_exception(Geometry_exception::not_implemented);
  if (!sr || sr->get_coordinate_system_type() == Spatial_reference::local) throw std::invalid_argument("");
  // The negated comparisons make NaN count as no limit. A length of 0 with a deviation of 5
  // passes, while a NaN length with a deviation of -1 throws.
  if (!(max_segment_length > 0) && !(max_deviation > 0)) throw std::invalid_argument("");
  return copy;
}

std::shared_ptr<Geometry> first_of(const std::shared_ptr<Geometry_cursor>& cursor) { return cursor->next(); }

}  // namespace

std::shared_ptr<Geometry_cursor> Operator_geodetic_densify_by_length_local::execute(
    const std::shared_ptr<Geometry_cursor>& geometries, double max_segment_length,
    const std::shared_ptr<Spatial_reference>& sr, Geodetic_curve::Type type, Progress_tracker* progress) {
  // The two -1 values switch off the deviation and the third limit, so only the length check can
  // still fail on a limit.
  return std::make_shared<Operator_geodetic_densify_cursor>(geometries, sr, type, max_segment_length, -1, -1,
                                                            progress);
}

std::shared_ptr<Geometry> Operator_geodetic_densify_by_length_local::execute(
    const std::shared_ptr<Geometry>& geometry, double max_segment_length,
    const std::shared_ptr<Spatial_reference>& sr, Geodetic_curve::Type type, Progress_tracker* progress) {
  // The input cursor is a local that must outlive the densify cursor. It does, since that cursor
  // is a temporary destroyed at the end of the return statement.
  Simple_geometry_cursor input(geometry);
  return first_of(execute(borrowed_cursor(input), max_segment_length, sr, type, progress));
}

std::shared_ptr<Geometry_cursor> Operator_shape_preserving_densify_local::execute(
    const std::shared_ptr<Geometry_cursor>& geometries, const std::shared_ptr<Spatial_reference>& sr,
    double max_segment_length, double max_deviation, double third_limit, Progress_tracker* progress) {
  return std::make_shared<Operator_geodetic_densify_cursor>(geometries, sr, Geodetic_curve::shape_preserving,
                                                            max_segment_length, max_deviation, third_limit, progress);
}

std::shared_ptr<Geometry> Operator_shape_preserving_densify_local::execute(
    const std::shared_ptr<Geometry>& geometry, const std::shared_ptr<Spatial_reference>& sr,
    double max_segment_length, double max_deviation, double third_limit, Progress_tracker* progress) {
  Simple_geometry_cursor input(geometry);
  return first_of(execute(borrowed_cursor(input), sr, max_segment_length, max_deviation, third_limit, progress));
}

Operator_geodetic_densify_cursor::Operator_geodetic_densify_cursor(const std::shared_ptr<Geometry_cursor>& geometries,
                                                                   const std::shared_ptr<Spatial_reference>& sr,
                                                                   Geodetic_curve::Type type,
                                                                   double max_segment_length, double max_deviation,
                                                                   double third_limit, Progress_tracker* progress)
    : input_(geometries),
      sr_(sr),
      type_(type),
      max_segment_length_(max_segment_length),
      max_deviation_(max_deviation),
      third_limit_(third_limit),
      progress_(checked_progress(sr, type, max_segment_length, max_deviation, third_limit, progress)) {}

// A null input cursor behaves like an empty one. At the end the ID of the last geometry stays in
// place, and before the first call it is -1.
std::shared_ptr<Geometry> Operator_geodetic_densify_cursor::next() {
  std::shared_ptr<Geometry> geometry = input_ ? input_->next() : nullptr;
  if (!geometry) return nullptr;
  geometry_ID_ = input_->get_geometry_ID();
  // The check sees the geometry in its own coordinates, before any clipping or projection. If it
  // throws, the ID already belongs to the rejected geometry.
  Internal_utils::check_xy_range(*geometry);
  return geodetic_densify(geometry);
}

std::shared_ptr<Geometry> Operator_geodetic_densify_cursor::geodetic_densify(const std::shared_ptr<Geometry>& geometry) {
  // The third limit is not passed on, since the constructor has refused any positive value.
  return Geodetic_densify::densify(geometry, sr_, type_, max_segment_length_, max_deviation_, &progress_);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
