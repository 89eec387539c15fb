// Database_cache: the calling thread's registry of open databases, from the
// identity of a database file (device and inode) to a weak reference, so that
// opening one file twice in a thread gives one Database whatever the spelling
// of its path, and two files never share one. Each thread has its own map
// (released when the thread ends); the handle is made on the stack per use
// and touches only its own thread's map, so nothing locks.
#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <string>

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;

class Database_cache {
 public:
  /// The identity of a file on its file system.
  struct File_identity {
    dev_t device;
    ino_t inode;
    bool operator<(const File_identity& o) const {
      return device != o.device ? device < o.device : inode < o.inode;
    }
  };
  using Thread_map = std::map<File_identity, std::weak_ptr<Database>>;

  /// Binds to the calling thread's map.
  Database_cache();

  /// Registers `db` under the identity of its file; a database without a
  /// file (memory, private temporary) is not registered. An existing live
  /// entry of that identity that still holds its file is kept.
  void add_database(std::shared_ptr<Database>& db);
  /// The live database of the file at `path`; empty for an unknown file, and
  /// for an expired entry or one whose database no longer holds the file at
  /// its path (deleted or replaced while open), which is erased.
  std::weak_ptr<Database> get_database(const std::string& path);
  /// Erases the entries of `db`; no entry is no error.
  void remove_database(std::shared_ptr<Database>& db);
  /// Erases every entry of the thread's map.
  void clear();
  /// Replaces this thread map's contents by a copy of the other's.
  Database_cache& operator=(const Database_cache& other);

  /// The identity of the file at `path`, false when it cannot be read.
  static bool identify(const std::string& path, File_identity& identity);

 private:
  Thread_map* map_;  // the calling thread's; set once by the constructor
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
