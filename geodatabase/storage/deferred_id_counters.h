// Deferred_id_counters: the object-id counter raises (GDB_RowIDGenerators)
// of one connection's row inserts, held back and written as one raise per
// table before the next statement that may read or write the counters (any
// statement but the inserts' own) and before the transaction ends; dropped
// when the transaction rolls back. The counters a commit leaves are those of
// one raise per row. Owned by the connection; used on its thread.
#pragma once

#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace Kaldo_pelltide {
namespace Geodatabase {

class Deferred_id_counters {
 public:
  Deferred_id_counters() = default;
  Deferred_id_counters(const Deferred_id_counters&) = delete;
  Deferred_id_counters& operator=(const Deferred_id_counters&) = delete;
  ~Deferred_id_counters() { finalize(); }

  /// The connection the raises are written to (not owned); null once it
  /// closed, which drops the held raises.
  void attach(sqlite3* handle);
  /// Finalises the raise statement (prepared again when needed): before the
  /// connection closes.
  void finalize();

  /// Holds back a raise of the counter of `table` (its name as the
  /// registry knows it, quoted or not; ASCII case is ignored) to at least
  /// oid + 1. `stored` is the counter's stored value when the caller has just
  /// read it (no statement ran since), else null: only a counter whose
  /// stored value is known gives next_id.
  /// Requires: a transaction is open, and the row with that id was written.
  void raise(const std::string& table, long long oid, const long long* stored);
  /// The counter's value once the held raises are written, when it is known
  /// without reading it; false otherwise (and when the transaction ended).
  bool next_id(const std::string& table, long long& next);
  /// Writes the held raises, one per table, when a transaction is open
  /// (without one, SQLite rolled it back: they are dropped). Cheap when none
  /// is held. An SQLite failure throws the translated code; the raises not
  /// written stay held.
  void write();
  /// Forgets the held raises: the transaction (or the savepoint, which
  /// began after they were last written) rolls back.
  void drop() { counters_.clear(); }

 private:
  struct Counter_ {
    std::string table;  // unquoted, as last given
    long long oid;      // the highest id inserted
    bool exact;         // whether `stored` is the counter's stored value
    long long stored;
  };
  static std::string key_(const std::string& table);

  // Unquoted, ASCII lower-case table name -> its held raise.
  std::map<std::string, Counter_> counters_;
  sqlite3* handle_ = nullptr;
  // Prepared at the first write, finalised by detach.
  sqlite3_stmt* raise_ = nullptr;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
