// Edits of a change-tracked table against SQLite's own C interface on the
// same rows: 10^5 inserts through the table's edit view in one transaction
// (the insert trigger, Next_RowID for every object id, gdb_transaction_time()
// for every stamp) against raw prepared inserts of the same values, the
// history columns included, into a table of the same schema and indexes
// (goal: ratio at most 1.5). Both sides work on memory databases; emptying
// the tables between rounds is not timed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "common/date_time.h"
#include "geodatabase/catalog/system_tables.h"
#include "geodatabase/ddl/change_tracking.h"
#include "geodatabase/ddl/table_ddl.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"

namespace Kaldo_pelltide {
namespace Bench {
namespace {

namespace gdb = Geodatabase;

constexpr int insert_rows_ = 100000;

struct Row {
  std::string name;
  std::string global_id;
};

std::vector<Row> rows_(int count) {
  std::vector<Row> rows;
  rows.reserve(static_cast<std::size_t>(count));
  char guid[40];
  for (int i = 0; i < count; ++i) {
    std::snprintf(guid, sizeof guid, "{%08X-0000-4000-8000-%012X}", i * 2654435761u, i);
    rows.push_back({"parcel " + std::to_string(i % 1000), guid});
  }
  return rows;
}

gdb::Table_definition parcels_() {
  gdb::Table_definition table("Parcels");
  table.add_field(gdb::Field_definition("OBJECTID", gdb::Value_type::object_id, 0), gdb::Create_option::fail_existing);
  table.add_field(gdb::Field_definition("Name", gdb::Value_type::text, gdb::Nullable::nullable, 50),
                  gdb::Create_option::fail_existing);
  table.add_field(gdb::Field_definition("GlobalID", gdb::Value_type::global_id, 0), gdb::Create_option::fail_existing);
  table.set_change_tracked(true);
  return table;
}

void check_(sqlite3* db, int rc, const char* what) {
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
  std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
  std::abort();
}

void raw_exec_(sqlite3* db, const std::string& sql) {
  check_(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), sql.c_str());
}

void engine_insert(const std::shared_ptr<gdb::Database>& db, const std::vector<Row>& rows) {
  auto transaction = db->create_transaction();
  transaction->start();
  gdb::Command insert = db->create_command("insert into \"Parcels_evw\" (\"Name\", \"GlobalID\") values (?, ?)");
  for (const Row& row : rows) {
    insert.bind(1, row.name);
    insert.bind(2, row.global_id);
    insert.execute();
    insert.clear_bindings();
  }
  transaction->commit();
}

void raw_insert(sqlite3* db, const std::vector<Row>& rows, double infinite_date) {
  raw_exec_(db, "begin deferred transaction");
  sqlite3_stmt* insert = nullptr;
  check_(db,
         sqlite3_prepare_v2(db,
                            "insert into \"Parcels\" (\"OBJECTID\", \"Name\", \"GlobalID\", gdb_from_date, "
                            "gdb_to_date) values (?, ?, ?, ?, ?)",
                            -1, &insert, nullptr),
         "prepare");
  const double now = Common::Date_time::now().to_julian_date();
  long long id = 1;
  for (const Row& row : rows) {
    sqlite3_bind_int64(insert, 1, id++);
    sqlite3_bind_text64(insert, 2, row.name.data(), row.name.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    sqlite3_bind_text64(insert, 3, row.global_id.data(), row.global_id.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    sqlite3_bind_double(insert, 4, now);
    sqlite3_bind_double(insert, 5, infinite_date);
    check_(db, sqlite3_step(insert), "step");
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
  }
  sqlite3_finalize(insert);
  raw_exec_(db, "commit transaction");
}

void BM_insert_through_edit_view(benchmark::State& state) {
  const auto rows = rows_(insert_rows_);
  auto db = gdb::Database::create_memory_database(4096);
  // The registry tables the table DDL writes into, unless the catalog made them.
  bool has_registry = false;
  {
    gdb::Cursor found = db->query("select count(*) as n from sqlite_master where name = 'GDB_TableRegistry'");
    has_registry = found.next() && static_cast<int>(found["n"]) != 0;
  }
  for (const char* sql : {gdb::System_tables::create_table_registry, gdb::System_tables::create_column_registry,
                          gdb::System_tables::create_rowid_generators, gdb::System_tables::create_tables_modified}) {
    if (!has_registry) db->execute_sql_(sql);
  }
  gdb::create_table_basic(db, parcels_());
  gdb::setup_change_tracking(db, parcels_(), gdb::Item_type::table);

  // The peer's table: the same statements, indexes included.
  sqlite3* raw = nullptr;
  sqlite3_open(":memory:", &raw);
  {
    gdb::Cursor schema =
        db->query("select sql from sqlite_master where tbl_name = 'Parcels' and sql is not null order by type desc");
    while (schema.next()) raw_exec_(raw, static_cast<std::string>(schema["sql"]));
  }
  double infinite_date = 0;
  {
    gdb::Cursor inf = db->query("select julianday('9999-12-31 23:59:59') as d");
    inf.next();
    infinite_date = inf["d"];
  }

  Side_by_side_times times;
  bool engine_first = true;
  const auto timed = [](auto&& function, double& seconds) {
    const double start = thread_seconds();
    function();
    seconds += thread_seconds() - start;
  };
  for (auto _ : state) {
    state.PauseTiming();
    db->execute_sql_("delete from \"Parcels\"; update GDB_RowIDGenerators set base_id = 1, last_id = 1 where "
                     "registration_id = (select registration_id from GDB_TableRegistry where table_name = 'Parcels')");
    raw_exec_(raw, "delete from \"Parcels\"");
    state.ResumeTiming();
    if (engine_first) timed([&] { engine_insert(db, rows); }, times.engine_seconds);
    timed([&] { raw_insert(raw, rows, infinite_date); }, times.peer_seconds);
    if (!engine_first) timed([&] { engine_insert(db, rows); }, times.engine_seconds);
    engine_first = !engine_first;
  }
  report_side_by_side(state, times, double(state.iterations()));
  sqlite3_close(raw);
}
BENCHMARK(BM_insert_through_edit_view)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Bench
}  // namespace Kaldo_pelltide
