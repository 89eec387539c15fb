// The one guard of SQLite callbacks: runs a callback body and turns every
// C++ exception into an SQLite error of the call, message intact, so nothing
// unwinds into SQLite. Any thread (the callback's).
#pragma once

#include <sqlite3.h>

#include <exception>
#include <new>

#include "geodatabase/core/geodatabase_error.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

/// Runs `body`; a geodatabase_error sets `geodatabase_message` (or the code's
/// message when none is given), out of memory SQLite's no-memory result and
/// any other exception its what().
template <class Body>
void sqlite_callback_guard(sqlite3_context* context, const char* geodatabase_message, Body&& body) noexcept {
  try {
    body();
  } catch (const geodatabase_error& e) {
    if (geodatabase_message != nullptr) {
      sqlite3_result_error(context, geodatabase_message, -1);
    } else {
      sqlite3_result_error(context, geodatabase_error_message(e.get_error()).c_str(), -1);
    }
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  } catch (const std::exception& e) {
    sqlite3_result_error(context, e.what(), -1);
  } catch (...) {
    sqlite3_result_error(context, "unknown exception", -1);
  }
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
