// The geodesic buffer of paths: the path cursor traces runs of consecutive
// segments (left offsets and joins forward, then back along the other side,
// caps at both ends) and hands out one simplified closed piece per run; a
// segment whose buffer may reach a pole becomes a piece of its own. The
// cursor reads the bufferer record and its multipath and is used by one
// thread, for the length of one buffer() call.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/numeric_constants.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/segment.h"
#include "geometry/operators/geodetic/buffer/geodesic_bufferer.h"
#include "geometry/operators/geodetic/geodetic_densify.h"
#include "geometry/operators/geodetic/geodetic_line.h"
#include "geometry/topology/topological_operations.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Common::half_pi;
using Common::pi;
using Common::three_half_pi;
using Common::two_pi;
constexpr double paths_nan = std::numeric_limits<double>::quiet_NaN();
constexpr int max_inner_corners = 7;

Point_2D scaled(const Point_2D& p, double f) { return {p.x * f, p.y * f}; }

bool same_bits(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }
bool same_bits(const Point_2D& p, const Point_2D& q) { return same_bits(p.x, q.x) && same_bits(p.y, q.y); }

// The left sides at a vertex: t of the segment arriving with back azimuth
// previous, u of the one leaving with forward azimuth current, expressed from
// t; true for a turn to the right (then u >= t).
bool left_sides_at_vertex(double previous, double current, double& t, double& u) {
  t = previous + half_pi;
  u = previous >= current ? t + pi - (previous - current) : t - pi + (current - previous);
  return previous >= current ? previous - current <= pi : current - previous >= pi;
}

// Where the chords p0 p1 and q0 q1 cross strictly inside both.
bool chords_cross(const Point_2D& p0, const Point_2D& p1, const Point_2D& q0, const Point_2D& q1, Point_2D& at) {
  const double px = p1.x - p0.x, py = p1.y - p0.y, qx = q1.x - q0.x, qy = q1.y - q0.y;
  const double d = px * qy - py * qx;
  if (!(d != 0)) return false;
  const double ex = q0.x - p0.x, ey = q0.y - p0.y;
  const double s = (ex * qy - ey * qx) / d, t = (ex * py - ey * px) / d;
  if (!(s > 0 && s < 1 && t > 0 && t < 1)) return false;
  at = Point_2D(p0.x + s * px, p0.y + s * py);
  return true;
}

std::shared_ptr<Geometry> simplified(const std::shared_ptr<Polygon>& ring, double tolerance) {
  return Topological_operations::planar_simplify(ring, tolerance, true, true, nullptr);
}

}  // namespace

void Geodesic_bufferer::buffer_left_side_(double a, double e2, double unit_factor, double radius,
                                          Geodetic_curve::Type curve_type, const Points& points,
                                          double start_azimuth, double end_azimuth, double& longitude_offset,
                                          Polygon* ring) {
  Points outline;
  const int count = ring->get_point_count();
  if (count > 0) outline.add(ring->get_xy(count - 1));
  const int first = outline.size();
  trace_left_side_(a, e2, unit_factor, radius, curve_type, points, start_azimuth, end_azimuth, longitude_offset,
                   outline);
  append_to_outline_(outline, first, ring);
}

void Geodesic_bufferer::trace_left_side_(double a, double e2, double unit_factor, double radius,
                                         Geodetic_curve::Type curve_type, const Points& points, double start_azimuth,
                                         double end_azimuth, double& longitude_offset, Points& outline) {
  const int n = points.size();
  if (n == 0) return;
  Point_2D previous(paths_nan, paths_nan);
  if (!outline.empty()) previous = scaled(outline.back(), unit_factor);
  double z = start_azimuth;
  for (int i = 0; i < n; ++i) {
    const Point_2D v = geodetic_line_point(a, e2, points[i], radius, z, Geodetic_curve::geodesic);
    rectify_buffered_delta_(points[i].x, v.x, previous.x, longitude_offset);
    previous = Point_2D(v.x + longitude_offset, v.y);
    outline.add(scaled(previous, 1 / unit_factor));
    if (i + 1 == n - 1) {
      z = end_azimuth;
    } else if (i + 1 < n - 1) {
      // The left of the curve that runs from the next point to the end.
      z = geodetic_line_distance(a, e2, points[n - 1], points[i + 1], curve_type).azimuth_21 - half_pi;
    }
  }
}

