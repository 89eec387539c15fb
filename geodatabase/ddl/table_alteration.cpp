/*
 * Changes stored tables and keeps the registry tables in step with them. Simple changes are made
 * in place: columns are added, then indexes dropped and created. Other changes go through a
 * rewrite, which builds a table under a temporary name, copies the rows, drops the old table and
 * renames the new one before creating its indexes. The drop and rename steps used there also stand
 * alone, and each updates its registry rows in a transaction. Two helpers at the end check a value
 * against a field type and collect the domains a table uses.
 */
#include "geodatabase/ddl/table_alteration.h"

#include "geodatabase/core/change_tracking_names.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/row_value.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/change_tracking.h"
#include "geodatabase/ddl/index_ddl.h"
#include "geodatabase/ddl/table_ddl.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/sql_function.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

using Index_type = Index_definition::Index_type;

std::string table_alteration_q_(const std::string& name) { return quote_identifier(name); }

// Runs one statement with the unquoted table name bound to its "?", then
// stamps the registry table it changed.
void update_registry_(std::shared_ptr<Database>& database, const std::string& registry, const std::string& sql,
                      const std::string& first, const std::string* second = nullptr) {
  Command command = database->create_command(sql);
  command.bind(1, first);
  // The rename statements have two placeholders, the new name first and the old one second; the
  // deletes have just the one.
  if (second != nullptr) command.bind(2, *second);
  command.execute();
  touch_qxv_table(database, registry);
}

// Pins the connection's stamp to an upload moment while it lives, so that
// the pin ends on every path out of the statement it covers.
class Upload_time_pin_ {
 public:
  Upload_time_pin_(Database& database, Common::Date_time moment) : connection_(database.get_connection_()) {
    connection_.set_last_upload_time(moment);
  }
  // Copying is disabled because the destruction of a copy would clear the pin while the first
  // object still relied on it.
  Upload_time_pin_(const Upload_time_pin_&) = delete;
  Upload_time_pin_& operator=(const Upload_time_pin_&) = delete;
  // Clears the stamp rather than restoring an earlier one, so pins on one connection must not be
  // nested.
  ~Upload_time_pin_() { connection_.clear_last_upload_time(); }

 private:
  // Held by reference: the connection has to outlive the pin.
  Database_& connection_;
};

}  // namespace

// Puts spatial indexes before the others, which makes alter_table_in_place handle them first.
// Spatial names are compared without regard to case, so a set holds one of "Shape_X" and
// "shape_x"; for other types these are two entries.
bool Index_sort::operator()(const Index_definition* a, const Index_definition* b) const {
  const bool a_spatial = a->get_type() == Index_type::spatial;
  const bool b_spatial = b->get_type() == Index_type::spatial;
  if (a_spatial != b_spatial) return a_spatial;
  if (a_spatial) return iless()(a->get_name_(), b->get_name_());
  return a->get_name_() < b->get_name_();
}

// Removes the spatial parts first, then the registry rows, then the table itself. The commit comes
// last, once all the steps have passed.
void drop_table_basic(std::shared_ptr<Database>& database, const std::string& table_name) {
  const std::string t = unquote_name(table_name);
  auto transaction = database->create_transaction();
  transaction->start();
  // Stays empty for a table without a geometry column, which skips the spatial steps.
  std::string geometry;
  {
    Cursor column =
        database->query("select f_geometry_column from st_geometry_columns where f_table_name = ? collate nocase");
    column.bind(1, t);
    if (column.next()) geometry = static_cast<std::string>(column["f_geometry_column"]);
  }
  if (!geometry.empty()) {
    // A nameless definition is enough here, as the spatial path of drop_index reads the field and
    // not the name.
    drop_index(database, t, Index_definition("", Index_type::spatial, geometry));
    Sql_function drop_metadata(database, "DropGeometryMetadata", 2);
    drop_metadata->bind(2, t);
    drop_metadata->execute();
  }
  update_registry_(database, "GDB_TableRegistry", "delete from GDB_TableRegistry where table_name = ? collate nocase",
                   t);
  update_registry_(database, "GDB_ColumnRegistry",
                   "delete from GDB_ColumnRegistry where table_name = ? collate nocase", t);
  update_registry_(database, "GDB_Layers", "delete from GDB_Layers where table_name = ? collate nocase", t);
  database->create_command("drop table " + table_alteration_q_(t)).execute();
  disable_change_tracking(database, t);
  transaction->commit();
}

