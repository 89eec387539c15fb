#include "geodatabase/storage/sqlite_command.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/deferred_id_counters.h"
#include "geodatabase/storage/sqlite_failure.h"
#include "geodatabase/storage/statement_cache.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// The editor name of edits made without a user; editor-tracking columns
// holding it read as empty.
const char anonymous_editor_[] = "Kaldo_Anonymous";
// The SQL error that gdb_transaction_time() sets when the clock is behind.
const char sqlite_command_last_write_time_message_[] = "Last write time is later than the transaction time";
// SQLite takes binds only before a statement's first step, or after its
// reset: a command is reused by clear_bindings (or reset) between runs.
const char sqlite_command_bound_after_run_[] = "the command has run: it is bound again after clear_bindings or reset";
constexpr std::size_t column_map_buckets_ = 10;

// The name of a result column as the engine knows it.
std::string column_name_(sqlite3_stmt* statement, int column) {
  const char* raw = sqlite3_column_name(statement, column);
  std::string name = raw != nullptr ? raw : "";
  return is_placeholder(name) ? read_placeholder(name) : name;
}

}  // namespace

Sqlite_command::Sqlite_command(std::shared_ptr<Database> db, sqlite3* connection, Statement_cache* statements,
                               Deferred_id_counters* counters)
    : database_(std::move(db)),
      connection_(connection),
      statements_(statements),
      counters_(counters),
      column_map_(column_map_buckets_) {}

Sqlite_command::~Sqlite_command() {
  release_statement_();
  finalize_edit_view_writes_();
  if (!delete_ids_table_.empty() && !database_->is_closed_()) {
    // The staging table goes with its command; if SQLite refuses (another
    // statement still reads), the connection drops it when it closes.
    const std::string sql = "drop table if exists temp." + delete_ids_table_;
    sqlite3_exec(connection_, sql.c_str(), nullptr, nullptr, nullptr);
  }
}

void Sqlite_command::set_oid_field(const std::string& name) { object_id_field_ = unquote_name(name); }

void Sqlite_command::set_global_id_field(const std::string& name) { global_id_field_ = unquote_name(name); }

void Sqlite_command::set_editor_tracking_fields(const std::string& first, const std::string& second) {
  editor_tracking_field_1_ = first;
  editor_tracking_field_2_ = second;
}

void Sqlite_command::release_statement_() {
  if (statement_ == nullptr) return;
  // A statement alive keeps the connection from closing, so its cache is
  // still there to take it.
  if (cacheable_) {
    statements_->give_back(statement_, schema_changes_);
  } else {
    sqlite3_finalize(statement_);
  }
  statement_ = nullptr;
  cacheable_ = false;
  declared_types_.clear();
  clear_rows_by_id_();
  if (replay_ != nullptr) {
    sqlite3_finalize(replay_);
    replay_ = nullptr;
  }
}

void Sqlite_command::prepare(Type type, const Table_definition*) {
  type_ = type;
  if (sql_.empty() && (type == insert || type == update || type == remove)) generate_sql_();
  release_statement_();
  finalize_edit_view_writes_();
  if (type == query) {
    statement_ = statements_->take(sql_);
    if (statement_ != nullptr) {
      cacheable_ = true;
      schema_changes_ = statements_->get_schema_changes();
      if (!spatial_index_.empty()) bind_index_parameters_(true);
      return;
    }
  }
  const char* tail = nullptr;
  // A query's statement may stay prepared in the cache for long: SQLite
  // then keeps it out of the connection's small lookaside memory.
  const std::string& text = edit_view_writes_.read.empty() ? sql_ : edit_view_writes_.read;
  const int rc = sqlite3_prepare_v3(connection_, text.c_str(), static_cast<int>(text.size()) + 1,
                                    type == query ? SQLITE_PREPARE_PERSISTENT : 0, &statement_, &tail);
  if (rc != SQLITE_OK) throw geodatabase_error(rc, statement_failure_text(connection_, rc, text));
  if (tail != nullptr && *tail != '\0') {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    throw geodatabase_error(multiple_statements, text);
  }
  if (statement_ == nullptr) throw geodatabase_error(no_statement, text);
  if (!edit_view_writes_.read.empty()) prepare_edit_view_writes_();
  // A query that writes (a schema change above all) runs anew each time.
  cacheable_ = type == query && sqlite3_stmt_readonly(statement_) != 0;
  schema_changes_ = statements_->get_schema_changes();
  if (!spatial_index_.empty()) bind_index_parameters_(true);
}

