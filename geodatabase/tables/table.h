// Table: the open form of a table or feature class of a geodatabase (catalog
// item type 2), made only by Details::Table_schema::open and always held by
// shared pointer; the database's Cache<Table> knows it by a weak reference.
// It holds its definition, its database (empty once closed) and the caches
// that editing, change tracking and queries keep. Once closed (its item
// deleted, its creation rolled back, or Table_schema::close), every call
// that reads or writes the file refuses with 35 naming the table; what the
// object holds (describe, get_extent, has_spindex, get_defaults) still
// answers. One thread at a time.
#pragma once

#include <boost/optional.hpp>
#include <boost/uuid/uuid.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/core/database_command.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/difference_cursor.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/item_cache.h"
#include "geodatabase/tables/field_error.h"

namespace Kaldo_pelltide {
namespace Common {
class JSON_iterator;
}  // namespace Common
namespace Geometry {
class Envelope;
}  // namespace Geometry

namespace Geodatabase {

class Attachment_manager;
class Domain;
class Query_filter;

class Table : public Item {
 public:
  using Definition = Table_definition;

  /// Kind of a field that the geodatabase maintains itself.
  enum class System_field : int {
    editor_name = 0,  // the creator and editor fields of editor tracking
    editor_time = 1,  // the creation-time and edit-time fields
    from_date = 2,    // "gdb_from_date" of a change-tracked table
    to_date = 3,      // "gdb_to_date"
  };

  /// Over `database`, taking the definition over. Checks the geometry
  /// field's stored spatial reference against the database (its srid and
  /// grid in gdb_layers and the spatial SQL's tables). Used only by
  /// Table_schema::open; database failures pass through.
  Table(std::shared_ptr<Database> database, Table_definition&& definition);
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  ~Table() override;

  Item_type get_item_type() const override { return Item_type::table; }
  /// The current definition.
  const Table_definition& describe() const { return definition_; }

  /// The rows of the table; for a change-tracked table the current rows
  /// seen through its edit view, not the history.
  long long get_row_count();
  /// A new envelope copied from the definition's extent.
  std::shared_ptr<Geometry::Envelope> get_extent();
  /// Whether the definition has a spatial index.
  bool has_spindex();
  /// The attachment table's name; "" without an attachment manager.
  std::string get_attachment_table_name() const;
  /// Deletes every row, those of its attachment table, and those of the
  /// tables of its relationship classes that keep a table of their own
  /// (attributed and many-to-many ones).
  void truncate_table();
  /// The attachment manager; empty without attachments.
  const std::shared_ptr<Attachment_manager>& get_attachment_manager_() const { return attachment_manager_; }

  /// One SQL select over the table (its edit view when change-tracked) from
  /// the filter, prepared with the filter's spatial settings; the cursor
  /// owns its command and shares the table's attachment manager. Writes the
  /// table's spatial index name (empty without one) and, when the table is
  /// change-tracked, the forced rowid order into the filter. A caller's
  /// clause that SQLite refuses fails at prepare with the translated code.
  Cursor query(const Query_filter& filter);
  /// The same over `source` (already quoted); without `id_columns` no id or
  /// shape column is added to the selected ones.
  Cursor query_(const Query_filter& filter, const std::string& source, bool id_columns);

  // Row edits (table_edit.cpp) and their checks (table_validation.cpp).
  // Neither edit opens a transaction the caller holds: inside one it adds
  // to it, outside one each edit runs in a transaction of its own and lands
  // whole (the row, its object-id counter, the layer extent, its versions)
  // or not at all. Failures throw geodatabase_error; nothing is written.

  using Field_error = Geodatabase::Field_error;

