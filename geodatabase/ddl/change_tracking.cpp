/*
 * Generates the SQL of the edit view and its three triggers, runs it, and later recognises its own
 * work by that same text. A table's rows are versions with a begin and an end date; the view shows
 * those that end at the infinite date, and the triggers turn edits of the view into changes of
 * versions. The text builders serve both creation and the comparison in get_own_edit_view, so
 * changing even a space in them makes views stored earlier count as foreign. The update statements
 * are also built once for two uses: as the body of the update trigger and, with numbered
 * parameters, as the direct writes of get_edit_view_update.
 */
#include "geodatabase/ddl/change_tracking.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>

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

// Appended to the view's name to form the trigger names; the existence tests and drop_table_view
// find the triggers by these names alone.
const char insert_suffix_[] = "_insert";
const char update_suffix_[] = "_update";
const char delete_suffix_[] = "_delete";

std::string change_tracking_q_(const std::string& name) { return quote_identifier(name); }

void execute_(std::shared_ptr<Database>& database, const std::string& sql) { database->create_command(sql).execute(); }

// The current version: gdb_to_date the infinite date, within the 86.4 ms
// that a date stored as a real may differ from the expression.
std::string current_version_() {
  // The uneven spacing is part of the stored trigger text that get_own_edit_view compares
  // character by character.
  return std::string(GDB_TO_DATE) + " between (" + GDB_INFINITE_DATE + " - 0.000001 ) and (" + GDB_INFINITE_DATE +
         " +  0.000001)";
}

// "<quoted field>," for each field, then the two history dates.
std::string column_list_(const Table_definition& definition) {
  // The result ends with the closing parenthesis, while the opening one is the caller's. The order
  // here must be that of the VALUES lists built from the same fields. The two dates are added
  // without a look at the fields, so a definition that held them too would name them twice.
  std::string sql;
  for (const Field_definition& field : definition.get_fields_()) sql += change_tracking_q_(field.get_name()) + ",";
  return sql + GDB_FROM_DATE + "," + GDB_TO_DATE + ")";
}

// The edit view's create statement.
std::string view_sql_(const Table_definition& definition) {
  const std::string& table = definition.get_name();
  std::string sql = "create view " + change_tracking_q_(construct_table_view_name(table)) + " as select ";
  for (const Field_definition& field : definition.get_fields_()) {
    if (!Change_tracking::is_change_tracking_field(field.get_name())) sql += change_tracking_q_(field.get_name()) + ",";
  }
  // Turns the last comma into the space before "from": "select a,b," becomes "select a,b ". This
  // needs at least one field that is not a history column.
  sql.back() = ' ';
  // Exact equality here, whereas the triggers find the current version within a small range around
  // the infinite date.
  return sql + "from " + change_tracking_q_(table) + " where " + GDB_TO_DATE + " = " + GDB_INFINITE_DATE;
}

std::string insert_trigger_sql_(const Table_definition& definition) {
  const std::string& table = definition.get_name();
  const std::string view = construct_table_view_name(table);
  // column_list_ closes the parenthesis opened here after the table name.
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
  // These two values answer to the two history dates at the end of column_list_: the version
  // begins at the transaction time and is open-ended.
  return sql + "gdb_transaction_time()," + GDB_INFINITE_DATE + "); end;";
}

