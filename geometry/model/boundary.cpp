/*
 * Builds the boundary of a geometry as a new object, choosing the result by type: areas give a
 * polyline of their outline, while lines give a multipoint of their ends. An empty result means
 * that the boundary has no points, whereas a null pointer is returned for point-like input, so
 * callers must tell the two apart. Polylines take a separate path that cancels ends shared by
 * several paths.
 */
#include "geometry/model/boundary.h"

#include <algorithm>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/envelope.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment.h"
#include "geometry/storage/attribute_stream_of_dbl.h"

namespace Kaldo_pelltide {
namespace Geometry {

std::unique_ptr<Geometry> Boundary::calculate(const Geometry& g, Progress_tracker* tracker) {
  const int type = static_cast<int>(g.get_geometry_type());
  if (type == Geometry::polygon) {
    auto rings = std::make_unique<Polyline>(g.get_description());
    if (!g.is_empty()) {
      const auto& source = static_cast<const Multi_path_impl&>(*g.get_impl_());
      // Every ring becomes a path with its vertices and flags: it stays closed.
      source.copy_to_unsafe(static_cast<Multi_path_impl&>(*rings->get_impl_()));
    }
    return rings;
  }
  // The helper takes an untyped pointer and casts it straight back to Multi_path_impl, so only a
  // multipath's implementation may be passed.
  if (type == Geometry::polyline) return calculate_polyline_boundary_(g.get_impl_(), tracker);
  if (type == Geometry::envelope) {
    auto outline = std::make_unique<Polyline>(g.get_description());
    if (!g.is_empty()) outline->add_envelope(static_cast<const Envelope&>(g), false);
    return outline;
  }
  if (Geometry::is_segment(type)) {
    const auto& segment = static_cast<const Segment&>(g);
    auto ends = std::make_unique<Multi_point>(segment.get_description());
    const Point_2D& s = segment.get_start_xy();
    const Point_2D& e = segment.get_end_xy();
    // Only x and y are compared, and exactly: a segment that ends where it starts has an empty
    // boundary even if its other attributes differ.
    if (s.x != e.x || s.y != e.y) {
      ends->reserve(2);
      Point p;
      segment.query_start(p);
      ends->add(p);
      segment.get_(1, p);
      ends->add(p);
    }
    return ends;
  }
  if (Geometry::is_point_like(type)) return nullptr;  // points and multipoints have no boundary
  throw_geometry_exception(Geometry_exception::Reason::not_implemented);
}

std::unique_ptr<Geometry> Boundary::calculate_polyline_boundary_(const void* multipath_impl, Progress_tracker*) {
  const auto& g = *static_cast<const Multi_path_impl*>(multipath_impl);
  auto result = std::make_unique<Multi_point>(g.get_description());
  if (g.is_empty()) return result;

  // End points of the open paths; coincidence is exact.
  std::vector<int> ends;
  ends.reserve(static_cast<size_t>(2 * g.get_path_count()));
  for (int p = 0, n = g.get_path_count(); p < n; ++p) {
    // Closure is judged by coordinates, so a path that returns to its start adds no ends even if
    // it is not flagged as closed.
    if (g.get_path_size(p) <= 0 || g.is_closed_path_in_xy_plane(p)) continue;
    ends.push_back(g.get_path_start(p));
    // The path end is one past the last vertex, hence the - 1.
    ends.push_back(g.get_path_end(p) - 1);
  }
  if (ends.empty()) return result;

  auto by_yx = [&g](int i, int j) {
    Point_2D const a = g.get_xy(i), b = g.get_xy(j);
    return a.y < b.y || (a.y == b.y && a.x < b.x);
  };
  // Sorting by y, then x, puts coincident ends next to each other, so each group can be found in a
  // single scan.
  std::sort(ends.begin(), ends.end(), by_yx);
  // Mod-2 rule: keep one vertex (the first by index) of each group of
  // coincident ends that has an odd number of members.
  constexpr int removed = 0x7FFFFFFF;
  // With paths (0,0)-(1,1) and (1,1)-(2,0) the ends are vertices 0 to 3; 1 and 2 coincide and
  // cancel, leaving 0 and 3. A third path ending at (1,1) would make that group odd and keep
  // vertex 1.
  for (size_t begin = 0; begin < ends.size();) {
    size_t end = begin + 1;
    const Point_2D p = g.get_xy(ends[begin]);
    while (end < ends.size() && g.get_xy(ends[end]).x == p.x && g.get_xy(ends[end]).y == p.y) ++end;
    // The sort leaves equal points in no particular order, so the lowest index has to be searched
    // for to keep the result deterministic.
    size_t keep = begin;
    for (size_t k = begin + 1; k < end; ++k)
      if (ends[k] < ends[keep]) keep = k;
    for (size_t k = begin; k < end; ++k)
      if (k != keep || (end - begin) % 2 == 0) ends[k] = removed;
    begin = end;
  }
  // Returns the survivors to vertex order. The removed marker is the largest 32-bit int, so the
  // cancelled entries gather at the end and the loop below can stop at the first one.
  std::sort(ends.begin(), ends.end());
  Point vertex;
  for (int v : ends) {
    if (v == removed) break;
    g.get_point_by_val(v, vertex);
    result->add(vertex);
  }
  return result;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
