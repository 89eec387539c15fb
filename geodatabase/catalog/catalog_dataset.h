// The catalog of a geodatabase: its GDB_ system tables, created with their
// first rows for a new file, checked and upgraded when a file opens; the
// items stored in GDB_Items (looked up, created, updated, deleted, listed)
// and the relationships between them in GDB_ItemRelationships. The Database
// owns its catalog and the catalog refers back to it weakly; both serve the
// database's thread only. Item operations open no transaction of their own.
#pragma once

#include <boost/uuid/uuid.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geodatabase/catalog/item_record.h"
#include "geodatabase/core/value_types.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;
class Item_definition;
class Relationship_class_definition;
class Sync_replica_definition;

/// An item as callers know it: its type and its name, unqualified and
/// quoted only if required.
struct Catalog_item_reference {
  Item_type type;
  std::string name;
};

/// One related item and the kind of relationship that relates it.
struct Catalog_relationship_reference {
  Catalog_item_reference item;
  Relationship_type type;
};

class Catalog_dataset_base {
 public:
  virtual ~Catalog_dataset_base() = default;

  virtual void open_catalog_dataset(std::shared_ptr<Database>& database) = 0;
  virtual void create_catalog_dataset(std::shared_ptr<Database>& database) = 0;
  virtual void upgrade() = 0;
  virtual std::vector<Catalog_item_reference> list() = 0;
  virtual std::vector<std::string> list(const Item_type& type) = 0;
  virtual bool item_exists(const Catalog_item_reference& reference) = 0;
  virtual Item_record get_item_definition(const Catalog_item_reference& reference) = 0;
  virtual void create_item(const Catalog_item_reference& reference, const Item_definition& definition,
                           const std::vector<unsigned char>* documentation) = 0;
  virtual void update_item(const Catalog_item_reference& reference, const Item_definition& definition,
                           const std::vector<unsigned char>* documentation) = 0;
  virtual void delete_item(const Catalog_item_reference& reference) = 0;
  virtual bool relationship_exists(const Relationship_type& type, const Catalog_item_reference& origin,
                                   const Catalog_item_reference& destination) = 0;
  virtual std::vector<Catalog_relationship_reference> get_related_items_origins(const Catalog_item_reference& item) = 0;
  virtual std::vector<Catalog_relationship_reference> get_related_items_destinations(
      const Catalog_item_reference& item) = 0;
  virtual void for_each_relationship_class(Catalog_item_reference& item,
                                           std::function<bool(Relationship_class_definition&)> visit) = 0;
  virtual void create_relationship_between_items(const Relationship_type& type, const Catalog_item_reference& origin,
                                                 const Catalog_item_reference& destination) = 0;
  virtual void delete_relationship_between_items(const Catalog_item_reference& origin,
                                                 const Catalog_item_reference& destination) = 0;
  virtual bool get_replica_definition(Sync_replica_definition& definition) = 0;
  virtual void update_replica_definition(Sync_replica_definition& definition) = 0;

  /// Whether the database holds the four item tables (GDB_Items,
  /// GDB_ItemTypes, GDB_ItemRelationshipTypes, GDB_ItemRelationships);
  /// their rows are not read. Never throws.
  static bool is_gdb(Database& database);
};

class Catalog_dataset : public Catalog_dataset_base {
 public:
  /// Unbound: no database until creation or opening.
  Catalog_dataset() = default;
  Catalog_dataset(const Catalog_dataset&) = delete;
  Catalog_dataset& operator=(const Catalog_dataset&) = delete;

  /// Creates every system table with its first rows (the item and
  /// relationship kinds, the root folder, "Workspace" and the marker
  /// "DEFAULT") in the empty database, in one transaction, and binds the
  /// catalog. On failure the transaction rolls back, the catalog is left
  /// unbound and the exception passes on.
  void create_catalog_dataset(std::shared_ptr<Database>& database) override;
  /// Binds the catalog, checks that the Workspace item exists (the failed
  /// statement's code without GDB_Items, 35 without the item) and upgrades a
  /// file of release 103001 or older: its change-tracking update triggers
  /// are made anew and the release becomes 103003, in one transaction. A
  /// read-only file of such a release is opened as it is.
  void open_catalog_dataset(std::shared_ptr<Database>& database) override;
  /// Nothing.
  void upgrade() override {}
  bool is_bound() const { return bound_; }

  // Items (a reference names the item by type and name; names match
  // ignoring case). SQLite failures throw the translated code.