  /// Adds the row and returns its object id. Every supplied value must fit
  /// its field (19 with the field's name; 19 without one when the value's
  /// tag is not the one the field's type reads, e.g. an int32 object id); a
  /// name that is no field throws 42 with the first such name in case-free
  /// order; shapes are checked (61-65). The GlobalID gets a new GUID, a
  /// change-tracked table's object id its next id from the counter (on a
  /// table of the local replica negated, -10 at most), editor-tracking
  /// fields the editor's name and the transaction time; other absent fields
  /// stay null. Unless `keep_system_values` (rows from the service), the
  /// values of system and read-only fields are dropped; with it only those
  /// of gdb_from_date and gdb_to_date. 41 when the definition is not
  /// editable; 77 without an edit view on a change-tracked table. The
  /// statement is prepared once per table object.
  long long insert(const Row_map& row, bool keep_system_values);
  /// Rewrites the named fields of the row `oid` (a negative id the
  /// synchronisation replaced: of its new id); a null value sets null.
  /// System and read-only names are skipped, other unknown names throw 42;
  /// values tagged as object ids or GlobalIDs throw 66. Editor tracking sets
  /// the editor and the edit time. An id that matches no row changes nothing.
  void update(long long oid, const Row_map& row);
  /// The problems of the row as a new row, in the order: the subtype field,
  /// the fields in definition order, unknown names in case-free order; none
  /// throws, except a subtype value that is null (55) or no integer (19),
  /// and a field's domain missing from the catalog (35).
  std::vector<Field_error> validate_for_insert(const Row_map& row);
  /// The same for an update: absent fields are not missing.
  std::vector<Field_error> validate_for_update(const Row_map& row);
  /// The non-null default values of the fields for the subtype.
  Row_map get_defaults(int subtype);
  /// The fields' own non-null default values.
  Row_map get_defaults();
  /// The id a synchronisation gave the row inserted as `id`, else `id`.
  long long check_negative_id(long long id) const;
  /// Checks the shape against the table's first geometry field: none 42;
  /// Z needed (without a default Z) 61, M needed 62, Z refused 63, M
  /// refused 64, another shape type 65.
  void validate_geometry_properties_(const std::shared_ptr<Geometry::Geometry>& shape);

  // Change-tracked row sets (table_changes.cpp): what was inserted, changed
  // and deleted after a moment, read from the table's history (never its
  // edit view). The moment arguments are a Difference_from and, read for
  // given_time only, its date; given_time without a date or before the last
  // acknowledged upload throws 84, a table that is not change-tracked 96.

  /// Rows of a table named by a key column (the cascades of row deletion).
  struct Row_set {
    std::string table_name;
    std::string key_field;
    std::vector<long long> ids;
  };

  /// The moment the questions compare with: the replica's upload moment of
  /// the kind (the epoch without a replica, per layer without the table's
  /// dataset, and for values outside 0 to 3), or the given date.
  Common::Date_time get_query_moment(Difference_from from,
                                     const boost::optional<Common::Date_time>& moment = boost::none) const;
  /// Whether a row was inserted, changed or deleted after the moment (asked
  /// in that order, stopping at the first).
  bool has_changes(Difference_from from, const boost::optional<Common::Date_time>& moment = boost::none);
  /// The current versions of the rows whose first version began after the
  /// moment and that still exist. With `with_base_object_id` an attachment
  /// table keyed by global id adds its parent row's object id as
  /// REL_OBJECTID (dropping rows whose parent has no current version).
  Difference_cursor get_inserted_rows(Difference_from from, const boost::optional<Common::Date_time>& moment,
                                      bool with_base_object_id);
  /// The rows current at the moment whose current version began after it:
  /// the current values under the field names, those of the moment under
  /// "old$" and the field name.
  Difference_cursor get_changed_rows(Difference_from from, const boost::optional<Common::Date_time>& moment,
                                     bool with_base_object_id);
  /// The last versions of the rows that existed at the moment and were
  /// deleted after it.
  Difference_cursor get_deleted_rows(Difference_from from, const boost::optional<Common::Date_time>& moment,
                                     bool with_base_object_id);
  long long get_inserted_rows_count(Difference_from from, const boost::optional<Common::Date_time>& moment = boost::none);
  long long get_changed_rows_count(Difference_from from, const boost::optional<Common::Date_time>& moment = boost::none);
  long long get_deleted_rows_count(Difference_from from, const boost::optional<Common::Date_time>& moment = boost::none);
  /// The latest version of every row with a version begun after the moment
  /// or ended after it without being current; only the listed global ids
  /// when any are given (through a temporary table). The columns named (all
  /// for none).
  Cursor get_all_edited_rows_(Difference_from from, const boost::optional<Common::Date_time>& moment,
                              const std::vector<std::string>& columns, const std::vector<boost::uuids::uuid>& global_ids);
  /// Whether the row (a replaced negative id: its new id) has a version that
  /// began or ended after the last_sync moment; false on a table that is not
  /// change-tracked. The statement is prepared once per table object.
  bool is_edited(long long oid);
  /// Whether the clock stands within 86.4 ms of the table's last_sync
  /// moment; 96 when the table is not change-tracked.
  bool is_at_last_upload_() const;
  /// While on, this table's edits do not wait at the last upload, and the
  /// database's connection (every table of it) stamps edits with the last
  /// acknowledged upload, so that they count as no change after it.
  void use_last_upload_as_transaction_time(bool use);
  /// The prepared row set of the SQL with the dates bound in order to
  /// parameters 1, 2 …; the cursor owns the command.
  Difference_cursor get_rows_(const std::vector<Common::Date_time>& parameters, const std::string& sql,
                              Common::Date_time moment, Difference_cursor::Difference_type type);

