// Details::Table_schema: the schema operations that find and open tables and
// feature classes of a geodatabase: list, exists, describe, open, close. Open
// tables are shared through the database's Cache<Table>, so one name gives
// one live object per database. Used on the thread of the database.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geodatabase/schema/table_definition.h"
#include "geodatabase/tables/table.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;

namespace Details {

class Table_schema {
 public:
  /// The names of the catalog's items of type 2 (tables and feature classes).
  static std::vector<std::string> list(std::shared_ptr<Database>& db);
  /// Whether the catalog registers the table, or the file has a SQLite
  /// table or view of that name.
  static bool exists(std::shared_ptr<Database>& db, const std::string& name);
  /// A copy of the table's definition: the open table's (not a closed one's),
  /// else read from the catalog (with its attachment settings from its
  /// relationship classes), else the physical fields and indexes of an
  /// unregistered table. Throws 35 with the name when the name is neither
  /// registered nor a table.
  static Table_definition describe(std::shared_ptr<Database>& db, const std::string& name);
  /// The same, always read from the file (never an open table's).
  static Table_definition describe_stored(std::shared_ptr<Database>& db, const std::string& name);
  /// The open table of that name (in any letter case) while someone holds
  /// it, else a new one, described afresh and cached. Failures as describe.
  static std::shared_ptr<Table> open(std::shared_ptr<Database>& db, const std::string& name);
  /// Closes the table (a null pointer does nothing); a later open makes a
  /// new object.
  static void close(std::shared_ptr<Table>& table);

  // Schema changes (table_schema_changes.cpp).
  /// Creates the table: its catalog item (linked to the root folder and its
  /// domains), the SQLite table with its registry rows and indexes, change
  /// tracking; adds an "ObjectID" field to a definition without one. With
  /// option 1 or 2 an existing name goes to option_exist. Throws 80 when the
  /// spatial index name is taken. No transaction of its own.
  static std::shared_ptr<Table> create(std::shared_ptr<Database>& db, Table_definition& definition,
                                       Create_option option);
  /// Alters the table stored under the definition's original name, in place
  /// when only fields were added and indexes changed, else by a rewrite; in
  /// one transaction. Throws 41 (not editable), 83 (a rewrite of a table
  /// that stays change-tracked), 54 (a dropped relationship key).
  static void update(std::shared_ptr<Database>& db, Table_definition& definition);
  /// Drops the table with its relationship classes and attachment table and
  /// closes an open table of that name as deleted (its holders' calls that
  /// reach the file refuse with 35). Throws 41 when it is not editable.
  static void delete_item(std::shared_ptr<Database>& db, const std::string& name);
  /// For an existing name: option 2 gives the open table when its definition
  /// equals the given one, option 1 replaces it; otherwise throws 79.
  static std::shared_ptr<Table> option_exist(std::shared_ptr<Database>& db, Table_definition& definition,
                                             Create_option option);
};

}  // namespace Details
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
