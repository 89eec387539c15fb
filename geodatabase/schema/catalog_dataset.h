// Catalog_dataset: the catalog of a geodatabase (its system tables and
// items). Until the system tables are built, a database works on a plain
// SQLite file: opening checks that the file is a SQLite database, creating
// writes nothing, and the catalog lists no items. Used on the thread of its
// database.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/core/value_types.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;

/// An item as callers know it: its type and name.
struct Catalog_item_reference {
  Item_type type;
  std::string name;
};

class Catalog_dataset {
 public:
  /// Checks that the file is a SQLite database whose schema can be read
  /// (25 for another file).
  void open_catalog_dataset(const std::shared_ptr<Database>& db);
  void create_catalog_dataset(const std::shared_ptr<Database>& db);
  /// Whether the database carries the catalog, so that deleting its file
  /// deletes a geodatabase.
  static bool is_catalog_database(const std::shared_ptr<Database>& db);

  std::vector<std::string> list(Item_type type) const;
  std::vector<std::pair<Item_type, std::string>> list() const;
  bool item_exists(const Catalog_item_reference& reference) const;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