  // History (table_history.cpp).

  /// Puts the table back to its state at the moment (see
  /// get_query_moment): versions begun after it are deleted, versions ended
  /// after it reopened, in one transaction (inside a caller's, the caller
  /// commits). 96 when the table is not change-tracked, 84 for a given time
  /// before the last acknowledged upload, before anything is written. The
  /// attachment table is not reverted.
  void revert_changes(Difference_from from, boost::optional<Common::Date_time> moment);

  /// Deletes the row versions without local edits since the last
  /// acknowledged upload, then the attachment manager's unedited rows.
  void delete_non_edited_rows();
  /// Keeps only the history still needed after the last acknowledged
  /// upload, for the table and its attachment table.
  void trim_history();

  // Row deletion and related rows (table_delete.cpp).

  /// Deletes the rows (through the edit views of change-tracked tables)
  /// with what hangs from them: rows of composite relationship classes
  /// whose origin is this table go too, foreign keys of simple ones become
  /// null, relationship-table rows are removed; across a cycle of composite
  /// classes every row goes once. The whole cascade lands or none of it
  /// (inside a caller's transaction, the caller decides). 41 when not
  /// editable, 67 for an empty list; ids without a row are no error.
  void delete_rows(const std::vector<long long>& ids);
  /// The same without the checks; `through_view` false deletes from the
  /// base tables themselves (the synchronisation's deletes). An empty list
  /// does nothing. 77 for a change-tracked table without its edit view.
  void delete_rows_(const std::vector<long long>& ids, bool through_view);
  /// The cascade of deleting the rows, before they are deleted.
  void cascade_deletes(const std::vector<long long>& ids, bool through_view);
  /// Deletes the rows of the set (ids of its key field); never empty.
  void delete_relationship_table_entries_(const Row_set& row_set);
  /// The rows of the other table of the relationship class related to the
  /// rows `ids` of this table; 35 when there is no such class.
  Cursor get_related(const std::string& relationship_class, std::vector<long long>& ids,
                     boost::optional<const Query_filter&> filter = boost::none);
  /// The same by the relationship id of the table's feature service; 35 for
  /// an id the service description does not map.
  Cursor get_related(long long relationship_id, std::vector<long long>& ids,
                     boost::optional<const Query_filter&> filter = boost::none);
  /// The names of the relationship classes the table takes part in, in the
  /// catalog's order.
  std::vector<std::string> get_relationship_classes();

  // Called by the database and the schema operations.

