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
  /// A copy of the table's definition: the open table's, else read from the
  /// catalog (with its attachment settings from its relationship classes),
  /// else the physical fields and indexes of an unregistered table. Throws
  /// 35 with the name when the name is neither registered nor a table.
  static Table_definition describe(std::shared_ptr<Database>& db, const std::string& name);
  /// The open table of that name (in any letter case) while someone holds
  /// it, else a new one, described afresh and cached. Failures as describe.
  static std::shared_ptr<Table> open(std::shared_ptr<Database>& db, const std::string& name);
  /// Closes the table (a null pointer does nothing); a later open makes a
  /// new object.
  static void close(std::shared_ptr<Table>& table);
};

}  // namespace Details
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
