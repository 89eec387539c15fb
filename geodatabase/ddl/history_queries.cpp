/*
 * Answers questions about a table's stored versions by composing SQL text and running it at once.
 * Each version has a start and an end date, and a current one ends at the infinite date, so the
 * conditions here compare those two columns with a moment. The change check picks a statement by
 * kind and binds the moment to its placeholders, while both write-time queries share one helper.
 * Trimming rewrites data: the versions to keep go out to a scratch table and back.
 */
#include "geodatabase/ddl/history_queries.h"

#include "geodatabase/core/change_tracking_names.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/change_tracking.h"
#include "geodatabase/ddl/table_alteration.h"
#include "geodatabase/ddl/table_ddl.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

using Change_tracking::GDB_FROM_DATE;
using Change_tracking::GDB_INFINITE_DATE;
using Change_tracking::GDB_TO_DATE;

std::string history_queries_q_(const std::string& name) { return quote_identifier(name); }

// Composes the existence query for one kind of change and reports in `placeholders` how often the
// moment occurs in it. The caller binds the same moment to each, so their order is free, but the
// count must follow the text when a condition is edited.
std::string has_changed_sql_(Difference_cursor::Difference_type kind, const std::string& table,
                             const std::string& oid, int& placeholders) {
  const std::string t = history_queries_q_(table);
  const std::string o = history_queries_q_(oid);
  const std::string inf = GDB_INFINITE_DATE;
  const std::string from = GDB_FROM_DATE;
  const std::string to = GDB_TO_DATE;
  switch (kind) {
    case Difference_cursor::Difference_type::inserted: {
      placeholders = 2;
      // A row in `old` has an ended version that began by the moment, so it was updated rather
      // than inserted. With versions 5 to 8 and 8 to infinite, moment 6 puts the row in `old` and
      // excludes it; moment 4 leaves `old` empty, and the current version counts as an insert.
      const std::string old = "select " + o + " from " + t + " where " + from + " <=  ? AND " + to + " < " + inf;
      const std::string inner = "select " + o + " from " + t + " where " + from + " > ? " + " AND " + to + " = " +
                                inf + " AND " + o + " NOT IN (" + old + ")";
      return "select 1 from (" + inner + ") B" + " JOIN " + t + " A " + " ON A." + o + " = " + "B." + o + " AND A." +
             to + " = " + inf;
    }
    case Difference_cursor::Difference_type::changed:
      placeholders = 3;
      // B is the version alive at the moment, A the current one begun later. With versions 5 to 8
      // and 8 to infinite, moment 6 finds both; moment 9 finds no A, since 8 is not after 9.
      return "select 1 from (" + std::string("select ") + o + " from " + t + " where " + from + " <= ? AND ? < " + to +
             ") B " + " JOIN " + t + " A " + " ON A." + o + " = " + "B." + o + " AND A." + from + " > ? " + " AND A." +
             to + " = " + inf;
    case Difference_cursor::Difference_type::deleted:
      placeholders = 2;
      return "select 1 from " + t + " A where " + deleted_version_condition(t, o, "?");
  }
  // Zero placeholders tell get_table_has_changed to answer false without running SQL.
  placeholders = 0;
  return std::string();
}

// The latest write of one table, when it has any.
bool latest_write_(Database* database, const std::string& table, Common::Date_time& latest) {
  const std::string t = history_queries_q_(table);
  // The infinite end date is filtered out, or one current version would make it the maximum.
  Cursor cursor = database->query("select max(gdb_date) as last_write_time from (select max(gdb_from_date) as "
                                  "gdb_date from " + t + " union select max(gdb_to_date) as gdb_date from " + t +
                                  " where gdb_to_date < julianday('9999-12-31 23:59:59'))");
  // An aggregate without grouping yields a row even for an empty table, so the null test is what
  // detects a table without versions. `latest` then keeps the caller's value.
  if (!cursor.next() || cursor["last_write_time"].is_null()) return false;
  latest = cursor["last_write_time"];
  return true;
}

}  // namespace