  /// Reads the table's service description once (table_service.cpp): the
  /// fields the service does not let edit, its Z default and the map from
  /// its relationship ids to the relationship classes. Without a service
  /// table or a row for the table the map becomes empty. A "relationships"
  /// or "fields" key without an array throws std::runtime_error "Bad JSON in
  /// GDB_ServiceItems", the parser's errors pass on; the read is then tried
  /// again by the next call (read-only fields found so far stay).
  void read_service_definition_();
  /// The read-only fields, after read_service_definition_.
  const std::set<std::string, iless>& get_read_only_fields_();
  /// The Z that new shapes without one get; none unless the service enables
  /// Z defaults.
  const boost::optional<double>& get_default_z_() const { return default_z_; }
  /// Present once the description has been read.
  const boost::optional<std::map<long long, std::string>>& get_service_relationship_ids_() const {
    return service_relationship_ids_;
  }

  /// Reads the database's editor-tracking name again.
  void editor_tracking_name_changed_();
  /// Rebuilds the system-field map from the definition.
  void setup_system_fields_();
  /// Takes a changed definition (renamed when `renamed`): drops the cached
  /// insert and is-edited statements and rebuilds the system fields.
  void update_definition_(const Table_definition& definition, bool renamed);
  /// Records the ids a synchronisation gave to rows inserted locally:
  /// each old id maps to its new id, a later pair overwriting.
  void row_ids_changed_(const std::vector<std::pair<long long, long long>>& ids);
  /// Empties the database reference and drops the cached statements; the
  /// table's calls that reach the file then refuse: 35, "The table was
  /// closed. Table: <name>".
  void close_();
  /// The same for a table whose item is gone from the file (deleted, or its
  /// creation rolled back): "The table was deleted. Table: <name>".
  void close_deleted_();
  /// Whether close_deleted_ closed it (and nothing reopened it since).
  bool is_deleted_() const { return deleted_; }
  /// Open again over the database: for a table whose deletion was rolled
  /// back (Database::follow_rollback_, which then gives it the stored
  /// definition).
  void reopen_(std::shared_ptr<Database> database) {
    database_ = std::move(database);
    deleted_ = false;
  }
  /// Steps the parser to the end of the object it stands in, skipping the
  /// objects nested in it whole (also those inside arrays); stops at the
  /// end of the text when the object does not close.
  static void skip_to_end_object_(Common::JSON_iterator& parser);

  // For the table's own operations and its tests.
  const std::shared_ptr<Database>& get_database_() const { return database_; }
  const std::map<std::string, System_field, iless>& get_system_fields_() const { return system_fields_; }
  const std::map<long long, long long>& get_negative_ids_() const { return negative_ids_; }
  const std::string& get_editor_tracking_name_() const { return editor_tracking_name_; }

 private:
  // Row edits' steps (table_edit.cpp, table_validation.cpp).
  bool is_system_or_read_only_(const std::string& name) const;
  // The table, or its edit view when change-tracked (77 without one).
  std::string edit_target_();
  // Sleeps in 10 ms steps while a change-tracked table is at its last upload.
  void wait_for_last_upload_();
  // The next id of a change-tracked insert; `counter_read` tells whether it
  // came from reading the stored counter (then stored_oid_counter_).
  long long next_change_tracked_oid_(bool& counter_read);
  void bind_insert_value_(int index, const Field_definition& field, const Row_value& value,
                          Geometry::Envelope& shape_envelope);
  Geometry::Envelope bind_shape_(Database_command& command, int index, const Field_definition& field,
                                 const Row_value& value);
  std::vector<Field_error> validate_(const Row_map& row, bool for_insert);
  // Deletion's steps: the rows already deleted or being deleted in one
  // cascade, by table (names ignoring case), so that a cycle ends.
  using Cascade_rows_ = std::map<std::string, std::set<long long>, iless>;
  void delete_rows_(const std::vector<long long>& ids, bool through_view, Cascade_rows_& cascade);
  void cascade_deletes_(const std::vector<long long>& ids, bool through_view, Cascade_rows_& cascade);
  // Tells the command the table's columns: the geometry's spatial
  // reference and storage (with the filter's spatial settings and output
  // spatial reference when given), the global-id, object-id and
  // editor-tracking fields (table_query.cpp).
  void set_column_settings_(Database_command& command, const Query_filter* filter) const;
  // The geometry field's stored spatial reference record with its reference
  // built (kept in the record): a text that does not read is the file's
  // corrupt data naming the table and the field.
  const std::shared_ptr<Spatial_ref>& spatial_ref_of_(const Field_definition& field) const;
  // Prepares update_command_ for the fields to write (then the edit target),
  // with the edit view's writes unless `through_view` or the view is not
  // the engine's own.
  void make_update_command_(const std::vector<std::string>& to_write, bool through_view);
  // The row sets' steps (table_changes.cpp).
  long long count_(const std::string& sql, Difference_from from, const boost::optional<Common::Date_time>& moment);
  // The parent's object-id column and join of an attachment table's row set
  // (both empty unless asked for and keyed by global id).
  void base_join_(bool with_base_object_id, std::string& column, std::string& join, bool blank_after_dot);

