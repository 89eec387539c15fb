#include "geometry/operators/clip/clipper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/index/geometry_accelerators.h"
#include "geometry/index/rasterized_geometry_2d.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/multi_vertex_geometry_impl.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment_buffer.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

constexpr double epsilon = std::numeric_limits<double>::epsilon();  // 2^-52

bool same_xy(const Point_2D& a, const Point_2D& b) { return a.x == b.x && a.y == b.y; }

bool point_inside(const Envelope_2D& e, const Point_2D& p) {
  return e.xmin <= p.x && p.x <= e.xmax && e.ymin <= p.y && p.y <= e.ymax;
}

double side_value(const Envelope_2D& e, int side) {
  switch (side) {
    case 0:
      return e.xmin;
    case 1:
      return e.ymin;
    case 2:
      return e.xmax;
    default:
      return e.ymax;
  }
}

// The coordinate a side compares: y for the horizontal sides 1 and 3.
double along(const Point_2D& p, bool axis) { return axis ? p.y : p.x; }
bool same_point(const Point_2D& a, const Point_2D& b) { return a.x == b.x && a.y == b.y; }

bool within_loose(const Envelope_2D& loose, bool axis, double v) {
  return axis ? loose.ymin <= v && v <= loose.ymax : loose.xmin <= v && v <= loose.xmax;
}

// Moves the end of a straddling piece nearer the side line onto it.
void snap_piece(Line& piece, bool axis, double v) {
  const Point_2D s = piece.get_start_xy(), e = piece.get_end_xy();
  if (std::fabs(along(e, axis) - v) > std::fabs(along(s, axis) - v))
    piece.set_start_xy(axis ? Point_2D(s.x, v) : Point_2D(v, s.y));
  else
    piece.set_end_xy(axis ? Point_2D(e.x, v) : Point_2D(v, e.y));
}

int classify(const Segment& segment, int side, double v) {
  Envelope_2D e;
  segment.query_envelope(e);
  return check_segment_intersection_(e, side, v);
}

std::shared_ptr<Geometry> empty_like(const Geometry& geometry) {
  return std::shared_ptr<Geometry>(geometry.create_instance());
}

// The points of a multipoint inside the extent, in runs between the outside
// ones; the input itself when none is outside.
std::shared_ptr<Geometry> clip_multi_point(const std::shared_ptr<Geometry>& geometry, const Envelope_2D& extent) {
  const auto& points = static_cast<const Multi_point&>(*geometry);
  const auto& impl = static_cast<const Multi_vertex_geometry_impl&>(*points.get_impl_());
  std::shared_ptr<Multi_point> result;
  int run_start = 0;
  const int count = impl.get_point_count();
  for (int i = 0; i < count; ++i) {
    if (point_inside(extent, impl.get_xy(i))) continue;
    if (!result) result = std::static_pointer_cast<Multi_point>(empty_like(points));
    if (i > run_start) result->add(points, run_start, i);
    run_start = i + 1;
  }
  if (!result) return geometry;
  if (count > run_start) result->add(points, run_start, count);
  return result;
}

// A line that reaches outside the extent: clipped as the one-segment
// polyline it is, and handed back as a line of the part kept.
std::shared_ptr<Geometry> clip_line(const Line& line, const Envelope_2D& extent, double tolerance) {
  const auto polyline = std::make_shared<Polyline>(line.get_description());
  polyline->add_segment(line, true);
  const auto kept = Clipper::clip_multi_path_(polyline, extent, tolerance, 0.0);
  const auto& pieces = static_cast<const Polyline&>(*kept);
  std::shared_ptr<Geometry> result = empty_like(line);
  if (pieces.get_segment_count() == 0) return result;
  // A straight segment keeps at most one piece per side.
  Segment_buffer buffer;
  pieces.get_segment(0, buffer, false);
  buffer.get()->copy_to(static_cast<Line&>(*result));
  return result;
}

}  // namespace

