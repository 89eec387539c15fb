// The offset ring of a closed path: every segment moved R to the left of
// the direction of travel, joined by arcs where the path turns away from
// that side and by connectors through the vertex where it turns toward it.
// The raw ring may overlap itself; planar simplify by the winding rule
// makes a polygon of it.
#include <cmath>
#include <limits>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/point.h"
#include "geometry/operators/buffer/bufferer.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/topological_operations.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

Point_2D unit(const Point_2D& d) {
  const double length = std::sqrt(d.x * d.x + d.y * d.y);
  return Point_2D(d.x / length, d.y / length);
}
Point_2D minus(const Point_2D& a, const Point_2D& b) { return Point_2D(a.x - b.x, a.y - b.y); }
// p + r × the left normal of the unit direction d.
Point_2D offset(const Point_2D& p, const Point_2D& d, double r) { return Point_2D(p.x - d.y * r, p.y + d.x * r); }

using Command = Bufferer::Buffer_command;

}  // namespace

int Bufferer::buffer_closed_path_(const Multi_path& multi_path, int path_index, Multi_path_impl& out_path, bool filter,
                                  int direction) {
  Edit_shape shape;
  const int geometry = shape.add_path_from_multi_path(multi_path, path_index, true);
  shape.filter_close_points(filter_tolerance_, false);
  const int path = shape.get_first_path(geometry);

  bool ring = path != -1 && shape.get_path_size(path) > 1;
  Point_2D origin;
  if (ring) {
    // Offsets are computed near the origin, where they are most precise.
    origin = shape.get_xy(shape.get_first_vertex(path));
    shape.apply_transformation(Transformation_2D(1, 0, -origin.x, 0, 1, -origin.y));
    if (filter) {
      filter_path_(shape, path, direction, true);
      ring = shape.get_path_size(path) > 1;
    }
  }
  if (!ring) {
    if (direction >= 0) {
      Point first;
      static_cast<const Multi_path_impl&>(*multi_path.get_impl_())
          .get_point_by_val(multi_path.get_path_start(path_index), first);
      add_circle_(out_path, first);
    }
    return 1;
  }

  const bool forward = direction == 1;
  const auto successor = [&](int v) {
    const int w = forward ? shape.get_next_vertex(v) : shape.get_prev_vertex(v);
    return w;
  };
  const auto predecessor = [&](int v) { return forward ? shape.get_prev_vertex(v) : shape.get_next_vertex(v); };

  buffer_commands_.resize(0);
  const double r = abs_distance_;
  int p = shape.get_first_vertex(path);
  int n = successor(p);
  Point_2D d_prev = unit(minus(shape.get_xy(p), shape.get_xy(predecessor(p))));
  Point_2D q = offset(shape.get_xy(p), d_prev, r);
  const auto add = [&](int kind, const Point_2D& from, const Point_2D& to, const Point_2D& center) {
    Command c;
    c.kind = kind;
    c.from = from;
    c.to = to;
    c.center = center;
    c.next = buffer_commands_.size() + 1;
    c.prev = buffer_commands_.size() - 1;
    buffer_commands_.add(c);
  };
  const Point_2D no_center(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN());
  for (int i = 0, size = shape.get_path_size(path); i < size; ++i) {
    const Point_2D pp = shape.get_xy(p), pn = shape.get_xy(n);
    const Point_2D d = unit(minus(pn, pp));
    const Point_2D s = offset(pp, d, r), e = offset(pn, d, r);
    const double cross = d_prev.x * d.y - d_prev.y * d.x;
    const double dot = d_prev.x * d.x + d_prev.y * d.y;
    if (cross < 0 || (cross == 0 && dot < 0)) {
      add(Command::arc, q, s, pp);
    } else if (q.x != s.x || q.y != s.y) {
      add(Command::connector, q, pp, no_center);
      add(Command::connector, pp, s, no_center);
    }
    add(Command::line, s, e, pp);
    q = e;
    d_prev = d;
    p = n;
    n = successor(n);
  }
  buffer_commands_[buffer_commands_.size() - 1].next = 0;
  buffer_commands_[0].prev = buffer_commands_.size() - 1;

  process_buffer_commands_(out_path);
  out_path.apply_transformation(Transformation_2D(1, 0, origin.x, 0, 1, origin.y), out_path.get_path_count() - 1);
  return 1;
}

bool Bufferer::is_gap_(const Point_2D& a, const Point_2D& b, const Point_2D& c) const {
  const double r = abs_distance_;
  const double length = Point_2D::distance(a, c);
  const double w = r * r - length * length * 0.25;
  if (w <= 0) return false;
  const double f = std::sqrt(w);
  const Point_2D v = unit(minus(c, a));
  const double side = (b.x - a.x) * v.y - (b.y - a.y) * v.x;
  return r <= side + f;
}

