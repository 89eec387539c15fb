/*
 * Buffers geometries lazily: execute only checks its arguments and wires cursors together, and
 * each geometry is computed when next() pulls it. The single-geometry overload wraps its input in
 * a cursor and takes the one result through the same path. With a union requested, the buffering
 * cursor becomes the input of the union operator.
 */
#include "geometry/operators/buffer/operator_buffer.h"

#include <exception>
#include <limits>
#include <stdexcept>
#include <utility>

#include "geometry/operators/buffer/bufferer.h"
#include "geometry/operators/overlay/operator_union.h"

namespace Kaldo_pelltide {
namespace Geometry {

std::shared_ptr<Geometry> Operator_buffer::execute(const std::shared_ptr<Geometry>& geometry,
                                                   const std::shared_ptr<Spatial_reference>& spatial_reference,
                                                   double distance, Progress_tracker* tracker) {
  // This cursor lives on the stack, so the result is pulled before returning rather than handing
  // out a cursor that reads from it.
  Simple_geometry_cursor input(geometry);
  return execute(borrowed_cursor(input), spatial_reference, std::vector<double>{distance}, false, tracker)->next();
}

std::shared_ptr<Geometry_cursor> Operator_buffer_local::execute(
    const std::shared_ptr<Geometry_cursor>& geometries, const std::shared_ptr<Spatial_reference>& spatial_reference,
    const std::vector<double>& distances, bool union_result, Progress_tracker* tracker) {
  if (!geometries) throw std::invalid_argument("Operator_buffer: no geometry cursor");
  // next() relies on this: with an empty list its index would stay at -1 and be used as a
  // subscript.
  if (distances.empty()) throw std::invalid_argument("Operator_buffer: no buffer distance");
  auto buffers = std::make_shared<OperatorBufferCursor>(geometries, spatial_reference, distances, tracker);
  if (!union_result) return buffers;
  return OperatorUnionCursor::rethrowing_failures(Operator_union::local()->execute(buffers, spatial_reference, tracker));
}

OperatorBufferCursor::OperatorBufferCursor(std::shared_ptr<Geometry_cursor> inputs,
                                           std::shared_ptr<Spatial_reference> spatial_reference,
                                           std::vector<double> distances, Progress_tracker* tracker)
    : inputs_(std::move(inputs)),
      spatial_reference_(std::move(spatial_reference)),
      progress_tracker_(tracker),
      distances_(std::move(distances)) {}

std::shared_ptr<Geometry> OperatorBufferCursor::next() {
  const std::shared_ptr<Geometry> geometry = inputs_->next();
  if (!geometry) return nullptr;
  // Read after the pull, so the ID belongs to this geometry; at the end of input the previous ID
  // stays.
  geometry_id_ = inputs_->get_geometry_ID();
  // Stops at the last entry: distances {5, 10} over three geometries give indices 0, 1, 1, so 5,
  // 10, 10.
  if (distance_index_ + 1 < int(distances_.size())) ++distance_index_;
  return Buffer(geometry, distances_[size_t(distance_index_)]);
}

std::shared_ptr<Geometry> OperatorBufferCursor::Buffer(const std::shared_ptr<Geometry>& geometry, double distance) {
  return Bufferer::Buffer(geometry, distance, spatial_reference_, std::numeric_limits<double>::quiet_NaN(), 96,
                          &progress_tracker_);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
