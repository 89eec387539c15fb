// Database_command: the abstract prepared statement through which every SQL
// statement of the geodatabase runs (the SQLite one is Sqlite_command). A
// command is owned by a Binding (Command, Cursor) and used by the thread of
// its database; nothing in it is locked.
#pragma once

#include <boost/optional.hpp>
#include <boost/uuid/uuid.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "geodatabase/core/row_value.h"
#include "geodatabase/core/value_types.h"
#include "geometry/model/envelope.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Spatial_reference;
struct Map_geometry;
}  // namespace Geometry

namespace Geodatabase {

class Database;
class Field_definition;
class Spatial_ref;
class Table_definition;

/// The statements that do for one current row of an edit view what its
/// update trigger does (see get_edit_view_update). `read` selects the OLD
/// and NEW values the trigger uses, then the rowid of the one version that
/// `close_version` would end (null unless exactly one); each value is the
/// parameter of its number in the statements. `close_row` ends the version
/// of rowid ?1 as `close_version` ends it, `reopen_row` takes that end back
/// (the version was current: its end was the infinite date); `no_change`
/// writes nothing.
struct Edit_view_writes {
  std::string read;
  std::string close_version;
  std::string close_row;
  std::string reopen_row;
  std::string new_version;
  std::string no_change;
};

class Database_command {
 public:
  /// What `prepare` prepares; insert, update and delete generate their SQL
  /// from the write settings when the SQL text is empty.
  enum Type : std::uint8_t {
    query = 0,   // a statement that returns rows (Database::query)
    insert = 1,  // insert into the table to write
    update = 2,  // update of one row of the table to write, by object id
    remove = 3,  // delete of the rows whose ids bind_rows gives
    other = 4,   // any other statement, run by execute; also before prepare
  };

  virtual ~Database_command() = default;

  // Settings; they take effect at the next prepare unless stated.
  virtual void set_sql(const std::string& sql) = 0;
  /// The table's spatial index; non-empty means the SQL uses :xmin … :ymax.
  virtual void set_spatial_index(const std::string& name) = 0;
  virtual void set_spatial_relation(Spatial_operator relation, boost::optional<std::string> pattern) = 0;
  /// The geometry rows must meet, projected from `spatial_reference` (when
  /// both are given) to the table's; an empty geometry removes the filter.
  virtual void set_search_geometry(std::shared_ptr<Geometry::Geometry> geometry,
                                   std::shared_ptr<Geometry::Spatial_reference> spatial_reference) = 0;
  virtual void set_search_envelopes(std::vector<Geometry::Envelope> envelopes) = 0;
  /// The table's spatial reference record; an empty pointer changes nothing.
  virtual void set_spatial_ref(std::shared_ptr<Spatial_ref> spatial_ref) = 0;
  virtual void set_geometry_storage(Geometry_storage storage) = 0;
  /// Read geometries are projected to it when it differs from the table's.
  virtual void set_output_spatial_reference(std::shared_ptr<Geometry::Spatial_reference> spatial_reference) = 0;
  virtual void set_default_z(boost::optional<double> z) = 0;
  virtual void set_oid_field(const std::string& name) = 0;
  /// The table a query reads, named (with the row's object id) in the
  /// message of a shape that cannot be read.
  virtual void set_source_table(const std::string& name) = 0;
  virtual void set_global_id_field(const std::string& name) = 0;
  virtual void set_editor_tracking_fields(const std::string& first, const std::string& second) = 0;
  virtual void set_table_to_write(const std::string& name) = 0;
  virtual void set_fields_to_write(const std::vector<std::string>& names) = 0;
  /// The statement neither reads nor writes object-id counters (nor do its
  /// triggers): the counter raises the connection holds back stay held
  /// when it runs, instead of being written first.
  virtual void set_leaves_id_counters() = 0;
  /// Result column `column` is the query's shape, null for the rows whose
  /// index box lies inside the search window (an id query the spatial index
  /// answers): such a row meets the envelope filter without its shape.
  virtual void set_shape_null_inside_window(int column) = 0;
  /// The query's rows, of two columns the first of which holds integers,
  /// come in no particular order: the first next reads them all, and they
  /// are served in the order of those integers (rows of equal ones as they
  /// came), the first `limit` of them (all for 0 or less), as an ORDER BY
  /// and LIMIT on the first column would give them. For the id query the
  /// spatial index answers, which SQLite would order by a sorter that
  /// allocates a block per row.
  virtual void set_rows_by_id(std::int64_t limit) = 0;

