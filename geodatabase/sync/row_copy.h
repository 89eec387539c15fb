// Row copying between two geodatabases, as synchronisation moves rows: a
// prepared insert or update command on the target table, the loop that binds
// each row of a source cursor into it field by field and records the rows
// that fail as Sync_error records, global ids mapped to object ids, and SQL
// conditions over global ids. Free functions on the databases' thread,
// inside whatever transactions the caller holds.
#pragma once

#include <boost/optional.hpp>
#include <boost/uuid/uuid.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/core/database_command.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Cursor;
class Database;
class Field_definition;
class Table;
class Table_definition;
struct Sync_error;

/// Global ids paired with object ids; lookups take the first equal global id.
using Global_id_map = std::vector<std::pair<boost::uuids::uuid, long long>>;

/// How copy_rows treats the rows it copies.
struct Sync_properties {
  bool continue_on_error = false;    // a failed row is recorded and skipped
  bool check_pending_edits = false;  // rows whose global id is pending are refused (95)
  bool is_attachment = false;        // failures also name the parent (REL_GLOBALID)
  std::int16_t change_type = -1;     // the DataChangesDelta_type recorded in failures
  std::vector<boost::uuids::uuid> pending_global_ids;
};

/// A command on the database writing the fields to the table (names quoted
/// by the command), prepared as `type` (insert, update by object id, delete).
std::unique_ptr<Database_command> prepare_command(std::shared_ptr<Database> database,
                                                  const std::vector<std::string>& fields,
                                                  std::string global_id_field, std::string oid_field,
                                                  std::string spatial_index, const std::string& table,
                                                  Database_command::Type type);

/// Copies every row of the source (from its first row) through the command,
/// binding the target's fields in their order. Updating binds no object id
/// field but the row's mapped object id last, as the key, and skips rows
/// the map lacks; inserting takes object ids from *next_oid when given. A
/// row failing with geodatabase_error is recorded in `errors`; the copy
/// goes on after it when continue_on_error or for 95 (pending edits), else
/// the error passes on. Other exceptions pass on.
void copy_rows(Database_command& command, const Table_definition& target, Cursor& source,
               Sync_properties& properties, std::vector<Sync_error>& errors, std::shared_ptr<Database> database,
               bool update, long long* next_oid, boost::optional<Global_id_map&> id_map);

/// Copies every row of the source (from its first row) into the target
/// table of the database, many rows per statement, for copies in which any
/// failed row fails the whole copy (the delta of an upload): the first
/// failure passes on and nothing is recorded. The same values as copy_rows
/// inserting without a counter.
void copy_rows_in_batches(std::shared_ptr<Database> database, const Table_definition& target, Cursor& source);

/// Copies every row of the source (from its first row) into the table by
/// one INSERT … SELECT over the rows as stored (see
/// Database_command::copy_stored_rows) when a typed copy would store every
/// value alike. The object-id field takes `object_ids`, SQL over the rows'
/// rowid counting from 0 ("" copies the source's ids as stored); `columns`
/// and `values` (comma lists, or empty) name more columns and their SQL. The
/// rows copied, or -1 with nothing written when the fields or a value need
/// the copy value by value; with `stop_at_refused`, the rows before the
/// first refused one stay copied and the source is left on it. With
/// `unique_global_ids` (not with `stop_at_refused`), also -1 with nothing
/// written unless every row's global id is a braced upper-case GUID text
/// and none comes twice.
long long copy_stored_rows(std::shared_ptr<Database>& database, const Table_definition& target, Cursor& source,
                           const std::string& object_ids, const std::string& columns, const std::string& values,
                           bool stop_at_refused, bool unique_global_ids);

/// copy_rows inserting with the counter, many rows per statement through
/// the commands `make_batch` prepares for a number of rows (the fields'
/// parameters row after row); a statement that fails is undone by SQLite and
/// its rows go one by one through `single` (prepared as copy_rows wants),
/// each failure recorded as copy_rows records it.
void copy_rows_in_batches(Database_command& single,
                          const std::function<std::unique_ptr<Database_command>(std::size_t)>& make_batch,
                          const Table_definition& target, Cursor& source, Sync_properties& properties,
                          std::vector<Sync_error>& errors, long long& next_oid);

/// Binds the row's value of the field at `index` by the field's type.
void copy_field_value(Database_command& command, const Field_definition& field, Cursor& source, const int& index,
                      bool update, long long* next_oid);

/// The object id of the first pair with the global id; -1 without one.
long long get_oid(Global_id_map& map, const boost::uuids::uuid& global_id);

/// The fields' names in definition order, without the object-id and the
/// global-id field when asked.
std::vector<std::string> get_fields_to_copy(const Table_definition& definition, bool skip_oid, bool skip_global_id);

/// "field = '{…}'" (or "<>") for one id, "field in ('{…}',…)" (or "not in")
/// for several, "" for none; the field name is written as given.
std::string create_where_clause(const std::vector<boost::uuids::uuid>& ids, const std::string& field, bool positive);

/// (global id, object id) of the table's rows with those global ids, in
/// query order; no query for no ids.
Global_id_map get_row_ids(std::shared_ptr<Database>& database, const std::vector<boost::uuids::uuid>& ids,
                          const Table_definition& definition);

/// (global id, object id) of the rows (among the ids; all for none) with
/// local edits since the last acknowledged upload.
Global_id_map get_pending_edits(std::shared_ptr<Table> table, const std::string& first_field,
                                const std::string& second_field, const std::vector<boost::uuids::uuid>& ids);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
