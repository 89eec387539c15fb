// Delta and snapshot databases for upload. The file is written with
// synchronous writing and the journal off (it is rebuilt, never repaired);
// a build that fails closes it and removes the file — only a file this call
// made, never one that was at the path before.
#include "geodatabase/sync/delta_database.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/spatial_ref.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/schema/workspace_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/sqlite_functions.h"
#include "geodatabase/sync/local_changes.h"
#include "geodatabase/sync/row_copy.h"
#include "geodatabase/sync/sync_replica_info.h"
#include "geodatabase/sync/upload_acknowledgement.h"
#include "geodatabase/tables/sync_tables.h"
#include "geodatabase/tables/table.h"
#include "geodatabase/tables/table_schema.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// Copies the cursor's rows into a new delta table of the kind.
void delta_copy_into_(std::shared_ptr<Database>& delta, Catalog_delta_dataset& catalog_delta,
                      const Table_definition& source, const std::vector<std::string>& fields,
                      std::int64_t changed_dataset_id, DataChangesDelta_type type, Cursor& rows) {
  // The cursor arrives already stepped, because the callers call next() to see whether there is a
  // row. The copy functions reset it, so that first row is copied as well. The table is created
  // first, then its catalog item with the table's name, then the rows.
  const Table_definition target = create_delta_table(delta, source, fields, changed_dataset_id, type);
  catalog_delta.create_delta_table_item(changed_dataset_id, target.get_name(), type);
  // A deletes table has just the two key fields, so its rows go through the copy that binds the
  // object id and global id and reads no other column.
  if (type == DataChangesDelta_type::deletes) {
    copy_deleted_rows(delta, target.get_name(), rows);
    return;
  }
  // A row that fails fails the delta, so the rows go many to a statement:
  // a statement per row costs SQLite several times the row itself.
  copy_rows_in_batches(delta, target, rows);
}

void populate_delta_database_(std::shared_ptr<Database>& source, std::shared_ptr<Database>& delta, bool snapshot,
                              bool exclude_read_only) {
  Sync_replica_definition definition;
  // Control runs from the replica definition to the changed tables, then to the delta's system
  // tables, then to one create_delta_tables call per table, and ends by writing the upload time
  // back to the source. The pairs in `tables` hold a table name and the moment its changes are
  // counted from.
  source->get_sync_replica_definition_(definition);
  const auto tables = get_sync_tables(source, definition, Difference_from::last_acknowledged_upload, boost::none, true);
  // Also applies to a snapshot. The exception passes through create_delta_database_, which closes
  // the new database and removes the file if it made it, so no empty delta is left behind.
  if (tables.empty()) throw geodatabase_error(no_changes);
  {
    // One transaction for the whole file: a commit per row would lock and
    // write its pages every time (the journal is off; a failed build
    // removes the file rather than rolling back).
    std::unique_ptr<Transaction> writing = delta->create_transaction();
    writing->start();
    Catalog_delta_dataset catalog_delta;
    // The system tables come first, since the data-changes item and the items of the tables are
    // rows in them.
    catalog_delta.create_delta_dataset_tables(delta);
    catalog_delta.create_data_changes_item(definition.replica_guid, definition.server_gen);
    for (const auto& table : tables) {
      create_delta_tables(source, delta, catalog_delta, definition, table.first, table.second, snapshot,
                          exclude_read_only);
    }
    writing->commit();
  }
  // The source is touched only after the delta is committed, so a build that failed earlier leaves
  // the replica's upload time unchanged.
  update_last_upload_time(definition, false, source->get_connection_().get_transaction_time());
  source->update_replica_definition_(definition);
}

}  // namespace

std::string delta_table_name(std::int64_t changed_dataset_id, DataChangesDelta_type type) {
  static const char* const kinds[] = {"", "inserts", "updates", "deletes", "data"};
  // The number of the kind is the index into `kinds`. For dataset 7, kind 2 gives "T_7_updates"; a
  // kind outside 1 to 4 gives "T_7_" with no suffix instead of reading past the array.
  const int kind = static_cast<int>(type);
  return "T_" + std::to_string(changed_dataset_id) + "_" + (kind >= 1 && kind <= 4 ? kinds[kind] : "");
}

