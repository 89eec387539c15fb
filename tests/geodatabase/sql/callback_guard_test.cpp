// The guard of SQLite callbacks: with a failure injected, every SQL function
// a connection lists as its own and every virtual table of the extension
// answers an SQLite error (message intact, out of memory as such) instead of
// letting the exception unwind through SQLite, and the connection works on.
#include "geodatabase/sql/callback_guard.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/storage/database.h"
#include "tests/geodatabase/sql/spatial_sql_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::Spatial_db;
using Geodatabase_test::Temp_directory;

struct Injected_failure {
  const char* what;
  std::exception_ptr failure;
  int code;             // SQLite's answer
  const char* message;  // the connection's error message
};

const std::vector<Injected_failure>& failures() {
  static const std::vector<Injected_failure> rows = {
      {"allocation", std::make_exception_ptr(std::bad_alloc()), SQLITE_NOMEM, "out of memory"},
      {"standard", std::make_exception_ptr(std::runtime_error("injected failure")), SQLITE_ERROR, "injected failure"},
      {"geodatabase", std::make_exception_ptr(geodatabase_error(item_not_found)), SQLITE_ERROR,
       "Item not found in the database."},
      {"other", std::make_exception_ptr(42), SQLITE_ERROR, "unknown exception"},
  };
  return rows;
}

// Injects the failure for the scope's thread.
struct Injection {
  explicit Injection(std::exception_ptr failure) { inject_callback_failure(std::move(failure)); }
  ~Injection() { inject_callback_failure(nullptr); }
};

// Prepares and steps the SQL with the failure injected; the code and
// message of the first failing call ({SQLITE_OK, ""} when none fails).
std::pair<int, std::string> run_injected(sqlite3* db, const std::string& sql, const std::exception_ptr& failure) {
  sqlite3_stmt* s = nullptr;
  int rc;
  {
    Injection injected(failure);
    rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    if (rc == SQLITE_OK) {
      while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      }
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
  }
  std::string message = rc != SQLITE_OK ? sqlite3_errmsg(db) : "";
  // Finalised without the injection, so that the statement's cursors close.
  sqlite3_finalize(s);
  return {rc, message};
}

// Every function of the connection: "select f(NULL, …)" by "name/arguments"
// (the lower-case name).
std::map<std::string, std::string> function_calls(sqlite3* db) {
  std::map<std::string, std::string> calls;
  sqlite3_stmt* s = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "select lower(name), narg from pragma_function_list", -1, &s, nullptr), SQLITE_OK);
  while (sqlite3_step(s) == SQLITE_ROW) {
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    std::string call = "select " + name + "(";
    for (int i = 0; i < sqlite3_column_int(s, 1); ++i) call += i == 0 ? "NULL" : ", NULL";
    calls.emplace(name + "/" + std::to_string(sqlite3_column_int(s, 1)), call + ")");
  }
  sqlite3_finalize(s);
  return calls;
}

// The functions the engine registers on the connection: those it has beyond
// a connection of the same file opened without the engine's extension.
std::map<std::string, std::string> own_function_calls(Spatial_db& db, const std::string& path) {
  sqlite3_reset_auto_extension();
  sqlite3* bare = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &bare, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  const auto sqlite_own = function_calls(bare);
  sqlite3_close(bare);
  Sqlite::initialize_process();
  auto calls = function_calls(db.handle());
  for (const auto& entry : sqlite_own) calls.erase(entry.first);
  return calls;
}

void expect_every_call_fails(Spatial_db& db, const std::map<std::string, std::string>& calls) {
  for (const Injected_failure& f : failures()) {
    for (const auto& [function, sql] : calls) {
      const auto [rc, message] = run_injected(db.handle(), sql, f.failure);
      EXPECT_EQ(rc, f.code) << f.what << ": " << sql;
      EXPECT_NE(message.find(f.message), std::string::npos) << f.what << ": " << sql << ": " << message;
    }
  }
  EXPECT_EQ(db.text("select 1"), "1");
}

TEST(Callback_guard, every_own_function_of_a_connection_reports_the_failure) {
  Spatial_db db;
  const auto calls = own_function_calls(db, ":memory:");
  for (const char* function : {"next_rowid/1", "next_rowid/2", "approxeq/2", "createogctables/-1"}) {
    EXPECT_EQ(calls.count(function), 1u) << function;
  }
  expect_every_call_fails(db, calls);
  EXPECT_EQ(db.text("select ApproxEq(1, 1)"), "1");
}

TEST(Callback_guard, every_own_function_of_a_geopackage_connection_reports_the_failure) {
  Temp_directory dir;
  const std::string path = dir.file("a.gpkg");
  Spatial_db(path).exec("select CreateGpkgTables()");
  Spatial_db db(path);
  const auto calls = own_function_calls(db, path);
  for (const char* function : {"st_minx/1", "entergpkgcontents/-1", "gpkg_isassignable/2"}) {
    EXPECT_EQ(calls.count(function), 1u) << function;
  }
  expect_every_call_fails(db, calls);
}

TEST(Callback_guard, virtual_tables_report_the_failure) {
  Temp_directory dir;
  const std::string gpkg = dir.file("a.gpkg");
  Spatial_db(gpkg).exec("select CreateGpkgTables()");
  struct Case {
    std::string path;
    std::string setup;
    std::string sql;
  };
  const Case cases[] = {
      // xConnect of a table first met under the injection.
      {":memory:", "select CreateOGCTables()", "select srid from st_spatial_reference_systems"},
      {":memory:", "select CreateOGCTables()", "select rowid from st_vtspindex_interface where f_table_name = 't'"},
      // xCreate.
      {":memory:", "", "create virtual table v using VSRS"},
      // xBestIndex and xFilter of connected tables.
      {":memory:", "select CreateOGCTables(); select count(*) from st_spatial_reference_systems",
       "select srid from st_spatial_reference_systems where srid = 4326"},
      {gpkg, "select count(*) from st_gpvtspindex_interface", "select rowid from st_gpvtspindex_interface"},
  };
  for (const Injected_failure& f : failures()) {
    for (const Case& c : cases) {
      Spatial_db db(c.path);
      if (!c.setup.empty()) db.exec(c.setup);
      const auto [rc, message] = run_injected(db.handle(), c.sql, f.failure);
      EXPECT_EQ(rc, f.code) << f.what << ": " << c.sql;
      EXPECT_NE(message.find(f.message), std::string::npos) << f.what << ": " << c.sql << ": " << message;
      EXPECT_EQ(db.text("select 1"), "1");
    }
  }
}

TEST(Callback_guard, a_function_of_an_engine_connection_reports_the_failure) {
  Temp_directory dir;
  auto db = Database::create_database(dir.file("a.geodatabase"), Create_option::fail_existing, 4096);
  for (const Injected_failure& f : failures()) {
    {
      Injection injected(f.failure);
      // The engine hands out-of-memory on as std::bad_alloc.
      if (f.code == SQLITE_NOMEM) {
        EXPECT_THROW(db->execute_sql_("select gdb_transaction_time()"), std::bad_alloc);
      } else {
        EXPECT_THROW(db->execute_sql_("select gdb_transaction_time()"), geodatabase_error) << f.what;
      }
    }
    EXPECT_NO_THROW(db->execute_sql_("select gdb_transaction_time()"));
  }
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
