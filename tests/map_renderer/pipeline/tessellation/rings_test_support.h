// Test support of the fill tessellation: rings, multi-paths made of them, and
// the summed area of triangles.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "geometry/core/point_2d.h"
#include "geometry/model/polygon.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Tessellation_test {

using Ring = std::vector<Geometry::Point_2D>;

inline Ring rectangle(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// One path per ring, in order.
template <class Path = Geometry::Polygon>
Path paths(const std::vector<Ring>& rings) {
  Path multi_path;
  for (const Ring& ring : rings) {
    multi_path.start_path(ring[0].x, ring[0].y);
    for (std::size_t i = 1; i < ring.size(); ++i) multi_path.line_to(ring[i].x, ring[i].y);
  }
  return multi_path;
}

// The sum of the triangles' unsigned areas (x and y only).
template <class Triangles>
double area_of(const Triangles& triangles) {
  double sum = 0;
  for (const auto& t : triangles) {
    sum += std::fabs((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y)) * 0.5;
  }
  return sum;
}

}  // namespace Tessellation_test
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