void rename_table_basic(std::shared_ptr<Database>& database, const std::string& old_name,
                        const std::string& new_name) {
  const std::string o = unquote_name(old_name);
  const std::string n = unquote_name(new_name);
  // Names that differ in more than case are renamed in one step. "Roads" to "roads" takes two, by
  // way of a generated name that matches neither.
  if (!iequals(o, n)) {
    Sql_function rename(database, "RenameGeometryTable", 3);
    rename->bind(2, o);
    rename->bind(3, n);
    rename->execute();
  } else {
    // SQLite sees a change of letter case only as the same name.
    const std::string temporary = "t" + to_string(database->create_guid(), Guid_option::plain);
    Sql_function away(database, "RenameGeometryTable", 3);
    away->bind(2, o);
    away->bind(3, temporary);
    away->execute();
    Sql_function back(database, "RenameGeometryTable", 3);
    back->bind(2, temporary);
    back->bind(3, n);
    back->execute();
  }
  // Each update below binds the new name for the SET part and the old one for the WHERE part. The
  // transaction makes the three registries change together.
  auto transaction = database->create_transaction();
  transaction->start();
  update_registry_(database, "GDB_TableRegistry",
                   "update GDB_TableRegistry set table_name = ? where table_name = ? collate nocase", n, &o);
  update_registry_(database, "GDB_ColumnRegistry",
                   "update GDB_ColumnRegistry set table_name = ? where table_name = ? collate nocase", n, &o);
  update_registry_(database, "GDB_Layers", "update GDB_Layers set table_name = ? where table_name = ? collate nocase",
                   n, &o);
  transaction->commit();
  drop_table_view(database, o);
}

void alter_table_in_place(std::shared_ptr<Database>& database, const std::string& table_name,
                          const std::vector<const Field_definition*>& added_fields,
                          const std::set<const Index_definition*, Index_sort>& added_indexes,
                          const std::set<const Index_definition*, Index_sort>& dropped_indexes, bool change_tracked) {
  // The check comes before the first statement, so a refused call changes nothing.
  if (!added_fields.empty() && change_tracked) throw geodatabase_error(change_tracked_schema);
  if (!added_fields.empty()) {
    Command inserter = create_column_registry_inserter(database);
    for (const Field_definition* field : added_fields) {
      std::string sql = "alter table " + table_alteration_q_(table_name) + " add column ";
      create_sql(*field, sql, change_tracked);
      database->create_command(sql).execute();
      write_column_info(inserter, table_name, *field, -1);
    }
  }
  // Columns have been added by now, so a new index may cover them. Drops come before creations so
  // that an index can be replaced by another of the same name.
  for (const Index_definition* index : dropped_indexes) drop_index(database, table_name, *index);
  for (const Index_definition* index : added_indexes) create_index(database, table_name, *index, change_tracked);
}

