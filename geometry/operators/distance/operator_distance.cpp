#include "geometry/operators/distance/operator_distance.h"

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/topology/polygon_utils.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// The vertices and paths of a multipath, read once, so that the inner loops
// run over a plain array. Segment k of a path runs from vertex start + k to
// the next vertex, or back to the start for a closed path's last segment.
struct Path_segments {
  struct Path {
    int start;
    int size;      // vertices
    int segments;  // size − 1, or size when closed
    int segment_end(int k) const { return k + 1 < size ? start + k + 1 : start; }
  };
  std::vector<Point_2D> points;
  std::vector<Path> paths;

  explicit Path_segments(const Multi_path& mp) : points(mp.get_coordinates_2D()) {
    const int count = mp.get_path_count();
    paths.reserve(static_cast<size_t>(count));
    for (int path = 0; path < count; ++path)
      paths.push_back({mp.get_path_start(path), mp.get_path_size(path), mp.get_segment_count(path)});
  }
};

// The squared distance between the box of the segment p–q and a box; the
// same as Envelope_2D::sqr_distance of the segment's envelope.
inline double sqr_distance(const Point_2D& p, const Point_2D& q, const Envelope_2D& e) {
  const double xmin = p.x < q.x ? p.x : q.x, xmax = p.x < q.x ? q.x : p.x;
  const double ymin = p.y < q.y ? p.y : q.y, ymax = p.y < q.y ? q.y : p.y;
  double dx = e.xmin - xmax;
  if (xmin - e.xmax > dx) dx = xmin - e.xmax;
  double dy = e.ymin - ymax;
  if (ymin - e.ymax > dy) dy = ymin - e.ymax;
  dx = dx > 0 ? dx : 0;
  dy = dy > 0 ? dy : 0;
  return dx * dx + dy * dy;
}

inline Envelope_2D box_of(const Point_2D& p, const Point_2D& q) {
  Envelope_2D e;
  e.xmin = p.x < q.x ? p.x : q.x;
  e.xmax = p.x < q.x ? q.x : p.x;
  e.ymin = p.y < q.y ? p.y : q.y;
  e.ymax = p.y < q.y ? q.y : p.y;
  return e;
}

inline double sqr_length(const Point_2D& p, const Point_2D& q) {
  return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
}

const double no_parameter = std::numeric_limits<double>::quiet_NaN();

}  // namespace

double Operator_distance_local::execute(const Geometry& geometry_a, const Geometry& geometry_b,
                                        Progress_tracker* tracker) {
  return execute(geometry_a, geometry_b, tracker, nullptr, nullptr, std::numeric_limits<double>::quiet_NaN());
}

double Operator_distance_local::execute(const Geometry& geometry_a, const Geometry& geometry_b,
                                        Progress_tracker* tracker, Output* output_a, Output* output_b,
                                        double max_distance) {
  // Far coordinates are answered (a distance needs no crack); NaN ones not.
  Internal_utils::check_finite_xy(geometry_a);
  Internal_utils::check_finite_xy(geometry_b);
  if (geometry_a.is_empty() || geometry_b.is_empty()) return std::numeric_limits<double>::quiet_NaN();
  if (std::isnan(max_distance)) max_distance = infinity;

  // Points, envelopes and segments are searched as the multi-vertex
  // geometries they amount to.
  const auto searchable = [](const Geometry& g, std::unique_ptr<Geometry>& holder) -> const Geometry& {
    const int type = g.get_geometry_type();
    if (type == Geometry::point) {
      auto points = std::make_unique<Multi_point>();
      points->add(static_cast<const Point&>(g).get_xy());
      holder = std::move(points);
    } else if (type == Geometry::envelope) {
      auto polygon = std::make_unique<Polygon>();
      polygon->add_envelope(static_cast<const Envelope&>(g), false);
      holder = std::move(polygon);
    } else if (Geometry::is_segment(type)) {
      auto polyline = std::make_unique<Polyline>();
      polyline->add_segment(static_cast<const Segment&>(g), true);
      holder = std::move(polyline);
    } else {
      return g;
    }
    return *holder;
  };
  std::unique_ptr<Geometry> holder_a, holder_b;
  const Geometry& a = searchable(geometry_a, holder_a);
  const Geometry& b = searchable(geometry_b, holder_b);

  const double d = DistanceCalculator(max_distance, tracker).calculate(a, b, output_a, output_b);
  return d > max_distance ? std::numeric_limits<double>::quiet_NaN() : d;
}

