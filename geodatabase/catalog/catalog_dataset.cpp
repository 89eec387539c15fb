// Creation, opening and upgrade of the catalog, and the test whether a
// database holds one. Items are in catalog_items.cpp, relationships in
// catalog_relationships.cpp.
#include "geodatabase/catalog/catalog_dataset.h"

#include "geodatabase/catalog/system_tables.h"
#include "geodatabase/catalog/update_triggers.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/table_ddl.h"
#include "geodatabase/schema/historical_marker.h"
#include "geodatabase/schema/item_types.h"
#include "geodatabase/schema/workspace_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/rowid_generators.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// Files up to this release keep change-tracking update triggers that are
// made anew when the file opens; the upgrade stores the current release.
constexpr long long last_release_to_upgrade = 103001;

void run_for_each_(std::shared_ptr<Database>& database, const char* sql, std::initializer_list<const char*> names) {
  Command command = database->create_command(sql);
  for (const char* name : names) {
    command.bind(1, name);
    command.execute();
    command.clear_bindings();
  }
}

}  // namespace

std::shared_ptr<Database> Catalog_dataset::database_() const { return database_ref_.lock(); }

void Catalog_dataset::create_tables_(std::shared_ptr<Database>& database) {
  for (const char* statement :
       {System_tables::create_layers, System_tables::create_table_registry, System_tables::create_column_registry,
        System_tables::create_rowid_generators, System_tables::create_version, System_tables::insert_version,
        System_tables::create_tables_modified}) {
    database->execute_sql_(statement);
  }
  run_for_each_(database, "insert into GDB_TablesModified values (?, julianday('now','localtime'))",
                {"gdb_layers", "GDB_TableRegistry", "GDB_ColumnRegistry"});
  database->execute_sql_(System_tables::create_tables_last_modified);
  run_for_each_(database, "insert into gdb_tables_last_modified values (?, 1)",
                {"GDB_ItemTypes", "GDB_ItemRelationshipTypes", "GDB_Items", "GDB_ItemRelationships"});
  database->execute_sql_("SELECT CreateOGCTables()");
  create_table_basic(database, System_tables::item_types());
  insert_item_types(database.get());
  create_table_basic(database, System_tables::item_relationship_types());
  insert_relationship_types(database.get());
  create_table_basic(database, System_tables::items());
  create_table_basic(database, System_tables::item_relationships());
}

void Catalog_dataset::create_catalog_dataset(std::shared_ptr<Database>& database) {
  const Workspace_definition workspace;
  auto transaction = database->create_transaction();
  transaction->start();
  try {
    create_tables_(database);
    database_ref_ = database;
    bound_ = true;
    Command root = database->create_command(
        "INSERT INTO GDB_Items (UUID,Type,Name,PhysicalName,Path,Properties) VALUES (?, ?, ?, ?, ?, ?);");
    root.bind(1, database->create_guid());
    root.bind(2, map_type_to_guid(Item_type::folder).front());
    root.bind(3, "");
    root.bind(4, "");
    root.bind(5, "\\");
    root.bind(6, 1);
    root.execute();
    update_rowid_generator(database.get(), "GDB_Items");
    create_item({Item_type::workspace, quote_only_if_required("Workspace")}, workspace, nullptr);
    Historical_marker marker;
    marker.set_name("DEFAULT");
    marker.set_time_stamp(Common::Date_time::now());
    create_item({Item_type::historical_marker, quote_only_if_required("DEFAULT")}, marker, nullptr);
    transaction->commit();
  } catch (...) {
    bound_ = false;
    database_ref_.reset();
    // The failure that got here is the one to report; the transaction, if
    // its abort fails too, rolls back as it is destroyed.
    try {
      if (transaction->is_started()) transaction->abort();
    } catch (...) {
    }
    throw;
  }
}

void Catalog_dataset::open_catalog_dataset(std::shared_ptr<Database>& database) {
  database_ref_ = database;
  bound_ = true;
  try {
    get_item_definition({Item_type::workspace, quote_only_if_required("Workspace")});
  } catch (const geodatabase_error& error) {
    // GDB_Items is there (a file without it fails before): every catalog
    // is created with its workspace item, so one without it is damaged.
    if (error.get_error() != item_not_found) throw;
    throw geodatabase_error(item_not_found,
                            database->get_file() + ": a damaged geodatabase (its catalog holds no Workspace item)");
  }
  long long release = 0;
  {
    Cursor cursor = database->query("select rowid, release from gdb_version");
    if (!cursor.next()) return;
    // Every file is written with a release: a null one is damage.
    if (cursor["release"].is_null()) {
      const long long row = cursor["rowid"];
      throw corrupt_value_error("The version row has no release.", "GDB_Version", &row, "release",
                                database->get_file());
    }
    release = cursor["release"];
  }
  // A file that may not be written is used as it is; its old triggers keep
  // working for reading.
  if (release > last_release_to_upgrade || database->is_read_only_()) return;
  // Triggers and release change together, or not at all.
  auto transaction = database->create_transaction();
  transaction->start();
  update_change_tracking_update_triggers(database);
  database->execute_sql_("update gdb_version set release = 103003");
  transaction->commit();
}

bool Catalog_dataset_base::is_gdb(Database& database) {
  try {
    for (const char* sql : {"SELECT 1 FROM GDB_Items", "SELECT 1 FROM GDB_ItemTypes",
                            "SELECT 1 FROM GDB_ItemRelationshipTypes", "SELECT 1 FROM GDB_ItemRelationships"}) {
      database.query(sql);
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