int check_segment_intersection_(const Envelope_2D& e, int side, double v) {
  switch (side) {
    case 0:
      return v <= e.xmin ? 1 : v >= e.xmax ? 0 : -1;
    case 1:
      return v <= e.ymin ? 1 : v >= e.ymax ? 0 : -1;
    case 2:
      return e.xmax <= v ? 1 : e.xmin >= v ? 0 : -1;
    case 3:
      return e.ymax <= v ? 1 : e.ymin >= v ? 0 : -1;
    default:
      return 0;
  }
}

bool Clipper_vertex_comparer::operator()(int a, int b) const {
  const Point_2D& pa = shape_->get_xy(a);
  const Point_2D& pb = shape_->get_xy(b);
  return pa.y < pb.y || (pa.y == pb.y && pa.x < pb.x);
}

Clipper::Clipper(const Envelope_2D& extent) { extent_.set_coords(extent.xmin, extent.ymin, extent.xmax, extent.ymax); }

std::shared_ptr<Geometry> Clipper::clip(const std::shared_ptr<Geometry>& geometry, const Envelope_2D& extent,
                                        double tolerance, double densify_distance) {
  if (geometry->is_empty()) return geometry;
  if (extent.is_empty()) return empty_like(*geometry);
  const int type = geometry->get_geometry_type();
  if (type == Geometry::point) {
    const Point_2D xy = static_cast<const Point&>(*geometry).get_xy();
    return point_inside(extent, xy) ? geometry : empty_like(*geometry);
  }
  if (type == Geometry::envelope) {
    Envelope_2D common;
    geometry->query_envelope(common);
    common.intersect(extent);
    if (common.is_empty()) return empty_like(*geometry);
    std::shared_ptr<Geometry> result(geometry->clone());
    static_cast<Envelope&>(*result).set_envelope(common);
    return result;
  }

  Envelope_2D loose;
  geometry->query_loose_envelope(loose);
  if (extent.xmin <= loose.xmin && loose.xmax <= extent.xmax && extent.ymin <= loose.ymin && loose.ymax <= extent.ymax)
    return geometry;
  if (!extent.is_intersecting(loose)) return empty_like(*geometry);

  if (Geometry::is_multi_vertex(type)) {
    const auto& impl = static_cast<const Multi_vertex_geometry_impl&>(*geometry->get_impl_());
    const std::shared_ptr<Geometry_accelerators> accelerators = impl.get_accelerators_();
    if (const Rasterized_geometry_2D* raster = accelerators ? accelerators->get_rasterized_geometry() : nullptr) {
      const int answer = raster->query_envelope_in_geometry(extent);
      if (answer == 1) {
        if (type != Geometry::polygon) throw Geometry_exception(Geometry_exception::internal_error);
        auto result = std::make_shared<Polygon>(geometry->get_description());
        result->add_envelope(extent, false);
        return result;
      }
      if (answer == 0) return empty_like(*geometry);
    }
  }

  if (type == Geometry::polyline || type == Geometry::polygon)
    return clip_multi_path_(std::static_pointer_cast<Multi_path>(geometry), extent, tolerance, densify_distance);
  if (type == Geometry::multi_point) return clip_multi_point(geometry, extent);
  if (Geometry::is_segment(type)) return clip_line(static_cast<const Line&>(*geometry), extent, tolerance);
  throw std::logic_error("internal error");
}

std::shared_ptr<Geometry> Clipper::clip_multi_path_(const std::shared_ptr<Multi_path>& multi_path,
                                                    const Envelope_2D& extent, double tolerance,
                                                    double densify_distance) {
  Clipper clipper(extent);
  return clipper.clip_multi_path_2_(*multi_path, tolerance, densify_distance);
}

std::shared_ptr<Geometry> Clipper::clip_multi_path_2_(const Multi_path& multi_path, double tolerance,
                                                      double densify_distance) {
  if (multi_path.get_geometry_type() == Geometry::polygon)
    return clip_polygon_2_(static_cast<const Polygon&>(multi_path), tolerance, densify_distance);
  return clip_polyline_(static_cast<const Polyline&>(multi_path), tolerance);
}

// --- polylines -------------------------------------------------------------------

