/*
 * Records in a delta database which replica and server generation it belongs to and which datasets
 * changed, and reads that back. Creating or opening must come first: it stores the weak reference
 * that the other instance methods lock, while is_delta_database and get_table_type work on the
 * database passed to them. The ID returned by create_changes_dataset_item links the rows:
 * create_delta_table_item stores it with each delta table, and a reader takes it from
 * get_changed_datasets to get_delta_tables. get_edit_results matches its rows in memory against
 * the same changed datasets.
 */
#include "geodatabase/catalog/catalog_delta_dataset.h"

#include <algorithm>

#include "common/string_utils.h"
#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/catalog/item_record.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/item_types.h"
#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

const char* const create_data_changes =
    "CREATE TABLE GDB_DataChanges  (ID  INTEGER PRIMARY KEY AUTOINCREMENT, ParentConnectionInfo  TEXT(255), "
    "ParentID  int32, ReplicaGUID  uuidtext, ReplicaModelType  int32, Major  int32, Minor  int32, Bugfix  int32, "
    "SourceGenStart  int32, SourceGenEnd  int32, TargetGen  int32, ReplicaState  int16, MessageType  int16, "
    "SourceMyTime  realdate, ServerGen  TEXT(20));";
// ID is what ChangedDatasetID in GDB_DataChangesDeltas holds; AUTOINCREMENT keeps SQLite from
// giving a deleted row's ID to a new one. LayerID and ServerGen may be null, so the readers test
// for it.
const char* const create_datasets =
    "CREATE TABLE GDB_DataChangesDatasets  (ID  INTEGER PRIMARY KEY AUTOINCREMENT, ParentDB  TEXT(255), "
    "ParentOwner  TEXT(255), Name  TEXT(255) NOT NULL, Type  int16 NOT NULL, TopoID  int32, LayerID  int32, "
    "ServerGen  TEXT(20));";
const char* const create_edit_results =
    "CREATE TABLE GDB_DataChangesEditResults  (ID  INTEGER PRIMARY KEY AUTOINCREMENT, ObjectId  int64, "
    "ObjectGuid  uuidtext, Success  int32, Code  int32, Description  TEXT(255), ChangeType  int32, "
    "SyncedLayerId  int32);";
// RecordsetClassID holds the rowid of a GDB_Items row and ChangedDatasetID an ID of
// GDB_DataChangesDatasets. No foreign key is declared, so SQLite does not enforce either link.
const char* const create_deltas =
    "CREATE TABLE GDB_DataChangesDeltas  (ID  INTEGER PRIMARY KEY AUTOINCREMENT, RecordsetClassID  int32 NOT NULL, "
    "ChangeType  int16 NOT NULL, ChangedDatasetID  int32 NOT NULL);";

const char* const select_server_gen =
    "SELECT ServerGen from GDB_DataChanges                                         WHERE "
    "ReplicaGUID = ?;";
const char* const insert_data_changes =
    "insert into GDB_DataChanges                                              (ReplicaGUID, "
    "ServerGen) values(?, ?);";
// Joined over rowid because that is what create_delta_table_item stores. A delta row whose item is
// no longer in GDB_Items drops out of the result without an error.
const char* const select_delta_tables =
    "SELECT A.Name as Name, B.ChangeType as ChangeType                                        "
    "FROM (SELECT ChangeType, RecordsetClassID                                               "
    "FROM GDB_DataChangesDeltas                                               WHERE "
    "ChangedDatasetID = ?                                               AND RecordsetClassID in "
    "(                                                    SELECT rowid FROM GDB_Items)) "
    "B                                         JOIN GDB_Items "
    "A                                         ON A.rowid = B.RecordsetClassID;";