DistanceCalculator::DistanceCalculator(double max_distance, Progress_tracker* tracker)
    : progress_tracker_(tracker),
      max_distance_(std::isnan(max_distance) ? infinity : max_distance),
      // The searches keep pairs strictly nearer than their seed: seeded a
      // few rounding errors above the square, a pair exactly at the maximum
      // still counts (calculate drops those beyond it).
      sqr_max_distance_(
          std::nextafter(max_distance_ * max_distance_ * (1 + 8 * std::numeric_limits<double>::epsilon()), infinity)) {}

double DistanceCalculator::calculate(const Geometry& a, const Geometry& b, Output* output_a, Output* output_b) {
  if (a.is_empty() || b.is_empty()) return 0;
  a.query_envelope(envelope_a_);
  b.query_envelope(envelope_b_);
  if (envelope_a_.distance(envelope_b_) > max_distance_) return infinity;
  Output local_a, local_b;
  const double d = execute_brute_force_(a, b, &local_a, &local_b);
  if (d > max_distance_) return infinity;
  if (output_a) *output_a = local_a;
  if (output_b) *output_b = local_b;
  return d;
}

void DistanceCalculator::swap_envelopes_() { std::swap(envelope_a_, envelope_b_); }

double DistanceCalculator::execute_brute_force_(const Geometry& a, const Geometry& b, Output* output_a,
                                                Output* output_b) {
  geometry_progress(progress_tracker_);
  const bool no_crossing = !envelope_a_.is_intersecting(envelope_b_);
  const int type_a = a.get_geometry_type(), type_b = b.get_geometry_type();
  const bool path_a = Geometry::is_multi_path(type_a), path_b = Geometry::is_multi_path(type_b);
  const bool points_a = type_a == Geometry::multi_point, points_b = type_b == Geometry::multi_point;
  double d = 0;
  if (path_a && path_b) {
    const auto& mp_a = static_cast<const Multi_path&>(a);
    const auto& mp_b = static_cast<const Multi_path&>(b);
    if (mp_b.get_point_count() < mp_a.get_point_count()) {
      d = brute_force_multi_path_multi_path_(mp_a, mp_b, no_crossing, output_a, output_b);
    } else {
      swap_envelopes_();
      d = brute_force_multi_path_multi_path_(mp_b, mp_a, no_crossing, output_b, output_a);
      swap_envelopes_();
    }
  } else if (points_a && path_b) {
    swap_envelopes_();
    d = brute_force_multi_path_multi_point_(static_cast<const Multi_path&>(b), static_cast<const Multi_point&>(a),
                                            no_crossing, output_b, output_a);
    swap_envelopes_();
  } else if (path_a && points_b) {
    d = brute_force_multi_path_multi_point_(static_cast<const Multi_path&>(a), static_cast<const Multi_point&>(b),
                                            no_crossing, output_a, output_b);
  } else if (points_a && points_b) {
    const auto& mp_a = static_cast<const Multi_point&>(a);
    const auto& mp_b = static_cast<const Multi_point&>(b);
    if (mp_b.get_point_count() < mp_a.get_point_count()) {
      d = brute_force_multi_point_multi_point_(mp_a, mp_b, no_crossing, output_a, output_b);
    } else {
      swap_envelopes_();
      d = brute_force_multi_point_multi_point_(mp_b, mp_a, no_crossing, output_b, output_a);
      swap_envelopes_();
    }
  }
  return d;
}

