/*
 * Implements the geometry of rotated rectangles: overlap, containment, growth and distance to a
 * circle, plus the reduction of angles and x coordinates to one period. The rectangle tests rest
 * on the sign of a cross product and need the corners c0 to c3 counter-clockwise, so that the
 * inside lies left of each edge. Distances are compared squared, which spares the roots.
 */
#include "labeling/placement/rect.h"

#include <cmath>
#include <ostream>

#include "common/numeric_constants.h"

namespace Kaldo_pelltide {
namespace Labeling {

namespace {

using Geometry::Point_2D;

// Up to this many turns normalize_angle steps by whole turns.
constexpr double k_stepwise_turns_ = 1024;

// Positive when p lies left of a->b, 0 on the line.
double rect_cross_(const Point_2D& a, const Point_2D& b, const Point_2D& p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// True when no corner of `other` lies strictly left of a->b.
bool separates_(const Point_2D& a, const Point_2D& b, const Rect& other) {
  return !(rect_cross_(a, b, other.c0) > 0 || rect_cross_(a, b, other.c1) > 0 || rect_cross_(a, b, other.c2) > 0 ||
           rect_cross_(a, b, other.c3) > 0);
}

bool any_edge_separates_(const Rect& r, const Rect& other) {
  return separates_(r.c3, r.c0, other) || separates_(r.c0, r.c1, other) || separates_(r.c1, r.c2, other) ||
         separates_(r.c2, r.c3, other);
}

}  // namespace

// Two convex shapes are apart when an edge of one has the whole other shape on its outer side, so
// the edges of both must be tried. Touching rectangles do not overlap, and one with a zero-length
// side overlaps nothing.
bool Rect::overlaps(const Rect& other) const {
  return !any_edge_separates_(*this, other) && !any_edge_separates_(other, *this);
}

bool Rect::contains(const Point_2D& p) const {
  // The diagonal c0-c2 picks the triangle to test, so two more edges decide. Points on the outline
  // are not contained.
  if (rect_cross_(c0, c2, p) > 0) return rect_cross_(c2, c3, p) > 0 && rect_cross_(c3, c0, p) > 0;
  return rect_cross_(c0, c1, p) > 0 && rect_cross_(c1, c2, p) > 0;
}

void Rect::expand(double dist) {
  if (dist == 0.0) return;
  const double diagonal = std::hypot(c0.x - c2.x, c0.y - c2.y);
  if (diagonal == 0.0) return;
  // Each corner moves by dist along its diagonal, so the sides move by less. For a 3 by 4
  // rectangle and dist 1, f is 0.2 and c0 moves by (-0.6, -0.8). Both diagonals of a rectangle are
  // equally long, so one length serves both.
  const double f = dist / diagonal;
  const Point_2D d02(f * (c2.x - c0.x), f * (c2.y - c0.y));
  const Point_2D d13(f * (c3.x - c1.x), f * (c3.y - c1.y));
  c0 = Point_2D(c0.x - d02.x, c0.y - d02.y);
  c2 = Point_2D(c2.x + d02.x, c2.y + d02.y);
  c1 = Point_2D(c1.x - d13.x, c1.y - d13.y);
  c3 = Point_2D(c3.x + d13.x, c3.y + d13.y);
}

Rect Rect::shifted_x(double dx) const {
  Rect r = *this;
  r.c0.x += dx;
  r.c1.x += dx;
  r.c2.x += dx;
  r.c3.x += dx;
  return r;
}

std::ostream& operator<<(std::ostream& out, const Rect& rect) {
  return out << '[' << rect.c0 << ',' << rect.c1 << ',' << rect.c2 << ']';
}

double line_closest_pnt_dist_sqr(double ax, double ay, double bx, double by, double px, double py) {
  // The projection of p onto a-b, scaled by the squared length. Equal end points give 0 and return
  // on the next line, before the division by length2.
  const double t = (px - ax) * (bx - ax) + (py - ay) * (by - ay);
  if (t <= 0) return (px - ax) * (px - ax) + (py - ay) * (py - ay);
  const double length2 = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
  if (t >= length2) return (px - bx) * (px - bx) + (py - by) * (py - by);
  // The cross product of b - a and p - a. For a (0,0), b (4,0), p (1,3) it is 12, and 144 / 16
  // gives 9.
  const double c = (bx - ax) * py - (by - ay) * px + ax * by - ay * bx;
  return c * c / length2;
}

bool overlaps_circle(const Rect& rect, const Point_2D& centre, double radius) {
  // Needed for a centre so deep inside that no side is within the radius. In the loop below, a
  // circle that just touches a side does not overlap.
  if (rect.contains(centre)) return true;
  const double r2 = radius * radius;
  const Point_2D* corners[5] = {&rect.c3, &rect.c0, &rect.c1, &rect.c2, &rect.c3};
  for (int i = 0; i < 4; ++i) {
    const Point_2D& a = *corners[i];
    const Point_2D& b = *corners[i + 1];
    if (line_closest_pnt_dist_sqr(a.x, a.y, b.x, b.y, centre.x, centre.y) < r2) return true;
  }
  return false;
}

double normalize_angle(double a) {
  // Far outside a few turns the steps below would not end (or not soon).
  if (!(std::fabs(a) <= k_stepwise_turns_ * Common::two_pi)) return std::isnan(a) ? a : normalize_large_angle(a);
  while (a < 0) a += Common::two_pi;
  while (a >= Common::two_pi) a -= Common::two_pi;
  return a;
}

double normalize_large_angle(double a) {
  if (a >= Common::two_pi || a < 0) {
    // fmod keeps the sign of its argument: -2.25 turns leave -0.25, and the next line makes that
    // 0.75.
    a = std::fmod(a / Common::two_pi, 1.0) * Common::two_pi;
    if (a < 0) a += Common::two_pi;
  }
  return a;
}

double wrap_shift(double x, double wrap_width) {
  if (!(wrap_width > 0) || !std::isfinite(x)) return 0.0;
  const double half = wrap_width / 2;
  double shifted = x;
  if (x > 0 && x >= half) {
    // The upper bound itself wraps: with a width of 360, x = 180 moves one width to -180 and x =
    // 540 moves two. On the other side -180 stays and -190 becomes 170.
    shifted = x - std::floor((x - half) / wrap_width + 1) * wrap_width;
  } else if (x <= 0 && x < -half) {
    shifted = x + std::ceil((-half - x) / wrap_width) * wrap_width;
  }
  // The product above may round across a bound; one more width mends that
  // (and more cannot help where a width is below the coordinate's precision).
  if (shifted >= half) shifted -= wrap_width;
  if (shifted < -half) shifted += wrap_width;
  return shifted - x;
}

}  // namespace Labeling
}  // namespace Kaldo_pelltide
