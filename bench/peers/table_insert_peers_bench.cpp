// Row inserts of a new feature class against peers that keep their own
// files, on the same rows in one process:
//  - 10^5 point features through Table::insert in one transaction (every
//    value checked against the definition, a new GlobalID, the shape encoded
//    as a VQ blob, the spatial-index trigger and its R*Tree box, the layer
//    extent and the object-id counter kept) against SQLite's own prepared
//    inserts of the same values and VQ blobs into an equivalent table, with
//    each row's box inserted into an R*Tree of its own (goal: ratio at most
//    1.2);
//  - the same against OGR writing a new GeoPackage layer with its spatial
//    index in one transaction (goal: at most 1.0);
//  - the same against SQLite inserting into a copy of the engine's table
//    with its stored spatial-index trigger and R*Tree, the trigger's
//    function a minimal one of its own (the box from the row's known point,
//    inserted through a statement prepared once) and the engine's
//    connection settings: the engine's own work above what the file
//    format's trigger costs.
// Each side writes a file of its own in one temporary directory; making the
// file and its empty table is not timed, the inserts, the commit and the
// close are. The first round checks the rows and the R*Tree boxes the sides
// wrote against each other.
#include <benchmark/benchmark.h>
#include <cpl_string.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/peers/bench_files.h"
#include "bench/peers/side_by_side.h"
#include "geodatabase/core/shape_geometry.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/index_definition.h"
#include "geodatabase/schema/spatial_ref.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/table.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/formats/vq/operator_export_to_vq_shape.h"
#include "geometry/model/point.h"
#include "geometry/storage/byte_buffer.h"

