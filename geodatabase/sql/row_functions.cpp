// Next_RowID, Next_GlobalID and ApproxEq: small SQL functions without a
// connection record.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "geodatabase/sql/extension.h"
#include "geodatabase/sql/function_support.h"
#include "geodatabase/sql/sqlite_api_internal.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

constexpr const char* next_rowid_ = "Next_RowID";

// ApproxEq's tolerances: 2^-54 (half the double epsilon) of the larger
// magnitude, and 2^-48 of the mean magnitude plus one.
constexpr double approx_eq_relative_tolerance_ = 0x1p-54;
constexpr double approx_eq_absolute_tolerance_ = 0x1p-48;

// One statement of Next_RowID for the length of a call: the connection's
// kept statement of that slot when its cache is on and the statement is
// idle, else one prepared for the call. A kept statement is reset after use
// and dropped from the cache when it failed; any other is finalised.
class Statement_use_ {
 public:
  Statement_use_(db_connection_info* info, int slot)
      : slot_(info != nullptr && info->cache_statements ? &info->next_rowid_statements[slot] : nullptr) {
    if (slot_ != nullptr && *slot_ != nullptr && !sqlite3_stmt_busy(*slot_)) {
      statement_ = *slot_;
      kept_ = true;
    }
  }
  Statement_use_(const Statement_use_&) = delete;
  Statement_use_& operator=(const Statement_use_&) = delete;
  ~Statement_use_() {
    if (kept_) {
      sqlite3_reset(statement_);
      sqlite3_clear_bindings(statement_);
    } else {
      sqlite3_finalize(statement_);
    }
  }
  // Null until prepared.
  sqlite3_stmt* get() const { return statement_; }
  // Takes the statement prepared for the call, keeping it when the slot is free.
  void prepared(sqlite3_stmt* statement) {
    statement_ = statement;
    if (statement != nullptr && slot_ != nullptr && *slot_ == nullptr) {
      *slot_ = statement;
      kept_ = true;
    }
  }
  void failed() {
    if (!kept_) return;
    *slot_ = nullptr;
    kept_ = false;
  }

 private:
  sqlite3_stmt** slot_;
  sqlite3_stmt* statement_ = nullptr;
  bool kept_ = false;
};

bool is_missing_generators_(sqlite3* db) {
  const char* message = sqlite3_errmsg(db);
  const char* table = "GDB_RowidGenerators";
  const size_t n = std::strlen(message), t = std::strlen(table);
  return sqlite3_strnicmp(message, "no such table:", 14) == 0 && n >= t &&
         sqlite3_stricmp(message + n - t, table) == 0;
}

// Step 4: takes the id out of the generator row.
int advance_(sqlite3_context* context, sqlite3* db, db_connection_info* info, const char16_t* schema,
             sqlite3_int64 row, sqlite3_int64 num_ids) {
  Statement_use_ s(info, num_ids == 1 ? 1 : num_ids == -1 ? 2 : 3);
  int rc = SQLITE_OK;
  if (s.get() == nullptr) {
    db_sql_builder sql;
    rc = db_make_rowid_generators_table_name(schema, &sql);
    db_sql_builder statement;
    if (rc == 0) {
      if (num_ids == 1) {
        rc = SES_wsprintf(&statement, "DELETE FROM %W WHERE rowid = ?", db_sql_builder_text(&sql));
      } else if (num_ids == -1) {
        rc = SES_wsprintf(&statement, "UPDATE %W SET last_id = base_id, base_id = base_id + 1 WHERE rowid = ?",
                          db_sql_builder_text(&sql));
      } else {
        rc = SES_wsprintf(&statement,
                          "UPDATE %W SET last_id = base_id, base_id = base_id + 1, num_ids = num_ids - 1 WHERE rowid = ?",
                          db_sql_builder_text(&sql));
      }
    }
    db_sql_builder_free(&sql);
    if (rc != 0) {
      db_sql_builder_free(&statement);
      return db_report_nomem(context);
    }
    sqlite3_stmt* prepared = nullptr;
    rc = db_prepare(db, statement, &prepared);
    db_sql_builder_free(&statement);
    s.prepared(prepared);
  }
  int step = 4;
  if (rc == SQLITE_OK) {
    step = 5;
    rc = sqlite3_bind_int64(s.get(), 1, row);
  }
  if (rc == SQLITE_OK) {
    step = 6;
    rc = sqlite3_step(s.get());
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  if (rc != SQLITE_OK) {
    s.failed();
    db_report_sqlite_error(context, next_rowid_, rc, step);
  }
  return rc;
}

}  // namespace

