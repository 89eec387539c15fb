// Replica synchronisation against plain SQLite doing the same copies, on the
// same 10^5 rows of a change-tracked table (text, integer, double and global
// id columns), in one process:
//  - writing the upload delta database of 10^5 rows inserted since the last
//    acknowledged upload (a new geodatabase, its GDB_DataChanges tables, the
//    delta table, the rows, the replica's upload moment) against SQLite
//    creating a file of the same page size with synchronous writing and the
//    journal off, the same delta table, and ATTACH + INSERT … SELECT of the
//    same rows from the source (goal: ratio at most 1.5);
//  - applying that delta as a server delta to a replica without the rows (by
//    global id, through the table's edit view, the object-id counter
//    advanced) against SQLite inserting the same rows into the table's
//    history from the attached delta and advancing the counter, in one
//    transaction (goal: at most 1.5).
// Each applying round is rolled back afterwards, outside the timed part.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "common/date_time.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/table.h"
#include "tests/geodatabase/temp_directory.h"

namespace Kaldo_pelltide {
namespace Bench {
namespace {

namespace gdb = Geodatabase;

constexpr int sync_rows_ = 100000;

void replica_sync_bench_check_(sqlite3* db, int rc, const char* what) {
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
  std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
  std::abort();
}

void replica_sync_bench_exec_(sqlite3* db, const std::string& sql) {
  replica_sync_bench_check_(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), sql.c_str());
}

// A change-tracked "Parcels" in a per-replica local replica (layer 0).
std::shared_ptr<gdb::Database> replica_sync_bench_file_(const std::string& path) {
  using namespace gdb;
  std::shared_ptr<Database> db = Database::create_database(path, Create_option::replace_existing, 4096);
  Table_definition table("Parcels");
  table.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
  table.add_field(Field_definition("NAME", Value_type::text, Nullable::nullable, 40), Create_option::fail_existing);
  table.add_field(Field_definition("POP", Value_type::int32, Nullable::nullable, 0), Create_option::fail_existing);
  table.add_field(Field_definition("VALUE", Value_type::float64, Nullable::nullable, 0), Create_option::fail_existing);
  table.add_field(Field_definition("GlobalID", Value_type::global_id, 0), Create_option::fail_existing);
  table.set_change_tracked(true);
  db->create(table, Create_option::fail_existing);
  db->create_local_replica("", per_replica);
  Sync_replica_definition replica;
  db->get_sync_replica_definition_(replica);
  replica.datasets[0].layer_id = 0;
  db->update_replica_definition_(replica);
  return db;
}

// The source with its rows, the engine's upload delta, and the target
// replica (the source's replica id, no rows) with its peer copy.
struct Replica_sync_bench_setup_ {
  Geodatabase_test::Temp_directory dir;
  std::shared_ptr<gdb::Database> source;
  std::string delta_path = dir.file("delta.geodatabase");
  std::string delta_table_sql;
  double acknowledged_julian = 0;

