// The feature cache against its peers on the same data, in one process:
//  - importing 10^5 point features of 10 attributes from a features JSON
//    file into a new cache file (its layer table, spatial index and service
//    item, in one cache transaction) against OGR's C interface reading the
//    same file with the driver it picks for it and writing a new GeoPackage
//    layer with a spatial index, in one transaction (goal: ratio at most 1.0);
//  - 10^4 attribute edits of a change-tracked layer through its data source
//    (capability check, the edit view's history rows, one notification per
//    row) against SQLite's own prepared statements making the same row
//    changes and history rows on a copy of the table (goal: at most 1.5);
//  - opening a cache of 10^5 point features with global ids (and closing
//    it) against SQLite opening the same file and running the page check
//    the open runs, PRAGMA quick_check(1). The counters quick_check_ms and
//    integrity_check_ms time SQLite's two checks of that file apart: the
//    full check on open was measured against its bound (the open within 2×
//    and under 100 ms) with them.
// Both sides write files in one temporary directory; removing them between
// rounds is not timed.
#include <benchmark/benchmark.h>
#include <cpl_string.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/peers/bench_files.h"
#include "bench/peers/side_by_side.h"
#include "common/date_time.h"
#include "common/json_parser.h"
#include "common/json_value.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/table.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/features/feature_cache_transaction.h"
#include "map_renderer/features/feature_source.h"