Table_definition create_delta_table(std::shared_ptr<Database>& delta, const Table_definition& source,
                                    const std::vector<std::string>& fields, std::int64_t changed_dataset_id,
                                    DataChangesDelta_type type) {
  Table_definition definition(delta_table_name(changed_dataset_id, type));
  // The delta is itself a record of changes; its tables keep no history of their own.
  definition.set_change_tracked(false);
  for (const Field_definition& field : source.get_fields_()) {
    const bool key = field.get_type() == Value_type::object_id || field.get_type() == Value_type::global_id;
    bool listed = false;
    // Object id and global id are kept whether or not the caller lists them, and a deletes table
    // gets nothing else. For a source with OBJECTID, GlobalID, Name and Notes and the list "name",
    // an updates table has OBJECTID, GlobalID and Name, since names are compared without regard to
    // case; a deletes table has the first two.
    if (!key && type != DataChangesDelta_type::deletes) {
      for (const std::string& name : fields) listed = listed || iequals(name, field.get_name());
    }
    if (!key && !listed) continue;
    Field_definition copy(field);
    // Subtypes and the domain are taken off the copy, so the field does not refer to definitions
    // that are not created in the delta here.
    copy.remove_subtypes();
    copy.set_domain(std::string());
    if (copy.get_type() == Value_type::geometry && copy.get_spatial_ref()) {
      // The delta's own record: its extent is left empty, the source's is
      // not touched.
      auto spatial_ref = std::make_shared<Spatial_ref>(*copy.get_spatial_ref());
      spatial_ref->set_extent(Geometry::Envelope_2D());
      copy.set_spatial_ref(std::move(spatial_ref));
    }
    // Fields are added in the order of the source, not of the list. The row copy relies on this
    // definition for its column order, so the definition returned must be the one the table was
    // created from.
    definition.add_field(std::move(copy), Create_option::fail_existing);
  }
  Details::Table_schema::create(delta, definition, Create_option::fail_existing);
  return definition;
}

std::vector<std::string> get_delta_table_fields(std::shared_ptr<Database>& source, const std::string& table,
                                                DataChangesDatasets_type type, bool exclude_read_only) {
  std::shared_ptr<Table> open = source->open<Table>(table);
  const Table_definition& definition = open->describe();
  const bool exclude = exclude_read_only && type != DataChangesDatasets_type::attachment_table;
  // Null means that no field is left out. Otherwise it points to a set reached through `open`,
  // which therefore has to stay alive until the loop has ended.
  const std::set<std::string, iless>* read_only = nullptr;
  if (exclude) {
    // The service definition is read before the set of read-only fields is asked for.
    open->read_service_definition_();
    read_only = &open->get_read_only_fields_();
  }
  const bool editor_tracking = definition.get_editor_tracking_enabled();
  std::vector<std::string> names;
  for (const Field_definition& field : definition.get_fields_()) {
    const std::string& name = field.get_name();
    if (read_only != nullptr && read_only->count(name) != 0) {
      // A read-only field still travels when it identifies the row or tells who edited it and
      // when. If OBJECTID, Length and EditDate are read-only and EditDate is the edit-time field,
      // Length is dropped and the others stay; with editor tracking off, EditDate is dropped too.
      const bool kept = field.get_type() == Value_type::object_id || field.get_type() == Value_type::global_id ||
                        (editor_tracking && (iequals(name, definition.get_editor_field()) ||
                                             iequals(name, definition.get_edit_time_field())));
      if (!kept) continue;
    }
    names.push_back(name);
  }
  return names;
}

void create_delta_tables(std::shared_ptr<Database>& source, std::shared_ptr<Database>& delta,
                         Catalog_delta_dataset& catalog_delta, const Sync_replica_definition& definition,
                         const std::string& table, const Common::Date_time& moment, bool snapshot,
                         bool exclude_read_only) {
  std::shared_ptr<Table> open = source->open<Table>(table);
  const Table_definition source_definition = open->describe();
  const auto layer = get_layer_id_server_gen(definition, table);
  const DataChangesDatasets_type type = Catalog_delta_dataset::get_table_type(source_definition, source);
  // The dataset item is made even if no rows follow. Its id goes into the names of the delta
  // tables, so it has to exist before the first of them.
  const std::int64_t id = catalog_delta.create_changes_dataset_item(source_definition, layer.first, layer.second, type);
  const std::vector<std::string> fields = get_delta_table_fields(source, table, type, exclude_read_only);
  // A snapshot takes the current rows and ignores the moment; it returns before the three
  // difference queries.
  if (snapshot) {
    Cursor rows = get_current_rows(open, fields);
    // Stepping once tells whether there is anything to copy, so a delta table and its catalog item
    // are created just for kinds that have rows.
    if (rows.next()) {
      delta_copy_into_(delta, catalog_delta, source_definition, fields, id, DataChangesDelta_type::data, rows);
    }
    return;
  }
  {
    // Each difference cursor lives in a block of its own and is destroyed before the next query is
    // opened on the same table. `moment` is the starting point for all three.
    Difference_cursor rows = open->get_inserted_rows(Difference_from::given_time, moment, false);
    if (rows.next()) {
      delta_copy_into_(delta, catalog_delta, source_definition, fields, id, DataChangesDelta_type::inserts, rows);
    }
  }
  {
    Difference_cursor rows = open->get_changed_rows(Difference_from::given_time, moment, false);
    if (rows.next()) {
      delta_copy_into_(delta, catalog_delta, source_definition, fields, id, DataChangesDelta_type::updates, rows);
    }
  }
  {
    Difference_cursor rows = open->get_deleted_rows(Difference_from::given_time, moment, false);
    if (rows.next()) {
      delta_copy_into_(delta, catalog_delta, source_definition, fields, id, DataChangesDelta_type::deletes, rows);
    }
  }
}

