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

double edge_length(const Point_2D& a, const Point_2D& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// One closed path as a cycle of positions, for the offset ring's filters:
// the vertex edits of an edit shape on a lone closed path without
// attributes, without the shape.
class Ring_cycle {
 public:
  Ring_cycle(std::vector<Point_2D>& xy, std::vector<int>& links, int size) : xy_(xy), links_(links), size_(size) {
    links_.resize(2 * size_t(size));
    for (int v = 0; v < size; ++v) {
      links_[2 * size_t(v)] = v + 1 < size ? v + 1 : 0;
      links_[2 * size_t(v) + 1] = v > 0 ? v - 1 : size - 1;
    }
    first_ = size > 0 ? 0 : -1;
    last_ = size - 1;
  }
  int size() const { return size_; }
  bool closed() const { return true; }
  int first() const { return first_; }
  int next(int v) const { return links_[2 * size_t(v)]; }
  int prev(int v) const { return links_[2 * size_t(v) + 1]; }
  Point_2D xy(int v) const { return xy_[size_t(v)]; }
  void set_xy(int v, const Point_2D& p) { xy_[size_t(v)] = p; }
  void remove(int v) {
    const int p = prev(v), n = next(v);
    if (first_ == v) first_ = size_ < 2 ? -1 : n;
    if (last_ == v) last_ = size_ < 2 ? -1 : p;
    links_[2 * size_t(p)] = n;
    links_[2 * size_t(n) + 1] = p;
    --size_;
  }
  // Edit_shape::filter_close_points on this one closed path.
  void filter_close_points(double tolerance) {
    if (size_ > 1) {
      int c = first_;
      for (int i = 0; i < size_ / 2; ++i) {
        const int n = next(c);
        if (tolerance >= edge_length(xy(c), xy(n))) {
          if (n != last_) remove(n);
        } else {
          c = n;
        }
      }
    }
    if (size_ > 0) {
      int c = first_, stop = first_;
      while (size_ > 0) {
        const int p = prev(c);
        if (p == c) break;
        if (tolerance >= edge_length(xy(p), xy(c))) {
          remove(p);
          if (p == stop) stop = first_;
        } else {
          c = p;
          if (c == stop) break;
        }
      }
    }
  }

 private:
  std::vector<Point_2D>& xy_;
  std::vector<int>& links_;  // vertex v: next at 2v, previous at 2v + 1
  int size_;
  int first_;
  int last_;
};

// One path of an edit shape seen as a Ring_cycle is.
class Shape_path {
 public:
  Shape_path(Edit_shape& shape, int path) : shape_(shape), path_(path) {}
  int size() const { return shape_.get_path_size(path_); }
  bool closed() const { return shape_.is_closed_path(path_); }
  int first() const { return shape_.get_first_vertex(path_); }
  int next(int v) const { return shape_.get_next_vertex(v); }
  int prev(int v) const { return shape_.get_prev_vertex(v); }
  Point_2D xy(int v) const { return shape_.get_xy(v); }
  void set_xy(int v, const Point_2D& p) { shape_.set_xy(v, p); }
  void remove(int v) { shape_.remove_vertex(v, false); }
  void filter_close_points(double tolerance) { shape_.filter_close_points(tolerance, false); }

 private:
  Edit_shape& shape_;
  int path_;
};

}  // namespace

int Bufferer::buffer_closed_path_(const Multi_path& multi_path, int path_index, Multi_path_impl& out_path, bool filter,
                                  int direction) {
  const auto& source = static_cast<const Multi_path_impl&>(*multi_path.get_impl_());
  const int begin = source.get_path_start(path_index), count = source.get_path_end(path_index) - begin;
  ring_xy_.resize(size_t(count));
  if (count > 0) source.query_coordinates(ring_xy_.data(), count, begin, begin + count);
  return offset_ring_xy_(source, begin, out_path, filter, direction);
}

