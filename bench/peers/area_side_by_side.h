// An overlay or buffer timed against GEOS's, each side returning its result:
// the side-by-side counters (bench/peers/side_by_side.h) plus the engine's
// result vertices and how far the two areas differ (relative to GEOS's, or
// the engine's own area where GEOS's is none).
#pragma once

#include <geos_c.h>

#include <cmath>
#include <memory>

#include "bench/peers/geos_peer.h"
#include "bench/peers/side_by_side.h"
#include "geometry/model/multi_vertex_geometry.h"

namespace Kaldo_pelltide {
namespace Bench {

template <class Engine, class Peer>
void compare_areas(benchmark::State& state, Engine&& engine, Peer&& peer) {
  double engine_area = 0, peer_area = 0;
  int points = 0;
  side_by_side(
      state,
      [&] {
        const std::shared_ptr<Geometry::Geometry> r = engine();
        points = static_cast<const Geometry::Multi_vertex_geometry&>(*r).get_point_count();
        engine_area = r->calculate_area_2D();
      },
      [&] {
        const Geos_geometry r(peer());
        peer_area = geos_area(r.get());
      });
  state.counters["result_points"] = points;
  state.counters["area_difference"] = peer_area > 0 ? std::fabs(engine_area - peer_area) / peer_area : engine_area;
}

}  // namespace Bench
}  // namespace Kaldo_pelltide
