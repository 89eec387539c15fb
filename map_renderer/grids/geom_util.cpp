/*
 * Finds where segments or lines cross and uses this to cut a segment to a ring. Both intersection
 * tests share one solver and differ in whether a crossing outside the segments is rejected or
 * reported. Clipping gathers up to two crossings as fractions of the segment, checks its start
 * with the even-odd test and turns the fractions back into points.
 */
#include "map_renderer/grids/geom_util.h"

#include <algorithm>
#include <cmath>

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// The two line parameters of the crossing; false for parallel or collinear
// lines.
bool line_parameters(const Geometry::Point_2D& p1, const Geometry::Point_2D& p2, const Geometry::Point_2D& q1,
                     const Geometry::Point_2D& q2, double& ua, double& ub) {
  // Cross product of the two directions, zero when they are parallel. For (0,0)-(4,0) and
  // (1,-1)-(1,1) it is 8, with ua = 2/8 = 0.25 and ub = 4/8 = 0.5.
  const double d = (q2.y - q1.y) * (p2.x - p1.x) - (q2.x - q1.x) * (p2.y - p1.y);
  if (std::fabs(d) <= Geom_util::c_epsilon) return false;
  const double num_a = (q2.x - q1.x) * (p1.y - q1.y) - (q2.y - q1.y) * (p1.x - q1.x);
  const double num_b = (p1.y - q1.y) * (p2.x - p1.x) - (p2.y - p1.y) * (p1.x - q1.x);
  if (std::fabs(num_a) <= Geom_util::c_epsilon && std::fabs(num_b) <= Geom_util::c_epsilon) return false;
  ua = num_a / d;
  ub = num_b / d;
  return true;
}

bool in_unit(double u) { return u >= 0 && u <= 1; }

Geometry::Point_2D along(const Geometry::Point_2D& a, const Geometry::Point_2D& b, double t) {
  return Geometry::Point_2D(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
}

}  // namespace

bool Geom_util::intersect(const Geometry::Point_2D& p1, const Geometry::Point_2D& p2, const Geometry::Point_2D& q1,
                          const Geometry::Point_2D& q2, double& t) {
  t = 0;
  double ua = 0;
  double ub = 0;
  if (!line_parameters(p1, p2, q1, q2, ua, ub)) return false;
  if (!in_unit(ua) || !in_unit(ub)) return false;
  t = ua;
  return true;
}

bool Geom_util::intersect_infinite(const Geometry::Point_2D& p1, const Geometry::Point_2D& p2,
                                   const Geometry::Point_2D& q1, const Geometry::Point_2D& q2, double& t,
                                   bool& on_first, bool& on_second) {
  double ua = 0;
  double ub = 0;
  if (!line_parameters(p1, p2, q1, q2, ua, ub)) return false;
  t = ua;
  on_first = in_unit(ua);
  on_second = in_unit(ub);
  return true;
}

bool Geom_util::point_in_polygon(const std::vector<Geometry::Point_2D>& ring, const Geometry::Point_2D& p) {
  const size_t n = ring.size();
  if (n == 0) return false;
  bool inside = false;
  for (size_t i = 1; i <= n; ++i) {
    const Geometry::Point_2D& a = ring[i - 1];
    const Geometry::Point_2D& b = ring[i % n];
    // Skipping level edges avoids a division by zero below and ignores the repeated end point of a
    // closed ring.
    if (a.y == b.y) continue;
    // The lower end is excluded and the upper included, so a vertex at y = 2 joining edges 0-2 and
    // 2-5 counts once.
    if (p.y <= std::min(a.y, b.y) || p.y > std::max(a.y, b.y) || p.x > std::max(a.x, b.x)) continue;
    if (a.x == b.x || p.x <= (p.y - a.y) * (b.x - a.x) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

bool Geom_util::clip(const std::vector<Geometry::Point_2D>& ring, Geometry::Point_2D& a, Geometry::Point_2D& b) {
  if (ring.empty()) return point_in_polygon(ring, a);
  double hits[2] = {0, 0};
  int count = 0;
  const size_t n = ring.size();
  for (size_t i = 0; i < n && count < 2; ++i) {
    double t = 0;
    if (intersect(a, b, ring[i], ring[(i + 1) % n], t)) hits[count++] = t;
  }
  const bool a_inside = point_in_polygon(ring, a);
  // Without a crossing the segment lies wholly on one side, so its start decides.
  if (count == 0) return a_inside;
  if (count == 1 || a_inside) {
    if (a_inside) {
      b = along(a, b, hits[0]);
    } else {
      a = along(a, b, hits[0]);
    }
    return true;
  }
  // Hits come in ring order, not along the segment: 0.7 and 0.2 must be swapped.
  const double low = std::min(hits[0], hits[1]);
  const double high = std::max(hits[0], hits[1]);
  // Kept in a local because computing b still needs the original a.
  const Geometry::Point_2D start = along(a, b, low);
  b = along(a, b, high);
  a = start;
  return true;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
