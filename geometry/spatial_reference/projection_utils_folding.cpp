// Projection_utils: folding geometries into one period of longitude (or of a
// pannable projected system's x) and normalising paths across the
// antimeridian. Stateless; operations that work in place change only the
// geometry the caller passed.
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "geometry/core/envelope_1d.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/clip/clipper.h"
#include "geometry/operators/clip/polygon_from_polyline_helper.h"
#include "geometry/operators/overlay/operator_union.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_utils.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "geometry/topology/polygon_utils.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

double one_degree(const Spatial_reference_impl& sr) { return sr.get_horizontal_value()->get_one_degree_GCS_unit(); }

void folding_move_x(Geometry& geometry, double dx) {
  if (dx != 0.0) geometry.apply_transformation(Transformation_2D(1.0, 0.0, dx, 0.0, 1.0, 0.0));
}

// x brought into [start, start + period] by whole periods, then clamped.
double fold_x(double x, double start, double period) {
  // With start -180 and period 360, 190 gives ceil(-370/360) = -1 and so -170, -190 gives 1 and so
  // 170, and 180 gives -1 and so -180: the window's end lands on its start. The clamp catches
  // rounding.
  const double moved = x + std::ceil((start - x) / period) * period;
  return std::min(start + period, std::max(start, moved));
}

void move_path_x(Multi_path& path, int index, double dx) {
  if (dx == 0.0) return;
  // Vertices are set one by one without a notification here; geo_normalize calls notify_modified
  // when its moves are done.
  for (int i = path.get_path_start(index), end = path.get_path_end(index); i < end; ++i) {
    const Point_2D p = path.get_xy(i);
    path.set_xy(i, p.x + dx, p.y);
  }
}

std::shared_ptr<Multi_path> empty_like(const Multi_path& path, bool polygon) {
  if (polygon) return std::make_shared<Polygon>(path.get_description());
  return std::make_shared<Polyline>(path.get_description());
}

// The union of two polygons; a failure while it dissolves is thrown, where
// the plain union would give null for it.
std::shared_ptr<Multi_path> union_of(const std::shared_ptr<Geometry>& a, const std::shared_ptr<Geometry>& b,
                                     const std::shared_ptr<Spatial_reference>& sr) {
  auto both = std::make_shared<Simple_geometry_cursor::Geometry_vector>();
  both->push_back(a);
  both->push_back(b);
  const std::shared_ptr<Geometry> united =
      OperatorUnionCursor::rethrowing_failures(
          Operator_union::local()->execute(std::make_shared<Simple_geometry_cursor>(both), sr, nullptr))
          ->next();
  // No result from the union becomes an empty polygon, so callers can use the returned pointer
  // without a test.
  if (!united) return empty_like(static_cast<const Multi_path&>(*a), true);
  return std::static_pointer_cast<Multi_path>(united);
}

// The vertices the cuts at the period boundaries within [lo, hi] add to
// the paths: two where a segment crosses one.
double fold_cut_vertices(const Multi_path& paths, double start, double period, double lo, double hi) {
  // The number of the period x lies in, with x first held within [lo, hi] so that crossings in the
  // part cut away later do not count. With start -180 and period 360, a segment from 170 (turn 0)
  // to 550 (turn 2) crosses two boundaries and counts four vertices.
  const auto turn = [&](double x) { return std::floor((std::min(hi, std::max(lo, x)) - start) / period); };
  double crossings = 0;
  for (int path = 0, n = paths.get_path_count(); path < n; ++path) {
    const int first = paths.get_path_start(path), end = paths.get_path_end(path);
    if (end - first < 2) continue;
    const double first_turn = turn(paths.get_xy(first).x);
    double previous = first_turn;
    for (int v = first + 1; v < end; ++v) {
      const double t = turn(paths.get_xy(v).x);
      crossings += std::fabs(t - previous);
      previous = t;
    }
    if (paths.is_closed_path(path)) crossings += std::fabs(first_turn - previous);
  }
  return 2 * crossings;
}

