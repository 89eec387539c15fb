// The database's members over its connection: commands, queries,
// transactions, item caches, GUIDs and closing. Making, opening and deleting
// databases (construction and destruction too, as the database owns its
// catalog) and the answers from the catalog are on the tables floor
// (tables/database_files.cpp, tables/database_catalog.cpp).
#include "geodatabase/storage/database.h"

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/storage/database_cache.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

void Database::close(std::shared_ptr<Database>& db) {
  Database_cache().remove_database(db);
  db->connection_->close();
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
  open_transactions_.emplace(transaction, catalog_writes_);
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
  const auto found = open_transactions_.find(transaction);
  // Open items may hold what the rolled-back statements wrote of the
  // catalog; without such writes they hold what the file does.
  const bool catalog_rolled_back =
      !committed && (found == open_transactions_.end() || found->second != catalog_writes_);
  if (found != open_transactions_.end()) open_transactions_.erase(found);
  if (outermost) {
    transaction_open_ = false;
    connection_->clear_transaction_time(committed);
    // The savepoints of the transactions still registered are gone with it.
    for (const auto& open : open_transactions_) open.first->outer_transaction_ended();
    open_transactions_.clear();
  }
  if (catalog_rolled_back) follow_rollback_();
}

void Database::add_item_cache_(Item_type type, std::unique_ptr<Item_cache> cache) {
  item_caches_[type] = std::move(cache);
}

Item_cache* Database::get_item_cache_(Item_type type) { return item_caches_[type].get(); }

boost::uuids::uuid Database::create_guid() { return (*guid_generator_)(); }

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
