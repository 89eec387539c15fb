// Sqlite_command::copy_stored_rows: rows copied from a query of one
// connection into a table of another by one INSERT … SELECT, through the
// table-valued function "gdb_stored_rows" that steps the source query and
// hands its columns over as stored. Values that a typed copy would change
// on their way are refused, and the caller copies value by value instead.
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/storage/deferred_id_counters.h"
#include "geodatabase/storage/sqlite_command.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// Value columns v0 … v63, then the hidden source argument.
constexpr int stored_rows_columns_ = 64;
const char stored_rows_pointer_[] = "gdb_stored_rows";

using Stored_rows_guid_ = Sqlite_command::Stored_guid;

// The value of each upper-case hexadecimal digit, 16 for any other byte.
constexpr std::array<std::uint8_t, 256> stored_rows_digits_() {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = 16;
  for (int c = 0; c < 10; ++c) table[static_cast<std::size_t>('0' + c)] = static_cast<std::uint8_t>(c);
  for (int c = 0; c < 6; ++c) table[static_cast<std::size_t>('A' + c)] = static_cast<std::uint8_t>(10 + c);
  return table;
}
constexpr std::array<std::uint8_t, 256> stored_rows_digit_values_ = stored_rows_digits_();

// The GUID of a braced upper-case text ("{XXXXXXXX-XXXX-XXXX-XXXX-
// XXXXXXXXXXXX}"); false for any other text. Without a branch per digit:
// every copied row's global id passes here.
bool read_canonical_guid_(const unsigned char* text, int size, Stored_rows_guid_& guid) {
  if (text == nullptr || size != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' ||
      text[19] != '-' || text[24] != '-') {
    return false;
  }
  unsigned refused = 0;
  // A refused digit's 16 spoils the number, and the result is false then.
  const auto take = [&](std::uint64_t& into, int from, int count) {
    for (int i = from; i < from + count; ++i) {
      const unsigned digit = stored_rows_digit_values_[text[i]];
      refused |= digit;
      into = (into << 4) | digit;
    }
  };
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  take(high, 1, 8);
  take(high, 10, 4);
  take(high, 15, 4);
  take(low, 20, 4);
  take(low, 25, 12);
  guid = {high, low};
  return (refused & 16u) == 0;
}

// Whether a GUID comes twice, by a table of at least twice as many slots
// as GUIDs, each holding the place of one (plus one; 0 for none) at its
// hash or after: unlike a sort, a step each.
bool stored_rows_has_twice_(const std::vector<Stored_rows_guid_>& guids) {
  std::size_t size = 16;
  while (size < 2 * guids.size()) size *= 2;
  std::vector<std::size_t> slots(size, 0);
  for (std::size_t k = 0; k < guids.size(); ++k) {
    std::uint64_t hash = guids[k].first ^ (guids[k].second * 0x9E3779B97F4A7C15ull);
    hash = (hash ^ (hash >> 31)) * 0xBF58476D1CE4E5B9ull;
    for (std::size_t at = (hash >> 17) & (size - 1);; at = (at + 1) & (size - 1)) {
      if (slots[at] == 0) {
        slots[at] = k + 1;
        break;
      }
      if (guids[slots[at] - 1] == guids[k]) return true;
    }
  }
  return false;
}

struct Stored_rows_source_ {
  Sqlite_command* command;
  const std::vector<int>* columns;
  const std::vector<Value_type>* types;
  bool stop_at_refused;
  bool stopped;  // before a refused row, the source on it
  // The source's global-id column, its values gathered into `global_ids`;
  // -1 for none gathered; its place among `columns` or -1.
  int global_id_column;
  int global_id_value;
  std::vector<Stored_rows_guid_>* global_ids;
};

struct Stored_rows_cursor_ {
  sqlite3_vtab_cursor base;
  Stored_rows_source_* source;
  bool end;
  sqlite3_int64 row;
  sqlite3_value* values[stored_rows_columns_];  // of the current row, looked at
};