void Sqlite_command::throw_bind_error_(int rc) {
  const char* what = rc == SQLITE_MISUSE && row_state_ != ready_ ? sqlite_command_bound_after_run_ : nullptr;
  throw geodatabase_error(rc, statement_failure_text(connection_, rc, sql_, what));
}

void Sqlite_command::bind(int index, short value) { check_bind_(sqlite3_bind_int(statement_, index, value)); }
void Sqlite_command::bind(int index, int value) { check_bind_(sqlite3_bind_int(statement_, index, value)); }
void Sqlite_command::bind(int index, long long value) {
  check_bind_(sqlite3_bind_int64(statement_, index, value));
}
void Sqlite_command::bind(int index, const boost::uuids::uuid& value) {
  bind(index, to_string(value, Guid_option::braced));
}
void Sqlite_command::bind(int index, float value) {
  check_bind_(sqlite3_bind_double(statement_, index, static_cast<double>(value)));
}
void Sqlite_command::bind(int index, double value) { check_bind_(sqlite3_bind_double(statement_, index, value)); }
void Sqlite_command::bind(int index, const std::string& value) {
  check_bind_(sqlite3_bind_text64(statement_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}
void Sqlite_command::bind(int index, const Byte_vector& value) {
  if (value.empty()) {
    check_bind_(sqlite3_bind_null(statement_, index));
    return;
  }
  check_bind_(sqlite3_bind_blob64(statement_, index, value.data(), value.size(), SQLITE_TRANSIENT));
}
void Sqlite_command::bind(int index, const Common::Date_time& value) {
  check_bind_(sqlite3_bind_double(statement_, index, value.to_julian_date()));
}

void Sqlite_command::clear_bindings() {
  reset();
  sqlite3_clear_bindings(statement_);
  search_geometry_.reset();
}

void Sqlite_command::reset() {
  sqlite3_reset(statement_);
  if (replay_ != nullptr) sqlite3_reset(replay_);
  replayed_ = false;
  row_state_ = ready_;
}

geodatabase_error Sqlite_command::step_error_(int rc) {
  const char* message = sqlite3_errmsg(connection_);
  if (message != nullptr && std::string(message) == sqlite_command_last_write_time_message_) {
    return geodatabase_error(last_write_time_in_future);
  }
  return geodatabase_error(rc, statement_failure_text(connection_, rc, sql_));
}

void Sqlite_command::throw_step_error_(int rc) { throw step_error_(rc); }

void Sqlite_command::execute() {
  if (!leaves_id_counters_) counters_->write();
  if (row_ids_.empty()) {
    const int rc = sqlite3_step(statement_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw_step_error_(rc);
    row_state_ = done_;
    return;
  }
  const std::vector<long long> ids = std::move(row_ids_);
  row_ids_.clear();
  for (long long id : ids) {
    bind(1, id);
    const int rc = sqlite3_step(statement_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw_step_error_(rc);
    row_state_ = done_;
    clear_bindings();
  }
}

bool Sqlite_command::next() {
  if (row_state_ == done_) return false;
  if (!leaves_id_counters_) counters_->write();
  if (rows_by_id_) return next_by_id_();
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_DONE) {
    row_state_ = done_;
    return false;
  }
  if (rc != SQLITE_ROW) throw_step_error_(rc);
  row_state_ = row_;
  current_row_geometry_.reset();
  if (column_map_.empty()) build_column_map_();
  if (search_geometry_ || !search_envelopes_.empty()) return passes_post_filter_();
  return true;
}

bool Sqlite_command::next_by_id_() {
  if (row_state_ == ready_) {
    // SQLite does all its work for the rows here, as it would fill its
    // sorter at the first step: the same failures, at the same call.
    clear_rows_by_id_();
    // With a limit, a heap of the first rows read so far (the last of them
    // on top): a wide window with a small limit holds no more rows than it.
    const bool limited = rows_by_id_limit_ > 0;
    const std::size_t most = limited && static_cast<std::uint64_t>(rows_by_id_limit_) < SIZE_MAX
                                 ? static_cast<std::size_t>(rows_by_id_limit_)
                                 : SIZE_MAX;
    // A hundred rows fit without the vector growing.
    if (rows_by_id_read_.capacity() == 0) rows_by_id_read_.reserve(std::min<std::size_t>(most, 128));
    const auto first = [](const Row_by_id_& a, const Row_by_id_& b) {
      return a.id < b.id || (a.id == b.id && a.order < b.order);
    };
    std::size_t order = 0;
    int rc;
    try {
      while ((rc = sqlite3_step(statement_)) == SQLITE_ROW) {
        const Row_by_id_ row{sqlite3_column_int64(statement_, 0), order++, nullptr};
        if (rows_by_id_read_.size() == most) {
          // After the last kept: never among the first.
          if (!first(row, rows_by_id_read_.front())) continue;
          std::pop_heap(rows_by_id_read_.begin(), rows_by_id_read_.end(), first);
          sqlite3_value_free(rows_by_id_read_.back().second);
          rows_by_id_read_.back() = row;
        } else {
          rows_by_id_read_.push_back(row);
        }
        if (sqlite3_column_type(statement_, 1) != SQLITE_NULL) {
          rows_by_id_read_.back().second = sqlite3_value_dup(sqlite3_column_value(statement_, 1));
          if (rows_by_id_read_.back().second == nullptr) throw geodatabase_error(SQLITE_NOMEM, sql_);
        }
        if (limited) std::push_heap(rows_by_id_read_.begin(), rows_by_id_read_.end(), first);
      }
    } catch (...) {
      // Run again from the start at the next call.
      sqlite3_reset(statement_);
      clear_rows_by_id_();
      throw;
    }
    if (rc != SQLITE_DONE) {
      clear_rows_by_id_();
      throw_step_error_(rc);
    }
    if (limited) {
      std::sort_heap(rows_by_id_read_.begin(), rows_by_id_read_.end(), first);
    } else {
      std::sort(rows_by_id_read_.begin(), rows_by_id_read_.end(), first);
    }
  }
  if (!step_by_id_()) return false;
  if (column_map_.empty()) build_column_map_();
  if (search_geometry_ || !search_envelopes_.empty()) return passes_post_filter_();
  return true;
}

bool Sqlite_command::step_by_id_() {
  current_row_geometry_.reset();
  if (replayed_) sqlite3_reset(replay_);
  replayed_ = false;
  if (next_row_by_id_ >= rows_by_id_read_.size()) {
    row_state_ = done_;
    return false;
  }
  ++next_row_by_id_;
  row_state_ = row_;
  return true;
}

sqlite3_stmt* Sqlite_command::row_statement_() {
  if (!on_row_by_id_()) return statement_;
  if (!replayed_) {
    static const char replay_sql[] = "select ?1, ?2";
    if (replay_ == nullptr) {
      const int rc = sqlite3_prepare_v3(connection_, replay_sql, -1, 0, &replay_, nullptr);
      if (rc != SQLITE_OK) throw geodatabase_error(rc, statement_failure_text(connection_, rc, replay_sql));
    }
    const Row_by_id_& row = rows_by_id_read_[next_row_by_id_ - 1];
    sqlite3_reset(replay_);
    int rc = sqlite3_bind_int64(replay_, 1, row.id);
    if (rc == SQLITE_OK) {
      rc = row.second != nullptr ? sqlite3_bind_value(replay_, 2, row.second) : sqlite3_bind_null(replay_, 2);
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(replay_);
    if (rc != SQLITE_ROW) throw geodatabase_error(rc, statement_failure_text(connection_, rc, replay_sql));
    replayed_ = true;
  }
  return replay_;
}

void Sqlite_command::clear_rows_by_id_() {
  if (replayed_) sqlite3_reset(replay_);
  replayed_ = false;
  for (const Row_by_id_& row : rows_by_id_read_) sqlite3_value_free(row.second);
  rows_by_id_read_.clear();
  next_row_by_id_ = 0;
}

void Sqlite_command::build_column_map_() {
  const int count = sqlite3_column_count(statement_);
  for (int i = 0; i < count; ++i) {
    const std::string name = column_name_(statement_, i);
    column_map_.emplace(name, Bound_row_value(this, i));
    const Value_type type = get_type(sqlite3_column_decltype(statement_, i));
    if (type == Value_type::geometry || i == shape_inside_window_column_) {
      geometry_column_ = i;
    } else if (type == Value_type::global_id) {
      global_id_column_ = i;
    } else if (type == Value_type::guid && iequals(name, global_id_field_)) {
      global_id_column_ = i;
    } else if (type == Value_type::object_id) {
      object_id_column_ = i;
    } else if (iequals(name, object_id_field_)) {
      object_id_column_ = i;
    } else if (iequals(name, editor_tracking_field_2_)) {
      editor_tracking_column_2_ = i;
    } else if (iequals(name, editor_tracking_field_1_)) {
      editor_tracking_column_1_ = i;
    }
  }
}

bool Sqlite_command::is_null(int column) {
  if (on_row_by_id_() && (column == 0 || column == 1)) {
    return column == 1 && rows_by_id_read_[next_row_by_id_ - 1].second == nullptr;
  }
  return sqlite3_column_type(row_statement_(), column) == SQLITE_NULL;
}

void Sqlite_command::require_not_null_(int column) {
  if (is_null(column)) throw geodatabase_error(null_row_value, column_name_(statement_, column));
}

sqlite3_value* Sqlite_command::non_null_number_(int column) {
  sqlite3_value* value = sqlite3_column_value(row_statement_(), column);
  const int type = sqlite3_value_type(value);
  if (type == SQLITE_NULL) throw geodatabase_error(null_row_value, column_name_(statement_, column));
  // SQLite would read its bytes as a text and give 0 for most.
  if (type == SQLITE_BLOB) throw_unreadable_value_(column, "A blob is not a number.");
  return value;
}

short Sqlite_command::get_as_int16(int column) {
  return static_cast<short>(sqlite3_value_int(non_null_number_(column)));
}

int Sqlite_command::get_as_int32(int column) {
  return sqlite3_value_int(non_null_number_(column));
}

long long Sqlite_command::get_as_int64(int column) {
  if (column == 0 && on_row_by_id_()) return rows_by_id_read_[next_row_by_id_ - 1].id;
  return sqlite3_value_int64(non_null_number_(column));
}

Common::Date_time Sqlite_command::get_as_time(int column) {
  return Common::Date_time::from_julian_date(sqlite3_value_double(non_null_number_(column)));
}

boost::uuids::uuid Sqlite_command::get_as_guid(int column) {
  require_not_null_(column);
  if (row_state_ != row_) throw geodatabase_error(cursor_not_on_row);
  try {
    // Read in place: every row a copy or an id map reads parses one.
    if (column != editor_tracking_column_1_ && column != editor_tracking_column_2_) {
      sqlite3_stmt* row = row_statement_();
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
      if (text == nullptr) return from_string(std::string());
      return from_string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, column)));
    }
    return from_string(get_as_text(column));
  } catch (const std::runtime_error&) {
    throw_unreadable_value_(column, "Corrupted GUID.");
  }
}

void Sqlite_command::throw_unreadable_value_(int column, const std::string& what) {
  // Asked of the prepared statement, which knows where its columns come
  // from (for rows by id, the row's values come from another statement).
  const char* origin_table = sqlite3_column_table_name(statement_, column);
  const char* origin_field = sqlite3_column_origin_name(statement_, column);
  const std::string field = origin_field != nullptr ? origin_field : column_name_(statement_, column);
  if (origin_table == nullptr && source_table_.empty()) {
    throw geodatabase_error(data_type_mismatch, what + " Field: " + field);
  }
  const std::string table = source_table_.empty() ? std::string(origin_table) : source_table_;
  const boost::optional<long long> id = row_object_id_(origin_table != nullptr ? origin_table : table.c_str());
  throw corrupt_value_error(what, table, id ? &*id : nullptr, field, database_->get_file());
}

boost::optional<long long> Sqlite_command::row_object_id_(const char* table) {
  int id_column = object_id_column_;
  const int count = sqlite3_column_count(statement_);
  for (int i = 0; id_column < 0 && i < count; ++i) {
    const char* origin = sqlite3_column_table_name(statement_, i);
    const char* name = sqlite3_column_origin_name(statement_, i);
    if (origin == nullptr || name == nullptr || !iequals(origin, table)) continue;
    // An INTEGER PRIMARY KEY column is the row id.
    const char* declared = nullptr;
    int primary_key = 0;
    if (sqlite3_table_column_metadata(connection_, sqlite3_column_database_name(statement_, i), origin, name, &declared,
                                      nullptr, nullptr, &primary_key, nullptr) == SQLITE_OK &&
        primary_key != 0 && declared != nullptr && iequals(declared, "integer")) {
      id_column = i;
    }
  }
  if (id_column < 0) return boost::none;
  try {
    if (is_null(id_column)) return boost::none;
    return get_as_int64(id_column);
  } catch (const geodatabase_error&) {
    // Not among the values a row by id keeps: the row is not named.
    return boost::none;
  }
}

float Sqlite_command::get_as_float32(int column) {
  return static_cast<float>(sqlite3_value_double(non_null_number_(column)));
}

double Sqlite_command::get_as_float64(int column) {
  return sqlite3_value_double(non_null_number_(column));
}

std::string Sqlite_command::get_as_text(int column) {
  require_not_null_(column);
  sqlite3_stmt* row = row_statement_();
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
  std::string result(text != nullptr ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, column)));
  if ((column == editor_tracking_column_1_ || column == editor_tracking_column_2_) &&
      iequals(result, anonymous_editor_)) {
    result.clear();
  }
  return result;
}

