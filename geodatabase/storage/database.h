// Database: one open geodatabase file, always held through a shared pointer.
// It owns its storage connection, its catalog, one cache of open items per
// item type, a random-GUID generator and the registry of its open
// transactions. A database belongs to the thread that opened it (the
// per-thread cache shares it within that thread only); nothing here locks.
#pragma once

#include <boost/optional.hpp>
#include <boost/random/mersenne_twister.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geodatabase/core/value_types.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database_connection.h"
#include "geodatabase/storage/item_cache.h"
#include "geodatabase/storage/transaction.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Envelope;
}  // namespace Geometry

namespace Geodatabase {

class Catalog_dataset;
class Item_definition;
struct Sync_error;
struct Sync_replica_info;
enum Sync_model : std::int32_t;
class Sync_replica_definition;
class Workspace_definition;

class Database : public std::enable_shared_from_this<Database> {
 public:
  // Making, sharing, closing and deleting databases. Paths are file system
  // paths; failures are geodatabase_error with the translated SQLite code.

  /// The geodatabase of the file, shared with a database of the same file
  /// (by its identity, whatever the spelling of the path) already open in
  /// the calling thread. Opens read-write, else read-only. Every failure
  /// names the path in its additional information: a missing file throws
  /// 12, a file that is no SQLite database 25, a SQLite file without the
  /// catalog 35 ("<path>: not a geodatabase …"), a damaged one 9. The
  /// path is the whole text, except for a failure that says where in the
  /// file it lies, which keeps its text (ending " (file: <file>)").
  static std::shared_ptr<Database> open_database(const std::string& path);
  /// A new geodatabase file with its catalog. An existing file: fail_existing
  /// throws 29 with the path, replace_existing removes it, use_existing
  /// opens it. The page size is set before anything is written.
  static std::shared_ptr<Database> create_database(const std::string& path, Create_option option, int page_size);
  /// A geodatabase removed when its connection closes: at `path` (a
  /// geodatabase already there is removed first; any other file throws 25
  /// and is left), or in a private temporary database for an empty path.
  static std::shared_ptr<Database> create_temp_database(const std::string& path, int page_size);
  static std::shared_ptr<Database> create_memory_database(int page_size);
  /// create_memory_database, or create_temp_database with an empty path.
  static std::shared_ptr<Database> create_database(bool in_memory, int page_size);
  /// Drops `db` from the calling thread's cache and closes its connection;
  /// the object stays valid but closed.
  static void close(std::shared_ptr<Database>& db);
  /// Closes a database of the file open in the calling thread, then removes
  /// the file. Only a geodatabase is removed: another file throws 25 and is
  /// left; a missing one throws 30. The empty path does nothing.
  static void delete_database(const std::string& path);
  /// Drops `db` from the cache, closes it and removes its file.
  static void delete_database(std::shared_ptr<Database>& db);
  /// Empties the calling thread's cache; databases stay open for their holders.
  static void shutdown();

  /// Takes the connection over; no catalog yet. Made by the Sqlite functions.
  explicit Database(std::unique_ptr<Database_> connection);
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  // SQL, queries and commands (each needs the database in a shared pointer:
  // std::bad_weak_ptr otherwise).

  /// A command of the text, prepared as a statement without rows.
  Command create_command(const std::string& sql);
  std::unique_ptr<Database_command> create_database_command_();
  /// A cursor over the rows of the text; the names tell which result columns
  /// are the object id and the global id.
  Cursor query(const std::string& sql, boost::optional<const std::string&> oid_field = boost::none,
               boost::optional<const std::string&> global_id_field = boost::none);
  /// The same; a null pointer leaves that setting out.
  Cursor query(const std::string& sql, const std::string* oid_field, const std::string* global_id_field);
  void execute_sql_(const std::string& sql) { connection_->execute_sql(sql); }
  /// SQLite's check of every page's structure: "ok", or what it finds first
  /// and in which table. Failures other than damage throw.
  std::string check_pages_() { return connection_->check_pages(); }
  int get_rows_affected_by_last_command_() { return connection_->get_rows_affected_by_last_command(); }
  std::string get_file() const { return connection_->get_file(); }
  bool is_closed_() const { return connection_->is_closed(); }
  bool holds_file_at_path_() const { return connection_->holds_file_at_path(); }
  /// Whether the main file was opened read-only.
  bool is_read_only_() const { return connection_->is_read_only(); }
  /// "PRAGMA cache_size = n" and "PRAGMA page_size = n".
  void set_cache_size(int n);
  void set_page_size(int n);

