// Envelope queries of a feature class of 10^6 points against SQLite's own C
// interface on the same file: Table::query with a search envelope asking for
// the object ids (answered by the spatial index, the table read only for the
// rows at the window's edges; the ids read through the cursor, in id order)
// against a direct R*Tree query joined to the table, prepared once and
// stepped the same way (goal: ratio at most 1.0). Windows of about 10%, 1% and 0.01% of
// the points; no point lies within a float step of their edges, so the
// engine's exact answer and the R*Tree's candidates are the same rows. Both sides read the same file through their own connections; the
// table is opened and the filter built once, outside the timed rounds.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/peers/side_by_side.h"
#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/table_ddl.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/index_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/envelope.h"
#include "geometry/model/point.h"

namespace Kaldo_pelltide {
namespace Bench {
namespace {

namespace gdb = Geodatabase;

constexpr int side_ = 1000;  // side_ x side_ points, one per unit square

gdb::Table_definition points_() {
  gdb::Table_definition table("Points");
  table.add_field(gdb::Field_definition("OBJECTID", gdb::Value_type::object_id, 0), gdb::Create_option::fail_existing);
  table.add_field(gdb::Field_definition("NAME", gdb::Value_type::text, gdb::Nullable::nullable, 20),
                  gdb::Create_option::fail_existing);
  table.add_field(gdb::Field_definition("SHAPE", Geometry::Geometry::Geometry_type::point, 3857),
                  gdb::Create_option::fail_existing);
  table.add_index(gdb::Index_definition("", gdb::Index_definition::Index_type::spatial, "SHAPE"),
                  gdb::Create_option::fail_existing);
  return table;
}

void check_(sqlite3* db, int rc, const char* what) {
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
  std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
  std::abort();
}

// The geodatabase file with the feature class, made once per process in a
// fresh temporary directory and removed at exit.
struct Points_file {
  std::string directory;
  std::string path;
  std::string index;

  Points_file() {
    char name[] = "/tmp/pelltide_bench_XXXXXX";
    directory = ::mkdtemp(name);
    path = directory + "/points.geodatabase";
    auto db = gdb::Database::create_database(path, gdb::Create_option::fail_existing, 4096);
    const gdb::Table_definition table = points_();
    gdb::create_table_basic(db, table);
    db->get_catalog_dataset_()->create_item({gdb::Item_type::table, "Points"}, table, nullptr);
    index = gdb::unquote_name(table.get_spatial_index_name());
    auto insert = db->create_database_command_();
    insert->set_table_to_write("Points");
    insert->set_fields_to_write({"OBJECTID", "NAME", "SHAPE"});
    insert->set_spatial_ref(table.get_field("SHAPE").get_spatial_ref());
    insert->prepare(gdb::Database_command::insert, nullptr);
    auto transaction = db->create_transaction();
    transaction->start();
    // Points scattered inside their unit squares, in an order unrelated to
    // their place.
    long long id = 1;
    for (int k = 0; k < side_ * side_; ++k) {
      const long long cell = (k * 7919LL) % (side_ * side_);
      const double x = double(cell % side_) + 0.5 + 0.4 * std::sin(double(k));
      const double y = double(cell / side_) + 0.5 + 0.4 * std::cos(double(k));
      insert->bind(1, id++);
      insert->bind(2, std::string("p") + std::to_string(k % 100));
      insert->bind_geometry(3, std::make_shared<Geometry::Point>(x, y));
      insert->execute();
      insert->reset();
    }
    transaction->commit();
    gdb::Database::close(db);
  }
  ~Points_file() {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  }
};

const Points_file& points_file_() {
  static const Points_file file;
  return file;
}

// A window of width x width unit squares at the grid's centre.
Geometry::Envelope window_(double width) {
  const double low = side_ / 2.0 - width / 2.0;
  return Geometry::Envelope(low, low, low + width, low + width);
}

// The sum of the ids found, and their number in `rows`.
long long engine_query(gdb::Table& table, const gdb::Query_filter& filter, long long& rows) {
  gdb::Cursor cursor = table.query(filter);
  long long sum = 0;
  rows = 0;
  while (cursor.next()) {
    sum += cursor.get_id();
    ++rows;
  }
  return sum;
}

long long peer_query(sqlite3_stmt* statement, const Geometry::Envelope& window) {
  Geometry::Envelope_2D box;
  window.query_envelope(box);
  sqlite3_bind_double(statement, 1, box.xmin);
  sqlite3_bind_double(statement, 2, box.xmax);
  sqlite3_bind_double(statement, 3, box.ymin);
  sqlite3_bind_double(statement, 4, box.ymax);
  long long sum = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) sum += sqlite3_column_int64(statement, 0);
  sqlite3_reset(statement);
  return sum;
}

void BM_envelope_query(benchmark::State& state) {
  const Points_file& file = points_file_();
  const Geometry::Envelope window = window_(double(state.range(0)));
  auto db = gdb::Database::open_database(file.path);
  std::shared_ptr<gdb::Table> table = db->open<gdb::Table>("Points");
  gdb::Query_filter filter;
  filter.set_subfields("OBJECTID");
  filter.set_search_envelope(std::make_shared<Geometry::Envelope>(window));

  sqlite3* raw = nullptr;
  check_(raw, sqlite3_open_v2(file.path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), "open");
  sqlite3_stmt* statement = nullptr;
  const std::string sql = "select t.OBJECTID from " + gdb::quote_name(file.index) +
                          " r join Points t on t.rowid = r.pkid where r.maxx >= ?1 and r.minx <= ?2 and r.maxy >= ?3 "
                          "and r.miny <= ?4";
  check_(raw, sqlite3_prepare_v2(raw, sql.c_str(), -1, &statement, nullptr), "prepare");

  long long engine_sum = 0, peer_sum = 0, rows = 0;
  side_by_side(
      state, [&] { engine_sum = engine_query(*table, filter, rows); },
      [&] { peer_sum = peer_query(statement, window); });
  if (engine_sum != peer_sum) state.SkipWithError("the engine and the peer found different ids");
  state.counters["rows"] = double(rows);
  sqlite3_finalize(statement);
  sqlite3_close(raw);
  gdb::Database::close(db);
}
BENCHMARK(BM_envelope_query)->Arg(316)->Arg(100)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Bench
}  // namespace Kaldo_pelltide
