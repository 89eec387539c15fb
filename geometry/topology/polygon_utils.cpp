/*
 * Answers where points lie relative to polygons, single rings, envelopes, polylines and segments,
 * and whether one ring lies inside another. Polygon and ring questions go to PointInPolygonHelper,
 * whose 1, 0 or -1 becomes either a Pi_p_result or a bool that counts the boundary as inside.
 * Envelopes, segments and polylines are decided here, by box containment or by a distance test on
 * each segment. The two dispatchers pick the routine from the geometry's runtime type and throw
 * before writing any result when the type does not fit. Nothing is kept between calls.
 */
#include "geometry/topology/polygon_utils.h"

#include <memory>
#include <stdexcept>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/index/geometry_accelerators.h"
#include "geometry/index/rasterized_geometry_2d.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment.h"
#include "geometry/model/segment_iterator_impl.h"
#include "geometry/topology/point_in_polygon_helper.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// The engine reports the boundary as -1 while the enum uses 2, so the value can't simply be cast;
// whatever is neither 1 nor 0 becomes pip_boundary.
Polygon_utils::Pi_p_result from_engine(int answer) {
  if (answer == 1) return Polygon_utils::pip_inside;
  if (answer == 0) return Polygon_utils::pip_outside;
  return Polygon_utils::pip_boundary;
}

// The cast is unchecked and relies on the implementation object behind a Multi_path being a
// Multi_path_impl. Taking the base type lets polygons and polylines share it.
const Multi_path_impl& polygon_utils_storage(const Multi_path& geometry) {
  return static_cast<const Multi_path_impl&>(*geometry.get_impl_());
}

}  // namespace

Polygon_utils::Pi_p_result Polygon_utils::is_point_in_polygon_2D(const Polygon& polygon, const Point& point,
                                                                 double tolerance) {
  return from_engine(PointInPolygonHelper::IsPointInPolygon(polygon, point, tolerance));
}

Polygon_utils::Pi_p_result Polygon_utils::is_point_in_polygon_2D(const Polygon& polygon, const Point_2D& point,
                                                                 double tolerance) {
  return from_engine(PointInPolygonHelper::IsPointInPolygon(polygon, point, tolerance));
}

bool Polygon_utils::is_point_in_ring_2D(const Polygon& polygon, int ring_index, const Point_2D& point,
                                        double tolerance) {
  // Comparing with 0 rather than 1 makes the boundary answer -1 count as inside. A ring_index
  // equal to the ring count gives 0 and so false.
  return PointInPolygonHelper::IsPointInRing(polygon_utils_storage(polygon), ring_index, point, tolerance) != 0;
}

bool Polygon_utils::is_point_in_any_outer_ring(const Polygon& polygon, const Point_2D& point, double tolerance) {
  return PointInPolygonHelper::is_point_in_any_outer_ring(polygon, point, tolerance) != 0;
}

void Polygon_utils::test_points_in_polygon_2D(const Polygon& polygon, const Point_2D* points, int count,
                                              double tolerance, Pi_p_result* results) {
  // One point at a time, so each gets the envelope and raster shortcuts.
  for (int i = 0; i < count; ++i) results[i] = is_point_in_polygon_2D(polygon, points[i], tolerance);
}

void Polygon_utils::test_points_in_envelope_2D_(const Envelope_2D& envelope, const Point_2D* points, int count,
                                                double tolerance, Pi_p_result* results) {
  if (envelope.is_empty()) {
    for (int i = 0; i < count; ++i) results[i] = pip_outside;
    return;
  }
  // Half the tolerance goes to each side of the edge. For a box from 0 to 10 and tolerance 0.2,
  // inner spans 0.1 to 9.9 and outer -0.1 to 10.1, so x = 9.95 and x = 10.05 at mid-height are
  // both on the boundary, while 10.2 is outside.
  const Envelope_2D inner = envelope.get_inflated(-0.5 * tolerance, -0.5 * tolerance);
  const Envelope_2D outer = envelope.get_inflated(0.5 * tolerance, 0.5 * tolerance);
  for (int i = 0; i < count; ++i) {
    // The inner box must be tested first, since outer holds its points too and would report them
    // as boundary. With tolerance 0 the boxes coincide and no point gets pip_boundary.
    if (inner.contains(points[i]))
      results[i] = pip_inside;
    else if (outer.contains(points[i]))
      results[i] = pip_boundary;
    else
      results[i] = pip_outside;
  }
}