  // Transactions.
  std::unique_ptr<Transaction> create_transaction();
  bool in_transaction() const { return transaction_open_; }
  // Called only by the transactions, after their SQL succeeded.
  void transaction_starting_(Transaction* transaction, bool outermost);
  void transaction_committing_(Transaction* transaction, bool outermost);
  void transaction_aborting_(Transaction* transaction, bool outermost);
  void transaction_destroyed_(Transaction* transaction) { open_transactions_.erase(transaction); }
  /// Counts a write of the catalog's item tables (Catalog_dataset's every
  /// write calls it), so that a rollback knows whether it took any back.
  void catalog_written_() { ++catalog_writes_; }
  /// After a rollback (of a transaction or a savepoint) that took back
  /// writes of the catalog (called then by the transactions): the open tables
  /// and relationship classes take what the file holds again (an item whose
  /// creation was rolled back is closed as deleted, one whose deletion was
  /// rolled back opens again, definitions and attachment managers as a new
  /// open would read them; an item the file cannot tell about now stays as
  /// it was), and the catalog's copy of the replica is read again when next
  /// needed. Never throws (tables/database_tables.cpp).
  void follow_rollback_() noexcept;

  // Catalog and item caches.
  Catalog_dataset* get_catalog_dataset_() { return catalog_.get(); }
  /// The names of the catalog's items of one type.
  std::vector<std::string> list_(Item_type type);
  /// The catalog's items without the workspace and folders, in its order.
  std::vector<std::pair<Item_type, std::string>> list_all();
  /// For tables, Details::Table_schema::exists (a catalog item or a SQLite
  /// table or view of the file); for other types, whether the catalog holds
  /// the item.
  bool exists_(Item_type type, const std::string& name);
  /// The open item of that name, shared with earlier opens still held
  /// (specialised by the item classes: Table in tables/table.h).
  template <class T>
  std::shared_ptr<T> open(const std::string& name);
  /// The definition of the item of that name.
  template <class T>
  typename T::Definition describe(const std::string& name);
  /// Creates the item of the definition (the definition is completed on the
  /// way) and returns it open (specialised by the item classes).
  template <class D>
  std::shared_ptr<typename D::Item_t> create(D& definition, Create_option option);
  /// Alters the stored item to the definition.
  template <class D>
  void update(D& definition);
  /// Deletes the item of that name.
  template <class T>
  void delete_item(const std::string& name);
  /// Installs the cache of `type`, replacing (destroying) an earlier one.
  void add_item_cache_(Item_type type, std::unique_ptr<Item_cache> cache);
  /// The cache of `type`, null when none was installed.
  Item_cache* get_item_cache_(Item_type type);

  // The editor identity and the sync replica, answered from the catalog
  // (tables/database_catalog.cpp).