int Bufferer::filter_path_(Edit_shape& shape, int path, int direction, bool closed) {
  const int m = shape.get_path_size(path);
  if (m == 0) return 0;
  if (m <= 2) return 1;
  const bool path_closed = shape.is_closed_path(path);
  const int allowed = closed ? (path_closed ? m : m - 1) : m - 2;
  const bool forward = direction >= 1;
  const auto succ = [&](int v) { return forward ? shape.get_next_vertex(v) : shape.get_prev_vertex(v); };
  const auto pred = [&](int v) { return forward ? shape.get_prev_vertex(v) : shape.get_next_vertex(v); };
  const auto xy = [&](int v) { return shape.get_xy(v); };
  const double r = abs_distance_;

  // H between the anchor A and E: the path turns toward the offset side or
  // runs straight on at H, and H lies beyond the arc through A and E.
  const auto candidate = [&](int a, int h, int e) {
    const Point_2D d1 = unit(minus(xy(h), xy(a))), d2 = unit(minus(xy(e), xy(h)));
    const double cross = d1.x * d2.y - d1.y * d2.x, dot = d1.x * d2.x + d1.y * d2.y;
    if (cross < 0 || (cross == 0 && dot < 0)) return false;
    return is_gap_(xy(a), xy(h), xy(e));
  };
  // Replaces the run of r_count vertices after A by one vertex at the apex
  // of the radius-R arc over A and H (or by nothing when the arc is flat).
  // The two chords to the apex must stay within the deviation of that arc,
  // for the buffer of A, apex, H reaches past the buffer of the run by
  // their height; a run whose arc is too curved for one vertex is kept.
  const auto collapse = [&](int a, int h, int r_count, bool deviation_test) {
    const Point_2D pa = xy(a), ph = xy(h);
    const double length = Point_2D::distance(pa, ph);
    const double w = r * r - length * length * 0.25;
    if (w <= 0) throw_geometry_exception(Geometry_exception::internal_error);
    const double height = r - std::sqrt(w);
    const Point_2D v = unit(minus(ph, pa));
    const Point_2D apex((pa.x + ph.x) * 0.5 + height * v.y, (pa.y + ph.y) * 0.5 - height * v.x);
    const bool flat = deviation_test && !(height > 0.5 * deviation_);
    const double half_chord = 0.5 * Point_2D::distance(pa, apex);
    if (!flat && r - std::sqrt(std::fmax(0.0, r * r - half_chord * half_chord)) > deviation_) return;
    int k = succ(a);
    for (int i = 0; i + 1 < r_count; ++i) {
      const int following = succ(k);
      shape.remove_vertex(k, false);
      k = following;
    }
    if (flat)
      shape.remove_vertex(k, false);
    else
      shape.set_xy(k, apex);
  };

  int h = shape.get_first_vertex(path);
  int anchor = pred(h);
  int e = succ(h);
  int run = 0;
  int z = -1;  // the end of the current run
  int steps = 0;
  // Each pass either advances or moves the anchor back; both are bounded.
  for (int guard = 0; guard < 8 * m + 16 && steps < allowed; ++guard) {
    if (anchor == e) break;
    if (candidate(anchor, h, e)) {
      ++run;
      z = e;
      h = e;
      e = succ(e);
      ++steps;
      continue;
    }
    if (run == 0) {
      anchor = h;
      h = e;
      e = succ(e);
      ++steps;
      continue;
    }
    int p = pred(anchor);
    bool moved = false;
    while (p != h && is_gap_(xy(p), xy(anchor), xy(z))) {
      ++run;
      anchor = p;
      p = pred(p);
      moved = true;
    }
    if (moved) continue;
    if (p != e && p != h && is_gap_(xy(p), xy(anchor), xy(e)) && is_gap_(xy(p), xy(h), xy(e))) {
      ++run;
      anchor = p;
      continue;
    }
    collapse(anchor, h, run, true);
    anchor = h;
    run = 0;
    h = e;
    e = succ(e);
    ++steps;
  }
  if (run > 0) collapse(anchor, h, run, false);
  shape.filter_close_points(filter_tolerance_, false);
  return 1;
}

int Bufferer::cleanup_buffer_commands_() {
  scratch_points_.resize(9);
  const int count = buffer_commands_.size();
  const auto next_of = [&](int i) {
    const int n = buffer_commands_[i].next;
    return n == -1 ? (i + 1) % count : n;
  };
  const auto drawn = [&](int i) { return (buffer_commands_[i].kind & 3) != 0; };

  int start = 0;
  for (int guard = 0; !drawn(start); ++guard) {
    start = next_of(start);
    if (start >= count || guard >= count) {
      start = 0;
      break;
    }
  }
  std::vector<Point_2D> crossing(2);
  int a = start;
  do {
    int b = next_of(a);
    while (b != a && !drawn(b)) b = next_of(b);
    Command& ca = buffer_commands_[a];
    Command& cb = buffer_commands_[b];
    if (b != a && (ca.kind & cb.kind) == Command::line) {
      scratch_segment_1_.set_start_xy(ca.from);
      scratch_segment_1_.set_end_xy(ca.to);
      scratch_segment_2_.set_start_xy(cb.from);
      scratch_segment_2_.set_end_xy(cb.to);
      if (scratch_segment_1_.intersect_(scratch_segment_2_, &crossing, nullptr, nullptr, small_tolerance_) == 1) {
        ca.to = crossing[0];
        cb.from = crossing[0];
        ca.next = b;
        cb.prev = a;
      }
    }
    a = b;
  } while (a != start);
  return start;
}

void Bufferer::process_buffer_commands_(Multi_path_impl& out_path) {
  const int start = cleanup_buffer_commands_();
  const int count = buffer_commands_.size();
  bool first = true;
  int i = start;
  ring_points_.clear();
  for (int guard = 0; guard <= count; ++guard) {
    const Command& c = buffer_commands_[i];
    const int successor = c.next == -1 ? (i + 1) % count : c.next;
    if (c.kind != Command::nothing) {
      if (first) ring_points_.add(c.from);
      if (c.kind == Command::arc)
        add_join_(ring_points_, c.center, c.from, c.to, false, true);
      else
        ring_points_.add(c.to);
      first = false;
    }
    if (successor == start) break;
    i = successor;
  }
  if (!ring_points_.empty()) out_path.add_path(ring_points_.data(), ring_points_.size(), true);
}

std::shared_ptr<Geometry> Bufferer::buffer_cleanup_(const std::shared_ptr<Multi_path>& multi_path, bool strong) {
  return Topological_operations::planar_simplify(multi_path, strong ? tolerance_ : small_tolerance_, true, !strong,
                                                 &progress_tracker_);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