// Every class the table is the origin of, also when a class item has the
// table's name: "IN" where a single "=" would keep the first row only.
const char* const select_origin_classes =
    "SELECT Name FROM GDB_Items                                           WHERE UUID IN (SELECT "
    "DestID FROM GDB_ItemRelationships                                                         "
    "WHERE Type = ?                                                         AND ORIGINID IN "
    "(SELECT UUID FROM GDB_Items WHERE Name = ? collate nocase AND Type in (?,?,?)))";

// ServerGen is kept as the decimal text of a 64-bit number.
std::int64_t server_gen_(Bound_row_value& column) {
  if (column.is_null()) return 0;
  // The local copy keeps the pointer from c_str() valid during the conversion.
  const std::string text = column;
  long long value = 0;
  // The longest 64-bit number, -9223372036854775808, takes 20 characters, so the cap of 99
  // shortens no number in range.
  Common::String_utils::str_to_int64(text.c_str(), static_cast<unsigned>(std::min<std::size_t>(text.size(), 99)),
                                     value);
  return value;
}

}  // namespace

// The returned pointer keeps the database alive for the length of one operation. It is null before
// binding and once the last owner has let go of the database; the callers use it without a test,
// so the owner must outlive these calls.
std::shared_ptr<Database> Catalog_delta_dataset::database_() const { return database_ref_.lock(); }

Catalog_delta_dataset& Catalog_delta_dataset::create_delta_dataset_tables(std::shared_ptr<Database>& database) {
  try {
    // The statements have no IF NOT EXISTS, so running this on a database that already has
    // GDB_DataChanges fails at the first one.
    for (const char* statement : {create_data_changes, create_datasets, create_edit_results, create_deltas}) {
      database->execute_sql_(statement);
    }
  } catch (...) {
    // Matters for an object that was bound earlier: is_bound() then answers false as well.
    bound_ = false;
    throw;
  }
  database_ref_ = database;
  bound_ = true;
  return *this;
}

void Catalog_delta_dataset::open_catalog_delta_dataset(std::shared_ptr<Database>& database) {
  database_ref_ = database;
  bound_ = true;
}

bool Catalog_delta_dataset::is_delta_database(std::shared_ptr<Database>& database) {
  try {
    for (const char* sql :
         {"SELECT 1 FROM GDB_DataChanges", "SELECT 1 FROM GDB_DataChangesDatasets", "SELECT 1 FROM GDB_DataChangesDeltas"}) {
      // No row is fetched. The test rests on query() throwing when SQLite cannot compile the
      // statement for a missing table, so empty tables pass too.
      database->query(sql);
    }
  } catch (...) {
    return false;
  }
  return true;
}

void Catalog_delta_dataset::create_delta_table_item(std::int64_t changed_dataset_id, const std::string& name,
                                                    DataChangesDelta_type kind) {
  auto database = database_();
  long long rowid = 0;
  {
    // The name is compared without "collate nocase", so its case must match the stored one. The
    // block ends the cursor before the insert below, and a missing item throws before anything is
    // written.
    Cursor item = database->query("SELECT rowid as rowid FROM GDB_Items WHERE Name = ? and Type IN (?,?);");
    item.bind(1, catalog_item_name(Item_type::table, name));
    const auto guids = map_type_to_guid(Item_type::table);
    for (std::size_t k = 0; k < guids.size() && k < 2; ++k) item.bind(2 + static_cast<int>(k), guids[k]);
    if (!item.next()) throw geodatabase_error(item_not_found, name);
    rowid = item["rowid"];
  }
  // For example, an inserts table whose item has rowid 12, recorded for changed dataset 7, becomes
  // the row (12, 1, 7).
  Command insert = database->create_command(
      "insert into GDB_DataChangesDeltas (RecordsetClassID, ChangeType, ChangedDatasetID) values(?,?,?)");
  insert.bind(1, rowid);
  insert.bind(2, static_cast<int>(kind));
  insert.bind(3, static_cast<long long>(changed_dataset_id));
  insert.execute();
}

