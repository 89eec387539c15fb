// Geom_util: small planar routines of the grids (segment intersection, point
// in ring, clipping a segment to a convex ring). Stateless; any thread.
#pragma once

#include <vector>

#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Geom_util {
 public:
  /// Differences at or below this count as zero.
  static constexpr double c_epsilon = 2.220446049250313e-16;

  /// Whether segments p1-p2 and q1-q2 cross (end points included); t is the
  /// parameter of the crossing along p1-p2 (0 when false). Parallel and
  /// collinear segments give false.
  static bool intersect(const Geometry::Point_2D& p1, const Geometry::Point_2D& p2, const Geometry::Point_2D& q1,
                        const Geometry::Point_2D& q2, double& t);
  /// The same for the lines through them: false only for parallel or
  /// collinear lines; on_first and on_second tell whether the crossing lies
  /// on each segment.
  static bool intersect_infinite(const Geometry::Point_2D& p1, const Geometry::Point_2D& p2,
                                 const Geometry::Point_2D& q1, const Geometry::Point_2D& q2, double& t,
                                 bool& on_first, bool& on_second);
  /// Even-odd test of p against ring (closed or not); false for an empty ring.
  static bool point_in_polygon(const std::vector<Geometry::Point_2D>& ring, const Geometry::Point_2D& p);
  /// Segment a-b cut to the convex ring: true when part of it is inside, with
  /// a and b moved to the ends of that part.
  static bool clip(const std::vector<Geometry::Point_2D>& ring, Geometry::Point_2D& a, Geometry::Point_2D& b);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
