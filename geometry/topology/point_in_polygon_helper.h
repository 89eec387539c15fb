// PointInPolygonHelper: the crossing-count engine behind every point-in-area
// test. One instance serves one query point and one tolerance; it is fed the
// segments of a ring or polygon and then read. The rule: a ray from the point
// towards decreasing x, ring vertices at the point's height counted by the
// half-open rule, and a point within the tolerance of a segment reported as
// on the boundary before any crossing counts. An instance lives on one
// thread's stack; the static tests may run on any number of threads at once.
#pragma once

#include "geometry/core/dynamic_array.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/segment_buffer.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Point;
class Polygon;
class Quad_tree_impl;
class Segment;

class PointInPolygonHelper {
 public:
  /// Answers of the static tests: 1 inside, 0 outside (also for empty or NaN
  /// input), -1 on the boundary within the tolerance.
  ///
  /// The even-odd test over all rings: a point inside a hole is outside. A
  /// rasterized accelerator of the polygon, when present, answers first.
  static int IsPointInPolygon(const Polygon& polygon, const Point_2D& point, double tolerance);
  /// 0 for an empty point.
  static int IsPointInPolygon(const Polygon& polygon, const Point& point, double tolerance);
  /// The even-odd test over one ring. Requires: 0 ≤ ring_index ≤ ring count
  /// (std::out_of_range otherwise); the ring count itself gives 0.
  static int IsPointInRing(const Multi_path_impl& polygon, int ring_index, const Point_2D& point, double tolerance);
  /// Whether the point lies in any exterior ring (positive area, holes never
  /// consulted), by the non-zero winding rule.
  static int is_point_in_any_outer_ring(const Polygon& polygon, const Point_2D& point, double tolerance);
  /// The even-odd test over every segment of every ring, without the
  /// envelope and raster shortcuts.
  /// Known elsewhere as _IsPointInPolygonInternal.
  static int is_point_in_polygon_internal_(const Polygon& polygon, const Point_2D& point, double tolerance);

  /// even_odd: the parity rule, else the non-zero winding rule. A tolerance
  /// other than exactly 0 (NaN included) turns on the boundary test.
  PointInPolygonHelper(bool even_odd, double tolerance);
  PointInPolygonHelper(const PointInPolygonHelper&) = delete;
  PointInPolygonHelper& operator=(const PointInPolygonHelper&) = delete;

  void SetInputPoint(const Point_2D& point);
  /// Feeds one segment; true when the point lies on it within the tolerance,
  /// after which the caller stops feeding.
  /// Known elsewhere as _ProcessSegment.
  bool process_segment_(const Segment& segment);

 private:
  // The crossing rule for one y-monotone segment.
  // Known elsewhere as _DoOne.
  void do_one_(const Segment& segment);
  // Whether the point lies within the tolerance of the segment.
  // Known elsewhere as _TestBorder.
  bool test_border_(const Segment& segment) const;
  // 1, 0 or -1 after the segments of one ring or polygon were fed.
  int result_() const;
  // The even-odd test over the segments the quad tree of the geometry finds
  // near the ray of the crossing count.
  static int is_point_in_polygon_indexed_(const Multi_path_impl& geometry, const Quad_tree_impl& quad_tree,
                                          const Point_2D& point, double tolerance);
  // Feeds the segments of the iterator's current path; true on the boundary.
  bool feed_path_(Multi_path_impl::Segment_iterator_impl& segments);

  Point_2D m_point;
  // Parity under the even-odd rule, signed winding number otherwise.
  int m_crossings = 0;
  // Scratch kept inline, so feeding segments allocates nothing.
  Dynamic_array<Segment_buffer, 10> m_monotone_parts;
  Dynamic_array<double, 10> m_axis_hits;
  double m_tolerance;
  double m_tolerance_sqr;
  double m_band_low = 0.0;
  double m_band_high = 0.0;
  bool m_even_odd;
  bool m_test_border;
  bool m_on_boundary = false;
  // The crossings counted are those right of the point (x beyond it) rather
  // than at or left of it: the same parity and the opposite winding number
  // over closed rings, since which segments straddle the point's height is
  // decided by y alone and every ring straddles it an even number of times,
  // with signs summing to 0.
  bool m_ray_right = false;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
