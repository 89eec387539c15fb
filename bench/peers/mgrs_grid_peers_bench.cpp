// An MGRS grid layer computing its lines and labels for a 1024 x 1024 view of
// a Web Mercator map at 1:25,000 and at 1:1,000,000 (every level in range,
// from scratch each round), against GeographicLib converting the same grid
// nodes (the vertices of the engine's lines) to MGRS and back.
#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/core/map.h"
#include "map_renderer/grids/grid_layer.h"
#include "map_renderer/grids/projection_cache.h"
#include "map_renderer/view/display_properties.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
namespace mr = Kaldo_pelltide::Map_renderer;
namespace geo = Kaldo_pelltide::Geometry;

// Both conversions below use this one radius in metres, so each undoes the other; changing it in
// one alone would shift every node handed to the peer.
constexpr double c_mgrs_bench_radius = 6378137.0;
constexpr double c_mgrs_bench_pi = 3.14159265358979323846;

// Spherical Web Mercator from degrees: 10 E 48 N gives about x = 1113195, y = 6106855. The
// division by 360 turns the latitude into half its angle in radians, as the tangent needs.
geo::Point_2D mgrs_bench_mercator(double lon, double lat) {
  return geo::Point_2D(lon * c_mgrs_bench_pi / 180 * c_mgrs_bench_radius,
                       c_mgrs_bench_radius * std::log(std::tan(c_mgrs_bench_pi / 4 + lat * c_mgrs_bench_pi / 360)));
}

// Takes absolute map coordinates in metres, not offsets from the world origin, and hands back
// degrees.
void mgrs_bench_degrees(const geo::Point_2D& p, double& lon, double& lat) {
  lon = p.x / c_mgrs_bench_radius * 180 / c_mgrs_bench_pi;
  lat = (2 * std::atan(std::exp(p.y / c_mgrs_bench_radius)) - c_mgrs_bench_pi / 2) * 180 / c_mgrs_bench_pi;
}

struct Mgrs_bench_grid {
  explicit Mgrs_bench_grid(double scale) {
    map = mr::Map::create(nullptr, nullptr, 96, 72, false, false,
                          Kaldo_pelltide::HAL::Frame_buffer::Color_byte_order::rgba, nullptr, {0, 0, 0, 255});
    {
      // The spatial reference is set under the map's lock, and the inner scope releases it before
      // the renderers are initialised.
      std::lock_guard<std::mutex> lock(map->map_lock());
      map->set_spatial_reference_(geo::Spatial_reference::create(3857));
    }
    layer = mr::Grid_layer::create(3, -1);
    cache = mr::Projection_cache::create(geo::Spatial_reference::create(3857));
    // All renderers share one projection cache, made for the same reference (3857) as the map.
    for (const auto& renderer : layer->renderers()) renderer->init(map.get(), cache);
    // 10 E 48 N, metres at 96 pixels per inch.
    display = mr::Display_properties::create(39.37, mgrs_bench_mercator(10, 48), scale, 0, 1024, 1024, 96);
    display->set_world_origin(mgrs_bench_mercator(10, 48));
  }
  // Every renderer from scratch; the vertices and labels made.
  std::size_t compute(bool record, std::vector<geo::Point_2D>* vertices) {
    std::size_t made = 0;
    for (const auto& renderer : layer->renderers()) {
      // Properties are applied anew ahead of each calculation, so the timed rounds repeat this
      // step too.
      renderer->apply_properties({});
      mr::Grid_renderer::Grid_sequences sequences(map->vector_pipeline(), display->world_origin(), -1);
      // Must be set before calculate, which fills the recorded vertices read below.
      sequences.record = record;
      renderer->calculate(display, &sequences);
      made += static_cast<std::size_t>(sequences.line_count + sequences.label_count);
      if (vertices) vertices->insert(vertices->end(), sequences.recorded_vertices.begin(), sequences.recorded_vertices.end());
    }
    return made;
  }
  // Declared first and so released last: the renderers were given a raw pointer to this map.
  std::shared_ptr<mr::Map> map;
  std::shared_ptr<mr::Grid_layer> layer;
  std::shared_ptr<mr::Projection_cache> cache;
  std::shared_ptr<mr::Display_properties> display;
};

void mgrs_grid_against_peer_(benchmark::State& state, double scale) {
  Mgrs_bench_grid grid(scale);
  std::vector<geo::Point_2D> vertices;
  // An empty grid would leave the peer timing a loop over nothing.
  if (grid.compute(true, &vertices) == 0 || vertices.empty()) std::abort();
  std::vector<std::pair<double, double>> nodes;
  for (const auto& v : vertices) {
    double lon = 0;
    double lat = 0;
    mgrs_bench_degrees(v, lon, lat);
    // Latitude goes first, the order in which UTMUPS::Forward takes the pair. Vertices shared by
    // several lines stay repeated.
    nodes.emplace_back(lat, lon);
  }
  std::size_t check = 0;
  // The engine's timed rounds neither record nor copy vertices; the nodes were gathered once
  // beforehand.
  Bench::side_by_side(
      state, [&] { check += grid.compute(false, nullptr); },
      [&] {
        std::string text;
        for (const auto& node : nodes) {
          int zone = 0;
          bool northp = false;
          double x = 0;
          double y = 0;
          GeographicLib::UTMUPS::Forward(node.first, node.second, zone, northp, x, y);
          // Precision 5 means five digits each of easting and northing, to the metre: in zone 32
          // the text has 2 + 1 + 2 + 10 = 15 characters. Passing the latitude spares the library
          // working out the band from x and y.
          GeographicLib::MGRS::Forward(zone, northp, x, y, node.first, 5, text);
          int prec = 0;
          GeographicLib::MGRS::Reverse(text, zone, northp, x, y, prec);
          // Uses the results of both conversions, so neither can be dropped as dead code.
          check += text.size() + static_cast<std::size_t>(prec);
        }
      });
  state.counters["nodes"] = static_cast<double>(nodes.size());
  benchmark::DoNotOptimize(check);
}

// At 96 pixels per inch a pixel is about 6.61 m here, so the view spans some 6.8 km.
void BM_mgrs_grid_1_to_25000(benchmark::State& state) { mgrs_grid_against_peer_(state, 25000); }
// A pixel is about 265 m here, and the view spans some 271 km.
void BM_mgrs_grid_1_to_1000000(benchmark::State& state) { mgrs_grid_against_peer_(state, 1000000); }

}  // namespace

BENCHMARK(BM_mgrs_grid_1_to_25000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_mgrs_grid_1_to_1000000)->Unit(benchmark::kMillisecond);