Geodesic_bufferer::Geometry_cursor_for_multi_path::Geometry_cursor_for_multi_path(
    const Geodesic_bufferer* bufferer, const std::shared_ptr<Multi_path>& multi_path,
    const std::shared_ptr<Polygon>& collector, Runs runs)
    : bufferer_(bufferer),
      multi_path_(multi_path),
      collector_(collector),
      runs_(runs),
      previous_back_azimuth_(paths_nan) {}

Geodesic_bufferer::Geometry_cursor_for_multi_path::~Geometry_cursor_for_multi_path() = default;

std::shared_ptr<Geometry> Geodesic_bufferer::Geometry_cursor_for_multi_path::next() {
  last_piece_raw_ = false;
  if (pending_pole_piece_) {
    pending_pole_piece_ = false;
    iterator_->next_segment();  // past the segment buffered on its own
    return pole_piece_();
  }
  if (!iterator_) {
    iterator_ = multi_path_->query_segment_iterator().get_impl_();
    iterator_->next_path();
    if (collector_) collector_->add_path(nullptr, 0, true);
  }
  if (!iterator_->has_next_segment()) {
    if (!iterator_->next_path()) return nullptr;
    if (collector_) collector_->add_path(nullptr, 0, true);
  }

  densify_offset_ = 0;
  outline_offset_ = 0;
  previous_back_azimuth_ = paths_nan;
  inner_corner_count_ = 0;
  pending_pole_piece_ = false;
  points_.resize(0);
  outline_.clear();
  run_.clear();
  run_points_.clear();
  int segments = 0;
  if (!buffer_forward_(segments)) return pole_piece_();
  if (runs_ == Runs::left_sides) {
    close_left_side_();
  } else {
    const int vertex = iterator_->get_start_point_index();
    const int path = iterator_->get_path_index();
    buffer_backward_and_near_cap_(segments);
    iterator_->reset_to_vertex(vertex, path);
    iterator_->next_segment();
  }
  auto ring = std::make_shared<Polygon>();
  ring->add_path(outline_.data(), outline_.size(), true);
  last_piece_raw_ = runs_ != Runs::pieces;
  if (last_piece_raw_) return ring;
  return simplified(ring, Internal_utils::calculate_tolerance_from_geometry(nullptr, *ring, true));
}

std::shared_ptr<Geometry> Geodesic_bufferer::Geometry_cursor_for_multi_path::pole_piece_() const {
  return simplified(std::shared_ptr<Polygon>(static_cast<Polygon*>(pole_polygon_.clone().release())),
                    bufferer_->gcs_tolerance_);
}

// Segments are cut by the segment step and also until their chords in
// longitude/latitude stay within the convergence offset of the curve: the
// pieces are merged in that plane, where crossings of long offset chords
// would otherwise land tens of metres off the true outline.
void Geodesic_bufferer::Geometry_cursor_for_multi_path::densify_(const Point_2D& from, const Point_2D& to) {
  const Geodesic_bufferer& b = *bufferer_;
  points_.resize(0);
  Geodetic_densify::geodetic_densify_segment(b.a_, b.e2_, b.curve_type_, from, to, b.segment_step_,
                                             b.convergence_offset_, b.angular_tolerance_, &forward_azimuth_,
                                             &back_azimuth_, points_, densify_offset_);
}

void Geodesic_bufferer::Geometry_cursor_for_multi_path::remember_densified_(const Point_2D& from, const Point_2D& to,
                                                                            double offset_before) {
  run_.push_back({from, to, offset_before, densify_offset_, forward_azimuth_, back_azimuth_,
                  static_cast<int>(run_points_.size()), points_.size()});
  run_points_.insert(run_points_.end(), points_.begin(), points_.end());
}

