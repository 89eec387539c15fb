/*
 * Computes signed areas, centroids and containment for rings, and grows convex regions inside a
 * ring to place a label in a concave one. find_large_hull starts a hull at vertex 0, then at
 * vertices that earlier hulls left out, and returns the centroid of the largest. Each hull is
 * grown by find_hull, which walks the ring once and asks is_valid_addition whether a vertex can
 * join without the hull leaving the ring. Hulls are lists of indices into the point vector, so the
 * area and centroid code reads through an accessor that serves both ranges and index lists.
 */
#include "labeling/placement/polygon_label_point.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace Kaldo_pelltide {
namespace Labeling {

namespace {

using Geometry::Point_2D;

int sign_(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// cross(a - o, b - o)
double polygon_label_point_cross_(const Point_2D& o, const Point_2D& a, const Point_2D& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The sum of the area formula over the edges (at(i - 1), at(i)) for i from
// 1, preceded by the edge (at(n - 1), at(0)) when wrap_edge is set.
template <class At>
double area_of_(std::size_t n, At at, bool wrap_edge) {
  // n is unsigned, so n - 1 below must not be formed for an empty range.
  if (n == 0) return 0.0;
  double sum = 0.0;
  auto edge = [&](const Point_2D& prev, const Point_2D& cur) { sum += (cur.x - prev.x) * (prev.y + cur.y); };
  // On a list that is already closed this edge joins equal points and adds 0, so setting the flag
  // there does no harm.
  if (wrap_edge) edge(at(n - 1), at(0));
  for (std::size_t i = 1; i < n; ++i) edge(at(i - 1), at(i));
  return sum * 0.5;
}

template <class At>
Point_2D centroid_of_(std::size_t n, At at, bool closed) {
  if (n == 0) return Point_2D();
  if (n == 1) return at(0);
  if (closed && n > 2) {
    // Closed with three entries means two distinct points, hence no area to weigh by.
    if (n == 3) return Point_2D();
    const Point_2D& p0 = at(0);
    double sx = 0, sy = 0, total = 0;
    // Fans triangles out from p0. The last entry repeats p0, so the fan stops one vertex before
    // it.
    for (std::size_t i = 1; i + 2 < n; ++i) {
      const Point_2D& a = at(i);
      const Point_2D& b = at(i + 1);
      // Twice the signed triangle area. Triangles of a concave ring that fall outside it cancel
      // out, and the winding's sign drops out in the division by total.
      const double g = (b.x - p0.x) * (a.y - p0.y) - (a.x - p0.x) * (b.y - p0.y);
      sx += (p0.x + a.x + b.x) * g;
      sy += (p0.y + a.y + b.y) * g;
      total += g;
    }
    if (total == 0) return Point_2D();
    return Point_2D(sx / (3 * total), sy / (3 * total));
  }
  double sx = 0, sy = 0, total = 0;
  for (std::size_t i = 1; i < n; ++i) {
    const Point_2D& a = at(i - 1);
    const Point_2D& b = at(i);
    const double l = std::hypot(b.x - a.x, b.y - a.y);
    sx += (a.x + b.x) * l;
    sy += (a.y + b.y) * l;
    total += l;
  }
  if (total == 0) return Point_2D();
  return Point_2D(sx / (2 * total), sy / (2 * total));
}

// |area| truncated toward zero to a 32-bit whole number (saturated; NaN 0),
// the measure hulls are compared by.
std::int64_t whole_area_(double a) {
  if (std::isnan(a)) return 0;
  // Clamping comes before the cast because converting a double that the integer cannot hold is
  // undefined. -7.9 becomes 7, so hulls that differ by less than a whole unit can tie.
  const double t = std::trunc(std::clamp(a, -2147483648.0, 2147483647.0));
  return std::llabs(static_cast<std::int64_t>(t));
}

}  // namespace

double area(Point_iterator first, Point_iterator last) {
  const auto n = static_cast<std::size_t>(last - first);
  return area_of_(n, [&](std::size_t i) -> const Point_2D& { return first[i]; }, !is_closed(first, last));
}

double area(const std::vector<Point_2D>& points, const std::vector<std::int32_t>& indices) {
  return area_of_(indices.size(), [&](std::size_t i) -> const Point_2D& { return points[indices[i]]; }, true);
}

Point_2D centroid(Point_iterator first, Point_iterator last) {
  const auto n = static_cast<std::size_t>(last - first);
  return centroid_of_(n, [&](std::size_t i) -> const Point_2D& { return first[i]; }, is_closed(first, last));
}

Point_2D centroid(const std::vector<Point_2D>& points, const std::vector<std::int32_t>& indices) {
  const bool closed = !indices.empty() && indices.front() == indices.back();
  return centroid_of_(indices.size(), [&](std::size_t i) -> const Point_2D& { return points[indices[i]]; }, closed);
}

bool is_pnt_on_polygon(Point_iterator first, Point_iterator last, const Point_2D& p) {
  if (first == last) return false;
  // Starting from the last point closes an open range; on a closed one this first edge has no
  // length and is not counted.
  const Point_2D* prev = &*(last - 1);
  if (same_point(p, *prev)) return true;
  unsigned up = 0, down = 0;
  for (auto it = first; it != last; ++it) {
    const Point_2D& cur = *it;
    if (same_point(p, cur)) return true;
    // Counts the edges above and below p on its vertical line. The two flags treat vertices
    // exactly at p.x differently, one as west and one as east of the line, so an edge pair meeting
    // there is not counted twice.
    const bool east = (cur.x > p.x) != (prev->x > p.x);
    const bool west = (cur.x < p.x) != (prev->x < p.x);
    if (east || west) {
      const int s = sign_(polygon_label_point_cross_(*prev, cur, p));
      if (east && ((cur.x > prev->x && s < 0) || (cur.x < prev->x && s > 0))) ++up;
      if (west && ((cur.x > prev->x && s > 0) || (cur.x < prev->x && s < 0))) ++down;
    }
    prev = &cur;
  }
  // Either count being odd is enough, which brings in the boundary. For the unit square and p =
  // (1, 0.5) no vertex lies east of p, so up stays 0, but the bottom edge makes down 1.
  return (up & 1) != 0 || (down & 1) != 0;
}

bool do_lines_intersect(const Point_2D& a, const Point_2D& b, const Point_2D& c, const Point_2D& d) {
  const double denom = (c.x - d.x) * (b.y - a.y) - (c.y - d.y) * (b.x - a.x);
  if (denom == 0) return false;
  const double u = (c.y - d.y) * (a.x - c.x) - (c.x - d.x) * (a.y - c.y);
  const double v = (a.y - c.y) * (b.x - a.x) - (a.x - c.x) * (b.y - a.y);
  // u / denom and v / denom are the crossing's fractions along a-b and c-d. Comparing with denom
  // avoids the division, and a negative denom turns the comparisons round.
  if (denom > 0) return 0 < u && u < denom && 0 < v && v < denom;
  return denom < u && u < 0 && denom < v && v < 0;
}

void Internal_convex_hull_generator::close(Hull& hull) {
  if (!hull.empty() && hull.back() != hull.front()) hull.push_back(hull.front());
}

// In the closed L ring (0,0), (4,0), (4,2), (2,2), (2,4), (0,4), the first hull is vertices 0 to 3
// with area 6 and rejects 4 and 5. The start at 4 gives 4, 5, 0, 3, also 6, so the first hull
// stays.
Point_2D Internal_convex_hull_generator::find_large_hull() const {
  if (count_ <= 0) return centroid(points_.begin(), points_.end());
  // Ascending order of the start vertices still to try.
  std::set<std::int32_t> remaining;
  Hull best;
  find_hull(0, best, [&](std::int32_t i) { remaining.insert(i); });
  std::int64_t best_area = whole_area_(area(points_, best));
  Hull candidate;
  while (!remaining.empty()) {
    const std::int32_t k = *remaining.begin();
    find_hull(k, candidate, [](std::int32_t) {});
    // Vertices that joined this hull are not tried as starts; each pass removes at least k, so the
    // loop ends.
    for (const std::int32_t i : candidate) remaining.erase(i);
    remaining.erase(k);
    const std::int64_t a = whole_area_(area(points_, candidate));
    if (a > best_area) {
      best.swap(candidate);
      best_area = a;
    }
  }
  return centroid(points_, best);
}

void Internal_convex_hull_generator::find_hull(std::int32_t start, Hull& hull,
                                               const std::function<void(std::int32_t)>& on_reject) const {
  const std::int32_t next = wrap_(start + 1);
  // The first ring edge is taken without a test, which gives the turn tests below their two
  // vertices.
  hull.assign({start, next});
  int winding = 0;
  for (std::int32_t c = wrap_(next + 1); c != start; c = wrap_(c + 1)) {
    const Point_2D& p = points_[c];
    const Point_2D& a = points_[hull.back()];
    const Point_2D& b = points_[hull[hull.size() - 2]];
    // t is the turn at the last hull vertex and e the turn at the first one once the hull is
    // closed through p. Both must agree with the winding or be straight.
    const int t = sign_(polygon_label_point_cross_(b, a, p));
    const int e = sign_(polygon_label_point_cross_(p, points_[hull[0]], points_[hull[1]]));
    const bool keeps_winding = (t == winding || t == 0) && (e == winding || e == 0);
    if ((winding == 0 || keeps_winding) && is_valid_addition(points_, hull, c)) {
      hull.push_back(c);
      // Collinear vertices leave the winding open; the first real turn fixes it for the rest of
      // the walk.
      if (winding == 0 && t != 0) winding = t;
    } else {
      on_reject(c);
    }
  }
  close(hull);
}

bool Internal_convex_hull_generator::is_valid_addition(const std::vector<Point_2D>& points, const Hull& hull,
                                                       std::int32_t index) const {
  const Point_2D& c = points[index];
  const Point_2D& l = points[hull.back()];
  const Point_2D& f = points[hull.front()];
  auto inside = [&](const Point_2D& a, const Point_2D& b) {
    return is_pnt_on_polygon(points.begin(), points.end(), Point_2D((a.x + b.x) / 2, (a.y + b.y) / 2));
  };
  // Ring neighbours are joined by a ring edge, which needs no test. The closing edge to f is
  // tested for each vertex, as the hull may end here.
  if (std::abs(index - hull.back()) != 1 && !inside(c, l)) return false;
  if (!inside(c, f)) return false;
  if (points.size() < 2) return true;
  // No ring edge may cross a new hull edge; ring edges that end at the
  // new edge's own vertices are left out.
  auto crosses = [&](const Point_2D& from, const Point_2D& to) {
    // Midpoints alone would accept an edge that leaves the ring and comes back. The loop does not
    // join the last point to the first, so it relies on the ring being stored closed.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const Point_2D& p = points[i];
      const Point_2D& q = points[i + 1];
      if (same_point(p, from) || same_point(q, from) || same_point(p, to) || same_point(q, to)) continue;
      if (do_lines_intersect(from, to, p, q)) return true;
    }
    return false;
  };
  return !crosses(c, f) && !crosses(c, l);
}

}  // namespace Labeling
}  // namespace Kaldo_pelltide
