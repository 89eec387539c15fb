/*
 * Thins a line or ring by recursive splitting. simplify puts the first point in the output,
 * next_douglas_poiker_iteration appends the interior vertices it keeps, and simplify adds the last
 * point. For a ring with area, that pass repeats with half the tolerance while the result has zero
 * area.
 */
#include "labeling/placement/simplify.h"

#include <cmath>

#include "labeling/placement/polygon_label_point.h"

namespace Kaldo_pelltide {
namespace Labeling {

namespace {

using Geometry::Point_2D;

double distance2_(const Point_2D& a, const Point_2D& b) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

}  // namespace

void next_douglas_poiker_iteration(double squared_tolerance, Point_iterator first, Point_iterator last, Points& out) {
  if (last - first < 2) return;
  Point_iterator split = last;
  if (same_point(*first, *last)) {
    double farthest = 0;
    for (auto v = first + 1; v != last; ++v) {
      const double d = distance2_(*v, *first);
      if (d > farthest) {
        farthest = d;
        split = v;
      }
    }
    if (split == last) return;
  } else {
    const double dx = last->x - first->x;
    const double dy = last->y - first->y;
    const double len2 = dx * dx + dy * dy;
    // The constant part of the cross product (last - first) x (v - first), computed once for the
    // whole scan.
    const double offset = last->y * first->x - last->x * first->y;
    double largest = -1;
    for (auto v = first + 1; v != last; ++v) {
      const double t = (v->x - first->x) * dx + (v->y - first->y) * dy;
      // All three branches give a squared distance times len2, so they compare without dividing.
      // From (0,0) to (4,0), vertex (2,1) gives c = 4 and measure 16; 16 / 16 = 1 is its squared
      // distance.
      double measure;
      if (t <= 0) {
        measure = distance2_(*v, *first) * len2;
      } else if (t >= len2) {
        measure = distance2_(*v, *last) * len2;
      } else {
        const double c = (v->y * dx - v->x * dy) + offset;
        measure = c * c;
      }
      if (measure > largest) {
        largest = measure;
        split = v;
      }
    }
    // A vertex exactly at the tolerance is dropped; the negated test also stops on a NaN
    // tolerance.
    if (!(largest / len2 > squared_tolerance)) return;
  }
  if (split != first + 1) next_douglas_poiker_iteration(squared_tolerance, first, split, out);
  out.clear_caches();
  out.points.push_back(*split);
  if (split != last - 1) next_douglas_poiker_iteration(squared_tolerance, split, last, out);
}

Points simplify(const Points& part, double tolerance) {
  const auto& in = part.points;
  if (in.size() < 2 || tolerance == 0) return part;
  const bool closed = is_closed(part);
  const double part_area = closed ? area(in.begin(), in.end()) : 0.0;
  Points out;
  for (;;) {
    out = Points(in.front());
    if (in.size() > 2) next_douglas_poiker_iteration(tolerance * tolerance, in.begin(), in.end() - 1, out);
    // The closing point is left out only when a ring kept nothing but its start, which would
    // otherwise appear twice.
    if (!(same_point(in.back(), in.front()) && same_point(in.back(), out.points.back()))) out.points.push_back(in.back());
    tolerance *= 0.5;
    if (!closed || part_area == 0 || area(out.points.begin(), out.points.end()) != 0) break;
    if (tolerance == 0 || !std::isfinite(tolerance)) return part;
  }
  return out.points.size() < in.size() ? out : part;
}

}  // namespace Labeling
}  // namespace Kaldo_pelltide