// The two statements of the update trigger's body: the current version
// ended, then the new one stored. `table` is the base table as the
// statements name it; `value(old, field)` gives the text of OLD.field or
// NEW.field.
template <typename Value>
std::pair<std::string, std::string> update_trigger_statements_(const Table_definition& definition,
                                                               const std::string& table, Value&& value) {
  // Both statements rely on the unique indexes on object id with each date. Say object 7 has a
  // version from 100 to infinity and is updated at 120: the first statement ends it at 120, the
  // second adds one from 120 to infinity. On a second update at 120, ending the new version would
  // repeat (7, 120) as object id and end date, so "or ignore" skips it; the replace then collides
  // on (7, 120) as object id and begin date and overwrites that version. One transaction thus
  // leaves one new version per object.
  const std::string& oid_field = definition.get_field_name(Value_type::object_id);
  const std::string oid = change_tracking_q_(oid_field);
  std::string close = "update or ignore " + table + " set " + GDB_TO_DATE + " = gdb_transaction_time()" +
                      " where " + oid + " = " + value(true, oid_field) + " and " + current_version_();
  std::string store = "replace into " + table + " (" + column_list_(definition) + " VALUES(";
  for (const Field_definition& field : definition.get_fields_()) {
    // A new object id or global id given to the view's update is dropped without an error, so the
    // versions of an object stay linked by one id.
    const bool keeps_old = field.get_type() == Value_type::object_id || field.get_type() == Value_type::global_id;
    store += value(keeps_old, field.get_name()) + ",";
  }
  // The begin date is read back from the latest ended version, so the two versions meet without a
  // gap. It is why the closing statement has to run first: before it, the latest end date would be
  // that of an older version, or null if there is none.
  store += "(select max(" + std::string(GDB_TO_DATE) + ") from " + table + " where " + oid + " = " +
           value(true, oid_field) + " and " + GDB_TO_DATE + " < " + GDB_INFINITE_DATE + ")," + GDB_INFINITE_DATE + ")";
  // Neither statement carries a semicolon; the trigger adds its own, and the direct writes use
  // them as they are.
  return {std::move(close), std::move(store)};
}

std::string update_trigger_sql_(const Table_definition& definition) {
  const std::string& table = definition.get_name();
  const std::string view = construct_table_view_name(table);
  const auto statements =
      update_trigger_statements_(definition, change_tracking_q_(table), [](bool old, const std::string& field) {
        // Inside the trigger a value is simply the column of the OLD or NEW row.
        return (old ? "OLD." : "NEW.") + change_tracking_q_(field);
      });
  return "create trigger " + change_tracking_q_(view + update_suffix_) + " instead of update on " +
         change_tracking_q_(view) + " begin " + statements.first + "; " + statements.second + ";end;";
}

std::string delete_trigger_sql_(const Table_definition& definition) {
  const std::string& table = definition.get_name();
  const std::string view = construct_table_view_name(table);
  const std::string oid = change_tracking_q_(definition.get_field_name(Value_type::object_id));
  // The order of the two statements matters. If object 7 was updated at 120 and is deleted in the
  // same transaction, the first removes the version from 120 and the second finds no current one,
  // so the history ends with the earlier version closed at 120. Deleted at 130 instead, the first
  // finds nothing and the second ends the current version at 130. An object inserted and deleted
  // in one transaction leaves no version.
  return "create trigger " + change_tracking_q_(view + delete_suffix_) + " instead of delete on " +
         change_tracking_q_(view) + " begin delete from " + change_tracking_q_(table) + " where " + oid +
         "= OLD." + oid + " AND " + GDB_FROM_DATE +
         " between ( gdb_transaction_time() - 0.000001 ) and ( gdb_transaction_time() + 0.000001 );" + "update " +
         change_tracking_q_(table) + " set " + GDB_TO_DATE + " = gdb_transaction_time() where " + oid + " = OLD." +
         oid + " and " + current_version_() + "; end;";
}

// A create statement as sqlite_master keeps it: its first two words upper
// case, without the closing semicolon.
std::string as_stored_(const std::string& sql, const char* kind) {
  // Cuts by length without checking the text: the statement must begin with "create " and a word
  // as long as the kind. For "VIEW" the first 11 characters are replaced and the rest is kept as
  // written.
  std::string stored = std::string("CREATE ") + kind + sql.substr(std::string("create ").size() + std::strlen(kind));
  if (!stored.empty() && stored.back() == ';') stored.pop_back();
  return stored;
}

}  // namespace

void create_table_view(std::shared_ptr<Database>& database, const Table_definition& definition) {
  execute_(database, view_sql_(definition));
}

