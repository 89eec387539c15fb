// What a failed SQLite statement tells, as the additional information of its
// geodatabase_error: SQLite's message (a failing SQL function's own text) and
// the statement. Plain functions over a connection, called on its thread.
#pragma once

#include <string>

struct sqlite3;

namespace Kaldo_pelltide {
namespace Geodatabase {

/// The text of a failed statement of the connection with SQLite result
/// `rc`: `what` (SQLite's message when null) followed by "[<sql>]".
std::string statement_failure_text(sqlite3* connection, int rc, const std::string& sql, const char* what = nullptr);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
