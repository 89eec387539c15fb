// Rect: the rotated rectangle a label covers, given by its four corners, with
// its bounds and its exact overlap, containment and circle tests; and the
// small planar helpers those tests and the layout share (segment distance,
// angle normalisation, the shift into a wrapping world's principal range).
// Plain values; any thread may use separate objects.
#pragma once

#include <cmath>
#include <iosfwd>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Labeling {

// Invariants: made by assign with a positive height, the corners run
// counter-clockwise: c0->c1 is the bottom edge, c2 lies above c1, c3 above
// c0, and c3 - c0 == c2 - c1. The tests below assume that orientation.
struct Rect {
  Geometry::Point_2D c0, c1, c2, c3;

  // The rectangle with bottom edge p0->p1 and height h to its left.
  void assign(const Geometry::Point_2D& p0, const Geometry::Point_2D& p1, double h);
  // The bounding box, read from the corners by the bottom edge's direction.
  Geometry::Envelope_2D bnds() const {
    Geometry::Envelope_2D e;
    if (c0.x <= c1.x) {
      if (c0.y <= c1.y) {
        e.xmin = c3.x, e.ymin = c0.y, e.xmax = c1.x, e.ymax = c2.y;
      } else {
        e.xmin = c0.x, e.ymin = c1.y, e.xmax = c2.x, e.ymax = c3.y;
      }
    } else if (c0.y <= c1.y) {
      e.xmin = c2.x, e.ymin = c3.y, e.xmax = c0.x, e.ymax = c1.y;
    } else {
      e.xmin = c1.x, e.ymin = c2.y, e.xmax = c3.x, e.ymax = c0.y;
    }
    return e;
  }
  // True when the first edge is horizontal or vertical (exact comparison).
  bool is_axis_aligned() const { return c0.y == c1.y || c0.x == c1.x; }
  // Separating-edge test; rectangles that only touch are apart.
  bool overlaps(const Rect& other) const;
  // Strictly inside; boundary points are not contained.
  bool contains(const Geometry::Point_2D& p) const;
  // Moves every corner outward along its diagonal by dist; nothing for 0 or
  // a zero diagonal.
  void expand(double dist);
  // This rectangle moved by dx along x.
  Rect shifted_x(double dx) const;
};

// "[c0,c1,c2]" (c3 follows from them).
std::ostream& operator<<(std::ostream& out, const Rect& rect);

// p1 moved by h along the left normal of p0->p1; p1 for h = 0; straight up
// by h when p0 and p1 coincide.
inline Geometry::Point_2D rect_upper_right(const Geometry::Point_2D& p0, const Geometry::Point_2D& p1, double h) {
  if (h == 0.0) return p1;
  // Along an axis the length is exact without hypot, and far cheaper.
  const double dx = p1.x - p0.x, dy = p1.y - p0.y;
  const double len = dy == 0.0 ? std::fabs(dx) : dx == 0.0 ? std::fabs(dy) : std::hypot(dx, dy);
  if (len == 0.0) return Geometry::Point_2D(p1.x, p1.y + h);
  return Geometry::Point_2D(p1.x + h * (p0.y - p1.y) / len, p1.y + h * (p1.x - p0.x) / len);
}

// Inline: the layout builds one for every candidate.
inline void Rect::assign(const Geometry::Point_2D& p0, const Geometry::Point_2D& p1, double h) {
  c0 = p0;
  c1 = p1;
  c2 = rect_upper_right(p0, p1, h);
  c3 = Geometry::Point_2D(p0.x + (c2.x - p1.x), p0.y + (c2.y - p1.y));
}

// The squared distance from p to the segment a-b.
double line_closest_pnt_dist_sqr(double ax, double ay, double bx, double by, double px, double py);

// True when the rectangle contains the centre or an edge passes strictly
// closer than radius to it.
bool overlaps_circle(const Rect& rect, const Geometry::Point_2D& centre, double radius);

// a brought into [0, 2 pi) by adding or subtracting one turn at a time;
// beyond 1024 turns (or for an infinite a) as normalize_large_angle does.
// NaN stays NaN.
double normalize_angle(double a);
// The same range in constant time, for angles of any size.
double normalize_large_angle(double a);

// The change that brings x into [-wrap_width/2, wrap_width/2) by whole world
// widths, as subtracting wrap_width while x >= wrap_width/2 (for x > 0) or
// adding it while x < -wrap_width/2 (for x <= 0) does. 0 when wrap_width <= 0
// or x is not finite. The number of widths is computed at once, so a
// coordinate far outside the world costs no more than one nearby.
double wrap_shift(double x, double wrap_width);

}  // namespace Labeling
}  // namespace Kaldo_pelltide
