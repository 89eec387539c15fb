// Sqlite_command::copy_stored_rows: rows copied from a query of one
// connection into a table of another by an INSERT … SELECT, through the
// table-valued function "gdb_stored_rows" that hands the source's columns
// over as stored. It steps the source query itself when the copy stops at
// a refused row; else the source's rows are read by a statement of the
// source's connection that wraps the query and passes each row to
// gdb_stored_take(), some thousands of rows kept at a time, and the insert
// runs once for each such batch (the source's statement never stops for a
// row, and no value needs a call of its own to be read). Values that a
// typed copy would change on their way are refused, and the caller copies
// value by value instead.
#include <sqlite3.h>

#include <algorithm>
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
using Stored_rows_value_ = Sqlite_command::Stored_value;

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

// A value as it is stored into `out`; false when a typed copy as `type`
// would store it otherwise (see copy_stored_rows). The editor columns read
// an anonymous editor as empty: their texts do not pass.
bool read_stored_value_(sqlite3_value* value, Value_type type, bool editor, Stored_rows_value_& out,
                        Stored_rows_guid_* guid) {
  const int stored = sqlite3_value_type(value);
  out.type = stored;
  if (stored == SQLITE_NULL) return true;
  switch (type) {
    case Value_type::int16:
    case Value_type::int32: {
      if (stored != SQLITE_INTEGER) return false;
      const sqlite3_int64 number = sqlite3_value_int64(value);
      const bool narrow = type == Value_type::int16;
      out.integer = number;
      return number >= (narrow ? std::numeric_limits<short>::min() : std::numeric_limits<int>::min()) &&
             number <= (narrow ? std::numeric_limits<short>::max() : std::numeric_limits<int>::max());
    }
    case Value_type::int64:
    case Value_type::object_id:
      if (stored != SQLITE_INTEGER) return false;
      out.integer = sqlite3_value_int64(value);
      return true;
    case Value_type::float64:
      if (stored != SQLITE_FLOAT) return false;
      out.real = sqlite3_value_double(value);
      return true;
    case Value_type::text:
      if (stored != SQLITE_TEXT || editor) return false;
      out.text = sqlite3_value_text(value);
      out.bytes = sqlite3_value_bytes(value);
      return true;
    case Value_type::guid:
    case Value_type::global_id: {
      if (stored != SQLITE_TEXT) return false;
      out.text = sqlite3_value_text(value);
      out.bytes = sqlite3_value_bytes(value);
      Stored_rows_guid_ read;
      if (!read_canonical_guid_(out.text, out.bytes, read)) return false;
      if (guid != nullptr) *guid = read;
      return true;
    }
    default: return false;
  }
}

// Whether a GUID comes twice, by a table of at least twice as many slots
// as GUIDs, each holding the place of one (plus one; 0 for none) at its
// hash or after: unlike a sort, a step each.
bool stored_rows_has_twice_(const std::vector<Stored_rows_guid_>& guids) {
  std::size_t size = 16;
  while (size < 2 * guids.size()) size *= 2;
  // Places as 32 bits: half the table to touch.
  if (guids.size() >= std::numeric_limits<std::uint32_t>::max()) return true;
  std::vector<std::uint32_t> slots(size, 0);
  for (std::size_t k = 0; k < guids.size(); ++k) {
    std::uint64_t hash = guids[k].first ^ (guids[k].second * 0x9E3779B97F4A7C15ull);
    hash = (hash ^ (hash >> 31)) * 0xBF58476D1CE4E5B9ull;
    for (std::size_t at = (hash >> 17) & (size - 1);; at = (at + 1) & (size - 1)) {
      if (slots[at] == 0) {
        slots[at] = static_cast<std::uint32_t>(k + 1);
        break;
      }
      if (guids[slots[at] - 1] == guids[k]) return true;
    }
  }
  return false;
}

// Rows that the source statement's own gdb_stored_take() calls read and
// keep, some thousands at a time, for the insert to take from: the source
// then hands each row over without stopping its statement and without a
// column call per value. Texts are kept in `texts`, at the offset that
// their value holds as its number until the batch is full.
struct Stored_rows_batch_ {
  std::size_t columns = 0;
  const Value_type* types = nullptr;
  std::vector<unsigned char> editor;  // per column: an editor column (its texts refused)
  // The column whose GUIDs are gathered into `global_ids`, `columns` for
  // the argument after the columns, or -1.
  std::ptrdiff_t guid_at = -1;
  std::vector<Stored_rows_guid_>* global_ids = nullptr;
  std::vector<Stored_rows_value_> values;  // row by row
  std::string texts;
  std::size_t rows = 0;
};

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
  // Rows taken from the source ahead (see Stored_rows_batch_) instead of
  // stepped to here, their row numbers counted on from `first_row`.
  const Stored_rows_batch_* batch;
  sqlite3_int64 first_row;
};