// A segment and its reverse densify alike (both ends are compared to the
// bit, since the forward pass may have moved an end to a pole's longitude).
void Geodesic_bufferer::Geometry_cursor_for_multi_path::densify_reversed_(int index, const Point_2D& from,
                                                                          const Point_2D& to) {
  const Densified_segment& kept = run_[size_t(index)];
  if (!(same_bits(kept.from, to) && same_bits(kept.to, from) && same_bits(kept.offset_before, densify_offset_) &&
        Geodetic_densify::densifies_reversed(kept.from, kept.to) != Geodetic_densify::densifies_reversed(from, to))) {
    densify_(from, to);
    return;
  }
  points_.resize(0);
  for (int i = kept.first_point + kept.point_count - 1; i >= kept.first_point; --i) points_.add(run_points_[size_t(i)]);
  forward_azimuth_ = kept.back_azimuth;
  back_azimuth_ = kept.forward_azimuth;
  densify_offset_ = kept.offset_after;
}

// Forward: the left side of each segment with its join, until the path ends,
// a segment needs a pole piece of its own or too many inner corners gather.
bool Geodesic_bufferer::Geometry_cursor_for_multi_path::buffer_forward_(int& segments) {
  const Geodesic_bufferer& b = *bufferer_;
  const double f = b.unit_factor_;
  for (;;) {
    const Segment& segment = *iterator_->next_segment();
    Point_2D start = scaled(segment.get_start_xy(), f), end = scaled(segment.get_end_xy(), f);
    if (Geodetic_densify::check_start_for_pole_touch(start, end))
      start.x = end.x;
    else if (Geodetic_densify::check_end_for_pole_touch(start, end))
      end.x = start.x;
    const double offset_before = densify_offset_;
    densify_(start, end);
    if (collector_)
      collector_->insert_points(collector_->get_path_count() - 1, -1, points_.data(), 0, points_.size() - 1, true);

    // Only a segment near a pole writes the pole polygon.
    if (!pole_polygon_.is_empty()) pole_polygon_.set_empty();
    if (Geodetic_densify::check_for_within_pole(start, end))
      pending_pole_piece_ = b.buffer_point_(start, &pole_polygon_);
    else
      pending_pole_piece_ = check_and_prep_segment_for_pole_(start, end, &pole_polygon_);

    if (pending_pole_piece_) {
      // Step back so that the iterator's next segment is this one again.
      const bool first_in_path = iterator_->is_first_segment_in_path();
      iterator_->previous_segment();
      if (!first_in_path) {
        iterator_->previous_segment();
        iterator_->next_segment();
      } else {
        iterator_->reset_to_first_segment();
      }
      densify_offset_ = 0;
      if (segments > 0) break;
      pending_pole_piece_ = false;
      iterator_->next_segment();
      return false;
    }

    remember_densified_(start, end, offset_before);
    add_join_and_buffer_left_side_();
    ++segments;
    if (!iterator_->has_next_segment() || (runs_ == Runs::pieces && inner_corner_count_ > max_inner_corners)) {
      densify_offset_ = 0;
      break;
    }
  }
  return true;
}

void Geodesic_bufferer::Geometry_cursor_for_multi_path::buffer_backward_and_near_cap_(int segments) {
  const Geodesic_bufferer& b = *bufferer_;
  const double f = b.unit_factor_;
  // Backward: the other side, the left of the segments reversed; its first
  // join turns by π and closes the far end.
  for (int i = 0; i < segments; ++i) {
    const Segment& segment = *iterator_->previous_segment();
    const Point_2D start = scaled(segment.get_start_xy(), f), end = scaled(segment.get_end_xy(), f);
    densify_reversed_(segments - 1 - i, end, start);
    add_join_and_buffer_left_side_();
  }

  // The near cap, from the right side behind the first vertex to the left.
  const Point_2D first = scaled(multi_path_->get_xy(iterator_->get_start_point_index()), f);
  const double beta = previous_back_azimuth_;
  trace_corner_(b.a_, b.e2_, f, b.radius_, first, beta + half_pi, beta + three_half_pi, b.corner_step_, outline_offset_,
                outline_, paths_nan, paths_nan);
}

