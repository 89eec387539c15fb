/*
 * Computes boundaries either for a single geometry or lazily for a cursor of them. Both execute()
 * forms end in the static calculate_boundary(), so they give the same result for the same
 * geometry. The cursor adds only the end-of-input flag and the geometry ID.
 */
#include "geometry/operators/boundary/operator_boundary.h"

#include <stdexcept>
#include <utility>

#include "geometry/index/internal_utils.h"
#include "geometry/model/boundary.h"
#include "geometry/model/point.h"

namespace Kaldo_pelltide {
namespace Geometry {

std::shared_ptr<Geometry_cursor> Operator_boundary_local::execute(const std::shared_ptr<Geometry_cursor>& input,
                                                                  Progress_tracker* tracker) {
  // Refused here, at the call, since next() dereferences the input without a test.
  if (!input) throw std::invalid_argument("");
  return std::make_shared<Operator_boundary_cursor>(input, tracker);
}

std::shared_ptr<Geometry> Operator_boundary_local::execute(const std::shared_ptr<Geometry>& geometry,
                                                           Progress_tracker* tracker) {
  return Operator_boundary_cursor::calculate_boundary(geometry, tracker);
}

Operator_boundary_cursor::Operator_boundary_cursor(std::shared_ptr<Geometry_cursor> input, Progress_tracker* tracker)
    : progress_tracker_(tracker), input_(std::move(input)) {}

std::shared_ptr<Geometry> Operator_boundary_cursor::next() {
  if (done_) return nullptr;
  const std::shared_ptr<Geometry> geometry = input_->next();
  if (!geometry) {
    done_ = true;
    return nullptr;
  }
  // Stored before the calculation, so if that throws, the ID already names the failing geometry.
  // It also outlasts the end: after inputs 4 and 7 it stays 7.
  geometry_id_ = input_->get_geometry_ID();
  return calculate_boundary(geometry, &progress_tracker_);
}

std::shared_ptr<Geometry> Operator_boundary_cursor::calculate_boundary(const std::shared_ptr<Geometry>& geometry,
                                                                       Progress_tracker* tracker) {
  // Reached with null only from outside the cursor, whose next() returns at the end of its input.
  if (!geometry) throw std::invalid_argument("");
  Internal_utils::check_xy_range(*geometry);
  std::unique_ptr<Geometry> boundary = Boundary::calculate(*geometry, tracker);
  if (boundary) return std::shared_ptr<Geometry>(std::move(boundary));
  // Points and multipoints have no boundary: an empty point stands for it.
  return std::make_shared<Point>(geometry->get_description());
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
