// Row copying between geodatabases: one prepared command serves every row,
// each row only clears and re-binds its parameters and executes.
#include "geodatabase/sync/row_copy.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <new>
#include <stdexcept>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/table.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

const char row_copy_pending_text_[] =
    " There are pending edits on the feature. This feature will not be synchronized.";

// The row's value of the field as a GUID; nil when the row has no such
// column or a null one (the failure record must not fail itself).
boost::uuids::uuid row_copy_guid_or_nil_(Cursor& source, const std::string& field) {
  // An empty name is the case of a target without such a field. It is answered before the cursor
  // is asked.
  if (field.empty()) return boost::uuids::uuid{};
  try {
    Bound_row_value& value = source[field];
    if (value.is_null()) return boost::uuids::uuid{};
    return static_cast<boost::uuids::uuid>(value);
  } catch (const geodatabase_error&) {
    // Reached for a missing column and for a value that does not convert to a GUID. Letting the
    // exception out would hide the row's real error, which is just being recorded.
    return boost::uuids::uuid{};
  }
}

}  // namespace

std::unique_ptr<Database_command> prepare_command(std::shared_ptr<Database> database,
                                                  const std::vector<std::string>& fields,
                                                  std::string global_id_field, std::string oid_field,
                                                  std::string spatial_index, const std::string& table,
                                                  Database_command::Type type) {
  // No SQL text is given, so the command has to work from the fields, keys and table set here, and
  // these must be set before prepare(). The caller gets sole ownership of the command and can run
  // it for many rows.
  std::unique_ptr<Database_command> command = database->create_database_command_();
  command->set_fields_to_write(fields);
  command->set_global_id_field(global_id_field);
  command->set_oid_field(oid_field);
  command->set_spatial_index(spatial_index);
  command->set_table_to_write(table);
  command->prepare(type, nullptr);
  return command;
}

namespace {

// Binds the value (a cursor's column or a value read from one) by the
// field's type.
template <class Value>
void row_copy_bind_(Database_command& command, const Field_definition& field, const Value& value, int index,
                    bool update, long long* next_oid) {
  // The C++ type of the bound value follows the target's field, not the source's column. A type
  // with no case here binds nothing, and SQLite treats an unbound parameter as NULL.
  switch (field.get_type()) {
    case Value_type::int16:
      command.bind(index, static_cast<short>(value));
      break;
    case Value_type::int32:
      command.bind(index, static_cast<int>(value));
      break;
    case Value_type::int64:
      command.bind(index, static_cast<long long>(value));
      break;
    case Value_type::guid:
    case Value_type::global_id:
      command.bind(index, static_cast<boost::uuids::uuid>(value));
      break;
    case Value_type::float32:
      command.bind(index, static_cast<float>(value));
      break;
    case Value_type::float64:
      command.bind(index, static_cast<double>(value));
      break;
    case Value_type::date:
      command.bind(index, static_cast<Common::Date_time>(value));
      break;
    case Value_type::text:
    case Value_type::xml:
      command.bind(index, static_cast<std::string>(value));
      break;
    case Value_type::object_id:
      // An update never writes the object id as a field; copy_rows binds it as the last parameter,
      // after the fields.
      if (update) break;
      if (next_oid != nullptr) {
        command.bind(index, *next_oid);
        // The number is used up when it is bound, not when the row is stored. If the row given 100
        // then fails in copy_rows, the next one gets 101 and 100 stays unused.
        ++*next_oid;
      } else {
        command.bind(index, static_cast<long long>(value));
      }
      break;
    case Value_type::blob:
      command.bind(index, static_cast<Byte_vector>(value));
      break;
    case Value_type::geometry: {
      // The spatial reference and storage form are handed over before the shape, as they are what
      // bind_geometry has to write it with.
      command.set_spatial_ref(field.get_spatial_ref());
      command.set_geometry_storage(field.get_geometry_storage());
      // A shape the reader refuses, or one the field's grid cannot hold, is a
      // failed row like any other.
      try {
        command.bind_geometry(index, static_cast<std::shared_ptr<Geometry::Geometry>>(value));
      } catch (const geodatabase_error&) {
        // The order of the handlers matters. A geodatabase_error keeps its own code, running out
        // of memory is passed on and not turned into a failed row, and out_of_range must stand
        // before std::exception, its base class, or its code would be lost.
        throw;
      } catch (const std::bad_alloc&) {
        throw;
      } catch (const std::out_of_range& e) {
        throw geodatabase_error(value_out_of_range, field.get_name() + ": " + e.what());
      } catch (const std::exception& e) {
        throw geodatabase_error(data_type_mismatch, field.get_name() + ": " + e.what());
      }
      break;
    }
    default:
      break;
  }
}

// The source's column of each target field, found once; -1 for a field the
// source lacks (each row then fails with 42 naming it).
std::vector<int> row_copy_columns_(const std::vector<Field_definition>& fields, Cursor& source) {
  // Looking up names once and then reading by number saves a name search per field and row. The
  // result runs parallel to `fields`: entry k is the source column of field k.
  std::vector<int> columns;
  columns.reserve(fields.size());
  for (const Field_definition& field : fields) {
    try {
      columns.push_back(source[field.get_name()].get_column());
    } catch (const geodatabase_error& e) {
      // A missing field is noted as -1 and reported later, by the row that needs it; a different
      // error ends the copy at once.
      if (e.get_error() != field_not_found) throw;
      columns.push_back(-1);
    }
  }
  return columns;
}

}  // namespace

