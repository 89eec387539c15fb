// Row copying between geodatabases: one prepared command serves every row,
// each row only clears and re-binds its parameters and executes.
#include "geodatabase/sync/row_copy.h"

#include <algorithm>
#include <exception>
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
  if (field.empty()) return boost::uuids::uuid{};
  try {
    Bound_row_value& value = source[field];
    if (value.is_null()) return boost::uuids::uuid{};
    return static_cast<boost::uuids::uuid>(value);
  } catch (const geodatabase_error&) {
    return boost::uuids::uuid{};
  }
}

}  // namespace

std::unique_ptr<Database_command> prepare_command(std::shared_ptr<Database> database,
                                                  const std::vector<std::string>& fields,
                                                  std::string global_id_field, std::string oid_field,
                                                  std::string spatial_index, const std::string& table,
                                                  Database_command::Type type) {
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

// Binds the value by the field's type (the column already found).
void row_copy_bind_(Database_command& command, const Field_definition& field, const Bound_row_value& value,
                    int index, bool update, long long* next_oid) {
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
      if (update) break;
      if (next_oid != nullptr) {
        command.bind(index, *next_oid);
        ++*next_oid;
      } else {
        command.bind(index, static_cast<long long>(value));
      }
      break;
    case Value_type::blob:
      command.bind(index, static_cast<Byte_vector>(value));
      break;
    case Value_type::geometry: {
      command.set_spatial_ref(field.get_spatial_ref());
      command.set_geometry_storage(field.get_geometry_storage());
      // A shape the reader refuses, or one the field's grid cannot hold, is a
      // failed row like any other.
      try {
        command.bind_geometry(index, static_cast<std::shared_ptr<Geometry::Geometry>>(value));
      } catch (const geodatabase_error&) {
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
  std::vector<int> columns;
  columns.reserve(fields.size());
  for (const Field_definition& field : fields) {
    try {
      columns.push_back(source[field.get_name()].get_column());
    } catch (const geodatabase_error& e) {
      if (e.get_error() != field_not_found) throw;
      columns.push_back(-1);
    }
  }
  return columns;
}

}  // namespace

void copy_field_value(Database_command& command, const Field_definition& field, Cursor& source, const int& index,
                      bool update, long long* next_oid) {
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
  Global_id_map map = id_map ? *id_map : Global_id_map();
  const std::vector<Field_definition>& fields = target.get_fields_();
  const std::string global_id_field = target.get_field_name(Value_type::global_id);
  std::vector<boost::uuids::uuid> pending = properties.pending_global_ids;
  std::sort(pending.begin(), pending.end());
  source.reset();
  // Found on the first row: a cursor knows its columns once it has stepped.
  std::vector<int> columns;
  while (source.next()) {
    if (columns.empty()) columns = row_copy_columns_(fields, source);
    const boost::uuids::uuid global_id = source.get_global_id();
    const long long oid = get_oid(map, global_id);
    if (update && oid == -1) continue;
    try {
      command.clear_bindings();
      if (properties.check_pending_edits && std::binary_search(pending.begin(), pending.end(), global_id)) {
        throw geodatabase_error(delta_copy_error);
      }
      int index = 1;
      for (std::size_t k = 0; k < fields.size(); ++k) {
        const Field_definition& field = fields[k];
        const bool is_oid = field.get_type() == Value_type::object_id;
        if (is_oid && update) continue;
        if (is_oid && next_oid != nullptr) {
          row_copy_bind_(command, field, Bound_row_value(nullptr, -1), index, update, next_oid);
        } else {
          if (columns[k] < 0) throw geodatabase_error(field_not_found, field.get_name());
          const Bound_row_value value = source[columns[k]];
          if (is_oid || !value.is_null()) row_copy_bind_(command, field, value, index, update, next_oid);
        }
        ++index;
      }
      if (update) command.bind(index, oid);
      command.execute();
    } catch (const geodatabase_error& e) {
      std::string description = update ? "Update failure. " : "Insert error. ";
      description += e.get_additional_information();
      if (e.get_error() == delta_copy_error) description += row_copy_pending_text_;
      Sync_error error(row_copy_guid_or_nil_(source, global_id_field), e.get_error(), target.get_name(),
                       description, update ? oid : -1, properties.change_type, properties.is_attachment);
      if (properties.is_attachment) error.parent_global_id = row_copy_guid_or_nil_(source, "REL_GLOBALID");
      errors.push_back(std::move(error));
      if (!properties.continue_on_error && e.get_error() != delta_copy_error) throw;
    }
  }
}

long long get_oid(Global_id_map& map, const boost::uuids::uuid& global_id) {
  for (const auto& pair : map) {
    if (pair.first == global_id) return pair.second;
  }
  return -1;
}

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
  if (ids.empty()) return std::string();
  if (ids.size() == 1) {
    return field + (positive ? " = " : " <> ") + "'" + to_string(ids[0], Guid_option::braced) + "'";
  }
  std::string clause = field + (positive ? "" : " not ") + " in (";
  for (const boost::uuids::uuid& id : ids) clause += "'" + to_string(id, Guid_option::braced) + "',";
  clause.back() = ')';
  return clause;
}

Global_id_map get_row_ids(std::shared_ptr<Database>& database, const std::vector<boost::uuids::uuid>& ids,
                          const Table_definition& definition) {
  Global_id_map rows;
  if (ids.empty()) return rows;
  const std::string global_id = definition.get_field_name(Value_type::global_id);
  const std::string oid = definition.get_field_name(Value_type::object_id);
  const std::string condition = create_where_clause(ids, quote_name(global_id), true);
  if (condition.empty()) return rows;
  Cursor cursor = database->query("select distinct " + quote_name(oid) + ", " + quote_name(global_id) + " from " +
                                      quote_identifier(definition.get_name()) + " where " + condition,
                                  oid, global_id);
  while (cursor.next()) rows.emplace_back(cursor.get_global_id(), cursor.get_id());
  return rows;
}

Global_id_map get_pending_edits(std::shared_ptr<Table> table, const std::string& first_field,
                                const std::string& second_field, const std::vector<boost::uuids::uuid>& ids) {
  Global_id_map rows;
  Cursor cursor = table->get_all_edited_rows_(Difference_from::last_acknowledged_upload, boost::none,
                                              {first_field, second_field}, ids);
  while (cursor.next()) rows.emplace_back(cursor.get_global_id(), cursor.get_id());
  return rows;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