  /// Tables, domains, relationship classes, network datasets and folders
  /// (the root folder with an empty name), in row order.
  std::vector<Catalog_item_reference> list() override;
  /// The unqualified names of the items of the type, in row order.
  std::vector<std::string> list(const Item_type& type) override;
  bool item_exists(const Catalog_item_reference& reference) override;
  /// The item's record. A table the catalog does not register comes back
  /// with its physical fields and indexes and no definition; an item that is
  /// neither throws 35 with the reference's name.
  Item_record get_item_definition(const Catalog_item_reference& reference) override;
  /// Stores the definition's document under a new GUID with its catalog
  /// columns; a dataset id -1 in the document becomes the new row's id.
  /// A duplicate (type, physical name) fails on the unique index.
  void create_item(const Catalog_item_reference& reference, const Item_definition& definition,
                   const std::vector<unsigned char>* documentation) override;
  /// Stores the document again; a definition carrying another name renames
  /// the item (name, physical name and path). The documentation is not used.
  void update_item(const Catalog_item_reference& reference, const Item_definition& definition,
                   const std::vector<unsigned char>* documentation) override;
  /// Removes the item's row and the rows of the relationship classes it is
  /// the origin of; 35 when absent. Relationship rows stay.
  void delete_item(const Catalog_item_reference& reference) override;
  /// Raises the catalog write counter of the table in
  /// GDB_tables_last_modified (and the database's own count of catalog
  /// writes, Database::catalog_written_).
  void touch_gdb_table(const std::string& table);

  // Relationships (origin and destination as references).

  bool relationship_exists(const Relationship_type& type, const Catalog_item_reference& origin,
                           const Catalog_item_reference& destination) override;
  /// The destinations of the relationships the item is the origin of.
  std::vector<Catalog_relationship_reference> get_related_items_origins(const Catalog_item_reference& item) override;
  /// The origins of the relationships the item is the destination of.
  std::vector<Catalog_relationship_reference> get_related_items_destinations(
      const Catalog_item_reference& item) override;
  /// Calls `visit` on the definition of every relationship class the item
  /// relates through (type 1), writing back those for which it returns true.
  /// An empty function throws std::bad_function_call at the first class.
  void for_each_relationship_class(Catalog_item_reference& item,
                                   std::function<bool(Relationship_class_definition&)> visit) override;
  /// A missing origin or destination fails on the NOT NULL columns.
  void create_relationship_between_items(const Relationship_type& type, const Catalog_item_reference& origin,
                                         const Catalog_item_reference& destination) override;
  /// Every kind of relationship from the origin to the destination.
  void delete_relationship_between_items(const Catalog_item_reference& origin,
                                         const Catalog_item_reference& destination) override;

  // The sync replica (one item of type 10, its datasets items of type 11).

  /// Fills `definition` with the replica definition and returns true; false
  /// (the definition untouched) when the catalog holds none. After the first
  /// successful read the catalog answers from its own copy without SQL, and
  /// after a read that found none, until it writes an item, that there is
  /// none (another connection's replica, or one written by SQL of the
  /// caller's, is not seen then, as a copy is not updated by them).
  bool get_replica_definition(Sync_replica_definition& definition) override;
  /// Stores the definition in the replica's row and becomes the catalog's
  /// copy; a dataset without an item gets one, related to the replica (4)
  /// and to the table or relationship class of its name (5); the items of
  /// datasets no longer listed are deleted. A dataset type other than table,
  /// feature class or relationship class throws 26 "Dataset type not
  /// supported for local replica". Requires: the replica's item exists. On
  /// failure the copy is dropped (the next read goes to the file) and the
  /// steps already taken stay unless the caller's transaction rolls back.
  void update_replica_definition(Sync_replica_definition& definition) override;
  /// The catalog's copy of the replica definition, read first when needed;
  /// null when the catalog holds none. Valid until the next update.
  std::shared_ptr<const Sync_replica_definition> get_cached_replica_definition_();
  /// Drops the copy and what the last look found: after a rollback the file
  /// may hold another replica, or none.
  void forget_replica_() {
    replica_definition_.reset();
    replica_absent_ = false;
  }

 private:
  std::shared_ptr<Database> database_() const;
  void create_tables_(std::shared_ptr<Database>& database);
  void store_replica_definition_(std::shared_ptr<Database>& database, Sync_replica_definition& definition);

  std::weak_ptr<Database> database_ref_;  // the owner; empty until bound
  bool bound_ = false;                    // set by opening or creation
  // The replica definition as last read or stored; null until then.
  std::shared_ptr<Sync_replica_definition> replica_definition_;
  // Whether the file held no replica at the last look (asked before every
  // change-tracked edit); cleared by every item this catalog writes.
  bool replica_absent_ = false;
};

/// The name GDB_Items stores: "main." and the name quoted only if required
/// for tables, relationship classes and network datasets; the name itself
/// for every other type.
std::string catalog_item_name(Item_type type, const std::string& name);
/// Stores the definition's document again under its own type and name;
/// whether a row changed.
bool update_definition(std::shared_ptr<Database>& database, const Item_definition& definition);
/// Type 2, or a type 6 relationship class that keeps its own table.
bool is_table_type(Item_type type, const Item_definition& definition);
/// Whether every field of the index is the table's object-id or global-id
/// field (an index without fields counts too).
bool is_system_index(Index_definition& index, Table_definition& table);
/// Removes the rows of the relationship classes the item (by its GUID) is
/// the origin of, and with `including_item` the item's own row, in one
/// statement (foreign keys on). Relationship rows and tables stay.
void delete_relationship_class_items(std::shared_ptr<Database>& database, const boost::uuids::uuid& item,
                                     bool including_item);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