void copy_field_value(Database_command& command, const Field_definition& field, Cursor& source, const int& index,
                      bool update, long long* next_oid) {
  // In these two cases the source's object id is not wanted, so the column is not looked up and
  // the source need not have it. The empty value is a placeholder that row_copy_bind_ does not
  // read on this path.
  if (field.get_type() == Value_type::object_id && (update || next_oid != nullptr)) {
    row_copy_bind_(command, field, Bound_row_value(nullptr, -1), index, update, next_oid);
    return;
  }
  row_copy_bind_(command, field, source[field.get_name()], index, update, next_oid);
}

void copy_rows(Database_command& command, const Table_definition& target, Cursor& source,
               Sync_properties& properties, std::vector<Sync_error>& errors, std::shared_ptr<Database> database,
               bool update, long long* next_oid, boost::optional<Global_id_map&> id_map) {
  (void)database;
  // Without a map each global id resolves to -1: harmless for an insert, but an update would then
  // skip each row.
  Global_id_map map = id_map ? *id_map : Global_id_map();
  const std::vector<Field_definition>& fields = target.get_fields_();
  const std::string global_id_field = target.get_field_name(Value_type::global_id);
  std::vector<boost::uuids::uuid> pending = properties.pending_global_ids;
  // binary_search needs sorted input. The sort is done on a copy, so the caller's list keeps its
  // order.
  std::sort(pending.begin(), pending.end());
  source.reset();
  // Found on the first row: a cursor knows its columns once it has stepped.
  std::vector<int> columns;
  while (source.next()) {
    if (columns.empty()) columns = row_copy_columns_(fields, source);
    const boost::uuids::uuid global_id = source.get_global_id();
    const long long oid = get_oid(map, global_id);
    // An update for a row that has no local object id has nothing to change. It is skipped
    // silently, without an error record.
    if (update && oid == -1) continue;
    try {
      // SQLite keeps bindings from one execution to the next, and null values are not bound below.
      // Without this a null column would get the value of the row before it.
      command.clear_bindings();
      if (properties.check_pending_edits && std::binary_search(pending.begin(), pending.end(), global_id)) {
        // Thrown inside the try block so that a row with pending edits is recorded by the same
        // handler as a failed one.
        throw geodatabase_error(delta_copy_error);
      }
      int index = 1;
      for (std::size_t k = 0; k < fields.size(); ++k) {
        const Field_definition& field = fields[k];
        const bool is_oid = field.get_type() == Value_type::object_id;
        // The continue also skips ++index, so the object id takes up no parameter in an update.
        // With fields OBJECTID, Name and Age, Name is parameter 1, Age is 2 and the object id in
        // the condition is 3. The prepared statement must number its parameters the same way.
        if (is_oid && update) continue;
        if (is_oid && next_oid != nullptr) {
          row_copy_bind_(command, field, Bound_row_value(nullptr, -1), index, update, next_oid);
        } else {
          // The missing column becomes an error of this row, so with continue_on_error the copy
          // goes on and the following rows are recorded in the same way.
          if (columns[k] < 0) throw geodatabase_error(field_not_found, field.get_name());
          const Bound_row_value value = source[columns[k]];
          if (is_oid || !value.is_null()) row_copy_bind_(command, field, value, index, update, next_oid);
        }
        ++index;
      }
      // `index` now stands one past the last field, which is the place of the object id that
      // selects the row.
      if (update) command.bind(index, oid);
      command.execute();
    } catch (const geodatabase_error& e) {
      std::string description = update ? "Update failure. " : "Insert error. ";
      description += e.get_additional_information();
      if (e.get_error() == delta_copy_error) description += row_copy_pending_text_;
      // The record's object id is the local row for an update and -1 for an insert, where no local
      // row exists. The global id is read with the helper that cannot throw a geodatabase_error,
      // as the row may lack it.
      Sync_error error(row_copy_guid_or_nil_(source, global_id_field), e.get_error(), target.get_name(),
                       description, update ? oid : -1, properties.change_type, properties.is_attachment);
      if (properties.is_attachment) error.parent_global_id = row_copy_guid_or_nil_(source, "REL_GLOBALID");
      errors.push_back(std::move(error));
      // The record is stored before the error is thrown on, so the caller finds it in `errors`
      // either way. Pending edits are an expected outcome and do not stop the copy, whatever
      // continue_on_error says.
      if (!properties.continue_on_error && e.get_error() != delta_copy_error) throw;
    }
  }
}