std::shared_ptr<Geometry> Clipper::clip_polyline_(const Polyline& polyline, double) {
  Envelope_2D loose;
  polyline.query_loose_envelope(loose);
  std::shared_ptr<Polyline> result;
  std::vector<double> crossings, parameters;
  Segment_buffer piece_buffer;
  for (int side = 0; side < 4; ++side) {
    const bool axis = (side & 1) != 0;
    const double v = side_value(extent_, side);
    if (!within_loose(loose, axis, v)) continue;
    const std::shared_ptr<Polyline> source = result;
    result = std::static_pointer_cast<Polyline>(empty_like(polyline));
    const Multi_path& from = source ? *source : polyline;
    Multi_path::Segment_iterator segments = from.query_segment_iterator();
    while (segments.next_path()) {
      bool start_new_path = true;
      while (segments.has_next_segment()) {
        const Segment& segment = *segments.next_segment();
        const int c = classify(segment, side, v);
        if (c == 1) {
          result->add_segment(segment, start_new_path);
          start_new_path = false;
          continue;
        }
        if (c == 0) {
          start_new_path = true;
          continue;
        }
        const int n = segment.intersection_with_axis_2D(axis, v, &crossings, &parameters);
        if (n <= 0) continue;
        double t0 = 0.0;
        Point_2D piece_start = segment.get_start_xy();
        for (int i = 0; i <= n; ++i) {
          const bool last = i == n;
          const double t1 = last ? 1.0 : parameters[i];
          if (t1 == t0) continue;
          segment.cut(t0, t1, piece_buffer);
          Line& piece = static_cast<Line&>(*piece_buffer.get());
          piece.set_start_xy(piece_start);
          if (!last) piece.set_end_xy(axis ? Point_2D(crossings[i], v) : Point_2D(v, crossings[i]));
          int piece_class = classify(piece, side, v);
          if (piece_class == -1) {
            snap_piece(piece, axis, v);
            piece_class = classify(piece, side, v);
          }
          piece_start = piece.get_end_xy();
          if (piece_class == 1) {
            result->add_segment(piece, start_new_path);
            start_new_path = false;
          } else {
            start_new_path = true;
          }
          t0 = t1;
        }
      }
    }
  }
  if (!result) return empty_like(polyline);
  return result;
}

// --- polygons: side passes -----------------------------------------------------------

std::shared_ptr<Geometry> Clipper::clip_polygon_2_(const Polygon& polygon, double, double densify_distance) {
  if (extent_.xmax - extent_.xmin == 0.0 || extent_.ymax - extent_.ymin == 0.0) return empty_like(polygon);
  Envelope_2D loose;
  polygon.query_loose_envelope(loose);
  geometry_ = shape_.add_geometry(polygon);
  Dynamic_array<int, 10> removal;
  removal.reserve(std::min(polygon.get_point_count(), 100));
  for (int side = 0; side < 4; ++side) {
    const bool axis = (side & 1) != 0;
    const double v = side_value(extent_, side);
    if (!within_loose(loose, axis, v)) continue;
    if (shape_.get_first_path(geometry_) == -1 || !clip_polygon_side_(side, v, removal)) return empty_like(polygon);
  }
  resolve_boundary_overlaps_();
  if (densify_distance > 0.0) densify_along_clip_extent_(densify_distance);
  return shape_.get_geometry(geometry_);
}

void Clipper::snap_vertex_(int a, int b, bool axis, double v) {
  const Point_2D s = shape_.get_xy(a), e = shape_.get_xy(b);
  if (std::fabs(along(e, axis) - v) > std::fabs(along(s, axis) - v))
    shape_.set_xy(a, axis ? Point_2D(s.x, v) : Point_2D(v, s.y));
  else
    shape_.set_xy(b, axis ? Point_2D(e.x, v) : Point_2D(v, e.y));
}

