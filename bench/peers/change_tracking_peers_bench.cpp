// Edits of a change-tracked table against SQLite's own C interface on the
// same rows:
//  - 10^5 inserts through the table's edit view in one transaction (the
//    insert trigger, Next_RowID for every object id, gdb_transaction_time()
//    for every stamp) against raw prepared inserts of the same values, the
//    history columns included, into a table of the same schema and indexes
//    (goal: ratio at most 1.5). Both sides work on memory databases;
//    emptying the tables between rounds is not timed.
//  - 10^4 inserts, and 10^4 updates, through Table::insert and Table::update
//    of a change-tracked table in one transaction, against SQLite executing
//    the same edits through the same stored view and triggers on a copy of
//    the file, with SQL functions of its own for what the triggers call
//    (Next_RowID, gdb_transaction_time), so that the ratio is the engine's
//    own work above what the file format costs (goal: at most 1.2).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/peers/bench_files.h"
#include "bench/peers/side_by_side.h"
#include "common/date_time.h"
#include "geodatabase/catalog/system_tables.h"
#include "geodatabase/ddl/change_tracking.h"
#include "geodatabase/ddl/table_ddl.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/table.h"

namespace Kaldo_pelltide {
namespace Bench {
namespace {

namespace gdb = Geodatabase;

// Held to one figure for both sides: rows_ builds this many rows once, and engine_insert and
// raw_insert each walk the whole vector.
constexpr int insert_rows_ = 100000;

// The texts of one row, built before the timing starts so that formatting them costs neither side
// anything.
struct Row {
  std::string name;
  std::string global_id;
};

// Makes the same rows on every call. Names repeat after 1000 rows, while the GUID texts are all
// distinct because their last twelve digits are the index itself.
std::vector<Row> rows_(int count) {
  std::vector<Row> rows;
  rows.reserve(static_cast<std::size_t>(count));
  char guid[40];
  for (int i = 0; i < count; ++i) {
    // The product is unsigned and wraps at 32 bits, which spreads the leading digits so that the
    // GUIDs do not arrive in sorted order. Row 1 gives {9E3779B1-0000-4000-8000-000000000001}. The
    // text is 38 characters plus the terminator, so it fits the 40 bytes of guid.
    std::snprintf(guid, sizeof guid, "{%08X-0000-4000-8000-%012X}", i * 2654435761u, i);
    rows.push_back({"parcel " + std::to_string(i % 1000), guid});
  }
  return rows;
}

// Returns a new definition on each call, so the table DDL, the change-tracking setup and the
// file-based benchmarks all start from the same three fields.
gdb::Table_definition parcels_() {
  gdb::Table_definition table("Parcels");
  table.add_field(gdb::Field_definition("OBJECTID", gdb::Value_type::object_id, 0), gdb::Create_option::fail_existing);
  table.add_field(gdb::Field_definition("Name", gdb::Value_type::text, gdb::Nullable::nullable, 50),
                  gdb::Create_option::fail_existing);
  table.add_field(gdb::Field_definition("GlobalID", gdb::Value_type::global_id, 0), gdb::Create_option::fail_existing);
  table.set_change_tracked(true);
  return table;
}

// Lets through the three codes that mean success for exec, prepare or step, and ends the process
// on all others. The message is the connection's latest error, so check a call before making
// another one on the same connection.
void check_(sqlite3* db, int rc, const char* what) {
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
  std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
  std::abort();
}

// Runs one or more statements separated by semicolons. The SQL itself serves as the label when it
// fails.
void raw_exec_(sqlite3* db, const std::string& sql) {
  check_(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), sql.c_str());
}

// One prepared command is rebound for each row. OBJECTID is not supplied: the view's insert
// trigger has to obtain it, which is part of what is measured.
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

// Writes directly what the trigger would work out: object ids counted from 1, one start date for
// the whole batch and the given end date. The ids restart on every call, so the table has to be
// emptied between calls.
void raw_insert(sqlite3* db, const std::vector<Row>& rows, double infinite_date) {
  raw_exec_(db, "begin deferred transaction");
  sqlite3_stmt* insert = nullptr;
  check_(db,
         sqlite3_prepare_v2(db,
                            "insert into \"Parcels\" (\"OBJECTID\", \"Name\", \"GlobalID\", gdb_from_date, "
                            "gdb_to_date) values (?, ?, ?, ?, ?)",
                            -1, &insert, nullptr),
         "prepare");
  // Read once before the loop, so all rows of the batch carry the same start date, as rows stamped
  // with a transaction time do.
  const double now = Common::Date_time::now().to_julian_date();
  long long id = 1;
  for (const Row& row : rows) {
    sqlite3_bind_int64(insert, 1, id++);
    sqlite3_bind_text64(insert, 2, row.name.data(), row.name.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    sqlite3_bind_text64(insert, 3, row.global_id.data(), row.global_id.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    sqlite3_bind_double(insert, 4, now);
    sqlite3_bind_double(insert, 5, infinite_date);
    check_(db, sqlite3_step(insert), "step");
    // SQLite refuses new bindings on a statement that has been stepped but not reset, so this has
    // to come before the next row is bound.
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
  // The presence of GDB_TableRegistry alone decides for all four tables: either all are created
  // here or none.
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
    // Descending type order puts 'table' before 'index', so the table exists when its indexes are
    // created. Indexes that SQLite makes itself for constraints have a null sql and come back with
    // the table. Objects belonging to Parcels_evw have another tbl_name and are not copied, so the
    // peer has no edit triggers.
    gdb::Cursor schema =
        db->query("select sql from sqlite_master where tbl_name = 'Parcels' and sql is not null order by type desc");
    while (schema.next()) raw_exec_(raw, static_cast<std::string>(schema["sql"]));
  }
  double infinite_date = 0;
  {
    // SQLite itself converts the end date, giving about 5373484.49999, and raw_insert then binds
    // that double for every row.
    gdb::Cursor inf = db->query("select julianday('9999-12-31 23:59:59') as d");
    inf.next();
    infinite_date = inf["d"];
  }

  side_by_side_prepared(
      state,
      [&] {
        // Deletes from the base table and not through the view, then sets the generator back so
        // that the engine's numbering starts over in each round, as the counter in raw_insert
        // does.
        db->execute_sql_("delete from \"Parcels\"; update GDB_RowIDGenerators set base_id = 1, last_id = 1 where "
                         "registration_id = (select registration_id from GDB_TableRegistry where table_name = 'Parcels')");
        raw_exec_(raw, "delete from \"Parcels\"");
      },
      [&] { engine_insert(db, rows); }, [&] { raw_insert(raw, rows, infinite_date); });
  sqlite3_close(raw);
}
BENCHMARK(BM_insert_through_edit_view)->Unit(benchmark::kMillisecond);


// Also the length of Edit_view_sides_::values, which both sides index by edit number, and the
// highest object id that the update benchmark touches.
constexpr int edits_ = 10000;

// The peer's Next_RowID: the generator row of the table advanced by one,
// with two statements prepared once.
struct Peer_rowids_ {
  sqlite3_stmt* find = nullptr;
  sqlite3_stmt* advance = nullptr;
  ~Peer_rowids_() {
    sqlite3_finalize(find);
    sqlite3_finalize(advance);
  }
  // Finds the generator row of the named table, advances it and returns the value it held before.
  // With base_id 7 the result is 7, and the row is left with last_id 7 and base_id 8.
  static void next(sqlite3_context* context, int argc, sqlite3_value** argv) {
    auto* self = static_cast<Peer_rowids_*>(sqlite3_user_data(context));
    // Registered for one and for two arguments. The table name is taken from the last one, so a
    // first argument of two is ignored.
    sqlite3_bind_value(self->find, 1, argv[argc - 1]);
    if (sqlite3_step(self->find) != SQLITE_ROW) {
      sqlite3_reset(self->find);
      // Raising an error makes the calling edit fail, and check_ in peer_edits then ends the run
      // instead of letting it go on without an id.
      sqlite3_result_error(context, "no generator", -1);
      return;
    }
    // Both columns are copied out before the reset, after which the statement's current row can no
    // longer be read.
    const sqlite3_int64 row = sqlite3_column_int64(self->find, 0);
    const sqlite3_int64 id = sqlite3_column_int64(self->find, 1);
    sqlite3_reset(self->find);
    sqlite3_bind_int64(self->advance, 1, row);
    const int rc = sqlite3_step(self->advance);
    sqlite3_reset(self->advance);
    if (rc != SQLITE_DONE) {
      sqlite3_result_error_code(context, rc);
      return;
    }
    sqlite3_result_int64(context, id);
  }
};

// Set by peer_edits at the start of each transaction and only read by the SQL function, so every
// call within one transaction returns the same stamp.
double peer_transaction_time_ = 0;
void peer_transaction_time_function_(sqlite3_context* context, int, sqlite3_value**) {
  sqlite3_result_double(context, peer_transaction_time_);
}

// Both sides of the edit benchmarks: the engine's file with its
// change-tracked table (and `rows` rows inserted), and the peer's copy of
// it opened by SQLite with its own functions.
struct Edit_view_sides_ {
  Bench_files dir{"evw"};
  std::shared_ptr<gdb::Database> db;
  std::shared_ptr<gdb::Table> table;
  sqlite3* raw = nullptr;
  Peer_rowids_ rowids;
  // Indexed by the constructor up to its row count, so that count must not exceed edits_. The
  // insert benchmark also hands SQLite pointers into these strings, so they must not change while
  // it runs.
  std::vector<Row> values = rows_(edits_);

  // Builds and fills the engine's file, closes it, copies it and reopens it, then opens the copy
  // with plain SQLite. Both sides thus start from identical rows, triggers and generator values.
  explicit Edit_view_sides_(int rows) {
    const std::string engine_path = dir.file("engine.geodatabase");
    db = gdb::Database::create_database(engine_path, gdb::Create_option::fail_existing, 4096);
    gdb::Table_definition definition = parcels_();
    table = db->create(definition, gdb::Create_option::fail_existing);
    {
      auto transaction = db->create_transaction();
      transaction->start();
      gdb::Row_map row;
      for (int i = 0; i < rows; ++i) {
        row["Name"] = values[static_cast<std::size_t>(i)].name;
        table->insert(row, false);
      }
      transaction->commit();
    }
    // The table handle is dropped and the database closed before the copy, because copy_file takes
    // this one file as it stands on disk.
    table.reset();
    gdb::Database::close(db);
    std::filesystem::copy_file(engine_path, dir.file("peer.geodatabase"));
    db = gdb::Database::open_database(engine_path);
    table = db->open<gdb::Table>("Parcels");

    check_(raw, sqlite3_open(dir.file("peer.geodatabase").c_str(), &raw), "open");
    // The engine's connection settings, so that only its own work differs.
    raw_exec_(raw, "PRAGMA recursive_triggers = ON; PRAGMA temp_store = memory");
    check_(raw,
           sqlite3_prepare_v2(raw,
                              "SELECT g.rowid, g.base_id FROM GDB_RowidGenerators AS g JOIN GDB_TableRegistry AS r "
                              "ON g.registration_id = r.registration_id WHERE r.table_name = ? COLLATE nocase",
                              -1, &rowids.find, nullptr),
           "prepare");
    // SQLite evaluates both right-hand sides against the old row, so last_id receives base_id as
    // it was before the increment.
    check_(raw,
           sqlite3_prepare_v2(raw, "UPDATE GDB_RowidGenerators SET last_id = base_id, base_id = base_id + 1 WHERE rowid = ?",
                              -1, &rowids.advance, nullptr),
           "prepare");
    // The functions must be registered before peer_edits prepares its SQL, because compiling an
    // edit of the view also compiles its triggers, and an unknown function fails there. SQLite
    // keeps the address of rowids, so this object must stay in place while raw is in use.
    for (int arguments : {1, 2}) {
      check_(raw, sqlite3_create_function(raw, "Next_RowID", arguments, SQLITE_UTF8, &rowids, Peer_rowids_::next,
                                          nullptr, nullptr),
             "function");
    }
    check_(raw, sqlite3_create_function(raw, "gdb_transaction_time", 0, SQLITE_UTF8, nullptr,
                                        peer_transaction_time_function_, nullptr, nullptr),
           "function");
  }
  ~Edit_view_sides_() {
    sqlite3_close(raw);
    table.reset();
    gdb::Database::close(db);
  }

  // The peer's statement run once per row, in one transaction.
  template <class Bind>
  void peer_edits(const char* sql, Bind&& bind) {
    raw_exec_(raw, "begin");
    // Must be set before the first step, since the triggers read it through gdb_transaction_time.
    peer_transaction_time_ = Common::Date_time::now().to_julian_date();
    sqlite3_stmt* statement = nullptr;
    check_(raw, sqlite3_prepare_v2(raw, sql, -1, &statement, nullptr), sql);
    for (int i = 0; i < edits_; ++i) {
      bind(statement, i);
      check_(raw, sqlite3_step(statement), sql);
      sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    raw_exec_(raw, "commit");
  }
  template <class Edit>
  void engine_edits(Edit&& edit) {
    auto transaction = db->create_transaction();
    transaction->start();
    gdb::Row_map row;
    // The same map goes to every call and is not cleared, so a callback should assign the same
    // keys each time.
    for (int i = 0; i < edits_; ++i) edit(row, i);
    transaction->commit();
  }
  // The number of rows of the table on each side.
  void check_rows(benchmark::State& state) {
    // Counts the base table and not the view, with no condition on the history dates, so rows kept
    // as history count too. It compares totals, not contents.
    long long counts[2] = {0, 0};
    {
      gdb::Cursor count = db->query("select count(*) as n from \"Parcels\"");
      if (count.next()) counts[0] = static_cast<long long>(count["n"]);
    }
    sqlite3_stmt* count = nullptr;
    check_(raw, sqlite3_prepare_v2(raw, "select count(*) from Parcels", -1, &count, nullptr), "count");
    if (sqlite3_step(count) == SQLITE_ROW) counts[1] = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    if (counts[0] != counts[1]) state.SkipWithError("the sides hold different rows");
  }
};

// The comparison runs after the timed rounds, once both sides have made their edits, and so adds
// nothing to the measured times.
template <class Engine, class Peer>
void run_edits_(benchmark::State& state, Edit_view_sides_& sides, Engine&& engine, Peer&& peer) {
  side_by_side(state, engine, peer);
  sides.check_rows(state);
}

void BM_edit_view_inserts(benchmark::State& state) {
  // Starts with an empty table. Nothing is deleted between rounds, so each later round inserts
  // into a table that already holds the earlier ones.
  Edit_view_sides_ sides(0);
  run_edits_(
      state, sides,
      [&] {
        sides.engine_edits([&](gdb::Row_map& row, int i) {
          row["Name"] = sides.values[static_cast<std::size_t>(i)].name;
          sides.table->insert(row, false);
        });
      },
      [&] {
        sides.peer_edits("insert into \"Parcels_evw\" (\"Name\", \"GlobalID\") values (?, ?)",
                         [&](sqlite3_stmt* s, int i) {
                           const Row& row = sides.values[static_cast<std::size_t>(i)];
                           // SQLITE_STATIC lets SQLite read the text in place without a copy. That
                           // holds because sides.values outlives the statement and is not
                           // modified.
                           sqlite3_bind_text64(s, 1, row.name.data(), row.name.size(), SQLITE_STATIC, SQLITE_UTF8);
                           sqlite3_bind_text64(s, 2, row.global_id.data(), row.global_id.size(), SQLITE_STATIC,
                                               SQLITE_UTF8);
                         });
      });
}
// A fixed iteration count keeps the library from choosing its own, which would let the tables grow
// by a different amount from run to run.
BENCHMARK(BM_edit_view_inserts)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_edit_view_updates(benchmark::State& state) {
  // Inserts as many rows as there are edits, so that the ids 1 to edits_ addressed below exist on
  // both sides.
  Edit_view_sides_ sides(edits_);
  int round = 0;
  std::string name;
  run_edits_(
      state, sides,
      [&] {
        // Only the engine side advances round, and the peer reads it. Both write the same names as
        // long as the engine goes first in each round: in round 2, edit 5 sets object 6 to "edit 2
        // 5".
        ++round;
        sides.engine_edits([&](gdb::Row_map& row, int i) {
          row["Name"] = "edit " + std::to_string(round) + " " + std::to_string(i);
          sides.table->update(i + 1, row);
        });
      },
      [&] {
        sides.peer_edits("update \"Parcels_evw\" set \"Name\" = ? where \"OBJECTID\" = ?", [&](sqlite3_stmt* s, int i) {
          name = "edit " + std::to_string(round) + " " + std::to_string(i);
          // name is overwritten for the next row, so SQLite is told to take its own copy here.
          sqlite3_bind_text64(s, 1, name.data(), name.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
          sqlite3_bind_int64(s, 2, i + 1);
        });
      });
}
BENCHMARK(BM_edit_view_updates)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
}  // namespace Bench
}  // namespace Kaldo_pelltide
