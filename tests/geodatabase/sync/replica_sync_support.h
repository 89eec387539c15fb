// Test support for replica synchronisation: geodatabase files holding the
// same two change-tracked tables and base rows (fixed global ids), each with
// a local replica whose datasets carry layer ids, so that one file's upload
// delta can be applied to another as a service would send it back; and raw
// SQLite access to read back and to tamper with what the engine wrote.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/point.h"
#include "tests/geodatabase/tables/tables_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase_test {

using Rows = std::vector<std::string>;

// {0000000k-0000-4000-8000-000000000000}.
inline boost::uuids::uuid guid_of(int k) {
  boost::uuids::uuid id{};
  id.data[3] = static_cast<unsigned char>(k);
  id.data[6] = 0x40;
  id.data[8] = 0x80;
  return id;
}

inline std::string guid_text(int k) { return Geodatabase::to_string(guid_of(k), Geodatabase::Guid_option::braced); }

inline Geodatabase::Row_value point_value(double x, double y) {
  return Geodatabase::Row_value(std::shared_ptr<Geometry::Geometry>(std::make_shared<Geometry::Point>(x, y)));
}

// Runs the statements on the file through SQLite itself (the engine's own
// connections are not used); fails the test on any error.
inline void tamper(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_PRIVATECACHE, nullptr), SQLITE_OK);
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(rc, SQLITE_OK) << (message != nullptr ? message : "") << " in " << sql;
  sqlite3_free(message);
  sqlite3_close(db);
}

inline std::string integrity_of(const std::string& path) {
  return Raw_db(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_PRIVATECACHE).text("PRAGMA integrity_check");
}

// One replica file: "Parcels" (feature class, layer 0) with rows 1 to 3 and
// "Owners" (table, layer 1) with rows 11 and 12, made before the replica.
class Replica_file {
 public:
  Replica_file(const std::string& path, Geodatabase::Sync_model model, int page_size = 4096) : path_(path) {
    using namespace Geodatabase;
    db_ = Database::create_database(path, Create_option::fail_existing, page_size);
    for (const bool feature_class : {true, false}) {
      Table_definition definition = parcels_definition(feature_class ? "Parcels" : "Owners", feature_class);
      definition.set_change_tracked(true);
      db_->create(definition, Create_option::fail_existing);
    }
    auto parcels = table("Parcels");
    for (int k = 1; k <= 3; ++k) {
      parcels->insert({{"OBJECTID", static_cast<long long>(k)},
                       {"GlobalID", guid_of(k)},
                       {"NAME", "p" + std::to_string(k)},
                       {"POP", 10 * k},
                       {"SHAPE", point_value(k, -k)}},
                      true);
    }
    auto owners = table("Owners");
    for (int k = 11; k <= 12; ++k) {
      owners->insert({{"OBJECTID", static_cast<long long>(k)},
                      {"GlobalID", guid_of(k)},
                      {"NAME", "o" + std::to_string(k)},
                      {"POP", k}},
                     true);
    }
    db_->create_local_replica("https://host/FeatureServer", model);
    Sync_replica_definition replica = definition();
    for (Sync_dataset_definition& dataset : replica.datasets) dataset.layer_id = dataset.get_name() == "Parcels" ? 0 : 1;
    db_->update_replica_definition_(replica);
  }
  ~Replica_file() {
    if (db_) Geodatabase::Database::close(db_);
  }

  std::shared_ptr<Geodatabase::Table> table(const std::string& name) { return db_->open<Geodatabase::Table>(name); }
  Geodatabase::Sync_replica_definition definition() {
    Geodatabase::Sync_replica_definition replica;
    db_->get_sync_replica_definition_(replica);
    return replica;
  }
  void change_definition(const std::function<void(Geodatabase::Sync_replica_definition&)>& change) {
    Geodatabase::Sync_replica_definition replica = definition();
    change(replica);
    db_->update_replica_definition_(replica);
  }
  // The current rows, by global id, without object ids (a synchronised row
  // keeps the local table's own).
  Rows current(const std::string& table_name) const {
    return rows_of(path_, "select GlobalID, NAME, POP" + std::string(table_name == "Parcels" ? ", hex(SHAPE)" : "") +
                              " from " + table_name + "_evw order by GlobalID");
  }
  long long oid_of(const std::string& table_name, int guid) const {
    const Rows found = rows_of(path_, "select OBJECTID from " + table_name + "_evw where GlobalID = '" +
                                          guid_text(guid) + "'");
    return found.empty() ? 0 : std::stoll(found[0]);
  }

  std::string path_;
  std::shared_ptr<Geodatabase::Database> db_;
};

}  // namespace Geodatabase_test
}  // namespace Kaldo_pelltide