// As the join of add_join_and_buffer_left_side_, whose left side is already
// the outline's first stretch: an arc when the turn is to the right and not
// tiny, the vertex itself when it is to the left.
void Geodesic_bufferer::Geometry_cursor_for_multi_path::close_left_side_() {
  const Geodesic_bufferer& b = *bufferer_;
  const double f = b.unit_factor_;
  const Densified_segment& first = run_.front();
  double t, u;
  if (left_sides_at_vertex(previous_back_azimuth_, first.forward_azimuth, t, u)) {
    if (std::fabs(u - t) > b.corner_step_ / 2)
      trace_corner_(b.a_, b.e2_, f, b.radius_, first.from, t, u, b.corner_step_, outline_offset_, outline_, paths_nan,
                    paths_nan);
    return;
  }
  rectify_buffered_delta_(paths_nan, first.from.x, outline_.back().x * f, outline_offset_);
  outline_.add(Point_2D((first.from.x + outline_offset_) / f, first.from.y / f));
}

void Geodesic_bufferer::Geometry_cursor_for_multi_path::add_join_and_buffer_left_side_() {
  const Geodesic_bufferer& b = *bufferer_;
  const double f = b.unit_factor_;
  const double previous = previous_back_azimuth_;
  const double current = forward_azimuth_;
  const Point_2D vertex = points_[0];
  const double end_left = back_azimuth_ + half_pi;
  const double half_step = b.corner_step_ / 2;

  // After dropping the last offset vertex the offset follows the new last one.
  auto remove_last_vertex = [&] {
    outline_.resize(outline_.size() - 1);
    const double x = outline_.back().x * f - outline_offset_;
    if (x < -pi)
      outline_offset_ -= two_pi;
    else if (x > pi)
      outline_offset_ += two_pi;
  };
  auto insert_vertex = [&] {
    double x = std::fmod(vertex.x, two_pi);
    if (x < 0) x += two_pi;
    rectify_buffered_delta_(paths_nan, x, outline_.back().x * f, outline_offset_);
    outline_.add(Point_2D((x + outline_offset_) / f, vertex.y / f));
    ++inner_corner_count_;
  };

  double start;
  int inner_vertex = -1;  // where the vertex itself went in at a clear left turn
  if (std::isnan(previous)) {
    start = current - half_pi;
  } else {
    double t, u;
    if (left_sides_at_vertex(previous, current, t, u)) {
      if (std::fabs(u - t) <= half_step) {
        remove_last_vertex();
        start = (t + u) / 2;
      } else {
        trace_corner_(b.a_, b.e2_, f, b.radius_, vertex, t, u, b.corner_step_, outline_offset_, outline_, paths_nan,
                      paths_nan);
        start = u;
      }
    } else {
      start = u;
      bool drop = false;
      const int count = outline_.size();
      if (std::fabs(u - t) <= half_step && count >= 2) {
        // A tiny left turn: the new offset line may cut back behind the last
        // offset vertex, which then goes.
        const Point_2D before_last = scaled(outline_[count - 2], f);
        double z = geodetic_line_distance(b.a_, b.e2_, vertex, before_last, Geodetic_curve::geodesic).azimuth_12;
        while (z > t) z -= two_pi;
        while (z <= t - two_pi) z += two_pi;
        drop = u > z;
      }
      if (drop) {
        remove_last_vertex();
      } else {
        if (std::fabs(u - t) > half_step) inner_vertex = outline_.size();
        insert_vertex();
      }
    }
  }
  trace_left_side_(b.a_, b.e2_, f, b.radius_, b.curve_type_, points_, start, end_left, outline_offset_, outline_);
  previous_back_azimuth_ = back_azimuth_;
  // A raw outline left to the winding rule needs no loop round the vertex
  // where the two offset chords beside it cross: the loop winds only round
  // ground the outline covers anyway, and the crossing is the vertex the
  // noding would have made. Outlines simplified in pieces keep their loops.
  const int k = inner_vertex;
  Point_2D crossing;
  if (runs_ != Runs::pieces && k >= 2 && outline_.size() >= k + 3 &&
      chords_cross(outline_[k - 2], outline_[k - 1], outline_[k + 1], outline_[k + 2], crossing)) {
    outline_[k - 1] = crossing;
    std::copy(outline_.begin() + k + 2, outline_.end(), outline_.begin() + k);
    outline_.resize(outline_.size() - 2);
  }
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
