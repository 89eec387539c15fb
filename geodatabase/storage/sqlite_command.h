// Sqlite_command: the SQLite prepared statement behind every command. It
// holds the SQL text and the settings (table and fields to write, object-id,
// global-id and editor-tracking columns, the spatial filter and spatial
// references), generates insert, update and delete SQL, binds typed values,
// steps rows with the spatial post-filter and reads typed columns by index
// or name. Owns its statement (a query's goes back to the connection's
// statement cache when done); keeps its database alive. One thread at a time.
#pragma once

#include <boost/optional.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geodatabase/core/database_command.h"
#include "geometry/model/envelope.h"
#include "geometry/spatial_reference/spatial_reference_precision_descriptor.h"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace Kaldo_pelltide {
namespace Geodatabase {

class Deferred_id_counters;
class Statement_cache;

/// Registers "gdb_stored_rows", the rows copy_stored_rows reads, on the
/// connection.
int register_stored_rows(sqlite3* connection);

class Sqlite_command final : public Database_command {
 public:
  /// Over `db`, its connection `connection`, the connection's statement
  /// cache `statements` and its held counter raises `counters` (none owned;
  /// all outlive the command, whose database owns them).
  Sqlite_command(std::shared_ptr<Database> db, sqlite3* connection, Statement_cache* statements,
                 Deferred_id_counters* counters);
  Sqlite_command(const Sqlite_command&) = delete;
  Sqlite_command& operator=(const Sqlite_command&) = delete;
  /// Gives a query's statement back to the cache, finalises any other, and
  /// drops the delete-ids table it made.
  ~Sqlite_command() override;

  void set_sql(const std::string& sql) override { sql_ = sql; }
  void set_spatial_index(const std::string& name) override { spatial_index_ = name; }
  void set_spatial_relation(Spatial_operator relation, boost::optional<std::string> pattern) override;
  void set_search_geometry(std::shared_ptr<Geometry::Geometry> geometry,
                           std::shared_ptr<Geometry::Spatial_reference> spatial_reference) override;
  void set_search_envelopes(std::vector<Geometry::Envelope> envelopes) override;
  void set_spatial_ref(std::shared_ptr<Spatial_ref> spatial_ref) override;
  void set_geometry_storage(Geometry_storage storage) override { geometry_storage_ = storage; }
  void set_output_spatial_reference(std::shared_ptr<Geometry::Spatial_reference> spatial_reference) override;
  void set_default_z(boost::optional<double> z) override { default_z_ = z; }
  /// Stored unquoted.
  void set_oid_field(const std::string& name) override;
  void set_source_table(const std::string& name) override { source_table_ = name; }
  void set_global_id_field(const std::string& name) override;
  void set_editor_tracking_fields(const std::string& first, const std::string& second) override;
  void set_table_to_write(const std::string& name) override { table_to_write_ = name; }
  void set_fields_to_write(const std::vector<std::string>& names) override { fields_to_write_ = names; }
  void set_leaves_id_counters() override { leaves_id_counters_ = true; }
  void set_shape_null_inside_window(int column) override { shape_inside_window_column_ = column; }
  void set_rows_by_id(std::int64_t limit) override {
    rows_by_id_ = true;
    rows_by_id_limit_ = limit;
  }
  void set_edit_view_writes(Edit_view_writes writes) override;

  /// Prepares one statement: two throw 56, none 57, an SQLite failure the
  /// translated code with the text of statement_failure_text
  /// (sqlite_failure.h: SQLite's message and the SQL text, or where the
  /// file is damaged what the page check finds). A read-only query takes an idle
  /// statement of the same text from the cache when there is one (none
  /// survives a schema change made through the connection).
  void prepare(Type type, const Table_definition* table_definition) override;

  // A failing bind throws the translated code with statement_failure_text;
  // a bind after the command ran and was not reset (misuse, 20) says that
  // it is bound again after clear_bindings or reset.
  void bind(int index, short value) override;
  void bind(int index, int value) override;
  void bind(int index, long long value) override;
  /// As braced upper-case text.
  void bind(int index, const boost::uuids::uuid& value) override;
  void bind(int index, float value) override;
  void bind(int index, double value) override;
  void bind(int index, const std::string& value) override;
  /// An empty vector binds SQL NULL.
  void bind(int index, const Byte_vector& value) override;
  /// As a Julian day number.
  void bind(int index, const Common::Date_time& value) override;
  Geometry::Envelope bind_geometry(int index, const std::shared_ptr<Geometry::Geometry>& geometry) override;
  Geometry::Envelope bind_map_geometry(int index, const Geometry::Map_geometry& map_geometry) override;
  /// Stages the ids of a delete (in its temporary table, or for one
  /// execution each).
  void bind_rows(std::vector<long long> ids) override;
  void clear_bindings() override;