void drop_table_view(std::shared_ptr<Database>& database, const std::string& table) {
  const std::string view = construct_table_view_name(table);
  execute_(database, "drop view if exists " + change_tracking_q_(view));
  // SQLite drops a view's triggers along with it, so this search finds only triggers that outlived
  // their view.
  std::vector<std::string> triggers;
  {
    // The block ends the cursor before the drops below, so that no statement is still reading
    // sqlite_master while they change it.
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
    // A column declared without a type is passed on as an empty type name.
    const std::string declared = columns["type"].is_null() ? std::string() : static_cast<std::string>(columns["type"]);
    fields.emplace_back(name, get_type(declared), 0);
  }
  return fields;
}

std::vector<std::string> get_change_tracking_index_names(long long id) {
  std::vector<std::string> names;
  // For id 42 the names run from GDB_CT1_42 to GDB_CT4_42. The third is listed although
  // get_change_tracking_indexes defines no index for it.
  for (const char* prefix : {"GDB_CT1_", "GDB_CT2_", "GDB_CT3_", "GDB_CT4_"}) names.push_back(prefix + std::to_string(id));
  return names;
}

std::vector<Index_definition> get_change_tracking_indexes(long long id, const std::string& oid_field, bool) {
  const std::vector<std::string> names = get_change_tracking_index_names(id);
  // The first two must stay unique: the "or ignore" and "replace" of the update trigger act on
  // their conflicts, and without them each further update in a transaction would add another
  // version.
  return {Index_definition(names[0], Index_type::unique, oid_field, GDB_FROM_DATE),
          Index_definition(names[1], Index_type::unique, oid_field, GDB_TO_DATE),
          Index_definition(names[3], Index_type::ordinary, GDB_FROM_DATE, GDB_TO_DATE)};
}

void set_trigger_for_insert(std::shared_ptr<Database>& database, const Table_definition& definition) {
  const std::string view = construct_table_view_name(definition.get_name());
  // Only the name is tested here and in the two functions below, so a trigger made from an earlier
  // definition would be kept. setup_change_tracking therefore drops the view and its triggers
  // first.
  if (schema_item_exists(database, view + insert_suffix_, "trigger")) return;
  execute_(database, insert_trigger_sql_(definition));
}

void set_trigger_for_update(std::shared_ptr<Database>& database, const Table_definition& definition) {
  const std::string view = construct_table_view_name(definition.get_name());
  if (schema_item_exists(database, view + update_suffix_, "trigger")) return;
  execute_(database, update_trigger_sql_(definition));
}

void set_trigger_for_delete(std::shared_ptr<Database>& database, const Table_definition& definition) {
  const std::string view = construct_table_view_name(definition.get_name());
  if (schema_item_exists(database, view + delete_suffix_, "trigger")) return;
  execute_(database, delete_trigger_sql_(definition));
}