// ReplicaGUID is not unique in the table; with several rows for one replica the first one the
// query yields counts.
std::int64_t Catalog_delta_dataset::get_server_gen(const boost::uuids::uuid& replica_guid) {
  auto database = database_();
  Cursor cursor = database->query(select_server_gen);
  cursor.bind(1, replica_guid);
  if (!cursor.next()) throw geodatabase_error(item_not_found, "Replica");
  return server_gen_(cursor["ServerGen"]);
}

std::int64_t Catalog_delta_dataset::create_changes_dataset_item(const Table_definition& definition,
                                                                std::int64_t layer_id, std::int64_t server_gen,
                                                                DataChangesDatasets_type type) {
  auto database = database_();
  Command insert = database->create_command(
      "insert into GDB_DataChangesDatasets (Name, Type, LayerID, ServerGen) values(?, ?, ?, ?);");
  insert.bind(1, definition.get_name());
  insert.bind(2, static_cast<int>(type));
  insert.bind(3, static_cast<long long>(layer_id));
  // Written as decimal text, the form server_gen_ parses: 1500 is stored as "1500" and read back
  // as 1500.
  insert.bind(4, std::to_string(server_gen));
  insert.execute();
  // ID is the table's INTEGER PRIMARY KEY and therefore its rowid. SQLite keeps the last rowid per
  // connection, so this must run before another insert on the same connection replaces it.
  Cursor last = database->query("select last_insert_rowid()");
  if (!last.next()) throw geodatabase_error(internal_error);
  return static_cast<long long>(last["last_insert_rowid()"]);
}

// Adds a row on every call, also for a replica that already has one; nothing is updated in place.
void Catalog_delta_dataset::create_data_changes_item(const boost::uuids::uuid& replica_guid,
                                                     const std::int64_t& server_gen) {
  auto database = database_();
  Command insert = database->create_command(insert_data_changes);
  insert.bind(1, replica_guid);
  insert.bind(2, std::to_string(server_gen));
  insert.execute();
}

std::vector<Changed_dataset> Catalog_delta_dataset::get_changed_datasets() {
  auto database = database_();
  std::vector<Changed_dataset> datasets;
  Cursor cursor = database->query("select ID, Name, Type, LayerID, ServerGen from GDB_DataChangesDatasets");
  while (cursor.next()) {
    Changed_dataset dataset;
    dataset.id = static_cast<std::int32_t>(static_cast<long long>(cursor["ID"]));
    dataset.name = unqualify(cursor["Name"]);
    dataset.type = static_cast<std::int32_t>(static_cast<long long>(cursor["Type"]));
    // A null layer reads as 0, so get_edit_results matches such a dataset to edits of layer 0.
    dataset.layer_id = cursor["LayerID"].is_null() ? 0 : static_cast<long long>(cursor["LayerID"]);
    dataset.server_gen = server_gen_(cursor["ServerGen"]);
    datasets.push_back(std::move(dataset));
  }
  return datasets;
}

std::vector<std::pair<std::string, DataChangesDelta_type>> Catalog_delta_dataset::get_delta_tables(
    std::int64_t changed_dataset_id) {
  auto database = database_();
  std::vector<std::pair<std::string, DataChangesDelta_type>> tables;
  Cursor cursor = database->query(select_delta_tables);
  cursor.bind(1, static_cast<long long>(changed_dataset_id));
  while (cursor.next()) {
    tables.emplace_back(unqualify(cursor["Name"]),
                        static_cast<DataChangesDelta_type>(static_cast<long long>(cursor["ChangeType"])));
  }
  return tables;
}

