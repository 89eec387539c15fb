// Attachments of a table's rows: Attachment, the value of one attachment
// (ids, name, content type, size and, when held, its bytes, else read from
// its manager on demand), and Attachment_manager, the attachment service of
// one open table, which makes and drops the attachment table
// ("<table>__ATTACH") and its composite relationship class
// ("<table>__ATTACHREL") and adds, lists, reads, updates and deletes the
// attachments. A manager is owned by shared pointer (its table, the table's
// cursors and the attachments it hands out share it); it has no lock and is
// used on its table's thread.
#pragma once

#include <boost/uuid/uuid.hpp>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "geodatabase/core/row_value.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Attachment_manager;
class Database;
class Relationship_class;
class Table;
class Table_definition;

class Attachment {
 public:
  /// Empty: ids 0, GUIDs nil, texts and bytes empty, no manager.
  Attachment() = default;
  /// A stored attachment without bytes (they are read from the manager).
  Attachment(std::shared_ptr<Attachment_manager> manager, std::string name, std::string type, int size, long long id,
             long long parent_id, boost::uuids::uuid global_id, boost::uuids::uuid parent_global_id);
  /// An attachment with that id (or global id), name, type and size, no
  /// bytes and no manager: recorded now, its bytes set and updated later.
  static Attachment create_placeholder(long long id, const std::string& name, const std::string& type, int size);
  static Attachment create_placeholder(boost::uuids::uuid global_id, const std::string& name, const std::string& type,
                                       int size);

  long long get_id() const { return id_; }
  long long get_parent_id() const { return parent_id_; }
  boost::uuids::uuid get_global_id() const { return global_id_; }
  boost::uuids::uuid get_parent_global_id() const { return parent_global_id_; }
  const std::string& get_name() const { return name_; }
  const std::string& get_type() const { return type_; }
  int get_size() const { return size_; }
  /// The held bytes; without them and with a manager, the stored bytes,
  /// read again on every call (empty when the row has none).
  Byte_vector get_data() const;
  /// Whether bytes are held, else whether the stored row has some.
  bool has_data() const;
  void set_name(std::string name) { name_ = std::move(name); }
  void set_type(std::string type) { type_ = std::move(type); }
  /// Takes over or copies the bytes; the size becomes their count.
  void set_data(Byte_vector&& data);
  void set_data(const Byte_vector& data);

  // For the manager.
  void set_id_(long long id) { id_ = id; }
  Byte_vector get_data_() const { return get_data(); }

 private:
  long long id_ = 0;
  long long parent_id_ = 0;
  boost::uuids::uuid global_id_{};
  boost::uuids::uuid parent_global_id_{};
  std::string name_;
  std::string type_;
  int size_ = 0;
  std::shared_ptr<Attachment_manager> manager_;
  Byte_vector data_;
};

class Attachment_manager : public std::enable_shared_from_this<Attachment_manager> {
 public:
  /// The manager of the table: finds its attachment relationship class (the
  /// last one the catalog lists) and opens it and its attachment table.
  /// Without one it holds neither. Failures of the catalog and of opening
  /// pass through.
  /// Every operation below but enable_attachments, table_renamed,
  /// mark_no_attachments, has_no_attachments and get_attachment_table_name
  /// ("" then) needs both: without them, or once they are deleted
  /// (attachments disabled through any manager, the table deleted), it
  /// throws 35 "Item not found" with "Attachments are not enabled on the
  /// table. Table: <table>", whichever manager of the table it is called
  /// on. A manager stays so after attachments are enabled again; the table
  /// makes a new one.
  /// Made by the table: take it from the open table
  /// (Table::get_attachment_manager_) or reach it through a query's cursor.
  /// One made on the stack serves only the schema operations' short uses
  /// (disable_attachments, set_change_tracked): the attachments it would
  /// hand out share their manager, so get_attachments throws
  /// std::bad_weak_ptr there.
  Attachment_manager(std::shared_ptr<Database> database, std::string table_name);
  Attachment_manager(const Attachment_manager&) = delete;
  Attachment_manager& operator=(const Attachment_manager&) = delete;