  Replica_sync_bench_setup_() {
    source = replica_sync_bench_file_(dir.file("source.geodatabase"));
    {
      auto transaction = source->create_transaction();
      transaction->start();
      auto parcels = source->open<gdb::Table>("Parcels");
      for (int i = 0; i < sync_rows_; ++i) {
        parcels->insert({{"NAME", "parcel " + std::to_string(i)}, {"POP", i}, {"VALUE", i * 0.25}}, false);
      }
      transaction->commit();
    }
    gdb::Sync_replica_definition replica;
    source->get_sync_replica_definition_(replica);
    acknowledged_julian =
        Common::Date_time::from_unix_milliseconds(replica.client_acknowledge_upload_gen).to_julian_date();
    auto delta = source->create_delta_database(delta_path, gdb::Create_option::replace_existing, false);
    gdb::Cursor sql = delta->query("select sql from sqlite_master where name = 'T_1_inserts'");
    sql.next();
    delta_table_sql = static_cast<std::string>(sql[0]);
    gdb::Database::close(delta);
  }
};

Replica_sync_bench_setup_& replica_sync_bench_setup_() {
  static Replica_sync_bench_setup_ setup;
  return setup;
}

void BM_upload_delta_database(benchmark::State& state) {
  Replica_sync_bench_setup_& setup = replica_sync_bench_setup_();
  const std::string engine_path = setup.dir.file("engine_upload.geodatabase");
  const std::string peer_path = setup.dir.file("peer_upload.sqlite");
  const std::string source_path = setup.source->get_file();
  const auto engine = [&] {
    auto delta = setup.source->create_delta_database(engine_path, gdb::Create_option::fail_existing, false);
    gdb::Database::close(delta);
  };
  const auto peer = [&] {
    sqlite3* db = nullptr;
    replica_sync_bench_check_(db, sqlite3_open(peer_path.c_str(), &db), "open");
    replica_sync_bench_exec_(db, "PRAGMA page_size = 4096");
    replica_sync_bench_exec_(db, "PRAGMA synchronous = OFF");
    replica_sync_bench_exec_(db, "PRAGMA journal_mode = OFF");
    replica_sync_bench_exec_(db, setup.delta_table_sql);
    replica_sync_bench_exec_(db, "ATTACH '" + source_path + "' AS src");
    char moment[64];
    std::snprintf(moment, sizeof moment, "%.12f", setup.acknowledged_julian);
    replica_sync_bench_exec_(db,
                             "INSERT INTO T_1_inserts (OBJECTID, NAME, POP, VALUE, GlobalID) SELECT OBJECTID, NAME, "
                             "POP, VALUE, GlobalID FROM src.Parcels WHERE gdb_from_date > " +
                                 std::string(moment) + " AND gdb_to_date = julianday('9999-12-31 23:59:59')");
    sqlite3_close(db);
  };
  side_by_side_prepared(
      state,
      [&] {
        std::remove(engine_path.c_str());
        std::remove(peer_path.c_str());
      },
      engine, peer);
}
BENCHMARK(BM_upload_delta_database)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_apply_server_delta(benchmark::State& state) {
  Replica_sync_bench_setup_& setup = replica_sync_bench_setup_();
  const std::string target_path = setup.dir.file("target.geodatabase");
  const std::string peer_path = setup.dir.file("peer_target.geodatabase");
  std::shared_ptr<gdb::Database> target = replica_sync_bench_file_(target_path);
  gdb::Sync_replica_definition source_replica;
  setup.source->get_sync_replica_definition_(source_replica);
  gdb::Sync_replica_definition replica;
  target->get_sync_replica_definition_(replica);
  replica.replica_guid = source_replica.replica_guid;
  target->update_replica_definition_(replica);
  std::filesystem::copy_file(target_path, peer_path, std::filesystem::copy_options::overwrite_existing);
  std::shared_ptr<gdb::Database> delta = gdb::Database::open_database(setup.delta_path);

  sqlite3* peer_db = nullptr;
  replica_sync_bench_check_(peer_db, sqlite3_open(peer_path.c_str(), &peer_db), "open");
  replica_sync_bench_exec_(peer_db, "ATTACH '" + setup.delta_path + "' AS d");
  const std::string registration =
      "(select registration_id from GDB_TableRegistry where table_name = 'Parcels')";

  std::unique_ptr<gdb::Transaction> outer;
  const auto engine = [&] { target->sync_replica_database(delta); };
  const auto peer = [&] {
    replica_sync_bench_exec_(
        peer_db,
        "INSERT INTO Parcels (OBJECTID, NAME, POP, VALUE, GlobalID, gdb_from_date, gdb_to_date) SELECT (SELECT "
        "base_id FROM GDB_RowIDGenerators WHERE registration_id = " + registration +
            ") + rowid, NAME, POP, VALUE, GlobalID, julianday('now'), julianday('9999-12-31 23:59:59') FROM "
            "d.T_1_inserts");
    replica_sync_bench_exec_(peer_db, "UPDATE GDB_RowIDGenerators SET base_id = base_id + " +
                                          std::to_string(sync_rows_) + " WHERE registration_id = " + registration);
  };
  Side_by_side_times times;
  bool engine_first = true;
  const auto engine_round = [&] {
    outer = target->create_transaction();
    outer->start();
    const double start = thread_seconds();
    engine();
    times.engine_seconds += thread_seconds() - start;
    outer->abort();
  };
  const auto peer_round = [&] {
    replica_sync_bench_exec_(peer_db, "BEGIN");
    const double start = thread_seconds();
    peer();
    times.peer_seconds += thread_seconds() - start;
    replica_sync_bench_exec_(peer_db, "ROLLBACK");
  };
  for (auto _ : state) {
    if (engine_first) engine_round();
    peer_round();
    if (!engine_first) engine_round();
    engine_first = !engine_first;
  }
  report_side_by_side(state, times, double(state.iterations()));
  sqlite3_close(peer_db);
  gdb::Database::close(delta);
  gdb::Database::close(target);
}
BENCHMARK(BM_apply_server_delta)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
}  // namespace Bench
}  // namespace Kaldo_pelltide
