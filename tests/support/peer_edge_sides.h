// Test support: points a small distance either side of the middle of every
// edge of a ring given in one system, converted by the peer projection
// library into another: what a spatial filter given that ring in its own
// system keeps and leaves out, however its straight edges bend in the other
// system. Its user links PROJ::proj.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/peer_projection.h"

namespace Kaldo_pelltide {
namespace Test_support {

struct Edge_side_point {
  double x, y;  // in the points' system
  bool inside;  // on the ring's inner side
};

// For the ring (its vertices in ring_crs, "EPSG:32632", the first not
// repeated, either orientation): two points per edge, `offset` (in the
// ring's units) inside and outside the edge's middle, along its normal
// there, in points_crs. The peer's failures come back as HUGE_VAL.
inline std::vector<Edge_side_point> peer_edge_side_points(const std::vector<std::pair<double, double>>& ring,
                                                          double offset, const std::string& ring_crs,
                                                          const std::string& points_crs) {
  double twice_area = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const auto& a = ring[i];
    const auto& b = ring[(i + 1) % ring.size()];
    twice_area += a.first * b.second - b.first * a.second;
  }
  // Left of each edge is inside a counterclockwise ring.
  const double left_inside = twice_area > 0 ? 1 : -1;
  const auto peer = Peer_projection::between(ring_crs, points_crs);
  std::vector<Edge_side_point> points;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const auto& a = ring[i];
    const auto& b = ring[(i + 1) % ring.size()];
    const double dx = b.first - a.first, dy = b.second - a.second, length = std::hypot(dx, dy);
    const double nx = -dy / length * left_inside, ny = dx / length * left_inside;
    const double mx = (a.first + b.first) / 2, my = (a.second + b.second) / 2;
    for (const double side : {1.0, -1.0}) {
      const PJ_XY p = peer.forward(mx + side * offset * nx, my + side * offset * ny);
      points.push_back({p.x, p.y, side > 0});
    }
  }
  return points;
}

}  // namespace Test_support
}  // namespace Kaldo_pelltide