bool Clipper::clip_polygon_side_(int side, double v, Dynamic_array<int, 10>& removal) {
  const bool axis = (side & 1) != 0;
  std::vector<double> crossings, parameters;
  Line line;
  bool all_outside = true;
  for (int path = shape_.get_first_path(geometry_); path != -1;) {
    int first_class = -1, previous_class = -1;
    const int first = shape_.get_first_vertex(path);
    int a = first;
    do {
      const int b = shape_.get_next_vertex(a);
      shape_.query_line_connector(a, line);
      int pieces = 1;
      const int whole_class = classify(line, side, v);
      if (whole_class == -1) {
        const int n = line.intersection_with_axis_2D(axis, v, &crossings, &parameters);
        // Each crossing becomes a vertex exactly on the line. The split
        // interpolates (1 - t) a + t b, which can miss even a coordinate both
        // ends share, and on a very long segment t can round to 0 or 1 while
        // the crossing is far from both ends; so the vertex is inserted at
        // the middle and then moved onto the crossing.
        int crossing = a;
        const double middle = 0.5;
        for (int i = 0; i < n; ++i) {
          const Point_2D p = axis ? Point_2D(crossings[i], v) : Point_2D(v, crossings[i]);
          if (same_point(p, shape_.get_xy(crossing)) || same_point(p, shape_.get_xy(b))) continue;
          shape_.split_segment(crossing, &middle, 1);
          crossing = shape_.get_next_vertex(crossing);
          shape_.set_xy(crossing, p);
          ++pieces;
        }
      }
      // The (sub-)segments from a up to b.
      int start = a;
      for (int k = 0; k < pieces; ++k) {
        const int end = shape_.get_next_vertex(start);
        // A segment off the side line is its own only piece, classified above.
        int c = whole_class;
        if (c == -1) {
          shape_.query_line_connector(start, line);
          c = classify(line, side, v);
        }
        if (c == -1) {
          snap_vertex_(start, end, axis, v);
          shape_.query_line_connector(start, line);
          c = classify(line, side, v);
        }
        if (first_class == -1) first_class = c;
        if (c == 1) all_outside = false;
        if (previous_class == 0 && c == 0) removal.add(start);
        previous_class = c;
        start = end;
      }
      a = b;
    } while (a != first);
    if (first_class == 0 && previous_class == 0) removal.add(first);
    for (int i = 0; i < removal.size(); ++i) shape_.remove_vertex(removal[i], false);
    removal.clear();
    if (shape_.get_path_size(path) <= 2)
      path = shape_.remove_path(path);
    else
      path = shape_.get_next_path(path);
  }
  return !all_outside;
}

// --- polygons: runs along the sides ------------------------------------------------

bool Clipper::on_line_(int vertex, bool axis, double v) const { return along(shape_.get_xy(vertex), axis) == v; }

bool Clipper::is_ahead_(int a, int b) const { return Clipper_vertex_comparer(shape_)(a, b); }

bool Clipper::on_extent_(int vertex) const {
  const Point_2D& p = shape_.get_xy(vertex);
  return p.x == extent_.xmin || p.x == extent_.xmax || p.y == extent_.ymin || p.y == extent_.ymax;
}

int Clipper::extent_position_(int vertex) const {
  return vertices_on_extent_index_ == -1 ? -1 : shape_.get_user_index(vertex, vertices_on_extent_index_);
}

void Clipper::resolve_boundary_overlaps_() {
  vertices_on_extent_index_ = -1;
  split_segments_(false, extent_.xmin);
  split_segments_(false, extent_.xmax);
  split_segments_(true, extent_.ymin);
  split_segments_(true, extent_.ymax);

  vertices_on_extent_.clear();
  vertices_on_extent_.reserve(100);
  vertices_on_extent_index_ = shape_.create_user_index();
  for (int path = shape_.get_first_path(geometry_); path != -1; path = shape_.get_next_path(path)) {
    int vertex = shape_.get_first_vertex(path);
    for (int i = 0, n = shape_.get_path_size(path); i < n; ++i, vertex = shape_.get_next_vertex(vertex)) {
      if (!on_extent_(vertex)) continue;
      shape_.set_user_index(vertex, vertices_on_extent_index_, vertices_on_extent_.size());
      vertices_on_extent_.add(vertex);
    }
  }

  resolve_overlaps_(false, extent_.xmin);
  resolve_overlaps_(false, extent_.xmax);
  resolve_overlaps_(true, extent_.ymin);
  resolve_overlaps_(true, extent_.ymax);
  fix_paths_();
}

