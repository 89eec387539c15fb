#include "geodatabase/ddl/change_tracking.h"

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/schema_introspection.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

using Index_type = Index_definition::Index_type;
using Change_tracking::GDB_FROM_DATE;
using Change_tracking::GDB_INFINITE_DATE;
using Change_tracking::GDB_TO_DATE;

const char insert_suffix_[] = "_insert";
const char update_suffix_[] = "_update";
const char delete_suffix_[] = "_delete";

std::string change_tracking_q_(const std::string& name) { return quote_identifier(name); }

void execute_(std::shared_ptr<Database>& database, const std::string& sql) { database->create_command(sql).execute(); }

// The current version: gdb_to_date the infinite date, within the 86.4 ms
// that a date stored as a real may differ from the expression.
std::string current_version_() {
  return std::string(GDB_TO_DATE) + " between (" + GDB_INFINITE_DATE + " - 0.000001 ) and (" + GDB_INFINITE_DATE +
         " +  0.000001)";
}

// "<quoted field>," for each field, then the two history dates.
std::string column_list_(const Table_definition& definition) {
  std::string sql;
  for (const Field_definition& field : definition.get_fields_()) sql += change_tracking_q_(field.get_name()) + ",";
  return sql + GDB_FROM_DATE + "," + GDB_TO_DATE + ")";
}

}  // namespace

void create_table_view(std::shared_ptr<Database>& database, const Table_definition& definition) {
  const std::string& table = definition.get_name();
  std::string sql = "create view " + change_tracking_q_(construct_table_view_name(table)) + " as select ";
  for (const Field_definition& field : definition.get_fields_()) {
    if (!Change_tracking::is_change_tracking_field(field.get_name())) sql += change_tracking_q_(field.get_name()) + ",";
  }
  sql.back() = ' ';
  execute_(database, sql + "from " + change_tracking_q_(table) + " where " + GDB_TO_DATE + " = " + GDB_INFINITE_DATE);
}

void drop_table_view(std::shared_ptr<Database>& database, const std::string& table) {
  const std::string view = construct_table_view_name(table);
  execute_(database, "drop view if exists " + change_tracking_q_(view));
  std::vector<std::string> triggers;
  {
    Cursor cursor = database->query("select name from sqlite_master where type = 'trigger' and tbl_name = ?");
    cursor.bind(1, unquote_name(view));
    while (cursor.next()) {
      const std::string name = cursor["name"];
      if (name == view + delete_suffix_ || name == view + update_suffix_ || name == view + insert_suffix_) {
        triggers.push_back(name);
      }
    }
  }
  for (const std::string& name : triggers) drop_trigger(database, name);
}

std::string get_table_view(std::shared_ptr<Database>& database, const std::string& table) {
  Cursor cursor = database->query("select name from sqlite_master where type = 'view' and name = ? collate nocase");
  cursor.bind(1, unquote_name(construct_table_view_name(table)));
  if (!cursor.next()) throw geodatabase_error(internal_error, construct_table_view_name(table));
  return cursor["name"];
}

void drop_trigger(std::shared_ptr<Database>& database, const std::string& trigger_name) {
  execute_(database, "drop trigger if exists " + change_tracking_q_(trigger_name));
}

std::vector<Field_definition> get_change_tracking_fields() {
  return {Field_definition(GDB_FROM_DATE, Value_type::date, Nullable::nullable, 0),
          Field_definition(GDB_TO_DATE, Value_type::date, Nullable::nullable, 0),
          Field_definition(Change_tracking::GDB_ARCHIVE_OID, Value_type::object_id, Nullable::nullable, 0)};
}

std::vector<Field_definition> get_change_tracking_fields(std::shared_ptr<Database>& database,
                                                         const std::string& table) {
  std::vector<Field_definition> fields;
  Cursor columns = database->query("PRAGMA table_info(" + change_tracking_q_(table) + ");");
  while (columns.next()) {
    const std::string name = columns["name"];
    if (!Change_tracking::is_change_tracking_field(name)) continue;
    const std::string declared = columns["type"].is_null() ? std::string() : static_cast<std::string>(columns["type"]);
    fields.emplace_back(name, get_type(declared), 0);
  }
  return fields;
}

std::vector<std::string> get_change_tracking_index_names(long long id) {
  std::vector<std::string> names;
  for (const char* prefix : {"GDB_CT1_", "GDB_CT2_", "GDB_CT3_", "GDB_CT4_"}) names.push_back(prefix + std::to_string(id));
  return names;
}