// Callers run this before the delta is created, so a refused lock leaves no file and no change in
// the source.
void Database::check_sync_lock_(const std::vector<unsigned char>& lock_id) {
  if (!read_workspace_definition_().can_sync(get_file(), lock_id)) throw geodatabase_error(sync_lock_error);
}

std::shared_ptr<Database> Database::create_delta_database_(bool in_memory, const std::string& path,
                                                           Create_option option, bool snapshot,
                                                           bool exclude_read_only) {
  std::shared_ptr<Database> self = shared_from_this();
  // The new database gets the page size of the source.
  const int page_size = get_page_size(self);
  // What a failure may remove: the file at the path only when this call
  // made it (it was not there, or the caller had it replaced).
  const bool owns_file =
      !path.empty() && (option == Create_option::replace_existing || !Sqlite::database_exists(path));
  // The source's own file is never the delta (replacing it would remove the
  // open source, using it would turn its journal off).
  std::error_code same_error;
  // The overload with an error code does not throw: for a path where no file exists yet it returns
  // false and the build goes on. The check stands before the try block, so its exception can never
  // lead to the source file being removed.
  if (!path.empty() && std::filesystem::equivalent(path, get_file(), same_error)) {
    throw geodatabase_error(database_already_exists, path);
  }
  std::shared_ptr<Database> delta =
      path.empty() ? Database::create_database(in_memory, page_size) : Database::create_database(path, option, page_size);
  try {
    // Both settings have to be made before populate_delta_database_ starts its transaction,
    // because SQLite does not change them while one is active.
    delta->execute_sql_("PRAGMA synchronous = OFF");
    delta->execute_sql_("PRAGMA journal_mode = OFF");
    populate_delta_database_(self, delta, snapshot, exclude_read_only);
  } catch (...) {
    // The name is read while the database is still open. For an in-memory delta or one without a
    // path, owns_file is false and nothing is removed here.
    const std::string file = delta->get_file();
    try {
      // Closing comes before the removal, since Windows does not normally let an open database
      // file be deleted.
      Database::close(delta);
    } catch (...) {
      // The file goes all the same.
    }
    if (owns_file && !file.empty()) std::remove(file.c_str());
    // The inner handler has ended by now, so the bare throw passes on the error of the build, not
    // one from closing.
    throw;
  }
  return delta;
}

std::shared_ptr<Database> Database::create_delta_database(bool in_memory, const std::vector<unsigned char>& lock_id,
                                                          bool exclude_read_only) {
  check_sync_lock_(lock_id);
  // With an empty path the option plays no part in creating the database; `in_memory` decides
  // which kind is made.
  return create_delta_database_(in_memory, std::string(), Create_option::fail_existing, false, exclude_read_only);
}

std::shared_ptr<Database> Database::create_delta_database(const std::string& path,
                                                          const std::vector<unsigned char>& lock_id,
                                                          Create_option option, bool exclude_read_only) {
  check_sync_lock_(lock_id);
  return create_delta_database_(false, path, option, false, exclude_read_only);
}

std::shared_ptr<Database> Database::create_delta_database(bool in_memory, bool exclude_read_only) {
  // An empty lock id is still put to check_sync_lock_ by the overload called here.
  return create_delta_database(in_memory, std::vector<unsigned char>(), exclude_read_only);
}

std::shared_ptr<Database> Database::create_delta_database(const std::string& path, Create_option option,
                                                          bool exclude_read_only) {
  return create_delta_database(path, std::vector<unsigned char>(), option, exclude_read_only);
}

std::shared_ptr<Database> Database::create_snapshot_database(bool in_memory) {
  // A snapshot does not go through check_sync_lock_ and carries the read-only fields too. It
  // shares the rest of the build with a delta, including the no_changes error and the new upload
  // time in the source.
  return create_delta_database_(in_memory, std::string(), Create_option::fail_existing, true, false);
}

std::shared_ptr<Database> Database::create_snapshot_database(const std::string& path, Create_option option) {
  return create_delta_database_(false, path, option, true, false);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