// Rebuilds the table under a temporary name with the wanted fields and moves the rows over.
// `change_tracked` is the state wanted afterwards; the history columns found in the stored table
// show what it has now, and the difference between the two decides which versions are copied.
void alter_table_rewrite(std::shared_ptr<Database>& database, const std::string& table_name,
                         const std::vector<Field_definition>& fields, const std::vector<Index_definition>& indexes,
                         const std::set<std::string>& added_field_names, bool change_tracked) {
  const std::string temporary = unquote_name(table_name) + "__temp";
  const std::vector<Field_definition> stored_history = get_change_tracking_fields(database, table_name);
  std::vector<Field_definition> copied = fields;
  bool from_date_kept = false;
  if (!change_tracked) {
    // Tracking turned off: the history columns stay as ordinary columns.
    for (const Field_definition& field : stored_history) {
      copied.push_back(field);
      from_date_kept = from_date_kept || field.get_name() == Change_tracking::GDB_FROM_DATE;
    }
  }
  Table_definition definition;
  definition.set_name(table_name);
  definition.set_fields_and_indexes_(std::move(copied), {});
  definition.set_name(quote_name(temporary));
  definition.set_change_tracked(change_tracked);
  create_table_basic(database, definition);
  // A tracked table without an object id field gets its ObjectID values from the old rowid, so
  // rows keep their numbers.
  const bool oid_added = change_tracked && definition.get_field_name(Value_type::object_id).empty();

  // The two lists are matched by position, so each branch must append to both. For a field renamed
  // from "a" to "b", targets gets "b" and sources gets "a". Added fields have no source and are
  // skipped, leaving SQLite to fill in their defaults.
  std::string targets;
  std::string sources;
  for (const Field_definition& field : fields) {
    if (added_field_names.count(field.get_name()) != 0) continue;
    targets += table_alteration_q_(field.get_name()) + ",";
    sources += table_alteration_q_(field.get_original_name_()) + ",";
  }
  if (oid_added) {
    targets += "ObjectID,";
    sources += "rowid,";
  }
  // Of the history columns only the start date is carried over; the others are not named in the
  // insert and get their column defaults.
  if (from_date_kept) {
    targets += std::string(Change_tracking::GDB_FROM_DATE) + ",";
    sources += std::string(Change_tracking::GDB_FROM_DATE) + ",";
  }
  std::string copy = "insert into " + table_alteration_q_(temporary) + "(" + targets;
  // Overwrites the trailing comma with the closing parenthesis, turning ("a","b", into ("a","b").
  // The select list below ends in a space in the same way.
  copy.back() = ')';
  copy += " select " + sources;
  copy.back() = ' ';
  copy += "from " + table_alteration_q_(table_name);
  // Once tracking is off, each version would count as a row of its own. A row with two ended
  // versions and a current one would appear three times, so just the current one is copied.
  if (!change_tracked && !stored_history.empty()) {
    copy += " where " + table_alteration_q_(table_name) + "." + Change_tracking::GDB_TO_DATE + " = " +
            Change_tracking::GDB_INFINITE_DATE;
  }
  {
    // The inner block limits the pin to the copy statement; the drop and rename that follow run
    // without it.
    Upload_time_pin_ pin(*database,
                         database->get_last_upload_time_(table_name, Difference_from::last_acknowledged_upload));
    database->create_command(copy).execute();
  }
  // The old table has to go before the new one can take its name. Indexes come last because SQLite
  // index names are unique within a database, so the old table's would clash, and because a
  // spatial index is named after the final table.
  drop_table_basic(database, table_name);
  rename_table_basic(database, temporary, table_name);
  for (const Index_definition& index : indexes) create_index(database, table_name, index, change_tracked);
}

// Accepts equal types and a few one-way pairs. An int32 value fits an object id field, but an
// int64 value does not fit an int32 field; text fits an xml field, but xml does not fit a text
// field.
bool check_data_type_match(const Row_value& value, const Field_definition& field) {
  const Value_type type = value.get_type();
  if (type == field.get_type()) return true;
  switch (field.get_type()) {
    case Value_type::object_id:
      return type == Value_type::int16 || type == Value_type::int32 || type == Value_type::int64;
    case Value_type::global_id: return type == Value_type::guid;
    case Value_type::xml: return type == Value_type::text;
    default: return false;
  }
}

// Gathers each field's own domain and the ones its subtypes assign. A domain used by several
// fields or subtypes appears once, and empty names, meaning no domain, are left out.
std::set<std::string> get_referenced_domains(const Table_definition& table) {
  std::vector<std::int32_t> subtypes;
  // With subtypes disabled the code list stays empty, so subtype domains are not looked up even if
  // some are stored.
  if (table.get_subtypes_enabled()) {
    for (const auto& subtype : table.get_subtypes()) subtypes.push_back(subtype.first);
  }
  std::set<std::string> domains;
  for (const Field_definition& field : table.get_fields_()) {
    if (!field.get_domain().empty()) domains.insert(field.get_domain());
    for (std::int32_t code : subtypes) {
      const std::string domain = field.get_domain_for_subtype(code);
      if (!domain.empty()) domains.insert(domain);
    }
  }
  return domains;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
