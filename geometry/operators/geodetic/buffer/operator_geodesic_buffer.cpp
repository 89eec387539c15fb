/*
 * Turns geometries into geodesic buffers one at a time, on demand. The single-geometry call wraps
 * its input in a cursor and goes through the cursor form, so both share the same checks and the
 * same buffering path. Bad arguments are rejected when the buffer cursor is built; vertices and
 * the distance list are checked only as each geometry is pulled. A requested union is a further
 * cursor laid over the buffers.
 */
#include "geometry/operators/geodetic/buffer/operator_geodesic_buffer.h"

#include <stdexcept>

#include "geometry/core/geometry_exception.h"
#include "geometry/index/internal_utils.h"
#include "geometry/operators/geodetic/buffer/geodesic_bufferer.h"
#include "geometry/operators/overlay/operator_union.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geometry {

std::shared_ptr<Geometry> Operator_geodesic_buffer::execute(const std::shared_ptr<Geometry>& geometry,
                                                            const std::shared_ptr<Spatial_reference>& sr,
                                                            Geodetic_curve::Type curve_type, double distance,
                                                            double max_deviation, bool union_result,
                                                            Progress_tracker* progress) {
  Simple_geometry_cursor input(geometry);
  // The cursor is lazy and reads from input, a local of this function, so next() has to run before
  // the return; handing the cursor itself out would leave it reading a dead object.
  return execute(borrowed_cursor(input), sr, curve_type, std::vector<double>{distance}, max_deviation, false, union_result, progress)
      ->next();
}

std::shared_ptr<Geometry_cursor> Operator_geodesic_buffer_local::execute(
    const std::shared_ptr<Geometry_cursor>& geometries, const std::shared_ptr<Spatial_reference>& sr,
    Geodetic_curve::Type curve_type, const std::vector<double>& distances, double max_deviation, bool second_flag,
    bool union_result, Progress_tracker* progress) {
  // Built before the union choice, so a bad spatial reference or null cursor throws from this call
  // in both modes.
  std::shared_ptr<Geometry_cursor> buffers = std::make_shared<Operator_geodesic_buffer_cursor>(
      geometries, sr, curve_type, distances, max_deviation, false, second_flag, progress);
  if (!union_result) return buffers;
  // A failing buffer reaches the caller rather than ending as the union's null.
  return OperatorUnionCursor::rethrowing_failures(Operator_union::local()->execute(buffers, sr, progress));
}

Operator_geodesic_buffer_cursor::Operator_geodesic_buffer_cursor(const std::shared_ptr<Geometry_cursor>& geometries,
                                                                 const std::shared_ptr<Spatial_reference>& sr,
                                                                 Geodetic_curve::Type curve_type,
                                                                 const std::vector<double>& distances,
                                                                 double max_deviation, bool first_flag,
                                                                 bool second_flag, Progress_tracker* progress)
    : geometries_(geometries),
      sr_(sr),
      curve_type_(curve_type),
      progress_(progress),
      distances_(distances),
      max_deviation_(max_deviation),
      first_flag_(first_flag),
      second_flag_(second_flag) {
  if (first_flag_) throw_geometry_exception(Geometry_exception::not_implemented);
  if (!sr_ || sr_->get_coordinate_system_type() == Spatial_reference::local) throw std::invalid_argument("");
  if (!geometries_) throw std::invalid_argument("");
}

std::shared_ptr<Geometry> Operator_geodesic_buffer_cursor::next() {
  const std::shared_ptr<Geometry> geometry = geometries_->next();
  if (!geometry) return nullptr;
  // Taken before the checks below, so that when one of them throws, the ID already names the
  // geometry that failed.
  geometry_id_ = geometries_->get_geometry_ID();
  // Also guards the index: with an empty list it would stay at -1 and read before the first
  // element. An input without geometries returns null above and never gets here.
  if (distances_.empty()) throw std::invalid_argument("");
  Internal_utils::check_vertices_xy_range(*geometry);
  // Stops at the last entry: with distances {10, 20} the index goes -1, 0, 1, 1, so the third
  // geometry is buffered by 20 again.
  if (distance_index_ + 1 < static_cast<int>(distances_.size())) ++distance_index_;
  return geodesic_buffer(geometry, distances_[distance_index_]);
}

std::shared_ptr<Geometry> Operator_geodesic_buffer_cursor::geodesic_buffer(const std::shared_ptr<Geometry>& geometry,
                                                                           double distance) {
  return Geodesic_bufferer::buffer(geometry, sr_, curve_type_, distance, max_deviation_, &progress_);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