  /// An update of an edit view whose stored triggers are the engine's own:
  /// `writes.read` becomes the statement the caller binds, with the
  /// parameters of the view's update, and execute_edit_view_writes runs the
  /// update trigger's statements itself. Takes effect at the next prepare.
  virtual void set_edit_view_writes(Edit_view_writes writes) = 0;
  /// For a command with edit-view writes: does what the view's update with
  /// the bound values does (the rows, the write lock, the errors, changes()
  /// and last_insert_rowid()). `undo_on_failure`: a failure also takes back
  /// the version already ended (the view's update is one statement). False,
  /// with nothing written, when the schema changed since the statements
  /// were prepared or more than one current row matches: the caller then
  /// updates through the view.
  virtual bool execute_edit_view_writes(bool undo_on_failure) = 0;

  /// Prepares the statement (generating insert, update and delete SQL when
  /// the text is empty). The definition is not used (callers pass null).
  virtual void prepare(Type type, const Table_definition* table_definition) = 0;

  // Binds by SQLite's 1-based parameter index; SQLite failures throw the
  // translated code (24 for an index past the parameters).
  virtual void bind(int index, short value) = 0;
  virtual void bind(int index, int value) = 0;
  virtual void bind(int index, long long value) = 0;
  virtual void bind(int index, const boost::uuids::uuid& value) = 0;
  virtual void bind(int index, float value) = 0;
  virtual void bind(int index, double value) = 0;
  virtual void bind(int index, const std::string& value) = 0;
  virtual void bind(int index, const Byte_vector& value) = 0;
  virtual void bind(int index, const Common::Date_time& value) = 0;
  /// Writes the geometry's shape blob; returns the envelope of the shape.
  virtual Geometry::Envelope bind_geometry(int index, const std::shared_ptr<Geometry::Geometry>& geometry) = 0;
  /// The same after projecting from the map geometry's spatial reference.
  virtual Geometry::Envelope bind_map_geometry(int index, const Geometry::Map_geometry& map_geometry) = 0;
  virtual void bind_rows(std::vector<long long> ids) = 0;
  virtual void clear_bindings() = 0;

  virtual void execute() = 0;
  /// Runs this command's SQL, an insert that selects from
  /// "gdb_stored_rows(?1)", over the source query's rows from its first:
  /// the function's column "v<k>" holds the source's column columns[k] as
  /// stored, its rowid counts the rows from 0 (the SQL may run once for
  /// each batch of rows, the rowids going on across them). Only values that a typed copy
  /// as types[k] stores alike pass (integers in the type's range, reals,
  /// texts, braced upper-case GUID texts, nulls, from source columns of the
  /// same type). At a row with any other value, or any failure, the
  /// statement's writes are undone, the source is reset and -1 returned;
  /// else the rows copied. With `stop_at_refused` (for a connection that
  /// cannot undo, its journal off) the rows stop before such a row instead,
  /// the source left on it, and a failure throws. With `unique_global_ids`
  /// (not with `stop_at_refused`) every row's global id must be a braced
  /// upper-case GUID text, none twice; else the copy fails as above.
  virtual long long copy_stored_rows(Database_command& source, const std::vector<int>& columns,
                                     const std::vector<Value_type>& types, bool stop_at_refused,
                                     bool unique_global_ids) = 0;
  virtual void reset() = 0;
  /// Steps to the next row (keeping only rows that meet the search
  /// geometry); false at the end, and again until reset.
  virtual bool next() = 0;
  virtual bool is_on_row() const = 0;
  virtual bool is_null(int column) = 0;

  // Getters by 0-based column; a null column throws 55.
  virtual short get_as_int16(int column) = 0;
  virtual int get_as_int32(int column) = 0;
  virtual long long get_as_int64(int column) = 0;
  virtual Common::Date_time get_as_time(int column) = 0;
  /// Also throws 76 when the command is not on a row, 19 for a text that
  /// is no GUID.
  virtual boost::uuids::uuid get_as_guid(int column) = 0;
  virtual float get_as_float32(int column) = 0;
  virtual double get_as_float64(int column) = 0;
  virtual std::string get_as_text(int column) = 0;
  virtual Byte_vector get_as_bytes(int column) = 0;
  virtual std::shared_ptr<Spatial_ref> get_spatial_ref() = 0;
  /// The decoded shape (projected to the output spatial reference); empty
  /// for a NULL or zero-length column.
  virtual std::shared_ptr<Geometry::Geometry> get_as_geometry(int column) = 0;
  virtual boost::uuids::uuid get_global_id() = 0;
  virtual bool has_global_id() = 0;
  virtual long long get_row_id() = 0;
  virtual std::shared_ptr<Geometry::Spatial_reference> get_output_spatial_reference() = 0;
  virtual Value_type get_column_type(int column) = 0;
  /// The column of that name (exact, unquoted, object-id alias, qualified,
  /// case-insensitive, in that order); 42 when none matches.
  virtual Bound_row_value& operator[](const std::string& name) = 0;
  virtual std::vector<Field_definition> describe() = 0;
  virtual long long get_inserted_rowid() = 0;
  virtual std::shared_ptr<Database> get_database() = 0;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