bool DistanceCalculator::weak_intersection_test_(const Multi_path& a, const Multi_path& b, Output* output_a,
                                                 Output* output_b) {
  const auto inside = [&](const Multi_path& polygon, const Multi_path& other) {
    if (polygon.get_geometry_type() != Geometry::polygon) return false;
    for (int path = 0, count = other.get_path_count(); path < count; ++path) {
      if (other.get_segment_count(path) == 0) continue;
      const int start = other.get_path_start(path);
      const Point_2D p = other.get_xy(other.get_path_size(path) > 1 ? start + 1 : start);
      if (Polygon_utils::is_point_in_polygon_2D(static_cast<const Polygon&>(polygon), p, 0) !=
          Polygon_utils::pip_outside) {
        *output_a = output(p, -1, no_parameter);
        *output_b = output(p, -1, no_parameter);
        return true;
      }
    }
    return false;
  };
  return inside(a, b) || inside(b, a);
}

double DistanceCalculator::brute_force_multi_path_multi_path_(const Multi_path& a, const Multi_path& b,
                                                              bool no_crossing, Output* output_a, Output* output_b) {
  if (!no_crossing && weak_intersection_test_(a, b, output_a, output_b)) return 0;

  const Path_segments sa(a), sb(b);
  // The envelopes of b's paths and of runs of block_size segments in each:
  // a run no nearer than the best so far is passed over whole, which skips
  // only pairs that cannot win, in the same order.
  constexpr int block_size = 32;
  std::vector<Envelope_2D> path_envelopes, block_envelopes;
  std::vector<size_t> first_block;
  path_envelopes.reserve(sb.paths.size());
  first_block.reserve(sb.paths.size());
  for (const Path_segments::Path& q : sb.paths) {
    Envelope_2D e;
    e.set_from_points(sb.points.data() + q.start, q.size);
    path_envelopes.push_back(e);
    first_block.push_back(block_envelopes.size());
    for (int m = 0; m < q.segments; m += block_size) {
      Envelope_2D block;
      block.set_empty();
      for (int k = m; k < q.segments && k < m + block_size; ++k) {
        block.merge(sb.points[static_cast<size_t>(q.start + k)]);
        block.merge(sb.points[static_cast<size_t>(q.segment_end(k))]);
      }
      block_envelopes.push_back(block);
    }
  }

  double best = sqr_max_distance_;
  bool found = false;
  int best_s = -1, best_t = -1, best_s_end = -1, best_t_end = -1;
  double best_ts = 0, best_tt = 0;
  Line s, t;
  const Point_2D* pb = sb.points.data();
  // Returns at once when a pair at distance 0 is found.
  [&] {
    for (const Path_segments::Path& path_a : sa.paths) {
      for (int k = 0; k < path_a.segments; ++k) {
        const int i0 = path_a.start + k, i1 = path_a.segment_end(k);
        const Point_2D& s0 = sa.points[static_cast<size_t>(i0)];
        const Point_2D& s1 = sa.points[static_cast<size_t>(i1)];
        if (sqr_distance(s0, s1, envelope_b_) >= best) continue;
        const Envelope_2D es = box_of(s0, s1);
        for (size_t q = 0; q < sb.paths.size(); ++q) {
          if (es.sqr_distance(path_envelopes[q]) >= best) continue;
          const Path_segments::Path& path_b = sb.paths[q];
          for (int m = 0; m < path_b.segments; ++m) {
            if (m % block_size == 0 &&
                es.sqr_distance(block_envelopes[first_block[q] + static_cast<size_t>(m / block_size)]) >= best) {
              m += block_size - 1;
              continue;
            }
            const int j0 = path_b.start + m, j1 = path_b.segment_end(m);
            if (sqr_distance(pb[j0], pb[j1], es) >= best) continue;
            s.set_start_xy(s0);
            s.set_end_xy(s1);
            t.set_start_xy(pb[j0]);
            t.set_end_xy(pb[j1]);
            double ts = 0, tt = 0;
            const double d = s.distance(t, no_crossing, &ts, &tt);
            if (d * d < best) {
              best = d * d;
              found = true;
              best_s = i0;
              best_s_end = i1;
              best_t = j0;
              best_t_end = j1;
              best_ts = ts;
              best_tt = tt;
              if (best == 0) return;
            }
          }
        }
      }
    }
  }();
  if (!found) return infinity;
  s.set_start_xy(sa.points[static_cast<size_t>(best_s)]);
  s.set_end_xy(sa.points[static_cast<size_t>(best_s_end)]);
  t.set_start_xy(pb[best_t]);
  t.set_end_xy(pb[best_t_end]);
  *output_a = output(s.get_coord_2D(best_ts), best_s, best_ts);
  *output_b = output(t.get_coord_2D(best_tt), best_t, best_tt);
  return std::sqrt(best);
}

