/*
 * Lengthens the ends of a polyline's paths along the lines of their end segments until they first
 * meet a segment of a second polyline, the extender. The operator checks coordinate ranges, then
 * Extender::extend settles empty input, conflicting flags and the tolerance before the main loop
 * runs. Ends that coincide with another end are collected first and are never extended; the loop
 * passes them with a cursor, which relies on visiting paths in order, start before end. The result
 * is created only at the first extension, so null means that nothing was extended.
 */
#include "geometry/operators/extend/operator_extend.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/line.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment_buffer.h"
#include "geometry/storage/bucket_sort.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// The vertex where path `path`'s last segment ends: its start when closed.
int path_end_vertex(const Polyline& polyline, int path) {
  const int start = polyline.get_path_start(path);
  return polyline.is_closed_path(path) ? start : start + polyline.get_path_size(path) - 1;
}

// The end segment of a path (the first one for its start) with every
// attribute; only lines are extended.
const Line& end_segment(const Polyline& polyline, int path, bool at_start, Segment_buffer& buffer) {
  // The returned reference points at the segment held by buffer, so it is good only until the
  // buffer is filled again. In an open path of 4 vertices starting at 10, the last of its 3
  // segments starts at vertex 12.
  const int start = polyline.get_path_start(path);
  polyline.get_segment(at_start ? start : start + polyline.get_segment_count(path) - 1, buffer, false);
  const Segment* segment = buffer.get();
  if (segment->get_geometry_type() != Geometry::line) throw_geometry_exception(Geometry_exception::not_implemented);
  return static_cast<const Line&>(*segment);
}

// Finds where the line of the end segment s, beyond the end (the start when
// at_start), first meets a segment of the extender: its parameter on s. False
// when no extender segment is met there, or when the end already touches one
// within the tolerance.
bool find_extension(const Line& s, bool at_start, const Polyline& extender, const std::vector<Point_2D>& points,
                    double tolerance, double& best) {
  const double length = s.calculate_length_2D();
  bool found = false;
  Line e;
  for (int path = 0, paths = extender.get_path_count(); path < paths; ++path) {
    const int start = extender.get_path_start(path), size = extender.get_path_size(path);
    for (int k = 0, segments = extender.get_segment_count(path); k < segments; ++k) {
      e.set_start_xy(points[static_cast<size_t>(start + k)]);
      e.set_end_xy(points[static_cast<size_t>(k + 1 < size ? start + k + 1 : start)]);
      double t, u;
      if (!Line::intersect_infinite_lines(s, e, &t, &u)) continue;
      const double on_e = e.calculate_length_2D();
      // on_e * u and on_e * (1 - u) are distances from the two ends of e, so a meeting point may
      // overshoot e by the tolerance at most. Written as a negated test so that NaN is skipped
      // too.
      if (!(on_e * u >= -tolerance && on_e * (1 - u) >= -tolerance)) continue;
      // The distance from the end being extended, positive towards the segment and negative beyond
      // the end. On a segment of length 10, t = 1.5 at the far end gives (1 - 1.5) * 10 = -5,
      // which is 5 beyond it.
      const double d = at_start ? t * length : (1 - t) * length;
      // Meetings on the segment itself or behind it are no extension.
      if (std::isnan(d) || d > tolerance) continue;
      // The end already touches the extender, which cancels any candidate found earlier. best may
      // have been set by then, so callers read it only when the result is true.
      if (d > -tolerance) return false;
      // The nearest meeting wins: at the start, -0.2 beats -0.5, and at the end, 1.2 beats 1.5. On
      // equal parameters the earlier segment is kept.
      if (!found || (at_start ? t > best : t < best)) {
        best = t;
        found = true;
      }
    }
  }
  return found;
}

}  // namespace

std::shared_ptr<Geometry> Operator_extend_local::execute(const Polyline& polyline, const Polyline& extender,
                                                         const std::shared_ptr<Spatial_reference>& spatial_reference,
                                                         int flags, Progress_tracker* tracker) {
  Internal_utils::check_xy_range(polyline);
  Internal_utils::check_xy_range(extender);
  return Extender::extend(polyline, extender, spatial_reference, flags, tracker);
}

