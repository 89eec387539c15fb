#include "geodatabase/schema/catalog_dataset.h"

#include "geodatabase/storage/database.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// Reading the schema fails with code 25 on a file that is no SQLite database.
void read_schema_(const std::shared_ptr<Database>& db) {
  Cursor cursor = db->query("select count(*) from sqlite_master");
  cursor.next();
}

}  // namespace

void Catalog_dataset::open_catalog_dataset(const std::shared_ptr<Database>& db) { read_schema_(db); }

void Catalog_dataset::create_catalog_dataset(const std::shared_ptr<Database>&) {}

bool Catalog_dataset::is_catalog_database(const std::shared_ptr<Database>& db) {
  read_schema_(db);
  return true;
}

std::vector<std::string> Catalog_dataset::list(Item_type) const { return {}; }

std::vector<std::pair<Item_type, std::string>> Catalog_dataset::list() const { return {}; }

bool Catalog_dataset::item_exists(const Catalog_item_reference&) const { return false; }

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