  // Members in the order of the data model. Replaced by update_definition_:
  // definition_. Emptied by close_: database_.
  Table_definition definition_;
  std::shared_ptr<Database> database_;
  // Made on first use, kept for the object's life (the insert one is
  // dropped when the definition changes or the table closes).
  std::unique_ptr<Database_command> insert_command_;
  // The next-id query of change-tracked inserts, made and dropped with the
  // insert command, and the counter it read last.
  boost::optional<Cursor> next_oid_query_;
  long long stored_oid_counter_ = 0;
  // The layer extent's update of the edits, kept as the next-id query is.
  boost::optional<Command> extent_update_;
  std::unique_ptr<Database_command> is_edited_command_;
  // The last update's statement and the fields it writes (then its target),
  // kept while the next update writes the same ones; dropped with the
  // insert command.
  std::unique_ptr<Database_command> update_command_;
  std::vector<std::string> update_command_fields_;
  // Whether update_command_ runs the edit view's update trigger statements
  // itself, and the definition the view and its triggers were made from
  // when they are the engine's own, with the schema versions it was asked
  // at (cleared with the update command).
  bool update_writes_history_ = false;
  bool own_edit_view_asked_ = false;
  boost::optional<Table_definition> own_edit_view_;
  std::pair<long long, long long> own_edit_view_schema_;
  // The edit target of a change-tracked table, found on first use; cleared
  // with the update command.
  std::string edit_view_;
  // Set exactly when the definition has attachments enabled and the
  // attachment support exists; shared with the table's cursors.
  std::shared_ptr<Attachment_manager> attachment_manager_;
  std::string editor_tracking_name_;
  bool use_last_upload_ = false;
  std::map<std::string, System_field, iless> system_fields_;
  std::map<std::string, std::shared_ptr<Domain>, iless> domains_;
  boost::optional<std::map<long long, std::string>> service_relationship_ids_;
  boost::optional<double> default_z_;
  std::set<std::string, iless> read_only_fields_;
  boost::optional<bool> in_replica_;
  std::map<long long, long long> negative_ids_;
  // Whether the object id is the table's rowid, asked of the file once:
  // then the spatial index alone answers an id query by envelope.
  boost::optional<bool> id_is_rowid_;
  bool id_is_rowid_alias_(const std::string& oid);
  // Set by close_deleted_: the refusal says deleted, not closed.
  bool deleted_ = false;
  // Where every call that reads or writes the file starts: a closed table
  // refuses (the check is one test of the database reference; the throw is
  // out of line).
  void require_open_() const {
    if (!database_) refuse_closed_();
  }
  [[noreturn]] void refuse_closed_() const;
};

// Database::open and Database::describe for tables: Table_schema's.
template <>
std::shared_ptr<Table> Database::open<Table>(const std::string& name);
template <>
Table_definition Database::describe<Table>(const std::string& name);
template <>
std::shared_ptr<Table> Database::create<Table_definition>(Table_definition& definition, Create_option option);
template <>
void Database::update<Table_definition>(Table_definition& definition);
template <>
void Database::delete_item<Table>(const std::string& name);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
