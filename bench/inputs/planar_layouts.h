// Layouts on which the planar operators' cost depends on more than the
// vertex count: long thin strips, rings crossing in a few stretches, a big
// shape against many small ones, a fractal coast, random walks, a shape
// inside a ring's hole, shapes sharing half a boundary, many overlapping or
// adjacent parts. Shared by the peer benchmarks so that the engine and the
// peer time the same vertices. Plain vertex lists, clockwise exterior rings
// and counter-clockwise holes; header-only, deterministic.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "bench/inputs/geometry_inputs.h"

namespace Kaldo_pelltide {
namespace Bench {

using Rings = std::vector<std::vector<Point_2D>>;

// A strip 1000 long and 0.05 wide along a gentle wave, n / 2 vertices a side,
// clockwise. Shifted across by `offset`; with `weave` its middle line swings
// by a width to either side of the unshifted one, three times along it, so
// the two strips cross each other in long stretches.
inline std::vector<Point_2D> wavy_strip(int n, double offset, bool weave) {
  const int side = std::max(2, n / 2);
  const double width = 0.05;
  auto middle = [&](double x) {
    const double y = 20 * std::sin(two_pi * x / 250) + offset;
    return weave ? y + width * std::sin(two_pi * 3 * x / 1000) : y;
  };
  std::vector<Point_2D> ring;
  ring.reserve(2 * size_t(side));
  for (int i = 0; i < side; ++i) {
    const double x = 1000.0 * i / (side - 1);
    ring.emplace_back(x, middle(x) - 0.5 * width);
  }
  for (int i = side - 1; i >= 0; --i) {
    const double x = 1000.0 * i / (side - 1);
    ring.emplace_back(x, middle(x) + 0.5 * width);
  }
  // The bottom side runs left to right, the top back: counter-clockwise, so
  // turn it.
  std::reverse(ring.begin(), ring.end());
  return ring;
}

// The two strips of a strip pair: the second moved by a third of the width,
// or weaving across the first.
inline std::vector<Point_2D> strip_operand(int n, int which, bool weave) {
  if (which == 0) return wavy_strip(n, 0, false);
  return weave ? wavy_strip(n, 0, true) : wavy_strip(n, 0.05 / 3, false);
}

// Toothed rings whose teeth drift against each other: the first centred at
// the origin, the second at (3, 0) and out of phase, so they cross in two
// stretches only.
inline std::vector<Point_2D> drifting_teeth_operand(int n, int which) {
  return which == 0 ? toothed_ring(n, 0, 0, 0, 1) : toothed_ring(n, 3, 0, 1, 2);
}

// Toothed rings with their teeth in step: the second has the first's teeth,
// its radius swinging by +-3 around it `stretches` times, so the two cross in
// that many stretches.
inline std::vector<Point_2D> teeth_in_step_operand(int n, int which, int stretches) {
  std::vector<Point_2D> ring = toothed_ring(n, 0, 0, 0, 1);
  if (which == 0) return ring;
  for (int i = 0; i < n; ++i) {
    const double t = -two_pi * i / n;
    const double r = std::hypot(ring[size_t(i)].x, ring[size_t(i)].y);
    const double swing = 3 * std::sin(0.5 * stretches * t + 0.3);
    ring[size_t(i)] = Point_2D(ring[size_t(i)].x * (r + swing) / r, ring[size_t(i)].y * (r + swing) / r);
  }
  return ring;
}

// A small star of `vertices` vertices and radius about `radius` around
// (cx, cy): five lobes, clockwise (counter-clockwise with `hole`).
inline std::vector<Point_2D> small_star(int vertices, double cx, double cy, double radius, bool hole) {
  std::vector<Point_2D> ring;
  ring.reserve(size_t(vertices));
  for (int i = 0; i < vertices; ++i) {
    const double a = (hole ? two_pi : -two_pi) * i / vertices;
    const double r = radius * (1 + 0.4 * std::sin(5 * a));
    ring.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return ring;
}

// `parts` small stars of 12 vertices on a square grid filling 0..1000, each
// about a third of the grid step across; as holes they lie in the square
// 0..1000 (the first ring of the result).
inline Rings stars_on_a_grid(int parts, bool as_holes) {
  const int row = int(std::ceil(std::sqrt(double(parts))));
  const double step = 1000.0 / row;
  Rings rings;
  if (as_holes) rings.push_back({{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}});
  for (int i = 0; i < parts; ++i)
    rings.push_back(small_star(12, step * (i % row + 0.5), step * (i / row + 0.5), step / 6, as_holes));
  return rings;
}

// A ring of n vertices across the star grid: a circle of radius 400 around
// (500, 500) with a slight wave, crossing a few dozen of the stars.
inline std::vector<Point_2D> ring_across_the_grid(int n) {
  std::vector<Point_2D> ring;
  ring.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    const double a = -two_pi * i / n;
    const double r = 400 + 3 * std::sin(40 * a);
    ring.emplace_back(500 + r * std::cos(a), 500 + r * std::sin(a));
  }
  return ring;
}

// A fractal island of about n vertices: midpoint displacement of a square
// around (500, 500), clockwise, the coast about 400 from the centre.
inline std::vector<Point_2D> fractal_coast(int n) {
  std::mt19937 rng(77);
  std::vector<Point_2D> ring = {{100, 100}, {100, 900}, {900, 900}, {900, 100}};
  double roughness = 0.25;
  while (int(ring.size()) < n) {
    std::uniform_real_distribution<double> d(-roughness, roughness);
    std::vector<Point_2D> finer;
    finer.reserve(2 * ring.size());
    for (size_t i = 0; i < ring.size(); ++i) {
      const Point_2D& a = ring[i];
      const Point_2D& b = ring[(i + 1) % ring.size()];
      const double k = d(rng);
      finer.push_back(a);
      finer.emplace_back(0.5 * (a.x + b.x) - k * (b.y - a.y), 0.5 * (a.y + b.y) + k * (b.x - a.x));
    }
    ring.swap(finer);
    roughness *= 0.9;
  }
  return ring;
}

// A grid cell of 1/10 the island's width centred on the coast's westernmost
// vertex, so that the coast runs through it; clockwise.
inline std::vector<Point_2D> cell_across_the_coast(const std::vector<Point_2D>& coast) {
  const Point_2D c = *std::min_element(coast.begin(), coast.end(),
                                       [](const Point_2D& a, const Point_2D& b) { return a.x < b.x; });
  return {{c.x - 40, c.y - 40}, {c.x - 40, c.y + 40}, {c.x + 40, c.y + 40}, {c.x + 40, c.y - 40}};
}

// A random walk of n steps of length 1 from the origin, each turning by up to
// 60 degrees: a polyline that crosses itself often.
inline std::vector<Point_2D> random_walk(int n) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> turn(-two_pi / 6, two_pi / 6);
  std::vector<Point_2D> line;
  line.reserve(size_t(n));
  double x = 0, y = 0, heading = 0;
  for (int i = 0; i < n; ++i) {
    line.emplace_back(x, y);
    heading += turn(rng);
    x += std::cos(heading);
    y += std::sin(heading);
  }
  return line;
}

// A toothed line of n vertices from x = 0 to 1000: teeth 2 high, one per
// four vertices.
inline std::vector<Point_2D> toothed_line(int n) {
  std::vector<Point_2D> line;
  line.reserve(size_t(n));
  for (int i = 0; i < n; ++i) line.emplace_back(1000.0 * i / (n - 1), (i % 4 == 1) ? 2.0 : (i % 4 == 3 ? -2.0 : 0.0));
  return line;
}

// A ring of n vertices and, around it, a ring of n vertices with a hole of n
// vertices: the toothed ring of radius about 100 inside an annulus from 110
// to 130. Their envelopes overlap; the shapes are 10 apart at the least.
inline std::vector<Point_2D> inner_ring(int n) { return toothed_ring(n, 0, 0, 0, 1); }

inline Rings annulus_around(int n) {
  Rings rings(2);
  for (int i = 0; i < n; ++i) {
    const double a = two_pi * i / n;
    rings[0].emplace_back(130 * std::cos(-a), 130 * std::sin(-a));
    rings[1].emplace_back(110 * std::cos(a), 110 * std::sin(a));
  }
  return rings;
}

// Two polygons sharing half of the second's boundary: the second is the
// upper half of the toothed ring (cut along the x axis, n vertices), the
// first the whole ring of 2n vertices whose upper half is the same vertices.
inline std::pair<std::vector<Point_2D>, std::vector<Point_2D>> half_shared_pair(int n) {
  std::vector<Point_2D> whole;
  whole.reserve(2 * size_t(n));
  for (int i = 0; i < 2 * n; ++i) {
    const double a = -two_pi * i / (2 * n);
    const double r = 100 + 2 * std::sin(ring_teeth(2 * n) * a);
    whole.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  // Vertices n .. 2n - 1 run through the upper half (angles -pi .. -2pi).
  std::vector<Point_2D> half(whole.begin() + n, whole.end());
  half.push_back(whole[0]);
  return {whole, half};
}

// n stars of `vertices` vertices on a grid, each overlapping its neighbours.
inline Rings overlapping_stars(int n, int vertices) {
  const int row = int(std::ceil(std::sqrt(double(n))));
  Rings rings;
  for (int i = 0; i < n; ++i) rings.push_back(small_star(vertices, 10.0 * (i % row), 10.0 * (i / row), 7, false));
  return rings;
}

// n unit cells of a grid sharing their edges, clockwise.
inline Rings adjacent_cells(int n) {
  const int row = int(std::ceil(std::sqrt(double(n))));
  Rings rings;
  for (int i = 0; i < n; ++i) {
    const double x = i % row, y = i / row;
    rings.push_back({{x, y}, {x, y + 1}, {x + 1, y + 1}, {x + 1, y}});
  }
  return rings;
}

// A polygon or multipolygon of the given rings.
inline std::shared_ptr<Geometry::Polygon> make_polygon_of(const Rings& rings) {
  auto polygon = std::make_shared<Geometry::Polygon>();
  for (const auto& ring : rings) {
    polygon->start_path(ring[0]);
    for (size_t i = 1; i < ring.size(); ++i) polygon->line_to(ring[i]);
  }
  return polygon;
}

}  // namespace Bench
}  // namespace Kaldo_pelltide
