// The one guard of SQLite callbacks: every SQL function and virtual-table
// method the engine registers runs its body through it, so that a C++
// exception (an allocation failure, a geodatabase_error) becomes an SQLite
// error of the call, message intact, and nothing unwinds into SQLite.
// Registration tables name `guarded<entry>` instead of the entry itself.
// Any thread (the callback's). Needs no SQLite header of its own.
#pragma once

#include <exception>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;
struct sqlite3_vtab;
struct sqlite3_vtab_cursor;

namespace Kaldo_pelltide {
namespace Geodatabase {

/// Reports the exception being handled (call only inside a catch block) as
/// the SQL function's error: out of memory as SQLite's no-memory result, a
/// geodatabase_error as `geodatabase_message` (its code's message when
/// null), any other std::exception as its what(), anything else as
/// "unknown exception". Returns the SQLite code reported: 7 or 1.
int report_callback_exception(sqlite3_context* context, const char* geodatabase_message) noexcept;
/// The same for a virtual-table method: the message replaces the table's
/// zErrMsg; null `vtab` only returns the code.
int report_callback_exception(sqlite3_vtab* vtab) noexcept;
int report_callback_exception(sqlite3_vtab_cursor* cursor) noexcept;
/// The same for xCreate and xConnect: the message goes to `*error`.
int report_callback_exception(char** error) noexcept;

/// Throws the failure injected for the calling thread, if any; every guarded
/// callback calls it before its body.
void throw_injected_callback_failure();
/// For tests: while `failure` is set, every guarded callback of the calling
/// thread throws it instead of running its body. A null pointer ends it.
void inject_callback_failure(std::exception_ptr failure);

/// Runs a function body that returns an SQLite code: its code, or the code
/// of the exception reported on the context.
template <class Body>
int guard_sql_function(sqlite3_context* context, Body&& body, const char* geodatabase_message = nullptr) noexcept {
  try {
    throw_injected_callback_failure();
    return body();
  } catch (...) {
    return report_callback_exception(context, geodatabase_message);
  }
}

/// Runs a callback that returns an SQLite code with `where` (a table, a
/// cursor or xConnect's message slot) receiving the message of a failure.
template <class Where, class Body>
int guard_sqlite_callback(Where where, Body&& body) noexcept {
  try {
    throw_injected_callback_failure();
    return body();
  } catch (...) {
    return report_callback_exception(where);
  }
}

/// The guarded form of a callback `F`, by its shape; `guarded<F>` is what a
/// registration passes to SQLite.
template <auto F>
struct Guarded;

// A scalar SQL function.
template <void (*F)(sqlite3_context*, int, sqlite3_value**)>
struct Guarded<F> {
  static void call(sqlite3_context* context, int argc, sqlite3_value** argv) noexcept {
    guard_sql_function(context, [&] {
      F(context, argc, argv);
      return 0;
    });
  }
};

// xCreate and xConnect.
template <int (*F)(sqlite3*, void*, int, const char* const*, sqlite3_vtab**, char**)>
struct Guarded<F> {
  static int call(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** out,
                  char** error) noexcept {
    return guard_sqlite_callback(error, [&] { return F(db, aux, argc, argv, out, error); });
  }
};

// A method of the table.
template <class... A, int (*F)(sqlite3_vtab*, A...)>
struct Guarded<F> {
  static int call(sqlite3_vtab* vtab, A... a) noexcept {
    return guard_sqlite_callback(vtab, [&] { return F(vtab, a...); });
  }
};

// A method of a cursor. A failing xEof answers 1 (1 is also SQLite's error
// code), which ends the scan.
template <class... A, int (*F)(sqlite3_vtab_cursor*, A...)>
struct Guarded<F> {
  static int call(sqlite3_vtab_cursor* cursor, A... a) noexcept {
    return guard_sqlite_callback(cursor, [&] { return F(cursor, a...); });
  }
};

template <auto F>
constexpr auto guarded = &Guarded<F>::call;

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