// Polylines and polygons cut at the window's period boundaries and moved into
// it piece by piece.
std::shared_ptr<Geometry> fold_multi_path(const std::shared_ptr<Geometry>& geometry, double start, double period,
                                          const std::shared_ptr<Spatial_reference>& sr, double densify_distance) {
  const bool polygon = geometry->get_geometry_type() == Geometry::polygon;
  Envelope_2D env;
  geometry->query_envelope(env);
  // A margin of a tenth of the larger side keeps the clip boxes clear of the top and bottom, so
  // that they cut in x only.
  const double t = 0.1 * std::max(env.xmax - env.xmin, env.ymax - env.ymin);
  const double ymin = env.ymin - t, ymax = env.ymax + t;
  double tolerance = Internal_utils::calculate_tolerance_from_geometry(sr.get(), env, false);
  std::shared_ptr<Geometry> current = geometry;
  // Each turn of a path's span becomes a piece of its own: farther turns
  // than the bound go, as what lies beyond a horizon does.
  const double reach = Projection_utils::max_fold_turns * period;
  // Wholly beyond the bound, nothing stays (and no band is left to clip to).
  if (env.xmax < start - reach || env.xmin > start + period + reach)
    return empty_like(static_cast<const Multi_path&>(*geometry), polygon);
  // Counted on the uncut input, ahead of the clips and unions that would do the work.
  Operator_project::check_added_vertices(fold_cut_vertices(static_cast<const Multi_path&>(*geometry), start, period,
                                                           start - reach, start + period + reach));
  if (env.xmin < start - reach || env.xmax > start + period + reach) {
    const Envelope_2D band(std::max(env.xmin, start - reach), ymin, std::min(env.xmax, start + period + reach), ymax);
    current = Clipper::clip(current, band, tolerance, densify_distance);
    if (!current || current->is_empty()) return empty_like(static_cast<const Multi_path&>(*geometry), polygon);
    current->query_envelope(env);
    tolerance = Internal_utils::calculate_tolerance_from_geometry(sr.get(), env, false);
  }
  // Halve wide spans first, so that the assembly clips a few periods only.
  for (;;) {
    // Period boundaries that enclose the envelope. Each round cuts at a boundary near the middle
    // and moves the right part west until boundary k1 meets the cut. With start -180 and period
    // 360, a geometry filling -1000 to 1000 has k0 = -3 and k1 = 4; the cut is at -180 and the
    // right part moves by -1440 to -1620..-440. The span falls from 7 periods to 4, then to 2.
    const double k1 = std::ceil((env.xmax - start) / period), k0 = std::floor((env.xmin - start) / period);
    if (!(k1 - k0 > 3)) break;
    const double km = std::floor((k0 + k1) / 2.0);
    const double xs = start + km * period;
    auto left = Clipper::clip(current, Envelope_2D(env.xmin - t, ymin, xs, ymax), tolerance, densify_distance);
    auto right_clip = Clipper::clip(current, Envelope_2D(xs, ymin, env.xmax + t, ymax), tolerance, densify_distance);
    // The clipper may hand back its input itself. Moving that would also shift current, which may
    // still be the caller's geometry, hence the clone; the left part is cloned below for the same
    // reason before anything is added to it.
    std::shared_ptr<Geometry> right(right_clip == current ? current->clone() : right_clip);
    folding_move_x(*right, (km - k1) * period);
    if (polygon) {
      // The moved half can overlap the left one. Polygon areas have to be dissolved into one,
      // while lines may lie on top of each other and are just put together.
      current = union_of(left, right, sr);
    } else {
      std::shared_ptr<Geometry> joined(left->clone());
      static_cast<Multi_path&>(*joined).add(static_cast<const Multi_path&>(*right), false);
      current = joined;
    }
    current->query_envelope(env);
    if (env.is_empty()) return current;
  }
  auto result = empty_like(static_cast<const Multi_path&>(*geometry), polygon);
  // The offset of the turn that holds the west end. For xmin = -620, start -180 and period 360 it
  // is -720: the first box is [-900, -540] and its piece moves by 720 into [-180, 180]. Each later
  // box lies one period east and moves one period less.
  double s = std::floor((env.xmin - start) / period) * period;
  Envelope_2D box(start + s, ymin, start + s + period, ymax);
  double shift = -s;
  Envelope_2D result_env;
  while (box.xmin < env.xmax) {
    auto piece = Clipper::clip(current, box, tolerance, 0.0);
    Envelope_2D piece_env;
    if (piece && !piece->is_empty()) piece->query_envelope(piece_env);
    // Drops slivers left by the cuts. For a polygon a width within the tolerance is enough, but a
    // line must be that small in both directions, since a vertical line has no width and still
    // counts.
    const bool skip = piece_env.is_empty() ||
                      (polygon ? piece_env.xmax - piece_env.xmin <= tolerance
                               : piece_env.xmax - piece_env.xmin <= tolerance &&
                                     piece_env.ymax - piece_env.ymin <= tolerance);
    if (!skip) {
      std::shared_ptr<Geometry> moved(piece == current || piece == geometry ? piece->clone() : piece);
      folding_move_x(*moved, shift);
      piece_env.xmin += shift;
      piece_env.xmax += shift;
      // A piece whose envelope meets the result so far is dissolved into it, so that overlaps do
      // not remain; others are appended. A polygon from 170 to 190 gives [170, 180] and [-180,
      // -170], which lie apart and stay two rings.
      if (polygon && !result_env.is_empty() &&
          result_env.get_inflated(tolerance, tolerance).is_intersecting(piece_env)) {
        result = union_of(result, moved, sr);
      } else {
        result->add(static_cast<const Multi_path&>(*moved), false);
      }
      result->query_envelope(result_env);
    }
    box.xmin += period;
    box.xmax += period;
    shift -= period;
  }
  return result;
}

