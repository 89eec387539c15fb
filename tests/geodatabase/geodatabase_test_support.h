// Test support for the geodatabase: fresh temporary directories, the code of
// the geodatabase_error a call throws, and a raw SQLite connection through
// which tests read what the engine wrote.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/storage/database.h"
#include "tests/geodatabase/temp_directory.h"

namespace Kaldo_pelltide {
namespace Geodatabase_test {

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The code of the geodatabase_error that call throws; -1 for none. The
// additional text goes to `text` when given.
template <class Call>
int error_code_of(Call&& call, std::string* text = nullptr) {
  try {
    call();
  } catch (const Geodatabase::geodatabase_error& e) {
    if (text != nullptr) *text = e.get_additional_information();
    return static_cast<int>(e.get_error());
  }
  return -1;
}

// A connection of the test's own, read-only, to check what the engine wrote.
class Raw_db {
 public:
  // A private cache reads the file at the path itself, never the shared
  // cache of another connection that was opened on that path before.
  explicit Raw_db(const std::string& path, int flags = SQLITE_OPEN_READONLY) {
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, flags, nullptr), SQLITE_OK);
  }
  ~Raw_db() { sqlite3_close(db_); }
  // The first column of the first row as text ("NULL" for null, "" for no row).
  std::string text(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db_) << sql;
    std::string result;
    if (sqlite3_step(s) == SQLITE_ROW) {
      const auto* t = sqlite3_column_text(s, 0);
      result = t != nullptr ? reinterpret_cast<const char*>(t) : "NULL";
    }
    sqlite3_finalize(s);
    return result;
  }

 private:
  sqlite3* db_ = nullptr;
};

// A new geodatabase file in a fresh directory, its database released, for
// tests that read what creation wrote.
class New_geodatabase_file : public ::testing::Test {
 protected:
  void SetUp() override {
    auto db = Geodatabase::Database::create_database(path_, Geodatabase::Create_option::fail_existing, 4096);
    Geodatabase::Database::close(db);
  }
  Temp_directory dir_;
  std::string path_ = dir_.file("new.geodatabase");
};

// Sleeps `us` microseconds, then SIGKILLs the child and reaps it; true when
// the kill ended it (false when it had ended by itself).
inline bool kill_after(pid_t child, long us) {
  const timespec delay{us / 1000000, (us % 1000000) * 1000};
  ::nanosleep(&delay, nullptr);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status);
}

// Runs body where file modes bind: as an unprivileged user in a child process
// when the tests run as root, else in this process. True when body succeeded.
inline bool run_unprivileged(const std::function<bool()>& body) {
  if (::geteuid() != 0) return body();
  const pid_t child = ::fork();
  if (child == 0) {
    const bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && body();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace Geodatabase_test
}  // namespace Kaldo_pelltide