  /// Creates the attachment table (keyed by REL_GLOBALID when the table has
  /// a global-id field, else REL_OBJECTID; change-tracked as the table is),
  /// then its composite one-to-many attachment relationship class. 79 when
  /// either exists (nothing is written then); no transaction of its own.
  /// The table, when open, then has attachments enabled and its manager, as
  /// after an update of its definition.
  static void enable_attachments(std::shared_ptr<Database> database, Table_definition& table);
  /// The same without telling the open table: for the schema operations,
  /// which hand the open table its definition once all of it is written.
  static void create_attachment_items_(std::shared_ptr<Database>& database, Table_definition& table);
  /// Deletes the relationship class, then the attachment table. The table,
  /// when open, then has attachments disabled and no manager, as after an
  /// update of its definition.
  void disable_attachments();
  /// The same without telling the open table: for the schema operations.
  void delete_attachment_items_();
  /// The open table of the name, if any, takes the attachment setting as a
  /// reopen would describe it: it makes or drops its manager (for the
  /// schema operations that make or delete the attachment items).
  static void tell_open_table_(Database& database, const std::string& table, bool enabled);
  /// Switches change tracking of the attachment table.
  void set_change_tracked(bool change_tracked);

  /// Inserts the attachment for the parent row (REL_OBJECTID) and gives it
  /// its id; a positive id it carries is kept. Failures as Table::insert.
  void add_attachment(long long parent_id, Attachment& attachment);
  /// The same keyed by the parent's global id (REL_GLOBALID); the
  /// attachment's own global id is kept when not nil.
  void add_attachment(long long parent_id, boost::uuids::uuid parent_global_id, Attachment& attachment);
  /// Rewrites name, content type, size and bytes (stored bytes are written
  /// back unchanged when the attachment holds none).
  void update_attachment(const Attachment& attachment);
  void delete_attachment(long long parent_id, const Attachment& attachment);
  /// The parent row's attachments, without their bytes.
  std::vector<Attachment> get_attachments(long long parent_id);
  /// The stored bytes; empty when null or when no row has the id.
  Byte_vector get_data(long long id);
  bool has_data(long long id);
  /// Parent rows known to have no attachments (in memory only).
  void mark_no_attachments(long long parent_id) { rows_without_attachments_.insert(parent_id); }
  bool has_no_attachments(long long parent_id) const { return rows_without_attachments_.count(parent_id) != 0; }

  /// "" when the manager holds no attachment table, or a deleted one.
  std::string get_attachment_table_name() const;
  /// The table's new name for later listings and deletions; renames
  /// neither the attachment table nor the class.
  void table_renamed(std::string new_name) { table_name_ = std::move(new_name); }
  void truncate_table();
  void trim_history();
  /// On a change-tracked attachment table: removes the unedited attachment
  /// rows (as of the last acknowledged upload) of parent rows no longer in
  /// the table.
  void delete_non_edited_rows();

 private:
  // Whether the attachment table and class are held and still open.
  bool holds_attachments_() const;
  // Throws the refusal above unless they are.
  void require_attachments_() const;

  // Members in the order of the data model. Set once in the constructor:
  // database_, relationship_, attachment_table_. Changed by table_renamed:
  // table_name_.
  std::shared_ptr<Database> database_;
  std::string table_name_;
  std::shared_ptr<Relationship_class> relationship_;
  std::shared_ptr<Table> attachment_table_;
  std::set<long long> rows_without_attachments_;
};

/// "<name>__ATTACH"; inside the quotes of a quoted name.
std::string attach_table_name(const std::string& name);
/// "<name>__ATTACHREL"; inside the quotes of a quoted name.
std::string attach_rel_name(const std::string& name);
/// A one-element vector of the value.
template <class T>
std::vector<T> to_vector(T value) {
  return std::vector<T>{std::move(value)};
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
