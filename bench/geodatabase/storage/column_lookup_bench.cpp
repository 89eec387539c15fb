// Reading a column of the current row by name: the exact name (one hash
// lookup), and the name in another case, which the first lookup resolves and
// every later one finds as an alias.
#include <benchmark/benchmark.h>

#include <string>

#include "geodatabase/storage/database.h"

namespace {

namespace gdb = Kaldo_pelltide::Geodatabase;

void lookup(benchmark::State& state, const std::string& name) {
  auto db = gdb::Database::create_memory_database(4096);
  db->execute_sql_("create table parcels (owner text, area float64); insert into parcels values ('x', 2.5)");
  gdb::Cursor cursor = db->query("select parcels.owner as \"parcels.owner\", area from parcels");
  cursor.next();
  for (auto _ : state) benchmark::DoNotOptimize(static_cast<double>(cursor[name]));
}

void BM_column_by_exact_name(benchmark::State& state) { lookup(state, "area"); }
BENCHMARK(BM_column_by_exact_name);

void BM_column_by_alias(benchmark::State& state) { lookup(state, "AREA"); }
BENCHMARK(BM_column_by_alias);

}  // namespace
