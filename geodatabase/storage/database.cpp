#include "geodatabase/storage/database.h"

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/catalog/item_record.h"
#include "geodatabase/schema/workspace_definition.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/storage/database_cache.h"
#include "geodatabase/storage/sqlite_functions.h"
#include "geodatabase/tables/table_schema.h"
#include "geometry/model/envelope.h"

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
  auto db = Sqlite::open_database(path);
  if (auto shared = cache.get_database(db->get_file()).lock()) return shared;
  open_catalog_(db);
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

void Database::close(std::shared_ptr<Database>& db) {
  Database_cache().remove_database(db);
  db->connection_->close();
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

void Database::shutdown() { Database_cache().clear(); }

Command Database::create_command(const std::string& sql) {
  auto command = create_database_command_();
  command->set_sql(sql);
  command->prepare(Database_command::other, nullptr);
  return Command(std::move(command));
}

std::unique_ptr<Database_command> Database::create_database_command_() {
  auto self = shared_from_this();
  return connection_->create_database_command(self);
}

Cursor Database::make_query_(const std::string& sql, const std::string* oid_field, const std::string* global_id_field) {
  auto command = create_database_command_();
  command->set_sql(sql);
  if (oid_field != nullptr) command->set_oid_field(*oid_field);
  if (global_id_field != nullptr) command->set_global_id_field(*global_id_field);
  command->prepare(Database_command::query, nullptr);
  return Cursor(command);
}

Cursor Database::query(const std::string& sql, boost::optional<const std::string&> oid_field,
                       boost::optional<const std::string&> global_id_field) {
  return make_query_(sql, oid_field ? &*oid_field : nullptr, global_id_field ? &*global_id_field : nullptr);
}

Cursor Database::query(const std::string& sql, const std::string* oid_field, const std::string* global_id_field) {
  return make_query_(sql, oid_field, global_id_field);
}

void Database::set_cache_size(int n) { create_command("PRAGMA cache_size = " + std::to_string(n)).execute(); }

void Database::set_page_size(int n) { create_command("PRAGMA page_size = " + std::to_string(n)).execute(); }

bool Database::holds_local_replica_() {
  if (!has_local_replica_) determine_if_has_local_replica_();
  return *has_local_replica_;
}

void Database::lock_for_sync(const std::vector<unsigned char>& device_id) {
  const Catalog_item_reference workspace{Item_type::workspace, quote_only_if_required("Workspace")};
  Workspace_definition definition;
  catalog_->get_item_definition(workspace).get_item_definition(definition);
  definition.lock_for_sync(get_file(), device_id, false);
  catalog_->update_item(workspace, definition, nullptr);
}

void Database::update_extent_(const std::string& table, const Geometry::Envelope& envelope) {
  if (envelope.is_empty()) return;
  // A bound that is null (z or m absent from the envelope) keeps the
  // column, and a column that is still null (the z and m bounds of a new
  // layer) takes the bound: min() and max() alone would give null for both.
  Command update = create_command(
      "update GDB_Layers set minx = min(?1,minx), maxx = max(?2,maxx), miny = min(?3,miny), maxy = max(?4,maxy), "
      "minz = coalesce(min(?5,minz),?5,minz), maxz = coalesce(max(?6,maxz),?6,maxz), "
      "minm = coalesce(min(?7,minm),?7,minm), maxm = coalesce(max(?8,maxm),?8,maxm) "
      "where table_name = ?9 collate nocase");
  Geometry::Envelope_2D box;
  envelope.query_envelope(box);
  update.bind(1, box.xmin);
  update.bind(2, box.xmax);
  update.bind(3, box.ymin);
  update.bind(4, box.ymax);
  const auto bind_interval = [&](Geometry::Vertex_description::Semantics semantics, int low) {
    if (!envelope.has_attribute(semantics)) return;
    const Geometry::Envelope_1D interval = envelope.query_interval(semantics, 0);
    update.bind(low, interval.vmin);
    update.bind(low + 1, interval.vmax);
  };
  bind_interval(Geometry::Vertex_description::z, 5);
  bind_interval(Geometry::Vertex_description::m, 7);
  update.bind(9, unquote_name(table));
  update.execute();
}

int get_page_size(std::shared_ptr<Database> db) {
  Cursor cursor = db->query("PRAGMA page_size");
  if (!cursor.next()) throw geodatabase_error(internal_error, "PRAGMA page_size");
  return cursor["page_size"];
}

std::unique_ptr<Transaction> Database::create_transaction() {
  auto self = shared_from_this();
  return connection_->create_transaction(self);
}

void Database::transaction_starting_(Transaction* transaction, bool outermost) {
  open_transactions_.insert(transaction);
  if (outermost || !transaction_open_) {
    connection_->set_transaction_time(Common::Date_time::now());
    transaction_open_ = true;
  }
}

void Database::transaction_committing_(Transaction* transaction, bool outermost) {
  transaction_ended_(transaction, outermost, true);
}

void Database::transaction_aborting_(Transaction* transaction, bool outermost) {
  transaction_ended_(transaction, outermost, false);
}

void Database::transaction_ended_(Transaction* transaction, bool outermost, bool committed) {
  open_transactions_.erase(transaction);
  if (!outermost) return;
  transaction_open_ = false;
  connection_->clear_transaction_time(committed);
  // The savepoints of the transactions still registered are gone with it.
  for (Transaction* open : open_transactions_) open->outer_transaction_ended();
  open_transactions_.clear();
}

std::vector<std::string> Database::list_(Item_type type) {
  return catalog_ && catalog_->is_bound() ? catalog_->list(type) : std::vector<std::string>();
}

std::vector<std::pair<Item_type, std::string>> Database::list_all() {
  std::vector<std::pair<Item_type, std::string>> items;
  if (!catalog_ || !catalog_->is_bound()) return items;
  for (auto& item : catalog_->list()) {
    if (item.type != Item_type::workspace && item.type != Item_type::folder) {
      items.emplace_back(item.type, std::move(item.name));
    }
  }
  return items;
}

bool Database::exists_(Item_type type, const std::string& name) {
  if (type == Item_type::table) {
    auto self = shared_from_this();
    return Details::Table_schema::exists(self, name);
  }
  if (!catalog_ || !catalog_->is_bound()) return false;
  return catalog_->item_exists(Catalog_item_reference{type, quote_only_if_required(name)});
}

void Database::add_item_cache_(Item_type type, std::unique_ptr<Item_cache> cache) {
  item_caches_[type] = std::move(cache);
}

Item_cache* Database::get_item_cache_(Item_type type) { return item_caches_[type].get(); }

boost::uuids::uuid Database::create_guid() { return (*guid_generator_)(); }

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