namespace {

// "insert into T (fields) values (?, …), (?, …) …" for that many rows.
std::unique_ptr<Database_command> row_copy_batch_command_(const std::shared_ptr<Database>& database,
                                                          const Table_definition& target, const std::string& table,
                                                          std::size_t rows) {
  // Neither key is skipped, so the names match target.get_fields_() one for one. The callers
  // number their parameters by that list; leaving a field out here would shift the values into the
  // wrong columns.
  const std::vector<std::string> names = get_fields_to_copy(target, false, false);
  std::string columns;
  std::string one = "(";
  for (const std::string& name : names) {
    columns += (columns.empty() ? "" : ",") + quote_name(name);
    // A size above 1 means that a placeholder already follows the bracket. Three fields give
    // "(?,?,?)", and two rows of them "(?,?,?),(?,?,?)".
    one += one.size() > 1 ? ",?" : "?";
  }
  one += ")";
  std::string values;
  for (std::size_t k = 0; k < rows; ++k) values += (k > 0 ? "," : "") + one;
  std::unique_ptr<Database_command> command = database->create_database_command_();
  command->set_sql("insert into " + quote_name(table) + " (" + columns + ") values " + values);
  command->set_fields_to_write(names);
  command->set_global_id_field(target.get_field_name(Value_type::global_id));
  command->set_oid_field(target.get_field_name(Value_type::object_id));
  command->set_table_to_write(table);
  command->prepare(Database_command::insert, nullptr);
  return command;
}

}  // namespace

