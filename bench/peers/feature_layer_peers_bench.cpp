// A feature layer of 10^5 polygons (a 400 x 250 grid of quads over 1024 x
// 1024 map units, one red solid fill with a one-pixel black outline) in a
// feature cache file, against peers on the same polygons:
//   draw_cold: the cache opened anew, a layer made over its source and
//     added to the map, and pulsed until its 1024 x 1024 frame is drawn on
//     headless GL (workers, loader, chunks, upload), against Mapnik opening
//     the same SQLite file through its sqlite input (a WKB copy of the
//     polygons in a table of the same file) and drawing the same fill and
//     outline into a 1024 x 1024 image with its AGG renderer. Wall time
//     (wall_ratio) is the measure: the engine draws on other threads.
//     memory_ratio: the heap the open cache and the drawn layer hold (glibc's
//     in-use bytes after the frame, less before; on a second opening, so the
//     map's first-frame state is not counted) over the bytes of the rows'
//     geometry blobs; layer_heap_bytes the same before the frame (the cache
//     and the layer alone), drawn_heap_bytes after it (with the pass image
//     and its chunks).
//   pick_40px_box: the layer's path pick of a 40-pixel box as a user calls
//     it, against GEOS's STR tree of the polygons (built once) queried with
//     the box and each candidate tested with the prepared box's intersects.
//     The engine finds a row of 16 quads more (176 against 160): their top
//     edge lies a tenth of a pixel below the box, and their one-pixel
//     outline, which GEOS does not see, reaches half a pixel over it.
//     peer_hits_with_outline is GEOS's count for the box grown by that half
//     pixel; a count other than the engine's stops the benchmark.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <mapnik/agg_renderer.hpp>
#include <mapnik/color.hpp>
#include <mapnik/datasource_cache.hpp>
#include <mapnik/feature_type_style.hpp>
#include <mapnik/image.hpp>
#include <mapnik/layer.hpp>
#include <mapnik/map.hpp>
#include <mapnik/params.hpp>
#include <mapnik/rule.hpp>
#include <mapnik/symbolizer.hpp>

#include "bench/peers/geos_peer.h"
#include "bench/peers/side_by_side.h"
#include "common/json_value.h"
#include "geometry/model/polygon.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/device/device.h"
#include "map_renderer/canvas/canvas_drawable.h"
#include "map_renderer/canvas/image_drawable.h"
#include "map_renderer/core/layer_manager.h"
#include "map_renderer/core/map.h"
#include "map_renderer/features/feature_cache_transaction.h"
#include "map_renderer/features/feature_source.h"
#include "map_renderer/features/feature_source_layer.h"
#include "platform/raster/sk_path.h"
#include "tests/support/gl_harness.h"

namespace {

using namespace Kaldo_pelltide;
namespace mr = Map_renderer;

constexpr int frame_size = 1024;
constexpr int columns = 400;
constexpr int rows = 250;
constexpr double cell_w = double(frame_size) / columns;
constexpr double cell_h = double(frame_size) / rows;
constexpr float box_pixels = 40;
constexpr double outline_points = 0.75;  // the outline's width in k_description
// A pixel row (top down) through the middle of a row of quads.
constexpr int scan_row = int(frame_size - (rows / 2 + 0.5) * cell_h);

const char* const k_description = R"({"id": 0, "name": "Cells", "type": "Feature Layer",
  "geometryType": "kaldoGeometryPolygon", "objectIdField": "OBJECTID", "capabilities": "Create,Query,Update,Editing",
  "extent": {"xmin": 0, "ymin": 0, "xmax": 1024, "ymax": 1024, "spatialReference": {"wkid": 3857}},
  "drawingInfo": {"renderer": {"type": "simple", "symbol": {"type": "kaldoSFS", "style": "kaldoSFSSolid",
      "color": [255, 0, 0, 255],
      "outline": {"type": "kaldoSLS", "style": "kaldoSLSSolid", "color": [0, 0, 0, 255], "width": 0.75}}}},
  "fields": [{"name": "OBJECTID", "type": "kaldoFieldTypeOID", "editable": false, "nullable": false},
             {"name": "Shape", "type": "kaldoFieldTypeGeometry", "editable": true}]})";