namespace Kaldo_pelltide {
namespace Bench {
namespace {

namespace mr = Map_renderer;

constexpr int import_features_ = 100000;
constexpr int edits_ = 10000;

const char points_layer_[] = R"({"id": 0, "name": "Points", "type": "Feature Layer",
  "geometryType": "kaldoGeometryPoint", "objectIdField": "OBJECTID", "capabilities": "Query,Editing",
  "extent": {"xmin": -180, "ymin": -90, "xmax": 180, "ymax": 90, "spatialReference": {"wkid": 4326}},
  "drawingInfo": {},
  "fields": [{"name": "OBJECTID", "type": "kaldoFieldTypeOID"},
             {"name": "NAME", "type": "kaldoFieldTypeString", "length": 40, "editable": true},
             {"name": "KIND", "type": "kaldoFieldTypeSmallInteger", "editable": true},
             {"name": "CODE", "type": "kaldoFieldTypeInteger", "editable": true},
             {"name": "DEPTH", "type": "kaldoFieldTypeDouble", "editable": true},
             {"name": "RATIO", "type": "kaldoFieldTypeSingle", "editable": true},
             {"name": "SEEN", "type": "kaldoFieldTypeDate", "editable": true},
             {"name": "OWNER", "type": "kaldoFieldTypeString", "length": 40, "editable": true},
             {"name": "NOTE", "type": "kaldoFieldTypeString", "length": 80, "editable": true},
             {"name": "COUNT", "type": "kaldoFieldTypeInteger", "editable": true}]})";

// The points layer with a global id field after its object id.
std::string points_layer_with_global_ids_() {
  std::string layer = points_layer_;
  const std::string oid = R"({"name": "OBJECTID", "type": "kaldoFieldTypeOID"},)";
  layer.insert(layer.find(oid) + oid.size(), R"( {"name": "GlobalID", "type": "kaldoFieldTypeGlobalID"},)");
  layer.insert(layer.find(R"("objectIdField")"), R"("globalIdField": "GlobalID", )");
  return layer;
}

// The features JSON a feature service answers a query with; the field
// aliases name the attributes, as the service writes them. With global ids,
// each feature has a distinct one.
std::string points_features_(int count, bool global_ids = false) {
  std::string text =
      R"({"objectIdFieldName": "OBJECTID", "geometryType": "kaldoGeometryPoint", "spatialReference": {"wkid": 4326},
 "fieldAliases": {"OBJECTID": "OBJECTID", "NAME": "NAME", "KIND": "KIND", "CODE": "CODE", "DEPTH": "DEPTH",
   "RATIO": "RATIO", "SEEN": "SEEN", "OWNER": "OWNER", "NOTE": "NOTE", "COUNT": "COUNT"},
 "features": [)";
  char feature[512];
  for (int i = 0; i < count; ++i) {
    std::snprintf(feature, sizeof feature,
                  R"(%s{"attributes": {"OBJECTID": %d, "NAME": "point %d", "KIND": %d, "CODE": %d, "DEPTH": %.3f,)"
                  R"( "RATIO": %.2f, "SEEN": %lld, "OWNER": "owner %d", "NOTE": "note for point %d", "COUNT": %d},)"
                  R"( "geometry": {"x": %.6f, "y": %.6f}})",
                  i ? ", " : "", i + 1, i, i % 7, i * 13, i * 0.25, (i % 100) / 100.0,
                  1262304000000LL + i * 60000LL, i % 50, i, i % 1000, -170.0 + (i % 3400) * 0.1,
                  -80.0 + (i / 3400) * 0.05);
    text += feature;
    if (global_ids) {
      char global_id[64];
      // Scattered over the index as a service's are.
      const unsigned scattered = static_cast<unsigned>(i) * 2654435761u;
      std::snprintf(global_id, sizeof global_id, R"(, "GlobalID": "{%08X-0000-4000-8000-%012d}")", scattered, i);
      text.insert(text.rfind(R"(, "NAME")"), global_id);
    }
  }
  return text + "]}";
}

void engine_import(const std::string& cache_path, const std::string& json_path,
                   const std::string& layer = points_layer_) {
  auto cache = mr::Feature_cache::create(cache_path, false);
  cache->insert_feature_source(std::make_shared<Common::JSON_object>(layer), 0,
                               Geometry::Spatial_reference::create(4326));
  {
    mr::Feature_cache::Transaction transaction(cache);
    cache->get_feature_sources().front()->import_features(json_path, false);
    transaction.commit();
  }
  auto db = cache->get_database();
  cache.reset();
  Geodatabase::Database::close(db);
}

void peer_import(const std::string& gpkg_path, const std::string& json_path) {
  GDALDatasetH source = GDALOpenEx(json_path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
  if (source == nullptr) std::abort();
  OGRLayerH in = GDALDatasetGetLayer(source, 0);
  GDALDriverH gpkg = GDALGetDriverByName("GPKG");
  GDALDatasetH target = GDALCreate(gpkg, gpkg_path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  char** options = CSLSetNameValue(nullptr, "SPATIAL_INDEX", "YES");
  OGRLayerH out = GDALDatasetCreateLayer(target, "Points", OGR_L_GetSpatialRef(in), wkbPoint, options);
  CSLDestroy(options);
  OGRFeatureDefnH in_definition = OGR_L_GetLayerDefn(in);
  for (int i = 0; i < OGR_FD_GetFieldCount(in_definition); ++i) {
    if (OGR_L_CreateField(out, OGR_FD_GetFieldDefn(in_definition, i), TRUE) != OGRERR_NONE) std::abort();
  }
  if (OGR_L_StartTransaction(out) != OGRERR_NONE) std::abort();
  OGRFeatureDefnH out_definition = OGR_L_GetLayerDefn(out);
  OGR_L_ResetReading(in);
  while (OGRFeatureH feature = OGR_L_GetNextFeature(in)) {
    OGRFeatureH copy = OGR_F_Create(out_definition);
    if (OGR_F_SetFrom(copy, feature, TRUE) != OGRERR_NONE) std::abort();
    if (OGR_L_CreateFeature(out, copy) != OGRERR_NONE) std::abort();
    OGR_F_Destroy(copy);
    OGR_F_Destroy(feature);
  }
  if (OGR_L_CommitTransaction(out) != OGRERR_NONE) std::abort();
  GDALClose(target);
  GDALClose(source);
}

void BM_import_point_features(benchmark::State& state) {
  GDALAllRegister();
  Bench_files dir("fcache");
  const std::string json_path = dir.file("points.json");
  std::ofstream(json_path) << points_features_(import_features_);
  side_by_side_prepared(
      state,
      [&] {
        dir.remove("points.geodatabase");
        dir.remove("points.gpkg");
      },
      [&] { engine_import(dir.file("points.geodatabase"), json_path); },
      [&] { peer_import(dir.file("points.gpkg"), json_path); });
}
BENCHMARK(BM_import_point_features)->Unit(benchmark::kMillisecond)->Iterations(4);

void feature_cache_bench_check_(sqlite3* db, int rc, const char* what) {
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
  std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
  std::abort();
}

// SQLite's open of the file with one check ("PRAGMA quick_check(1)" or
// "PRAGMA integrity_check(1)"), which must find the file sound.
void feature_cache_bench_sqlite_check_(const std::string& path, const char* check) {
  sqlite3* raw = nullptr;
  feature_cache_bench_check_(raw, sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), "open");
  sqlite3_stmt* statement = nullptr;
  feature_cache_bench_check_(raw, sqlite3_prepare_v2(raw, check, -1, &statement, nullptr), check);
  feature_cache_bench_check_(raw, sqlite3_step(statement), check);
  const auto* finding = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  if (finding == nullptr || std::string(finding) != "ok") std::abort();
  sqlite3_finalize(statement);
  sqlite3_close(raw);
}

void BM_open_point_cache(benchmark::State& state) {
  GDALAllRegister();
  Bench_files dir("fcache");
  const std::string json_path = dir.file("points.json");
  std::ofstream(json_path) << points_features_(import_features_, true);
  const std::string path = dir.file("points.geodatabase");
  engine_import(path, json_path, points_layer_with_global_ids_());
  const auto engine = [&] {
    auto cache = mr::Feature_cache::open(path, false);
    if (cache->get_feature_sources().size() != 1) std::abort();
    auto db = cache->get_database();
    cache.reset();
    Geodatabase::Database::close(db);
  };
  const auto peer = [&] { feature_cache_bench_sqlite_check_(path, "PRAGMA quick_check(1)"); };
  side_by_side(state, engine, peer);
  // The two checks on their own, outside the rounds.
  double quick = 0, full = 0;
  constexpr int checks = 5;
  for (int k = 0; k < checks; ++k) {
    double start = thread_seconds();
    feature_cache_bench_sqlite_check_(path, "PRAGMA quick_check(1)");
    quick += thread_seconds() - start;
    start = thread_seconds();
    feature_cache_bench_sqlite_check_(path, "PRAGMA integrity_check(1)");
    full += thread_seconds() - start;
  }
  state.counters["quick_check_ms"] = quick / checks * 1e3;
  state.counters["integrity_check_ms"] = full / checks * 1e3;
}
BENCHMARK(BM_open_point_cache)->Unit(benchmark::kMillisecond)->Iterations(10);

const char parcels_layer_[] = R"({"id": 1, "name": "Parcels", "type": "Table", "objectIdField": "OBJECTID",
  "capabilities": "Query,Update",
  "fields": [{"name": "OBJECTID", "type": "kaldoFieldTypeOID"},
             {"name": "NAME", "type": "kaldoFieldTypeString", "length": 50, "editable": true},
             {"name": "SCORE", "type": "kaldoFieldTypeInteger", "editable": true},
             {"name": "GlobalID", "type": "kaldoFieldTypeGlobalID"}]})";

