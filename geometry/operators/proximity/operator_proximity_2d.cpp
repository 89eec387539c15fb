/*
 * Finds the place on a geometry, or the vertices of it, nearest to a query point by scanning all
 * segments or vertices in order. Each public method first validates its input, then returns early
 * for an empty geometry, and only then branches on the type, throwing not_implemented for types it
 * does not handle. Candidates are compared by squared distance, and a root is taken only for
 * distances that go into a result. For paths, the nearest coordinate can also carry the side of
 * the path on which the point lies, which needs extra work when several segments are equally near.
 */
#include "geometry/operators/proximity/operator_proximity_2d.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "geometry/core/geometry_exception.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/operators/proximity/side_helper.h"
#include "geometry/topology/polygon_utils.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// The query point, then the geometry: a NaN query point, a vertex that is
// not finite and a vertex beyond the coordinate limit (where squared
// distances overflow) are refused.
void check_(const Geometry& geometry, const Point_2D& point) {
  // Refused up front because every comparison with NaN is false: the scans below would then find
  // no candidate and report an empty result instead of an error.
  if (point.is_NAN()) throw std::invalid_argument(Internal_utils::nan_xy_message);
  Internal_utils::check_vertices_xy_range(geometry);
}

// Squared distances order candidates just as true distances do, without a square root for each
// one.
double squared_distance_(const Point_2D& a, const Point_2D& b) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Orders by distance alone, so results at equal distance may come out in any order. Used with the
// standard heap functions, it puts the farthest result at the front.
bool nearer_(const Proximity_2D_result& a, const Proximity_2D_result& b) { return a.get_distance() < b.get_distance(); }

}  // namespace

Proximity_2D_result Operator_proximity_2D_local::get_nearest_coordinate(const Geometry& geometry, const Point_2D& point,
                                                                        bool test_polygon_interior,
                                                                        bool calculate_left_right_side) const {
  // Validation precedes the empty test, so a NaN query point throws even when the geometry is
  // empty.
  check_(geometry, point);
  if (geometry.is_empty()) return empty_result_;
  const int type = geometry.get_geometry_type();
  if (type == Geometry::point) {
    const Point_2D xy = static_cast<const Point&>(geometry).get_xy();
    // A point has a single vertex, hence index 0.
    return Proximity_2D_result(xy, 0, Point_2D::distance(xy, point));
  }
  if (type == Geometry::multi_point)
    return multi_vertex_nearest_vertex_(static_cast<const Multi_vertex_geometry&>(geometry), point);
  if (Geometry::is_multi_path(type))
    return multi_path_nearest_coordinate_(static_cast<const Multi_path&>(geometry), point, test_polygon_interior,
                                          calculate_left_right_side);
  throw_geometry_exception(Geometry_exception::not_implemented);
}

Proximity_2D_result Operator_proximity_2D_local::get_nearest_vertex(const Geometry& geometry,
                                                                    const Point_2D& point) const {
  check_(geometry, point);
  if (geometry.is_empty()) return empty_result_;
  const int type = geometry.get_geometry_type();
  if (type == Geometry::point) {
    const Point_2D xy = static_cast<const Point&>(geometry).get_xy();
    return Proximity_2D_result(xy, 0, Point_2D::distance(xy, point));
  }
  if (Geometry::is_multi_vertex(type))
    return multi_vertex_nearest_vertex_(static_cast<const Multi_vertex_geometry&>(geometry), point);
  throw_geometry_exception(Geometry_exception::not_implemented);
}

std::vector<Proximity_2D_result> Operator_proximity_2D_local::get_nearest_vertices(
    const Geometry& geometry, const Point_2D& point, double search_radius, unsigned int max_vertex_count) const {
  if (max_vertex_count == 0) throw std::invalid_argument("");
  check_(geometry, point);
  std::vector<Proximity_2D_result> results;
  if (geometry.is_empty()) return results;
  const int type = geometry.get_geometry_type();
  // The radius is inclusive: with radius 5, a vertex at (3, 4) seen from the origin has 25 >= 25
  // and is kept.
  const double r2 = search_radius * search_radius;
  if (type == Geometry::point) {
    const Point_2D xy = static_cast<const Point&>(geometry).get_xy();
    if (r2 >= squared_distance_(xy, point)) results.emplace_back(xy, 0, Point_2D::distance(xy, point));
    return results;
  }
  if (!Geometry::is_multi_vertex(type)) throw_geometry_exception(Geometry_exception::not_implemented);

  const auto& vertices = static_cast<const Multi_vertex_geometry&>(geometry);
  const size_t limit = max_vertex_count;
  // One slot more than the limit, because a new result is appended before the farthest is dropped;
  // the vector then never reallocates during the scan.
  results.reserve(std::min<size_t>(limit, size_t(vertices.get_point_count())) + 1);
  bool heap = false;
  for (int i = 0, n = vertices.get_point_count(); i < n; ++i) {
    const Point_2D xy = vertices.get_xy(i);
    const double d2 = squared_distance_(xy, point);
    // Written as a negated >= so that a NaN on either side skips the vertex, which a plain d2 > r2
    // would let through.
    if (!(r2 >= d2)) continue;
    results.emplace_back(xy, i, std::sqrt(d2));
    if (results.size() <= limit) continue;
    // Keep the nearest `limit`: a max-heap on distance drops the farthest.
    if (!heap) {
      // The heap is built only once the limit is first exceeded, over everything except the result
      // just appended, which push_heap then adds. With limit 2 and distances 5, 1, 3, the heap
      // holds 5 and 1, takes in 3, and pop_heap moves 5 to the back for removal, leaving 1 and 3.
      std::make_heap(results.begin(), results.end() - 1, nearer_);
      heap = true;
    }
    std::push_heap(results.begin(), results.end(), nearer_);
    std::pop_heap(results.begin(), results.end(), nearer_);
    results.pop_back();
  }
  // sort_heap needs the heap order, which exists only if the limit was exceeded; otherwise the
  // results are still in vertex order and need a full sort. Both branches end with the nearest
  // first.
  if (heap)
    std::sort_heap(results.begin(), results.end(), nearer_);
  else
    std::sort(results.begin(), results.end(), nearer_);
  return results;
}