void stored_rows_error_(sqlite3_vtab* vtab, const char* message) {
  sqlite3_free(vtab->zErrMsg);
  vtab->zErrMsg = sqlite3_mprintf("%s", message);
}

int stored_rows_connect_(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** out, char**) {
  std::string schema = "create table x(";
  for (int i = 0; i < stored_rows_columns_; ++i) schema += "v" + std::to_string(i) + ",";
  schema += "source hidden)";
  const int rc = sqlite3_declare_vtab(db, schema.c_str());
  if (rc != SQLITE_OK) return rc;
  auto* vtab = static_cast<sqlite3_vtab*>(sqlite3_malloc(sizeof(sqlite3_vtab)));
  if (vtab == nullptr) return SQLITE_NOMEM;
  std::memset(vtab, 0, sizeof(sqlite3_vtab));
  *out = vtab;
  return SQLITE_OK;
}

int stored_rows_disconnect_(sqlite3_vtab* vtab) {
  sqlite3_free(vtab);
  return SQLITE_OK;
}

// Only as a function of its source.
int stored_rows_best_index_(sqlite3_vtab*, sqlite3_index_info* info) {
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& constraint = info->aConstraint[i];
    if (constraint.iColumn != stored_rows_columns_ || constraint.op != SQLITE_INDEX_CONSTRAINT_EQ) continue;
    if (!constraint.usable) return SQLITE_CONSTRAINT;
    info->aConstraintUsage[i].argvIndex = 1;
    info->aConstraintUsage[i].omit = 1;
    info->estimatedCost = 1e6;
    return SQLITE_OK;
  }
  return SQLITE_CONSTRAINT;
}

int stored_rows_open_(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  auto* cursor = static_cast<Stored_rows_cursor_*>(sqlite3_malloc(sizeof(Stored_rows_cursor_)));
  if (cursor == nullptr) return SQLITE_NOMEM;
  std::memset(cursor, 0, sizeof(Stored_rows_cursor_));
  cursor->end = true;
  *out = &cursor->base;
  return SQLITE_OK;
}

int stored_rows_close_(sqlite3_vtab_cursor* cursor) {
  sqlite3_free(cursor);
  return SQLITE_OK;
}

// The source's next row, whole or refused; its failures end the statement
// with their text.
int stored_rows_step_(Stored_rows_cursor_* cursor) {
  Stored_rows_source_& source = *cursor->source;
  try {
    cursor->end = !source.command->next();
    Stored_rows_guid_ guid;
    for (std::size_t k = 0; !cursor->end && k < source.columns->size(); ++k) {
      Stored_rows_guid_* global_id = static_cast<int>(k) == source.global_id_value ? &guid : nullptr;
      cursor->values[k] = source.command->get_stored_value((*source.columns)[k], (*source.types)[k], global_id);
      if (cursor->values[k] != nullptr) continue;
      if (!source.stop_at_refused) {
        stored_rows_error_(cursor->base.pVtab, "gdb_stored_rows: a value a typed copy would change");
        return SQLITE_ERROR;
      }
      cursor->end = true;
      source.stopped = true;
    }
    if (!cursor->end && source.global_ids != nullptr) {
      sqlite3_value* value =
          source.global_id_value >= 0
              ? cursor->values[source.global_id_value]
              : source.command->get_stored_value(source.global_id_column, Value_type::global_id, &guid);
      if (value == nullptr || sqlite3_value_type(value) != SQLITE_TEXT) {
        stored_rows_error_(cursor->base.pVtab, "gdb_stored_rows: a global id to be read value by value");
        return SQLITE_ERROR;
      }
      source.global_ids->push_back(guid);
    }
    return SQLITE_OK;
  } catch (const std::bad_alloc&) {
    return SQLITE_NOMEM;
  } catch (const std::exception& e) {
    stored_rows_error_(cursor->base.pVtab, e.what());
    return SQLITE_ERROR;
  }
}