struct Stored_rows_cursor_ {
  sqlite3_vtab_cursor base;
  Stored_rows_source_* source;
  bool end;
  sqlite3_int64 row;
  std::size_t taken;                  // of the batch, rows handed over
  const Stored_rows_value_* current;  // the current row's values
  Stored_rows_value_ values[stored_rows_columns_];  // of the current row, looked at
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
  if (source.batch != nullptr) {
    cursor->end = cursor->taken >= source.batch->rows;
    if (!cursor->end) cursor->current = source.batch->values.data() + cursor->taken * source.batch->columns;
    ++cursor->taken;
    return SQLITE_OK;
  }
  cursor->current = cursor->values;
  try {
    cursor->end = !source.command->next();
    if (cursor->end) return SQLITE_OK;
    Stored_rows_guid_ guid;
    const std::size_t count = source.columns->size();
    const std::size_t guid_at =
        source.global_id_value >= 0 ? static_cast<std::size_t>(source.global_id_value) : std::size_t(-1);
    if (source.command->get_stored_row(source.columns->data(), source.types->data(), count, cursor->values, guid_at,
                                       &guid) != count) {
      if (!source.stop_at_refused) {
        stored_rows_error_(cursor->base.pVtab, "gdb_stored_rows: a value a typed copy would change");
        return SQLITE_ERROR;
      }
      cursor->end = true;
      source.stopped = true;
      return SQLITE_OK;
    }
    if (source.global_ids != nullptr) {
      Stored_rows_value_ value;
      bool passed = true;
      if (source.global_id_value >= 0) {
        value = cursor->values[source.global_id_value];
      } else {
        passed = source.command->get_stored_value(source.global_id_column, Value_type::global_id, value, &guid);
      }
      if (!passed || value.type != SQLITE_TEXT) {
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
  cursor->row = cursor->source->first_row;
  cursor->taken = 0;
  if (cursor->source->batch == nullptr) cursor->source->command->reset();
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
  // The row's values were read as it was stepped to; a column past them,
  // or a null, is left as SQLite starts it, null. A text is handed over in
  // place: the source keeps it until it steps on, and by then the insert
  // has taken the row into its record.
  if (index < 0 || static_cast<std::size_t>(index) >= cursor->source->columns->size()) return SQLITE_OK;
  const Stored_rows_value_& value = cursor->current[index];
  switch (value.type) {
    case SQLITE_INTEGER: sqlite3_result_int64(context, value.integer); break;
    case SQLITE_FLOAT: sqlite3_result_double(context, value.real); break;
    case SQLITE_TEXT:
      sqlite3_result_text(context, reinterpret_cast<const char*>(value.text), value.bytes, SQLITE_STATIC);
      break;
    default: break;
  }
  return SQLITE_OK;
}

int stored_rows_rowid_(sqlite3_vtab_cursor* base, sqlite3_int64* rowid) {
  *rowid = reinterpret_cast<Stored_rows_cursor_*>(base)->row;
  return SQLITE_OK;
}

const char stored_rows_take_pointer_[] = "gdb_stored_take";
// A batch is full at so many rows, values or bytes of text: a few hundred
// kilobytes, still in the cache when the insert takes them (and the
// insert's statement journal opened once for many rows).
constexpr std::size_t stored_rows_batch_rows_ = 4096;
constexpr std::size_t stored_rows_batch_values_ = 16384;
constexpr std::size_t stored_rows_batch_text_bytes_ = std::size_t(1) << 20;

// gdb_stored_take(batch, value…): the row's values into the batch; 1 once
// the batch is full, else 0. A value that does not pass fails the source.
void stored_rows_take_(sqlite3_context* context, int argc, sqlite3_value** argv) {
  auto* batch =
      argc >= 1 ? static_cast<Stored_rows_batch_*>(sqlite3_value_pointer(argv[0], stored_rows_take_pointer_)) : nullptr;
  const std::size_t extra = batch != nullptr && batch->guid_at == static_cast<std::ptrdiff_t>(batch->columns) ? 1 : 0;
  if (batch == nullptr || static_cast<std::size_t>(argc) != 1 + batch->columns + extra) {
    sqlite3_result_error(context, "gdb_stored_take: no batch", -1);
    return;
  }
  try {
    Stored_rows_guid_ guid;
    const std::size_t first = batch->values.size();
    for (std::size_t k = 0; k < batch->columns; ++k) {
      Stored_rows_value_ value;
      if (!read_stored_value_(argv[1 + k], batch->types[k], batch->editor[k] != 0, value,
                              static_cast<std::ptrdiff_t>(k) == batch->guid_at ? &guid : nullptr)) {
        batch->values.resize(first);
        sqlite3_result_error(context, "gdb_stored_rows: a value a typed copy would change", -1);
        return;
      }
      if (value.type == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(value.text);
        value.integer = static_cast<long long>(batch->texts.size());
        batch->texts.append(text, static_cast<std::size_t>(value.bytes));
      }
      batch->values.push_back(value);
    }
    if (batch->global_ids != nullptr) {
      Stored_rows_value_ value;
      bool passed = true;
      if (extra != 0) {
        passed = read_stored_value_(argv[1 + batch->columns], Value_type::global_id, false, value, &guid);
      } else {
        value = batch->values[first + static_cast<std::size_t>(batch->guid_at)];
      }
      if (!passed || value.type != SQLITE_TEXT) {
        batch->values.resize(first);
        sqlite3_result_error(context, "gdb_stored_rows: a global id to be read value by value", -1);
        return;
      }
      batch->global_ids->push_back(guid);
    }
    ++batch->rows;
    const bool full = batch->rows >= stored_rows_batch_rows_ || batch->values.size() >= stored_rows_batch_values_ ||
                      batch->texts.size() >= stored_rows_batch_text_bytes_;
    sqlite3_result_int(context, full ? 1 : 0);
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  }
}

// The batch's texts where they now are, for the insert to take.
void stored_rows_seal_(Stored_rows_batch_& batch) {
  for (Stored_rows_value_& value : batch.values) {
    if (value.type == SQLITE_TEXT) {
      value.text = reinterpret_cast<const unsigned char*>(batch.texts.data()) + value.integer;
    }
  }
}

void stored_rows_clear_(Stored_rows_batch_& batch) {
  batch.values.clear();
  batch.texts.clear();
  batch.rows = 0;
}

struct Stored_rows_statement_ {
  sqlite3_stmt* statement = nullptr;
  ~Stored_rows_statement_() { sqlite3_finalize(statement); }
};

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
  const int rc = sqlite3_create_module_v2(connection, "gdb_stored_rows", &module, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  // Only for the engine's own statements: not from a view or a trigger a
  // file brings (its batch is a pointer that SQL cannot make anyway).
#ifdef SQLITE_DIRECTONLY
  const int flags = SQLITE_UTF8 | SQLITE_DIRECTONLY;
#else
  const int flags = SQLITE_UTF8;
#endif
  return sqlite3_create_function_v2(connection, "gdb_stored_take", -1, flags, nullptr, stored_rows_take_, nullptr,
                                    nullptr, nullptr);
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

bool Sqlite_command::get_stored_value_(sqlite3_stmt* statement, int column, Value_type type, Stored_value& out,
                                      Stored_guid* guid) const {
  // The column is fetched once, its value read as it is; nothing converts it.
  const bool editor = column == editor_tracking_column_1_ || column == editor_tracking_column_2_;
  return read_stored_value_(sqlite3_column_value(statement, column), type, editor, out, guid);
}

bool Sqlite_command::get_stored_value(int column, Value_type type, Stored_value& out, Stored_guid* guid) {
  return get_stored_value_(row_statement_(), column, type, out, guid);
}

std::size_t Sqlite_command::get_stored_row(const int* columns, const Value_type* types, std::size_t count,
                                          Stored_value* out, std::size_t guid_at, Stored_guid* guid) {
  sqlite3_stmt* statement = row_statement_();
  for (std::size_t k = 0; k < count; ++k) {
    if (!get_stored_value_(statement, columns[k], types[k], out[k], k == guid_at ? guid : nullptr)) return k;
  }
  return count;
}

void Sqlite_command::prepare_take_(Sqlite_command& from, const std::vector<int>& columns, int global_id_column,
                                  int global_id_value, sqlite3_stmt*& take) {
  take = nullptr;
  // Only a statement whose steps are its rows as they are: no bound values,
  // no rows by id, no filter after SQLite's. Its result columns are named
  // by place (a common table expression's column list), so that no name
  // of the source's can mean another column.
  if (from.rows_by_id_ || from.search_geometry_ || !from.search_envelopes_.empty() ||
      sqlite3_bind_parameter_count(from.statement_) != 0) {
    return;
  }
  const char* text = sqlite3_sql(from.statement_);
  const int count = sqlite3_column_count(from.statement_);
  if (text == nullptr || count <= 0) return;
  std::string sql = "with gdb_stored_source(";
  for (int i = 0; i < count; ++i) sql += (i > 0 ? ",c" : "c") + std::to_string(i);
  sql += ") as (";
  sql += text;
  sql += "\n) select 1 from gdb_stored_source where gdb_stored_take(?1";
  const auto add = [&](int column) {
    if (column < 0 || column >= count) return false;
    sql += ",c" + std::to_string(column);
    return true;
  };
  for (int column : columns) {
    if (!add(column)) return;
  }
  if (global_id_column >= 0 && global_id_value < 0 && !add(global_id_column)) return;
  sql += ")";
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(from.connection_, sql.c_str(), static_cast<int>(sql.size()), &take, &tail) != SQLITE_OK ||
      (tail != nullptr && *tail != '\0')) {
    sqlite3_finalize(take);
    take = nullptr;
  }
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
  Stored_rows_source_ rows{from, &columns, &types, stop_at_refused, false, -1, -1, nullptr, nullptr, 0};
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
  // Without stopping at a refused row the source is read by a statement of
  // its own, a batch at a time (see Stored_rows_batch_), when it can be.
  Stored_rows_batch_ batch;
  Stored_rows_statement_ take;  // finalised before the batch goes
  if (!stop_at_refused) {
    prepare_take_(*from, columns, rows.global_id_column, rows.global_id_value, take.statement);
  }
  if (take.statement != nullptr) {
    batch.columns = columns.size();
    batch.types = types.data();
    for (int column : columns) {
      batch.editor.push_back(column == from->editor_tracking_column_1_ || column == from->editor_tracking_column_2_);
    }
    if (rows.global_ids != nullptr) {
      batch.guid_at = rows.global_id_value >= 0 ? rows.global_id_value : static_cast<std::ptrdiff_t>(columns.size());
      batch.global_ids = rows.global_ids;
      rows.global_ids = nullptr;
    }
    batch.values.reserve(std::min(stored_rows_batch_rows_ * columns.size(), stored_rows_batch_values_ + columns.size()));
    rows.batch = &batch;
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
  long long copied = 0;
  int rc = SQLITE_OK;
  bool failed = false;
  if (take.statement != nullptr) {
    // Each batch the source's statement fills goes in by the insert, its
    // rows numbered on from the batches before.
    rc = sqlite3_bind_pointer(take.statement, 1, &batch, stored_rows_take_pointer_, nullptr);
    failed = rc != SQLITE_OK;
    for (bool more = !failed; more;) {
      rc = sqlite3_step(take.statement);
      more = rc == SQLITE_ROW;
      failed = !more && rc != SQLITE_DONE;
      if (failed || batch.rows == 0) break;
      stored_rows_seal_(batch);
      sqlite3_reset(statement_);
      rc = sqlite3_bind_pointer(statement_, 1, &rows, stored_rows_pointer_, nullptr);
      if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(statement_)) == SQLITE_ROW) {
        }
      }
      failed = rc != SQLITE_DONE && rc != SQLITE_OK;
      if (failed) break;
      copied += sqlite3_changes(connection_);
      rows.first_row += static_cast<sqlite3_int64>(batch.rows);
      stored_rows_clear_(batch);
    }
    sqlite3_reset(take.statement);
  } else {
    sqlite3_reset(statement_);
    rc = sqlite3_bind_pointer(statement_, 1, &rows, stored_rows_pointer_, nullptr);
    if (rc == SQLITE_OK) {
      while ((rc = sqlite3_step(statement_)) == SQLITE_ROW) {
      }
      copied = sqlite3_changes(connection_);
    }
    failed = rc != SQLITE_DONE && rc != SQLITE_OK;
  }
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