// Copies through one insert that selects from gdb_stored_rows, without binding the values of each
// row in this function. A result of -1 means this way does not fit the target or the source and
// nothing was written, so the caller must copy in another way; 0 is also the answer for a source
// without rows.
long long copy_stored_rows(std::shared_ptr<Database>& database, const Table_definition& target, Cursor& source,
                           const std::string& object_ids, const std::string& columns, const std::string& values,
                           bool stop_at_refused, bool unique_global_ids) {
  const std::vector<Field_definition>& fields = target.get_fields_();
  std::string names;
  std::string selected;
  std::vector<Value_type> types;
  std::vector<const Field_definition*> stored;
  for (const Field_definition& field : fields) {
    // Inside the switch, break leads on to the shared code that makes the field a stored column,
    // while continue goes straight to the next field. An object id is a stored column when
    // `object_ids` is empty; otherwise that expression supplies it. A field of a type not listed
    // makes the whole copy return -1.
    switch (field.get_type()) {
      case Value_type::object_id:
        if (object_ids.empty()) break;
        names += quote_name(field.get_name()) + ",";
        selected += object_ids + ",";
        continue;
      case Value_type::int16:
      case Value_type::int32:
      case Value_type::int64:
      case Value_type::float64:
      case Value_type::text:
      case Value_type::guid:
      case Value_type::global_id: break;
      default: return -1;
    }
    names += quote_name(field.get_name()) + ",";
    // The number counts stored columns, not fields. For an object id with the expression X
    // followed by Name and Code, the select list is "X,v0,v1". Entry n of `types` and of
    // `source_columns` describes column vn, so the lists must grow together.
    selected += "v" + std::to_string(types.size()) + ",";
    types.push_back(field.get_type());
    stored.push_back(&field);
  }
  names += columns;
  selected += values;
  if (names.empty() || selected.empty()) return -1;
  // The loop ends each entry with a comma, which joins on to the extra columns or values. With
  // none of these to follow, the last comma has to go.
  if (columns.empty()) names.pop_back();
  if (values.empty()) selected.pop_back();
  // The source's columns are known once it has stepped.
  source.reset();
  if (!source.next()) return 0;
  std::vector<int> source_columns;
  for (const Field_definition* field : stored) {
    try {
      source_columns.push_back(source[field->get_name()].get_column());
    } catch (const geodatabase_error& e) {
      if (e.get_error() != field_not_found) throw;
      // The source was already stepped to find its columns, so it is put back to the start before
      // the caller is told to use another way.
      source.reset();
      return -1;
    }
  }
  std::unique_ptr<Database_command> command = database->create_database_command_();
  command->set_sql("insert into " + quote_name(target.get_name()) + " (" + names + ") select " + selected +
                   " from gdb_stored_rows(?1)");
  // The SQL was set as text, but the table written to is still named separately, and both are set
  // before prepare().
  command->set_table_to_write(target.get_name());
  command->prepare(Database_command::insert, nullptr);
  return command->copy_stored_rows(source.get_command_(), source_columns, types, stop_at_refused, unique_global_ids);
}

void copy_rows_in_batches(std::shared_ptr<Database> database, const Table_definition& target, Cursor& source) {
  const std::vector<Field_definition>& fields = target.get_fields_();
  if (fields.empty()) return;
  // The delta's journal is off, nothing can be undone: a stored copy stops
  // before the first row it refuses, and the rows go on value by value from
  // there.
  const bool stored =
      copy_stored_rows(database, target, source, std::string(), std::string(), std::string(), true, false) >= 0;
  // A stored copy that has run to the end, or found no rows, leaves the cursor off a row and the
  // work is done. If the cursor still stands on a row, that is the one refused, and the loop below
  // begins with it.
  if (stored && !source.is_on_row()) return;
  // Well below SQLite's smallest limit of bound parameters.
  const std::size_t rows_per_statement = std::max<std::size_t>(1, std::min<std::size_t>(64, 999 / fields.size()));
  std::unique_ptr<Database_command> full;
  std::vector<std::vector<Row_value>> batch;
  // Writes the batch with a command made for exactly that many rows, then empties it. An exception
  // is not caught here: it ends the copy, and the delta with it.
  const auto write = [&](Database_command& command) {
    command.clear_bindings();
    for (std::size_t row = 0; row < batch.size(); ++row) {
      for (std::size_t k = 0; k < fields.size(); ++k) {
        const Row_value& value = batch[row][k];
        if (value.is_null()) continue;
        // Parameters run row by row from 1. With five fields, field index 1 of row index 2 is
        // parameter 2 * 5 + 1 + 1 = 12.
        row_copy_bind_(command, fields[k], value, static_cast<int>(row * fields.size() + k + 1), false, nullptr);
      }
    }
    command.execute();
    batch.clear();
  };
  if (!stored) source.reset();
  std::vector<int> columns;
  // After a partial stored copy the cursor is already on the row to take next; calling next()
  // first would lose it. Without a stored copy the cursor has just been reset and must be stepped.
  for (bool on_row = stored || source.next(); on_row; on_row = source.next()) {
    if (columns.empty()) columns = row_copy_columns_(fields, source);
    std::vector<Row_value> row;
    row.reserve(fields.size());
    for (std::size_t k = 0; k < fields.size(); ++k) {
      if (columns[k] < 0) throw geodatabase_error(field_not_found, fields[k].get_name());
      const Bound_row_value value = source[columns[k]];
      // The batch is written after the cursor has moved on, so each value is taken into a
      // Row_value that does not depend on the current row.
      row.push_back(value.is_null() ? Row_value() : Row_value(value));
    }
    batch.push_back(std::move(row));
    if (batch.size() == rows_per_statement) {
      // The statement for a full batch is prepared at the first full batch and used again for the
      // later ones.
      if (!full) full = row_copy_batch_command_(database, target, target.get_name(), rows_per_statement);
      write(*full);
    }
  }
  // The remainder needs a statement of its own size. With 64 rows per statement, 150 rows make two
  // full batches and one of 22.
  if (!batch.empty()) write(*row_copy_batch_command_(database, target, target.get_name(), batch.size()));
}