boost::optional<Table_definition> get_own_edit_view(std::shared_ptr<Database>& database,
                                                    const Table_definition& stated) {
  // The view and its triggers list the fields in the order of the
  // definition they were made from (the view's columns), which need not be
  // the stated one's.
  std::vector<std::string> columns;
  {
    Cursor cursor =
        database->query("PRAGMA table_info(" + change_tracking_q_(construct_table_view_name(stated.get_name())) + ");");
    while (cursor.next()) columns.push_back(cursor["name"]);
  }
  // The field's place among the view's columns, ignoring letter case, or columns.size() when it is
  // not there. The loop below turns away such fields, so the sort sees real positions only.
  const auto position = [&](const Field_definition& field) {
    return std::find_if(columns.begin(), columns.end(),
                        [&](const std::string& column) { return iequals(column, field.get_name()); }) -
           columns.begin();
  };
  Table_definition definition = stated;
  std::vector<Field_definition>& ordered = definition.get_fields_();
  for (const Field_definition& field : ordered) {
    if (Change_tracking::is_change_tracking_field(field.get_name())) return boost::none;
    if (position(field) == static_cast<std::ptrdiff_t>(columns.size())) return boost::none;
  }
  // Stated fields (name, id) over a view with the columns (id, name) become (id, name). A view
  // column that the stated definition lacks is not noticed here but by the comparison of the
  // view's text.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [&](const Field_definition& a, const Field_definition& b) { return position(a) < position(b); });
  const std::string view = unquote_name(construct_table_view_name(definition.get_name()));
  // A temporary object of the view's or the table's name would take the
  // place of the stored one in the edit statements.
  {
    Cursor temporary = database->query(
        "select 1 from sqlite_temp_master where name collate nocase in (?1, ?2) or "
        "(type = 'trigger' and tbl_name = ?1 collate nocase)");
    temporary.bind(1, view);
    temporary.bind(2, unquote_name(definition.get_name()));
    if (temporary.next()) return boost::none;
  }
  // A failure that keeps what its statement wrote before (OR FAIL,
  // RAISE(FAIL)) in a trigger the writes may reach would keep a version
  // ended that the writes' own undo takes back.
  {
    // LIKE ignores ASCII letter case and looks at the whole text, so a trigger that merely names a
    // column "failure_date" also gives none. That errs towards leaving the update to the view.
    Cursor failing = database->query(
        "select 1 from sqlite_master where type = 'trigger' and sql like '%fail%' union all "
        "select 1 from sqlite_temp_master where type = 'trigger' and sql like '%fail%'");
    if (failing.next()) return boost::none;
  }
  // Built from the reordered definition, since the stored texts list the fields in the view's
  // order.
  const std::string own_view = as_stored_(view_sql_(definition), "VIEW");
  const std::string own_triggers[] = {as_stored_(insert_trigger_sql_(definition), "TRIGGER"),
                                      as_stored_(update_trigger_sql_(definition), "TRIGGER"),
                                      as_stored_(delete_trigger_sql_(definition), "TRIGGER")};
  bool view_found = false;
  bool update_found = false;
  Cursor stored = database->query(
      "select type, sql from sqlite_master where (type = 'view' and name = ?1 collate nocase) or "
      "(type = 'trigger' and tbl_name = ?1 collate nocase)");
  stored.bind(1, view);
  // A single object on the view that differs from the engine's text ends the search. The insert
  // and delete triggers may be missing, but the view and the update trigger must both be found.
  while (stored.next()) {
    if (stored["sql"].is_null()) return boost::none;
    const std::string sql = stored["sql"];
    if (static_cast<std::string>(stored["type"]) == "view") {
      if (sql != own_view) return boost::none;
      view_found = true;
    } else if (sql == own_triggers[1]) {
      update_found = true;
    } else if (sql != own_triggers[0] && sql != own_triggers[2]) {
      return boost::none;
    }
  }
  if (!view_found || !update_found) return boost::none;
  return definition;
}

std::pair<long long, long long> get_schema_versions(std::shared_ptr<Database>& database) {
  long long versions[2] = {0, 0};
  const char* pragmas[2] = {"PRAGMA main.schema_version", "PRAGMA temp.schema_version"};
  for (int k = 0; k < 2; ++k) {
    Cursor cursor = database->query(pragmas[k]);
    if (cursor.next()) versions[k] = cursor[0];
  }
  return {versions[0], versions[1]};
}

