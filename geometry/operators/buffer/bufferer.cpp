#include "geometry/operators/buffer/bufferer.h"

#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <utility>

#include "common/numeric_constants.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment.h"
#include "geometry/operators/overlay/operator_union.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Common::pi;
// 1 − cos(π/12): the deviation of a regular 12-gon of radius 1.
constexpr double twelve_gon_deviation = 0.03407417371093169;

std::shared_ptr<Polygon> empty_polygon_like(const Geometry& g) {
  return std::make_shared<Polygon>(g.get_description());
}

}  // namespace

Bufferer::Bufferer(Progress_tracker* progress_tracker) : progress_tracker_(progress_tracker) {}

std::shared_ptr<Geometry> Bufferer::Buffer(const std::shared_ptr<Geometry>& geometry, double distance,
                                           const std::shared_ptr<Spatial_reference>& spatial_reference,
                                           double max_deviation, int max_vertices_in_full_circle,
                                           Progress_tracker* progress_tracker) {
  if (!geometry || max_deviation < 0) throw std::invalid_argument("Geometry::Bufferer::Buffer");
  Internal_utils::check_finite_xy(*geometry);
  // A NaN distance compared false with everything: lines and points gave an
  // empty polygon as if it were 0, areas failed inside; an infinite one
  // failed on a point of infinite coordinates or gave an empty polygon.
  // The buffer reaches a positive distance beyond the geometry: all it
  // builds lies within that extent, which must lie within the coordinate
  // limit the topology computes with, points and multipoints as much as
  // lines and areas. Within it the rings' areas, by which they are told
  // apart and unioned, are finite. A negative distance only shrinks.
  Envelope_2D envelope;
  geometry->query_loose_envelope(envelope);
  Internal_utils::check_distance_reach(distance, envelope, distance);
  if (geometry->is_empty()) return empty_polygon_like(*geometry);
  // A distance below the smallest normal number has no finite inverse, which
  // the arcs' angles need: it buffers as 0.
  if (std::fabs(distance) < std::numeric_limits<double>::min()) distance = 0;
  if (distance > 0) envelope.inflate(distance, distance);

  Bufferer b(progress_tracker);
  b.spatial_reference_ = spatial_reference;
  b.geometry_ = geometry;
  b.tolerance_ = Internal_utils::calculate_tolerance_from_geometry(spatial_reference.get(), envelope, true);
  b.small_tolerance_ = Internal_utils::calculate_tolerance_from_geometry(nullptr, envelope, true);
  b.distance_ = distance;
  b.geometry_type_ = geometry->get_geometry_type();

  int n = max_vertices_in_full_circle <= 0 ? 96 : max_vertices_in_full_circle;
  const double r = std::fabs(distance);
  b.abs_distance_ = r;
  b.inv_abs_distance_ = r == 0 ? 0 : 1 / r;
  const double requested =
      std::isnan(max_deviation) || max_deviation == 0 ? r * 1e-5 : std::fmin(r * 0.5, max_deviation);
  double c;
  if (n < 12) {
    n = 12;
    c = twelve_gon_deviation;
  } else {
    c = 1 - std::cos(pi / n);
  }
  if (c * r > requested) {
    // The n-gon is already coarser than asked: its own deviation counts.
    b.deviation_ = c * r;
  } else {
    const double k = pi / std::acos(1 - requested / r);
    if (n - 1 > k) {
      n = int(k);
      if (n < 12) {
        n = 12;
        b.deviation_ = r * twelve_gon_deviation;
      } else {
        b.deviation_ = requested;
      }
    } else {
      b.deviation_ = requested;
    }
  }
  b.max_vertices_in_full_circle_ = n;
  b.filter_tolerance_ = std::fmin(b.deviation_ * 0.25, b.small_tolerance_);
  return b.buffer_();
}

std::shared_ptr<Geometry> Bufferer::buffer_() {
  if (Geometry::is_segment(geometry_type_)) {
    auto polyline = std::make_shared<Polyline>(geometry_->get_description());
    polyline->add_segment(static_cast<const Segment&>(*geometry_), true);
    geometry_ = polyline;
    geometry_type_ = Geometry::polyline;
    return buffer_();
  }
  // An area moved by no more than the tolerance is the area itself: the
  // clean-ups at that tolerance would merge the moved rings with the frames
  // they are read off and lose them. (An infinite vertex makes the tolerance
  // infinite: the simplify refuses it.)
  if ((geometry_type_ & 0x800) != 0 && std::fabs(distance_) <= tolerance_ && std::isfinite(tolerance_)) distance_ = 0;
  if (distance_ <= tolerance_) {
    if ((geometry_type_ & 0x800) == 0) return empty_polygon_like(*geometry_);
    if (distance_ <= 0) {
      Envelope_2D e;
      geometry_->query_envelope(e);
      if (-2 * distance_ >= e.xmax - e.xmin || -2 * distance_ >= e.ymax - e.ymin) return empty_polygon_like(*geometry_);
    }
  }
  switch (geometry_type_) {
    case Geometry::point:
      return buffer_point_();
    case Geometry::envelope:
      return buffer_envelope_();
    case Geometry::multi_point:
      return buffer_multi_point_();
    case Geometry::polyline:
      return buffer_polyline_();
    case Geometry::polygon:
      return buffer_polygon_();
    default:
      throw_geometry_exception(Geometry_exception::internal_error);
  }
}

