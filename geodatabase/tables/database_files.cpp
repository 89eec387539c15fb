// The database's making and unmaking: its construction and destruction (it
// owns its catalog), opening, creating and deleting geodatabase files, each
// binding the catalog, with the calling thread's cache of open databases.
// On the calling thread.
#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/database_cache.h"
#include "geodatabase/storage/database_connection.h"
#include "geodatabase/storage/sqlite_functions.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

Database::Database(std::unique_ptr<Database_> connection)
    : connection_(std::move(connection)), guid_generator_(std::make_shared<Guid_generator>()) {}

Database::~Database() { has_local_replica_.reset(); }

namespace {

// The catalog is in place while it opens or is created, since both reach
// it through the database (the upgrade lists the catalog's tables); a
// failure leaves the database without one.
template <class Bind>
void bind_catalog_(const std::shared_ptr<Database>& db, std::unique_ptr<Catalog_dataset>& catalog, Bind bind) {
  std::shared_ptr<Database> self = db;
  catalog = std::make_unique<Catalog_dataset>();
  try {
    bind(*catalog, self);
  } catch (...) {
    catalog.reset();
    throw;
  }
}

}  // namespace

void Database::open_catalog_(const std::shared_ptr<Database>& db) {
  bind_catalog_(db, db->catalog_, [](Catalog_dataset& c, std::shared_ptr<Database>& d) { c.open_catalog_dataset(d); });
}

void Database::create_catalog_(const std::shared_ptr<Database>& db) {
  bind_catalog_(db, db->catalog_,
                [](Catalog_dataset& c, std::shared_ptr<Database>& d) { c.create_catalog_dataset(d); });
}

std::shared_ptr<Database> Database::open_database(const std::string& path) {
  Database_cache cache;
  if (auto shared = cache.get_database(path).lock()) return shared;
  std::shared_ptr<Database> db;
  try {
    db = Sqlite::open_database(path);
    if (auto shared = cache.get_database(db->get_file()).lock()) return shared;
    open_catalog_(db);
  } catch (const geodatabase_error& error) {
    // The file is what a failed open is about: the code says what is wrong
    // with it, the path which file, rather than the statement that found it
    // out; a failure that names the file already says where in it. A SQLite
    // file without the catalog (a GeoPackage, any other database) lacks the
    // item the catalog opens with.
    if (db && error.get_error() == sql_statement_invalid && !Catalog_dataset::is_gdb(*db)) {
      throw geodatabase_error(item_not_found, path + ": not a geodatabase (a SQLite database without its catalog)");
    }
    const std::string& detail = error.get_additional_information();
    if (db && !db->get_file().empty() && detail.find(db->get_file()) != std::string::npos) throw;
    throw geodatabase_error(error.get_error(), path);
  }
  cache.add_database(db);
  return db;
}

std::shared_ptr<Database> Database::create_database(const std::string& path, Create_option option, int page_size) {
  if (Sqlite::database_exists(path)) {
    switch (option) {
      case Create_option::replace_existing:
        Sqlite::delete_if_exists(path);
        break;
      case Create_option::use_existing:
        return open_database(path);
      case Create_option::fail_existing:
        throw geodatabase_error(database_already_exists, path);
    }
  }
  auto db = Sqlite::create_database(path, false, page_size);
  Database_cache().add_database(db);
  create_catalog_(db);
  return db;
}

bool Database::is_geodatabase_file_(const std::string& path) {
  if (!Sqlite::is_sqlite_file(path)) return false;
  try {
    auto probe = Sqlite::open_database(path);
    const bool catalog = Catalog_dataset::is_gdb(*probe);
    probe->connection_->close();
    return catalog;
  } catch (const geodatabase_error&) {
    return false;
  }
}

std::shared_ptr<Database> Database::create_temp_database(const std::string& path, int page_size) {
  if (path.empty()) {
    auto db = Sqlite::create_temp_database(false, page_size);
    create_catalog_(db);
    return db;
  }
  if (Sqlite::database_exists(path)) {
    // Only an older geodatabase is replaced; any other file is left alone.
    if (!is_geodatabase_file_(path)) throw geodatabase_error(not_a_database, path);
    delete_database(path);
  }
  auto db = Sqlite::create_database(path, true, page_size);
  Database_cache().add_database(db);
  create_catalog_(db);
  return db;
}

std::shared_ptr<Database> Database::create_memory_database(int page_size) {
  auto db = Sqlite::create_temp_database(true, page_size);
  create_catalog_(db);
  return db;
}

std::shared_ptr<Database> Database::create_database(bool in_memory, int page_size) {
  return in_memory ? create_memory_database(page_size) : create_temp_database(std::string(), page_size);
}

void Database::delete_database(const std::string& path) {
  if (path.empty()) return;
  Database_cache cache;
  if (auto open = cache.get_database(path).lock()) close(open);
  if (!Sqlite::database_exists(path)) throw geodatabase_error(database_not_found, path);
  if (!is_geodatabase_file_(path)) throw geodatabase_error(not_a_database, path);
  Sqlite::delete_database(path);
}

void Database::delete_database(std::shared_ptr<Database>& db) {
  const std::string file = db->get_file();
  close(db);
  if (!file.empty()) Sqlite::delete_database(file);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
