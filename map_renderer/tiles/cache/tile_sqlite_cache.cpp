// SQLite file header (the database file format, section 1.3): 16 bytes of
// "SQLite format 3\0", the application ID big-endian at offset 68, 100 bytes
// in all.
#include "map_renderer/tiles/cache/tile_sqlite_cache.h"

#include <cstring>
#include <map>

#include "common/file_stream.h"
#include "map_renderer/tiles/cache/database.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

constexpr std::size_t header_size_ = 100;
constexpr std::size_t application_id_offset_ = 68;
constexpr char header_magic_[] = "SQLite format 3";  // with its terminating zero: 16 bytes

std::string table_(int level) { return "lod_" + std::to_string(level); }

// A file at path that this engine may delete: one whose header is a cache's.
bool is_own_file_(const std::string& path) {
  Common::File_stream stream(path, Common::File_stream::mode_read);
  unsigned char header[header_size_];
  const int read = stream.read_data(header, static_cast<int>(header_size_));
  return read > 0 && Tile_sqlite_cache::is_own_header(header, static_cast<std::size_t>(read));
}

}  // namespace

Tile_sqlite_cache::~Tile_sqlite_cache() = default;

std::int64_t Tile_sqlite_cache::row_id(int row, int column) {
  return static_cast<std::int64_t>(row) * (std::int64_t{1} << 32) +
         static_cast<std::int64_t>(static_cast<std::uint32_t>(column));
}

bool Tile_sqlite_cache::is_own_header(const unsigned char* bytes, std::size_t size) {
  if (bytes == nullptr || size < header_size_) return false;
  if (std::memcmp(bytes, header_magic_, sizeof header_magic_) != 0) return false;
  const unsigned char* id = bytes + application_id_offset_;
  const std::uint32_t value = (std::uint32_t{id[0]} << 24) | (std::uint32_t{id[1]} << 16) |
                              (std::uint32_t{id[2]} << 8) | std::uint32_t{id[3]};
  return value == static_cast<std::uint32_t>(application_id);
}

bool Tile_sqlite_cache::open(const std::string& path, int level_count) {
  close();
  if (path.empty() || level_count < 1) return false;
  // Never carry tiles over from an earlier run, but never delete what is not
  // ours either: a foreign file at the path leaves the layer without a cache.
  if (Common::File_stream::file_exists(path)) {
    if (!is_own_file_(path)) return false;
    Common::File_stream::file_delete(path);
    Common::File_stream::file_delete(path + "-journal");
  }
  std::shared_ptr<Database::Connection> connection =
      Database::Connection::create(path, Database::Connection::journal_memory);
  if (connection == nullptr) return false;
  // From here the file is ours, made or being made: delete it with the
  // connection, also when a step below fails.
  connection->set_delete_on_close(true);
  {
    const std::shared_ptr<Database::Transaction> transaction = Database::Transaction::create(connection);
    if (transaction == nullptr || !transaction->is_open()) return false;
    if (!connection->exec_SQL("PRAGMA application_id = " + std::to_string(application_id))) return false;
    for (int i = 0; i < level_count; ++i)
      if (!connection->exec_SQL("CREATE TABLE " + table_(i) + " (rowid INTEGER PRIMARY KEY, data BLOB)"))
        return false;
    if (!connection->end_transaction(false)) return false;
  }
  connection_ = std::move(connection);
  return true;
}

void Tile_sqlite_cache::close() { connection_.reset(); }

sqlite3_stmt* Tile_sqlite_cache::statement_(int key, const std::string& sql) {
  std::map<int, std::shared_ptr<Database::Statement>>& statements = connection_->statement_cache();
  auto found = statements.find(key);
  if (found == statements.end()) {
    std::shared_ptr<Database::Statement> statement = connection_->prep_SQL(sql);
    if (statement == nullptr) return nullptr;
    found = statements.emplace(key, std::move(statement)).first;
  }
  return found->second->handle();
}

bool Tile_sqlite_cache::get_tile(std::vector<unsigned char>& bytes, int level, int column, int row) {
  if (connection_ == nullptr) return false;
  sqlite3_stmt* handle =
      statement_(level + query_key_offset, "SELECT data FROM " + table_(level) + " WHERE rowid == :row_id");
  if (handle == nullptr) return false;
  if (!Database::bind_int(handle, ":row_id", row_id(row, column))) return false;
  int result = 0;
  if (!Database::execute_statement(result, handle, true)) return false;
  const bool found = Database::column_bytes(handle, 0, bytes);
  Database::reset_statement(handle);
  return found;
}

bool Tile_sqlite_cache::store_tile(int level, int column, int row, const unsigned char* data, int length) {
  if (connection_ == nullptr || data == nullptr || length < 1) return false;
  sqlite3_stmt* handle =
      statement_(level, "INSERT OR REPLACE INTO " + table_(level) + " (rowid, data) VALUES (:row_id, :data)");
  if (handle == nullptr) return false;
  if (!Database::bind_int(handle, ":row_id", row_id(row, column)) ||
      !Database::bind_blob(handle, ":data", data, length))
    return false;
  int result = 0;
  return Database::execute_statement(result, handle, false);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
