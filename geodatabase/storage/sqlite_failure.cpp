#include "geodatabase/storage/sqlite_failure.h"

#include <sqlite3.h>

namespace Kaldo_pelltide {
namespace Geodatabase {

std::string statement_failure_text(sqlite3* connection, int, const std::string& sql, const char* what) {
  const std::string message = what != nullptr ? what : sqlite3_errmsg(connection);
  return message + "[" + sql + "]";
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
