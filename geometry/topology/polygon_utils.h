// Polygon_utils: classifies points against polygons, rings, envelopes,
// polylines and segments within a tolerance, and tests whether one ring lies
// inside another; the public face of PointInPolygonHelper. All static; the
// result arrays belong to the caller. Any number of threads may call at once
// over shared read-only geometries.
#pragma once

namespace Kaldo_pelltide {
namespace Geometry {

class Geometry;
class Multi_path;
class Point;
class Polygon;
class Polyline;
class Segment;
struct Envelope_2D;
struct Point_2D;

class Polygon_utils {
 public:
  enum Pi_p_result : int {
    pip_outside = 0,  // outside, or the geometry is empty
    pip_inside = 1,
    pip_boundary = 2,  // on the boundary within the tolerance (for lines: on the line)
  };

  /// Even-odd over all rings; an empty point or polygon and NaN coordinates
  /// are outside.
  static Pi_p_result is_point_in_polygon_2D(const Polygon& polygon, const Point& point, double tolerance);
  static Pi_p_result is_point_in_polygon_2D(const Polygon& polygon, const Point_2D& point, double tolerance);
  /// Inside or on the boundary of one ring. Requires: 0 ≤ ring_index ≤ ring
  /// count (std::out_of_range otherwise).
  static bool is_point_in_ring_2D(const Polygon& polygon, int ring_index, const Point_2D& point, double tolerance);
  /// Inside or on the boundary of some exterior ring; holes are ignored.
  static bool is_point_in_any_outer_ring(const Polygon& polygon, const Point_2D& point, double tolerance);

  // The array forms write results[i] for the i-th of count points; a count of
  // 0 or less writes nothing.

  static void test_points_in_polygon_2D(const Polygon& polygon, const Point_2D* points, int count, double tolerance,
                                        Pi_p_result* results);
  /// Inside the box shrunk by half the tolerance, else on the boundary inside
  /// the box grown by half the tolerance, else outside (all outside for an
  /// empty box).
  static void test_points_in_envelope_2D_(const Envelope_2D& envelope, const Point_2D* points, int count,
                                          double tolerance, Pi_p_result* results);
  /// A polygon or an envelope; any other geometry throws std::runtime_error
  /// "invalid call".
  static void test_points_in_area_2D(const Geometry& area, const Point_2D* points, int count, double tolerance,
                                     Pi_p_result* results);
  /// On the segment within the tolerance (pip_boundary) or pip_outside.
  static void test_points_on_segment_(const Segment& segment, const Point_2D* points, int count, double tolerance,
                                      Pi_p_result* results);
  /// On some segment within the tolerance (pip_boundary) or pip_outside.
  static void test_points_on_polyline_2D_(const Polyline& polyline, const Point_2D* points, int count, double tolerance,
                                          Pi_p_result* results);
  /// A polyline or a segment; any other geometry throws std::runtime_error
  /// "invalid call".
  static void test_points_on_line_2D(const Geometry& line, const Point_2D* points, int count, double tolerance,
                                     Pi_p_result* results);

  /// Whether ring inner_ring of the polygon lies inside ring outer_ring,
  /// decided by the first midpoint of an inner segment that is not on the
  /// outer ring's boundary. Throws Geometry_exception reason 1 when the inner
  /// ring does not exist or has no segments, std::logic_error "internal
  /// error" when every midpoint lies on the outer ring's boundary.
  static bool is_ring_in_ring_2D_(const Multi_path& polygon, int inner_ring, int outer_ring, double tolerance);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