namespace {

// The value of the row's column as the field keeps it; what other layers
// refuse of a shape is a failed row, as when it is bound.
Row_value row_copy_read_(const Field_definition& field, const Bound_row_value& value) {
  // Reads a value with the same translation of errors as the geometry binding, because here a
  // shape is already read when the row joins the batch, long before it is bound.
  if (value.is_null()) return Row_value();
  try {
    return Row_value(value);
  } catch (const geodatabase_error&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::out_of_range& e) {
    throw geodatabase_error(value_out_of_range, field.get_name() + ": " + e.what());
  } catch (const std::exception& e) {
    throw geodatabase_error(data_type_mismatch, field.get_name() + ": " + e.what());
  }
}

boost::uuids::uuid row_copy_guid_of_(const std::vector<Row_value>& values, int index) {
  // The counterpart of row_copy_guid_or_nil_ for a row held in a batch: the cursor has moved on,
  // so the GUID comes from the kept values. An index of -1 stands for a target without that field.
  if (index < 0 || values[static_cast<std::size_t>(index)].is_null()) return boost::uuids::uuid{};
  try {
    return static_cast<boost::uuids::uuid>(values[static_cast<std::size_t>(index)]);
  } catch (const geodatabase_error&) {
    return boost::uuids::uuid{};
  }
}

}  // namespace

