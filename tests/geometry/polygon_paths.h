// Test support: polylines and polygons written as lists of (x, y) pairs, so
// that results compare and print directly, and random star-shaped polygons
// on the integer grid for overlay tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "geometry/model/multi_point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "tests/geometry/test_multi_path.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace Testing {

using Xy = std::pair<double, double>;
using Path = std::vector<Xy>;
using Paths = std::vector<Path>;

inline Test_paths points_of(const Paths& paths) {
  Test_paths out;
  for (const Path& path : paths) {
    out.emplace_back();
    for (const Xy& p : path) out.back().emplace_back(p.first, p.second);
  }
  return out;
}

inline Polygon polygon_of(const Paths& rings) { return make_multi_path<Polygon>(points_of(rings)); }
inline Polyline polyline_of(const Paths& paths) { return make_multi_path<Polyline>(points_of(paths)); }
// The same, and a multipoint, shared as the operators take them.
inline std::shared_ptr<Geometry> polygon(const Paths& rings) { return std::make_shared<Polygon>(polygon_of(rings)); }
inline std::shared_ptr<Geometry> polyline(const Paths& paths) { return std::make_shared<Polyline>(polyline_of(paths)); }
inline std::shared_ptr<Geometry> points(const std::vector<Point_2D>& list) {
  auto multi_point = std::make_shared<Multi_point>();
  for (const Point_2D& p : list) multi_point->add(p);
  return multi_point;
}

// Every path's vertices of a polyline or polygon, x and y.
inline Paths paths_of(const Geometry& g) {
  Paths out;
  const auto& m = static_cast<const Multi_path&>(g);
  for (int path = 0; path < m.get_path_count(); ++path) {
    out.emplace_back();
    for (int i = m.get_path_start(path); i < m.get_path_end(path); ++i)
      out.back().push_back({m.get_xy(i).x, m.get_xy(i).y});
  }
  return out;
}
template <class G>
Paths paths_of(const std::shared_ptr<G>& g) {
  return paths_of(static_cast<const Geometry&>(*g));
}

// The path starts and the bits of every x and y of a polyline or polygon:
// equal only for the same paths, vertex for vertex and bit for bit.
inline std::vector<std::uint64_t> path_and_coordinate_bits(const Geometry& g) {
  const auto& m = static_cast<const Multi_path&>(g);
  std::vector<std::uint64_t> out;
  for (int path = 0; path < m.get_path_count(); ++path) out.push_back(std::uint64_t(m.get_path_start(path)));
  for (int i = 0; i < m.get_point_count(); ++i)
    for (const double d : {m.get_xy(i).x, m.get_xy(i).y}) {
      std::uint64_t u;
      std::memcpy(&u, &d, sizeof u);
      out.push_back(u);
    }
  return out;
}

// Clockwise, so an exterior ring; reversed it is a hole.
inline Path rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}; }
inline Path reversed(Path p) {
  std::reverse(p.begin(), p.end());
  return p;
}

// Signed area straight from the input rings, clockwise positive.
inline double area_of(const Paths& rings) {
  double a = 0;
  for (const Path& r : rings) {
    for (size_t i = 0; i < r.size(); ++i) {
      const Xy& p = r[i];
      const Xy& q = r[(i + 1) % r.size()];
      a += (q.first - p.first) * (q.second + p.second) * 0.5;
    }
  }
  return a;
}

// Star-shaped around a centre off the grid, vertices on the integer grid so
// that the two polygons of a pair share vertices and edges often, at
// distances from r_min to r_max from the centre (give or take the rounding);
// sometimes with a square hole around the centre.
inline Paths random_star(std::mt19937& rng, double cx, double cy, double r_min = 4, double r_max = 9) {
  std::uniform_real_distribution<double> angle(0, 2 * M_PI), radius(r_min, r_max);
  std::uniform_int_distribution<int> count(3, 12), coin(0, 2);
  for (;;) {
    std::vector<std::pair<double, Xy>> vertices;
    for (int i = 0, n = count(rng); i < n; ++i) {
      const double t = angle(rng), r = radius(rng);
      const Xy p{std::round(cx + r * std::cos(t)), std::round(cy + r * std::sin(t))};
      vertices.push_back({std::atan2(p.second - cy, p.first - cx), p});
    }
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(
        std::unique(vertices.begin(), vertices.end(), [](const auto& u, const auto& v) { return u.first == v.first; }),
        vertices.end());
    if (vertices.size() < 3) continue;
    // Gaps below a right angle keep the centre square inside the ring.
    bool wide = false;
    for (size_t i = 0; i < vertices.size(); ++i) {
      const double next = i + 1 < vertices.size() ? vertices[i + 1].first : vertices[0].first + 2 * M_PI;
      wide = wide || next - vertices[i].first >= M_PI / 2;
    }
    if (wide) continue;
    Path ring;
    for (auto it = vertices.rbegin(); it != vertices.rend(); ++it) ring.push_back(it->second);  // clockwise
    Paths rings{ring};
    if (coin(rng) == 0) rings.push_back(reversed(rect(cx - 1.5, cy - 1.5, cx + 1.5, cy + 1.5)));
    return rings;
  }
}

}  // namespace Testing
}  // namespace Geometry
}  // namespace Kaldo_pelltide
