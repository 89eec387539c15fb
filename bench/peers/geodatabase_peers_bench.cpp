// The geodatabase's commands against SQLite's own C interface on the same
// rows in one process: 10^5 inserts through a prepared Command with typed
// binds in one transaction against raw prepared inserts (goal: ratio at most
// 1.1), and a scan of 10^6 rows reading typed columns by name against
// sqlite3_step and sqlite3_column_* (goal: at most 1.3). Both sides work on
// memory databases, so the disk does not enter.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "geodatabase/storage/database.h"

namespace Kaldo_pelltide {
namespace Bench {
namespace {

namespace gdb = Geodatabase;

constexpr int insert_rows_ = 100000;
constexpr int scan_rows_ = 1000000;
const char* const create_sql_ = "create table t (a int64, b float64, c text)";
const char* const insert_sql_ = "insert into t (a, b, c) values (?, ?, ?)";

struct Row {
  long long a;
  double b;
  std::string c;
};

// Values depend only on the index, so both sides get identical rows: i = 1001 gives a =
// 7927-thousand-odd (1001 * 7919 = 7926919), b = 250.25 and c = "name 1". The LL suffix matters,
// since the last row of the scan has a = 999999 * 7919 = 7918992081, beyond 32 bits.
std::vector<Row> rows_(int count) {
  std::vector<Row> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) rows.push_back({i * 7919LL, i * 0.25, "name " + std::to_string(i % 1000)});
  return rows;
}

void raw_exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Dropping and recreating the table first lets the same database be filled again on every call,
// always from empty. Both statements run before the transaction starts, in the same order as in
// raw_insert.
void engine_insert(const std::shared_ptr<gdb::Database>& db, const std::vector<Row>& rows) {
  db->execute_sql_("drop table if exists t");
  db->execute_sql_(create_sql_);
  auto transaction = db->create_transaction();
  transaction->start();
  gdb::Command insert = db->create_command(insert_sql_);
  for (const Row& row : rows) {
    // Parameter positions count from 1, unlike the column indexes from 0 in the raw scan below.
    insert.bind(1, row.a);
    insert.bind(2, row.b);
    insert.bind(3, row.c);
    insert.execute();
    insert.clear_bindings();
  }
  transaction->commit();
}

void raw_insert(sqlite3* db, const std::vector<Row>& rows) {
  raw_exec(db, "drop table if exists t");
  raw_exec(db, create_sql_);
  // One explicit transaction spares a commit per insert; deferred means no lock is taken until a
  // statement needs it.
  raw_exec(db, "begin deferred transaction");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, insert_sql_, -1, &insert, nullptr);
  for (const Row& row : rows) {
    sqlite3_bind_int64(insert, 1, row.a);
    sqlite3_bind_double(insert, 2, row.b);
    // SQLITE_TRANSIENT makes SQLite copy the text during the bind, and the explicit size spares it
    // a search for the terminator.
    sqlite3_bind_text64(insert, 3, row.c.data(), row.c.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    sqlite3_step(insert);
    // A stepped statement must be reset before it can be bound again. The reset keeps the old
    // values, hence the separate clearing.
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
  }
  sqlite3_finalize(insert);
  raw_exec(db, "commit transaction");
}

void BM_insert_prepared_rows(benchmark::State& state) {
  const auto rows = rows_(insert_rows_);
  auto db = gdb::Database::create_memory_database(4096);
  sqlite3* raw = nullptr;
  sqlite3_open(":memory:", &raw);
  // Dropping and creating the table belongs to both callables, so its cost falls on each side
  // alike.
  side_by_side(state, [&] { engine_insert(db, rows); }, [&] { raw_insert(raw, rows); });
  sqlite3_close(raw);
}
BENCHMARK(BM_insert_prepared_rows)->Unit(benchmark::kMillisecond);

void BM_scan_typed_columns_by_name(benchmark::State& state) {
  const auto rows = rows_(scan_rows_);
  auto db = gdb::Database::create_memory_database(4096);
  // Both tables are filled before side_by_side, which leaves only the scans to compare.
  engine_insert(db, rows);
  sqlite3* raw = nullptr;
  sqlite3_open(":memory:", &raw);
  raw_insert(raw, rows);
  const char* const select_sql = "select a, b, c from t";
  side_by_side(
      state,
      [&] {
        gdb::Cursor cursor = db->query(select_sql);
        long long sum = 0;
        double total = 0;
        std::size_t bytes = 0;
        while (cursor.next()) {
          sum += static_cast<long long>(cursor["a"]);
          total += static_cast<double>(cursor["b"]);
          bytes += static_cast<std::string>(cursor["c"]).size();
        }
        // Using all three totals keeps the reads from being optimised away. The sum of a is about
        // 3.96e15, well within long long.
        benchmark::DoNotOptimize(sum + static_cast<long long>(total) + static_cast<long long>(bytes));
      },
      [&] {
        sqlite3_stmt* select = nullptr;
        // Prepared anew on each call, as the engine's side also starts from the SQL text.
        sqlite3_prepare_v2(raw, select_sql, -1, &select, nullptr);
        long long sum = 0;
        double total = 0;
        std::size_t bytes = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
          sum += sqlite3_column_int64(select, 0);
          total += sqlite3_column_double(select, 1);
          // The pointer lasts only until the next step, and the text is fetched before its byte
          // count so that the count refers to the UTF-8 form. The std::string copy matches the one
          // the engine's side makes.
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
          bytes += std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(select, 2))).size();
        }
        // An unfinalized statement would keep sqlite3_close from closing the connection.
        sqlite3_finalize(select);
        benchmark::DoNotOptimize(sum + static_cast<long long>(total) + static_cast<long long>(bytes));
      });
  sqlite3_close(raw);
}
BENCHMARK(BM_scan_typed_columns_by_name)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Bench
}  // namespace Kaldo_pelltide
