// Cascading deletes against SQLite's own foreign keys on the same rows:
// 10^4 parcels, each with 10 items of a composite relationship class and one
// attachment, deleted through Table::delete_rows in one transaction (the
// catalog's classes walked, the related rows found per class, the ids
// staged, each table deleted by one statement) against one delete of the
// same parcels on a plain schema whose items and attachments reference them
// with ON DELETE CASCADE (indexes on both foreign keys, as the engine's
// tables have), in one transaction on its own connection; goal: ratio at
// most 1.5. Refilling the tables between rounds is not timed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/index_definition.h"
#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/sqlite_database.h"
#include "geodatabase/storage/transaction.h"
#include "geodatabase/tables/relationship_class.h"
#include "geodatabase/tables/table.h"

namespace Kaldo_pelltide {
namespace Bench {
namespace {

namespace gdb = Geodatabase;

// Both the fill and the deletes use these counts, so one round puts 10,000 parcels, 100,000 items
// and 10,000 attachments on each side, and parcel ids run from 1 to parcels_ without gaps.
constexpr int parcels_ = 10000;
constexpr int items_per_parcel_ = 10;
constexpr int attachment_bytes_ = 64;

// Takes results of prepare, exec and step alike, which is why DONE and ROW count as success beside
// OK. Anything else prints the connection's last message and ends the process, so callers need no
// error path.
void check_(sqlite3* db, int rc, const char* what) {
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
  std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
  std::abort();
}

// The SQL may hold several statements, as in peer_schema_. Its text doubles as the label of a
// failure.
void exec_(sqlite3* db, const std::string& sql) {
  check_(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), sql.c_str());
}

// Fills the three tables (names as given) with the same rows on either side.
void fill_(sqlite3* db, const std::string& parcels, const std::string& items, const std::string& attachments) {
  // Without one enclosing transaction, each insert would commit on its own and slow the refill. On
  // the engine's side this runs on the raw connection, so no engine transaction may be open at
  // this point; SQLite refuses a nested begin.
  exec_(db, "begin");
  sqlite3_stmt* parcel = nullptr;
  sqlite3_stmt* item = nullptr;
  sqlite3_stmt* attachment = nullptr;
  check_(db, sqlite3_prepare_v2(db, ("insert into " + parcels + " values (?, 'parcel')").c_str(), -1, &parcel, nullptr),
         "prepare");
  // Values are given by position, so both schemas must keep the column order id, name, parcel key.
  check_(db, sqlite3_prepare_v2(db, ("insert into " + items + " values (?, 'item', ?)").c_str(), -1, &item, nullptr),
         "prepare");
  check_(db,
         sqlite3_prepare_v2(db, ("insert into " + attachments + " values (?, ?, 'image/png', 'a.png', ?, ?)").c_str(),
                            -1, &attachment, nullptr),
         "prepare");
  // Bound below as SQLITE_STATIC, so SQLite reads this buffer in place; it has to outlive every
  // step of the attachment statement.
  const std::vector<unsigned char> bytes(attachment_bytes_, 7);
  for (int p = 1; p <= parcels_; ++p) {
    sqlite3_bind_int(parcel, 1, p);
    check_(db, sqlite3_step(parcel), "parcel");
    // A stepped statement must be reset before it takes new bindings.
    sqlite3_reset(parcel);
    for (int k = 0; k < items_per_parcel_; ++k) {
      // Gives each item a unique id: parcel 1 gets 1 to 10, parcel 2 gets 11 to 20, and parcel
      // 10,000 ends at 100,000.
      sqlite3_bind_int(item, 1, (p - 1) * items_per_parcel_ + k + 1);
      sqlite3_bind_int(item, 2, p);
      check_(db, sqlite3_step(item), "item");
      sqlite3_reset(item);
    }
    // One attachment per parcel, so the parcel's id serves as both the attachment's own id and its
    // reference.
    sqlite3_bind_int(attachment, 1, p);
    sqlite3_bind_int(attachment, 2, p);
    sqlite3_bind_int(attachment, 3, attachment_bytes_);
    sqlite3_bind_blob(attachment, 4, bytes.data(), attachment_bytes_, SQLITE_STATIC);
    check_(db, sqlite3_step(attachment), "attachment");
    sqlite3_reset(attachment);
  }
  sqlite3_finalize(parcel);
  sqlite3_finalize(item);
  sqlite3_finalize(attachment);
  exec_(db, "commit");
}

std::shared_ptr<gdb::Table> engine_schema_(const std::shared_ptr<gdb::Database>& db) {
  gdb::Table_definition parcels("Parcels");
  parcels.add_field(gdb::Field_definition("OBJECTID", gdb::Value_type::object_id, 0), gdb::Create_option::fail_existing);
  parcels.add_field(gdb::Field_definition("NAME", gdb::Value_type::text, gdb::Nullable::nullable, 20),
                    gdb::Create_option::fail_existing);
  // Set on the definition before the table is created; the index statement at the end of this
  // function needs Parcels__ATTACH to exist.
  parcels.enable_attachments();
  auto table = db->create(parcels, gdb::Create_option::fail_existing);
  gdb::Table_definition items("Items");
  items.add_field(gdb::Field_definition("OBJECTID", gdb::Value_type::object_id, 0), gdb::Create_option::fail_existing);
  items.add_field(gdb::Field_definition("NAME", gdb::Value_type::text, gdb::Nullable::nullable, 20),
                  gdb::Create_option::fail_existing);
  items.add_field(gdb::Field_definition("PARCEL_ID", gdb::Value_type::int64, gdb::Nullable::nullable, 0),
                  gdb::Create_option::fail_existing);
  // Counterpart of the peer's items_parcel index, so that neither side has to scan all items to
  // find those of a parcel.
  items.add_index(gdb::Index_definition("", gdb::Index_definition::Index_type::ordinary, "PARCEL_ID"),
                  gdb::Create_option::fail_existing);
  db->create(items, gdb::Create_option::fail_existing);
  gdb::Relationship_class_definition owns;
  owns.set_name("ParcelItems");
  owns.set_origin_table("Parcels");
  owns.set_origin_primary_key("OBJECTID");
  owns.set_origin_foreign_key("PARCEL_ID");
  owns.set_destination_table("Items");
  owns.set_cardinality(gdb::Relationship_class_definition::Cardinality::one_to_many);
  owns.set_composite(true);
  db->create(owns, gdb::Create_option::fail_existing);
  // The plain schema's index on the attachments' key, on the engine's side.
  db->execute_sql_("create index Parcels__ATTACH_REL on Parcels__ATTACH (REL_OBJECTID)");
  return table;
}

void peer_schema_(sqlite3* db) {
  exec_(db,
        "PRAGMA foreign_keys = ON;"
        "create table parcels (id integer primary key, name text);"
        "create table items (id integer primary key, name text,"
        " parcel_id integer references parcels (id) on delete cascade);"
        "create index items_parcel on items (parcel_id);"
        "create table attachments (id integer primary key,"
        " rel_objectid integer not null references parcels (id) on delete cascade,"
        " content_type text not null, att_name text not null, data_size integer not null, data blob);"
        "create index attachments_rel on attachments (rel_objectid);");
}

void BM_table_delete_cascade(benchmark::State& state) {
  auto db = gdb::Database::create_memory_database(4096);
  auto parcels = engine_schema_(db);
  // The rows are filled and counted through the engine's own connection. The handle is borrowed
  // from db, so only the peer's is closed at the end.
  sqlite3* engine_raw = static_cast<gdb::Sqlite_database&>(db->get_connection_()).get_handle();
  sqlite3* peer = nullptr;
  check_(peer, sqlite3_open(":memory:", &peer), "open");
  peer_schema_(peer);
  std::vector<long long> ids;
  for (int p = 1; p <= parcels_; ++p) ids.push_back(p);

  const auto engine_round = [&] {
    auto transaction = db->create_transaction();
    transaction->start();
    parcels->delete_rows(ids);
    transaction->commit();
  };
  const auto peer_round = [&] {
    exec_(peer, "begin");
    // Names the parcels alone; the cascade clauses remove the children. The range covers the same
    // ids, 1 to 10,000, that the engine gets as a list.
    exec_(peer, "delete from parcels where id between 1 and " + std::to_string(parcels_));
    exec_(peer, "commit");
  };
  // An aggregate without grouping returns exactly one row, even for an empty table, so column 0
  // can be read after a single step.
  const auto check_empty = [](sqlite3* connection, const char* table) {
    sqlite3_stmt* count = nullptr;
    check_(connection, sqlite3_prepare_v2(connection, (std::string("select count(*) from ") + table).c_str(), -1,
                                          &count, nullptr),
           "count");
    check_(connection, sqlite3_step(count), "count");
    if (sqlite3_column_int(count, 0) != 0) {
      std::fprintf(stderr, "%s kept rows\n", table);
      std::abort();
    }
    sqlite3_finalize(count);
  };

  Side_by_side_times times;
  bool engine_first = true;
  // Adds to the side's running total, so the times cover all iterations; the report receives the
  // iteration count along with them.
  const auto timed = [](auto&& function, double& seconds) {
    const double start = thread_seconds();
    function();
    seconds += thread_seconds() - start;
  };
  for (auto _ : state) {
    state.PauseTiming();
    fill_(engine_raw, "Parcels", "Items", "Parcels__ATTACH");
    fill_(peer, "parcels", "items", "attachments");
    state.ResumeTiming();
    // The sides swap order on each iteration, so effects of running first or second, such as cache
    // state, do not always fall on the same one.
    if (engine_first) {
      timed(engine_round, times.engine_seconds);
      timed(peer_round, times.peer_seconds);
    } else {
      timed(peer_round, times.peer_seconds);
      timed(engine_round, times.engine_seconds);
    }
    engine_first = !engine_first;
    state.PauseTiming();
    // Proves that both cascades reached the child tables. The next fill also depends on it, since
    // it inserts the same ids again and a leftover row would break the key.
    for (const char* table : {"Parcels", "Items", "Parcels__ATTACH"}) check_empty(engine_raw, table);
    for (const char* table : {"parcels", "items", "attachments"}) check_empty(peer, table);
    state.ResumeTiming();
  }
  report_side_by_side(state, times, double(state.iterations()));
  sqlite3_close(peer);
}
BENCHMARK(BM_table_delete_cascade)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Bench
}  // namespace Kaldo_pelltide
