// Inputs shared by the geometry benchmarks and the side-by-side peer
// benchmarks, so that both time the same shapes: toothed rings for the
// overlay, overlapping squares for the union, a wavy line for the buffer, a
// five-lobed star for point in polygon, a fine circle for segment iteration
// and random short segments for cracking. Plain vertex lists; each
// benchmark builds its own geometry from them. Header-only, single-threaded.
#pragma once

#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "geometry/core/point_2d.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Bench {

using Geometry::Point_2D;

constexpr double two_pi = 6.283185307179586;

// Toothed ring: a circle of radius 100 whose radius waves n / 8 times around
// the centre, the teeth half as high as they are wide, with a little radial
// noise. Clockwise, so an exterior ring.
inline double ring_teeth(int n) { return std::fmax(3, n / 8); }
inline double tooth_height(int n) { return 0.5 * two_pi * 100 / ring_teeth(n); }

inline std::vector<Point_2D> toothed_ring(int n, double cx, double cy, double phase, unsigned seed) {
  std::mt19937 rng(seed);
  const double height = tooth_height(n);
  std::uniform_real_distribution<double> noise(-0.05 * height, 0.05 * height);
  std::vector<Point_2D> ring;
  ring.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    const double t = -two_pi * i / n;
    const double r = 100 + 0.5 * height * std::sin(ring_teeth(n) * t + phase) + noise(rng);
    ring.emplace_back(cx + r * std::cos(t), cy + r * std::sin(t));
  }
  return ring;
}

// The two overlay operands of n vertices each: the second ring is shifted by
// less than a tooth and its teeth are out of phase, so the boundaries cross
// about twice per tooth.
inline std::vector<Point_2D> overlay_operand(int n, int which) {
  const double shift = 0.2 * tooth_height(n);
  return which == 0 ? toothed_ring(n, 0, 0, 0, 1) : toothed_ring(n, 0.6 * shift, 0.4 * shift, 1.5, 2);
}

// A star-shaped ring of n vertices around (500, 500): five lobes with a
// slightly jagged radius, clockwise, turned by the given angle in degrees.
inline std::vector<Point_2D> star(int n, double degrees = 0) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> jag(-2.0, 2.0);
  const double c = std::cos(degrees * two_pi / 360), s = std::sin(degrees * two_pi / 360);
  std::vector<Point_2D> ring;
  ring.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    const double a = -two_pi * i / n;
    const double r = 325.0 + 100.0 * std::sin(5 * a) + jag(rng);
    const double x = r * std::cos(a), y = r * std::sin(a);
    if (degrees == 0)
      ring.emplace_back(500 + x, 500 + y);
    else
      ring.emplace_back(500 + c * x - s * y, 500 + s * x + c * y);
  }
  return ring;
}

// n points uniform in the square 0..1000.
inline std::vector<Point_2D> random_points(int n) {
  std::mt19937 rng(8);
  std::uniform_real_distribution<double> c(0.0, 1000.0);
  std::vector<Point_2D> out;
  for (int i = 0; i < n; ++i) {
    const double x = c(rng);
    out.emplace_back(x, c(rng));
  }
  return out;
}

// The star of n vertices with the vertices of every 100th edge swapped: a
// ring that crosses itself n / 100 times in small bow ties.
inline std::vector<Point_2D> self_crossing_ring(int n) {
  std::vector<Point_2D> ring = star(n);
  for (int i = 50; i + 1 < n; i += 100) std::swap(ring[size_t(i)], ring[size_t(i) + 1]);
  return ring;
}

// The unit circle in n vertices, clockwise.
inline std::vector<Point_2D> circle(int n) {
  std::vector<Point_2D> ring;
  ring.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    const double a = -2.0 * M_PI * i / n;
    ring.emplace_back(std::cos(a), std::sin(a));
  }
  return ring;
}

// n random segments in the square 0..1000, each about 2000 / sqrt(n) long, so
// the number of crossings grows like n. Each segment is two points.
inline std::vector<Point_2D> random_segments(int n) {
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> position(0, 1000);
  std::uniform_real_distribution<double> angle(0, two_pi);
  const double length = 2000 / std::sqrt(double(n));
  std::vector<Point_2D> ends;
  ends.reserve(2 * size_t(n));
  for (int i = 0; i < n; ++i) {
    const double x = position(random), y = position(random), a = angle(random);
    ends.emplace_back(x, y);
    ends.emplace_back(x + length * std::cos(a), y + length * std::sin(a));
  }
  return ends;
}

// n unit squares (clockwise rings of four vertices) on a grid of rows of
// ceil(sqrt(n)), half a unit apart, so that each overlaps its neighbours.
inline std::vector<std::vector<Point_2D>> overlapping_squares(int n) {
  const int row = int(std::ceil(std::sqrt(double(n))));
  std::vector<std::vector<Point_2D>> squares;
  squares.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    const double x = 0.5 * (i % row), y = 0.5 * (i / row);
    squares.push_back({{x, y}, {x, y + 1}, {x + 1, y + 1}, {x + 1, y}});
  }
  return squares;
}

// A wavy line of n vertices from x = 0 to 1000: ten waves of amplitude 50
// with a little noise, so that the vertices are far closer together than a
// buffer distance of a few units.
inline std::vector<Point_2D> wavy_line(int n) {
  std::mt19937 rng(21);
  std::uniform_real_distribution<double> noise(-0.02, 0.02);
  std::vector<Point_2D> line;
  line.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    const double x = 1000.0 * i / (n - 1);
    line.emplace_back(x, 50 * std::sin(two_pi * x / 100) + noise(rng));
  }
  return line;
}

// A polyline of one path through the given vertices.
inline std::shared_ptr<Geometry::Polyline> make_polyline(const std::vector<Point_2D>& path) {
  auto polyline = std::make_shared<Geometry::Polyline>();
  polyline->start_path(path[0]);
  for (size_t i = 1; i < path.size(); ++i) polyline->line_to(path[i]);
  return polyline;
}

// A polygon of one ring through the given vertices.
inline std::shared_ptr<Geometry::Polygon> make_polygon(const std::vector<Point_2D>& ring) {
  auto polygon = std::make_shared<Geometry::Polygon>();
  polygon->start_path(ring[0]);
  for (size_t i = 1; i < ring.size(); ++i) polygon->line_to(ring[i]);
  return polygon;
}

// A polyline of one path per pair of points.
inline Geometry::Polyline make_segments(const std::vector<Point_2D>& ends) {
  Geometry::Polyline polyline;
  for (size_t i = 0; i + 1 < ends.size(); i += 2) {
    polyline.start_path(ends[i]);
    polyline.line_to(ends[i + 1]);
  }
  return polyline;
}

}  // namespace Bench
}  // namespace Kaldo_pelltide
