// What a failed SQLite statement tells, as the additional information of its
// geodatabase_error: where SQLite found the file damaged, what SQLite's page
// check finds and in which table; otherwise SQLite's message (a failing SQL
// function's own text) and the statement. Plain functions over a connection,
// called on its thread.
#pragma once

#include <string>

struct sqlite3;

namespace Kaldo_pelltide {
namespace Geodatabase {

/// SQLite's check of the structure of every page of the connection's main
/// database (its quick check: indexes are not checked against their
/// tables). "ok" when it finds nothing; else its first finding on one line
/// (or, where the check stops at a page it cannot read with no finding of
/// its own, "The page check stops at a page it cannot read."), followed by
/// " Table: <table>", the first table whose own check stops or finds
/// something, when one does. The tables are searched only on a file found
/// damaged, each checked once. A failure of the check other than damage
/// throws its geodatabase_error.
std::string check_pages(sqlite3* connection);

/// The text of a failed statement of the connection with SQLite result
/// `rc`: for damage (SQLITE_CORRUPT), what check_pages finds (SQLite's own
/// message where it finds nothing), followed by " (file: <file>)"; else
/// `what` (SQLite's message when null) followed by "[<sql>]".
std::string statement_failure_text(sqlite3* connection, int rc, const std::string& sql, const char* what = nullptr);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