void BM_change_tracked_edits(benchmark::State& state) {
  Bench_files dir("fcache");
  auto cache = mr::Feature_cache::create(dir.file("parcels.geodatabase"), false);
  cache->insert_data_source(std::make_shared<Common::JSON_object>(parcels_layer_), 0);
  const auto& parcels = cache->get_data_sources().front();
  parcels->enable_change_tracking(true, "", Geodatabase::per_layer);
  std::vector<long long> ids;
  {
    mr::Feature_cache::Transaction transaction(cache);
    mr::Feature_cache::Data_source::Field_values values;
    for (int i = 0; i < edits_; ++i) {
      values["NAME"] = "parcel " + std::to_string(i);
      values["SCORE"] = i;
      ids.push_back(parcels->insert_row_(values, true));
    }
    transaction.commit();
  }
  // The peer's copy: the base table with its rows and indexes, no views or
  // triggers, in WAL mode as the cache.
  const std::string peer_path = dir.file("peer.sqlite");
  sqlite3* raw = nullptr;
  sqlite3_open(peer_path.c_str(), &raw);
  feature_cache_bench_check_(raw, sqlite3_exec(raw, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), "wal");
  {
    Geodatabase::Cursor schema = cache->get_database()->query(
        "select sql from sqlite_master where tbl_name = 'Parcels' and type in ('table', 'index') and sql is not null "
        "order by type desc");
    while (schema.next()) {
      const std::string sql = schema["sql"];
      feature_cache_bench_check_(raw, sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), sql.c_str());
    }
  }
  const std::string attach = "attach database '" + dir.file("parcels.geodatabase") + "' as cache";
  feature_cache_bench_check_(raw, sqlite3_exec(raw, attach.c_str(), nullptr, nullptr, nullptr), "attach");
  feature_cache_bench_check_(
      raw, sqlite3_exec(raw, "insert into main.Parcels select * from cache.Parcels; detach database cache", nullptr,
                        nullptr, nullptr),
      "copy");
  double infinite = 0;
  {
    Geodatabase::Cursor date = cache->get_database()->query("select julianday('9999-12-31 23:59:59') as d");
    date.next();
    infinite = date["d"];
  }
  sqlite3_stmt* close_version = nullptr;
  sqlite3_stmt* new_version = nullptr;
  feature_cache_bench_check_(raw,
                             sqlite3_prepare_v2(raw,
                                                "update or ignore Parcels set gdb_to_date = ?1 where OBJECTID = ?2 "
                                                "and gdb_to_date = ?3",
                                                -1, &close_version, nullptr),
                             "prepare");
  feature_cache_bench_check_(raw,
                             sqlite3_prepare_v2(raw,
                                                "replace into Parcels (OBJECTID, NAME, SCORE, GlobalID, "
                                                "gdb_from_date, gdb_to_date) select OBJECTID, ?1, ?2, GlobalID, ?3, "
                                                "?4 from Parcels where OBJECTID = ?5 and gdb_to_date = ?3",
                                                -1, &new_version, nullptr),
                             "prepare");

  int round = 0;
  const auto engine = [&] {
    mr::Feature_cache::Transaction transaction(cache);
    mr::Feature_cache::Data_source::Field_values values;
    for (int i = 0; i < edits_; ++i) {
      values["NAME"] = "edit " + std::to_string(round) + " " + std::to_string(i);
      values["SCORE"] = round + i;
      parcels->update_row(ids[static_cast<std::size_t>(i)], values);
    }
    transaction.commit();
  };
  const auto peer = [&] {
    feature_cache_bench_check_(raw, sqlite3_exec(raw, "begin", nullptr, nullptr, nullptr), "begin");
    // One moment for the whole transaction, as the engine's stamps.
    const double now = Common::Date_time::now().to_julian_date();
    for (int i = 0; i < edits_; ++i) {
      const long long id = ids[static_cast<std::size_t>(i)];
      const std::string name = "edit " + std::to_string(round) + " " + std::to_string(i);
      sqlite3_bind_double(close_version, 1, now);
      sqlite3_bind_int64(close_version, 2, id);
      sqlite3_bind_double(close_version, 3, infinite);
      feature_cache_bench_check_(raw, sqlite3_step(close_version), "close");
      sqlite3_reset(close_version);
      sqlite3_bind_text64(new_version, 1, name.data(), name.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      sqlite3_bind_int(new_version, 2, round + i);
      sqlite3_bind_double(new_version, 3, now);
      sqlite3_bind_double(new_version, 4, infinite);
      sqlite3_bind_int64(new_version, 5, id);
      feature_cache_bench_check_(raw, sqlite3_step(new_version), "new");
      sqlite3_reset(new_version);
    }
    feature_cache_bench_check_(raw, sqlite3_exec(raw, "commit", nullptr, nullptr, nullptr), "commit");
  };
  side_by_side_prepared(state, [&] { ++round; }, engine, peer);
  sqlite3_finalize(close_version);
  sqlite3_finalize(new_version);
  sqlite3_close(raw);
  auto db = cache->get_database();
  cache.reset();
  Geodatabase::Database::close(db);
}
BENCHMARK(BM_change_tracked_edits)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
}  // namespace Bench
}  // namespace Kaldo_pelltide