  /// The name editor tracking stamps: the one last set through set_user or
  /// set_realm, else the workspace item's, read from the catalog on every
  /// call ("Kaldo_Anonymous" for a file without a catalog). A missing or
  /// unreadable workspace item throws the catalog's error.
  std::string get_editor_tracking_name_() const;
  /// Replaces the User (set_realm: the Realm) of the workspace item's
  /// identity, stores the item (no transaction of its own), keeps the new
  /// editor-tracking name and tells every open table. A missing or
  /// unreadable workspace item throws the catalog's error and changes
  /// nothing. Defined with the tables (tables/database_tables.cpp).
  void set_user(std::string user);
  void set_realm(std::string realm);
  /// The names of the tables changed after the moment: the replica's
  /// datasets with a layer id whose tables have changes, in the replica's
  /// order (the date is not used there); without a replica, or when asking
  /// it fails, every change-tracked table of the catalog with changes, in
  /// the catalog's order. Errors of that scan pass on.
  std::vector<std::string> get_changed_tables(Difference_from from, boost::optional<Common::Date_time> moment);
  /// Fills the definition from the catalog; 86 when it holds no replica.
  void get_sync_replica_definition_(Sync_replica_definition& definition);
  /// Stores the definition in its own transaction (a savepoint inside the
  /// caller's), rolled back when storing fails.
  void update_replica_definition_(Sync_replica_definition& definition);
  /// Settles whether the geodatabase holds the local replica (a replica named
  /// "local replica").
  void determine_if_has_local_replica_();
  /// Whether the database holds the local replica, settled on first use.
  bool holds_local_replica_();
  /// Ties synchronisation to this file and device: sets the workspace
  /// item's sync lock and stores the item back; a lock already set throws
  /// 99 and changes nothing. Catalog failures pass through.
  void lock_for_sync(const std::vector<unsigned char>& device_id);
  /// The statement of update_extent_, for a caller to keep over its edits
  /// (it leaves the object-id counters alone).
  Command prepare_extent_update_();
  /// Widens the table's GDB_Layers extent by a non-empty envelope (z and m
  /// only when it has them) through `update`, a statement of
  /// prepare_extent_update_; an empty envelope changes nothing.
  void update_extent_(Command& update, const std::string& table, const Geometry::Envelope& envelope);
  /// The same through a statement of its own.
  void update_extent_(const std::string& table, const Geometry::Envelope& envelope);
  /// The moment of the table's last upload, acknowledged upload or sync
  /// (get_last_upload_time); the epoch while the catalog holds no replica.
  Common::Date_time get_last_upload_time_(const std::string& table_name, Difference_from from);
  /// Whether the replica lists a dataset of the name (ignoring case and
  /// enclosing quotes).
  bool belongs_to_replica_(const std::string& table);
  /// Removes the datasets of the name from the replica and stores it; without
  /// a replica or such a dataset nothing.
  void remove_from_replica_(const std::string& name, Item_type type);
  /// Adds a table, feature class or relationship class to the replica as a
  /// bidirectional dataset (per layer with the table's latest write, or a
  /// second before now, as its upload moments) and stores it; without a
  /// replica, or when it has the name already, nothing. Any other kind of
  /// item throws 26 "Dataset type not supported for local replica".
  void add_to_replica_(const Item_definition& item, Item_type type);
  /// For each relationship class of the table keyed on the field, in the
  /// catalog's order, "update T set C = ? where C = ?" (the new key value,
  /// then the old one) on the table and column holding the related rows'
  /// key: the destination's (or the relationship table's) origin foreign key
  /// when the table is the origin, the relationship table's destination
  /// foreign key when it is the destination of a class with a table.
  std::vector<Command> create_foreign_key_updaters_(const std::string& table, const std::string& key_field);

  // Sync bookkeeping and the local replica (sync/database_sync.cpp). They
  // read the replica definition afresh from the catalog, change a copy and
  // store it back.

