// The project operator's folding and normalisation within one spatial
// reference: geometries cut at the period boundaries of a pannable reference
// and moved into one world, or moved by whole periods next to a centre.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "geometry/core/transformation_2d.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_utils.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// Both fold entry points call this before they touch either argument. The tests run left to right,
// so a null reference is refused before is_pannable() is asked of it.
void check_pannable(const std::shared_ptr<Geometry>& geometry, const std::shared_ptr<Spatial_reference>& sr) {
  if (!geometry || !sr || !sr->is_pannable()) throw std::invalid_argument("");
}

// An envelope as a polygon ring, a segment as a one-segment polyline; other
// geometries as they are.
std::shared_ptr<Geometry> as_multi_path(const std::shared_ptr<Geometry>& geometry) {
  // Folding cuts paths, so shapes that are not stored as paths are rebuilt with the source's
  // vertex description. The result is then a new object, which is what later allows
  // fold_into_360_range to work in place.
  const int type = geometry->get_geometry_type();
  if (type == Geometry::envelope) {
    auto ring = std::make_shared<Polygon>(geometry->get_description());
    ring->add_envelope(static_cast<const Envelope&>(*geometry), false);
    return ring;
  }
  if (Geometry::is_segment(type)) {
    auto line = std::make_shared<Polyline>(geometry->get_description());
    line->add_segment(static_cast<const Segment&>(*geometry), true);
    return line;
  }
  return geometry;
}

}  // namespace

std::shared_ptr<Geometry> Operator_project_local::fold_into_360_range(const std::shared_ptr<Geometry>& geometry,
                                                                      const std::shared_ptr<Spatial_reference>& sr) {
  check_pannable(geometry, sr);
  if (geometry->is_empty()) return geometry;
  const auto working = as_multi_path(geometry);
  const auto clipped = Projection_utils::clip_geometry_from_top_and_bottom(working, sr);
  if (clipped->is_empty()) return clipped;
  // True when the geometry is a rebuilt ring or line or a clipped copy, which the fold may
  // overwrite. When it is still the caller's own object the fold must leave it unmodified.
  const bool in_place = clipped != geometry;
  const auto impl = std::static_pointer_cast<Spatial_reference_impl>(sr);
  if (sr->get_coordinate_system_type() == Spatial_reference::geographic) {
    return Projection_utils::fold_into_360_degree_range(clipped, impl, 0.0, in_place, 0.0);
  }
  return Projection_utils::fold_into_360_degree_PCS_range(clipped, impl, 0.0, in_place, 0.0);
}

std::shared_ptr<Geometry> Operator_project_local::fold_into_360_range_geodetic(
    const std::shared_ptr<Geometry>& geometry, const std::shared_ptr<Spatial_reference>& sr,
    Geodetic_curve::Type curve_type) {
  check_pannable(geometry, sr);
  if (geometry->is_empty()) return geometry;
  const int type = geometry->get_geometry_type();
  // The recursion goes one level deep, because as_multi_path returns a polygon or polyline for
  // these kinds.
  if (type == Geometry::envelope || Geometry::is_segment(type)) {
    return fold_into_360_range_geodetic(as_multi_path(geometry), sr, curve_type);
  }
  // Points and multipoints have no segments that could stand for curves, so the plain fold is
  // enough.
  if (!Geometry::is_multi_path(type)) return fold_into_360_range(geometry, sr);
  const auto impl = std::static_pointer_cast<Spatial_reference_impl>(sr);
  std::shared_ptr<Geometry> g = Projection_utils::clip_geometry_from_top_and_bottom(geometry, sr);
  Envelope_2D e;
  g->query_envelope(e);
  const double tolerance = Internal_utils::calculate_tolerance_from_geometry(sr.get(), e, false);
  const Envelope_2D extent = sr->get_pannable_extent();
  const double width = extent.xmax - extent.xmin;
  // The curves cross each period boundary elsewhere than the straight
  // segments do: vertices go there first, so that the cut falls on them.
  // Only the boundaries folding keeps count: what lies farther is cut away.
  const double reach = Projection_utils::max_fold_turns * width;
  // The loop starts at the period boundary at or left of the geometry. With an extent of -180 to
  // 180 and a geometry from 170 to 200, floor(350 / 360) is 0, so x begins at -180, then takes 180
  // and stops at 540.
  const double from = std::max(e.xmin, extent.xmin - reach), to = std::min(e.xmax, extent.xmax + reach);
  for (double x = extent.xmin + std::floor((from - extent.xmin) / width) * width; to > x; x += width) {
    // A boundary that only touches the geometry's side, within tolerance, is not crossed and gets
    // no vertices. In the example -180 fails this test and 180 passes.
    if (e.xmin + tolerance < x && x < e.xmax - tolerance) {
      g = Projection_utils::insert_geodetic_points(std::static_pointer_cast<Multi_path>(g), impl, curve_type, true, x);
    }
  }
  return fold_into_360_range(g, sr);
}