void Clipper::split_segments_(bool axis, double v) {
  const int collected = shape_.create_user_index();
  Dynamic_array<int, 10> vertices;
  for (int path = shape_.get_first_path(geometry_); path != -1; path = shape_.get_next_path(path)) {
    int vertex = shape_.get_first_vertex(path);
    for (int i = 0, n = shape_.get_path_size(path); i < n; ++i, vertex = shape_.get_next_vertex(vertex)) {
      const int next = shape_.get_next_vertex(vertex);
      if (!on_line_(vertex, axis, v) || !on_line_(next, axis, v)) continue;
      for (const int w : {vertex, next}) {
        if (shape_.get_user_index(w, collected) == 1) continue;
        shape_.set_user_index(w, collected, 1);
        vertices.add(w);
      }
    }
  }
  shape_.remove_user_index(collected);
  if (vertices.size() < 3) return;
  std::sort(vertices.begin(), vertices.end(), Clipper_vertex_comparer(shape_));

  const int back = shape_.create_user_index();
  const int forward = shape_.create_user_index();
  Dynamic_array<int, 10> active, next_active;
  int group_start = 0;
  for (int i = 1; i <= vertices.size(); ++i) {
    if (i < vertices.size() && shape_.is_equal_xy(vertices[i], vertices[group_start])) continue;
    if (i == vertices.size()) break;  // nothing lies ahead of the last group
    const Point_2D g = shape_.get_xy(vertices[group_start]);
    const Point_2D p = shape_.get_xy(vertices[i]);
    for (int k = group_start; k < i; ++k) {
      const int w = vertices[k];
      const int next = shape_.get_next_vertex(w), prev = shape_.get_prev_vertex(w);
      bool added = false;
      if (is_ahead_(w, next) && on_line_(next, axis, v)) {
        active.add(w);
        added = true;
        shape_.set_user_index(w, forward, 1);
      }
      if (is_ahead_(w, prev) && on_line_(prev, axis, v)) {
        if (!added) active.add(w);
        shape_.set_user_index(w, back, 1);
      }
    }
    for (int k = 0; k < active.size(); ++k) {
      const int w = active[k];
      if (shape_.get_user_index(w, back) == 1) {
        const int q = shape_.get_prev_vertex(w);
        const Point_2D qxy = shape_.get_xy(q);
        if (!same_xy(qxy, p)) {
          double r = Point_2D::distance(qxy, p) / Point_2D::distance(qxy, g);
          if (r == 0.0) r = epsilon;
          if (r == 1.0) r = 1.0 - epsilon;
          shape_.split_segment(q, &r, 1);
          const int added = shape_.get_prev_vertex(w);
          shape_.set_xy(added, p);
          next_active.add(added);
          shape_.set_user_index(added, back, 1);
          shape_.set_user_index(added, forward, -1);
        }
      }
      if (shape_.get_user_index(w, forward) == 1) {
        const int r_vertex = shape_.get_next_vertex(w);
        const Point_2D rxy = shape_.get_xy(r_vertex);
        if (!same_xy(rxy, p)) {
          double r = Point_2D::distance(g, p) / Point_2D::distance(g, rxy);
          if (r == 0.0) r = epsilon;
          if (r == 1.0) r = 1.0 - epsilon;
          shape_.split_segment(w, &r, 1);
          const int added = shape_.get_next_vertex(w);
          shape_.set_xy(added, p);
          next_active.add(added);
          shape_.set_user_index(added, back, -1);
          shape_.set_user_index(added, forward, 1);
        }
      }
    }
    std::swap(active, next_active);
    next_active.clear();
    group_start = i;
  }
  shape_.remove_user_index(forward);
  shape_.remove_user_index(back);
}

void Clipper::before_remove_vertex_(int vertex, Dynamic_array<int, 10>& sorted, int sorted_index) {
  const int in_sorted = shape_.get_user_index(vertex, sorted_index);
  if (in_sorted >= 0) sorted[in_sorted] = -1;
  const int in_extent = extent_position_(vertex);
  if (in_extent >= 0) vertices_on_extent_[in_extent] = -1;
  const int path = shape_.get_path_from_vertex(vertex);
  if (path != -1 && shape_.get_first_vertex(path) == vertex) {
    shape_.set_first_vertex_(path, -1);
    shape_.set_last_vertex_(path, -1);
  }
}