// The quad of a cell, inset by a fifth of the cell.
std::vector<Geometry::Point_2D> quad(int column, int row) {
  const double x0 = column * cell_w + 0.2 * cell_w, x1 = (column + 1) * cell_w - 0.2 * cell_w;
  const double y0 = row * cell_h + 0.2 * cell_h, y1 = (row + 1) * cell_h - 0.2 * cell_h;
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

void put_u32(std::string& out, std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
void put_f64(std::string& out, double v) { out.append(reinterpret_cast<const char*>(&v), 8); }

// Little-endian WKB of a one-ring polygon.
std::string wkb_polygon(const std::vector<Geometry::Point_2D>& ring) {
  std::string out(1, '\1');
  put_u32(out, 3);
  put_u32(out, 1);
  put_u32(out, std::uint32_t(ring.size() + 1));
  for (std::size_t i = 0; i <= ring.size(); ++i) {
    put_f64(out, ring[i % ring.size()].x);
    put_f64(out, ring[i % ring.size()].y);
  }
  return out;
}

// The cache file with the layer's rows and, in the same file, the WKB table
// Mapnik reads. Made once per process.
struct Fixture {
  std::string dir = std::filesystem::temp_directory_path() / ("pelltide_flayer_bench_" + std::to_string(::getpid()));
  std::string path = dir + "/cells.geodatabase";
  double blob_bytes = 0;

  Fixture() {
    std::filesystem::create_directories(dir);
    {
      auto cache = mr::Feature_cache::create(path, false);
      cache->insert_feature_source(std::make_shared<Common::JSON_object>(k_description), 0,
                                   Geometry::Spatial_reference::create(3857));
      auto source = cache->get_feature_sources()[0];
      mr::Feature_cache::Transaction transaction(cache);
      for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
          const auto ring = quad(column, row);
          auto polygon = std::make_shared<Geometry::Polygon>();
          polygon->start_path(ring[0].x, ring[0].y);
          for (std::size_t i = 1; i < ring.size(); ++i) polygon->line_to(ring[i].x, ring[i].y);
          mr::Feature_cache::Data_source::Field_values values;
          values["Shape"] = std::shared_ptr<Geometry::Geometry>(polygon);
          source->insert_row_(values, false);
        }
      }
      transaction.commit();
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "create table peer_cells (fid integer primary key, geom blob)", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert into peer_cells (geom) values (?)", -1, &insert, nullptr);
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        const std::string wkb = wkb_polygon(quad(column, row));
        sqlite3_bind_blob(insert, 1, wkb.data(), int(wkb.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
      }
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_stmt* sum = nullptr;
    sqlite3_prepare_v2(db, "select sum(length(Shape)) from Cells", -1, &sum, nullptr);
    if (sqlite3_step(sum) == SQLITE_ROW) blob_bytes = sqlite3_column_double(sum, 0);
    sqlite3_finalize(sum);
    sqlite3_close(db);
  }
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

Fixture& fixture() {
  static Fixture made;
  return made;
}

std::shared_ptr<mr::Map> make_map() {
  auto map = mr::Map::create(nullptr, nullptr, 96, 72, false, false, HAL::Frame_buffer::Color_byte_order::rgba,
                             nullptr, Cim_rasterizer::Color_RGBA());
  {
    std::lock_guard<std::mutex> lock(map->map_lock());
    map->set_spatial_reference_(Geometry::Spatial_reference::create(3857));
    map->set_extent_(Geometry::Envelope_2D(0, 0, frame_size, frame_size));
  }
  map->set_size(frame_size, frame_size);
  map->set_background(Cim_rasterizer::Color_RGBA(255, 255, 255, 255), Cim_rasterizer::Color_RGBA(0, 0, 0, 0), 0, 0,
                      true);
  return map;
}

// Mapnik's side: the same file, fill and outline, into an image.
struct Mapnik_side {
  Mapnik_side() { mapnik::datasource_cache::instance().register_datasources("/usr/lib/mapnik/3.1/input"); }
  std::size_t frame() {
    mapnik::Map map(frame_size, frame_size);
    map.set_background(mapnik::color(255, 255, 255));
    mapnik::feature_type_style style;
    mapnik::rule rule;
    mapnik::polygon_symbolizer fill;
    mapnik::put(fill, mapnik::keys::fill, mapnik::color(255, 0, 0));
    rule.append(std::move(fill));
    mapnik::line_symbolizer outline;
    mapnik::put(outline, mapnik::keys::stroke, mapnik::color(0, 0, 0));
    mapnik::put(outline, mapnik::keys::stroke_width, 1.0);
    rule.append(std::move(outline));
    style.add_rule(std::move(rule));
    map.insert_style("cells", std::move(style));
    mapnik::parameters p;
    p["type"] = "sqlite";
    p["file"] = fixture().path;
    p["table"] = "peer_cells";
    p["geometry_field"] = "geom";
    p["key_field"] = "fid";
    p["wkb_format"] = "generic";
    p["use_spatial_index"] = "false";
    p["auto_index"] = "false";
    p["extent"] = "0,0,1024,1024";
    mapnik::layer layer("cells");
    layer.set_datasource(mapnik::datasource_cache::instance().create(p));
    layer.add_style("cells");
    map.add_layer(layer);
    map.zoom_to_box(mapnik::box2d<double>(0, 0, frame_size, frame_size));
    mapnik::image_rgba8 image(frame_size, frame_size);
    mapnik::agg_renderer<mapnik::image_rgba8> renderer(map, image);
    renderer.apply();
    last_red = 0;
    for (int x = 0; x < frame_size; ++x) {
      const std::uint32_t pixel = image(x, scan_row);
      last_red += (pixel & 0xffffffu) != 0xffffffu ? 1 : 0;
    }
    return last_red;
  }
  std::size_t last_red = 0;
};

struct Gl_scene {
  Test_support::Gl_context context;
  Test_support::Gl_frame frame{frame_size, frame_size};
  std::shared_ptr<HAL::Device> device = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  std::shared_ptr<mr::Map> map = make_map();
  std::shared_ptr<mr::Feature_cache> cache;
  std::shared_ptr<mr::Feature_source_layer> layer;

  Gl_scene() { frame.bind(); }
  std::shared_ptr<mr::Canvas_drawable> drawable() const {
    for (const auto& item : map->layer_manager()->drawables()) {
      if (auto canvas = std::dynamic_pointer_cast<mr::Canvas_drawable>(item.drawable)) return canvas;
    }
    return nullptr;
  }
  void settle() {
    int quiet = 0;
    for (int i = 0; i < 1000000 && quiet < 2; ++i) {
      const bool published = map->on_pulse_();
      if (published) {
        frame.bind();
        map->draw(device);
      }
      const auto canvas = drawable();
      const bool busy = canvas && canvas->processing_();
      quiet = !published && !busy && i > 2 ? quiet + 1 : 0;
      if (busy) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    glFinish();
  }
  void release() {
    if (!layer) return;
    map->remove_layer(0);
    layer.reset();
    cache.reset();
    settle();
  }
  // Opens the cache anew and puts a layer over its source on the map.
  void open_layer() {
    release();
    cache = mr::Feature_cache::open(fixture().path, false);
    layer = mr::Feature_source_layer::create(nullptr);
    layer->initialize(cache->get_feature_sources()[0]);
    map->add_layer(layer);
  }
  // And draws the layer's first frame.
  void draw_cold() {
    open_layer();
    settle();
  }
  // Inked pixels along the scan row of the frame.
  std::size_t red_row() const {
    const Test_support::Rgba_image image = frame.read_back();
    std::size_t red = 0;
    for (int x = 0; x < frame_size; ++x) {
      const Test_support::Rgba c = image.at(x, scan_row);
      red += c.r != 255 || c.g != 255 || c.b != 255;
    }
    return red;
  }
};

double heap_in_use() {
  const struct mallinfo2 info = mallinfo2();
  return double(info.uordblks) + double(info.hblkhd);
}

void BM_feature_layer_draw_cold_1e5_polygons(benchmark::State& state) {
  setenv("LP_NUM_THREADS", "0", 0);  // before the context exists
  fixture();
  Gl_scene scene;
  Mapnik_side mapnik;
  // The heap the open cache and the drawn layer hold: measured on a second
  // opening, so that the map's own first-frame state (GL programs, textures
  // manager, the loader and worker pools) is not counted.
  scene.draw_cold();
  scene.release();
  const double before = heap_in_use();
  scene.open_layer();
  const double opened = heap_in_use() - before;
  scene.settle();
  const double held = heap_in_use() - before;
  const std::size_t engine_red = scene.red_row(), peer_red = mapnik.frame();
  if (engine_red == 0 || peer_red == 0) {
    const std::string message = "a side drew nothing: engine " + std::to_string(engine_red) + ", peer " +
                                std::to_string(peer_red) + " inked pixels on the scan row";
    state.SkipWithError(message.c_str());
    return;
  }
  Bench::side_by_side_frames(state, [&] { scene.draw_cold(); }, [&] { mapnik.frame(); });
  state.counters["engine_inked_px"] = double(scene.red_row());
  state.counters["peer_inked_px"] = double(mapnik.last_red);
  state.counters["layer_heap_bytes"] = opened;
  state.counters["drawn_heap_bytes"] = held;
  state.counters["blob_bytes"] = fixture().blob_bytes;
  state.counters["memory_ratio"] = held / fixture().blob_bytes;
}
BENCHMARK(BM_feature_layer_draw_cold_1e5_polygons)->Unit(benchmark::kMillisecond)->MinTime(3.0);

struct Geos_side {
  Geos_side() : tree(GEOSSTRtree_create_r(Bench::geos(), 10)) {
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) polygons.push_back(Bench::geos_polygon(quad(column, row)));
    }
    for (const auto& polygon : polygons) GEOSSTRtree_insert_r(Bench::geos(), tree, polygon.get(), polygon.get());
    pick(0, 0, 1, 1);  // the tree is built by its first query
  }
  ~Geos_side() { GEOSSTRtree_destroy_r(Bench::geos(), tree); }
  std::size_t pick(double xmin, double ymin, double xmax, double ymax) {
    const Bench::Geos_geometry box = Bench::geos_polygon(
        {Geometry::Point_2D(xmin, ymin), Geometry::Point_2D(xmax, ymin), Geometry::Point_2D(xmax, ymax),
         Geometry::Point_2D(xmin, ymax)});
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(Bench::geos(), box.get());
    std::vector<const GEOSGeometry*> candidates;
    GEOSSTRtree_query_r(
        Bench::geos(), tree, box.get(),
        [](void* item, void* data) {
          static_cast<std::vector<const GEOSGeometry*>*>(data)->push_back(static_cast<const GEOSGeometry*>(item));
        },
        &candidates);
    std::size_t hits = 0;
    for (const GEOSGeometry* candidate : candidates) hits += GEOSPreparedIntersects_r(Bench::geos(), prepared, candidate) == 1;
    GEOSPreparedGeom_destroy_r(Bench::geos(), prepared);
    return hits;
  }
  std::vector<Bench::Geos_geometry> polygons;
  GEOSSTRtree* tree;
};

void BM_feature_layer_pick_40px_box_1e5_polygons(benchmark::State& state) {
  fixture();
  std::shared_ptr<mr::Map> map = make_map();
  auto cache = mr::Feature_cache::open(fixture().path, false);
  auto layer = mr::Feature_source_layer::create(nullptr);
  layer->initialize(cache->get_feature_sources()[0]);
  map->add_layer(layer);
  Geos_side geos;
  const float left = 0.5f * frame_size - 17.3f, top = 0.5f * frame_size - 22.9f;
  SkPath box;
  box.addRect(left, top, left + box_pixels, top + box_pixels);
  const double xmin = left, xmax = left + box_pixels;
  const double ymin = frame_size - (top + box_pixels), ymax = frame_size - top;
  std::deque<long long> ids;
  std::size_t engine_hits = 0, peer_hits = 0;
  Bench::side_by_side(
      state,
      [&] {
        ids.clear();
        engine_hits = layer->pick(ids, box, 0);
      },
      [&] { peer_hits = geos.pick(xmin, ymin, xmax, ymax); });
  // The outline's reach: half its width (0.75 points at 96 dpi, one pixel,
  // one map unit here) each way.
  const double reach = 0.5 * outline_points * 96 / 72;
  const std::size_t peer_hits_with_outline = geos.pick(xmin - reach, ymin - reach, xmax + reach, ymax + reach);
  if (peer_hits_with_outline != engine_hits) {
    const std::string message = "the engine picked " + std::to_string(engine_hits) + " rows, GEOS " +
                                std::to_string(peer_hits_with_outline) + " within the outline's reach";
    state.SkipWithError(message.c_str());
  }
  state.counters["hits"] = double(engine_hits);
  state.counters["peer_hits"] = double(peer_hits);
  state.counters["peer_hits_with_outline"] = double(peer_hits_with_outline);
  map->remove_layer(0);
}
BENCHMARK(BM_feature_layer_pick_40px_box_1e5_polygons)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
