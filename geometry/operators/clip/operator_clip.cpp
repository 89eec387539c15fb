/*
 * Clips either a single geometry at once or a cursor's geometries one per pull. Both paths check
 * the coordinate ranges of the envelope and the geometry, derive the tolerance from the envelope
 * and the spatial reference, and end in the same static Clipper call with a densify distance of 0.
 */
#include "geometry/operators/clip/operator_clip.h"

#include <stdexcept>
#include <utility>

#include "geometry/index/internal_utils.h"
#include "geometry/model/geometry.h"
#include "geometry/operators/clip/clipper.h"

namespace Kaldo_pelltide {
namespace Geometry {

std::shared_ptr<Geometry_cursor> Operator_clip_local::execute(const std::shared_ptr<Geometry_cursor>& input,
                                                              const Envelope_2D& envelope,
                                                              const std::shared_ptr<Spatial_reference>& sr,
                                                              Progress_tracker*) {
  if (!input) throw std::invalid_argument("");
  // The envelope is checked and its tolerance computed once here, so next() has only the pulled
  // geometry left to check.
  Internal_utils::check_xy_range(envelope);
  const double tolerance = Internal_utils::calculate_tolerance_from_geometry(sr.get(), envelope, false);
  return std::make_shared<OperatorClipCursor>(input, sr, envelope, tolerance);
}

std::shared_ptr<Geometry> Operator_clip_local::execute(const std::shared_ptr<Geometry>& geometry,
                                                       const Envelope_2D& envelope,
                                                       const std::shared_ptr<Spatial_reference>& sr,
                                                       Progress_tracker*) {
  // Null is answered before the envelope is looked at, unlike the cursor overload, which throws
  // for a null input.
  if (!geometry) return nullptr;
  Internal_utils::check_xy_range(envelope);
  Internal_utils::check_xy_range(*geometry);
  // The clipper never densifies for the operator.
  const double tolerance = Internal_utils::calculate_tolerance_from_geometry(sr.get(), envelope, false);
  return Clipper::clip(geometry, envelope, tolerance, 0.0);
}

OperatorClipCursor::OperatorClipCursor(std::shared_ptr<Geometry_cursor> inputs, std::shared_ptr<Spatial_reference> sr,
                                       const Envelope_2D& envelope, double tolerance)
    : inputs_(std::move(inputs)), spatial_reference_(std::move(sr)), envelope_(envelope), tolerance_(tolerance) {}

std::shared_ptr<Geometry> OperatorClipCursor::next() {
  const std::shared_ptr<Geometry> geometry = inputs_->next();
  if (!geometry) return nullptr;
  // Set only after the null test, so once the input runs out get_geometry_ID() still gives the
  // last geometry's ID.
  index_ = inputs_->get_geometry_ID();
  Internal_utils::check_xy_range(*geometry);
  return Clipper::clip(geometry, envelope_, tolerance_, 0.0);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