Proximity_2D_result Operator_proximity_2D_local::multi_path_nearest_coordinate_(const Multi_path& multipath,
                                                                                const Point_2D& point,
                                                                                bool test_polygon_interior,
                                                                                bool calculate_left_right_side) const {
  if (test_polygon_interior && multipath.get_geometry_type() == Geometry::polygon) {
    // When the side is wanted, the polygon test runs with zero tolerance, so a point slightly
    // outside the boundary goes on to the segment scan and gets its real side rather than being
    // taken as inside.
    const double tolerance =
        calculate_left_right_side ? 0.0 : Internal_utils::calculate_tolerance_from_geometry(nullptr, multipath, false);
    if (Polygon_utils::is_point_in_polygon_2D(static_cast<const Polygon&>(multipath), point, tolerance) !=
        Polygon_utils::pip_outside) {
      // The result is the query point itself at distance 0; index 0 is a fixed value here, not the
      // nearest vertex.
      Proximity_2D_result inside(point, 0, 0.0);
      // The interior lies right of every ring.
      if (calculate_left_right_side) inside.set_right_side(true);
      return inside;
    }
  }

  const auto& impl = *static_cast<const Multi_path_impl*>(multipath.get_impl_());
  Line line;
  double best = std::numeric_limits<double>::max();
  Point_2D best_coordinate;
  int best_vertex = -1, best_path = -1, ties = 0;
  for (int path = 0, paths = impl.get_path_count(); path < paths; ++path) {
    const int start = impl.get_path_start(path), size = impl.get_path_size(path);
    for (int k = 0, segments = impl.get_segment_count(path); k < segments; ++k) {
      line.set_start_xy(impl.get_xy(start + k));
      // The last segment of a closed path returns to its start. A ring of 4 vertices starting at
      // index 10 ends with the segment from 13 to 10, where k + 1 is 4.
      line.set_end_xy(impl.get_xy(k + 1 == size ? start : start + k + 1));
      const Point_2D c = line.get_coord_2D(line.get_closest_coordinate(point, false));
      const double d2 = squared_distance_(c, point);
      // The strict comparison keeps the first of equally near segments, while ties counts how many
      // share the best distance. A point nearest to a corner usually meets this case, as both
      // adjoining segments end there.
      if (d2 < best) {
        best = d2;
        best_coordinate = c;
        best_vertex = start + k;
        best_path = path;
        ties = 1;
      } else if (d2 == best) {
        ++ties;
      }
    }
  }
  if (best_vertex < 0) return empty_result_;  // only NaN distances
  Proximity_2D_result result(best_coordinate, best_vertex, std::sqrt(best));
  if (!calculate_left_right_side) return result;

  // The scan left the line on the last segment visited, so it is set again to the winning one,
  // with the same wrap to the path's start.
  line.set_start_xy(impl.get_xy(best_vertex));
  const int size = impl.get_path_size(best_path), start = impl.get_path_start(best_path);
  line.set_end_xy(impl.get_xy(best_vertex - start + 1 == size ? start : best_vertex + 1));
  // A negative orientation of point, start and end means the point is on the right. For a segment
  // from (0, 0) to (2, 0) and the point (1, -1), the cross product is -2, so right is true.
  bool right = Point_2D::orientation_robust(point, line.get_start_xy(), line.get_end_xy()) < 0;
  if (ties > 1) {
    Side_helper helper;
    helper.find_analysis_pair_from_index(point, impl, best_vertex, best_path);
    // Without a first segment from the helper, the orientation computed above stands.
    if (helper.get_first_index() >= 0) {
      if (helper.get_second_index() < 0 || helper.is_right_of_first() == helper.is_right_of_second()) {
        right = helper.is_right_of_first();
      } else {
        // The sides differ at the shared vertex: the point faces the outer
        // side of the turn, right when the path turns left or runs on.
        const auto tangent = [&](int vertex) {
          const int next = vertex - start + 1 == size ? start : vertex + 1;
          const Point_2D a = impl.get_xy(vertex), b = impl.get_xy(next);
          return Point_2D(b.x - a.x, b.y - a.y);
        };
        const Point_2D t1 = tangent(helper.get_first_index()), t2 = tangent(helper.get_second_index());
        // The sign of the cross product gives the turn. East (1, 0) followed by north (0, 1) gives
        // 1, a left turn, so the point is on the right; east followed by south gives -1 and the
        // left side. Zero counts as right.
        right = t1.x * t2.y - t1.y * t2.x >= 0;
      }
    }
  }
  result.set_right_side(right);
  return result;
}

Proximity_2D_result Operator_proximity_2D_local::multi_vertex_nearest_vertex_(const Multi_vertex_geometry& geometry,
                                                                              const Point_2D& point) const {
  double best = std::numeric_limits<double>::max();
  int best_index = -1;
  for (int i = 0, n = geometry.get_point_count(); i < n; ++i) {
    const double d2 = squared_distance_(geometry.get_xy(i), point);
    // Strictly less, so among equally near vertices the lowest index wins, and a NaN distance is
    // never chosen.
    if (d2 < best) {
      best = d2;
      best_index = i;
    }
  }
  if (best_index < 0) return empty_result_;  // only NaN coordinates
  return Proximity_2D_result(geometry.get_xy(best_index), best_index, std::sqrt(best));
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