std::vector<Sync_error> Catalog_delta_dataset::get_edit_results(bool skip_successes) {
  auto database = database_();
  std::vector<Sync_error> errors;
  {
    // Asking sqlite_master first turns a missing table into an empty result; selecting from it
    // directly would be an error.
    Cursor table = database->query(
        "select 1 from sqlite_master where type = 'table' and name = 'GDB_DataChangesEditResults' collate nocase");
    if (!table.next()) return errors;
  }
  Cursor cursor = database->query("SELECT * FROM GDB_DataChangesEditResults");
  const std::vector<Changed_dataset> datasets = get_changed_datasets();
  while (cursor.next()) {
    const long long layer = static_cast<long long>(cursor["SyncedLayerId"]);
    // A layer's own table and its attachment table can share a layer ID, so the ID alone does not
    // decide. With datasets (type 2, layer 3) and (type 7, layer 3), a row of layer 3 with
    // ObjectType 1 matches the second, and one with another ObjectType the first.
    const bool attachment = static_cast<long long>(cursor["ObjectType"]) == 1;
    const auto dataset = std::find_if(datasets.begin(), datasets.end(), [&](const Changed_dataset& d) {
      return (d.type == static_cast<int>(DataChangesDatasets_type::attachment_table)) == attachment &&
             d.layer_id == layer;
    });
    // Tested before Success, so a successful row of an unknown layer ends the list even when
    // successes are being skipped.
    if (dataset == datasets.end()) break;
    if (skip_successes && static_cast<long long>(cursor["Success"]) == 1) continue;
    errors.emplace_back(static_cast<boost::uuids::uuid>(cursor["ObjectGuid"]), static_cast<long long>(cursor["Code"]),
                        dataset->name, static_cast<std::string>(cursor["Description"]),
                        static_cast<long long>(cursor["ObjectId"]),
                        static_cast<std::int16_t>(static_cast<long long>(cursor["ChangeType"])), attachment);
  }
  return errors;
}

DataChangesDatasets_type Catalog_delta_dataset::get_table_type(const Table_definition& definition,
                                                               std::shared_ptr<Database>& database) {
  // A geometry field settles the answer without a query, so the relationship classes matter for
  // tables without geometry alone.
  if (!definition.get_field_name(Value_type::geometry).empty()) return DataChangesDatasets_type::feature_class;
  // The names are collected first so that this cursor is closed before the catalog lookups below
  // run their own queries.
  std::vector<std::string> classes;
  {
    Cursor cursor = database->query(select_origin_classes);
    cursor.bind(1, map_relationship_type_to_guid(Relationship_type::datasets_related_through));
    cursor.bind(2, catalog_item_name(Item_type::table, definition.get_name()));
    const auto tables = map_type_to_guid(Item_type::table);
    for (std::size_t k = 0; k < tables.size() && k < 2; ++k) cursor.bind(3 + static_cast<int>(k), tables[k]);
    // Parameters 3 and 4 are the table GUIDs, which puts the relationship class GUID at 5. It is
    // included because the table of an attributed relationship class has the class's own name.
    cursor.bind(5, map_type_to_guid(Item_type::relationship_class).front());
    while (cursor.next()) classes.push_back(cursor["Name"]);
  }
  Catalog_dataset& catalog = *database->get_catalog_dataset_();
  const name_equals same_name(definition.get_name());
  for (const std::string& name : classes) {
    Relationship_class_definition relationship;
    // Stored names carry the "main." prefix, which is taken off here because the lookup puts it on
    // again.
    catalog
        .get_item_definition(Catalog_item_reference{Item_type::relationship_class, quote_only_if_required(unqualify(name))})
        .get_item_definition(relationship);
    // Attachment classes are tested first, so one that has fields cannot yield relationship_table.
    // Only the destination side counts: if its destination is roads__ATTACH, that table gives
    // attachment_table, while for roads the loop goes on to the next class.
    if (relationship.get_is_attachment_relationship()) {
      if (same_name(relationship.get_destination_table())) return DataChangesDatasets_type::attachment_table;
    } else if (!relationship.get_fields().empty() && same_name(relationship.get_name())) {
      return DataChangesDatasets_type::relationship_table;
    }
  }
  return DataChangesDatasets_type::table;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
