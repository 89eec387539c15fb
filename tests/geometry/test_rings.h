// Test helper: polygon rings as vertex lists, and the odd-even rule over
// them computed without the engine, to check repaired polygons on their own.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/core/point_2d.h"
#include "geometry/model/multi_path.h"
#include "tests/geometry/test_multi_path.h"

namespace Kaldo_pelltide {
namespace Geometry {

using Test_ring = std::vector<Point_2D>;

/// The axis-aligned square with its lower left corner at (x0, y0).
inline Test_ring test_square(double x0, double y0, double size, bool clockwise) {
  Test_ring r{{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
  if (clockwise) std::reverse(r.begin(), r.end());
  return r;
}

/// The axis-aligned rectangle from (x0, y0) to (x1, y1), starting at (x0, y0).
inline Test_ring test_rect(double x0, double y0, double x1, double y1, bool clockwise) {
  Test_ring r{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
  if (!clockwise) std::reverse(r.begin(), r.end());
  return r;
}

/// Signed area, positive for a clockwise ring as the engine counts it.
inline double test_ring_area(const Test_ring& r) {
  double a = 0.0;
  for (size_t i = 0; i < r.size(); ++i) {
    const Point_2D& p = r[i];
    const Point_2D& q = r[(i + 1) % r.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return -0.5 * a;
}

/// The paths of a polyline or polygon as vertex lists.
inline Test_paths test_paths_of(const Multi_path& mp) {
  Test_paths paths;
  for (int p = 0; p < mp.get_path_count(); ++p) {
    Test_ring r;
    for (int i = mp.get_path_start(p); i < mp.get_path_end(p); ++i) r.push_back(mp.get_xy(i));
    paths.push_back(r);
  }
  return paths;
}

/// Inside when a ray from p crosses the rings' edges an odd number of times.
inline bool test_odd_even_inside(const Test_paths& rings, const Point_2D& p) {
  bool in = false;
  for (const Test_ring& r : rings) {
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
      const Point_2D& a = r[i];
      const Point_2D& b = r[j];
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
  }
  return in;
}

/// The distance from p to the nearest edge of the rings (of open paths,
/// without their closing edges, when closed is false).
inline double test_distance_to_boundary(const Test_paths& rings, const Point_2D& p, bool closed = true) {
  double best = INFINITY;
  for (const Test_ring& r : rings) {
    for (size_t i = closed ? 0 : 1, j = closed ? r.size() - 1 : 0; i < r.size(); j = i++) {
      const Point_2D& a = r[j];
      const Point_2D& b = r[i];
      const double dx = b.x - a.x, dy = b.y - a.y;
      const double length2 = dx * dx + dy * dy;
      double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
      t = std::min(1.0, std::max(0.0, t));
      best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
    }
  }
  return best;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