int stored_rows_filter_(sqlite3_vtab_cursor* base, int, const char*, int argc, sqlite3_value** argv) {
  auto* cursor = reinterpret_cast<Stored_rows_cursor_*>(base);
  cursor->source = argc == 1 ? static_cast<Stored_rows_source_*>(sqlite3_value_pointer(argv[0], stored_rows_pointer_))
                             : nullptr;
  cursor->row = 0;
  cursor->end = true;
  if (cursor->source == nullptr) {
    stored_rows_error_(base->pVtab, "gdb_stored_rows: no source");
    return SQLITE_ERROR;
  }
  cursor->source->command->reset();
  return stored_rows_step_(cursor);
}

int stored_rows_next_(sqlite3_vtab_cursor* base) {
  auto* cursor = reinterpret_cast<Stored_rows_cursor_*>(base);
  ++cursor->row;
  return stored_rows_step_(cursor);
}

int stored_rows_eof_(sqlite3_vtab_cursor* base) { return reinterpret_cast<Stored_rows_cursor_*>(base)->end ? 1 : 0; }

int stored_rows_column_(sqlite3_vtab_cursor* base, sqlite3_context* context, int index) {
  auto* cursor = reinterpret_cast<Stored_rows_cursor_*>(base);
  Stored_rows_source_& source = *cursor->source;
  if (index < 0 || static_cast<std::size_t>(index) >= source.columns->size()) {
    sqlite3_result_null(context);
    return SQLITE_OK;
  }
  // The row's values were looked at as it was stepped to. A text is handed
  // over in place: the source keeps it until it steps on, and by then the
  // insert has taken the row into its record.
  sqlite3_value* value = cursor->values[index];
  if (sqlite3_value_type(value) == SQLITE_TEXT) {
    const unsigned char* text = sqlite3_value_text(value);
    sqlite3_result_text(context, reinterpret_cast<const char*>(text), sqlite3_value_bytes(value), SQLITE_STATIC);
  } else {
    sqlite3_result_value(context, value);
  }
  return SQLITE_OK;
}

int stored_rows_rowid_(sqlite3_vtab_cursor* base, sqlite3_int64* rowid) {
  *rowid = reinterpret_cast<Stored_rows_cursor_*>(base)->row;
  return SQLITE_OK;
}

sqlite3_module stored_rows_module_() {
  sqlite3_module module;
  std::memset(&module, 0, sizeof module);
  // No xCreate: a table-valued function only, never a table of the file.
  module.xConnect = stored_rows_connect_;
  module.xBestIndex = stored_rows_best_index_;
  module.xDisconnect = stored_rows_disconnect_;
  module.xOpen = stored_rows_open_;
  module.xClose = stored_rows_close_;
  module.xFilter = stored_rows_filter_;
  module.xNext = stored_rows_next_;
  module.xEof = stored_rows_eof_;
  module.xColumn = stored_rows_column_;
  module.xRowid = stored_rows_rowid_;
  return module;
}

}  // namespace

int register_stored_rows(sqlite3* connection) {
  static const sqlite3_module module = stored_rows_module_();
  return sqlite3_create_module_v2(connection, "gdb_stored_rows", &module, nullptr, nullptr);
}

bool Sqlite_command::is_declared_as(int column, Value_type type) {
  // An undeclared column's values take the type of what each row stores.
  const bool special = column == object_id_column_ || column == global_id_column_ || column == geometry_column_;
  if (!special && get_type(sqlite3_column_decltype(statement_, column)) == Value_type::none) return false;
  const Value_type declared = get_column_type(column);
  if (type == Value_type::guid || type == Value_type::global_id) {
    return declared == Value_type::guid || declared == Value_type::global_id;
  }
  return declared == type;
}

