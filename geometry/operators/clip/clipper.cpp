#include "geometry/operators/clip/clipper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/index/geometry_accelerators.h"
#include "geometry/index/rasterized_geometry_2d.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_path_impl.h"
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

bool within_loose(const Envelope_2D& loose, bool axis, double v) {
  return axis ? loose.ymin <= v && v <= loose.ymax : loose.xmin <= v && v <= loose.xmax;
}

// Moves the nearer end of a straddling segment s -> e onto the side line
// (e when both are as near), as Clipper::snap_vertex_ does on the shape.
void snap_end(Point_2D& s, Point_2D& e, bool axis, double v) {
  if (std::fabs(along(e, axis) - v) > std::fabs(along(s, axis) - v))
    s = axis ? Point_2D(s.x, v) : Point_2D(v, s.y);
  else
    e = axis ? Point_2D(e.x, v) : Point_2D(v, e.y);
}

// The class check_segment_intersection_ gives the envelope of a -> b.
int segment_class(int side, double v, const Point_2D& a, const Point_2D& b) {
  const bool axis = (side & 1) != 0;
  const double pa = along(a, axis), pb = along(b, axis);
  const double lo = std::min(pa, pb), hi = std::max(pa, pb);
  if (side < 2) return v <= lo ? 1 : v >= hi ? 0 : -1;
  return hi <= v ? 1 : lo >= v ? 0 : -1;
}

