// The catalog face of network datasets: listing, describing, creating and
// opening them through the database's cache of open networks.
#include "geodatabase/network/transportation_network.h"

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/catalog/item_record.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/network/network_file_error.h"
#include "geodatabase/schema/spatial_ref.h"
#include "geodatabase/storage/database.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Details {
namespace {

Catalog_item_reference transportation_network_schema_reference(const std::string& name) {
  return {Item_type::network_dataset, quote_only_if_required(name)};
}

Cache<Transportation_network>& transportation_network_schema_cache(Database& db) {
  return get_cache<Transportation_network, Item_type::network_dataset>(db);
}

}  // namespace

std::vector<std::string> Transportation_network_schema::list(std::shared_ptr<Database>& db) {
  return db->get_catalog_dataset_()->list(Item_type::network_dataset);
}

bool Transportation_network_schema::exists(std::shared_ptr<Database>& db, const std::string& name) {
  return db->get_catalog_dataset_()->item_exists(transportation_network_schema_reference(name));
}

Transportation_network_definition Transportation_network_schema::describe(std::shared_ptr<Database>& db,
                                                                          const std::string& name) {
  Transportation_network_definition definition;
  try {
    // A stored definition that does not read names its network.
    run_naming_failures(name, [&] {
      db->get_catalog_dataset_()
          ->get_item_definition(transportation_network_schema_reference(name))
          .get_item_definition(definition);
    });
  } catch (const Unreadable_spatial_reference& unreadable) {
    throw unreadable.naming("Network dataset", name, db->get_file());
  }
  return definition;
}

std::shared_ptr<Transportation_network> Transportation_network_schema::create(
    std::shared_ptr<Database>& db, Transportation_network_definition& definition) {
  db->get_catalog_dataset_()->create_item(transportation_network_schema_reference(definition.get_name()),
                                          definition, nullptr);
  return open(db, definition.get_name());
}

std::shared_ptr<Transportation_network> Transportation_network_schema::open(std::shared_ptr<Database>& db,
                                                                            const std::string& name) {
  const std::shared_ptr<Common::Mutex> use_mutex = get_database_use_mutex(*db);
  // Declared before the lock, so released after it: a closed network found
  // here may be let go last by this call, and a network's destructor takes
  // the lock.
  std::shared_ptr<Transportation_network> found, network;
  Common::Mutex_lock use(*use_mutex);
  Cache<Transportation_network>& cache = transportation_network_schema_cache(*db);
  found = cache.find(name);
  if (found) {
    if (found->get_database()) return found;
    cache.remove(name);
  }
  try {
    network = std::make_shared<Transportation_network>(db, describe(db, name));
  } catch (const geodatabase_error&) {
    // The definition and tables are the geodatabase's; the index files
    // name themselves.
    rethrow_naming_geodatabase(db->get_file());
  }
  cache.add(name, network);
  return network;
}

void Transportation_network_schema::close(const std::shared_ptr<Transportation_network>& network) {
  network->close_();
}

void Transportation_network_schema::update(std::shared_ptr<Database>&, Transportation_network_definition&) {
  throw geodatabase_error(exceptions_geodatabase::not_implemented);
}

void Transportation_network_schema::delete_item(std::shared_ptr<Database>&, const std::string&) {
  throw geodatabase_error(exceptions_geodatabase::not_implemented);
}

}  // namespace Details
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
