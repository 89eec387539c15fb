/*
 * Turns the paths of a multipath into polygon rings by joining their ends with runs along the
 * envelope's sides. Each end on the boundary is reduced to its boundary distance, which grows
 * clockwise from a corner at 0, while a path ending elsewhere is linked to the path that continues
 * it. The boundary ends are then sorted and paired as neighbours, and the rings are read off by
 * following the links and adding the corners passed. The steps share one record per input path and
 * must run in the order linking, pairing, building.
 */
#include "geometry/operators/clip/polygon_from_polyline_helper.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/segment.h"
#include "geometry/model/segment_buffer.h"
#include "geometry/operators/densify/operator_densify_by_length.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// One input path's place in a ring; a distance of -1 marks an end off the boundary or a path that
// is a ring by itself. When a path is turned round the distances stay with the stored first and
// last vertex, so entry and exit must be read through forward.
struct Path_struct {
  double start_distance = -1, end_distance = -1;
  int next = -1, prev = -1;
  bool pending = true;
  bool forward = true;
};

bool same(const Point_2D& a, const Point_2D& b) { return a.x == b.x && a.y == b.y; }

// k points evenly between from and to on one side, k = trunc(max(|dx|, |dy|) / d).
void densify_stretch(const Point_2D& from, const Point_2D& to, Polygon& polygon, double d) {
  // Zero would divide by zero below. From x = 0 to x = 10 with d = 3, k is 3 and the points are
  // 2.5, 5 and 7.5; neither end is added.
  if (d == 0) return;
  const Point_2D delta(to.x - from.x, to.y - from.y);
  const int k = int(std::max(std::fabs(delta.x), std::fabs(delta.y)) / d);
  Point_2D p = from;
  for (int i = 0; i < k; ++i) {
    p = Point_2D(p.x + delta.x / (k + 1), p.y + delta.y / (k + 1));
    polygon.line_to(p);
  }
}

}  // namespace

std::shared_ptr<Polygon> Polygon_from_polyline_helper::create_polygon_from_polyline(
    const std::shared_ptr<Multi_path>& multi_path, const Envelope_2D& envelope, bool begin_with_envelope, double unused,
    double densify_distance, int orientation) {
  Polygon_from_polyline_helper helper(envelope);
  helper.multi_path_ = multi_path.get();
  return helper.create_polygon_from_polyline_impl_(begin_with_envelope, unused, densify_distance, orientation);
}

// Gives the direction from the boundary into the path. For a path's last point the vertex is the
// start of its last segment, so the tangent at that segment's far end is negated.
Point_2D Clipper_compare_boundary_structs::direction_(const Polygon_from_polyline_helper::Boundary_struct& end) const {
  Segment_buffer buffer;
  helper_->get_multi_path()->get_segment(end.vertex, buffer, true);
  if (end.is_start) return buffer.get()->get_tangent_(0);
  const Point_2D t = buffer.get()->get_tangent_(1);
  return Point_2D(-t.x, -t.y);
}

bool Clipper_compare_boundary_structs::operator()(const Polygon_from_polyline_helper::Boundary_struct& a,
                                                  const Polygon_from_polyline_helper::Boundary_struct& b) const {
  if (a.distance != b.distance) return a.distance < b.distance;
  if (a.path == b.path) return false;
  Point_2D da = direction_(a), db = direction_(b);
  const Envelope_2D& e = helper_->get_envelope();
  // Distances below the envelope's height lie on the first side after the zero corner; ties there
  // are compared with both vectors negated and the order reversed.
  if (a.distance < e.ymax - e.ymin) {
    da = Point_2D(-da.x, -da.y);
    db = Point_2D(-db.x, -db.y);
    return -Point_2D::compare_vectors(da, db) < 0;
  }
  return Point_2D::compare_vectors(da, db) < 0;
}