namespace Kaldo_pelltide {
namespace Bench {
namespace {

namespace gdb = Geodatabase;

constexpr int insert_rows_ = 100000;

struct Feature {
  std::string name;
  int pop;
  double x, y;  // as the VQ grid stores them
  std::shared_ptr<Geometry::Geometry> shape;
  std::string blob;  // the VQ blob the engine stores for the shape
  std::string global_id;
};

gdb::Table_definition parcels_() {
  gdb::Table_definition table("Parcels");
  table.add_field(gdb::Field_definition("OBJECTID", gdb::Value_type::object_id, 0), gdb::Create_option::fail_existing);
  table.add_field(gdb::Field_definition("NAME", gdb::Value_type::text, gdb::Nullable::nullable, 50),
                  gdb::Create_option::fail_existing);
  table.add_field(gdb::Field_definition("POP", gdb::Value_type::int32, gdb::Nullable::nullable, 0),
                  gdb::Create_option::fail_existing);
  table.add_field(gdb::Field_definition("GlobalID", gdb::Value_type::global_id, 0), gdb::Create_option::fail_existing);
  table.add_field(gdb::Field_definition("SHAPE", Geometry::Geometry::Geometry_type::point, 4326),
                  gdb::Create_option::fail_existing);
  table.add_index(gdb::Index_definition("", gdb::Index_definition::Index_type::spatial, "SHAPE"),
                  gdb::Create_option::fail_existing);
  return table;
}

std::vector<Feature> features_(const gdb::Table_definition& table, const std::shared_ptr<gdb::Database>& db) {
  auto spatial_ref = table.get_field("SHAPE").get_spatial_ref();
  const auto grid = spatial_ref->get_precision();
  std::vector<Feature> features;
  features.reserve(insert_rows_);
  for (int i = 0; i < insert_rows_; ++i) {
    Feature f;
    f.name = "parcel " + std::to_string(i % 1000);
    f.pop = i * 7 % 10007;
    f.shape = std::make_shared<Geometry::Point>(-170.0 + (i % 3400) * 0.1, -80.0 + (i / 3400) * 0.5);
    const auto blob =
        Geometry::export_to_vq_shape_function(f.shape.get(), spatial_ref->get_srid(), grid, nullptr, nullptr);
    f.blob.assign(blob->data(), static_cast<std::size_t>(blob->size()));
    Geometry::Envelope_2D stored;
    gdb::decode_shape(f.blob.data(), static_cast<int>(f.blob.size()), grid)->query_envelope(stored);
    f.x = stored.xmin;
    f.y = stored.ymin;
    f.global_id = gdb::to_string(db->create_guid(), gdb::Guid_option::braced);
    features.push_back(std::move(f));
  }
  return features;
}

void check_(sqlite3* db, int rc, const char* what) {
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
  std::fprintf(stderr, "%s: %s\n", what, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  std::abort();
}

void exec_(sqlite3* db, const std::string& sql) {
  check_(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), sql.c_str());
}

// The peers' row insert, without the object id SQLite gives.
const char* const row_insert_sql_ = "insert into Parcels (NAME, POP, GlobalID, SHAPE) values (?, ?, ?, ?)";

void insert_row_(sqlite3* db, sqlite3_stmt* insert, const Feature& f) {
  sqlite3_bind_text64(insert, 1, f.name.data(), f.name.size(), SQLITE_STATIC, SQLITE_UTF8);
  sqlite3_bind_int(insert, 2, f.pop);
  sqlite3_bind_text64(insert, 3, f.global_id.data(), f.global_id.size(), SQLITE_STATIC, SQLITE_UTF8);
  sqlite3_bind_blob64(insert, 4, f.blob.data(), f.blob.size(), SQLITE_STATIC);
  check_(db, sqlite3_step(insert), "insert");
  sqlite3_reset(insert);
}

// The engine's side: the new file with its empty feature class (not timed),
// then the timed inserts, commit and close.
struct Engine_side_ {
  std::shared_ptr<gdb::Database> db;
  std::shared_ptr<gdb::Table> table;
  void make(const std::string& path) {
    db = gdb::Database::create_database(path, gdb::Create_option::fail_existing, 4096);
    gdb::Table_definition definition = parcels_();
    table = db->create(definition, gdb::Create_option::fail_existing);
  }
  void insert(const std::vector<Feature>& rows) {
    {
      auto transaction = db->create_transaction();
      transaction->start();
      gdb::Row_map row;
      for (const Feature& f : rows) {
        row["NAME"] = f.name;
        row["POP"] = f.pop;
        row["SHAPE"] = f.shape;
        table->insert(row, false);
      }
      transaction->commit();
    }
    table.reset();
    gdb::Database::close(db);
  }
};

// SQLite's side: the engine's table statement and indexes (the schema of an
// equivalent table), and an R*Tree of its own.
struct Sqlite_side_ {
  sqlite3* db = nullptr;
  void make(const std::string& path, const std::vector<std::string>& schema) {
    check_(db, sqlite3_open(path.c_str(), &db), "open");
    for (const std::string& sql : schema) exec_(db, sql);
    exec_(db, "create virtual table parcels_box using rtree(id, minx, maxx, miny, maxy)");
  }
  void insert(const std::vector<Feature>& rows) {
    exec_(db, "begin");
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* box = nullptr;
    check_(db, sqlite3_prepare_v2(db, row_insert_sql_, -1, &insert, nullptr), "prepare");
    check_(db, sqlite3_prepare_v2(db, "insert into parcels_box values (?, ?, ?, ?, ?)", -1, &box, nullptr), "prepare");
    for (const Feature& f : rows) {
      insert_row_(db, insert, f);
      sqlite3_bind_int64(box, 1, sqlite3_last_insert_rowid(db));
      sqlite3_bind_double(box, 2, f.x);
      sqlite3_bind_double(box, 3, f.x);
      sqlite3_bind_double(box, 4, f.y);
      sqlite3_bind_double(box, 5, f.y);
      check_(db, sqlite3_step(box), "box");
      sqlite3_reset(box);
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(box);
    exec_(db, "commit");
    sqlite3_close(db);
    db = nullptr;
  }
};

// SQLite running the engine's stored trigger: the table, its indexes, the
// R*Tree and the triggers as the engine made them, and an InsertIndexEntry
// of its own that takes the box of the row's point from the rows.
struct Trigger_side_ {
  sqlite3* db = nullptr;
  sqlite3_stmt* box = nullptr;
  const std::vector<Feature>* rows = nullptr;
  static void insert_index_entry(sqlite3_context* context, int, sqlite3_value** argv) {
    auto* self = static_cast<Trigger_side_*>(sqlite3_user_data(context));
    const sqlite3_int64 rowid = sqlite3_value_int64(argv[2]);
    const Feature& f = (*self->rows)[static_cast<std::size_t>(rowid - 1)];
    sqlite3_bind_int64(self->box, 1, rowid);
    sqlite3_bind_double(self->box, 2, f.x);
    sqlite3_bind_double(self->box, 3, f.x);
    sqlite3_bind_double(self->box, 4, f.y);
    sqlite3_bind_double(self->box, 5, f.y);
    const int rc = sqlite3_step(self->box);
    sqlite3_reset(self->box);
    if (rc != SQLITE_DONE) {
      sqlite3_result_error_code(context, rc);
      return;
    }
    sqlite3_result_int64(context, rowid);
  }
  void make(const std::string& path, const std::vector<std::string>& schema, const std::string& index,
            const std::vector<Feature>& features) {
    rows = &features;
    check_(db, sqlite3_open(path.c_str(), &db), "open");
    exec_(db, "PRAGMA recursive_triggers = ON; PRAGMA temp_store = memory");
    for (const std::string& sql : schema) exec_(db, sql);
    const std::string insert =
        "INSERT OR REPLACE INTO main." + gdb::quote_name(index) + " (pkid,minx,maxx,miny,maxy) VALUES (?,?,?,?,?)";
    check_(db, sqlite3_prepare_v2(db, insert.c_str(), -1, &box, nullptr), "prepare");
    check_(db, sqlite3_create_function(db, "InsertIndexEntry", 4, SQLITE_UTF8, this, insert_index_entry, nullptr, nullptr),
           "function");
  }
  void insert(const std::vector<Feature>& features) {
    exec_(db, "begin");
    sqlite3_stmt* insert = nullptr;
    check_(db, sqlite3_prepare_v2(db, row_insert_sql_, -1, &insert, nullptr), "prepare");
    for (const Feature& f : features) {
      insert_row_(db, insert, f);
    }
    sqlite3_finalize(insert);
    exec_(db, "commit");
    sqlite3_finalize(box);
    box = nullptr;
    sqlite3_close(db);
    db = nullptr;
  }
};

// OGR's side: a new GeoPackage with an empty point layer of the same fields.
struct Ogr_side_ {
  GDALDatasetH dataset = nullptr;
  OGRLayerH layer = nullptr;
  void make(const std::string& path) {
    dataset = GDALCreate(GDALGetDriverByName("GPKG"), path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(srs, 4326);
    char** options = CSLSetNameValue(nullptr, "SPATIAL_INDEX", "YES");
    layer = GDALDatasetCreateLayer(dataset, "Parcels", srs, wkbPoint, options);
    CSLDestroy(options);
    OSRRelease(srs);
    if (layer == nullptr) std::abort();
    const std::pair<const char*, OGRFieldType> fields[] = {{"NAME", OFTString}, {"POP", OFTInteger}, {"GlobalID", OFTString}};
    for (const auto& field : fields) {
      OGRFieldDefnH definition = OGR_Fld_Create(field.first, field.second);
      if (field.second == OFTString) OGR_Fld_SetWidth(definition, 50);
      if (OGR_L_CreateField(layer, definition, TRUE) != OGRERR_NONE) std::abort();
      OGR_Fld_Destroy(definition);
    }
  }
  void insert(const std::vector<Feature>& rows) {
    if (OGR_L_StartTransaction(layer) != OGRERR_NONE) std::abort();
    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
    for (const Feature& f : rows) {
      OGRFeatureH feature = OGR_F_Create(definition);
      OGR_F_SetFieldString(feature, 0, f.name.c_str());
      OGR_F_SetFieldInteger(feature, 1, f.pop);
      OGR_F_SetFieldString(feature, 2, f.global_id.c_str());
      OGRGeometryH point = OGR_G_CreateGeometry(wkbPoint);
      OGR_G_SetPoint_2D(point, 0, f.x, f.y);
      OGR_F_SetGeometryDirectly(feature, point);
      if (OGR_L_CreateFeature(layer, feature) != OGRERR_NONE) std::abort();
      OGR_F_Destroy(feature);
    }
    if (OGR_L_CommitTransaction(layer) != OGRERR_NONE) std::abort();
    GDALClose(dataset);
    dataset = nullptr;
  }
};

// The row count and the sums of the R*Tree's box columns of a file.
std::vector<double> boxes_(const std::string& path, const std::string& table, const std::string& rtree) {
  sqlite3* db = nullptr;
  check_(db, sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), "open");
  std::vector<double> sums;
  for (const std::string& sql : {"select count(*), 0, 0, 0, 0 from " + table,
                                 "select count(*), sum(minx), sum(maxx), sum(miny), sum(maxy) from " + rtree}) {
    sqlite3_stmt* s = nullptr;
    check_(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), sql.c_str());
    check_(db, sqlite3_step(s), sql.c_str());
    for (int i = 0; i < 5; ++i) sums.push_back(sqlite3_column_double(s, i));
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return sums;
}

// The engine's table and index statements, read from a file it made; with
// `index`, also its R*Tree and the table's triggers.
std::vector<std::string> table_schema_(const std::string& path, const std::string& index = std::string()) {
  sqlite3* db = nullptr;
  check_(db, sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), "open");
  sqlite3_stmt* s = nullptr;
  check_(db,
         sqlite3_prepare_v2(db,
                            "select sql from sqlite_master where sql is not null and ((tbl_name = 'Parcels' and "
                            "type in ('table', 'index')) or (?1 <> '' and (name = ?1 or (tbl_name = 'Parcels' and "
                            "type = 'trigger')))) order by case type when 'table' then 0 when 'index' then 1 else 2 "
                            "end, name = ?1 desc",
                            -1, &s, nullptr),
         "schema");
  sqlite3_bind_text(s, 1, index.c_str(), -1, SQLITE_TRANSIENT);
  std::vector<std::string> schema;
  while (sqlite3_step(s) == SQLITE_ROW) schema.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  sqlite3_close(db);
  return schema;
}

// Rounds of the engine against a peer side; `peer_boxes` names the peer's
// table and R*Tree for the check.
// `make_peer(peer, path, rows)` makes the peer's file and empty table.
template <class Peer, class Make_peer>
void run_table_insert_(benchmark::State& state, Bench_files& dir, const std::string& engine_file,
                       Make_peer&& make_peer, const std::string& peer_file, const std::string& peer_table,
                       const std::string& peer_rtree) {
  std::vector<Feature> rows;
  {
    dir.remove(engine_file);
    Engine_side_ setup;
    setup.make(dir.file(engine_file));
    rows = features_(parcels_(), setup.db);
    setup.table.reset();
    gdb::Database::close(setup.db);
  }
  const std::string index = gdb::unquote_name(parcels_().get_spatial_index_name());
  Side_by_side_times times;
  bool engine_first = true, checked = false;
  const auto timed = [](auto&& function, double& seconds) {
    const double start = thread_seconds();
    function();
    seconds += thread_seconds() - start;
  };
  for (auto _ : state) {
    state.PauseTiming();
    dir.remove(engine_file);
    dir.remove(peer_file);
    Engine_side_ engine;
    engine.make(dir.file(engine_file));
    Peer peer;
    make_peer(peer, dir.file(peer_file), rows);
    state.ResumeTiming();
    if (engine_first) timed([&] { engine.insert(rows); }, times.engine_seconds);
    timed([&] { peer.insert(rows); }, times.peer_seconds);
    if (!engine_first) timed([&] { engine.insert(rows); }, times.engine_seconds);
    engine_first = !engine_first;
    if (!checked) {
      state.PauseTiming();
      checked = true;
      const auto ours = boxes_(dir.file(engine_file), "Parcels", gdb::quote_name(index));
      const auto theirs = boxes_(dir.file(peer_file), peer_table, peer_rtree);
      if (ours != theirs || ours[0] != insert_rows_) state.SkipWithError("the sides wrote different rows or boxes");
      state.ResumeTiming();
    }
  }
  report_side_by_side(state, times, double(state.iterations()));
}

// The temporary directory with an engine file made once, from which the
// peers read the engine's schema.
struct Table_insert_files_ {
  Bench_files dir{"insert"};
  const std::string engine_file = "engine.geodatabase";
  Table_insert_files_() {
    Engine_side_ engine;
    engine.make(dir.file(engine_file));
    engine.table.reset();
    gdb::Database::close(engine.db);
  }
  std::vector<std::string> schema(const std::string& index = std::string()) {
    return table_schema_(dir.file(engine_file), index);
  }
};

void BM_table_insert(benchmark::State& state) {
  Table_insert_files_ files;
  const auto schema = files.schema();
  run_table_insert_<Sqlite_side_>(
      state, files.dir, files.engine_file,
      [&](Sqlite_side_& peer, const std::string& path, const std::vector<Feature>&) { peer.make(path, schema); },
      "peer.sqlite", "Parcels", "parcels_box");
}
BENCHMARK(BM_table_insert)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_table_insert_against_ogr(benchmark::State& state) {
  GDALAllRegister();
  Table_insert_files_ files;
  run_table_insert_<Ogr_side_>(
      state, files.dir, files.engine_file,
      [](Ogr_side_& peer, const std::string& path, const std::vector<Feature>&) { peer.make(path); }, "peer.gpkg",
      "Parcels", "rtree_Parcels_geom");
}
BENCHMARK(BM_table_insert_against_ogr)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_table_insert_against_same_trigger(benchmark::State& state) {
  Table_insert_files_ files;
  const std::string index = gdb::unquote_name(parcels_().get_spatial_index_name());
  const auto schema = files.schema(index);
  run_table_insert_<Trigger_side_>(
      state, files.dir, files.engine_file,
      [&](Trigger_side_& peer, const std::string& path, const std::vector<Feature>& rows) {
        peer.make(path, schema, index, rows);
      },
      "peer.sqlite", "Parcels", gdb::quote_name(index));
}
BENCHMARK(BM_table_insert_against_same_trigger)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
}  // namespace Bench
}  // namespace Kaldo_pelltide
