// Fuzzes the readers of a delta database's GDB_DataChanges* tables on rows a
// service could send: each input line is one row, its values separated by
// "|" ("D" a changed dataset: Name|Type|LayerID|ServerGen; "E" an edit
// result: ObjectId|ObjectGuid|Success|Code|Description|ChangeType|
// SyncedLayerId|ObjectType; "T" a delta table: RecordsetClassID|ChangeType|
// ChangedDatasetID; anything else the replica's ServerGen). A value is bound
// as text, or as a blob after a leading "x", or as null when empty, so every
// column meets every storage class. The readers either return or refuse with
// geodatabase_error; skipping successes never lists more; anything else
// escapes and is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geodatabase/catalog/catalog_delta_dataset.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/storage/database.h"
#include "tests/fuzz/fuzz_lines.h"
#include "tests/fuzz/watchdog.h"

namespace gdb = Kaldo_pelltide::Geodatabase;

namespace {

const boost::uuids::uuid replica_{{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x40, 0x70, 0x80, 0x90, 0xa0, 0xb0, 0xc0,
                                   0xd0, 0xe0, 0xf0}};

// One delta database for the whole run; each input replaces its rows.
std::shared_ptr<gdb::Database>& database_() {
  static std::shared_ptr<gdb::Database> db = [] {
    auto made = gdb::Database::create_memory_database(4096);
    gdb::Catalog_delta_dataset().create_delta_dataset_tables(made);
    // The service's edit results carry the kind of object.
    made->execute_sql_("DROP TABLE GDB_DataChangesEditResults");
    made->execute_sql_(
        "CREATE TABLE GDB_DataChangesEditResults (ID INTEGER PRIMARY KEY AUTOINCREMENT, ObjectId int64, "
        "ObjectGuid uuidtext, Success int32, Code int32, Description TEXT(255), ChangeType int32, "
        "SyncedLayerId int32, ObjectType int32)");
    return made;
  }();
  return db;
}

std::vector<std::string> split_(const std::string& line) {
  std::vector<std::string> values(1);
  for (char c : line.substr(1)) {
    if (c == '|') {
      values.emplace_back();
    } else {
      values.back() += c;
    }
  }
  return values;
}

void insert_(gdb::Database& db, const std::string& sql, const std::vector<std::string>& values, std::size_t count) {
  gdb::Command insert = db.create_command(sql);
  for (std::size_t k = 0; k < count && k < values.size(); ++k) {
    const std::string& value = values[k];
    if (value.empty()) continue;
    if (value[0] == 'x') {
      insert.bind(static_cast<int>(k) + 1, gdb::Byte_vector(value.begin() + 1, value.end()));
    } else {
      insert.bind(static_cast<int>(k) + 1, value);
    }
  }
  insert.execute();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Kaldo_pelltide::Fuzz::Watchdog_guard guard(10);
  std::shared_ptr<gdb::Database>& db = database_();
  for (const char* table :
       {"GDB_DataChanges", "GDB_DataChangesDatasets", "GDB_DataChangesEditResults", "GDB_DataChangesDeltas"}) {
    db->execute_sql_(std::string("DELETE FROM ") + table);
  }
  const Kaldo_pelltide::Fuzz::Lines lines = Kaldo_pelltide::Fuzz::split_lines(data, size);
  for (const std::string& line : lines.texts) {
    try {
      const std::vector<std::string> values = line.empty() ? std::vector<std::string>() : split_(line);
      const char kind = line.empty() ? ' ' : line[0];
      if (kind == 'D') {
        insert_(*db, "INSERT INTO GDB_DataChangesDatasets (Name, Type, LayerID, ServerGen) VALUES (?, ?, ?, ?)",
                values, 4);
      } else if (kind == 'E') {
        insert_(*db,
                "INSERT INTO GDB_DataChangesEditResults (ObjectId, ObjectGuid, Success, Code, Description, "
                "ChangeType, SyncedLayerId, ObjectType) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                values, 8);
      } else if (kind == 'T') {
        insert_(*db,
                "INSERT INTO GDB_DataChangesDeltas (RecordsetClassID, ChangeType, ChangedDatasetID) VALUES (?, ?, ?)",
                values, 3);
      } else {
        gdb::Command insert = db->create_command("INSERT INTO GDB_DataChanges (ReplicaGUID, ServerGen) VALUES (?, ?)");
        insert.bind(1, replica_);
        insert.bind(2, line);
        insert.execute();
      }
    } catch (const gdb::geodatabase_error&) {
      // A NOT NULL column the line left empty.
    }
  }

  gdb::Catalog_delta_dataset delta;
  delta.open_catalog_delta_dataset(db);
  try {
    delta.get_server_gen(replica_);
  } catch (const gdb::geodatabase_error&) {
  }
  try {
    for (const gdb::Changed_dataset& dataset : delta.get_changed_datasets()) delta.get_delta_tables(dataset.id);
  } catch (const gdb::geodatabase_error&) {
  }
  try {
    const std::size_t all = delta.get_edit_results(false).size();
    if (delta.get_edit_results(true).size() > all) __builtin_trap();
  } catch (const gdb::geodatabase_error&) {
  }
  return 0;
}
