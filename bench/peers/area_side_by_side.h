// An overlay or buffer timed against GEOS's, each side returning its result:
// the side-by-side counters (bench/peers/side_by_side.h) plus the engine's
// result vertices and how far the two areas differ (relative to GEOS's, or
// the engine's own area where GEOS's is none). Also the two uses several
// benchmarks share: a buffer, and the union of many rings at once.
#pragma once

#include <geos_c.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/inputs/geometry_inputs.h"
#include "bench/peers/geos_peer.h"
#include "bench/peers/side_by_side.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/operators/buffer/operator_buffer.h"
#include "geometry/operators/overlay/operator_union.h"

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

// The engine's buffer by `distance` against GEOS's with 24 segments a
// quadrant.
inline void compare_buffers(benchmark::State& state, const std::shared_ptr<Geometry::Geometry>& g,
                            const GEOSGeometry* peer_g, double distance) {
  compare_areas(
      state, [&] { return Geometry::Operator_buffer::local()->execute(g, nullptr, distance, nullptr); },
      [&] { return GEOSBuffer_r(geos(), peer_g, distance, 24); });
}

// The union of all the rings at once, each a polygon, against
// peer_union(context, collection of the same polygons).
template <class Peer_union>
void compare_unions(benchmark::State& state, const std::vector<std::vector<Geometry::Point_2D>>& rings,
                    Peer_union peer_union) {
  using Geometry::Simple_geometry_cursor;
  auto polygons = std::make_shared<Simple_geometry_cursor::Geometry_vector>();
  std::vector<GEOSGeometry*> parts;
  for (const std::vector<Geometry::Point_2D>& ring : rings) {
    polygons->push_back(make_polygon(ring));
    parts.push_back(geos_polygon(ring).release());
  }
  const Geos_geometry collection(
      GEOSGeom_createCollection_r(geos(), GEOS_GEOMETRYCOLLECTION, parts.data(), unsigned(parts.size())));
  compare_areas(
      state,
      [&] {
        return Geometry::Operator_union::local()
            ->execute(std::make_shared<Simple_geometry_cursor>(polygons), nullptr, nullptr)
            ->next();
      },
      [&] { return peer_union(geos(), collection.get()); });
}

}  // namespace Bench
}  // namespace Kaldo_pelltide