double DistanceCalculator::brute_force_multi_path_multi_point_(const Multi_path& a, const Multi_point& b,
                                                               bool no_crossing, Output* output_a, Output* output_b) {
  const std::vector<Point_2D> points = b.get_coordinates_2D();
  const int n = static_cast<int>(points.size());
  if (n == 0) return infinity;
  // The points are tested for containment before any segment, so that
  // pruning the segments against a maximum distance cannot skip the test.
  if (!no_crossing && a.get_geometry_type() == Geometry::polygon) {
    const auto& polygon = static_cast<const Polygon&>(a);
    for (int i = 0; i < n; ++i) {
      if (Polygon_utils::is_point_in_polygon_2D(polygon, points[static_cast<size_t>(i)], 0) !=
          Polygon_utils::pip_outside) {
        *output_a = output(points[static_cast<size_t>(i)], -1, no_parameter);
        *output_b = output(points[static_cast<size_t>(i)], i, 0);
        return 0;
      }
    }
  }

  const Path_segments sa(a);
  double best = sqr_max_distance_;
  bool found = false;
  Line s;
  for (const Path_segments::Path& path_a : sa.paths) {
    for (int k = 0; k < path_a.segments; ++k) {
      const int i0 = path_a.start + k, i1 = path_a.segment_end(k);
      const Point_2D& s0 = sa.points[static_cast<size_t>(i0)];
      const Point_2D& s1 = sa.points[static_cast<size_t>(i1)];
      if (n >= 2 && sqr_distance(s0, s1, envelope_b_) >= best) continue;
      const Envelope_2D es = box_of(s0, s1);
      s.set_start_xy(s0);
      s.set_end_xy(s1);
      for (int i = 0; i < n; ++i) {
        const Point_2D& p = points[static_cast<size_t>(i)];
        if (es.sqr_distance(p) >= best) continue;
        const double t = s.get_closest_coordinate(p, false);
        const Point_2D q = s.get_coord_2D(t);
        const double d2 = sqr_length(p, q);
        if (d2 < best) {
          best = d2;
          found = true;
          *output_a = output(q, i0, t);
          *output_b = output(p, i, 0);
          if (best == 0) return 0;
        }
      }
    }
  }
  return found ? std::sqrt(best) : infinity;
}

double DistanceCalculator::brute_force_multi_point_multi_point_(const Multi_point& a, const Multi_point& b, bool,
                                                                Output* output_a, Output* output_b) {
  const std::vector<Point_2D> pa = a.get_coordinates_2D(), pb = b.get_coordinates_2D();
  const int n = static_cast<int>(pb.size());
  double best = sqr_max_distance_;
  bool found = false;
  for (int i = 0; i < static_cast<int>(pa.size()); ++i) {
    const Point_2D& p = pa[static_cast<size_t>(i)];
    if (n >= 2 && envelope_b_.sqr_distance(p) >= best) continue;
    for (int j = 0; j < n; ++j) {
      const double d2 = sqr_length(p, pb[static_cast<size_t>(j)]);
      if (d2 < best) {
        best = d2;
        found = true;
        *output_a = output(p, i, 0);
        *output_b = output(pb[static_cast<size_t>(j)], j, 0);
        if (best == 0) return 0;
      }
    }
  }
  return found ? std::sqrt(best) : infinity;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
