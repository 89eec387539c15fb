// Relationship_class: the open form of one relationship class of a
// geodatabase (catalog item type 6), made only by
// Details::Relationship_class_schema::open and held by shared pointer; the
// database's Cache<Relationship_class> knows it by a weak reference. It
// holds the class definition, the id and shape field names of both tables
// and its database (empty once closed), and relates, unrelates and finds
// related rows. Once closed (the class or one of its tables deleted, its
// creation rolled back), relating, unrelating and finding related rows
// refuse with 35 naming the class. One thread at a time, with its database.
#pragma once

#include <boost/optional.hpp>
#include <memory>
#include <string>
#include <vector>

#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/item_cache.h"
#include "geodatabase/tables/field_error.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Query_filter;
class Table;

class Relationship_class : public Item {
 public:
  using Definition = Relationship_class_definition;

  /// Over `database`, taking the definition over; reads the object-id,
  /// global-id and shape field names of the origin, then the destination
  /// table (a missing table throws 35 with its name).
  Relationship_class(std::shared_ptr<Database> database, Relationship_class_definition&& definition);
  Relationship_class(const Relationship_class&) = delete;
  Relationship_class& operator=(const Relationship_class&) = delete;
  ~Relationship_class() override = default;

  Item_type get_item_type() const override { return Item_type::relationship_class; }
  const Relationship_class_definition& describe() const { return definition_; }

  /// Empties the database reference; the object stays for its holders,
  /// whose calls that reach the file refuse: 35, "The relationship class was
  /// closed. Relationship class: <name>".
  void close_() { database_.reset(); }
  /// The same for a class whose item is gone from the file: "… was deleted.
  /// …".
  void close_deleted_() {
    deleted_ = true;
    close_();
  }
  bool is_deleted_() const { return deleted_; }
  /// Open again over the database, for a class whose deletion was rolled
  /// back (Database::follow_rollback_).
  void reopen_(std::shared_ptr<Database> database) {
    database_ = std::move(database);
    deleted_ = false;
  }
  /// Reads the object-id, global-id and shape field names of the origin,
  /// then the destination table, as the constructor does.
  void read_table_fields_();
  /// The held definition becomes a copy of `definition`, its change
  /// tracking included; the flag is not used.
  void update_definition_(const Relationship_class_definition& definition, bool);
  /// Replaces the object-id and global-id field names of the origin when
  /// `table` is its name byte for byte, else those of the destination.
  void update_ids_(const std::string& table, const std::string& oid_field, const std::string& global_id_field);

  // Relationships between rows (relationship_editing.cpp). Rows are named
  // by object id; keys on other fields are looked up inside SQLite. An id
  // that matches no row is no error. Failures throw geodatabase_error.

  /// Relates the rows in a transaction of its own (a savepoint inside the
  /// caller's): a class with a table gets a relationship row, any other
  /// class the destination's foreign key (moving a related destination to
  /// this origin). 34 when a one-to-one origin already has a relationship.
  void create_relationship(const long long& origin_id, const long long& destination_id);
  /// A relationship row with attribute values (classes with a table). A
  /// one-to-one or one-to-many destination already related moves to this
  /// origin and takes the values instead. 34 as above; 53 for geometry or
  /// raster values; 19 for date, object-id, global-id and XML values.
  void create_relationship(const long long& origin_id, const long long& destination_id, const Row_map& attributes);
  /// Sets the attribute values of every relationship row between the rows.
  void update_attributes(const long long& origin_id, const long long& destination_id, const Row_map& attributes);
  /// Removes the relationship row between the rows, or, without a table,
  /// clears the destination's foreign key whatever origin it names.
  void delete_relationship(const long long& origin_id, const long long& destination_id);
  /// The rows of the other table related to the rows `ids` of `table` (the
  /// origin when its quoted name equals the origin's byte for byte, else
  /// the destination), narrowed by the filter's where clause and spatial
  /// filter. Each row carries the class's fields and the source row's ids
  /// under placeholder names, once per source row it is related to.
  Cursor get_related(const std::string& table, std::vector<long long>& ids,
                     boost::optional<const Query_filter&> filter = boost::none);
  Cursor get_related(const std::string& table, std::vector<long long>& ids, const Query_filter* filter);
  Cursor get_related(const std::shared_ptr<Table>& table, std::vector<long long>& ids, const Query_filter* filter);
  Cursor get_related(const std::shared_ptr<Table>& table, std::vector<long long>& ids,
                     boost::optional<const Query_filter&> filter);

  const std::string& get_origin_oid_field_() const { return origin_oid_field_; }
  const std::string& get_origin_global_id_field_() const { return origin_global_id_field_; }
  const std::string& get_origin_shape_field_() const { return origin_shape_field_; }
  const std::string& get_destination_oid_field_() const { return destination_oid_field_; }
  const std::string& get_destination_global_id_field_() const { return destination_global_id_field_; }
  const std::string& get_destination_shape_field_() const { return destination_shape_field_; }
  const std::shared_ptr<Database>& get_database_() const { return database_; }

 private:
  // The relationship table's name, or its edit view when change-tracked.
  std::string relationship_table_();
  // Whether the destination table keeps history, so that its keys are
  // written through its edit view.
  bool destination_change_tracked_();
  std::string origin_key_query_() const;
  std::string destination_key_query_() const;
  // Where every call that reaches the file starts: a closed class refuses.
  void require_open_() const {
    if (!database_) refuse_closed_();
  }
  [[noreturn]] void refuse_closed_() const;

  // Members in the order of the data model. Replaced by update_definition_:
  // definition_; by update_ids_: the id names of one side. Emptied by
  // close_: database_.
  Relationship_class_definition definition_;
  std::string origin_oid_field_;
  std::string origin_global_id_field_;
  std::string origin_shape_field_;
  std::string destination_oid_field_;
  std::string destination_global_id_field_;
  std::string destination_shape_field_;
  std::shared_ptr<Database> database_;
  // Set by close_deleted_: the refusal says deleted, not closed.
  bool deleted_ = false;
};

/// The expression that turns a row's object id (its one "?") into its key
/// value: "?" when the key field is the object-id field (byte for byte),
/// else "(select KEY from TABLE where OID = ?)", names quoted.
std::string get_key_query(const std::string& table, const std::string& key_field, const std::string& oid_field);
/// For a one-to-one class, throws 34 when the origin row (its id bound to
/// `key_query`) already takes part in a relationship; nothing otherwise.
void enforce_cardinality(std::shared_ptr<Database> database, Relationship_class_definition definition,
                         const std::string& key_query, long long origin_id);
/// Binds the values in map order from `index` on, which ends one past the
/// last; null values leave their parameter null. 53 for geometry and raster
/// values, 19 for dates, object ids, global ids and XML.
void bind_field_values(Binding& command, const Row_map& attributes, int& index);

// Database::open, describe, create, update and delete_item for relationship
// classes: Relationship_class_schema's.
template <>
std::shared_ptr<Relationship_class> Database::open<Relationship_class>(const std::string& name);
template <>
Relationship_class_definition Database::describe<Relationship_class>(const std::string& name);
template <>
std::shared_ptr<Relationship_class> Database::create<Relationship_class_definition>(
    Relationship_class_definition& definition, Create_option option);
template <>
void Database::update<Relationship_class_definition>(Relationship_class_definition& definition);
template <>
void Database::delete_item<Relationship_class>(const std::string& name);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