// NaN is not infinite, so vertices with NaN coordinates are kept.
bool is_infinite(const Point_2D& p) { return std::isinf(p.x) || std::isinf(p.y); }

// The paths of a multipath without their infinite vertices: an open path is
// cut there, a ring keeps the rest; pieces of one vertex go.
std::shared_ptr<Multi_path> without_infinite_vertices(const Multi_path& paths, bool polygon) {
  auto result = empty_like(paths, polygon);
  Point vertex;
  for (int path = 0, n = paths.get_path_count(); path < n; ++path) {
    const int end = paths.get_path_end(path);
    int v = paths.get_path_start(path);
    // Each round skips infinite vertices and then takes a line up to the next infinite one, but a
    // ring up to its end, because a ring stays in one piece and only loses those vertices.
    while (v < end) {
      while (v < end && is_infinite(paths.get_xy(v))) ++v;
      int piece_end = v;
      while (piece_end < end && (polygon || !is_infinite(paths.get_xy(piece_end)))) ++piece_end;
      int kept = 0;
      for (int k = v; k < piece_end; ++k) kept += is_infinite(paths.get_xy(k)) ? 0 : 1;
      if (kept >= 2) {
        bool first = true;
        for (int k = v; k < piece_end; ++k) {
          if (is_infinite(paths.get_xy(k))) continue;
          paths.get_point_by_val(k, vertex);
          if (first)
            result->start_path(vertex);
          else
            result->line_to(vertex);
          first = false;
        }
        // A closed polyline path is closed again only if the piece is the entire path; with a
        // vertex cut out, a closing segment would bridge the gap.
        if (!polygon && paths.is_closed_path(path) && piece_end - v == end - paths.get_path_start(path))
          result->close_path_with_line();
      }
      v = piece_end;
    }
  }
  return result;
}

}  // namespace

