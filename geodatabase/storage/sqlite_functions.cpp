#include "geodatabase/storage/sqlite_functions.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <new>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/sql/extension.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/sqlite_database.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Sqlite {

namespace {

// The first 16 bytes of every SQLite database file.
const char sqlite_header_[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

}  // namespace

void initialize_process() {
  static std::once_flag once;
  std::call_once(once, [] {
    // SQLite's allocation statistics, read by nothing here, cost every
    // allocation a lock of one process-wide mutex. Refused once SQLite has
    // initialised (another library was first): then they stay on.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3_enable_shared_cache(1);
  });
  // Every connection opened from now on carries the spatial SQL. Registered
  // on every call, not once: another library of the process may have emptied
  // SQLite's list (sqlite3_reset_auto_extension), and SQLite ignores an entry
  // point that is listed already.
  sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(QXV_SQL_funcs_init));
}

std::shared_ptr<Database> open_database(std::string path) {
  auto connection = std::make_unique<Sqlite_database>();
  connection->open(path);
  return std::make_shared<Database>(std::move(connection));
}

std::shared_ptr<Database> create_database(const std::string& path, bool delete_on_close, int page_size) {
  auto connection = std::make_unique<Sqlite_database>();
  connection->create(path, delete_on_close);
  auto db = std::make_shared<Database>(std::move(connection));
  db->set_page_size(page_size);
  return db;
}

std::shared_ptr<Database> create_temp_database(bool in_memory, int page_size) {
  auto connection = std::make_unique<Sqlite_database>();
  connection->create_temp(in_memory);
  auto db = std::make_shared<Database>(std::move(connection));
  db->set_page_size(page_size);
  return db;
}

void delete_database(const std::string& path) {
  if (std::remove(path.c_str()) != 0) throw geodatabase_error(database_not_found, path);
}

void delete_if_exists(const std::string& path) { std::remove(path.c_str()); }

bool database_exists(const std::string& path) { return file_exists(path); }

bool is_sqlite_file(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  std::ifstream file(path, std::ios::binary);
  char header[sizeof sqlite_header_] = {};
  if (!file.read(header, sizeof header)) return false;
  return std::memcmp(header, sqlite_header_, sizeof header) == 0;
}

namespace {

// Holds SQLite's main mutex and the one its unix VFS takes around reading
// sqlite3_temp_directory, in that order, for the scope.
class Temp_directory_lock_ {
 public:
  Temp_directory_lock_() {
    sqlite3_initialize();
    main_ = sqlite3_mutex_alloc(SQLITE_MUTEX_STATIC_MAIN);
    vfs_ = sqlite3_mutex_alloc(SQLITE_MUTEX_STATIC_VFS1);
    sqlite3_mutex_enter(main_);
    sqlite3_mutex_enter(vfs_);
  }
  ~Temp_directory_lock_() {
    sqlite3_mutex_leave(vfs_);
    sqlite3_mutex_leave(main_);
  }
  Temp_directory_lock_(const Temp_directory_lock_&) = delete;
  Temp_directory_lock_& operator=(const Temp_directory_lock_&) = delete;

 private:
  sqlite3_mutex* main_;
  sqlite3_mutex* vfs_;
};

}  // namespace

void set_temp_directory(const std::string& folder) {
  // Made before the lock: sqlite3_mprintf may itself wait on SQLite's
  // memory mutex, never on these two.
  char* copy = folder.empty() ? nullptr : sqlite3_mprintf("%s", folder.c_str());
  if (!folder.empty() && copy == nullptr) throw std::bad_alloc();
  char* old = nullptr;
  {
    Temp_directory_lock_ lock;
    old = sqlite3_temp_directory;
    sqlite3_temp_directory = copy;
  }
  sqlite3_free(old);
}

std::string get_temp_directory() {
  Temp_directory_lock_ lock;
  return sqlite3_temp_directory != nullptr ? std::string(sqlite3_temp_directory) : std::string();
}

}  // namespace Sqlite
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
