#include "geodatabase/sql/callback_guard.h"

#include <new>
#include <string>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/sql/sqlite_api_internal.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// The failure tests inject, per thread; null almost always.
thread_local std::exception_ptr injected_callback_failure_;

// The exception being handled as an SQLite code and message (the message
// empty for out of memory). Writing the message may itself run out of
// memory, which then is the answer.
int classify_current_exception_(const char* geodatabase_message, std::string& message) noexcept {
  try {
    try {
      throw;
    } catch (const std::bad_alloc&) {
      return SQLITE_NOMEM;
    } catch (const geodatabase_error& e) {
      message = geodatabase_message != nullptr ? geodatabase_message : geodatabase_error_message(e.get_error());
    } catch (const std::exception& e) {
      message = e.what();
    } catch (...) {
      message = "unknown exception";
    }
  } catch (...) {
    return SQLITE_NOMEM;
  }
  return SQLITE_ERROR;
}

// The message for a zErrMsg or xConnect slot, from SQLite's allocator (null
// when memory is short).
char* sqlite_copy_(const std::string& message) { return sqlite3_mprintf("%s", message.c_str()); }

int report_to_vtab_(sqlite3_vtab* vtab) noexcept {
  std::string message;
  const int rc = classify_current_exception_(nullptr, message);
  if (vtab != nullptr && rc != SQLITE_NOMEM) {
    sqlite3_free(vtab->zErrMsg);
    vtab->zErrMsg = sqlite_copy_(message);
  }
  return rc;
}

}  // namespace

int report_callback_exception(sqlite3_context* context, const char* geodatabase_message) noexcept {
  std::string message;
  const int rc = classify_current_exception_(geodatabase_message, message);
  if (rc == SQLITE_NOMEM) {
    sqlite3_result_error_nomem(context);
  } else {
    sqlite3_result_error(context, message.c_str(), static_cast<int>(message.size()));
  }
  return rc;
}

int report_callback_exception(sqlite3_vtab* vtab) noexcept { return report_to_vtab_(vtab); }

int report_callback_exception(sqlite3_vtab_cursor* cursor) noexcept {
  return report_to_vtab_(cursor != nullptr ? cursor->pVtab : nullptr);
}

int report_callback_exception(char** error) noexcept {
  std::string message;
  const int rc = classify_current_exception_(nullptr, message);
  if (error != nullptr && rc != SQLITE_NOMEM) {
    sqlite3_free(*error);
    *error = sqlite_copy_(message);
  }
  return rc;
}

void throw_injected_callback_failure() {
  if (injected_callback_failure_) std::rethrow_exception(injected_callback_failure_);
}

void inject_callback_failure(std::exception_ptr failure) { injected_callback_failure_ = std::move(failure); }

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
