/*
 * Creates and drops indexes along two paths chosen by the index type. Ordinary and unique indexes
 * become plain SQL statements, while spatial ones go through SQL functions that work on the table
 * and its geometry column. On the spatial path the table's GDB_Layers flag is updated after the
 * function has run, so a failure that throws leaves the flag as it was.
 */
#include "geodatabase/ddl/index_ddl.h"

#include "geodatabase/core/change_tracking_names.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/table_ddl.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/sql_function.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

using Index_type = Index_definition::Index_type;

// A spatial index is identified by its geometry column, taken from the first field. The returned
// reference points into `index` and lasts no longer than it does.
const std::string& first_field_(const Index_definition& index) {
  if (index.get_fields_().empty()) throw geodatabase_error(internal_error, "spatial index without a field");
  return index.get_fields_().front();
}

}  // namespace

void create_index(std::shared_ptr<Database>& database, const std::string& table_name, const Index_definition& index,
                  bool change_tracked) {
  if (index.get_type() == Index_type::spatial) {
    // Argument 1 stays unbound, which SQLite reads as NULL; the bindings therefore start at 2.
    Sql_function create(database, "CreateSpatialIndex", 4);
    create->bind(2, unquote_name(table_name));
    create->bind(3, unquote_name(first_field_(index)));
    create->bind(4, std::string("RTREEXY"));
    create->execute();
    set_has_spatial_index(database, table_name, true);
    return;
  }
  const std::string& name = index.get_name_();
  if (!is_valid_name(name)) throw geodatabase_error(name_too_long, name);
  const bool unique = index.get_type() == Index_type::unique;
  std::string sql = std::string("create ") + (unique ? "unique " : "") + "index " + quote_identifier(name) + " on " +
                    quote_identifier(table_name) + " (";
  bool first = true;
  for (const std::string& field : index.get_fields_()) {
    if (!first) sql += ", ";
    first = false;
    sql += quote_identifier(field);
  }
  // A unique key of a change-tracked table holds once per version.
  if (unique && change_tracked && !Change_tracking::is_change_tracking_index(name)) {
    // With the end date in the key, value 7 may occur in a version ended at 3 and again in the
    // current one. Two current rows with value 7 still clash, because both carry the infinite
    // date.
    sql += std::string(", ") + Change_tracking::GDB_TO_DATE;
  }
  database->execute_sql_(sql + ");");
}

void drop_index(std::shared_ptr<Database>& database, const std::string& table_name, const Index_definition& index) {
  if (index.get_type() == Index_type::spatial) {
    const std::string& field = first_field_(index);
    Sql_function drop(database, "DropSpatialIndex", 3);
    drop->bind(2, unquote_name(table_name));
    drop->bind(3, unquote_name(field));
    drop->execute();
    set_has_spatial_index(database, table_name, false);
    // Must tolerate a missing table, since the function above may already have removed it.
    database->create_command("drop table if exists " + create_spatial_index_name(table_name, field)).execute();
    return;
  }
  database->create_command("drop index " + quote_identifier(index.get_name_())).execute();
}

void set_has_spatial_index(std::shared_ptr<Database>& database, const std::string& table_name, bool has) {
  int eflags = 0;
  {
    // The flags are read first so that the update can write back the other bits unchanged. The
    // block closes the cursor before the row is updated.
    Cursor row = database->query("select eflags from GDB_Layers where table_name = ? collate nocase");
    row.bind(1, table_name);
    if (!row.next()) return;
    eflags = row["eflags"];
  }
  // The bit records the absence of an index, so its sense is inverted: having one clears it,
  // lacking one sets it.
  eflags = has ? eflags & ~Registry_flags::layer_without_spatial_index
               : eflags | Registry_flags::layer_without_spatial_index;
  Command update = database->create_command("update GDB_Layers set eflags = ? where table_name = ? collate nocase");
  update.bind(1, eflags);
  update.bind(2, table_name);
  update.execute();
  touch_qxv_table(database, "GDB_Layers");
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