// Inserts rows in batches but still reports failures row by row. Rows are read, numbered from
// next_oid and collected; flush writes them in one statement and falls back to `single` when that
// fails. `single` and the commands from make_batch must take their parameters in the order of the
// target's fields, object id included.
void copy_rows_in_batches(Database_command& single, const std::function<std::unique_ptr<Database_command>(std::size_t)>& make_batch,
                          const Table_definition& target, Cursor& source, Sync_properties& properties,
                          std::vector<Sync_error>& errors, long long& next_oid) {
  const std::vector<Field_definition>& fields = target.get_fields_();
  if (fields.empty()) return;
  // Between 1 and 64 rows, held to 999 parameters in a statement: 10 fields give 64 rows, 40
  // fields give 24, and 1200 fields give 0, which is raised to 1.
  const std::size_t rows_per_statement = std::max<std::size_t>(1, std::min<std::size_t>(64, 999 / fields.size()));
  int oid_index = -1;
  int global_id_index = -1;
  int parent_index = -1;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    // The first field of the type counts. An index that stays at -1 means the target has no such
    // field, and the code below tests for that.
    if (fields[k].get_type() == Value_type::object_id && oid_index < 0) oid_index = static_cast<int>(k);
    if (fields[k].get_type() == Value_type::global_id && global_id_index < 0) global_id_index = static_cast<int>(k);
    if (iequals(fields[k].get_name(), "REL_GLOBALID")) parent_index = static_cast<int>(k);
  }
  const std::string global_id_field = target.get_field_name(Value_type::global_id);
  std::vector<boost::uuids::uuid> pending = properties.pending_global_ids;
  std::sort(pending.begin(), pending.end());
  const auto record = [&](const geodatabase_error& e, const boost::uuids::uuid& global_id,
                          const boost::uuids::uuid& parent) {
    std::string description = "Insert error. " + e.get_additional_information();
    if (e.get_error() == delta_copy_error) description += row_copy_pending_text_;
    Sync_error error(global_id, e.get_error(), target.get_name(), description, -1, properties.change_type,
                     properties.is_attachment);
    if (properties.is_attachment) error.parent_global_id = parent;
    errors.push_back(std::move(error));
    // The record is already in `errors` when this throws. The throw comes from inside a handler,
    // so the try block beside that handler does not catch it and the copy ends.
    if (!properties.continue_on_error && e.get_error() != delta_copy_error) throw e;
  };
  const auto bind_row = [&](Database_command& command, const std::vector<Row_value>& values, std::size_t row) {
    for (std::size_t k = 0; k < fields.size(); ++k) {
      // A null is left unbound, which SQLite stores as NULL. This relies on clear_bindings()
      // having been called before the first row of the statement is bound.
      if (values[k].is_null()) continue;
      row_copy_bind_(command, fields[k], values[k], static_cast<int>(row * fields.size() + k + 1), false, nullptr);
    }
  };
  std::unique_ptr<Database_command> full;
  std::vector<std::vector<Row_value>> batch;
  const auto flush = [&] {
    bool written = false;
    try {
      // The full-size command is kept for later batches, while a smaller one lives for this call.
      // A geodatabase_error from make_batch is caught as well and leads to the single inserts.
      if (batch.size() == rows_per_statement && !full) full = make_batch(rows_per_statement);
      std::unique_ptr<Database_command> rest;
      if (batch.size() != rows_per_statement) rest = make_batch(batch.size());
      Database_command& command = rest ? *rest : *full;
      command.clear_bindings();
      for (std::size_t row = 0; row < batch.size(); ++row) bind_row(command, batch[row], row);
      command.execute();
      written = true;
    } catch (const geodatabase_error&) {
      // SQLite undid the statement; the rows go one by one to find which.
    }
    // If one row of 64 is refused, the single inserts store the other 63 and record that one,
    // provided continue_on_error is set. Without it, the first failure throws from record and the
    // rows after it are not tried. The object ids given out earlier are kept, so the refused row
    // leaves a gap.
    if (!written) {
      for (const std::vector<Row_value>& values : batch) {
        try {
          single.clear_bindings();
          bind_row(single, values, 0);
          single.execute();
        } catch (const geodatabase_error& e) {
          record(e, row_copy_guid_of_(values, global_id_index), row_copy_guid_of_(values, parent_index));
        }
      }
    }
    batch.clear();
  };
  source.reset();
  std::vector<int> columns;
  while (source.next()) {
    if (columns.empty()) columns = row_copy_columns_(fields, source);
    const boost::uuids::uuid global_id = source.get_global_id();
    try {
      if (properties.check_pending_edits && std::binary_search(pending.begin(), pending.end(), global_id)) {
        throw geodatabase_error(delta_copy_error);
      }
      std::vector<Row_value> values;
      values.reserve(fields.size());
      for (std::size_t k = 0; k < fields.size(); ++k) {
        // An empty value holds the place of the object id, so that positions in `values` still
        // match the fields. The source's own object id is not read.
        if (static_cast<int>(k) == oid_index) {
          values.emplace_back();
          continue;
        }
        if (columns[k] < 0) throw geodatabase_error(field_not_found, fields[k].get_name());
        values.push_back(row_copy_read_(fields[k], source[columns[k]]));
      }
      // The number is given once the whole row has been read. From 50 on, a good row gets 50, a
      // row with pending edits gets none, and the next good row gets 51.
      if (oid_index >= 0) values[static_cast<std::size_t>(oid_index)] = Row_value(next_oid++);
      batch.push_back(std::move(values));
    } catch (const geodatabase_error& e) {
      // The cursor is still on this row, so the GUIDs are read from it directly. Such a record can
      // come ahead of those of earlier rows that are still waiting in the batch, so `errors` need
      // not follow the order of the source.
      record(e, row_copy_guid_or_nil_(source, global_id_field), row_copy_guid_or_nil_(source, "REL_GLOBALID"));
      continue;
    }
    // Outside the try block on purpose: an error thrown by flush has been recorded already, and
    // the handler above would record it again under the current row.
    if (batch.size() == rows_per_statement) flush();
  }
  // Writes what is left after the last full batch; an empty batch would ask make_batch for a
  // statement with no rows.
  if (!batch.empty()) flush();
}

