// Test support: polygons as plain rings, and the odd-even rule over them
// computed without the engine, to check repaired polygons independently.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/multi_path.h"
#include "geometry/point_2d.h"
#include "geometry/polygon.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace Testing {

using Ring = std::vector<Point_2D>;
using Rings = std::vector<Ring>;

inline Polygon polygon_of(const Rings& rings) {
  Polygon polygon;
  for (const Ring& r : rings) {
    if (r.empty()) continue;
    polygon.start_path(r[0]);
    for (size_t i = 1; i < r.size(); ++i) polygon.line_to(r[i]);
  }
  return polygon;
}

inline Rings rings_of(const Multi_path& mp) {
  Rings rings;
  for (int p = 0; p < mp.get_path_count(); ++p) {
    Ring r;
    for (int i = mp.get_path_start(p); i < mp.get_path_end(p); ++i) r.push_back(mp.get_xy(i));
    rings.push_back(r);
  }
  return rings;
}

// A point lies inside when a ray from it crosses the rings' edges an odd
// number of times.
inline bool odd_even_inside(const Rings& rings, const Point_2D& p) {
  bool in = false;
  for (const Ring& r : rings) {
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
      const Point_2D& a = r[i];
      const Point_2D& b = r[j];
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
  }
  return in;
}

inline double distance_to_boundary(const Rings& rings, const Point_2D& p) {
  double best = INFINITY;
  for (const Ring& r : rings) {
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
      const Point_2D& a = r[j];
      const Point_2D& b = r[i];
      const double dx = b.x - a.x, dy = b.y - a.y;
      const double len2 = dx * dx + dy * dy;
      double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
      t = std::min(1.0, std::max(0.0, t));
      best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
    }
  }
  return best;
}

// Signed area, positive for a clockwise ring as the engine counts it.
inline double signed_area(const Ring& r) {
  double a = 0.0;
  for (size_t i = 0; i < r.size(); ++i) {
    const Point_2D& p = r[i];
    const Point_2D& q = r[(i + 1) % r.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return -0.5 * a;
}

}  // namespace Testing
}  // namespace Geometry
}  // namespace Kaldo_pelltide
