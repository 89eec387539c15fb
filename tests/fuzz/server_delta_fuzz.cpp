// Fuzzes applying a server delta database: each input is the bytes of a
// geodatabase file (the seeds: a small valid delta of two layers' inserts,
// updates and deletes), applied to a per-layer replica inside a transaction
// that is rolled back afterwards. The apply either returns (its failures as
// sync error records) or refuses with geodatabase_error, and then must have
// changed nothing; anything else escapes and is a finding, as is an input
// that runs past the watchdog.
//
// With PELLTIDE_SERVER_DELTA_SEED set, the first input writes the valid
// delta the setup made to that path (how the seed was made).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/index_definition.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/point.h"
#include "tests/fuzz/fuzz_scratch_folder.h"
#include "tests/fuzz/watchdog.h"

namespace gdb = Kaldo_pelltide::Geodatabase;

namespace {

boost::uuids::uuid server_delta_guid_(int k) {
  boost::uuids::uuid id{};
  id.data[3] = static_cast<unsigned char>(k);
  id.data[6] = 0x40;
  id.data[8] = 0x80;
  return id;
}

// "Parcels" (points, layer 0) with rows 1 to 3 and "Owners" (layer 1) with
// rows 11 and 12, change-tracked, in a per-layer local replica.
std::shared_ptr<gdb::Database> server_delta_replica_(const std::string& path) {
  using namespace gdb;
  std::shared_ptr<Database> db = Database::create_database(path, Create_option::replace_existing, 1024);
  for (const bool shapes : {true, false}) {
    Table_definition table(shapes ? "Parcels" : "Owners");
    table.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
    table.add_field(Field_definition("NAME", Value_type::text, Nullable::nullable, 50), Create_option::fail_existing);
    table.add_field(Field_definition("POP", Value_type::int32, Nullable::nullable, 0), Create_option::fail_existing);
    table.add_field(Field_definition("GlobalID", Value_type::global_id, 0), Create_option::fail_existing);
    if (shapes) {
      table.add_field(Field_definition("SHAPE", Kaldo_pelltide::Geometry::Geometry::Geometry_type::point, 4326),
                      Create_option::fail_existing);
      table.add_index(Index_definition("", Index_definition::Index_type::spatial, "SHAPE"),
                      Create_option::fail_existing);
    }
    table.set_change_tracked(true);
    db->create(table, Create_option::fail_existing);
  }
  for (int k : {1, 2, 3, 11, 12}) {
    Row_map row{{"OBJECTID", static_cast<long long>(k)}, {"GlobalID", server_delta_guid_(k)},
                {"NAME", "r" + std::to_string(k)}, {"POP", k}};
    if (k < 10) {
      row["SHAPE"] = std::shared_ptr<Kaldo_pelltide::Geometry::Geometry>(
          std::make_shared<Kaldo_pelltide::Geometry::Point>(k, -k));
    }
    db->open<Table>(k < 10 ? "Parcels" : "Owners")->insert(row, true);
  }
  db->create_local_replica("", per_layer);
  Sync_replica_definition replica;
  db->get_sync_replica_definition_(replica);
  for (Sync_dataset_definition& dataset : replica.datasets) dataset.layer_id = dataset.get_name() == "Parcels" ? 0 : 1;
  db->update_replica_definition_(replica);
  return db;
}

struct Server_delta_setup_ {
  std::string directory;
  std::string delta_path;
  std::shared_ptr<gdb::Database> target;
  std::string seed;  // the bytes of a valid delta
};

Server_delta_setup_& server_delta_setup_() {
  static Server_delta_setup_ setup = [] {
    Server_delta_setup_ made;
    made.directory = Kaldo_pelltide::Fuzz::make_scratch_folder("server_delta");
    made.delta_path = made.directory + "/delta.geodatabase";
    {
      std::shared_ptr<gdb::Database> source = server_delta_replica_(made.directory + "/source.geodatabase");
      auto parcels = source->open<gdb::Table>("Parcels");
      parcels->insert({{"NAME", "new"}, {"POP", 7}, {"GlobalID", server_delta_guid_(4)}}, true);
      parcels->update(2, {{"NAME", "changed"}});
      parcels->delete_rows({3});
      source->open<gdb::Table>("Owners")->update(11, {{"POP", 111}});
      std::shared_ptr<gdb::Database> delta =
          source->create_delta_database(made.delta_path, gdb::Create_option::replace_existing, false);
      gdb::Database::close(delta);
      gdb::Database::close(source);
    }
    std::ifstream in(made.delta_path, std::ios::binary);
    made.seed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(made.delta_path.c_str());
    made.target = server_delta_replica_(made.directory + "/target.geodatabase");
    if (const char* seed_path = std::getenv("PELLTIDE_SERVER_DELTA_SEED")) {
      std::ofstream(seed_path, std::ios::binary) << made.seed;
    }
    return made;
  }();
  return setup;
}

// Every current row of both tables, as one text.
std::string server_delta_digest_(gdb::Database& db) {
  std::string digest;
  for (const char* table : {"Parcels_evw", "Owners_evw"}) {
    gdb::Cursor rows = db.query(std::string("select GlobalID, NAME, POP, OBJECTID from ") + table + " order by 1");
    while (rows.next()) {
      for (int k = 0; k < 4; ++k) digest += (rows[k].is_null() ? std::string("-") : static_cast<std::string>(rows[k])) + "|";
    }
  }
  return digest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Kaldo_pelltide::Fuzz::Watchdog_guard guard(10);
  Server_delta_setup_& setup = server_delta_setup_();
  {
    std::ofstream out(setup.delta_path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::shared_ptr<gdb::Database> delta;
  try {
    delta = gdb::Database::open_database(setup.delta_path);
  } catch (const gdb::geodatabase_error&) {
    std::remove(setup.delta_path.c_str());
    return 0;
  } catch (const std::bad_alloc&) {
    // Some damaged schemas SQLite itself answers with SQLITE_NOMEM (its own
    // shell says "out of memory" for them), which the storage layer passes
    // on as std::bad_alloc; nothing was applied.
    std::remove(setup.delta_path.c_str());
    return 0;
  }
  gdb::Database& target = *setup.target;
  const std::string before = server_delta_digest_(target);
  std::unique_ptr<gdb::Transaction> outer = target.create_transaction();
  outer->start();
  std::vector<gdb::Sync_error> errors;
  try {
    target.sync_replica_database(delta, errors);
  } catch (const gdb::geodatabase_error&) {
    // Refused whole: nothing of it may remain.
    if (server_delta_digest_(target) != before) __builtin_trap();
  }
  outer->abort();
  gdb::Database::close(delta);
  std::remove(setup.delta_path.c_str());
  if (server_delta_digest_(target) != before) __builtin_trap();
  return 0;
}
