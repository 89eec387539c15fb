// A full scan of st_spatial_reference_systems (every predefined coordinate
// system, then the stored rows), every column read, against a plain table
// holding a copy of the same rows: the virtual table's cost per scan, and
// of the first scan, which computes the predefined rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>

#include "geodatabase/storage/sqlite_functions.h"
#include "projection/factory/database.h"

namespace {

// Every column enters the sum, so the virtual table computes each of them.
const char* const vsrs_scan_columns_ =
    "select count(*), sum(length(auth_name) + auth_srid + length(srtext) + falsex + falsey + xyunits + falsez + "
    "zunits + falsem + munits + coalesce(xycluster_tol, 0) + coalesce(zcluster_tol, 0) + "
    "coalesce(mcluster_tol, 0) + object_flags) from ";

void vsrs_scan_exec_(sqlite3* db, const std::string& sql) {
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

// The rows counted by one scan of the table.
long long vsrs_scan_once_(sqlite3_stmt* statement) {
  long long rows = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) rows = sqlite3_column_int64(statement, 0);
  sqlite3_reset(statement);
  return rows;
}

// `cold`: the engine's database list changes before each scan, so the
// predefined rows are computed again (the cost of a process's first scan).
void vsrs_scan_(benchmark::State& state, const char* table, bool cold = false) {
  Kaldo_pelltide::Geodatabase::Sqlite::initialize_process();
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) std::abort();
  vsrs_scan_exec_(db, "select CreateOGCTables()");
  vsrs_scan_exec_(db, "create table plain_copy as select * from st_spatial_reference_systems");
  sqlite3_stmt* statement = nullptr;
  const std::string sql = std::string(vsrs_scan_columns_) + table;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) std::abort();
  long long rows = 0;
  const int builtin = Kaldo_pelltide::Projection::pe_database_id(0);
  for (auto _ : state) {
    if (cold) Kaldo_pelltide::Projection::pe_database_enable(builtin, 1);
    benchmark::DoNotOptimize(rows = vsrs_scan_once_(statement));
  }
  state.counters["rows"] = static_cast<double>(rows);
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

void BM_vsrs_full_scan(benchmark::State& state) { vsrs_scan_(state, "st_spatial_reference_systems"); }
BENCHMARK(BM_vsrs_full_scan)->Unit(benchmark::kMillisecond);

void BM_vsrs_first_full_scan(benchmark::State& state) { vsrs_scan_(state, "st_spatial_reference_systems", true); }
BENCHMARK(BM_vsrs_first_full_scan)->Unit(benchmark::kMillisecond);

void BM_plain_table_scan_of_the_same_rows(benchmark::State& state) { vsrs_scan_(state, "plain_copy"); }
BENCHMARK(BM_plain_table_scan_of_the_same_rows)->Unit(benchmark::kMillisecond);

}  // namespace