// Sorts the indices in the half-open range by the points they refer to; the points stay in place
// and must outlive the sorter.
void Extender::End_points_sorter::user_sort(int begin, int end, Dynamic_array<int, 10>& indices) const {
  std::sort(indices.begin() + begin, indices.begin() + end, End_points_comparer(*points_));
}

std::shared_ptr<Geometry> Extender::extend(const Polyline& polyline, const Polyline& extender,
                                           const std::shared_ptr<Spatial_reference>& spatial_reference, int flags,
                                           Progress_tracker*) {
  // Comes before the flag checks, so empty input gives null even with flags that would otherwise
  // throw.
  if (polyline.is_empty() || extender.is_empty()) return nullptr;
  // With both ends kept there is nothing to extend.
  if ((flags & Operator_extend::keep_path_starts) && (flags & Operator_extend::keep_path_ends)) return nullptr;
  if ((flags & Operator_extend::copy_end_attributes) && (flags & Operator_extend::default_end_attributes))
    throw std::invalid_argument("");
  Envelope_2D envelope, other;
  polyline.query_envelope(envelope);
  extender.query_envelope(other);
  // The tolerance is derived from the extent of both polylines together.
  envelope.merge(other);
  const double tolerance = Internal_utils::calculate_tolerance_from_geometry(spatial_reference.get(), envelope, false);
  return extend_brute_force_(polyline, extender, tolerance, flags);
}

// Fills shared_ends with every path end whose coordinates equal those of another end, grouped by
// position, and order with indices into it sorted by End_point_indices_comparer. The cursor in
// extend_brute_force_ walks through order.
void Extender::set_shared_path_end_point_indices_(const Polyline& polyline, Dynamic_array<int, 10>& order,
                                                  Dynamic_array<End_point_indices, 10>& shared_ends) {
  Dynamic_array<Point_2D, 10> points;
  Dynamic_array<End_point_indices, 10> ends;
  for (int path = 0, paths = polyline.get_path_count(); path < paths; ++path) {
    if (polyline.get_path_size(path) < 2) continue;  // no segment, no ends
    // A closed path adds its start vertex twice, so its two ends always form a group and neither
    // is extended.
    const int start = polyline.get_path_start(path), end = path_end_vertex(polyline, path);
    points.add(polyline.get_xy(start));
    ends.add({path, start});
    points.add(polyline.get_xy(end));
    ends.add({path, end});
  }
  const int count = points.size();
  Dynamic_array<int, 10> positions;
  positions.resize(count);
  // points and ends run in parallel, so only this index array is sorted and one position serves
  // both.
  for (int i = 0; i < count; ++i) positions[i] = i;
  Bucket_sort().sort(positions, 0, count, End_points_sorter(points));

  shared_ends.resize(0);
  for (int i = 0; i < count;) {
    // Ends are shared only when their coordinates are exactly equal; no tolerance is applied.
    const Point_2D& p = points[positions[i]];
    int j = i + 1;
    while (j < count && points[positions[j]].x == p.x && points[positions[j]].y == p.y) ++j;
    if (j - i > 1)
      for (int k = i; k < j; ++k) shared_ends.add(ends[positions[k]]);
    i = j;
  }
  order.resize(shared_ends.size());
  for (int i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), End_point_indices_comparer(shared_ends));
}