namespace {

using Path_records = Dynamic_array<Path_struct, 10>;
using Boundary_ends = Dynamic_array<Polygon_from_polyline_helper::Boundary_struct, 10>;

// Whether the boundary ends were paired shifted by one (the first with the
// last), and the two boundary distances of that pair.
struct Pairing_shift {
  bool shift = false;
  double x_distance = -1, y_distance = -1;
};

// The path ends: records each end on the boundary in `ends` and links each
// piece that ends inside to the piece that continues it. Throws
// Geometry_exception reason 0 when no piece continues it.
void link_path_ends(const Multi_path& input, const Envelope_2D& envelope, Path_records& records, Boundary_ends& ends) {
  const int n = input.get_path_count();
  records.resize(n);
  ends.reserve(2 * n);
  // The largest gap bridged between two linked paths scales with the width: 100 gives about
  // 2.2e-13.
  const double snap = (envelope.xmax - envelope.xmin) * 2.220446049250313e-15;
  for (int i = 0; i < n; ++i) {
    const int first = input.get_path_start(i), last = input.get_path_end(i) - 1;
    const Point_2D s = input.get_xy(first), e = input.get_xy(last);
    const double ds = envelope.is_point_on_boundary(s, 0) ? envelope.boundary_distance(s) : -1;
    const double de = envelope.is_point_on_boundary(e, 0) ? envelope.boundary_distance(e) : -1;
    // Both ends at one place: a ring by itself. A piece with both ends
    // inside at different places is the middle of a chain and is linked on
    // like any piece that ends inside.
    if (ds == de && (ds >= 0 || same(s, e) || input.is_closed_path(i))) continue;
    if (ds >= 0) {
      records[i].start_distance = ds;
      ends.add({ds, i, first, true});
    }
    if (de >= 0) {
      records[i].end_distance = de;
      // Noted by the vertex starting the last segment. A one-vertex path was skipped above, its
      // ends being equal, so last - 1 is still in the path.
      ends.add({de, i, last - 1, false});
    }
    if (de >= 0) continue;
    int taken = -1, best = -1;
    double best_distance = 0;
    // Candidates run from i - 1 down to 0, then from n - 1 down to i + 1: with n = 4 and i = 2
    // they are 1, 0, 3. Earlier paths are judged by their recorded distances; later ones have none
    // yet, so their first point is compared with this end.
    for (int k = 1; k < n && taken == -1; ++k) {
      const int j = (i - k + n) % n;
      if (j < i) {
        if (records[j].start_distance < 0 && records[j].end_distance >= 0) taken = j;
        continue;
      }
      const double d = Point_2D::distance(input.get_xy(input.get_path_start(j)), e);
      if (best == -1 || d < best_distance) {
        best = j;
        best_distance = d;
      }
      if (d == 0) taken = j;
    }
    if (taken == -1) {
      if (best == -1 || !(best_distance < snap)) throw_geometry_exception(Geometry_exception::internal_error);
      taken = best;
    }
    records[i].next = taken;
    records[taken].prev = i;
  }
}

// Sorts the boundary ends and pairs them, each pair joined by a run along the
// boundary; returns the shift of the pairing, which the ring building uses.
Pairing_shift pair_boundary_ends(const Polygon_from_polyline_helper& helper, Path_records& records, Boundary_ends& ends,
                                 int orientation) {
  const int n = records.size();
  const int m = ends.size();
  if (m > 1) std::sort(&ends[0], &ends[0] + m, Clipper_compare_boundary_structs(&helper));
  Pairing_shift shifted;
  // Four ends pair as (3,2) and (1,0), or as (0,3) and (2,1) when shifted. With orientation -1
  // runs go clockwise from exit to entry, so a path start sorted first belongs with the last end.
  shifted.shift = m > 0 && (orientation == -1 ? ends[0].is_start : orientation > 0);
  using Boundary_struct = Polygon_from_polyline_helper::Boundary_struct;
  const auto pair = [&](const Boundary_struct& a, const Boundary_struct& b) {
    Path_struct& ra = records[a.path];
    Path_struct& rb = records[b.path];
    // True when the path, read in its current direction, begins at this end. Distance tells the
    // two ends apart because paths whose ends have equal distances were never listed.
    const bool a_enters = (a.distance == ra.start_distance) == ra.forward;
    const bool b_enters = (b.distance == rb.start_distance) == rb.forward;
    if (a.path == b.path) {
      ra.next = ra.prev = a.path;
      return;
    }
    // A run must join an exit to an entry, so when both ends are of one kind b's whole chain is
    // turned round. If b is the exit of path 2 in the chain 1 -> 2, the walk follows prev and
    // leaves 2 -> 1. The neighbour is read before the swap, and the guard bounds a walk round a
    // closed chain.
    if (a_enters == b_enters) {
      int k = b.path;
      for (int guard = 0; k != -1 && guard < n; ++guard) {
        Path_struct& r = records[k];
        const int behind = a_enters ? r.next : r.prev;
        r.forward = !r.forward;
        std::swap(r.next, r.prev);
        k = behind;
      }
    }
    if (a_enters) {
      ra.prev = b.path;
      rb.next = a.path;
    } else {
      ra.next = b.path;
      rb.prev = a.path;
    }
  };
  if (m >= 2) {
    int top = m - 1;
    if (shifted.shift) {
      shifted.x_distance = ends[m - 1].distance;
      shifted.y_distance = ends[0].distance;
      pair(ends[0], ends[m - 1]);
      top = m - 2;
    }
    for (; top >= 1; top -= 2) pair(ends[top], ends[top - 1]);
  }
  return shifted;
}

// Builds the rings: a piece that neither touches the boundary nor links to
// another is a ring by itself; every other ring starts at an entry and
// follows the links and the boundary runs until it closes.
void build_rings(const Multi_path& input, const Envelope_2D& envelope, Path_records& records, Pairing_shift& shifted,
                 int orientation, double densify_distance, const std::shared_ptr<Polygon>& result) {
  const int n = input.get_path_count();
  Point point;
  const auto entry_distance = [&](int i) {
    return records[i].forward ? records[i].start_distance : records[i].end_distance;
  };
  const auto exit_distance = [&](int i) {
    return records[i].forward ? records[i].end_distance : records[i].start_distance;
  };
  const auto entry_point = [&](int i) {
    return input.get_xy(records[i].forward ? input.get_path_start(i) : input.get_path_end(i) - 1);
  };
  const auto exit_point = [&](int i) {
    return input.get_xy(records[i].forward ? input.get_path_end(i) - 1 : input.get_path_start(i));
  };
  // Appends path k's points from the one after `skip` entry points on.
  const auto append_path = [&](int k, int skip) {
    const int first = input.get_path_start(k), last = input.get_path_end(k) - 1;
    if (records[k].forward) {
      for (int v = first + skip; v <= last; ++v) {
        input.get_point_by_val(v, point);
        result->line_to(point);
      }
    } else {
      for (int v = last - skip; v >= first; --v) {
        input.get_point_by_val(v, point);
        result->line_to(point);
      }
    }
  };
  for (int i = 0; i < n; ++i) {
    Path_struct& record = records[i];
    if (!record.pending) continue;
    if (record.start_distance < 0 && record.end_distance < 0 && record.next == -1 && record.prev == -1) {
      record.pending = false;
      result->add_path(input, i, record.forward);
      const int ring = result->get_path_count() - 1;
      const int size = result->get_path_size(ring);
      if (size > 1 &&
          same(result->get_xy(result->get_path_start(ring)), result->get_xy(result->get_path_end(ring) - 1)))
        result->remove_point(-1, -1);
      continue;
    }
    // A path entered off the boundary stays pending, to be appended by the chain that reaches it.
    if (entry_distance(i) < 0) continue;
    record.pending = false;
    result->add_path(input, i, record.forward);
    // Read back from the result, since the envelope may be the first ring and linked paths add
    // none.
    const int ring = result->get_path_count() - 1;
    int current = i;
    for (int step = 0; step < n; ++step) {
      for (int guard = 0; exit_distance(current) < 0 && guard < n; ++guard) {
        const int k = records[current].next;
        if (k == -1) break;
        // The linked path's entry point stands for the exit point already in the ring, so it is
        // skipped.
        append_path(k, 1);
        records[k].pending = false;
        current = k;
      }
      const int k = records[current].next;
      if (k == -1 || exit_distance(current) < 0) break;
      const Point_2D e = exit_point(current), f = entry_point(k);
      bool clockwise = true;
      // A run avoids distance 0 except for the shifted pair: on a perimeter of 40, exit 2 to entry
      // 38 goes counterclockwise over 0, and 38 to 2 clockwise. The flag is dropped once that pair
      // is met.
      if (orientation >= 0) {
        const double exit = exit_distance(current), entry = entry_distance(k);
        if (shifted.shift && exit == shifted.y_distance && entry == shifted.x_distance) {
          clockwise = false;
          shifted.shift = false;
        } else if (shifted.shift && exit == shifted.x_distance && entry == shifted.y_distance) {
          shifted.shift = false;
        } else {
          clockwise = entry > exit;
        }
      }
      // Must be taken before the boundary points are added: their attributes are interpolated from
      // this vertex to the next path's first point, or to vertex 0 when the ring closes.
      const int noted = result->get_path_size(ring) - 1;
      Polygon_from_polyline_helper::add_boundary_points_(e, f, result, envelope, clockwise, densify_distance);
      if (k == i) {
        result->interpolate_attributes(ring, noted, 0);
        break;
      }
      records[k].pending = false;
      const int first_appended = result->get_path_size(ring);
      append_path(k, 0);
      result->interpolate_attributes(ring, noted, first_appended);
      current = k;
    }
  }
}

}  // namespace