  /// Steps once (once per staged id); 91 when the clock is behind the last
  /// write time, else the translated code with statement_failure_text.
  void execute() override;
  bool execute_edit_view_writes(bool undo_on_failure) override;
  long long copy_stored_rows(Database_command& source, const std::vector<int>& columns,
                             const std::vector<Value_type>& types, bool stop_at_refused,
                             bool unique_global_ids) override;
  /// Whether the column is declared as `type` (either GUID type for a GUID).
  bool is_declared_as(int column, Value_type type);
  /// A GUID's 16 bytes as two big-endian numbers, ordered as the bytes are.
  using Stored_guid = std::pair<std::uint64_t, std::uint64_t>;
  /// A value of the current row as SQLite holds it: its type (SQLITE_NULL,
  /// _INTEGER, _FLOAT or _TEXT) and the number or the text (valid until the
  /// statement steps on).
  struct Stored_value {
    int type;
    int bytes;
    union {
      long long integer;
      double real;
      const unsigned char* text;
    };
  };
  /// The current row's column into `out` as SQLite holds it; false when the
  /// value is not what a typed copy as `type` stores alike (see
  /// copy_stored_rows). A GUID text that passes is also read into `guid`
  /// when given.
  bool get_stored_value(int column, Value_type type, Stored_value& out, Stored_guid* guid = nullptr);
  /// The current row's columns `columns` (as `types`) into `out` as by
  /// get_stored_value, the GUID of the one at `guid_at` into `guid`; the
  /// place of the first that does not pass, `count` when all do.
  std::size_t get_stored_row(const int* columns, const Value_type* types, std::size_t count, Stored_value* out,
                             std::size_t guid_at, Stored_guid* guid);
  void reset() override;
  bool next() override;
  bool is_on_row() const override { return row_state_ == row_; }
  bool is_null(int column) override;

  short get_as_int16(int column) override;
  int get_as_int32(int column) override;
  long long get_as_int64(int column) override;
  Common::Date_time get_as_time(int column) override;
  boost::uuids::uuid get_as_guid(int column) override;
  float get_as_float32(int column) override;
  double get_as_float64(int column) override;
  /// The anonymous editor name in an editor-tracking column reads as "".
  std::string get_as_text(int column) override;
  Byte_vector get_as_bytes(int column) override;
  std::shared_ptr<Spatial_ref> get_spatial_ref() override { return spatial_ref_; }
  std::shared_ptr<Geometry::Geometry> get_as_geometry(int column) override;
  boost::uuids::uuid get_global_id() override { return get_as_guid(global_id_column_); }
  bool has_global_id() override { return global_id_column_ >= 0; }
  long long get_row_id() override { return get_as_int64(object_id_column_); }
  std::shared_ptr<Geometry::Spatial_reference> get_output_spatial_reference() override;
  Value_type get_column_type(int column) override;
  Bound_row_value& operator[](const std::string& name) override;
  std::vector<Field_definition> describe() override;
  long long get_inserted_rowid() override;
  std::shared_ptr<Database> get_database() override { return database_; }

 private:
  // Row states: may be stepped, at the end ("done"), on a row.
  enum Row_state : int { ready_ = 0, done_ = 1, row_ = 2 };

  // Back to the cache (a query's) or finalised; statement_ is null after.
  void release_statement_();
  void check_bind_(int rc) {
    if (rc != 0) throw_bind_error_(rc);  // 0: SQLITE_OK
  }
  // Out of line: the binds stay small where they succeed.
  [[noreturn]] void throw_bind_error_(int rc);
  [[noreturn]] void throw_step_error_(int rc);
  geodatabase_error step_error_(int rc);
  // The edit-view writes' own statements: prepared with statement_,
  // finalised with it.
  void prepare_edit_view_writes_();
  void finalize_edit_view_writes_();
  // Steps one of them once and resets it; its SQLite code.
  int step_once_(sqlite3_stmt* statement);
  void build_column_map_();
  void require_not_null_(int column);
  // The column's value on the current row, fetched under one lock of the
  // connection; null_row_value for a null one (or no row, or no column).
  // Read only as a number: a number's conversion allocates nothing, while
  // one to text would use the connection's allocator outside its lock.
  sqlite3_value* non_null_number_(int column);
  // Write statements.
  void generate_sql_();
  // Spatial filter and geometry columns.
  void bind_index_parameters_(bool in_prepare);
  // Steps on from a row the post-filter drops: false (and done) after the
  // last row.
  bool step_past_filtered_row_();
  bool passes_post_filter_();
  // Rows by id (set_rows_by_id): next, and the step past a row the
  // post-filter drops; the current row's column 0, and whether its column
  // 1 is null, without SQLite.
  bool next_by_id_();
  bool step_by_id_();
  bool on_row_by_id_() const { return rows_by_id_ && row_state_ == row_; }
  // The statement whose current row holds the current row's values:
  // statement_, or for rows by id the replay statement with the current
  // row's values bound (bound and stepped at the first read of the row).
  sqlite3_stmt* row_statement_();
  bool get_stored_value_(sqlite3_stmt* statement, int column, Value_type type, Stored_value& out,
                         Stored_guid* guid) const;
  // For copy_stored_rows: a statement of the source's connection that reads
  // the source's rows into gdb_stored_take(?1, the columns…, the global id
  // if not among them); null when the source cannot be read so.
  static void prepare_take_(Sqlite_command& from, const std::vector<int>& columns, int global_id_column,
                            int global_id_value, sqlite3_stmt*& take);
  void clear_rows_by_id_();
  // A value of the current row that its getter cannot decode (`what` says
  // why, as "Corrupted shape."): one stored in a table (the source table's,
  // else the column's own) is corrupt data of the file, corrupt_value_error
  // with the row's object id when the row holds it; any other (an
  // expression's) is the caller's type mismatch naming the column.
  [[noreturn]] void throw_unreadable_value_(int column, const std::string& what);
  // The current row's object id: its object-id column's, else the one that
  // is `table`'s row id; none when the row holds neither.
  boost::optional<long long> row_object_id_(const char* table);
  std::shared_ptr<Geometry::Geometry> get_as_geometry_internal_(int column);
  const Geometry::Spatial_reference_precision_descriptor& precision_();

