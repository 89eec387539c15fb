#include "geodatabase/storage/sqlite_failure.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

const char* const c_check_stopped = "The page check stops at a page it cannot read.";

bool is_damage_(int rc) { return (rc & 0xff) == SQLITE_CORRUPT; }

// The first row of the statement as text (`rows` false when it has none), or
// the SQLite result that stopped it.
int first_text_(sqlite3* connection, const std::string& sql, std::string& text, bool& rows) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(connection, sql.c_str(), static_cast<int>(sql.size()) + 1, &statement, nullptr);
  rows = false;
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
      const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      text = value != nullptr ? value : "";
      rows = true;
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(statement);
  return rc;
}

// The quick check over the argument (a count of findings, or a table):
// SQLITE_OK with its first finding ("ok" for none), or the result that
// stopped it.
int quick_check_(sqlite3* connection, const std::string& argument, std::string& finding) {
  bool rows = false;
  const int rc = first_text_(connection, "PRAGMA quick_check(" + argument + ")", finding, rows);
  if (rc == SQLITE_OK && !rows) finding = "ok";
  return rc;
}

// SQLite's finding on one line, without the heading that names the schema
// ("*** in database main ***"), and in words where SQLite names its own
// function.
std::string readable_finding_(std::string finding) {
  const std::size_t heading = finding.find('\n');
  if (finding.rfind("***", 0) == 0 && heading != std::string::npos) finding.erase(0, heading + 1);
  std::replace(finding.begin(), finding.end(), '\n', ' ');
  // "Page 45: btreeInitPage() returns error code 11"
  const std::size_t colon = finding.find(": btreeInitPage() returns error code ");
  if (finding.rfind("Page ", 0) == 0 && colon != std::string::npos) {
    return "The page check cannot read page " + finding.substr(5, colon - 5) + ".";
  }
  return finding;
}

// The first table whose own check stops or finds something, with its
// finding; an empty table name for none (or where the tables cannot be
// listed).
std::pair<std::string, std::string> damaged_table_(sqlite3* connection) {
  std::vector<std::string> tables;
  sqlite3_stmt* names = nullptr;
  if (sqlite3_prepare_v2(connection, "select name from sqlite_master where type = 'table'", -1, &names, nullptr) ==
      SQLITE_OK) {
    while (sqlite3_step(names) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(names, 0));
      if (name != nullptr) tables.emplace_back(name);
    }
  }
  sqlite3_finalize(names);
  for (const std::string& table : tables) {
    std::string finding;
    const int rc = quick_check_(connection, quote_literal(table), finding);
    if (is_damage_(rc)) return {c_check_stopped, table};
    if (rc == SQLITE_OK && finding != "ok") return {readable_finding_(finding), table};
  }
  return {};
}

}  // namespace

std::string check_pages(sqlite3* connection) {
  const std::string check = "PRAGMA quick_check(1)";
  std::string finding;
  const int rc = quick_check_(connection, "1", finding);
  if (rc == SQLITE_OK && finding == "ok") return finding;
  if (rc != SQLITE_OK && !is_damage_(rc)) throw geodatabase_error(rc, statement_failure_text(connection, rc, check));
  // SQLite's finding names a page; the table holding it says what is
  // damaged. Where the check stops, the table's own finding says more.
  std::pair<std::string, std::string> table = damaged_table_(connection);
  std::string text = rc == SQLITE_OK ? readable_finding_(finding) : table.second.empty() ? c_check_stopped : table.first;
  if (!table.second.empty()) text += (!text.empty() && text.back() == '.' ? " Table: " : ". Table: ") + table.second;
  return text;
}

std::string statement_failure_text(sqlite3* connection, int rc, const std::string& sql, const char* what) {
  const std::string message = what != nullptr ? what : sqlite3_errmsg(connection);
  if (!is_damage_(rc)) return message + "[" + sql + "]";
  // The statement only met the damage: what is damaged, and where.
  std::string finding;
  try {
    finding = check_pages(connection);
  } catch (const geodatabase_error&) {
    finding = "ok";
  }
  const char* file = sqlite3_db_filename(connection, "main");
  return text_naming_file(finding == "ok" ? message : finding, file != nullptr ? file : "");
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