std::shared_ptr<Polygon> Polygon_from_polyline_helper::create_polygon_from_polyline_impl_(bool begin_with_envelope,
                                                                                          double,
                                                                                          double densify_distance,
                                                                                          int orientation) {
  const Multi_path& input = *multi_path_;
  auto result = std::make_shared<Polygon>(input.get_description());
  if (begin_with_envelope) {
    if (densify_distance == 0) {
      result->add_envelope(envelope_, false);
    } else {
      auto box = std::make_shared<Envelope>(envelope_);
      result = std::static_pointer_cast<Polygon>(
          Operator_densify_by_length::local()->execute(box, densify_distance, nullptr));
    }
  }

  Path_records records;
  Boundary_ends ends;
  link_path_ends(input, envelope_, records, ends);
  Pairing_shift shifted = pair_boundary_ends(*this, records, ends, orientation);
  build_rings(input, envelope_, records, shifted, orientation, densify_distance, result);
  return result;
}

void Polygon_from_polyline_helper::add_boundary_points_(const Point_2D& from, const Point_2D& to,
                                                        const std::shared_ptr<Polygon>& polygon,
                                                        const Envelope_2D& envelope, bool clockwise,
                                                        double densify_distance) {
  const double from_distance = envelope.boundary_distance(from);
  double to_distance = envelope.boundary_distance(to);
  if (from_distance == to_distance) return;
  // The zero corner also ends the perimeter: for a 10 by 10 envelope it counts as 40, so it lies
  // ahead of a clockwise run from 35.
  if (to_distance == 0) to_distance = 2 * ((envelope.xmax - envelope.xmin) + (envelope.ymax - envelope.ymin));
  const int side_from = envelope.envelope_side(from);
  int side_to = envelope.envelope_side(to);
  // A target on the corner that starts its side is assigned to the side before, so a clockwise run
  // stops short of adding that corner itself.
  if (same(to, envelope.query_corner(side_to))) side_to = (side_to + 3) % 4;
  const bool ahead = clockwise ? to_distance > from_distance : to_distance < from_distance;
  if (side_from == side_to && ahead) {
    densify_stretch(from, to, *polygon, densify_distance);
    return;
  }
  // Each stretch lies on one side, so it is densified straight.
  Point_2D current = from;
  int s = side_from;
  // Corner s starts side s, so the step comes before the corner clockwise and after it otherwise.
  // From side 0 to side 2 this adds corners 1 and 2 clockwise, or 0 and 3 the other way. The body
  // runs at least once, so a target behind the start on the same side is reached round all four
  // corners.
  do {
    if (clockwise) s = (s + 1) % 4;
    const Point_2D corner = envelope.query_corner(s);
    densify_stretch(current, corner, *polygon, densify_distance);
    polygon->line_to(corner);
    current = corner;
    if (!clockwise) s = (s + 3) % 4;
  } while (s != side_to);
  densify_stretch(current, to, *polygon, densify_distance);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
