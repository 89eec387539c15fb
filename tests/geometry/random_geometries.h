// Test support: seeded random polygons, envelopes, polylines, lines,
// multipoints and points near the centre (10, 10) of a 20 x 20 field, on the
// integer grid (where vertices, edges and crossings coincide often) or at
// random coordinates, for the oracle tests against GEOS.
#pragma once

#include <memory>
#include <random>
#include <utility>

#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace Testing {

class Random_geometries {
 public:
  explicit Random_geometries(unsigned seed) : rng_(seed) {}

  void set_grid(bool grid) { grid_ = grid; }

  double coordinate(double lo, double hi) {
    if (grid_) return std::uniform_int_distribution<int>(int(lo), int(hi))(rng_);
    return std::uniform_real_distribution<double>(lo, hi)(rng_);
  }
  int count(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool coin() { return count(0, 1) == 1; }

  std::shared_ptr<Geometry> polygon() {
    Paths rings = random_star(rng_, coordinate(5, 15) + 0.5, coordinate(5, 15) + 0.5);
    if (!grid_)
      for (Path& ring : rings)
        for (auto& p : ring) p = {p.first + jitter(), p.second + jitter()};
    // Often with every edge split in four, exactly, so that accelerated
    // polygons get quad trees too (20 vertices and more).
    if (coin())
      for (Path& ring : rings) {
        Path dense;
        for (size_t i = 0; i < ring.size(); ++i) {
          const auto& u = ring[i];
          const auto& v = ring[(i + 1) % ring.size()];
          for (int k = 0; k < 4; ++k)
            dense.push_back({u.first + (v.first - u.first) * k / 4, u.second + (v.second - u.second) * k / 4});
        }
        ring = dense;
      }
    return std::make_shared<Polygon>(polygon_of(rings));
  }
  std::shared_ptr<Geometry> envelope() {
    const double x = coordinate(0, 16), y = coordinate(0, 16);
    return std::make_shared<Envelope>(x, y, x + coordinate(1, 8), y + coordinate(1, 8));
  }
  std::shared_ptr<Geometry> polyline() {
    Paths paths;
    for (int p = 0, n = count(1, 3); p < n; ++p) {
      Path path{{coordinate(2, 18), coordinate(2, 18)}};
      for (int v = 0, m = count(1, 4); v < m; ++v) {
        std::pair<double, double> next;
        do {
          next = {path.back().first + coordinate(-6, 6), path.back().second + coordinate(-6, 6)};
        } while (next == path.back());
        path.push_back(next);
      }
      paths.push_back(path);
    }
    return std::make_shared<Polyline>(polyline_of(paths));
  }
  std::shared_ptr<Geometry> line() {
    const double x = coordinate(2, 18), y = coordinate(2, 18);
    double dx, dy;
    do {
      dx = coordinate(-8, 8), dy = coordinate(-8, 8);
    } while (dx == 0 && dy == 0);
    return std::make_shared<Line>(x, y, x + dx, y + dy);
  }
  // Points, some on the vertices of `near` or, on the grid, on the midpoints
  // of its edges. Off the grid a computed midpoint lies a rounding error off
  // the edge: GEOS, exact, calls it apart, while the engine's predicates
  // count it as on the edge within the tolerance, on purpose; such inputs
  // are not generated.
  std::shared_ptr<Geometry> multi_point(const Geometry* near) {
    auto points = std::make_shared<Multi_point>();
    for (int i = 0, n = count(1, 5); i < n; ++i) points->add(point_near(near));
    return points;
  }
  std::shared_ptr<Geometry> point(const Geometry* near) { return std::make_shared<Point>(point_near(near)); }

 private:
  double jitter() { return std::uniform_real_distribution<double>(-0.4, 0.4)(rng_); }

  Point_2D point_near(const Geometry* near) {
    if (near && (near->get_geometry_type() & 0x2000) && count(0, 2) == 0) {
      const auto& g = static_cast<const Multi_vertex_geometry&>(*near);
      const int i = count(0, g.get_point_count() - 1);
      const Point_2D v = g.get_xy(i);
      if (coin() || !grid_ || near->get_geometry_type() == Geometry::multi_point) return v;
      const Point_2D w = g.get_xy((i + 1) % g.get_point_count());
      return Point_2D((v.x + w.x) / 2, (v.y + w.y) / 2);
    }
    return Point_2D(coordinate(0, 20), coordinate(0, 20));
  }

  std::mt19937 rng_;
  bool grid_ = true;
};

}  // namespace Testing
}  // namespace Geometry
}  // namespace Kaldo_pelltide