  /// The replica's state; the default record without a replica.
  Sync_replica_info get_sync_replica_info();
  /// Applies the record to the stored definition and stores it (in its own
  /// transaction) when that changed anything; 86 without a replica.
  void update_sync_replica_info(const Sync_replica_info& info);
  /// Records and returns a new upload moment (Unix milliseconds) of a
  /// per-replica replica, later than its previous one and than the latest
  /// edit of the database; 86 without a replica, 88 per layer.
  long long start_upload();
  /// The same for the table's dataset of a per-layer replica (and, when the
  /// table has attachments and deleted rows, its attachment table's); 86
  /// without a replica or such a dataset, 88 per replica.
  long long start_upload(const std::string& table);
  /// Makes the replica "local replica" of the model with every
  /// change-tracked table as a dataset; afterwards the database holds the
  /// local replica. Catalog errors pass through.
  void create_local_replica(const std::string& service_url, Sync_model model);
  /// Takes the sync lock by force for this file and the id and gives the
  /// replica (when there is one) the new id.
  void reregister_replica(const boost::uuids::uuid& replica_id, const std::vector<unsigned char>& lock_id);
  /// Trims the change-tracking history of the named tables (every table for
  /// an empty list; those without change tracking are left alone) in one
  /// transaction, then compacts the file ("VACUUM"; its failure ignored).
  void trim_history(std::vector<std::string> tables);

  // Replica synchronisation (sync/): delta databases for upload, their
  // acknowledgement, server delta databases applied, local changes
  // reverted. Each reads the replica definition afresh.

  /// A new delta database (in memory, a temporary file, or a file at the
  /// path) holding every edit of the replica's uploadable tables since
  /// their last acknowledged upload; records the upload moment. The forms
  /// with a lock id check the workspace's sync lock first (99). 86 without
  /// a replica, 85 without changes; a failed build removes the file it
  /// created and never a file that was there before.
  std::shared_ptr<Database> create_delta_database(bool in_memory, const std::vector<unsigned char>& lock_id,
                                                  bool exclude_read_only);
  std::shared_ptr<Database> create_delta_database(const std::string& path, const std::vector<unsigned char>& lock_id,
                                                  Create_option option, bool exclude_read_only);
  std::shared_ptr<Database> create_delta_database(bool in_memory, bool exclude_read_only);
  std::shared_ptr<Database> create_delta_database(const std::string& path, Create_option option,
                                                  bool exclude_read_only);
  /// The same layout holding all current rows of those tables.
  std::shared_ptr<Database> create_snapshot_database(bool in_memory);
  std::shared_ptr<Database> create_snapshot_database(const std::string& path, Create_option option);
  /// Makes the replica's last upload its acknowledged one (every uploadable
  /// layer per layer); 86 without a replica, 90 without a waiting upload.
  void acknowledge_upload();
  /// The same for the layers of the ids (all for none); 88 per replica.
  void acknowledge_upload_per_layer(std::vector<long long> layer_ids);
  /// Settles a table's direct upload in one transaction: local object ids
  /// become the service's (foreign keys too), the upload moment becomes the
  /// acknowledged one, and the retained rows' uploaded edits move just after
  /// it (their deleted attachments with them).
  void acknowledge_upload(long long upload_moment, const std::string& table,
                          const std::vector<std::pair<long long, long long>>& id_changes,
                          const std::vector<long long>& retained_ids);
  /// The same per table, in key order, each table in its own transaction.
  void acknowledge_upload(long long upload_moment,
                          const std::map<std::string, std::vector<std::pair<long long, long long>>>& id_changes,
                          const std::map<std::string, std::vector<long long>>& retained_ids);
  /// Applies a server delta database by global id in one transaction (a
  /// savepoint inside the caller's), appending failed rows and tables to
  /// `errors`; per layer a failed table is rolled back alone and the rest
  /// goes on, per replica the first failure rolls everything back and
  /// passes on.
  void sync_replica_database(std::shared_ptr<Database> delta, std::vector<Sync_error>& errors);
  void sync_replica_database(std::shared_ptr<Database> delta);
  /// sync_replica_database without its transaction.
  void sync_databases_(std::shared_ptr<Database>& delta, std::vector<Sync_error>& errors);
  /// The edit results a service wrote into the delta database (failures
  /// only when asked), attachment parents completed from this database.
  std::vector<Sync_error> get_data_changes_edit_results(std::shared_ptr<Database> delta, bool failures_only);
  /// Reverts every table's local changes since the moment; a table that
  /// cannot revert (not change-tracked) is passed over.
  void revert_database(Difference_from from, boost::optional<Common::Date_time> moment);