std::shared_ptr<Geometry> Projection_utils::drop_infinite_vertices(const std::shared_ptr<Geometry>& geometry) {
  const int type = geometry->get_geometry_type();
  if (geometry->is_empty()) return geometry;
  if (type == Geometry::point) {
    if (!is_infinite(static_cast<const Point&>(*geometry).get_xy())) return geometry;
    std::shared_ptr<Geometry> empty(geometry->create_instance());
    return empty;
  }
  if (type == Geometry::envelope) {
    Envelope_2D e;
    geometry->query_envelope(e);
    if (!is_infinite(Point_2D(e.xmin, e.ymin)) && !is_infinite(Point_2D(e.xmax, e.ymax))) return geometry;
    std::shared_ptr<Geometry> empty(geometry->create_instance());
    return empty;
  }
  if (!Geometry::is_multi_vertex(type)) return geometry;
  const auto& vertices = static_cast<const Multi_vertex_geometry&>(*geometry);
  // Looks before copying: fold_geometry compares pointers to learn whether anything was dropped,
  // so an unaffected geometry must come back as itself.
  bool any = false;
  for (int i = 0, n = vertices.get_point_count(); i < n && !any; ++i) any = is_infinite(vertices.get_xy(i));
  if (!any) return geometry;
  if (type == Geometry::multi_point) {
    std::shared_ptr<Geometry> copy(geometry->clone());
    auto& points = static_cast<Multi_point&>(*copy);
    // Runs backwards, so that a removal does not shift the indices still to be visited.
    for (int i = points.get_point_count() - 1; i >= 0; --i)
      if (is_infinite(points.get_xy(i))) points.remove_point(i);
    return copy;
  }
  return without_infinite_vertices(static_cast<const Multi_path&>(*geometry), type == Geometry::polygon);
}

double Projection_utils::normalize_x(double x, const Envelope_1D& range) {
  const double w = range.vmax - range.vmin;
  return range.snap_clip(x - std::floor((x - range.vmin) / w) * w);
}

std::shared_ptr<Geometry> Projection_utils::fold_geometry(const std::shared_ptr<Geometry>& geometry,
                                                          double window_start, double period,
                                                          const std::shared_ptr<Spatial_reference>& sr, bool in_place,
                                                          double densify_distance, bool exclude_end) {
  const std::shared_ptr<Geometry> finite = drop_infinite_vertices(geometry);
  // A different pointer means a fresh object that the caller does not hold, so the second call may
  // work in place whatever was asked. It finds no infinite vertex and goes no deeper.
  if (finite != geometry) return fold_geometry(finite, window_start, period, sr, true, densify_distance, exclude_end);
  Envelope_2D env;
  geometry->query_envelope(env);
  if (env.is_empty()) return geometry;
  const double window_end = window_start + period;
  if (window_start <= env.xmin && env.xmax < window_end) return geometry;
  const int type = geometry->get_geometry_type();
  auto outside = [&](double x) { return x < window_start || x > window_end || (exclude_end && x == window_end); };
  if (type == Geometry::point) {
    std::shared_ptr<Geometry> result = in_place ? geometry : std::shared_ptr<Geometry>(geometry->clone());
    auto& point = static_cast<Point&>(*result);
    const double x = point.get_xy().x;
    if (outside(x)) point.set_x(fold_x(x, window_start, period));
    return result;
  }
  if (type == Geometry::multi_point) {
    std::shared_ptr<Geometry> result = in_place ? geometry : std::shared_ptr<Geometry>(geometry->clone());
    auto& points = static_cast<Multi_point&>(*result);
    for (int i = 0, n = points.get_point_count(); i < n; ++i) {
      const Point_2D p = points.get_xy(i);
      if (outside(p.x)) points.set_xy(i, fold_x(p.x, window_start, period), p.y);
    }
    return result;
  }
  // Lines and polygons may touch the window's end whatever exclude_end says: a polygon from -180
  // to 180 already fills the window and needs no cut.
  if (window_start <= env.xmin && env.xmax <= window_end) return geometry;
  if (type == Geometry::envelope) return in_place ? geometry : std::shared_ptr<Geometry>(geometry->clone());
  if (Geometry::is_multi_path(type)) return fold_multi_path(geometry, window_start, period, sr, densify_distance);
  // Segments keep their place: only multipaths are cut.
  return geometry;
}