void Clipper::remove_overlap_(int a, int a_next, int b, int b_prev, Dynamic_array<int, 10>& sorted, int sorted_index) {
  // a -> a_next and b_prev -> b run along one stretch in opposite
  // directions: a takes over b's successor and a_next b_prev's predecessor.
  shape_.set_next_vertex_(a, b);
  shape_.set_prev_vertex_(b, a);
  shape_.set_prev_vertex_(a_next, b_prev);
  shape_.set_next_vertex_(b_prev, a_next);
  before_remove_vertex_(b, sorted, sorted_index);
  shape_.remove_vertex_internal_(b, false);
  before_remove_vertex_(b_prev, sorted, sorted_index);
  shape_.remove_vertex_internal_(b_prev, true);
}

void Clipper::resolve_overlaps_(bool axis, double v) {
  const int index = shape_.create_user_index();
  Dynamic_array<int, 10> sorted;
  for (int i = 0; i < vertices_on_extent_.size(); ++i) {
    const int vertex = vertices_on_extent_[i];
    if (vertex == -1 || !on_line_(vertex, axis, v)) continue;
    const int next = shape_.get_next_vertex(vertex);
    if (!on_line_(next, axis, v)) continue;
    for (const int w : {vertex, next}) {
      if (shape_.get_user_index(w, index) == -2) continue;
      shape_.set_user_index(w, index, -2);
      sorted.add(w);
    }
  }
  if (sorted.size() == 0) {
    shape_.remove_user_index(index);
    return;
  }
  std::sort(sorted.begin(), sorted.end(), Clipper_vertex_comparer(shape_));
  for (int i = 0; i < sorted.size(); ++i) shape_.set_user_index(sorted[i], index, i);

  // Neighbours ahead along the line; -1 for none.
  const auto forward_of = [&](int w) {
    const int next = shape_.get_next_vertex(w);
    return is_ahead_(w, next) && on_line_(next, axis, v) ? next : -1;
  };
  const auto back_of = [&](int w) {
    const int prev = shape_.get_prev_vertex(w);
    return is_ahead_(w, prev) && on_line_(prev, axis, v) ? prev : -1;
  };
  // Removes a spike tip and the vertex after it.
  const auto remove_spike = [&](int tip) {
    const int f = shape_.get_next_vertex(tip);
    before_remove_vertex_(tip, sorted, index);
    shape_.remove_vertex(tip, false);
    before_remove_vertex_(f, sorted, index);
    shape_.remove_vertex(f, false);
  };

  int group_start = 0;
  while (group_start < sorted.size()) {
    if (sorted[group_start] == -1) {
      ++group_start;
      continue;
    }
    // The group: the positions up to the last one at the same point.
    const Point_2D g = shape_.get_xy(sorted[group_start]);
    int group_end = group_start + 1;  // one past the last position of the group
    for (int k = group_start + 1; k < sorted.size(); ++k) {
      if (sorted[k] == -1) continue;
      if (!same_xy(shape_.get_xy(sorted[k]), g)) break;
      group_end = k + 1;
    }
    bool changed = false;
    const int last_p = group_end - group_start >= 2 ? group_end - 1 : group_end;
    for (int k = group_start; k < last_p && !changed; ++k) {
      const int p = sorted[k];
      if (p == -1) continue;
      const int pf = forward_of(p), pb = back_of(p);
      if (pf != -1 && pb != -1) {
        remove_spike(p);
        changed = true;
        break;
      }
      if (pf == -1 && pb == -1) continue;
      for (int m = k + 1; m < group_end; ++m) {
        const int q = sorted[m];
        if (q == -1) continue;
        const int qf = forward_of(q), qb = back_of(q);
        if (qf != -1 && qb != -1) {
          remove_spike(q);
        } else if (qf != -1 && pb != -1) {
          remove_overlap_(q, qf, p, pb, sorted, index);
        } else if (qb != -1 && pf != -1) {
          remove_overlap_(p, pf, q, qb, sorted, index);
        } else {
          continue;
        }
        changed = true;
        break;
      }
    }
    // A changed group is processed again from its start.
    if (!changed) group_start = group_end;
  }
  shape_.remove_user_index(index);
}

