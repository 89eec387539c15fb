/*
 * Thins multi-path geometries path by path and passes point-like ones through unchanged. Both
 * execute overloads end in generalize_: the cursor form calls it lazily from next(), the
 * single-geometry form at once through a temporary cursor without input. generalize_ first turns
 * envelopes and segments into multi-paths by calling itself again, then hands each path to
 * generalize_path_, which collects the indices of the kept vertices and appends the outcome to the
 * result. The position buffers and the progress count live in the cursor and carry over between
 * paths, so a cursor must not run two calls at once.
 */
#include "geometry/operators/generalize/operator_generalize.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/model/progress_tracker.h"

namespace Kaldo_pelltide {
namespace Geometry {

std::shared_ptr<Geometry_cursor> Operator_generalize_local::execute(const std::shared_ptr<Geometry_cursor>& geoms,
                                                                    double max_deviation, bool remove_degenerate_parts,
                                                                    Progress_tracker* tracker) {
  // Refused here because the cursor accepts a null input and would simply report the end at its
  // first next().
  if (!geoms) throw std::invalid_argument("");
  return std::make_shared<OperatorGeneralizeCursor>(geoms, max_deviation, remove_degenerate_parts, tracker);
}

std::shared_ptr<Geometry> Operator_generalize_local::execute(const std::shared_ptr<Geometry>& geom,
                                                             double max_deviation, bool remove_degenerate_parts,
                                                             Progress_tracker* tracker) {
  if (!geom) throw std::invalid_argument("null param is not allowed.");
  OperatorGeneralizeCursor cursor(nullptr, max_deviation, remove_degenerate_parts, tracker);
  return cursor.generalize_(geom);
}

OperatorGeneralizeCursor::OperatorGeneralizeCursor(std::shared_ptr<Geometry_cursor> geoms, double max_deviation,
                                                   bool remove_degenerate_parts, Progress_tracker* tracker)
    : progress_tracker_(tracker),
      input_(std::move(geoms)),
      max_deviation_(max_deviation),
      remove_degenerate_parts_(remove_degenerate_parts) {}

std::shared_ptr<Geometry> OperatorGeneralizeCursor::next() {
  // A null from the input ends the sequence, just as having no input does.
  const std::shared_ptr<Geometry> geom = input_ ? input_->next() : nullptr;
  if (!geom) return nullptr;
  return generalize_(geom);
}

int OperatorGeneralizeCursor::get_geometry_ID() { return input_ ? input_->get_geometry_ID() : -1; }

std::shared_ptr<Geometry> OperatorGeneralizeCursor::generalize_(const std::shared_ptr<Geometry>& geom) {
  Internal_utils::check_xy_range(*geom);
  const int type = geom->get_geometry_type();
  if (Geometry::is_point_like(type)) return geom;
  if (type == Geometry::envelope) {
    auto polygon = std::make_shared<Polygon>(geom->get_description());
    polygon->add_envelope(static_cast<const Envelope&>(*geom), false);
    // The second pass takes the multi-path branch below, so the new polygon itself comes back if
    // it is empty.
    return generalize_(polygon);
  }
  if (Geometry::is_segment(type)) {
    auto polyline = std::make_shared<Polyline>(geom->get_description());
    polyline->add_segment(static_cast<const Segment&>(*geom), true);
    return generalize_(polyline);
  }
  if (!Geometry::is_multi_path(type)) throw_geometry_exception(Geometry_exception::not_implemented);
  if (geom->is_empty()) return geom;

  std::shared_ptr<Geometry> result(geom->create_instance());
  const auto* src = static_cast<const Multi_path_impl*>(geom->get_impl_());
  auto* dst = static_cast<Multi_path_impl*>(result->get_impl_());
  Line segment;
  // Paths may be dropped on the way, so the result can have fewer paths than the source, or none.
  for (int path = 0; path < src->get_path_count(); ++path) generalize_path_(src, path, dst, &segment);
  return result;
}

void OperatorGeneralizeCursor::generalize_path_(const Multi_path_impl* src, int path, Multi_path_impl* dst,
                                                Line* segment) {
  const int size = src->get_path_size(path);
  // A path of fewer than two vertices is left out whatever remove_degenerate_parts_ says.
  if (size < 2) return;
  const int first = src->get_path_start(path), last = src->get_path_end(path) - 1;
  const bool closed = src->is_closed_path(path);

  Dynamic_array<int, 10> stack, kept;
  stack.reserve(size + 1);
  kept.reserve(size + 1);
  // The path's positions read once; the distance tests below are those of
  // Line::get_closest_coordinate and Line::get_coord_2D, inlined, as they
  // run for every vertex at every level of the splitting.
  xy_.resize(size_t(size));
  src->query_coordinates(xy_.data(), size, first, last + 1);
  // Shifted so that the vertex indices of the whole geometry, first to last, address this path's
  // positions directly.
  const Point_2D* xy = xy_.data() - first;
  // For a limit of zero or less, -1 lets even a squared distance of 0 through to the exact test
  // further down. A limit of 0 then drops only vertices at distance 0, while a negative one keeps
  // every vertex with finite distances.
  const double deviation_below = max_deviation_ > 0 ? max_deviation_ * max_deviation_ * (1 - 1e-12)
                                                    : (max_deviation_ <= 0 ? -1.0 : max_deviation_);
  // The largest coordinate magnitude of the path bounds the rounding of the
  // distances below (a NaN, which this skips, spoils the test by itself).
  double magnitude = 0;
  for (int i = first; i <= last; ++i) magnitude = std::max(magnitude, std::max(std::fabs(xy[i].x), std::fabs(xy[i].y)));
  // The stack holds the ends of the spans still to do, the nearest on top. A closed path starts
  // and ends at first, so its first span has zero length and splits at the vertex farthest from
  // first.
  stack.add(closed ? first : last);
  stack.add(first);
  while (stack.size() > 1) {
    const int a = stack.back();
    stack.resize(stack.size() - 1);
    const int b = stack.back();
    segment->set_start_xy(xy[a]);
    segment->set_end_xy(xy[b]);
    const Point_2D s = xy[a], e = xy[b];
    const double dx = e.x - s.x, dy = e.y - s.y, l2 = dx * dx + dy * dy;
    const double length = std::sqrt(l2);
    // When b is not after a, the span runs round to the start of a closed path, so it scans up to
    // the last vertex.
    const int end = a < b ? b - 1 : last;
    double farthest = -1, below = deviation_below;
    // A vertex that projects inside the segment and lies this near its line
    // (|cross| below) has a distance below `below` as computed further down:
    // the margin covers the rounding of both ways at this magnitude.
    const auto near_bound = [&] {
      return (std::sqrt(below) * (1 - 1e-12) - 256 * std::numeric_limits<double>::epsilon() * magnitude) * length *
             (1 - 1e-12);
    };
    double near = near_bound();
    int split = -1;
    for (int i = a + 1; i <= end;) {
      // Progress every 1024 vertices examined, outside the distance loop.
      if (examined_ > 1023) {
        geometry_progress(progress_tracker_);
        examined_ = 0;
      }
      const int stop = std::min(end, i + 1023 - examined_);
      examined_ += stop - i + 1;
      for (; i <= stop; ++i) {
        const Point_2D p = xy[i];
        const double ax = p.x - s.x, ay = p.y - s.y;
        const double dot = ax * dx + ay * dy;
        // The cross product is the distance from the line times the length, which spares a
        // division and a root. From (0,0) to (10,0) with a limit of 1, near is about 10: (4,0.5)
        // gives 5 and is skipped, (4,3) gives 30 and goes on to d = 3.
        if (std::fabs(ax * dy - ay * dx) < near && dot >= 0 && dot <= l2) continue;
        double t = l2 == 0.0 ? 0.5 : dot / l2;
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
        // Measured from the nearer end, so that t = 0 and t = 1 give the end positions exactly.
        const double qx = t <= 0.5 ? s.x + dx * t : e.x - dx * (1.0 - t);
        const double qy = t <= 0.5 ? s.y + dy * t : e.y - dy * (1.0 - t);
        const double d2 = (p.x - qx) * (p.x - qx) + (p.y - qy) * (p.y - qy);
        // The root only for candidates that can count: a square this far
        // below max_deviation or the farthest one squared has a smaller root.
        if (d2 > below) {
          const double d = std::sqrt(d2);
          // Strict comparison: of equally far vertices the first one becomes the split.
          if (d > max_deviation_ && d > farthest) {
            farthest = d;
            split = i;
            below = std::max(below, d2 * (1 - 1e-12));
            near = near_bound();
          }
        }
      }
    }
    if (split != -1) {
      // b stays below, so the left half comes off first and kept fills in path order. With
      // vertices 0 to 4 split at 2, the stack goes from 4,0 to 4,2,0; if neither half splits
      // again, 0 and 2 are kept in turn.
      stack.add(split);
      stack.add(a);
    } else {
      kept.add(a);
    }
  }
  // The bottom entry is not popped as a start, so an open path's last vertex is added here; for a
  // closed path it is first, already kept.
  if (!closed) kept.add(last);

  // No vertex was far enough from first to split the ring, so the path is copied with its vertices
  // unthinned.
  if (closed && kept.size() == 1) {
    dst->add_path(*src, path, true);
    return;
  }
  if (remove_degenerate_parts_ && kept.size() == 2) {
    if (closed) return;
    // For an open path the two kept vertices are its ends, so this measures the gap between them.
    if (Point_2D::distance(src->get_xy(kept[0]), src->get_xy(kept[1])) <= max_deviation_) return;
  }
  // A ring reduced to two vertices gets the second one repeated, giving three, unless such rings
  // are being removed.
  const int count = kept.size() + (closed && !remove_degenerate_parts_ && kept.size() == 2 ? 1 : 0);
  if (src->get_description()->get_attribute_count() == 1) {
    // Only x, y: the kept positions go in as one path, as vertex by vertex
    // (where none is NaN, which that way refuses).
    bool any_nan = false;
    xy_out_.resize(size_t(count));
    for (int k = 0; k < count; ++k) {
      const Point_2D p = xy[kept[std::min(k, kept.size() - 1)]];
      any_nan = any_nan || std::isnan(p.x) || std::isnan(p.y);
      xy_out_[size_t(k)] = p;
    }
    if (!any_nan) {
      dst->add_path(xy_out_.data(), count, true);
      if (closed) dst->close_path_with_line();
      return;
    }
  }
  Point point;
  for (int k = 0; k < kept.size(); ++k) {
    src->get_point_by_val(kept[k], point);
    if (k == 0)
      dst->start_path(point);
    else
      dst->line_to(point);
  }
  if (closed) {
    // point still holds the last kept vertex, so this adds the same repeat as the position-only
    // branch.
    if (count > kept.size()) dst->line_to(point);
    dst->close_path_with_line();
  }
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
