// The geodesic buffer of a 10^4-vertex polyline in WGS 84 (a wiggly line of
// steps of about 1 km across Europe, 5 km buffer), with GEOS's planar buffer
// of the same line in degrees (0.045 degree, 40 segments a quadrant, about
// the arc spacing the 1 m convergence offset of a 5 km buffer gives) beside
// it as a yardstick only: GEOS measures in the plane, not on the ellipsoid.
// Counters: engine_ns, peer_ns, ratio = engine / peer
// (bench/peers/side_by_side.h) and the output vertex counts of both.
// The same line at 10^3 and 10^4 vertices beside the way a user of the two
// peers buffers on the ground: PROJ projects the line into an azimuthal-
// equidistant plane centred on its middle vertex, GEOS buffers it by 5000 m
// there (40 segments a quadrant, as above) and PROJ brings the outline back
// to degrees; the peer's projection is made once, outside the timing. The
// second argument is the peer's segments a quadrant (24, 40 or 48); the
// engine's outline is the same in every row. A polygon row does the same for
// a closed ring of about 110 km radius, 10^3 vertices, buffered outwards.
// And the geodesic buffer of a point, 100 km, beside a circle of as many
// GeographicLib Geodesic::Direct calls at the azimuths of the engine's
// outline vertices.
#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench/peers/geos_peer.h"
#include "bench/peers/side_by_side.h"
#include "common/numeric_constants.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/geodetic/buffer/geodesic_bufferer.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/support/peer_projection.h"
#include "tests/support/wgs84.h"

namespace {

using namespace Kaldo_pelltide::Geometry;
namespace Bench = Kaldo_pelltide::Bench;

// From Lisbon eastwards: steps of about 0.01 degree in a slowly turning
// direction that keeps heading east.
std::vector<Point_2D> wiggly_line_(int n) {
  std::mt19937_64 rng(2026);
  std::normal_distribution<double> turn(0, 0.3);
  std::vector<Point_2D> v(static_cast<size_t>(n));
  double lon = -9.1, lat = 38.7, heading = 0.3;
  for (Point_2D& p : v) {
    p = {lon, lat};
    heading = 0.7 * heading + turn(rng);  // pulled back towards east
    lon += 0.01 * std::cos(heading) / std::cos(lat * 0.017453292519943295);
    lat += 0.01 * std::sin(heading);
  }
  return v;
}

// About the ring of radius 1 degree around Madrid, its radius jagged by up
// to ±0.005 degree (about the vertex spacing at 10^3) at every vertex.
std::vector<Point_2D> jagged_ring_(int n) {
  std::mt19937_64 rng(2026);
  std::uniform_real_distribution<double> jag(-0.005, 0.005);
  std::vector<Point_2D> v(static_cast<size_t>(n));
  const double lon = -3.7, lat = 40.4;
  for (int i = 0; i < n; ++i) {
    const double angle = -Kaldo_pelltide::Common::two_pi * i / n;  // clockwise: the outer ring
    const double r = 1 + jag(rng);
    v[size_t(i)] = {lon + r * std::cos(angle) / std::cos(lat * 0.017453292519943295), lat + r * std::sin(angle)};
  }
  return v;
}

// The engine's side of the line and polygon benchmarks: the 5 km geodesic
// buffer of the line (or ring) through the vertices, as a user calls it,
// counting its vertices.
class Engine_line_buffer {
 public:
  explicit Engine_line_buffer(const std::vector<Point_2D>& vertices, bool ring = false)
      : wgs_(Spatial_reference::create(4326)) {
    std::shared_ptr<Multi_path> path;
    if (ring) {
      path = std::make_shared<Polygon>();
    } else {
      path = std::make_shared<Polyline>();
    }
    path->start_path(vertices[0]);
    for (size_t i = 1; i < vertices.size(); ++i) path->line_to(vertices[i]);
    line_ = path;
  }
  void operator()() {
    const auto result = Geodesic_bufferer::buffer(line_, wgs_, Geodetic_curve::geodesic, 5000, std::nan(""), nullptr);
    vertices = static_cast<const Multi_vertex_geometry&>(*result).get_point_count();
  }
  int vertices = 0;

