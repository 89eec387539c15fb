// The free functions of Geodatabase::Sqlite that make a Database over a new
// SQLite connection (without a catalog) and remove database files, and the
// process-wide SQLite set-up they run before the first connection. Any
// thread; each database they make belongs to the calling thread.
#pragma once

#include <memory>
#include <string>

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;

namespace Sqlite {

/// The process-wide set-up, before every connection the engine opens: SQLite's
/// shared cache (once) and the spatial SQL extension (QXV_SQL_funcs_init) for
/// every later connection of the process, registered again when another
/// library emptied SQLite's list of automatic extensions.
void initialize_process();

/// A database over the existing file, opened read-write, else read-only.
std::shared_ptr<Database> open_database(std::string path);
/// A database over the file, created when missing; removed when closed with
/// `delete_on_close`. The page size is set before anything is written.
std::shared_ptr<Database> create_database(const std::string& path, bool delete_on_close, int page_size);
/// A private temporary database, in memory or in a private temporary file.
std::shared_ptr<Database> create_temp_database(bool in_memory, int page_size);
/// Removes the file; geodatabase_error 30 when that fails.
void delete_database(const std::string& path);
/// Removes the file, ignoring failure.
void delete_if_exists(const std::string& path);
/// Whether anything exists at the path.
bool database_exists(const std::string& path);
/// Whether the path names a regular file that begins with the SQLite header.
bool is_sqlite_file(const std::string& path);
/// Sets SQLite's process-wide folder of temporary files (an empty folder:
/// SQLite's default again). The old text is released; the change is made
/// under SQLite's main mutex and the mutex its temporary-name lookup holds,
/// so a connection making a temporary file meanwhile reads either folder
/// whole. Any thread.
void set_temp_directory(const std::string& folder);
/// The folder set there; empty for SQLite's default.
std::string get_temp_directory();

}  // namespace Sqlite
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