  // Set once by the constructor.
  std::shared_ptr<Database> database_;
  sqlite3* connection_;
  Statement_cache* statements_;
  Deferred_id_counters* counters_;
  // Owned; null until prepared.
  sqlite3_stmt* statement_ = nullptr;
  // Whether statement_ goes back to the cache when released (a read-only
  // query's),
  // and the cache's count of schema changes when it was prepared or taken.
  bool cacheable_ = false;
  unsigned schema_changes_ = 0;

  // Settings.
  bool leaves_id_counters_ = false;
  int shape_inside_window_column_ = -1;  // set_shape_null_inside_window
  bool rows_by_id_ = false;               // set_rows_by_id
  std::int64_t rows_by_id_limit_ = 0;
  std::string table_to_write_;
  std::string source_table_;
  std::vector<std::string> fields_to_write_;
  std::string global_id_field_;
  std::string object_id_field_ = "_rowid_";
  std::string sql_;
  std::string editor_tracking_field_1_;
  std::string editor_tracking_field_2_;
  Type type_ = other;
  boost::optional<Spatial_operator> spatial_relation_;
  boost::optional<std::string> relation_pattern_;
  std::shared_ptr<Geometry::Geometry> search_geometry_;
  std::vector<Geometry::Envelope> search_envelopes_;

  // Column indexes found on the first row; -1 for none.
  int geometry_column_ = -1;
  int global_id_column_ = -1;
  int object_id_column_ = -1;
  int editor_tracking_column_1_ = -1;
  int editor_tracking_column_2_ = -1;

  std::string spatial_index_;
  std::shared_ptr<Spatial_ref> spatial_ref_;
  std::shared_ptr<Geometry::Spatial_reference> table_spatial_reference_;
  std::shared_ptr<Geometry::Spatial_reference> output_spatial_reference_;
  Geometry_storage geometry_storage_ = Geometry_storage::declared;
  std::vector<long long> row_ids_;
  boost::optional<Geometry::Spatial_reference_precision_descriptor> precision_descriptor_;
  // The geometry the post-filter decoded for the current row.
  std::shared_ptr<Geometry::Geometry> current_row_geometry_;
  boost::optional<double> default_z_;
  int row_state_ = ready_;
  // Built on the first row; names found by a lookup are added as aliases.
  std::unordered_map<std::string, Bound_row_value> column_map_;
  // The declared type of each result column, read once per statement.
  std::vector<Value_type> declared_types_;
  std::string delete_ids_table_;
  // Edit-view writes: their SQL (the read is statement_'s), and the
  // statements, with the savepoint that makes the trigger's two one.
  // Whether ending a version by rowid and taking the end back write that
  // one row and nothing else (no trigger, no foreign key); if so, a
  // failure after such an end takes it back itself instead of in the
  // savepoint.
  Edit_view_writes edit_view_writes_;
  bool row_close_writes_row_only_ = false;
  sqlite3_stmt* close_version_ = nullptr;
  sqlite3_stmt* close_row_ = nullptr;
  sqlite3_stmt* reopen_row_ = nullptr;
  sqlite3_stmt* new_version_ = nullptr;
  sqlite3_stmt* no_change_ = nullptr;
  sqlite3_stmt* savepoint_ = nullptr;
  sqlite3_stmt* release_ = nullptr;
  // Rows by id: each row's column 0, its place in the order SQLite gave
  // the rows and a copy of its column 1 (null for SQL NULL, owned), in
  // serving order; the next one to serve; and "select ?1, ?2", which gives
  // back the current row's values as SQLite gave them for any read but the
  // fast ones (prepared at the first).
  struct Row_by_id_ {
    long long id;
    std::size_t order;
    sqlite3_value* second;
  };
  std::vector<Row_by_id_> rows_by_id_read_;
  std::size_t next_row_by_id_ = 0;
  sqlite3_stmt* replay_ = nullptr;
  bool replayed_ = false;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
