// Envelope searches of the spatial SQL extension against direct peers on the
// same data in one process:
//  - st_vtspindex_interface over 10^6 indexed points of a geodatabase-style
//    table against the same R*Tree queried directly with the same widened
//    envelope (goal: ratio at most 1.5);
//  - st_gpvtspindex_interface over a 10^6-feature GeoPackage written by
//    GDAL's ogr2ogr against OGR reading that file with a spatial filter
//    (goal: at most 1.0).
// Each round runs 50 searches of 0.5 x 0.5 degrees spread over the data.
#include <benchmark/benchmark.h>
#include <gdal.h>
#include <ogr_api.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "geodatabase/storage/sqlite_functions.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/formats/vq/operator_export_to_vq_shape.h"
#include "geometry/model/envelope.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/storage/byte_buffer.h"

namespace Kaldo_pelltide {
namespace Bench {
namespace {

constexpr int points_ = 1000000;
constexpr int searches_ = 50;
constexpr double search_size_ = 0.5;

// The i-th point of the data: a 1000 x 1000 grid over 0..100 with a jitter.
void point_(int i, double* x, double* y) {
  *x = (i % 1000) * 0.1 + (i * 7 % 13) * 0.001;
  *y = (i / 1000) * 0.1 + (i * 11 % 17) * 0.001;
}

void search_box_(int k, double* xmin, double* ymin) {
  *xmin = (k * 37 % 199) * 0.5;
  *ymin = (k * 53 % 197) * 0.5;
}

std::string temp_dir_() {
  char name[] = "/tmp/pelltide_bench_spindex_XXXXXX";
  return ::mkdtemp(name);
}

// Aborts with SQLite's message when a call did not give the expected code.
void check_(sqlite3* db, int rc, int expected, const char* what) {
  if (rc != expected) {
    std::fprintf(stderr, "%s: %d %s\n", what, rc, db != nullptr ? sqlite3_errmsg(db) : "");
    std::abort();
  }
}

void exec_(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql.c_str(), message != nullptr ? message : "");
    std::abort();
  }
}

std::vector<unsigned char> vq_(const Geometry::Geometry& g, const Geometry::Spatial_reference_precision_descriptor& d) {
  const auto blob = Geometry::export_to_vq_shape_function(&g, 4326, d, nullptr, nullptr);
  const auto* bytes = reinterpret_cast<const unsigned char*>(blob->data());
  return std::vector<unsigned char>(bytes, bytes + blob->size());
}

// The R*Tree's widening of an envelope, as the virtual table applies it.
void widen_(double v[4]) {
  double error = 0;
  for (int i = 0; i < 4; ++i) error = std::max(error, std::fabs(v[i] - double(float(v[i]))));
  const double d = error < 1.1920928955078125e-7 ? 2.384185791015625e-7 : 2 * error;
  v[0] -= d;
  v[1] -= d;
  v[2] += d;
  v[3] += d;
}

// Runs the engine's prepared search once per shape; the rows it found.
long long engine_search_(sqlite3_stmt* engine, const std::vector<std::vector<unsigned char>>& shapes) {
  long long rows = 0;
  for (const auto& shape : shapes) {
    sqlite3* db = sqlite3_db_handle(engine);
    check_(db, sqlite3_bind_blob(engine, 1, shape.data(), static_cast<int>(shape.size()), SQLITE_STATIC), SQLITE_OK,
           "bind");
    int rc;
    while ((rc = sqlite3_step(engine)) == SQLITE_ROW) rows += sqlite3_column_int64(engine, 0) > 0;
    check_(db, rc, SQLITE_DONE, "engine search");
    check_(db, sqlite3_reset(engine), SQLITE_OK, "reset");
  }
  return rows;
}

void BM_vtspindex_search(benchmark::State& state) {
  Geodatabase::Sqlite::initialize_process();
  const std::string dir = temp_dir_();
  sqlite3* db = nullptr;
  check_(db, sqlite3_open((dir + "/points.db").c_str(), &db), SQLITE_OK, "open");
  exec_(db, "select CreateOGCTables(); create table pts (name text)");
  exec_(db, "select AddGeometryColumn(NULL, 'pts', 'shape', 4326, 'point')");
  Geometry::Spatial_reference_precision_descriptor grid;
  Geometry::Spatial_reference::create(4326)->query_precision_descriptor(grid);
  exec_(db, "begin");
  sqlite3_stmt* insert = nullptr;
  check_(db, sqlite3_prepare_v2(db, "insert into pts (shape) values (?)", -1, &insert, nullptr), SQLITE_OK, "insert");
  for (int i = 0; i < points_; ++i) {
    double x, y;
    point_(i, &x, &y);
    const auto blob = vq_(Geometry::Point(x, y), grid);
    check_(db, sqlite3_bind_blob(insert, 1, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT), SQLITE_OK,
           "bind");
    check_(db, sqlite3_step(insert), SQLITE_DONE, "insert");
    check_(db, sqlite3_reset(insert), SQLITE_OK, "reset");
  }
  sqlite3_finalize(insert);
  exec_(db, "commit");
  exec_(db, "select CreateSpatialIndex(NULL, 'pts', 'shape', 'RTREEXY')");

  std::vector<std::vector<unsigned char>> shapes;
  std::vector<std::array<double, 4>> boxes;
  for (int k = 0; k < searches_; ++k) {
    double x, y;
    search_box_(k, &x, &y);
    // The VQ writer takes polygons, not envelopes.
    Geometry::Polygon box;
    box.add_envelope(Geometry::Envelope(x, y, x + search_size_, y + search_size_), false);
    shapes.push_back(vq_(box, grid));
    // The envelope as the blob stores it, widened as the filter widens it.
    double v[4] = {x, y, x + search_size_, y + search_size_};
    widen_(v);
    boxes.push_back({v[0], v[1], v[2], v[3]});
  }
  sqlite3_stmt* engine = nullptr;
  check_(db,
         sqlite3_prepare_v2(db, "select rowid from st_vtspindex_interface where f_table_name = 'pts' and filter_shape = ?",
                            -1, &engine, nullptr),
         SQLITE_OK, "engine search");
  sqlite3_stmt* peer = nullptr;
  check_(db,
         sqlite3_prepare_v2(db, "select pkid from st_spindex__pts_shape where minx <= ? and maxx >= ? and miny <= ? and "
                                "maxy >= ?",
                            -1, &peer, nullptr),
         SQLITE_OK, "R*Tree search");
  long long engine_rows = 0, peer_rows = 0;
  side_by_side(
      state,
      [&] { engine_rows += engine_search_(engine, shapes); },
      [&] {
        for (const auto& b : boxes) {
          // maxx, minx, maxy, miny of the widened box.
          const double values[4] = {b[2], b[0], b[3], b[1]};
          for (int i = 0; i < 4; ++i) check_(db, sqlite3_bind_double(peer, i + 1, values[i]), SQLITE_OK, "bind");
          int rc;
          while ((rc = sqlite3_step(peer)) == SQLITE_ROW) peer_rows += sqlite3_column_int64(peer, 0) > 0;
          check_(db, rc, SQLITE_DONE, "R*Tree search");
          check_(db, sqlite3_reset(peer), SQLITE_OK, "reset");
        }
      });
  if (engine_rows != peer_rows) state.SkipWithError("the two sides found different rows");
  state.counters["rows_per_search"] = double(engine_rows) / double(state.iterations() * searches_) * 2;
  sqlite3_finalize(engine);
  sqlite3_finalize(peer);
  sqlite3_close(db);
  std::remove((dir + "/points.db").c_str());
  ::rmdir(dir.c_str());
}
BENCHMARK(BM_vtspindex_search)->Unit(benchmark::kMillisecond);

// A GeoPackage polygon blob of the box, with its envelope in the header.
std::vector<unsigned char> gp_box_(double x0, double y0, double x1, double y1) {
  std::vector<unsigned char> b = {'G', 'P', 0, 3};
  const int srs = 4326;
  auto put = [&](const void* p, size_t n) {
    const auto* c = static_cast<const unsigned char*>(p);
    b.insert(b.end(), c, c + n);
  };
  put(&srs, 4);
  for (double v : {x0, x1, y0, y1}) put(&v, 8);
  const unsigned char head[] = {1, 3, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0};
  put(head, sizeof head);
  for (double v : {x0, y0, x1, y0, x1, y1, x0, y1, x0, y0}) put(&v, 8);
  return b;
}

void BM_gpvtspindex_search_against_ogr(benchmark::State& state) {
  // GDAL's start-up of SpatiaLite (on the first GeoPackage it opens) empties
  // SQLite's automatic extensions; the set-up registers the spatial SQL again
  // for the connections of later runs.
  Geodatabase::Sqlite::initialize_process();
  const std::string dir = temp_dir_();
  {
    std::ofstream csv(dir + "/points.csv");
    csv << "id,WKT\n";
    for (int i = 0; i < points_; ++i) {
      double x, y;
      point_(i, &x, &y);
      csv << i << ",POINT (" << x << ' ' << y << ")\n";
    }
  }
  const std::string file = dir + "/points.gpkg";
  const std::string command = "ogr2ogr -f GPKG " + file + " " + dir + "/points.csv -nln pts -a_srs EPSG:4326 -gt 65536";
  if (std::system(command.c_str()) != 0) {
    state.SkipWithError("ogr2ogr failed");
    return;
  }
  sqlite3* db = nullptr;
  check_(db, sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK, "open");
  sqlite3_stmt* engine = nullptr;
  check_(db,
         sqlite3_prepare_v2(db, "select rowid from st_gpvtspindex_interface where f_geometry_column = 'geom' and "
                                "f_table_name = 'pts' and filter_shape = ?",
                            -1, &engine, nullptr),
         SQLITE_OK, "engine search");
  GDALAllRegister();
  GDALDatasetH dataset = GDALOpenEx(file.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
  OGRLayerH layer = dataset != nullptr ? GDALDatasetGetLayerByName(dataset, "pts") : nullptr;
  if (engine == nullptr || layer == nullptr) {
    state.SkipWithError("cannot read the GeoPackage");
    return;
  }
  std::vector<std::vector<unsigned char>> shapes;
  std::vector<std::array<double, 4>> boxes;
  for (int k = 0; k < searches_; ++k) {
    double x, y;
    search_box_(k, &x, &y);
    shapes.push_back(gp_box_(x, y, x + search_size_, y + search_size_));
    boxes.push_back({x, y, x + search_size_, y + search_size_});
  }
  long long engine_rows = 0, peer_rows = 0;
  side_by_side(
      state,
      [&] { engine_rows += engine_search_(engine, shapes); },
      [&] {
        for (const auto& b : boxes) {
          OGR_L_SetSpatialFilterRect(layer, b[0], b[1], b[2], b[3]);
          OGR_L_ResetReading(layer);
          while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
            peer_rows += OGR_F_GetFID(f) > 0;
            OGR_F_Destroy(f);
          }
        }
      });
  state.counters["rows_per_search"] = double(engine_rows) / double(state.iterations() * searches_) * 2;
  state.counters["peer_rows_per_search"] = double(peer_rows) / double(state.iterations() * searches_) * 2;
  GDALClose(dataset);
  sqlite3_finalize(engine);
  sqlite3_close(db);
  std::remove(file.c_str());
  std::remove((dir + "/points.csv").c_str());
  ::rmdir(dir.c_str());
}
BENCHMARK(BM_gpvtspindex_search_against_ogr)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Bench
}  // namespace Kaldo_pelltide