std::shared_ptr<Geometry> Bufferer::buffer_point_() { return buffer_point_(static_cast<const Point&>(*geometry_)); }

std::shared_ptr<Geometry> Bufferer::buffer_point_(const Point& point) {
  auto polygon = std::make_shared<Polygon>(geometry_->get_description());
  add_circle_(static_cast<Multi_path_impl&>(*polygon->get_impl_()), point);
  return set_strong_simple_(polygon);
}

std::shared_ptr<Geometry> Bufferer::buffer_envelope_() {
  const auto& envelope = static_cast<const Envelope&>(*geometry_);
  auto polygon = std::make_shared<Polygon>(envelope.get_description());
  if (distance_ < 0) {
    Envelope shrunk(envelope);
    shrunk.inflate(distance_, distance_);
    if (!shrunk.is_empty()) polygon->add_envelope(shrunk, false);
    return polygon;
  }
  polygon->add_envelope(envelope, false);
  if (distance_ == 0) return polygon;
  geometry_ = polygon;
  return buffer_convex_path_(*polygon, 0);
}

std::shared_ptr<Geometry> Bufferer::buffer_multi_point_() {
  Geometry_cursor_for_multi_point circles(std::static_pointer_cast<Multi_point>(geometry_), distance_,
                                          spatial_reference_, deviation_, max_vertices_in_full_circle_,
                                          &progress_tracker_);
  return union_of_(circles);
}

void Bufferer::progress_() {
  if ((++progress_counter_ & 1023) == 0) geometry_progress(progress_tracker_);
}

std::shared_ptr<Geometry> Bufferer::union_of_(Geometry_cursor& cursor) {
  const std::shared_ptr<Geometry_cursor> result =
      Operator_union::local()->execute(borrowed_cursor(cursor), spatial_reference_, &progress_tracker_);
  std::shared_ptr<Geometry> united = result->next();
  // The union gives null for whatever failed while it read or dissolved,
  // a nested buffer's error among them; the buffer reports it instead.
  if (const auto* union_cursor = dynamic_cast<const OperatorUnionCursor*>(result.get()))
    if (const std::exception_ptr failure = union_cursor->get_failure_()) std::rethrow_exception(failure);
  if (!united) return empty_polygon_like(*geometry_);
  return united;
}

std::shared_ptr<Polygon> Bufferer::set_weak_simple_(const std::shared_ptr<Polygon>& polygon) const {
  static_cast<const Multi_path_impl&>(*polygon->get_impl_()).set_is_simple(1, 0, false);
  return polygon;
}

std::shared_ptr<Polygon> Bufferer::set_strong_simple_(const std::shared_ptr<Polygon>& polygon) const {
  const auto& impl = static_cast<const Multi_path_impl&>(*polygon->get_impl_());
  impl.set_is_simple(2, tolerance_, false);
  impl.update_OGC_flags_unsafe_();
  return polygon;
}

// --- the circles of a multipoint ---------------------------------------------------

Bufferer::Geometry_cursor_for_multi_point::Geometry_cursor_for_multi_point(
    const std::shared_ptr<Multi_point>& multi_point, double distance,
    std::shared_ptr<Spatial_reference> spatial_reference, double max_deviation, int max_vertices_in_full_circle,
    Progress_tracker* progress_tracker)
    : multi_point_(multi_point),
      spatial_reference_(std::move(spatial_reference)),
      progress_tracker_(progress_tracker),
      distance_(distance),
      max_deviation_(max_deviation),
      max_vertices_in_full_circle_(max_vertices_in_full_circle) {}

std::shared_ptr<Geometry> Bufferer::Geometry_cursor_for_multi_point::next() {
  const int n = multi_point_->get_point_count();
  Point_2D p;
  for (;; ++index_) {
    if (index_ >= n) return nullptr;
    p = multi_point_->get_xy(index_);
    if (!std::isnan(p.x) && !std::isnan(p.y)) break;
  }
  const int i = index_++;
  const bool more = index_ < n;
  if (!circle_) {
    auto point = std::make_shared<Point>();
    multi_point_->get_point_by_val(i, *point);
    circle_ = Bufferer::Buffer(point, distance_, spatial_reference_, max_deviation_, max_vertices_in_full_circle_,
                               progress_tracker_);
    origin_ = p;
    if (!more) return circle_;
    return std::shared_ptr<Geometry>(circle_->clone());
  }
  const Transformation_2D shift(1, 0, p.x - origin_.x, 0, 1, p.y - origin_.y);
  if (!more) {
    circle_->apply_transformation(shift);
    return circle_;
  }
  std::shared_ptr<Geometry> copy(circle_->clone());
  copy->apply_transformation(shift);
  return copy;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