boost::optional<Edit_view_writes> get_edit_view_update(const Table_definition& definition,
                                                       const std::vector<std::string>& fields_to_write) {
  const std::vector<Field_definition>& fields = definition.get_fields_();
  const auto is_field = [&](const std::string& name) {
    return std::any_of(fields.begin(), fields.end(),
                       [&](const Field_definition& field) { return iequals(field.get_name(), name); });
  };
  // NEW of a field the update sets is its parameter (the last of a name
  // repeated, as SQLite takes it); of any other field, OLD.
  std::map<std::string, std::size_t, iless> parameters;
  for (std::size_t k = 0; k < fields_to_write.size(); ++k) {
    // The view's update then refuses the statement, as it should.
    if (!is_field(fields_to_write[k])) return boost::none;
    // Parameters count from 1. Writing (name, size, NAME) gives name 3 and size 2, as the map
    // ignores letter case and the later entry overwrites the earlier.
    parameters[fields_to_write[k]] = k + 1;
  }
  // A column with one of these names hides the rowid under it, so the first name that no field
  // uses is taken.
  const char* rowid = nullptr;
  for (const char* name : {"_rowid_", "rowid", "oid"}) {
    if (!is_field(name)) {
      rowid = name;
      break;
    }
  }
  if (rowid == nullptr) return boost::none;

  // The prefix keeps the direct statements on the stored table. The trigger's text goes without
  // it, because SQLite does not allow qualified table names in the writes of a trigger.
  const std::string table = "main." + change_tracking_q_(definition.get_name());
  const std::string oid = change_tracking_q_(definition.get_field_name(Value_type::object_id));
  // Each distinct OLD or NEW value of the trigger is a column of the read,
  // in order of first use, and the parameter of that number in the writes.
  std::vector<std::pair<bool, std::string>> values;
  // Gives a repeated value the number it already has. With fields id, name and size and only name
  // written, the old id becomes ?1, the new name ?2 and the old size ?3. NEW of size counts as
  // OLD, since the update does not set it. The closing statement asks for the old object id first,
  // so that is ?1 in both writes.
  const auto value = [&](bool old, const std::string& field) {
    const bool is_new = !old && parameters.count(field) != 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
      if (values[k].first == is_new && iequals(values[k].second, field)) return "?" + std::to_string(k + 1);
    }
    values.emplace_back(is_new, field);
    return "?" + std::to_string(values.size());
  };
  Edit_view_writes writes;
  // This call fills the list of values through the lambda, so the read can be put together only
  // afterwards.
  std::tie(writes.close_version, writes.new_version) = update_trigger_statements_(definition, table, value);
  // The view's rows as its update reads them (the view is the engine's
  // own: the table's current versions).
  writes.read = "select ";
  // The numbers in the read are those of the view's update, not those of the writes. In the
  // example above it selects v.id, ?1 and v.size, and the object id sought is ?2, one past the
  // fields to write.
  for (const auto& [is_new, field] : values) {
    writes.read += (is_new ? "?" + std::to_string(parameters[field]) : "v." + change_tracking_q_(field)) + ",";
  }
  // The last column is the rowid of the current version if exactly one lies within the range
  // around the infinite date, else null, as the case has no else branch. The max only makes an
  // aggregate of that single rowid. The unqualified gdb_to_date of the condition belongs to r, the
  // innermost table.
  writes.read += "(select case count(*) when 1 then max(r." + std::string(rowid) + ") end from " + table +
                 " as r where r." + oid + " = v." + oid + " and " + current_version_() + ") from " + table +
                 " as v where v." + GDB_TO_DATE + " = " + GDB_INFINITE_DATE + " and v." + oid + " = ?" +
                 std::to_string(fields_to_write.size() + 1);
  // Ends the version by the rowid that the read gave, without searching by object id again. It
  // keeps "or ignore" for the same reason as the trigger: a second update in one transaction.
  writes.close_row = "update or ignore " + table + " set " + GDB_TO_DATE + " = gdb_transaction_time() where " +
                     rowid + " = ?1";
  // The reverse of close_row for the same rowid: the version is current again.
  writes.reopen_row = "update " + table + " set " + GDB_TO_DATE + " = " + GDB_INFINITE_DATE + " where " + rowid + " = ?1";
  // The condition is false for every row, so the statement runs as an update of the table that
  // changes nothing.
  writes.no_change = "update " + table + " set " + oid + " = " + oid + " where 0";
  return writes;
}

void setup_change_tracking(std::shared_ptr<Database>& database, const Table_definition& definition,
                           Item_type item_type) {
  // The order is fixed: creating the view fails if one of that name is left, and the triggers need
  // the view to exist. No transaction is opened here, so after a failure the steps already done
  // stay unless the caller rolls back.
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
    // "roads_evw" gives "roads". The pattern matches only names of four or more characters, so the
    // subtraction cannot wrap around.
    tables.push_back(name.substr(0, name.size() - 4));
  }
  return tables;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
