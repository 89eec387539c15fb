// Row inserts of a feature class against SQLite's own C interface on the
// same rows: 10^5 point features through Table::insert in one transaction
// (its cached insert statement, every value checked against the definition,
// a new GlobalID, the shape encoded as a VQ blob, the layer extent and the
// object-id counter kept) against raw prepared inserts of the same VQ blobs
// and values, in one transaction, into the same table on the same connection
// (its spatial-index trigger included); goal: ratio at most 1.3. Emptying the
// table between rounds is not timed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/table_ddl.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/index_definition.h"
#include "geodatabase/schema/spatial_ref.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/sqlite_database.h"
#include "geodatabase/tables/table.h"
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
  std::vector<Feature> features;
  features.reserve(insert_rows_);
  for (int i = 0; i < insert_rows_; ++i) {
    Feature f;
    f.name = "parcel " + std::to_string(i % 1000);
    f.pop = i * 7 % 10007;
    f.shape = std::make_shared<Geometry::Point>(-170.0 + (i % 3400) * 0.1, -80.0 + (i / 3400) * 0.5);
    const auto blob = Geometry::export_to_vq_shape_function(f.shape.get(), spatial_ref->get_srid(),
                                                            spatial_ref->get_precision(), nullptr, nullptr);
    f.blob.assign(blob->data(), static_cast<std::size_t>(blob->size()));
    f.global_id = gdb::to_string(db->create_guid(), gdb::Guid_option::braced);
    features.push_back(std::move(f));
  }
  return features;
}

void check_(sqlite3* db, int rc, const char* what) {
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
  std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
  std::abort();
}

void engine_insert(const std::shared_ptr<gdb::Database>& db, gdb::Table& table, const std::vector<Feature>& rows) {
  auto transaction = db->create_transaction();
  transaction->start();
  gdb::Row_map row;
  for (const Feature& f : rows) {
    row["NAME"] = f.name;
    row["POP"] = f.pop;
    row["SHAPE"] = f.shape;
    table.insert(row, false);
  }
  transaction->commit();
}

void raw_insert(sqlite3* db, const std::vector<Feature>& rows) {
  check_(db, sqlite3_exec(db, "begin deferred transaction", nullptr, nullptr, nullptr), "begin");
  sqlite3_stmt* insert = nullptr;
  check_(db,
         sqlite3_prepare_v2(db,
                            "insert into \"Parcels\" (\"OBJECTID\",\"NAME\",\"POP\",\"GlobalID\",\"SHAPE\") values "
                            "(?, ?, ?, ?, ?)",
                            -1, &insert, nullptr),
         "prepare");
  for (const Feature& f : rows) {
    sqlite3_bind_text64(insert, 2, f.name.data(), f.name.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    sqlite3_bind_int(insert, 3, f.pop);
    sqlite3_bind_text64(insert, 4, f.global_id.data(), f.global_id.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    sqlite3_bind_blob64(insert, 5, f.blob.data(), f.blob.size(), SQLITE_TRANSIENT);
    check_(db, sqlite3_step(insert), "step");
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
  }
  sqlite3_finalize(insert);
  check_(db, sqlite3_exec(db, "commit transaction", nullptr, nullptr, nullptr), "commit");
}

void BM_table_insert(benchmark::State& state) {
  auto db = gdb::Database::create_memory_database(4096);
  const gdb::Table_definition definition = parcels_();
  gdb::create_table_basic(db, definition);
  db->get_catalog_dataset_()->create_item(
      gdb::Catalog_item_reference{gdb::Item_type::table, gdb::quote_only_if_required(definition.get_name())},
      definition, nullptr);
  auto table = db->open<gdb::Table>("Parcels");
  const auto rows = features_(definition, db);
  sqlite3* raw = static_cast<gdb::Sqlite_database&>(db->get_connection_()).get_handle();

  Side_by_side_times times;
  bool engine_first = true;
  const auto timed = [](auto&& function, double& seconds) {
    const double start = thread_seconds();
    function();
    seconds += thread_seconds() - start;
  };
  for (auto _ : state) {
    state.PauseTiming();
    db->execute_sql_("delete from \"Parcels\"");
    state.ResumeTiming();
    if (engine_first) timed([&] { engine_insert(db, *table, rows); }, times.engine_seconds);
    state.PauseTiming();
    db->execute_sql_("delete from \"Parcels\"");
    state.ResumeTiming();
    timed([&] { raw_insert(raw, rows); }, times.peer_seconds);
    if (!engine_first) {
      state.PauseTiming();
      db->execute_sql_("delete from \"Parcels\"");
      state.ResumeTiming();
      timed([&] { engine_insert(db, *table, rows); }, times.engine_seconds);
    }
    engine_first = !engine_first;
  }
  report_side_by_side(state, times, double(state.iterations()));
}
BENCHMARK(BM_table_insert)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Bench
}  // namespace Kaldo_pelltide