void Clipper::discard_ring_(int first_vertex, int path, int n) {
  // Counted, not walked back to the first vertex: once that one is removed
  // the rest close on themselves, and the walk would go on over freed ones.
  int vertex = first_vertex;
  for (int i = 0; i < n; ++i) {
    const int next = shape_.get_next_vertex(vertex);
    const int position = extent_position_(vertex);
    if (position >= 0) vertices_on_extent_[position] = -1;
    shape_.remove_vertex_internal_(vertex, false);
    vertex = next;
  }
  shape_.remove_path_only_(path);
}

void Clipper::fix_paths_() {
  for (int i = 0; i < vertices_on_extent_.size(); ++i)
    if (vertices_on_extent_[i] != -1) shape_.set_path_to_vertex_(vertices_on_extent_[i], -1);

  // Claims the ring through first for path; its length.
  const auto claim_ring = [&](int first, int path) {
    int n = 0;
    int vertex = first;
    do {
      shape_.set_path_to_vertex_(vertex, path);
      ++n;
      vertex = shape_.get_next_vertex(vertex);
    } while (vertex != first);
    return n;
  };
  const auto keep_ring = [&](int path, int first, int n) {
    shape_.set_first_vertex_(path, first);
    shape_.set_last_vertex_(path, shape_.get_prev_vertex(first));
    shape_.set_path_size_(path, n);
    shape_.set_ring_area_valid(path, false);
  };

  for (int path = shape_.get_first_path(geometry_); path != -1;) {
    const int next_path = shape_.get_next_path(path);
    const int first = shape_.get_first_vertex(path);
    if (first == -1 || shape_.get_path_from_vertex(first) != path) {
      shape_.remove_path_only_(path);
    } else {
      const int n = claim_ring(first, path);
      if (n > 2)
        keep_ring(path, first, n);
      else
        discard_ring_(first, path, n);
    }
    path = next_path;
  }

  for (int i = 0; i < vertices_on_extent_.size(); ++i) {
    const int vertex = vertices_on_extent_[i];
    if (vertex == -1 || shape_.get_path_from_vertex(vertex) != -1) continue;
    const int path = shape_.insert_path(geometry_, -1);
    const int n = claim_ring(vertex, path);
    if (n > 2) {
      shape_.set_closed_path(path, true);
      keep_ring(path, vertex, n);
    } else {
      discard_ring_(vertex, path, n);
    }
  }

  int paths = 0, points = 0;
  for (int path = shape_.get_first_path(geometry_); path != -1; path = shape_.get_next_path(path)) {
    ++paths;
    points += shape_.get_path_size(path);
  }
  shape_.set_path_count_(geometry_, paths);
  shape_.set_point_count_(geometry_, points);
  int total = 0;
  for (int g = shape_.get_first_geometry(); g != -1; g = shape_.get_next_geometry(g))
    total += shape_.get_point_count(g);
  shape_.set_total_point_count_(total);
}

void Clipper::densify_along_clip_extent_(double densify_distance) {
  constexpr int max_pieces = 2048;
  std::vector<double> parameters(max_pieces);
  for (int path = shape_.get_first_path(geometry_); path != -1; path = shape_.get_next_path(path)) {
    const int first = shape_.get_first_vertex(path);
    int a = first;
    do {
      const int b = shape_.get_next_vertex(a);
      const Point_2D pa = shape_.get_xy(a), pb = shape_.get_xy(b);
      const bool along_side =
          (pa.x == extent_.xmin && pb.x == extent_.xmin) || (pa.x == extent_.xmax && pb.x == extent_.xmax) ||
          (pa.y == extent_.ymin && pb.y == extent_.ymin) || (pa.y == extent_.ymax && pb.y == extent_.ymax);
      if (along_side) {
        const double pieces = std::ceil(Point_2D::distance(pa, pb) / densify_distance);
        const int n = pieces > max_pieces ? max_pieces : int(pieces);
        if (n >= 2) {
          for (int i = 1; i < n; ++i) parameters[i - 1] = double(i) / n;
          shape_.split_segment(a, parameters.data(), n - 1);
        }
      }
      a = b;
    } while (a != first);
  }
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