std::shared_ptr<Geometry> Projection_utils::fold_into_360_degree_range(
    const std::shared_ptr<Geometry>& geometry, const std::shared_ptr<Spatial_reference_impl>& sr, double center,
    bool in_place, double densify_distance) {
  if (geometry->is_empty()) return geometry;
  const double d1 = one_degree(*sr);
  // center is in sr's unit, while 180 and 360 are degrees and need d1. In degrees, center 100
  // gives the window [-80, 280), so a point at -90 moves to 270.
  return fold_geometry(geometry, center - 180.0 * d1, 360.0 * d1, sr, in_place, densify_distance, true);
}

std::shared_ptr<Geometry> Projection_utils::fold_into_360_degree_PCS_range(
    const std::shared_ptr<Geometry>& geometry, const std::shared_ptr<Spatial_reference_impl>& sr, double center,
    bool in_place, double densify_distance) {
  // Tested before emptiness, so an empty geometry with such a reference throws as well.
  if (!sr->is_pannable()) throw std::invalid_argument("");
  if (geometry->is_empty()) return geometry;
  if (sr->get_coordinate_system_type() == Spatial_reference::projected) {
    const Envelope_2D extent = sr->get_pannable_extent();
    return fold_geometry(geometry, extent.xmin, extent.xmax - extent.xmin, sr, in_place, densify_distance, true);
  }
  const double d1 = one_degree(*sr);
  return fold_geometry(geometry, center - 180.0 * d1, 360.0 * d1, sr, in_place, densify_distance, true);
}

std::shared_ptr<Geometry> Projection_utils::geo_normalize_pannable(const std::shared_ptr<Multi_path>& path,
                                                                   const std::shared_ptr<Spatial_reference_impl>& sr,
                                                                   double center, double densify_distance) {
  // A NaN centre would make both window ends NaN and the comparisons against them false.
  if (std::isnan(center)) center = 0.0;
  return fold_into_360_degree_range(path, sr, center, true, densify_distance);
}