std::vector<Index_definition> get_change_tracking_indexes(long long id, const std::string& oid_field, bool) {
  const std::vector<std::string> names = get_change_tracking_index_names(id);
  return {Index_definition(names[0], Index_type::unique, oid_field, GDB_FROM_DATE),
          Index_definition(names[1], Index_type::unique, oid_field, GDB_TO_DATE),
          Index_definition(names[3], Index_type::ordinary, GDB_FROM_DATE, GDB_TO_DATE)};
}

void set_trigger_for_insert(std::shared_ptr<Database>& database, const Table_definition& definition) {
  const std::string& table = definition.get_name();
  const std::string view = construct_table_view_name(table);
  if (schema_item_exists(database, view + insert_suffix_, "trigger")) return;
  std::string sql = "create trigger " + change_tracking_q_(view + insert_suffix_) + " instead of insert on " +
                    change_tracking_q_(view) + " begin insert into " + change_tracking_q_(table) + " (" +
                    column_list_(definition) + " VALUES(";
  for (const Field_definition& field : definition.get_fields_()) {
    // Next_RowID takes the registered table name as a text value.
    if (field.get_type() == Value_type::object_id) {
      sql += "IFNULL(NEW." + change_tracking_q_(field.get_name()) + ", Next_RowID(NULL, " +
             quote_literal(unquote_name(table)) + ")),";
    } else {
      sql += "NEW." + change_tracking_q_(field.get_name()) + ",";
    }
  }
  execute_(database, sql + "gdb_transaction_time()," + GDB_INFINITE_DATE + "); end;");
}

void set_trigger_for_update(std::shared_ptr<Database>& database, const Table_definition& definition) {
  const std::string& table = definition.get_name();
  const std::string view = construct_table_view_name(table);
  if (schema_item_exists(database, view + update_suffix_, "trigger")) return;
  const std::string oid = change_tracking_q_(definition.get_field_name(Value_type::object_id));
  std::string sql = "create trigger " + change_tracking_q_(view + update_suffix_) + " instead of update on " +
                    change_tracking_q_(view) + " begin update or ignore " + change_tracking_q_(table) + " set " +
                    GDB_TO_DATE + " = gdb_transaction_time()" + " where " + oid + " = OLD." + oid + " and " +
                    current_version_() + "; replace into " + change_tracking_q_(table) + " (" +
                    column_list_(definition) + " VALUES(";
  for (const Field_definition& field : definition.get_fields_()) {
    const bool keeps_old = field.get_type() == Value_type::object_id || field.get_type() == Value_type::global_id;
    sql += (keeps_old ? "OLD." : "NEW.") + change_tracking_q_(field.get_name()) + ",";
  }
  execute_(database, sql + "(select max(" + GDB_TO_DATE + ") from " + change_tracking_q_(table) + " where " + oid +
                         " = OLD." + oid + " and " + GDB_TO_DATE + " < " + GDB_INFINITE_DATE + ")," +
                         GDB_INFINITE_DATE + ");end;");
}

void set_trigger_for_delete(std::shared_ptr<Database>& database, const Table_definition& definition) {
  const std::string& table = definition.get_name();
  const std::string view = construct_table_view_name(table);
  if (schema_item_exists(database, view + delete_suffix_, "trigger")) return;
  const std::string oid = change_tracking_q_(definition.get_field_name(Value_type::object_id));
  execute_(database, "create trigger " + change_tracking_q_(view + delete_suffix_) + " instead of delete on " +
                         change_tracking_q_(view) + " begin delete from " + change_tracking_q_(table) + " where " +
                         oid + "= OLD." + oid + " AND " + GDB_FROM_DATE +
                         " between ( gdb_transaction_time() - 0.000001 ) and ( gdb_transaction_time() + 0.000001 );" +
                         "update " + change_tracking_q_(table) + " set " + GDB_TO_DATE +
                         " = gdb_transaction_time() where " + oid + " = OLD." + oid + " and " + current_version_() +
                         "; end;");
}

void setup_change_tracking(std::shared_ptr<Database>& database, const Table_definition& definition,
                           Item_type item_type) {
  drop_table_view(database, definition.get_name());
  create_table_view(database, definition);
  set_trigger_for_insert(database, definition);
  set_trigger_for_update(database, definition);
  set_trigger_for_delete(database, definition);
  database->add_to_replica_(definition, item_type);
}

void disable_change_tracking(std::shared_ptr<Database>& database, const std::string& table) {
  drop_table_view(database, table);
}

std::vector<std::string> get_change_tracked_tables(Database* database) {
  std::vector<std::string> tables;
  Cursor cursor = database->query("select name from sqlite_master where name like '%_evw' and type = 'view'");
  while (cursor.next()) {
    const std::string name = cursor["name"];
    tables.push_back(name.substr(0, name.size() - 4));
  }
  return tables;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
