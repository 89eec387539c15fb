// The path pick of a 40-pixel box over 10^3, 10^4 and 10^5 polygon graphics
// (the argument; a square grid filled row by row) of one solid
// simple fill in a graphics layer bound to a map (512 x 512 pixels at one map
// unit per pixel, no GL: the path pick draws on the CPU), against GEOS on the
// same polygons and the same box in map units: an STR tree of the polygons
// (built once, as the layer keeps its graphics), queried with the box's
// envelope, each candidate tested with the prepared box's intersects.
//   path_pick_40px_box: the layer's pick(ids, path, 0) as a user calls it,
//     against the tree query and the prepared tests.
// Counters: engine_ns and peer_ns per pick, ratio = engine / peer; hits and
// peer_hits, the polygons each found (the engine draws, so a polygon that
// meets the box by less than a pixel may differ).
#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include "bench/peers/geos_peer.h"
#include "bench/peers/side_by_side.h"
#include "geometry/model/polygon.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/symbols/symbol.h"
#include "platform/raster/sk_path.h"

namespace {

using namespace Kaldo_pelltide;

constexpr int frame_size = 512;
constexpr int ring_vertices = 6;
constexpr float box_pixels = 40;

std::vector<std::vector<Geometry::Point_2D>> make_rings(int count) {
  const int grid = int(std::ceil(std::sqrt(double(count))));
  const double cell = double(frame_size) / grid;
  std::vector<std::vector<Geometry::Point_2D>> rings;
  for (int row = 0; row < grid; ++row) {
    for (int column = 0; column < grid && int(rings.size()) < count; ++column) {
      const double cx = (column + 0.5) * cell, cy = (row + 0.5) * cell, r = 0.4 * cell;
      std::vector<Geometry::Point_2D> ring;
      for (int i = 0; i < ring_vertices; ++i) {
        const double a = 2 * 3.14159265358979323846 * i / ring_vertices;
        ring.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
      }
      rings.push_back(std::move(ring));
    }
  }
  return rings;
}

struct Geos_side {
  explicit Geos_side(const std::vector<std::vector<Geometry::Point_2D>>& rings)
      : tree(GEOSSTRtree_create_r(Bench::geos(), 10)) {
    for (const auto& ring : rings) polygons.push_back(Bench::geos_polygon(ring));
    for (const auto& polygon : polygons) GEOSSTRtree_insert_r(Bench::geos(), tree, polygon.get(), polygon.get());
    // The tree is built by its first query, made here before any timing.
    pick(0, 0, 1, 1);
  }
  ~Geos_side() { GEOSSTRtree_destroy_r(Bench::geos(), tree); }

  struct Query {
    std::vector<const GEOSGeometry*> candidates;
  };
  // The number of polygons that meet the box.
  std::size_t pick(double xmin, double ymin, double xmax, double ymax) {
    const Bench::Geos_geometry box = Bench::geos_polygon(
        {Geometry::Point_2D(xmin, ymin), Geometry::Point_2D(xmax, ymin), Geometry::Point_2D(xmax, ymax),
         Geometry::Point_2D(xmin, ymax)});
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(Bench::geos(), box.get());
    Query query;
    GEOSSTRtree_query_r(
        Bench::geos(), tree, box.get(),
        [](void* item, void* data) {
          static_cast<Query*>(data)->candidates.push_back(static_cast<const GEOSGeometry*>(item));
        },
        &query);
    std::size_t hits = 0;
    for (const GEOSGeometry* candidate : query.candidates) {
      if (GEOSPreparedIntersects_r(Bench::geos(), prepared, candidate) == 1) ++hits;
    }
    GEOSPreparedGeom_destroy_r(Bench::geos(), prepared);
    return hits;
  }

  std::vector<Bench::Geos_geometry> polygons;
  GEOSSTRtree* tree;
};

struct Scene {
  std::shared_ptr<Map_renderer::Map> map =
      Map_renderer::Map::create(nullptr, nullptr, 96, 72, false, false, HAL::Frame_buffer::Color_byte_order::rgba,
                                nullptr, Cim_rasterizer::Color_RGBA());
  std::vector<std::vector<Geometry::Point_2D>> rings;
  std::shared_ptr<Map_renderer::Symbol> fill;
  std::shared_ptr<Map_renderer::Graphics_layer> layer;

  explicit Scene(int count) : rings(make_rings(count)) {
    {
      std::lock_guard<std::mutex> lock(map->map_lock());
      map->set_spatial_reference_(Geometry::Spatial_reference::create(3857));
      map->set_extent_(Geometry::Envelope_2D(0, 0, frame_size, frame_size));
    }
    map->set_size(frame_size, frame_size);
    // The factory's solid simple fill, made as a user makes one.
    fill = Map_renderer::Symbol_2D::create(Map_renderer::Symbol_type::simple_fill_symbol);
    if (!fill) return;
    fill->set_color(Cim_rasterizer::Color_RGBA(255, 0, 0, 255));
    layer = Map_renderer::Graphics_layer::create(nullptr);
    layer->initialize(Geometry::Spatial_reference::create(3857), nullptr, nullptr);
    map->add_layer(layer);
    std::vector<std::shared_ptr<Map_renderer::Graphic>> made;
    for (const auto& ring : rings) {
      auto polygon = std::make_shared<Geometry::Polygon>();
      polygon->start_path(ring[0].x, ring[0].y);
      for (std::size_t i = 1; i < ring.size(); ++i) polygon->line_to(ring[i].x, ring[i].y);
      made.push_back(Map_renderer::Graphic_2D::create(fill, polygon));
    }
    int first = 0, last = 0;
    layer->add_graphics(made, first, last);
    // The sequence builds on the workers finish before any timing.
    while (layer->processing_()) std::this_thread::yield();
  }
};

void BM_graphics_pick_path_pick_40px_box(benchmark::State& state) {
  Scene scene(int(state.range(0)));
  if (!scene.fill) {
    state.SkipWithError("the symbol factory makes no simple fill symbol");
    return;
  }
  Geos_side geos(scene.rings);
  // A 40-pixel box a little off the middle of the window (y down); in map
  // units y is turned up.
  const float left = 0.5f * frame_size - 17.3f, top = 0.5f * frame_size - 22.9f;
  SkPath box;
  box.addRect(left, top, left + box_pixels, top + box_pixels);
  const double xmin = left, xmax = left + box_pixels;
  const double ymin = frame_size - (top + box_pixels), ymax = frame_size - top;

  std::deque<int> ids;
  std::size_t engine_hits = 0, peer_hits = 0;
  Bench::side_by_side(
      state, [&] { engine_hits = scene.layer->pick(ids, box, 0); },
      [&] { peer_hits = geos.pick(xmin, ymin, xmax, ymax); });
  state.counters["hits"] = double(engine_hits);
  state.counters["peer_hits"] = double(peer_hits);
}
BENCHMARK(BM_graphics_pick_path_pick_40px_box)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