Byte_vector Sqlite_command::get_as_bytes(int column) {
  require_not_null_(column);
  sqlite3_stmt* row = row_statement_();
  const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(row, column));
  const int size = sqlite3_column_bytes(row, column);
  if (bytes == nullptr || size <= 0) return {};
  return Byte_vector(bytes, bytes + size);
}

Value_type Sqlite_command::get_column_type(int column) {
  if (column == object_id_column_) return Value_type::object_id;
  if (column == global_id_column_) return Value_type::global_id;
  if (column == geometry_column_) return Value_type::geometry;
  // Asked for every value a row is read by: the declared types, which a
  // prepared statement keeps, are parsed once.
  if (declared_types_.empty()) {
    const int count = sqlite3_column_count(statement_);
    declared_types_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) declared_types_.push_back(get_type(sqlite3_column_decltype(statement_, i)));
  }
  const Value_type declared = column >= 0 && static_cast<std::size_t>(column) < declared_types_.size()
                                  ? declared_types_[static_cast<std::size_t>(column)]
                                  : get_type(sqlite3_column_decltype(statement_, column));
  if (declared != Value_type::none) {
    // A stored blob never reads as a number, whatever its column declares.
    const bool number = declared == Value_type::int16 || declared == Value_type::int32 ||
                        declared == Value_type::int64 || declared == Value_type::float32 ||
                        declared == Value_type::float64 || declared == Value_type::date;
    if (number && row_state_ == row_ && !(column == 0 && on_row_by_id_()) &&
        sqlite3_column_type(row_statement_(), column) == SQLITE_BLOB) {
      return Value_type::blob;
    }
    return declared;
  }
  switch (sqlite3_column_type(row_statement_(), column)) {
    case SQLITE_INTEGER: return Value_type::int64;
    case SQLITE_FLOAT: return Value_type::float64;
    case SQLITE_TEXT: return Value_type::text;
    case SQLITE_BLOB: return Value_type::blob;
    default: return Value_type::none;
  }
}