// Take a row with versions 2 to 5 and 5 to 9. At moment 6 the second one matches: it ended later,
// nothing outlasts it and the row already existed. At moment 1 nothing matches, because the row
// was both created and deleted since. A current version ends at the infinite date, later than the
// others, and so rules its row out through NOT EXISTS.
std::string deleted_version_condition(const std::string& table, const std::string& oid, const std::string& moment) {
  // Read off the versions that ended after the moment, each checked by the
  // (object id, date) indexes, rather than grouping the whole history by
  // object id.
  const std::string to = GDB_TO_DATE;
  return "A." + to + " > " + moment + " AND A." + to + " < " + GDB_INFINITE_DATE + " AND NOT EXISTS (select 1 from " +
         table + " L where L." + oid + " = A." + oid + " AND L." + to + " > A." + to + ") AND EXISTS (select 1 from " +
         table + " F where F." + oid + " = A." + oid + " AND F." + GDB_FROM_DATE + " <= " + moment + ")";
}

bool get_table_has_changed(std::shared_ptr<Database>& database, const Table_definition& definition,
                           Difference_cursor::Difference_type kind, Common::Date_time moment) {
  if (!definition.get_change_tracked()) return false;
  int placeholders = 0;
  const std::string sql =
      has_changed_sql_(kind, definition.get_name(), definition.get_field_name(Value_type::object_id), placeholders);
  if (placeholders == 0) return false;
  Cursor cursor = database->query(sql);
  for (int i = 1; i <= placeholders; ++i) cursor.bind(i, moment);
  return cursor.next();
}

Common::Date_time get_maximum_write_time(Database* database, const std::string& table_name) {
  Common::Date_time latest = Common::Date_time::from_unix_milliseconds(0);
  latest_write_(database, table_name, latest);
  return latest;
}

Common::Date_time get_maximum_write_time(Database* database) {
  Common::Date_time result = Common::Date_time::from_unix_milliseconds(0);
  for (const std::string& table : get_change_tracked_tables(database)) {
    Common::Date_time latest;
    if (latest_write_(database, table, latest) && result < latest) result = latest;
  }
  return result;
}

void trim_table_history(std::shared_ptr<Database>& database, Table_definition definition) {
  if (!definition.get_change_tracked()) return;
  const std::string table = unquote_name(definition.get_name());
  const Common::Date_time moment =
      database->get_last_upload_time_(table, Difference_from::last_acknowledged_upload);
  // The epoch means there is no upload to trim against, so the whole history stays.
  if (moment.to_unix_milliseconds() == 0) return;

  const std::string scratch = table + "__temp";
  Table_definition copy = definition;
  copy.disable_attachments();
  copy.set_name(scratch);
  copy.set_fields_and_indexes_(definition.get_fields(), {});
  database->create_command(create_sql(copy)).execute();
  add_geometry_column(database, copy);

  // Both sides of the copy name their columns from this one list, so the two tables need not agree
  // in column order.
  std::string columns;
  for (const Field_definition& field : definition.get_fields_()) columns += history_queries_q_(field.get_name()) + ",";
  for (const Field_definition& field : get_change_tracking_fields())
    columns += history_queries_q_(field.get_name()) + ",";
  columns.back() = ' ';
  // Current versions pass this test too, as their end date is the infinite one. For moment 10, a
  // version that ended at 7 is lost and one that ended at 10 is kept.
  const auto copy_versions = [&](const std::string& into, const std::string& from) {
    Command command =
        database->create_command("insert into " + history_queries_q_(into) + " (" + columns + ") " + " select " +
                                 columns + " from " + history_queries_q_(from) + " where " + GDB_TO_DATE + " >= ?");
    command.bind(1, moment);
    command.execute();
  };
  copy_versions(scratch, table);
  // The table may be emptied only after the scratch copy has succeeded, since the kept versions
  // then exist nowhere else until the second copy.
  database->create_command("delete from " + history_queries_q_(table)).execute();
  copy_versions(table, scratch);
  drop_table_basic(database, scratch);
}

std::string create_temp_table(std::shared_ptr<Database> database, const std::vector<boost::uuids::uuid>& guids) {
  if (guids.empty()) return std::string();
  // Hexadecimal digits only: the name needs no quoting.
  const std::string name = "ids_" + to_string(database->create_guid(), Guid_option::plain);
  database->create_command("create temp table " + name + " (guid uuidtext)").execute();
  // One prepared insert serves all the GUIDs, executed and cleared once per value.
  Command insert = database->create_command("insert into " + name + " (guid) values (?)");
  for (const boost::uuids::uuid& guid : guids) {
    insert.bind(1, guid);
    insert.execute();
    insert.clear_bindings();
  }
  return name;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