std::shared_ptr<Polyline> Extender::extend_brute_force_(const Polyline& polyline, const Polyline& extender,
                                                        double tolerance, int flags) {
  if (extender.has_non_linear_segments()) throw_geometry_exception(Geometry_exception::not_implemented);
  const std::vector<Point_2D> extender_points = extender.get_coordinates_2D();
  Dynamic_array<int, 10> order;
  Dynamic_array<End_point_indices, 10> shared_ends;
  set_shared_path_end_point_indices_(polyline, order, shared_ends);

  // The shared ends are met in path order; the cursor passes each one as
  // its path comes up, whether that end is searched or kept by a flag.
  int cursor = 0;
  // Moves the cursor when it matches, so it must be called exactly once for each end, in path
  // order. A skipped call would leave the cursor on that end and hide all later shared ones.
  const auto passes_shared_end = [&](int path, int vertex) {
    if (cursor == order.size()) return false;
    const End_point_indices& next = shared_ends[order[cursor]];
    if (next.path != path || next.vertex != vertex) return false;
    ++cursor;
    return true;
  };

  std::shared_ptr<Polyline> result;
  // Copies the paths already passed without a change; the caller adds the current path itself.
  const auto make_result = [&](int before_path) {
    result.reset(static_cast<Polyline*>(polyline.create_instance().release()));
    for (int path = 0; path < before_path; ++path) result->add_path(polyline, path, true);
  };
  // The vertex at the extension point: interpolated along the end segment,
  // or with the attributes the flags ask for.
  const auto new_vertex = [&](const Line& segment, double t, int former_vertex, Point& out) {
    segment.query_coord(t, out);
    // Saved first because both flag branches overwrite the whole point, while the position must
    // remain the extension point.
    const Point_2D xy = out.get_xy();
    if (flags & Operator_extend::copy_end_attributes) {
      polyline.get_point_by_val(former_vertex, out);
      out.set_xy(xy);
    } else if (flags & Operator_extend::default_end_attributes) {
      out = Point(polyline.get_description());
      out.set_xy(xy);
    }
  };

  Segment_buffer buffer;
  Point vertex;
  for (int path = 0, paths = polyline.get_path_count(); path < paths; ++path) {
    const bool has_ends = polyline.get_path_size(path) >= 2;  // one-vertex paths are copied as they are
    const int start = polyline.get_path_start(path);
    bool in_result = false;
    // The shared-end test stands before the flag test so that the cursor advances even when starts
    // are kept.
    if (has_ends && !passes_shared_end(path, start) && !(flags & Operator_extend::keep_path_starts)) {
      const Line& first = end_segment(polyline, path, true, buffer);
      double t = 0.0;  // set when an extension is found
      if (find_extension(first, true, extender, extender_points, tolerance, t)) {
        if (!result) make_result(path);
        new_vertex(first, t, start, vertex);
        result->add_path(polyline, path, true);
        const int new_path = result->get_path_count() - 1;
        // Relocating moves the end vertex itself; otherwise a new vertex goes in front and the
        // former end becomes the second vertex.
        if (flags & Operator_extend::relocate_end_points)
          result->set_point_by_val(result->get_path_start(new_path), vertex);
        else
          result->insert_point(new_path, 0, vertex);
        in_result = true;
      }
    }
    // Once a result exists, each path has to be copied into it, extended or not.
    if (!in_result && result) {
      result->add_path(polyline, path, true);
      in_result = true;
    }
    if (!has_ends) continue;
    const int end = path_end_vertex(polyline, path);
    if (passes_shared_end(path, end) || (flags & Operator_extend::keep_path_ends)) continue;
    // Read from the source polyline, so t and the former vertex index do not depend on a vertex
    // just inserted at the start.
    const Line& last = end_segment(polyline, path, false, buffer);
    double t = 0.0;  // set when an extension is found
    if (!find_extension(last, false, extender, extender_points, tolerance, t)) continue;
    new_vertex(last, t, end, vertex);
    // in_result can be false here only while result is still null, since the step above copies the
    // path whenever a result exists.
    if (!in_result) {
      make_result(path);
      result->add_path(polyline, path, true);
    }
    // The current path is the last one added to the result.
    const int new_path = result->get_path_count() - 1;
    if (flags & Operator_extend::relocate_end_points)
      result->set_point_by_val(result->get_path_end(new_path) - 1, vertex);
    else
      result->insert_point(new_path, result->get_path_size(new_path), vertex);
  }
  return result;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
