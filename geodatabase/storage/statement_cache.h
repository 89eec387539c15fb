// Statement_cache: a connection's idle prepared query statements, so that a
// query of an SQL text prepared before takes the statement back instead of
// preparing it again. It owns the idle statements; a statement taken belongs
// to its taker (one cursor at a time) until given back. Used on the thread of
// its database, like the connection that owns it; nothing locks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Kaldo_pelltide {
namespace Geodatabase {

class Statement_cache {
 public:
  /// The most idle statements kept; past it the longest idle is finalised.
  static constexpr std::size_t capacity = 16;

  Statement_cache() = default;
  Statement_cache(const Statement_cache&) = delete;
  Statement_cache& operator=(const Statement_cache&) = delete;
  /// Finalises the idle statements.
  ~Statement_cache() { clear(); }

  /// Counts the schema changes that the connection prepares (creating,
  /// dropping or altering tables, indexes, views, triggers and virtual
  /// tables, attaching and detaching, and rollbacks, which may undo one),
  /// as its authorizer, so that no
  /// statement prepared before one is taken again: until its first step it
  /// would show the old columns, or succeed for a table now gone. The
  /// connection calls it once it is open. Requires: the cache outlives the
  /// connection's use.
  void watch(sqlite3* connection);
  /// The number of schema changes seen; a statement given back is kept only
  /// if it was prepared or taken at the current count.
  unsigned get_schema_changes() const { return schema_changes_; }

  /// An idle statement prepared from exactly `sql` under the current schema,
  /// now the caller's (reset, no values bound); null when none is idle.
  sqlite3_stmt* take(const std::string& sql);
  /// Takes the caller's statement back, prepared or taken when
  /// get_schema_changes() gave `schema_changes`: resets it, clears its
  /// bindings and keeps it under its own SQL text, or finalises it when the
  /// schema changed since. Requires: `statement` was prepared from one
  /// complete statement on this cache's connection, which is open, and no
  /// one else uses it.
  void give_back(sqlite3_stmt* statement, unsigned schema_changes);
  /// Finalises every idle statement; the connection calls it before it
  /// closes, since SQLite refuses to close with statements alive.
  void clear();

 private:
  // The connection's authorizer: allows everything, counting the actions
  // listed at watch.
  static int authorize_(void* cache, int action, const char*, const char*, const char*, const char*) noexcept;
  // Finalises the idle statements prepared before the last schema change.
  void drop_stale_();

  // Bumped by the connection's authorizer.
  unsigned schema_changes_ = 0;
  // The count of schema changes when the idle statements were checked.
  unsigned idle_schema_changes_ = 0;
  // Longest idle first; each owned, none of them stepping.
  std::vector<sqlite3_stmt*> idle_;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