 private:
  std::shared_ptr<Multi_path> line_;
  std::shared_ptr<Spatial_reference> wgs_;
};

void geodesic_buffer_vs_geos_planar_buffer(benchmark::State& state) {
  const std::vector<Point_2D> vertices = wiggly_line_(int(state.range(0)));
  Engine_line_buffer engine(vertices);
  const Bench::Geos_geometry peer_line = Bench::geos_line_string(vertices);
  int peer_vertices = 0;
  Bench::side_by_side(state, engine, [&] {
    const Bench::Geos_geometry result(GEOSBuffer_r(Bench::geos(), peer_line.get(), 0.045, 40));
    peer_vertices = GEOSGetNumCoordinates_r(Bench::geos(), result.get());
  });
  state.counters["engine_vertices"] = engine.vertices;
  state.counters["peer_vertices"] = peer_vertices;
}

// The polygon (GEOS, in the projected plane) with every ring taken back to
// degrees by the projection's inverse, as a new GEOS polygon.
Bench::Geos_geometry unprojected_polygon(const GEOSGeometry* polygon,
                                         const Kaldo_pelltide::Test_support::Peer_projection& plane,
                                         std::vector<double>& work) {
  GEOSContextHandle_t h = Bench::geos();
  auto ring_back = [&](const GEOSGeometry* ring) {
    const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(h, ring);
    unsigned size = 0;
    GEOSCoordSeq_getSize_r(h, sequence, &size);
    work.resize(2 * size_t(size));
    GEOSCoordSeq_copyToBuffer_r(h, sequence, work.data(), 0, 0);
    plane.inverse(&work);
    for (double& v : work) v *= Kaldo_pelltide::Common::degrees_per_radian;
    return GEOSGeom_createLinearRing_r(h, GEOSCoordSeq_copyFromBuffer_r(h, work.data(), size, 0, 0));
  };
  const int holes = GEOSGetNumInteriorRings_r(h, polygon);
  std::vector<GEOSGeometry*> inner(static_cast<size_t>(holes));
  for (int i = 0; i < holes; ++i) inner[size_t(i)] = ring_back(GEOSGetInteriorRingN_r(h, polygon, i));
  GEOSGeometry* outer = ring_back(GEOSGetExteriorRing_r(h, polygon));
  return Bench::Geos_geometry(GEOSGeom_createPolygon_r(h, outer, inner.data(), unsigned(holes)));
}

// The engine's buffer of vertices (a line, or a ring) beside the peer's:
// into the azimuthal-equidistant plane of the middle vertex, GEOS's buffer
// there with quadrant_segments, and back to degrees.
void versus_azimuthal_equidistant_(benchmark::State& state, const std::vector<Point_2D>& vertices, bool ring,
                                   int quadrant_segments) {
  Engine_line_buffer engine(vertices, ring);
  const Point_2D middle = vertices[vertices.size() / 2];
  const Kaldo_pelltide::Test_support::Peer_projection plane(
      "+proj=aeqd +ellps=WGS84 +lat_0=" + std::to_string(middle.y) + " +lon_0=" + std::to_string(middle.x));
  if (!plane.valid()) {
    state.SkipWithError("the peer cannot make the projection");
    return;
  }
  std::vector<double> in_plane, work;
  int peer_vertices = 0;
  Bench::side_by_side(state, engine, [&] {
    const size_t n = vertices.size() + (ring ? 1 : 0);  // a ring is closed
    in_plane.resize(2 * n);
    for (size_t i = 0; i < n; ++i) {
      const Point_2D& v = vertices[i % vertices.size()];
      in_plane[2 * i] = v.x * Kaldo_pelltide::Common::radians_per_degree;
      in_plane[2 * i + 1] = v.y * Kaldo_pelltide::Common::radians_per_degree;
    }
    plane.forward(&in_plane);
    GEOSContextHandle_t h = Bench::geos();
    GEOSCoordSequence* const sequence = GEOSCoordSeq_copyFromBuffer_r(h, in_plane.data(), unsigned(n), 0, 0);
    const Bench::Geos_geometry projected(
        ring ? GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, sequence), nullptr, 0)
             : GEOSGeom_createLineString_r(h, sequence));
    const Bench::Geos_geometry buffered(GEOSBuffer_r(h, projected.get(), 5000, quadrant_segments));
    const Bench::Geos_geometry result = unprojected_polygon(buffered.get(), plane, work);
    peer_vertices = GEOSGetNumCoordinates_r(h, result.get());
  });
  state.counters["engine_vertices"] = engine.vertices;
  state.counters["peer_vertices"] = peer_vertices;
}

void geodesic_buffer_vs_azimuthal_equidistant_geos_buffer(benchmark::State& state) {
  versus_azimuthal_equidistant_(state, wiggly_line_(int(state.range(0))), false, int(state.range(1)));
}

void geodesic_polygon_buffer_vs_azimuthal_equidistant_geos_buffer(benchmark::State& state) {
  versus_azimuthal_equidistant_(state, jagged_ring_(int(state.range(0))), true, int(state.range(1)));
}

void geodesic_point_buffer_vs_direct_circle(benchmark::State& state) {
  const double radius = double(state.range(0));
  const Point_2D centre{-9.1, 38.7};
  const auto point = std::make_shared<Point>(centre);
  const auto wgs = Spatial_reference::create(4326);
  const GeographicLib::Geodesic earth(Kaldo_pelltide::Test_support::wgs84_a, Kaldo_pelltide::Test_support::wgs84_f);
  // The engine's outline, to count its vertices (the ring repeats none).
  const int n = static_cast<const Polygon&>(
                    *Geodesic_bufferer::buffer(point, wgs, Geodetic_curve::geodesic, radius, std::nan(""), nullptr))
                    .get_point_count();
  std::vector<Point_2D> peer(static_cast<size_t>(n));
  Bench::side_by_side(
      state,
      [&] {
        benchmark::DoNotOptimize(
            Geodesic_bufferer::buffer(point, wgs, Geodetic_curve::geodesic, radius, std::nan(""), nullptr));
      },
      [&] {
        for (int i = 0; i < n; ++i)
          earth.Direct(centre.y, centre.x, 360.0 * i / n, radius, peer[size_t(i)].y, peer[size_t(i)].x);
        benchmark::DoNotOptimize(peer.data());
      });
  state.counters["vertices"] = n;
}

}  // namespace

BENCHMARK(geodesic_buffer_vs_geos_planar_buffer)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(geodesic_buffer_vs_azimuthal_equidistant_geos_buffer)
    ->Args({1000, 40})
    ->Args({10000, 40})
    ->Args({1000, 24})
    ->Args({1000, 48})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(geodesic_polygon_buffer_vs_azimuthal_equidistant_geos_buffer)
    ->Args({1000, 24})
    ->Args({1000, 48})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(geodesic_point_buffer_vs_direct_circle)->Arg(100000)->Unit(benchmark::kMicrosecond);