std::shared_ptr<Geometry> Projection_utils::geo_normalize(const std::shared_ptr<Multi_path>& path,
                                                          const std::shared_ptr<Spatial_reference_impl>& sr,
                                                          double center, double densify_distance, int pole_bits) {
  // Shares the caller's path, so the unwrapping below edits it directly unless a pole makes result
  // a new polyline.
  std::shared_ptr<Multi_path> result = path;
  if (std::isnan(center)) center = 0.0;
  const double d1 = one_degree(*sr);
  const double period = 360.0 * d1, jump = 210.0 * d1, w0 = center - 180.0 * d1;
  const Envelope_2D window(center - 180.0 * d1, -90.0 * d1, center + 180.0 * d1, 90.0 * d1);
  const double tolerance = Internal_utils::calculate_tolerance_from_geometry(sr.get(), *path, false);
  const bool polygon = path->get_geometry_type() == Geometry::polygon;
  if (polygon && pole_bits != 0) {
    // Around a pole the rings are open lines that the rebuild closes along
    // the window's edge. Each line is built vertex by vertex: a copied ring
    // would stay closed, and its closing segment, a whole turn long once
    // unwrapped, would be folded into a spurious parallel.
    auto lines = std::make_shared<Polyline>(path->get_description());
    Point start, vertex;
    for (int i = 0, n = path->get_path_count(); i < n; ++i) {
      if (path->get_path_size(i) == 0) continue;
      path->get_point_by_val(path->get_path_start(i), start);
      lines->start_path(start);
      for (int v = path->get_path_start(i) + 1; v < path->get_path_end(i); ++v) {
        path->get_point_by_val(v, vertex);
        lines->line_to(vertex);
      }
      // Writes the closing segment out as a vertex, since an open line has none; after unwrapping
      // it can end a whole turn away from the start.
      lines->line_to(start);
    }
    result = lines;
  }
  Multi_path& work = *result;
  for (int i = 0, n = work.get_path_count(); i < n; ++i) {
    const int first = work.get_path_start(i), end = work.get_path_end(i);
    if (first == end) continue;
    const double x0 = work.get_xy(first).x;
    // shift gathers the turns added so far and carries over to later vertices. From 170 to -170
    // the difference is 340, over 210, so shift becomes 360 and the vertex 190; a following -160
    // becomes 200 without another jump.
    double shift = 0.0, previous = x0, minimum = x0;
    const bool closed = work.is_closed_path(i);
    // For closed paths v == end is one extra step along the closing segment back to the first
    // vertex. It can only lower the minimum; the first vertex itself is not rewritten.
    for (int v = first + 1; v <= end; ++v) {
      const bool repeated_start = v == end;
      if (repeated_start && !closed) break;
      const int index = repeated_start ? first : v;
      const Point_2D p = work.get_xy(index);
      double f = p.x + shift;
      if (std::fabs(previous - f) > jump) {
        shift += previous - f >= 0 ? period : -period;
        f = p.x + shift;
      }
      if (!repeated_start && shift != 0.0) work.set_xy(index, f, p.y);
      minimum = std::min(minimum, f);
      previous = f;
    }
    // Brings the westernmost x into [w0, w0 + period): with w0 = -180, a minimum of 200 gives
    // ceil(-380/360) = -1, so the path moves by -360 and starts at -160.
    const double k = std::ceil((w0 - minimum) / period);
    if (k != 0.0) move_path_x(work, i, k * period);
  }
  work.notify_modified();
  if (pole_bits != 0) {
    // The fold gets no densify distance, because the rebuild that closes the lines along the
    // window receives it. A polyline needs no rebuild and is returned as folded.
    auto folded = fold_into_360_degree_range(result, sr, center, true, 0.0);
    if (!polygon) return folded;
    return Polygon_from_polyline_helper::create_polygon_from_polyline(std::static_pointer_cast<Multi_path>(folded),
                                                                      window, pole_bits == 3, tolerance,
                                                                      densify_distance, -1);
  }
  if (!polygon || work.get_path_count() < 2) return result;
  // Rings were placed by their own west ends, so a hole can be a turn away from its outer ring: an
  // outer ring from 170 to 200 stays, while its hole at 185 to 190 now lies at -175 to -170 and
  // needs 360 more. If a hole fits nowhere, the first pass simplifies the polygon and the second
  // tries again.
  for (int pass = 0; pass < 2; ++pass) {
    auto& rings = static_cast<Polygon&>(*result);
    bool all_fitted = true, simplified = false;
    // Ring 0 is taken as an outer ring, and a hole is tested against the last ring before it with
    // positive area, so holes must follow their own outer ring.
    int outer = 0;
    for (int ring = 1; ring < rings.get_path_count(); ++ring) {
      if (rings.calculate_ring_area_2D(ring) > 0) {
        outer = ring;
        continue;
      }
      int moves = 0;
      bool fitted = Polygon_utils::is_ring_in_ring_2D_(rings, ring, outer, tolerance);
      // Eastward moves are enough: a hole's west end cannot lie west of its outer ring's, and both
      // start in the same window. The limit ends the search when no turn fits.
      while (!fitted && moves < 19) {
        move_path_x(rings, ring, period);
        ++moves;
        fitted = Polygon_utils::is_ring_in_ring_2D_(rings, ring, outer, tolerance);
      }
      if (fitted) continue;
      // Takes the trial moves back, so a ring that fits nowhere in the second pass stays where it
      // was.
      move_path_x(rings, ring, -moves * period);
      all_fitted = false;
      if (pass == 0) {
        rings.notify_modified();
        // The simplified polygon may order its rings differently, so the indices of this pass no
        // longer hold; the pass ends and the next one takes a new reference from result.
        result = std::static_pointer_cast<Multi_path>(Operator_simplify::local()->execute(result, sr, false, nullptr));
        simplified = true;
        break;
      }
    }
    // Skipped after simplifying, because rings then names the earlier polygon, which was notified
    // before it was replaced.
    if (!simplified) rings.notify_modified();
    if (all_fitted) break;
  }
  return result;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
