// Ring functions of the label engine (area, centroid, point in ring, segment
// crossing) and Internal_convex_hull_generator, which finds a label point
// inside a ring whose centroid lies outside it: the centroid of the largest
// convex region it can grow inside the ring from the ring's vertices. Rings
// are point vectors stored closed; points compare exactly. No shared state.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/core/point_2d.h"
#include "labeling/placement/points.h"

namespace Kaldo_pelltide {
namespace Labeling {

// Half the sum over the edges prev->cur of (cur.x - prev.x)(prev.y + cur.y):
// positive for a clockwise ring (y up), negative for a counter-clockwise one,
// 0 when empty. The range form begins with the edge from the last point to
// the first unless the range is closed; the index form always does.
double area(Point_iterator first, Point_iterator last);
double area(const std::vector<Geometry::Point_2D>& points, const std::vector<std::int32_t>& indices);

// The area centroid of a closed range of more than 3 points (0, 0 for one of
// exactly 3 or of no area); otherwise the length-weighted centroid of its
// segments (0, 0 without length); (0, 0) for no point, the point for one.
// The index form reads the points the indices select, closed when the first
// index equals the last.
Geometry::Point_2D centroid(Point_iterator first, Point_iterator last);
Geometry::Point_2D centroid(const std::vector<Geometry::Point_2D>& points, const std::vector<std::int32_t>& indices);

// p inside the ring or on its boundary; false for an empty range.
bool is_pnt_on_polygon(Point_iterator first, Point_iterator last, const Geometry::Point_2D& p);

// True when segments a-b and c-d cross at a point strictly inside both;
// parallel segments and shared end points are no crossing.
bool do_lines_intersect(const Geometry::Point_2D& a, const Geometry::Point_2D& b, const Geometry::Point_2D& c,
                        const Geometry::Point_2D& d);

class Internal_convex_hull_generator {
 public:
  using Hull = std::vector<std::int32_t>;

  // Requires: points outlive the generator; count is the number of distinct
  // vertices (the size less one for a closed ring) and count + 1 <= size
  // when count > 0.
  Internal_convex_hull_generator(const std::vector<Geometry::Point_2D>& points, std::int32_t count)
      : points_(points), count_(count) {}

  // The centroid of the largest inner hull (areas compared as whole
  // numbers, ties keep the earlier hull). With no vertex, the ring's
  // centroid.
  Geometry::Point_2D find_large_hull() const;
  // One inner convex hull from vertex start into hull, closed; on_reject is
  // called with each vertex not added.
  void find_hull(std::int32_t start, Hull& hull, const std::function<void(std::int32_t)>& on_reject) const;
  // Whether vertex index may extend the hull: the new edges stay inside the
  // ring and cross none of its edges.
  bool is_valid_addition(const std::vector<Geometry::Point_2D>& points, const Hull& hull, std::int32_t index) const;

  // Appends the first index when the last differs; an empty hull stays empty.
  static void close(Hull& hull);

 private:
  std::int32_t wrap_(std::int32_t i) const { return i < 0 ? i + count_ : (i >= count_ ? i - count_ : i); }

  const std::vector<Geometry::Point_2D>& points_;
  std::int32_t count_;
};

}  // namespace Labeling
}  // namespace Kaldo_pelltide