void Polygon_utils::test_points_in_area_2D(const Geometry& area, const Point_2D* points, int count, double tolerance,
                                           Pi_p_result* results) {
  if (area.get_geometry_type() == Geometry::polygon) {
    test_points_in_polygon_2D(static_cast<const Polygon&>(area), points, count, tolerance, results);
  } else if (area.get_geometry_type() == Geometry::envelope) {
    Envelope_2D box;
    area.query_envelope(box);
    test_points_in_envelope_2D_(box, points, count, tolerance, results);
  } else {
    throw std::runtime_error("invalid call");
  }
}

void Polygon_utils::test_points_on_segment_(const Segment& segment, const Point_2D* points, int count, double tolerance,
                                            Pi_p_result* results) {
  for (int i = 0; i < count; ++i)
    results[i] = segment.is_intersecting_point_(points[i], tolerance, false) ? pip_boundary : pip_outside;
}

void Polygon_utils::test_points_on_polyline_2D_(const Polyline& polyline, const Point_2D* points, int count,
                                                double tolerance, Pi_p_result* results) {
  // pip_inside marks a point not decided yet.
  for (int i = 0; i < count; ++i) results[i] = pip_inside;
  // Equals the number of results still marked pip_inside; every change of a mark must be matched
  // by a decrement, or the loops below end too early or run on for nothing. A negative count
  // becomes 0, which skips them.
  int undecided = count > 0 ? count : 0;
  const Multi_path_impl& geometry = polygon_utils_storage(polyline);

  // The raster rules out most far points without reading a segment.
  if (const std::shared_ptr<Geometry_accelerators> accelerators = geometry.get_accelerators_()) {
    // The raster is a raw pointer owned by the accelerators, so it is used only while the shared
    // pointer above is held.
    if (const Rasterized_geometry_2D* raster = accelerators->get_rasterized_geometry()) {
      for (int i = 0; i < count; ++i) {
        // Only 0 settles a point. Any other answer leaves it undecided for the segment test, which
        // alone can give pip_boundary.
        if (raster->query_point_in_geometry(points[i].x, points[i].y) == 0) {
          results[i] = pip_outside;
          --undecided;
        }
      }
    }
  }

  const std::shared_ptr<Multi_path_impl::Segment_iterator_impl> segments = geometry.query_segment_iterator();
  // Segments form the outer loop, so each is fetched once and tested against all undecided points.
  // Both conditions check the counter first, so reading stops once the last point is decided.
  while (undecided > 0 && segments->next_path()) {
    while (undecided > 0 && segments->has_next_segment()) {
      const Segment& segment = *segments->next_segment();
      for (int i = 0; i < count; ++i) {
        // Skipping decided points saves the distance test and keeps a point that touches two
        // segments, as at a shared vertex, from being counted down twice.
        if (results[i] != pip_inside || !segment.is_intersecting_point_(points[i], tolerance, false)) continue;
        results[i] = pip_boundary;
        if (--undecided == 0) break;
      }
    }
  }
  for (int i = 0; i < count; ++i)
    if (results[i] == pip_inside) results[i] = pip_outside;
}

void Polygon_utils::test_points_on_line_2D(const Geometry& line, const Point_2D* points, int count, double tolerance,
                                           Pi_p_result* results) {
  const int type = line.get_geometry_type();
  if (type == Geometry::polyline)
    test_points_on_polyline_2D_(static_cast<const Polyline&>(line), points, count, tolerance, results);
  else if (Geometry::is_segment(type))
    test_points_on_segment_(static_cast<const Segment&>(line), points, count, tolerance, results);
  else
    throw std::runtime_error("invalid call");
}

// One midpoint speaks for the whole inner ring, so the answer is meaningful only for rings that do
// not cross each other.
bool Polygon_utils::is_ring_in_ring_2D_(const Multi_path& polygon, int inner_ring, int outer_ring, double tolerance) {
  const Multi_path_impl& geometry = polygon_utils_storage(polygon);
  const std::shared_ptr<Multi_path_impl::Segment_iterator_impl> segments = geometry.query_segment_iterator();
  segments->reset_to_path(inner_ring);
  if (!segments->next_path() || !segments->has_next_segment())
    throw Geometry_exception(Geometry_exception::invalid_state);
  while (segments->has_next_segment()) {
    const Point_2D midpoint = segments->next_segment()->get_coord_2D(0.5);
    // The three-way answer is needed here: is_point_in_ring_2D would turn a boundary hit into true
    // and end the search on a midpoint that proves nothing.
    const int answer = PointInPolygonHelper::IsPointInRing(geometry, outer_ring, midpoint, tolerance);
    // A midpoint on the outer ring's boundary decides nothing.
    if (answer != -1) return answer == 1;
  }
  // Reached, for instance, when both indexes name the same ring, as each midpoint then lies on the
  // outer ring itself.
  throw std::logic_error("internal error");
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