Bound_row_value& Sqlite_command::operator[](const std::string& name) {
  auto exact = column_map_.find(name);
  if (exact != column_map_.end()) return exact->second;
  const std::string unquoted = unquote_name(name);
  auto found = column_map_.find(unquoted);
  if (found != column_map_.end()) return found->second;
  if (unquoted == "oid" || unquoted == "rowid" || unquoted == "_rowid_") {
    auto oid = column_map_.find(object_id_field_);
    if (oid != column_map_.end()) return oid->second;
  }
  found = column_map_.end();
  const std::vector<std::string> parts = split_qualified_name(name);
  if (parts.size() == 2) {
    const std::string table = unquote_name(parts[0]);
    const std::string field = unquote_name(parts[1]);
    for (auto it = column_map_.begin(); it != column_map_.end(); ++it) {
      const std::vector<std::string> key = split_qualified_name(it->first);
      if (key.size() == 2 && iequals(unquote_name(key[0]), table) && iequals(unquote_name(key[1]), field)) {
        found = it;
        break;
      }
    }
  }
  for (auto it = column_map_.begin(); found == column_map_.end() && it != column_map_.end(); ++it) {
    if (iequals(it->first, unquoted)) found = it;
  }
  if (found == column_map_.end()) throw geodatabase_error(field_not_found, name);
  // The alias is exact from now on.
  const Bound_row_value column = found->second;
  return column_map_.emplace(name, column).first->second;
}

std::vector<Field_definition> Sqlite_command::describe() {
  std::vector<Field_definition> fields;
  const int count = sqlite3_column_count(statement_);
  fields.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) fields.emplace_back(column_name_(statement_, i), get_column_type(i), 0);
  return fields;
}

long long Sqlite_command::get_inserted_rowid() {
  if (database_->is_closed_()) throw geodatabase_error(sqlite_misuse);
  return sqlite3_last_insert_rowid(connection_);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