std::shared_ptr<Geometry> Operator_project_local::normalize_geometry(const std::shared_ptr<Geometry>& geometry,
                                                                     const std::shared_ptr<Spatial_reference>& sr,
                                                                     double center) {
  if (!sr || !sr->is_pannable() || geometry->is_empty()) return geometry;
  const Envelope_2D extent = sr->get_pannable_extent();
  const double width = extent.xmax - extent.xmin, half = width / 2.0;
  const Envelope_1D x = geometry->query_interval(Vertex_description::position, 0);
  const int type = geometry->get_geometry_type();
  // A geometry narrower than half a period, or one without a vertex array, is moved as one piece.
  // Wider ones are unwrapped vertex by vertex below.
  if (x.vmax - x.vmin < half || !Geometry::is_multi_vertex(type)) {
    if (std::isnan(center)) return geometry;
    const double m = (x.vmin + x.vmax) / 2.0;
    if (std::fabs(m - center) <= half) return geometry;
    std::shared_ptr<Geometry> moved(geometry->clone());
    // Rounds to the nearest whole number of periods. With width 360, centre 170 and middle -170,
    // floor(340 / 360 + 0.5) is 1, so the middle moves to 190, 20 from the centre.
    const double k = std::floor((center - m) / width + 0.5);
    moved->apply_transformation(Transformation_2D(1.0, 0.0, k * width, 0.0, 1.0, 0.0));
    return moved;
  }
  const auto& source = static_cast<const Multi_vertex_geometry&>(*geometry);
  std::shared_ptr<Geometry> result(geometry->clone());
  auto& target = static_cast<Multi_vertex_geometry&>(*result);
  const bool multipath = Geometry::is_multi_path(type);
  const auto* paths = multipath ? &static_cast<const Multi_path&>(*geometry) : nullptr;
  // A multipoint is treated as a single path over all its points.
  const int path_count = multipath ? paths->get_path_count() : 1;
  Envelope_1D first_path;
  for (int path = 0; path < path_count; ++path) {
    // Without a given centre, later paths are placed next to the middle of the first one, measured
    // after its vertices were moved.
    if (path == 1 && std::isnan(center) && !first_path.is_empty()) center = (first_path.vmin + first_path.vmax) / 2.0;
    const int begin = multipath ? paths->get_path_start(path) : 0;
    const int end = multipath ? paths->get_path_end(path) : source.get_point_count();
    // An empty path has no first vertex to start from.
    if (begin == end) continue;
    double prev = std::isnan(center) ? source.get_xy(begin).x : center;
    double offset = 0.0;
    for (int i = begin; i < end; ++i) {
      const Point_2D p = source.get_xy(i);
      const double d = p.x - prev;
      if (std::fabs(d) > half) {
        // A jump of more than half a period is taken as a crossing of the boundary. For 170 then
        // -170 with width 360, d is -340, the floor gives -1 and the offset becomes 360, so the
        // vertex lands at 190. A following 175 gives d = 345 and brings the offset back to 0.
        offset -= std::floor(d / width + 0.5) * width;
        // Offsets are sums of whole periods, so a value this small is rounding residue and would
        // shift the vertices slightly.
        if (std::fabs(offset) < 0.1 * width) offset = 0.0;
      }
      target.set_xy(i, p.x + offset, p.y);
      if (path == 0) first_path.merge(p.x + offset);
      // Keeps the unshifted x, since the offset already carries the turns made so far and d must
      // compare source coordinates.
      prev = p.x;
    }
  }
  target.notify_modified();
  return result;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
