#include "geodatabase/storage/database_cache.h"

#include <sys/stat.h>

#include "geodatabase/storage/database.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

Database_cache::Thread_map& thread_map_() {
  static thread_local Database_cache::Thread_map map;
  return map;
}

// Whether the entry's database is alive and still holds the file its path
// names.
bool answers_(const std::weak_ptr<Database>& entry) {
  auto db = entry.lock();
  return db && db->holds_file_at_path_();
}

}  // namespace

Database_cache::Database_cache() : map_(&thread_map_()) {}

bool Database_cache::identify(const std::string& path, File_identity& identity) {
  struct stat status;
  if (path.empty() || ::stat(path.c_str(), &status) != 0) return false;
  identity = File_identity{status.st_dev, status.st_ino};
  return true;
}

void Database_cache::add_database(std::shared_ptr<Database>& db) {
  File_identity identity;
  if (!identify(db->get_file(), identity)) return;
  // An entry whose database lost its file (deleted while open) gives way.
  auto placed = map_->emplace(identity, db);
  if (!placed.second && !answers_(placed.first->second)) placed.first->second = db;
}

std::weak_ptr<Database> Database_cache::get_database(const std::string& path) {
  File_identity identity;
  if (!identify(path, identity)) return {};
  auto it = map_->find(identity);
  if (it == map_->end()) return {};
  // A database whose file was deleted must not answer for a new file that
  // the file system gave the same identity: its connection writes to the
  // deleted one.
  if (!answers_(it->second)) {
    map_->erase(it);
    return {};
  }
  return it->second;
}

void Database_cache::remove_database(std::shared_ptr<Database>& db) {
  // By owner, not by the file: the file may be gone or renamed by now.
  for (auto it = map_->begin(); it != map_->end();) {
    const bool same = !it->second.owner_before(db) && !db.owner_before(it->second);
    it = same ? map_->erase(it) : std::next(it);
  }
}

void Database_cache::clear() { map_->clear(); }

Database_cache& Database_cache::operator=(const Database_cache& other) {
  if (map_ != other.map_) *map_ = *other.map_;
  return *this;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