// A linear search in which the first pair wins if a global id occurs twice. The result -1 for an
// unknown id is what copy_rows tests for, so -1 must not be used as a real object id in a map.
long long get_oid(Global_id_map& map, const boost::uuids::uuid& global_id) {
  for (const auto& pair : map) {
    if (pair.first == global_id) return pair.second;
  }
  return -1;
}

// The order of the definition is kept, which is what lets parameters be numbered by position.
std::vector<std::string> get_fields_to_copy(const Table_definition& definition, bool skip_oid, bool skip_global_id) {
  std::vector<std::string> names;
  for (const Field_definition& field : definition.get_fields_()) {
    if (skip_oid && field.get_type() == Value_type::object_id) continue;
    if (skip_global_id && field.get_type() == Value_type::global_id) continue;
    names.push_back(field.get_name());
  }
  return names;
}

std::string create_where_clause(const std::vector<boost::uuids::uuid>& ids, const std::string& field, bool positive) {
  // An empty list gives no condition at all, not one that matches nothing, so callers have to deal
  // with it before adding a "where".
  if (ids.empty()) return std::string();
  if (ids.size() == 1) {
    return field + (positive ? " = " : " <> ") + "'" + to_string(ids[0], Guid_option::braced) + "'";
  }
  // The field goes into the text as given, so the caller quotes it where needed. Each id adds a
  // trailing comma, and the last one is overwritten by the closing bracket: two ids end as "in
  // ('{…}','{…}')".
  std::string clause = field + (positive ? "" : " not ") + " in (";
  for (const boost::uuids::uuid& id : ids) clause += "'" + to_string(id, Guid_option::braced) + "',";
  clause.back() = ')';
  return clause;
}

Global_id_map get_row_ids(std::shared_ptr<Database>& database, const std::vector<boost::uuids::uuid>& ids,
                          const Table_definition& definition) {
  Global_id_map rows;
  // Returns before any SQL is made, since an empty condition would leave the query ending in
  // "where".
  if (ids.empty()) return rows;
  const std::string global_id = definition.get_field_name(Value_type::global_id);
  const std::string oid = definition.get_field_name(Value_type::object_id);
  const std::string condition = create_where_clause(ids, quote_name(global_id), true);
  if (condition.empty()) return rows;
  // Ids without a row in the table are missing from the result, and get_oid then answers -1 for
  // them.
  Cursor cursor = database->query("select distinct " + quote_name(oid) + ", " + quote_name(global_id) + " from " +
                                      quote_identifier(definition.get_name()) + " where " + condition,
                                  oid, global_id);
  while (cursor.next()) rows.emplace_back(cursor.get_global_id(), cursor.get_id());
  return rows;
}

Global_id_map get_pending_edits(std::shared_ptr<Table> table, const std::string& first_field,
                                const std::string& second_field, const std::vector<boost::uuids::uuid>& ids) {
  Global_id_map rows;
  // Pairs of global id and object id for rows edited since the last acknowledged upload, so edits
  // already sent but not yet acknowledged still count as pending.
  Cursor cursor = table->get_all_edited_rows_(Difference_from::last_acknowledged_upload, boost::none,
                                              {first_field, second_field}, ids);
  while (cursor.next()) rows.emplace_back(cursor.get_global_id(), cursor.get_id());
  return rows;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