  /// Replaces the clock and the 10 ms sleep of start_upload (both: the
  /// system's when empty), for tests.
  void set_upload_clock_(std::function<long long()> clock, std::function<void()> sleep_step) {
    upload_clock_ = std::move(clock);
    upload_sleep_ = std::move(sleep_step);
  }

  /// A new random (version 4) GUID from this database's own generator.
  boost::uuids::uuid create_guid();

  Database_& get_connection_() { return *connection_; }

 private:
  struct Item_type_hash {
    std::size_t operator()(Item_type t) const { return std::hash<int>()(static_cast<int>(t)); }
  };
  // Boost seeds its own engine from the system's entropy; a standard engine
  // it would leave at its fixed default seed, the same in every database.
  using Guid_generator = boost::uuids::basic_random_generator<boost::random::mt19937>;

  // Opens or creates the catalog of a new database; on failure the
  // exception propagates and the caller releases the database.
  static void open_catalog_(const std::shared_ptr<Database>& db);
  static void create_catalog_(const std::shared_ptr<Database>& db);
  // Whether the file at the path is a geodatabase, so that it may be removed.
  static bool is_geodatabase_file_(const std::string& path);
  void transaction_ended_(Transaction* transaction, bool outermost, bool committed);
  // The catalog when it is bound, else null (a registry-only file).
  Catalog_dataset* bound_catalog_() const;
  // Fills the definition from the bound catalog's replica; false without.
  bool read_replica_(Sync_replica_definition& definition);
  // The bound catalog's copy of its replica definition, or null.
  std::shared_ptr<const Sync_replica_definition> cached_replica_();
  // The workspace item's definition (35 without a bound catalog; the
  // catalog's errors pass on).
  Workspace_definition read_workspace_definition_() const;
  // Changes the workspace item, stores it back (no transaction) and takes
  // the new editor-tracking name.
  void store_identity_(const std::function<void(Workspace_definition&)>& change);
  Cursor make_query_(const std::string& sql, const std::string* oid_field, const std::string* global_id_field);
  // The delta database's build (sync/delta_database.cpp).
  std::shared_ptr<Database> create_delta_database_(bool in_memory, const std::string& path, Create_option option,
                                                   bool snapshot, bool exclude_read_only);
  void check_sync_lock_(const std::vector<unsigned char>& lock_id);

  // Members in this order, so that destruction releases the replica cache,
  // the transaction registry, the editor name, the generator, the caches,
  // the catalog and last the connection. Set once: connection_.
  std::unique_ptr<Database_> connection_;
  std::unique_ptr<Catalog_dataset> catalog_;
  std::unordered_map<Item_type, std::unique_ptr<Item_cache>, Item_type_hash> item_caches_;
  std::shared_ptr<Guid_generator> guid_generator_;
  std::string editor_tracking_name_;
  bool transaction_open_ = false;
  // The started transactions, each with catalog_writes_ at its start.
  std::unordered_map<Transaction*, std::uint64_t> open_transactions_;
  std::uint64_t catalog_writes_ = 0;
  boost::optional<bool> has_local_replica_;
  // Set by tests only.
  std::function<long long()> upload_clock_;
  std::function<void()> upload_sleep_;
};

/// The database's cache of the items of `type`, made and installed on first
/// use. Requires: T is the class that every user of the type's cache names.
template <class T, Item_type type>
Cache<T>& get_cache(Database& db) {
  if (Item_cache* cache = db.get_item_cache_(type)) return static_cast<Cache<T>&>(*cache);
  db.add_item_cache_(type, std::make_unique<Cache<T>>());
  return static_cast<Cache<T>&>(*db.get_item_cache_(type));
}

/// "PRAGMA page_size" of the database.
int get_page_size(std::shared_ptr<Database> db);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
