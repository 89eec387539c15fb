/*
 * Splits straight segments to fit the length limit, giving a segment and its reverse the same new
 * vertices. Each next() pulls one geometry, checks its range and hands it to densify, which picks
 * a route by type: x/y multipaths go to the shared linear routine, other multipaths and single
 * segments go through segment_step_ and densify_segment_by_length_, and envelopes become polygons
 * first. The cursor reuses point_ and reversed_ as scratch space from one segment to the next.
 */
#include "geometry/operators/densify/operator_densify.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "common/numeric_constants.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment.h"
#include "geometry/model/segment_buffer.h"
#include "geometry/operators/densify/densify_segment.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {
using Common::half_pi;
}

std::shared_ptr<Geometry> Operator_densify::execute(const std::shared_ptr<Geometry>& geometry, double max_length,
                                                    double max_deviation, double max_angle, Progress_tracker*) {
  Simple_geometry_cursor input(geometry);
  // Unlike the cursor overload, this one lets a max_length of 0 or less, or NaN, through. Both
  // cursors are locals, used for a single next() before they go out of scope.
  Operator_densify_local_cursor cursor(borrowed_cursor(input), max_length, max_deviation, max_angle);
  return cursor.next();
}

std::shared_ptr<Geometry_cursor> Operator_densify_local::execute(const std::shared_ptr<Geometry_cursor>& geometries,
                                                                 double max_length, double max_deviation,
                                                                 double max_angle, Progress_tracker*) {
  // Written as a negation so that NaN is refused as well.
  if (!(max_length > 0)) throw std::invalid_argument("");
  return std::make_shared<Operator_densify_local_cursor>(geometries, max_length, max_deviation, max_angle);
}

Operator_densify_local_cursor::Operator_densify_local_cursor(std::shared_ptr<Geometry_cursor> geometries,
                                                             double max_length, double max_deviation, double max_angle)
    : input_(std::move(geometries)),
      max_length_(max_length),
      max_deviation_(max_deviation),
      max_angle_(max_angle > half_pi ? half_pi : max_angle) {}

Operator_densify_local_cursor::~Operator_densify_local_cursor() = default;

std::shared_ptr<Geometry> Operator_densify_local_cursor::next() {
  std::shared_ptr<Geometry> geometry = input_ ? input_->next() : nullptr;
  if (!geometry) return nullptr;
  // Read after input_->next(), so that the ID belongs to the geometry just taken; at the end of
  // the input the last ID stays.
  geometry_ID_ = input_->get_geometry_ID();
  Internal_utils::check_xy_range(*geometry);
  return densify(geometry);
}

std::shared_ptr<Geometry> Operator_densify_local_cursor::densify(const std::shared_ptr<Geometry>& geometry) {
  if (geometry->is_empty() || geometry->get_dimension() < 1) return geometry;
  const int type = geometry->get_geometry_type();
  if (Geometry::is_multi_path(type)) return densify_multi_path_(geometry);
  if (Geometry::is_segment(type)) return densify_segment_(static_cast<const Segment&>(*geometry));
  if (type == Geometry::envelope) return densify_envelope_(static_cast<const Envelope&>(*geometry));
  throw_geometry_exception(Geometry_exception::internal_error);
}

double Operator_densify_local_cursor::segment_step_(const Segment& segment) const {
  // The length step rejects curves, and so would the deviation and angle
  // steps, which are 1 for lines.
  if (segment.is_curve()) throw_geometry_exception(Geometry_exception::not_implemented);
  double step = 1;
  if (max_length_ > 0) {
    const double length = segment.calculate_conservative_length_2D();
    // The step is a fraction: max_length 3 on a length of 10 gives 0.3, while a segment within the
    // limit gives a ratio of 1 or more and stays at 1, which means no split.
    if (length != 0) step = std::min(step, max_length_ / length);
  }
  return step;
}

void Operator_densify_local_cursor::densify_segment_by_length_(const Segment& segment, double step, Multi_path& output,
                                                               bool start_new_path, bool skip_end) {
  if (start_new_path) {
    segment.query_start(point_);
    output.start_path(point_);
  }
  if (step < 1) {
    // A step of 0.3 becomes ceil(3.33) = 4 equal pieces, so the real spacing is 1/4, no longer
    // than the step.
    const double pieces = std::ceil(1 / step);
    const int64_t n = pieces > 2147483647.0 ? 2147483647 : int64_t(pieces);
    const Point_2D a = segment.get_start_xy(), b = segment.get_end_xy();
    if (a.y < b.y || (a.y == b.y && a.x <= b.x)) {
      for (int64_t k = 1; k < n; ++k) {
        segment.query_coord(double(k) / double(n), point_);
        output.line_to(point_);
      }
    } else {
      // A downward segment is evaluated on a reversed copy, so k / n is measured from the same end
      // as for its upward twin and rounds alike; k runs down so that the vertices still follow the
      // segment's own direction.
      if (!reversed_) reversed_ = std::make_shared<Segment_buffer>();
      Line& reversed = reversed_->create_line();
      segment.copy_to(reversed);
      reversed.reverse();
      for (int64_t k = n - 1; k > 0; --k) {
        reversed.query_coord(double(k) / double(n), point_);
        output.line_to(point_);
      }
    }
  }
  // A closing segment ends where its path began, so the caller skips the end and closes the path
  // instead of repeating the vertex.
  if (!skip_end) {
    segment.get_(1, point_);
    output.line_to(point_);
  }
}

std::shared_ptr<Geometry> Operator_densify_local_cursor::densify_multi_path_(
    const std::shared_ptr<Geometry>& geometry) {
  const auto& src = static_cast<const Multi_path&>(*geometry);
  if (max_length_ > 0) Densify_internal::check_densifiable(src, max_length_);
  if (Densify_internal::is_linear_xy(src)) return Densify_internal::densify_linear(geometry, max_length_, true);
  std::shared_ptr<Geometry> result(geometry->create_instance());
  auto& dst = static_cast<Multi_path&>(*result);
  dst.reserve(src.get_point_count());
  Multi_path::Segment_iterator it = src.query_segment_iterator();
  while (it.next_path()) {
    bool first = true;
    while (it.has_next_segment()) {
      const Segment& segment = *it.next_segment();
      const bool closing = it.is_closing_segment();
      densify_segment_by_length_(segment, segment_step_(segment), dst, first, closing);
      first = false;
    }
    // first is still true when the path gave no segments; then no path was started in dst and
    // there is none to close.
    if (it.is_path_closed() && !first) dst.close_path_with_line();
  }
  return result;
}

std::shared_ptr<Geometry> Operator_densify_local_cursor::densify_segment_(const Segment& segment) {
  if (max_length_ > 0) Densify_internal::check_densifiable(segment, max_length_);
  auto result = std::make_shared<Polyline>(segment.get_description());
  densify_segment_by_length_(segment, segment_step_(segment), *result, true, false);
  return result;
}

std::shared_ptr<Geometry> Operator_densify_local_cursor::densify_envelope_(const Envelope& envelope) {
  std::shared_ptr<Geometry> polygon = Densify_internal::envelope_polygon(envelope);
  Envelope_2D e;
  envelope.query_envelope(e);
  // The polygon's sides are as long as the envelope is wide and high, so if neither exceeds the
  // limit the ring is already the answer.
  if (!(max_length_ > 0) || (max_length_ >= e.xmax - e.xmin && max_length_ >= e.ymax - e.ymin)) return polygon;
  return densify_multi_path_(polygon);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