int Bufferer::offset_ring_xy_(const Multi_path_impl& source, int start_vertex, Multi_path_impl& out_path, bool filter,
                              int direction) {
  // The positions as a cycle; the vertex edits are those of an edit shape
  // of the path as a polygon ring, whose other attributes no step here
  // reads.
  const int count = int(ring_xy_.size());
  Ring_cycle shape(ring_xy_, ring_links_, count);
  shape.filter_close_points(filter_tolerance_);

  bool ring = shape.size() > 1;
  Point_2D origin;
  if (ring) {
    // Offsets are computed near the origin, where they are most precise.
    origin = shape.xy(shape.first());
    Transformation_2D(1, 0, -origin.x, 0, 1, -origin.y).transform(ring_xy_.data(), count, ring_xy_.data());
    if (filter) {
      filter_cycle_(shape, direction, true);
      ring = shape.size() > 1;
    }
  }
  if (!ring) {
    if (direction >= 0) {
      Point first;
      source.get_point_by_val(start_vertex, first);
      add_circle_(out_path, first);
    }
    release_ring_();
    return 1;
  }

  const bool forward = direction == 1;
  const auto successor = [&](int v) { return forward ? shape.next(v) : shape.prev(v); };
  const auto predecessor = [&](int v) { return forward ? shape.prev(v) : shape.next(v); };

  // Grown as needed: reserving the bound, three commands a vertex, was
  // slower on long rings.
  buffer_commands_.clear();
  const double r = abs_distance_;
  int p = shape.first();
  int n = successor(p);
  Point_2D d_prev = unit(minus(shape.xy(p), shape.xy(predecessor(p))));
  Point_2D q = offset(shape.xy(p), d_prev, r);
  const auto add = [&](int kind, const Point_2D& from, const Point_2D& to, const Point_2D& center) {
    Command c;
    c.kind = kind;
    c.from = from;
    c.to = to;
    c.center = center;
    c.next = int(buffer_commands_.size()) + 1;
    c.prev = int(buffer_commands_.size()) - 1;
    buffer_commands_.push_back(c);
  };
  const Point_2D no_center(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN());
  for (int i = 0, size = shape.size(); i < size; ++i) {
    const Point_2D pp = shape.xy(p), pn = shape.xy(n);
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
  buffer_commands_.back().next = 0;
  buffer_commands_[0].prev = int(buffer_commands_.size()) - 1;

  process_buffer_commands_(out_path);
  out_path.apply_transformation(Transformation_2D(1, 0, origin.x, 0, 1, origin.y), out_path.get_path_count() - 1);
  release_ring_();
  return 1;
}

void Bufferer::release_ring_() {
  // Given back before the clean-up runs, so that its arrays take this
  // memory instead of growing the top of the heap, which the C heap trims
  // again when they are freed (the next call faults the pages in anew).
  std::vector<Point_2D>().swap(ring_xy_);
  std::vector<int>().swap(ring_links_);
  std::vector<Command>().swap(buffer_commands_);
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
  if (shape.get_path_size(path) == 0) return 0;
  Shape_path cycle(shape, path);
  filter_cycle_(cycle, direction, closed);
  return 1;
}

template <class Cycle>
void Bufferer::filter_cycle_(Cycle& shape, int direction, bool closed) {
  const int m = shape.size();
  if (m <= 2) return;
  const bool path_closed = shape.closed();
  const int allowed = closed ? (path_closed ? m : m - 1) : m - 2;
  const bool forward = direction >= 1;
  const auto succ = [&](int v) { return forward ? shape.next(v) : shape.prev(v); };
  const auto pred = [&](int v) { return forward ? shape.prev(v) : shape.next(v); };
  const auto xy = [&](int v) { return shape.xy(v); };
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
      shape.remove(k);
      k = following;
    }
    if (flat)
      shape.remove(k);
    else
      shape.set_xy(k, apex);
  };

  int h = shape.first();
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
  shape.filter_close_points(filter_tolerance_);
}

int Bufferer::cleanup_buffer_commands_() {
  scratch_points_.resize(9);
  const int count = int(buffer_commands_.size());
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
      if (Line::intersect_line_line_(scratch_segment_1_, scratch_segment_2_, &crossing, nullptr, nullptr,
                                     small_tolerance_) == 1) {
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
  const int count = int(buffer_commands_.size());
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