sqlite3_value* Sqlite_command::get_stored_value(int column, Value_type type, Stored_guid* guid) {
  // The column is fetched once, its value read as it is (each column call
  // takes the connection's mutex); nothing converts it.
  sqlite3_value* value = sqlite3_column_value(row_statement_(), column);
  const int stored = sqlite3_value_type(value);
  if (stored == SQLITE_NULL) return value;
  bool alike = false;
  switch (type) {
    case Value_type::int16:
    case Value_type::int32: {
      if (stored != SQLITE_INTEGER) break;
      const sqlite3_int64 number = sqlite3_value_int64(value);
      const bool narrow = type == Value_type::int16;
      alike = number >= (narrow ? std::numeric_limits<short>::min() : std::numeric_limits<int>::min()) &&
              number <= (narrow ? std::numeric_limits<short>::max() : std::numeric_limits<int>::max());
      break;
    }
    case Value_type::int64:
    case Value_type::object_id: alike = stored == SQLITE_INTEGER; break;
    case Value_type::float64: alike = stored == SQLITE_FLOAT; break;
    // The editor columns read an anonymous editor as empty.
    case Value_type::text:
      alike = stored == SQLITE_TEXT && column != editor_tracking_column_1_ && column != editor_tracking_column_2_;
      break;
    case Value_type::guid:
    case Value_type::global_id: {
      Stored_guid read;
      alike = stored == SQLITE_TEXT && read_canonical_guid_(sqlite3_value_text(value), sqlite3_value_bytes(value), read);
      if (alike && guid != nullptr) *guid = read;
      break;
    }
    default: break;
  }
  return alike ? value : nullptr;
}

long long Sqlite_command::copy_stored_rows(Database_command& source, const std::vector<int>& columns,
                                           const std::vector<Value_type>& types, bool stop_at_refused,
                                           bool unique_global_ids) {
  auto* from = dynamic_cast<Sqlite_command*>(&source);
  if (from == nullptr || columns.size() != types.size() || columns.size() > std::size_t(stored_rows_columns_)) {
    return -1;
  }
  // A statement's declared types hold for all its rows: asked once.
  for (std::size_t k = 0; k < columns.size(); ++k) {
    if (!from->is_declared_as(columns[k], types[k])) return -1;
  }
  Stored_rows_source_ rows{from, &columns, &types, stop_at_refused, false, -1, -1, nullptr};
  std::vector<Stored_rows_guid_> global_ids;
  if (unique_global_ids) {
    const int column = from->global_id_column_;
    if (stop_at_refused || column < 0 || column == from->editor_tracking_column_1_ ||
        column == from->editor_tracking_column_2_) {
      return -1;
    }
    rows.global_id_column = column;
    rows.global_ids = &global_ids;
    for (std::size_t k = 0; k < columns.size(); ++k) {
      if (columns[k] == column && (types[k] == Value_type::guid || types[k] == Value_type::global_id)) {
        rows.global_id_value = static_cast<int>(k);
      }
    }
  }
  // Held counter raises are written first, outside the savepoint that may
  // be rolled back.
  if (!leaves_id_counters_) counters_->write();
  // A failed statement need not undo itself (a table without constraints
  // keeps no statement journal): the savepoint does.
  if (!stop_at_refused &&
      sqlite3_exec(connection_, "SAVEPOINT gdb_stored_rows", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return -1;
  }
  sqlite3_reset(statement_);
  int rc = sqlite3_bind_pointer(statement_, 1, &rows, stored_rows_pointer_, nullptr);
  long long copied = 0;
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(statement_)) == SQLITE_ROW) {
    }
    copied = sqlite3_changes(connection_);
  }
  bool failed = rc != SQLITE_DONE && rc != SQLITE_OK;
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
  row_state_ = ready_;
  if (stop_at_refused) {
    if (failed) throw_step_error_(rc);
    if (!rows.stopped) from->reset();
    return copied;
  }
  if (!failed && unique_global_ids) {
    failed = stored_rows_has_twice_(global_ids);
  }
  if (failed) {
    sqlite3_exec(connection_, "ROLLBACK TO gdb_stored_rows", nullptr, nullptr, nullptr);
    sqlite3_exec(connection_, "RELEASE gdb_stored_rows", nullptr, nullptr, nullptr);
    from->reset();
    return -1;
  }
  if (sqlite3_exec(connection_, "RELEASE gdb_stored_rows", nullptr, nullptr, nullptr) != SQLITE_OK) {
    throw geodatabase_error(sqlite3_errcode(connection_), "RELEASE gdb_stored_rows");
  }
  from->reset();
  return copied;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