// The parameter where the line a -> b meets the side line, as
// Line::intersection_with_axis_2D finds it, and the point there, exactly on
// the side line; false when it does not meet it or runs along it.
bool axis_crossing(const Point_2D& a, const Point_2D& b, bool axis, double v, double& t, Point_2D& p) {
  const double a0 = along(a, axis), a1 = along(b, axis);
  if (a1 - a0 == 0.0) return false;
  t = (v - a0) / (a1 - a0);
  if (t < 0.0 || t > 1.0) return false;
  p = axis ? Point_2D(Line::interpolate_(a.x, b.x, t), v) : Point_2D(v, Line::interpolate_(a.y, b.y, t));
  return true;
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

namespace {

// The components of a vertex's attributes other than xy: at most normal (3),
// the three texture kinds (6), z, m and id.
constexpr int max_other_components = 12;

// A vertex of a polyline being cut: xy and its other attributes' components
// (room for N) as doubles in the description's order.
template <int N>
struct Cut_vertex {
  Point_2D xy;
  std::array<double, N> other;
};

// Reads points of an xy stream from its contiguous block runs.
class Xy_reader {
 public:
  explicit Xy_reader(const Attribute_stream_of_dbl& xy) : xy_(xy) {}
  Point_2D operator()(int i) {
    const int element = 2 * i;
    if (element < first_ || element >= end_) {
      run_ = xy_.get_element_address(element);
      first_ = element;
      end_ = element + xy_.get_block_run(element);
    }
    return Point_2D(run_[element - first_], run_[element - first_ + 1]);
  }
  // The points from i on that lie contiguously in the stream (count of
  // them, the stream's size aside), as the stream reads its points.
  const Point_2D* run(int i, int& count) const {
    const int element = 2 * i;
    count = xy_.get_block_run(element) / 2;
    return &xy_.read_point_2D(element);
  }

 private:
  const Attribute_stream_of_dbl& xy_;
  const double* run_ = nullptr;
  int first_ = 0, end_ = 0;
};

// How each other component is carried to a cut point, as a line cuts:
// interpolated, the nearer end's, or not at all (angular).
enum class Carry : signed char { linear, nearer_end, refused };

// Cuts a polyline's segments side by side in one walk: each segment goes
// through the sides in turn, a side passing on the pieces in its kept closed
// half-plane (a straddling segment cut at the crossing, which lies exactly on
// the side line) and breaking its run where it drops one. The last side's
// runs are the result's paths. This is the work of cutting the whole polyline
// by one side, then the result by the next, without the polylines between:
// the same pieces in the same order, their attributes rounded as those
// polylines' storage would round them.
template <int N>
class Polyline_cutter {
 public:
  using Vertex = Cut_vertex<N>;

  Polyline_cutter(const Envelope_2D& extent, const Envelope_2D& loose, const Vertex_description& d)
      : description_(d), others_(d.get_total_component_count() - 2) {
    for (int side = 0; side < 4; ++side) {
      const bool axis = (side & 1) != 0;
      const double v = side_value(extent, side);
      if (!within_loose(loose, axis, v)) continue;
      sides_[side_count_++] = Side{side, axis, v};
      cutting_ |= 1u << side;
    }
    // A side not cut by lies at infinity: nothing lies beyond it.
    constexpr double infinity = std::numeric_limits<double>::infinity();
    bounds_.set_coords((cutting_ & 1u) != 0 ? extent.xmin : -infinity, (cutting_ & 2u) != 0 ? extent.ymin : -infinity,
                       (cutting_ & 4u) != 0 ? extent.xmax : infinity, (cutting_ & 8u) != 0 ? extent.ymax : infinity);
    for (int a = 1, k = 0; a < d.get_attribute_count(); ++a) {
      const Vertex_description::Semantics s = d.get_semantics(a);
      const Vertex_description::Interpolation i = Vertex_description::get_interpolation(s);
      const bool as_float = Vertex_description::get_persistence(s) == Vertex_description::persist_float;
      for (int c = 0, n = Vertex_description::get_component_count(s); c < n; ++c, ++k) {
        carry_[k] = i == Vertex_description::linear ? Carry::linear
                    : i == Vertex_description::none ? Carry::nearer_end
                                                    : Carry::refused;
        as_float_[k] = as_float;
      }
    }
  }

  bool cuts() const { return side_count_ > 0; }

  void cut(const Multi_path_impl& impl) {
    Xy_reader xy(*impl.get_xy_stream_());
    xy_.reserve(size_t(impl.get_point_count()));
    for (int path = 0, paths = impl.get_path_count(); path < paths; ++path) {
      const int start = impl.get_path_start(path), size = impl.get_path_size(path);
      if (size <= 0) continue;
      const int segments = impl.is_closed_path(path) ? size : size - 1;
      bool new_path = true;
      Vertex a = vertex_of_(impl, xy, start), b;
      unsigned a_code = code_of_(a.xy);
      const auto end_of = [&](int k) { return k + 1 < size ? start + k + 1 : start; };
      for (int k = 0; k < segments;) {
        b = vertex_of_(impl, xy, end_of(k));
        const unsigned b_code = code_of_(b.xy);
        // Most segments lie wholly inside, every side keeping them, or
        // wholly beyond the first side they are not inside of, the sides
        // before it keeping them and that one dropping them; runs of either
        // go on in a tight loop. (With other attributes every side records
        // what it passes on.)
        const unsigned either = a_code | b_code, first = either & (0u - either);
        // The vertices after b, up to the path's last (the closing
        // segment's end is its first), go by block runs: from, the end of
        // segment k + 1, on.
        const int from = start + k + 2, run_end = start + std::min(segments, size - 1) + 1;
        if (N == 0 && either == 0) {
          keep_(a, b, new_path || new_paths_ != 0);
          const int to = from < run_end ? scan_(xy, from, run_end, [this](const Point_2D& q) { return code_of_(q) != 0; })
                                        : from;
          if (to > from) {
            append_(xy, from, to);
            b.xy = xy(to - 1);
          }
          for (k = to - start - 1; k < segments; ++k) {
            const Point_2D q = xy(end_of(k));
            if (code_of_(q) != 0) break;
            xy_.push_back(q);
            b.xy = q;
          }
        } else if (N == 0 && (a_code & b_code & first) != 0) {
          new_paths_ = (new_paths_ & ~(first - 1)) | first;
          const unsigned up_to_first = 2 * first - 1;
          const int to = from < run_end ? scan_(xy, from, run_end,
                                                [this, up_to_first, first](const Point_2D& q) {
                                                  return (code_of_(q) & up_to_first) != first;
                                                })
                                        : from;
          if (to > from) b.xy = xy(to - 1);
          for (k = to - start - 1; k < segments; ++k) {
            const Point_2D q = xy(end_of(k));
            const unsigned q_code = code_of_(q);
            if ((q_code & up_to_first) != first) break;
            b.xy = q;
          }
        } else {
          walk_(0, a, b, new_path);
          ++k;
        }
        new_path = false;
        a = b;
        a_code = code_of_(a.xy);
      }
    }
  }

  std::shared_ptr<Geometry> result(const Polyline& polyline) const {
    const auto result = std::static_pointer_cast<Polyline>(empty_like(polyline));
    // Room for all at once: the paths are added one by one.
    result->reserve(int(xy_.size()));
    const int paths = int(path_starts_.size());
    for (int path = 0; path < paths; ++path) {
      const int start = path_starts_[size_t(path)];
      const int end = path + 1 < paths ? path_starts_[size_t(path) + 1] : int(xy_.size());
      result->add_path(xy_.data() + start, end - start, true);
    }
    for (int a = 1, k = 0; a < description_.get_attribute_count(); ++a) {
      const Vertex_description::Semantics s = description_.get_semantics(a);
      const int n = Vertex_description::get_component_count(s);
      for (int i = 0; i < int(xy_.size()); ++i)
        for (int c = 0; c < n; ++c) result->set_attribute(s, i, c, other_[size_t(i * others_ + k + c)]);
      k += n;
    }
    return result;
  }

 private:
  struct Side {
    int side;
    bool axis;
    double v;
  };

  Vertex vertex_of_(const Multi_path_impl& impl, Xy_reader& xy, int i) const {
    Vertex vertex;
    vertex.xy = xy(i);
    for (int a = 1, k = 0; a < description_.get_attribute_count(); ++a) {
      const Vertex_description::Semantics s = description_.get_semantics(a);
      for (int c = 0, n = Vertex_description::get_component_count(s); c < n; ++c, ++k)
        vertex.other[size_t(k)] = impl.get_attribute_as_dbl(s, i, c);
    }
    return vertex;
  }

  // The first point of from .. to - 1 (to at most the stream's points)
  // where stop holds, or to; read block run by block run.
  template <class Stop>
  static int scan_(Xy_reader& xy, int from, int to, Stop stop) {
    while (from < to) {
      int count;
      const Point_2D* run = xy.run(from, count);
      const int n = std::min(count, to - from);
      for (int i = 0; i < n; ++i)
        if (stop(run[i])) return from + i;
      from += n;
    }
    return to;
  }

  // Appends the points from .. to - 1 to the result.
  void append_(Xy_reader& xy, int from, int to) {
    while (from < to) {
      int count;
      const Point_2D* run = xy.run(from, count);
      const int n = std::min(count, to - from);
      xy_.insert(xy_.end(), run, run + n);
      from += n;
    }
  }

  // Bit s set: p lies strictly beyond the cutting side s.
  unsigned code_of_(const Point_2D& p) const {
    return unsigned(p.x < bounds_.xmin) | unsigned(p.y < bounds_.ymin) << 1 | unsigned(p.x > bounds_.xmax) << 2 |
           unsigned(p.y > bounds_.ymax) << 3;
  }

  // The attributes at t along a -> b, as a cut of the line gives them.
  void carry_to_(const Vertex& a, const Vertex& b, double t, Vertex& out) const {
    for (int k = 0; k < others_; ++k) {
      switch (carry_[k]) {
        case Carry::linear:
          out.other[size_t(k)] = Line::interpolate_(a.other[size_t(k)], b.other[size_t(k)], t);
          break;
        case Carry::nearer_end:
          out.other[size_t(k)] = t < 0.5 ? a.other[size_t(k)] : b.other[size_t(k)];
          break;
        case Carry::refused:
          throw_geometry_exception(Geometry_exception::Reason::not_implemented);
      }
    }
  }

  // Takes a -> b through the sides from `stage` on. A side that keeps the
  // whole segment passes it on, starting a path of its own where its input
  // starts one or it dropped the segment before.
  void walk_(int stage, Vertex a, const Vertex& b, bool new_input_path) {
    bool new_path = new_input_path;
    for (; stage < side_count_; ++stage) {
      const int c = segment_class(sides_[stage].side, sides_[stage].v, a.xy, b.xy);
      const unsigned bit = 1u << sides_[stage].side;
      if (c == 0) {
        new_paths_ |= bit;
        return;
      }
      if (c == -1) {
        cut_(stage, a, b, new_path);
        return;
      }
      new_path = new_path || (new_paths_ & bit) != 0;
      new_paths_ &= ~bit;
      hand_on_(stage, a, b, new_path);
    }
    keep_(a, b, new_path);
  }

  // Side `stage` passes a -> b on. Its result would store b, and a only to
  // start a path: the next side's segment runs from the vertex stored last.
  // That is a in xy, but its other attributes are those of the piece that
  // ended there, which differ from a's where a cut carried a NaN over.
  void hand_on_(int stage, Vertex& a, const Vertex& b, bool new_path) {
    if (N == 0 || stage + 1 == side_count_) return;
    if (!new_path) a = last_[stage];
    last_[stage] = b;
  }

  // The result's segment a -> b, starting a path with new_path.
  void keep_(const Vertex& a, const Vertex& b, bool new_path) {
    new_paths_ = 0;
    if (new_path || xy_.empty()) emit_(a, true);
    emit_(b, false);
  }

  void emit_(const Vertex& vertex, bool starts_path) {
    if (starts_path) path_starts_.push_back(int(xy_.size()));
    xy_.push_back(vertex.xy);
    for (int k = 0; k < others_; ++k) other_.push_back(vertex.other[size_t(k)]);
  }

  // A segment straddling the side line: the pieces on either side of the
  // crossing, as cuts of the segment.
  void cut_(int stage, const Vertex& a, const Vertex& b, bool new_input_path) {
    // Held here and stored on leaving: the later sides clear it as they
    // keep a piece.
    const unsigned bit = 1u << sides_[stage].side;
    bool new_path = new_input_path || (new_paths_ & bit) != 0;
    const auto store = [&] { new_paths_ = new_path ? new_paths_ | bit : new_paths_ & ~bit; };
    const Side& side = sides_[stage];
    double t;
    Point_2D on_line;
    if (!axis_crossing(a.xy, b.xy, side.axis, side.v, t, on_line)) {
      store();
      return;
    }
    double t0 = 0.0;
    Point_2D piece_start = a.xy;
    for (int i = 0; i <= 1; ++i) {
      const bool last = i == 1;
      const double t1 = last ? 1.0 : t;
      if (t1 == t0) continue;
      Vertex s, e;
      s.xy = piece_start;
      e.xy = last ? Point_2D(Line::interpolate_(a.xy.x, b.xy.x, t1), Line::interpolate_(a.xy.y, b.xy.y, t1)) : on_line;
      carry_to_(a, b, t0, s);
      carry_to_(a, b, t1, e);
      round_as_stored_(s);
      round_as_stored_(e);
      int piece_class = segment_class(side.side, side.v, s.xy, e.xy);
      if (piece_class == -1) {
        snap_end(s.xy, e.xy, side.axis, side.v);
        piece_class = segment_class(side.side, side.v, s.xy, e.xy);
      }
      piece_start = e.xy;
      if (piece_class == 1) {
        hand_on_(stage, s, e, new_path);
        walk_(stage + 1, s, e, new_path);
        new_path = false;
      } else {
        new_path = true;
      }
      t0 = t1;
    }
    store();
  }

  void round_as_stored_(Vertex& vertex) const {
    for (int k = 0; k < others_; ++k)
      if (as_float_[k]) vertex.other[size_t(k)] = double(float(vertex.other[size_t(k)]));
  }

  const Vertex_description& description_;
  const int others_;  // the other components of a vertex, at most N
  Side sides_[4];
  int side_count_ = 0;
  // The vertex each side passed on last, with other attributes.
  Vertex last_[4];
  // The extent, with the sides not cut by at infinity.
  Envelope_2D bounds_;
  // Bit s set: s is one of the sides cut by.
  unsigned cutting_ = 0;
  // Bit s set: side s starts a path with the next piece it keeps.
  unsigned new_paths_ = 0;
  Carry carry_[max_other_components] = {};
  bool as_float_[max_other_components] = {};
  std::vector<Point_2D> xy_;
  std::vector<double> other_;
  std::vector<int> path_starts_;
};

template <int N>
std::shared_ptr<Geometry> cut_polyline(const Polyline& polyline, const Envelope_2D& extent) {
  Envelope_2D loose;
  polyline.query_loose_envelope(loose);
  Polyline_cutter<N> cutter(extent, loose, *polyline.get_description());
  if (!cutter.cuts()) return empty_like(polyline);
  cutter.cut(static_cast<const Multi_path_impl&>(*polyline.get_impl_()));
  return cutter.result(polyline);
}

}  // namespace

std::shared_ptr<Geometry> Clipper::clip_polyline_(const Polyline& polyline, double) {
  if (polyline.get_description()->get_attribute_count() == 1) return cut_polyline<0>(polyline, extent_);
  return cut_polyline<max_other_components>(polyline, extent_);
}

// --- polygons: side passes -----------------------------------------------------------

namespace {

// The side pass of Clipper::clip_polygon_side_ over a ring of bare xy
// vertices, vertex(0) to vertex(n - 1): every crossing inserted, a vertex
// between two removed pieces dropped, the ring starting where the shape's
// would. Whether a piece was kept; `left` gets the ring, or nothing when two
// vertices or fewer are left.
template <class Vertex_at>
bool cut_ring(int n, Vertex_at vertex, int side, double v, std::vector<Point_2D>& left) {
  const bool axis = (side & 1) != 0;
  left.clear();
  left.reserve(size_t(n) + 2);
  // The first vertex's fate is known at the end, after the closing segment.
  Point_2D first_vertex = vertex(0), a = first_vertex, b;
  bool kept = false, crossing_before_first = false, crossing_left = false;
  int first_class = -1, previous_class = -1;
  for (int i = 0; i < n; ++i) {
    b = i + 1 < n ? vertex(i + 1) : first_vertex;
    const int whole_class = segment_class(side, v, a, b);
    bool crossing = false;
    double t;
    Point_2D p;
    if (whole_class == -1 && axis_crossing(a, b, axis, v, t, p) && !same_xy(p, a) && !same_xy(p, b))
      crossing = true;
    // The pieces a -> (p ->) b; a piece's start is dropped between two
    // removed pieces.
    bool drop[2] = {false, false};
    for (int k = 0; k < (crossing ? 2 : 1); ++k) {
      Point_2D& start = k == 0 ? a : p;
      Point_2D& end = crossing && k == 0 ? p : b;
      int c = whole_class;
      if (c == -1) c = segment_class(side, v, start, end);
      if (c == -1) {
        snap_end(start, end, axis, v);
        c = segment_class(side, v, start, end);
      }
      if (first_class == -1) first_class = c;
      if (c == 1) kept = true;
      drop[k] = previous_class == 0 && c == 0;
      previous_class = c;
    }
    if (i == 0)
      first_vertex = a;  // as its own segment may have moved it
    else if (!drop[0])
      left.push_back(a);
    if (crossing && !drop[1]) left.push_back(p);
    if (crossing && i + 1 == n) {
      // Inserted before the first vertex, it becomes the ring's first.
      crossing_before_first = true;
      crossing_left = !drop[1];
    }
    if (i + 1 == n) first_vertex = b;  // as the closing segment may have moved it
    a = b;
  }
  // The first vertex dropped hands its place on to the next one left.
  const bool first_dropped = first_class == 0 && previous_class == 0;
  Point_2D front[2];
  int fronts = 0;
  if (crossing_before_first && crossing_left) {
    front[fronts++] = left.back();
    left.pop_back();
  }
  if (!first_dropped) front[fronts++] = first_vertex;
  left.insert(left.begin(), front, front + fronts);
  if (left.size() <= 2) left.clear();
  return kept;
}

// A cutting side of the polygon passes: its number (as in
// check_segment_intersection_), axis and value.
struct Cut_side {
  int side;
  bool axis;
  double v;
};

// The side passes of cut_ring by every cutting side in one walk over each
// ring: a side hands the next what it keeps as it goes, so no ring is stored
// between the passes. As a cycle, a pass's ring does not depend on where its
// input starts, only which vertex comes first does: cut_ring starts at the
// first vertex kept from the crossing into its input's first vertex on,
// which is the one after the last vertex kept up to its input's last. That
// last vertex kept is marked and followed through the sides, and the result
// turned to start after it. A pass moves a vertex onto its side line only
// where a coordinate is not finite (a straddling segment is cut exactly on
// the line, so its pieces never straddle), and what such a move gives
// depends on the start: cut() then fails and the caller cuts side by side.
class Ring_cutter {
 public:
  Ring_cutter(const Cut_side* sides, int count, const Envelope_2D& extent) : count_(count), extent_(extent) {
    for (int k = 0; k < count; ++k) {
      stages_[k].side = sides[k];
      cutting_ |= 1u << sides[k].side;
      stage_of_[1u << sides[k].side] = k;
    }
  }

  // Cuts the ring vertex(0) .. vertex(n - 1) by every side into `result`,
  // nothing when a pass leaves two vertices or fewer. False where a pass
  // would move a vertex; `result` is then undefined.
  template <class Vertex_at>
  bool cut(int n, Vertex_at vertex, std::vector<Point_2D>& result) {
    result.clear();
    std::vector<Point_2D>& out = out_;
    out.clear();
    out_mark_ = -1;
    nan_taken_ = false;
    for (int k = 0; k < count_; ++k) {
      Stage& s = stages_[k];
      s.received = s.handed = 0;
      s.first_class = s.previous_class = -1;
      s.a_waits = s.kept = s.mark_last = false;
      s.mark = -1;
    }
    stages_[0].mark = n - 1;
    out.reserve(size_t(n) + 8);
    for (int i = 0; i < n;) {
      const Point_2D p = vertex(i);
      // The first vertex waits for the closing segment; the last carries
      // the first side's mark.
      const int f = i != 0 && i != n - 1 ? quick_stage_(p) : -1;
      if (f == -1) {
        take_(0, p);
        if (failed_) return false;
        ++i;
        continue;
      }
      // A run of vertices lying as p does: the sides before f keep them,
      // f drops them (or the result gets them).
      const unsigned code = code_of_(p);
      Point_2D last = p;
      int j = i + 1;
      if (f == count_) {
        out.push_back(p);
        for (; j < n - 1; ++j) {
          const Point_2D q = vertex(j);
          if (code_of_(q) != code) break;
          out.push_back(q);
          last = q;
        }
      } else {
        for (; j < n - 1; ++j) {
          const Point_2D q = vertex(j);
          if (code_of_(q) != code) break;
          last = q;
        }
      }
      for (int k = 0; k < f; ++k) {
        Stage& s = stages_[k];
        s.received += j - i;
        s.handed += j - i;
        s.a = last;
      }
      if (f < count_) {
        stages_[f].received += j - i;
        stages_[f].a = last;
      }
      i = j;
    }
    finish_(0);
    if (failed_) return false;
    int cleared_at = count_;
    for (int k = 0; k < count_; ++k)
      if (stages_[k].handed <= 2) {
        cleared_at = k;
        break;
      }
    for (int k = 0; k < count_ && k <= cleared_at; ++k) kept_ |= unsigned(stages_[k].kept) << k;
    if (cleared_at < count_) return true;
    if (out_mark_ < 0) return false;
    const auto start = out.begin() + (out_mark_ + 1) % std::ptrdiff_t(out.size());
    result.reserve(out.size());
    result.insert(result.end(), start, out.end());
    result.insert(result.end(), out.begin(), start);
    return true;
  }

  // Whether every side kept a piece of the rings it cut.
  bool kept_by_all() const { return kept_ == (1u << count_) - 1; }

 private:
  // One side's pass over the ring being cut. Vertices are numbered in the
  // order the side takes them (its input); the first is settled at the end,
  // after the closing segment, as in cut_ring.
  struct Stage {
    Cut_side side;
    int received, handed;  // vertices taken and handed on
    Point_2D first, a;     // the first and the last vertex taken
    int first_class, previous_class;
    // a awaits its fate: the piece into it was removed, so the next one
    // decides whether a is dropped.
    bool a_waits;
    bool kept;  // a piece was kept
    // The input number of the marked vertex; with mark_last the mark goes
    // to the last vertex handed on, once all are.
    int mark;
    bool mark_last;
  };

  // Where p lies against the sides cut by: the lowest cutting side it
  // does not lie on the kept side of (the line included), and whether it
  // lies strictly beyond that one (not NaN); 0 inside them all.
  unsigned code_of_(const Point_2D& p) const {
    const unsigned out = unsigned(!(extent_.xmin <= p.x)) | unsigned(!(extent_.ymin <= p.y)) << 1 |
                         unsigned(!(p.x <= extent_.xmax)) << 2 | unsigned(!(p.y <= extent_.ymax)) << 3;
    const unsigned beyond = unsigned(p.x < extent_.xmin) | unsigned(p.y < extent_.ymin) << 1 |
                            unsigned(p.x > extent_.xmax) << 2 | unsigned(p.y > extent_.ymax) << 3;
    const unsigned first = out & cutting_ & (0u - (out & cutting_));
    return first | (beyond & first) << 4;
  }

  // The most common steps need not the general one. Where every side up to
  // f handed on the last vertex as it came (so each holds it as its last)
  // and p lies on their kept sides, they keep the segment whole. Where p
  // then lies inside all the sides (f is count_), so does the result; or
  // where it lies strictly beyond side f, whose last piece was removed, f
  // removes this one too and drops its last vertex, where that carries no
  // mark. That f, or -1 where the step is not such. A last vertex with NaN
  // may sit on either side after a kept or removed piece (a segment's class
  // takes a NaN end's other end alone): after one no step is quick.
  int quick_stage_(const Point_2D& p) const {
    if (nan_taken_) return -1;
    const unsigned code = code_of_(p);
    const unsigned first = code & 15u;
    if (first != 0 && (code >> 4) == 0) return -1;
    const int f = first == 0 ? count_ : stage_of_[first];
    for (int k = 0; k < f; ++k)
      if (stages_[k].received < 2 || stages_[k].a_waits) return -1;
    if (f < count_) {
      const Stage& s = stages_[f];
      if (s.received < 2 || !s.a_waits || s.mark == s.received - 1) return -1;
    }
    return f;
  }

  // Side k takes b.
  void take_(int k, const Point_2D& b) {
    if (k == count_) {
      out_.push_back(b);
      return;
    }
    // A segment's class takes a NaN end's other end alone: a last vertex
    // with NaN may sit on either side after a kept or removed piece.
    if (std::isnan(b.x) || std::isnan(b.y)) nan_taken_ = true;
    Stage& s = stages_[k];
    const int i = s.received++;
    if (i == 0) {
      s.first = s.a = b;
      return;
    }
    segment_(k, b, i - 1);
    s.a = b;
    // A vertex after a kept piece is never dropped: it goes on now.
    s.a_waits = s.previous_class != 1;
    if (!s.a_waits) hand_on_(k, b, i);
  }

  // Side k's segment from its last vertex a (input number ia) to b, as
  // cut_ring takes it: a's fate where it awaits it, then the crossing.
  void segment_(int k, const Point_2D& b, int ia) {
    Stage& s = stages_[k];
    const Cut_side& side = s.side;
    const Point_2D a = s.a;
    const int whole = segment_class(side.side, side.v, a, b);
    double t;
    Point_2D p;
    const bool crossing = whole == -1 && axis_crossing(a, b, side.axis, side.v, t, p) && !same_xy(p, a) && !same_xy(p, b);
    int c0 = whole, c1 = 1;
    if (crossing) {
      c0 = segment_class(side.side, side.v, a, p);
      c1 = segment_class(side.side, side.v, p, b);
    }
    if (c0 == -1 || c1 == -1) {
      failed_ = true;
      return;
    }
    if (s.first_class == -1) s.first_class = c0;
    if (ia != 0 && s.a_waits) {
      if (s.previous_class == 0 && c0 == 0)
        dropped_(k, ia);
      else
        hand_on_(k, a, ia);
    }
    s.kept = s.kept || c0 == 1;
    s.previous_class = c0;
    if (!crossing) return;
    if (!(c0 == 0 && c1 == 0)) hand_on_(k, p, -1);
    s.kept = s.kept || c1 == 1;
    s.previous_class = c1;
  }

  // Side k hands on its vertex v (input number i, -1 for a crossing).
  void hand_on_(int k, const Point_2D& v, int i) {
    Stage& s = stages_[k];
    ++s.handed;
    if (i >= 0 && i == s.mark) {
      if (k + 1 == count_)
        out_mark_ = int(out_.size());
      else
        stages_[k + 1].mark = stages_[k + 1].received;
    }
    take_(k + 1, v);
  }

  // Side k drops its vertex i: a mark on it goes to the last vertex kept
  // before it (cyclically: the last of all where none is yet).
  void dropped_(int k, int i) {
    Stage& s = stages_[k];
    if (i != s.mark) return;
    if (s.handed > 0)
      mark_last_(k + 1);
    else
      s.mark_last = true;
  }

  // Marks the last vertex side j took; where j has handed it on already,
  // the mark follows it.
  void mark_last_(int j) {
    for (;; ++j) {
      if (j == count_) {
        out_mark_ = int(out_.size()) - 1;
        return;
      }
      Stage& s = stages_[j];
      if (s.received == 1 || s.a_waits) {
        s.mark = s.received - 1;
        return;
      }
    }
  }

  // Side k's closing segment and first vertex, then the next side's.
  void finish_(int k) {
    if (k == count_ || failed_) return;
    Stage& s = stages_[k];
    if (s.received > 0) {
      segment_(k, s.first, s.received - 1);
      if (failed_) return;
      if (s.first_class == 0 && s.previous_class == 0)
        dropped_(k, 0);
      else
        hand_on_(k, s.first, 0);
      if (s.mark_last && s.handed > 0) mark_last_(k + 1);
    }
    finish_(k + 1);
  }

  Stage stages_[4];
  const int count_;
  unsigned kept_ = 0;  // bit k: side k kept a piece
  bool failed_ = false;
  bool nan_taken_ = false;  // a side took a vertex with NaN: no quick steps
  Envelope_2D extent_;
  unsigned cutting_ = 0;  // bit s: side s is one of the stages
  int stage_of_[9] = {};  // the stage of side s at 1 << s
  // The last side's ring as it hands it on, and its marked vertex.
  std::vector<Point_2D> out_;
  int out_mark_ = -1;
};

// Whether the phase on runs along the sides would change nothing in these
// rings: on each side line the runs (segments lying along it) neither
// overlap nor contain another's vertex, and no two start from the same
// point (taking each run from its end lower along the line), so no run is
// split, no spike or doubled-back stretch cancels and every ring stays as
// it is. A run of no length counts as work.
bool runs_along_sides_idle(const std::vector<std::vector<Point_2D>>& rings, const Envelope_2D& extent) {
  // Each side's runs as intervals along its line, collected in one walk.
  std::vector<std::pair<double, double>> runs[4];
  for (const std::vector<Point_2D>& ring : rings)
    for (size_t i = 0, n = ring.size(); i < n; ++i) {
      const Point_2D& p = ring[i];
      if (p.x != extent.xmin && p.y != extent.ymin && p.x != extent.xmax && p.y != extent.ymax) continue;
      const Point_2D& q = ring[i + 1 < n ? i + 1 : 0];
      for (int side = 0; side < 4; ++side) {
        const bool axis = (side & 1) != 0;
        const double v = side_value(extent, side);
        if (along(p, axis) != v || along(q, axis) != v) continue;
        const double a = along(p, !axis), b = along(q, !axis);
        if (a == b) return false;
        runs[side].emplace_back(std::min(a, b), std::max(a, b));
      }
    }
  for (std::vector<std::pair<double, double>>& line : runs) {
    std::sort(line.begin(), line.end());
    for (size_t i = 1; i < line.size(); ++i)
      if (line[i].first < line[i - 1].second || line[i].first == line[i - 1].first) return false;
  }
  return true;
}

// The polygon's rings cut by the sides one pass after another (cut_ring):
// false when a pass keeps nothing.
bool cut_rings_side_by_side(const Multi_path_impl& impl, const Cut_side* sides, int count,
                            std::vector<std::vector<Point_2D>>& rings) {
  rings.clear();
  std::vector<Point_2D> left;
  for (int k = 0; k < count; ++k) {
    const int side = sides[k].side;
    const double v = sides[k].v;
    bool kept = false;
    if (k == 0) {
      // The first pass reads the polygon's own vertices.
      if (impl.get_point_count() > 0) {
        Xy_reader xy(*impl.get_xy_stream_());
        for (int path = 0; path < impl.get_path_count(); ++path) {
          const int begin = impl.get_path_start(path), size = impl.get_path_size(path);
          if (size < 2) continue;
          kept = cut_ring(
                     size, [&](int i) { return xy(begin + i); }, side, v, left) ||
                 kept;
          if (!left.empty()) rings.emplace_back().swap(left);
        }
      }
    } else {
      if (rings.empty()) return false;
      for (std::vector<Point_2D>& ring : rings) {
        kept = cut_ring(
                   int(ring.size()), [&](int i) { return ring[size_t(i)]; }, side, v, left) ||
               kept;
        ring.swap(left);
      }
      rings.erase(std::remove_if(rings.begin(), rings.end(), [](const std::vector<Point_2D>& r) { return r.empty(); }),
                  rings.end());
    }
    if (!kept) return false;
  }
  return true;
}

// The rings cut as cut_rings_side_by_side cuts them, by a Ring_cutter:
// 1 done, 0 a pass keeps nothing, -1 the cutter cannot tell (rings
// undefined).
int cut_rings_in_one_walk(const Multi_path_impl& impl, const Cut_side* sides, int count, const Envelope_2D& extent,
                          std::vector<std::vector<Point_2D>>& rings) {
  rings.clear();
  if (impl.get_point_count() == 0) return 0;
  Ring_cutter cutter(sides, count, extent);
  Xy_reader xy(*impl.get_xy_stream_());
  std::vector<Point_2D> ring;
  for (int path = 0; path < impl.get_path_count(); ++path) {
    const int begin = impl.get_path_start(path), size = impl.get_path_size(path);
    if (size < 2) continue;
    if (!cutter.cut(
            size, [&](int i) { return xy(begin + i); }, ring))
      return -1;
    if (!ring.empty()) rings.emplace_back().swap(ring);
  }
  return cutter.kept_by_all() ? 1 : 0;
}

}  // namespace

std::shared_ptr<Geometry> Clipper::clip_polygon_2_(const Polygon& polygon, double, double densify_distance) {
  if (extent_.xmax - extent_.xmin == 0.0 || extent_.ymax - extent_.ymin == 0.0) return empty_like(polygon);
  Envelope_2D loose;
  polygon.query_loose_envelope(loose);
  if (polygon.get_description()->get_attribute_count() > 1) {
    // Cut vertices take their other attributes from the shape's own
    // interpolation: the passes run on the shape.
    geometry_ = shape_.add_geometry(polygon);
    Dynamic_array<int, 10> removal;
    removal.reserve(std::min(polygon.get_point_count(), 100));
    for (int side = 0; side < 4; ++side) {
      const bool axis = (side & 1) != 0;
      const double v = side_value(extent_, side);
      if (!within_loose(loose, axis, v)) continue;
      if (shape_.get_first_path(geometry_) == -1 || !clip_polygon_side_(side, v, removal)) return empty_like(polygon);
    }
  } else {
    // Bare xy: the passes run on the rings' vertex lists, and the shape
    // takes only what is left. The rings the shape would leave out (fewer
    // than two vertices) are left out here too.
    const auto& impl = static_cast<const Multi_path_impl&>(*polygon.get_impl_());
    Cut_side sides[4];
    int count = 0;
    for (int side = 0; side < 4; ++side) {
      const bool axis = (side & 1) != 0;
      const double v = side_value(extent_, side);
      if (within_loose(loose, axis, v)) sides[count++] = Cut_side{side, axis, v};
    }
    std::vector<std::vector<Point_2D>> rings;
    if (count > 0) {
      const int cut = cut_rings_in_one_walk(impl, sides, count, extent_, rings);
      if (cut == 0 || (cut == -1 && !cut_rings_side_by_side(impl, sides, count, rings))) return empty_like(polygon);
    }
    const auto survivors = std::static_pointer_cast<Polygon>(empty_like(polygon));
    if (densify_distance > 0.0 || !runs_along_sides_idle(rings, extent_)) {
      for (const std::vector<Point_2D>& ring : rings) survivors->add_path(ring.data(), int(ring.size()), true);
      geometry_ = shape_.add_geometry(*survivors);
    } else {
      // The rings are the result as they stand, in the order the phase on
      // the runs hands them back: those starting on a side line after the
      // others, as it relinks those afresh; flagged as the shape flags them.
      for (const bool starts_on_side : {false, true})
        for (const std::vector<Point_2D>& ring : rings) {
          const Point_2D& p = ring.front();
          if ((p.x == extent_.xmin || p.x == extent_.xmax || p.y == extent_.ymin || p.y == extent_.ymax) ==
              starts_on_side)
            survivors->add_path(ring.data(), int(ring.size()), true);
        }
      auto& impl = static_cast<Multi_path_impl&>(*survivors->get_impl_());
      for (int path = 0; path < impl.get_path_count(); ++path)
        impl.get_path_flags_stream_()->write(path, static_cast<signed char>(1));
      impl.notify_modified(Multi_vertex_geometry_impl::dirty_everything);
      return survivors;
    }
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
  bool all_outside = true;
  for (int path = shape_.get_first_path(geometry_); path != -1;) {
    int first_class = -1, previous_class = -1;
    const int first = shape_.get_first_vertex(path);
    int a = first;
    do {
      const int b = shape_.get_next_vertex(a);
      int pieces = 1;
      const int whole_class = segment_class(side, v, shape_.get_xy(a), shape_.get_xy(b));
      double t;
      Point_2D p;
      if (whole_class == -1 && axis_crossing(shape_.get_xy(a), shape_.get_xy(b), axis, v, t, p)) {
        // The crossing becomes a vertex exactly on the line. The split
        // interpolates (1 - t) a + t b, which can miss even a coordinate both
        // ends share, and on a very long segment t can round to 0 or 1 while
        // the crossing is far from both ends; so the vertex is inserted at
        // the middle and then moved onto the crossing.
        if (!same_xy(p, shape_.get_xy(a)) && !same_xy(p, shape_.get_xy(b))) {
          const double middle = 0.5;
          shape_.split_segment(a, &middle, 1);
          shape_.set_xy(shape_.get_next_vertex(a), p);
          ++pieces;
        }
      }
      // The (sub-)segments from a up to b.
      int start = a;
      for (int k = 0; k < pieces; ++k) {
        const int end = shape_.get_next_vertex(start);
        // A segment off the side line is its own only piece, classified above.
        int c = whole_class;
        if (c == -1) c = segment_class(side, v, shape_.get_xy(start), shape_.get_xy(end));
        if (c == -1) {
          snap_vertex_(start, end, axis, v);
          c = segment_class(side, v, shape_.get_xy(start), shape_.get_xy(end));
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
  Dynamic_array<int, 10> runs[4];
  collect_runs_(runs);
  split_segments_(false, extent_.xmin, runs[0]);
  split_segments_(false, extent_.xmax, runs[1]);
  split_segments_(true, extent_.ymin, runs[2]);
  split_segments_(true, extent_.ymax, runs[3]);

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

void Clipper::collect_runs_(Dynamic_array<int, 10> (&runs)[4]) const {
  for (int path = shape_.get_first_path(geometry_); path != -1; path = shape_.get_next_path(path)) {
    int vertex = shape_.get_first_vertex(path);
    for (int i = 0, n = shape_.get_path_size(path); i < n; ++i) {
      const int next = shape_.get_next_vertex(vertex);
      const Point_2D p = shape_.get_xy(vertex), q = shape_.get_xy(next);
      if (p.x == extent_.xmin && q.x == extent_.xmin) runs[0].add(vertex);
      if (p.x == extent_.xmax && q.x == extent_.xmax) runs[1].add(vertex);
      if (p.y == extent_.ymin && q.y == extent_.ymin) runs[2].add(vertex);
      if (p.y == extent_.ymax && q.y == extent_.ymax) runs[3].add(vertex);
      vertex = next;
    }
  }
}

void Clipper::split_segments_(bool axis, double v, const Dynamic_array<int, 10>& run_starts) {
  if (run_starts.size() == 0) return;
  const int collected = shape_.create_user_index();
  Dynamic_array<int, 10> vertices;
  for (int i = 0; i < run_starts.size(); ++i) {
    const int vertex = run_starts[i];
    for (const int w : {vertex, shape_.get_next_vertex(vertex)}) {
      if (shape_.get_user_index(w, collected) == 1) continue;
      shape_.set_user_index(w, collected, 1);
      vertices.add(w);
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
        // An edge or distance beyond the doubles' range can make the count
        // NaN: such an edge is left whole.
        const int n = pieces > max_pieces ? max_pieces : pieces >= 2 ? int(pieces) : 0;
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