void db_next_rowid(sqlite3_context* context, int argc, sqlite3_value** argv) {
  sqlite3* db = sqlite3_context_db_handle(context);
  const char16_t* schema = nullptr;
  if (argc == 2) {
    if (db_is_text(argv[0])) {
      if ((schema = db_value_text16(argv[0])) == nullptr) {
        db_report_nomem(context);
        return;
      }
    } else if (!db_is_null(argv[0])) {
      db_report_error(context, "Invalid type for argument 1 for Next_RowID");
      return;
    }
  }
  sqlite3_value* table_value = argv[argc - 1];
  if (!db_is_text(table_value)) {
    db_report_error(context, "Invalid type for table argument for Next_RowID");
    return;
  }
  const std::u16string schema_copy = schema != nullptr ? std::u16string(schema) : std::u16string();
  const char16_t* s_name = schema != nullptr ? schema_copy.c_str() : nullptr;
  // Only the main schema's statements are kept between calls.
  auto* info = s_name == nullptr ? static_cast<db_connection_info*>(sqlite3_user_data(context)) : nullptr;
  sqlite3_int64 row = 0, base_id = 0, num_ids = 0;
  {
    Statement_use_ s(info, 0);
    int rc = SQLITE_OK;
    if (s.get() == nullptr) {
      db_sql_builder generators, registry, sql;
      rc = db_make_rowid_generators_table_name(s_name, &generators);
      if (rc == 0) rc = db_make_table_registry_table_name(s_name, &registry);
      if (rc == 0) {
        rc = SES_wsprintf(&sql,
                          "SELECT g.rowid, g.base_id, g.num_ids FROM %W AS g JOIN %W AS r ON g.registration_id = "
                          "r.registration_id WHERE r.table_name = ? COLLATE nocase",
                          db_sql_builder_text(&generators), db_sql_builder_text(&registry));
      }
      db_sql_builder_free(&generators);
      db_sql_builder_free(&registry);
      if (rc != 0) {
        db_sql_builder_free(&sql);
        db_report_nomem(context);
        return;
      }
      sqlite3_stmt* prepared = nullptr;
      rc = db_prepare(db, sql, &prepared);
      db_sql_builder_free(&sql);
      s.prepared(prepared);
      if (rc != SQLITE_OK) {
        s.failed();
        if (rc == SQLITE_ERROR && is_missing_generators_(db)) {
          db_report_error(context, "Next_RowID requires a Geodatabase.");
        } else {
          db_report_sqlite_error(context, next_rowid_, rc, 1);
        }
        return;
      }
    }
    // The table name is bound as given, without a round trip through UTF-16.
    rc = sqlite3_bind_value(s.get(), 1, table_value);
    if (rc != SQLITE_OK) {
      s.failed();
      db_report_sqlite_error(context, next_rowid_, rc, 2);
      return;
    }
    // The row with most ids left, of equal ones the lowest base_id (the row
    // "ORDER BY num_ids DESC LIMIT 1" gives over the generators' key order),
    // chosen here because that clause makes SQLite build and drop a
    // temporary B-tree on every call: a quarter of an edit-view insert.
    bool found = false;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
      const sqlite3_int64 ids = sqlite3_column_int64(s.get(), 2);
      const sqlite3_int64 base = sqlite3_column_int64(s.get(), 1);
      if (found && (ids < num_ids || (ids == num_ids && base >= base_id))) continue;
      found = true;
      row = sqlite3_column_int64(s.get(), 0);
      base_id = base;
      num_ids = ids;
    }
    if (rc == SQLITE_DONE && !found) {
      db_report_error(context, "Next_RowID: table not found or is not registered with geodatabase.");
      return;
    }
    if (rc != SQLITE_DONE) {
      s.failed();
      // A kept statement meets a dropped generator table only when stepped.
      if (rc == SQLITE_ERROR && is_missing_generators_(db)) {
        db_report_error(context, "Next_RowID requires a Geodatabase.");
      } else {
        db_report_sqlite_error(context, next_rowid_, rc, 3);
      }
      return;
    }
  }
  if (num_ids == 0 || num_ids < -1) {
    db_report_error(context, "Next_RowID: Corrupted Generator entry.");
    return;
  }
  if (advance_(context, db, info, s_name, row, num_ids) == SQLITE_OK) sqlite3_result_int64(context, base_id);
}

void db_next_globalid(sqlite3_context* context, int, sqlite3_value**) {
  unsigned char b[16];
  sqlite3_randomness(sizeof b, b);
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  char text[39];
  std::snprintf(text, sizeof text,
                "{%2.2X%2.2X%2.2X%2.2X-%2.2X%2.2X-%2.2X%2.2X-%2.2X%2.2X-%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X}", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  sqlite3_result_text(context, text, -1, SQLITE_TRANSIENT);
}

void db_approx_eq(sqlite3_context* context, int, sqlite3_value** argv) {
  if (db_is_null(argv[0]) || db_is_null(argv[1])) {
    sqlite3_result_null(context);
    return;
  }
  for (int i = 0; i < 2; ++i) {
    const int type = sqlite3_value_numeric_type(argv[i]);
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) {
      db_report_error(context, "Invalid argument type for ApproxEq");
      return;
    }
  }
  const double x = sqlite3_value_double(argv[0]);
  const double y = sqlite3_value_double(argv[1]);
  int equal = 0;
  const double d = std::fabs(x - y);
  if (x == y) {
    equal = 1;
  } else if (d <= approx_eq_relative_tolerance_ * std::fmax(std::fabs(x), std::fabs(y))) {
    // Relative to the larger magnitude, so a comparison with 0 holds only for
    // 0 itself (or through the absolute test below).
    equal = 1;
  } else if (d <= ((std::fabs(x) + std::fabs(y)) * 0.5 + 1.0) * approx_eq_absolute_tolerance_) {
    equal = 1;
  } else if (std::fmin(std::fabs(x), std::fabs(y)) < 1.0 || std::signbit(x) != std::signbit(y)) {
    equal = 0;
  } else {
    int64_t a, b;
    std::memcpy(&a, &x, sizeof a);
    std::memcpy(&b, &y, sizeof b);
    const uint64_t gap = a > b ? static_cast<uint64_t>(a) - static_cast<uint64_t>(b)
                               : static_cast<uint64_t>(b) - static_cast<uint64_t>(a);
    equal = gap <= 16 ? 1 : 0;
  }
  sqlite3_result_int(context, equal);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
