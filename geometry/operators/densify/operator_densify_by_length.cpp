/*
 * Splits each segment longer than the limit into equal pieces, measured from the segment's own
 * start. Both execute overloads refuse a limit that is not positive, since the cursor's
 * constructor does not test it. densify is the hub: it routes multipaths to the linear or the
 * general routine, while DensifySegment and DensifyEnvelope turn input that needs splitting into a
 * polyline or polygon and call densify again. That second call sees a multipath, so the recursion
 * goes one level deep.
 */
#include "geometry/operators/densify/operator_densify_by_length.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "geometry/core/geometry_exception.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment.h"
#include "geometry/operators/densify/densify_segment.h"

namespace Kaldo_pelltide {
namespace Geometry {

std::shared_ptr<Geometry> Operator_densify_by_length::execute(const std::shared_ptr<Geometry>& geometry,
                                                              double max_length, Progress_tracker*) {
  // ceil(L / max_length) pieces has no meaning for a length of 0 or less.
  if (!(max_length > 0)) throw std::invalid_argument("");
  Simple_geometry_cursor input(geometry);
  OperatorDensifyByLengthCursor cursor(borrowed_cursor(input), max_length);
  return cursor.next();
}

std::shared_ptr<Geometry_cursor> Operator_densify_by_length_local::execute(
    const std::shared_ptr<Geometry_cursor>& geometries, double max_length, Progress_tracker*) {
  // NaN fails the comparison too and is refused here, before a cursor exists.
  if (!(max_length > 0)) throw std::invalid_argument("");
  return std::make_shared<OperatorDensifyByLengthCursor>(geometries, max_length);
}

OperatorDensifyByLengthCursor::OperatorDensifyByLengthCursor(std::shared_ptr<Geometry_cursor> geometries,
                                                             double max_length)
    : input_(std::move(geometries)), max_length_(max_length) {}

std::shared_ptr<Geometry> OperatorDensifyByLengthCursor::next() {
  // A null input cursor counts as an exhausted one.
  std::shared_ptr<Geometry> geometry = input_ ? input_->next() : nullptr;
  if (!geometry) return nullptr;
  geometry_ID_ = input_->get_geometry_ID();
  Internal_utils::check_xy_range(*geometry);
  return densify(geometry);
}

std::shared_ptr<Geometry> OperatorDensifyByLengthCursor::densify(const std::shared_ptr<Geometry>& geometry) {
  if (geometry->is_empty() || geometry->get_dimension() < 1) return geometry;
  const int type = geometry->get_geometry_type();
  if (Geometry::is_multi_path(type)) {
    // Runs before either route is chosen, so both start with finite vertices and a checked point
    // count.
    Densify_internal::check_densifiable(static_cast<const Multi_path&>(*geometry), max_length_);
    if (Densify_internal::is_linear_xy(static_cast<const Multi_path&>(*geometry)))
      return DensifyMultiPathLinear(geometry);
    return DensifyMultiPath(geometry);
  }
  if (Geometry::is_segment(type)) return DensifySegment(geometry);
  if (type == Geometry::envelope) return DensifyEnvelope(geometry);
  throw_geometry_exception(Geometry_exception::internal_error);
}

std::shared_ptr<Geometry> OperatorDensifyByLengthCursor::DensifyMultiPathLinear(
    const std::shared_ptr<Geometry>& geometry) {
  // false selects repeated addition from each segment's start, matching the loop in
  // DensifyMultiPath.
  return Densify_internal::densify_linear(geometry, max_length_, false);
}

std::shared_ptr<Geometry> OperatorDensifyByLengthCursor::DensifyMultiPath(const std::shared_ptr<Geometry>& geometry) {
  const auto& src = static_cast<const Multi_path&>(*geometry);
  std::shared_ptr<Geometry> result(geometry->create_instance());
  auto& dst = static_cast<Multi_path&>(*result);
  dst.reserve(src.get_point_count());
  Point point;
  Multi_path::Segment_iterator it = src.query_segment_iterator();
  while (it.next_path()) {
    while (it.has_next_segment()) {
      const Segment& segment = *it.next_segment();
      // Both flags describe the segment just returned, so they are read before the iterator moves
      // on.
      const bool first = it.is_first_segment_in_path(), closing = it.is_closing_segment();
      const double length = segment.calculate_length_2D();
      if (length > max_length_) {
        // Only the first segment opens the path; later ones continue from the vertex written last.
        if (first) {
          segment.query_start(point);
          dst.start_path(point);
        }
        const double pieces = std::ceil(length / max_length_), step = 1.0 / pieces;
        double t = 0;
        // With a length of 10 and a limit of 4 there are 3 pieces, and points go in at t = 1/3 and
        // about 2/3; k ends the loop, so rounding in t cannot add or lose one.
        for (double k = 1; k < pieces; ++k) {
          t += step;
          segment.query_coord(t, point);
          dst.line_to(point);
        }
        if (closing) {
          // The closing segment's end is the path's start, already in dst, so closing takes the
          // place of a last line_to.
          dst.close_path_with_line();
        } else {
          segment.get_(1, point);
          dst.line_to(point);
        }
      } else if (closing) {
        dst.close_path_with_line();
      } else if (!segment.is_curve()) {
        dst.add_segment(segment, first);
      } else {
        if (first) {
          segment.query_start(point);
          dst.start_path(point);
        }
        segment.get_(1, point);
        dst.line_to(point);
      }
    }
  }
  return result;
}

std::shared_ptr<Geometry> OperatorDensifyByLengthCursor::DensifySegment(const std::shared_ptr<Geometry>& geometry) {
  const auto& segment = static_cast<const Segment&>(*geometry);
  Densify_internal::check_densifiable(segment, max_length_);
  if (segment.calculate_length_2D() <= max_length_) return geometry;
  auto polyline = std::make_shared<Polyline>(segment.get_description());
  polyline->add_segment(segment, true);
  // The one-segment polyline goes back through densify so that the choice between the linear and
  // general routines is made in one place.
  return densify(polyline);
}

std::shared_ptr<Geometry> OperatorDensifyByLengthCursor::DensifyEnvelope(const std::shared_ptr<Geometry>& geometry) {
  const auto& envelope = static_cast<const Envelope&>(*geometry);
  std::shared_ptr<Geometry> polygon = Densify_internal::envelope_polygon(envelope);
  Envelope_2D e;
  envelope.query_envelope(e);
  // Each side is as long as the envelope is wide or high, so when both fit, no split is needed and
  // the second pass is spared.
  if (max_length_ >= e.xmax - e.xmin && max_length_ >= e.ymax - e.ymin) return polygon;
  return densify(polygon);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
