/*
 * Keeps the highest inserted id per table in a map, which raise fills, next_id answers from and
 * write empties through one reused SQLite statement. Both next_id and write take autocommit mode
 * as the sign that the transaction is gone, and then discard what is held.
 */
#include "geodatabase/storage/deferred_id_counters.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/storage/rowid_generators.h"
#include "geodatabase/storage/sqlite_failure.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

// Folds only the letters A to Z, so Roads and ROADS share one entry while other bytes stay
// distinct.
std::string Deferred_id_counters::key_(const std::string& table) {
  std::string key = unquote_name(table);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

void Deferred_id_counters::attach(sqlite3* handle) {
  // The statement belongs to the old connection, so it goes before the handle changes.
  finalize();
  counters_.clear();
  handle_ = handle;
}

void Deferred_id_counters::finalize() {
  sqlite3_finalize(raise_);
  raise_ = nullptr;
}

void Deferred_id_counters::raise(const std::string& table, long long oid, const long long* stored) {
  const auto inserted =
      counters_.try_emplace(key_(table), Counter_{unquote_name(table), oid, stored != nullptr, stored ? *stored : 0});
  // The first raise fixes the stored value; later ones only lift the id. Ids 10, 12 and 11 leave
  // 12.
  if (inserted.second) return;
  Counter_& counter = inserted.first->second;
  counter.oid = std::max(counter.oid, oid);
}

bool Deferred_id_counters::next_id(const std::string& table, long long& next) {
  if (counters_.empty()) return false;
  if (handle_ == nullptr || sqlite3_get_autocommit(handle_) != 0) {
    counters_.clear();
    return false;
  }
  const auto found = counters_.find(key_(table));
  if (found == counters_.end() || !found->second.exact) return false;
  const Counter_& counter = found->second;
  // Adding one to the largest id would overflow.
  if (counter.oid == std::numeric_limits<long long>::max()) return false;
  // Mirrors the SQL raise: stored 10 with id 12 gives 13, stored 20 with id 12 gives 20.
  next = std::max(counter.stored, counter.oid + 1);
  return true;
}

void Deferred_id_counters::write() {
  if (counters_.empty()) return;
  // Held raises outside a transaction belong to one SQLite rolled back.
  if (handle_ == nullptr || sqlite3_get_autocommit(handle_) != 0) {
    counters_.clear();
    return;
  }
  if (raise_ == nullptr) {
    const int rc = sqlite3_prepare_v2(handle_, rowid_generator_raise_sql, -1, &raise_, nullptr);
    if (rc != SQLITE_OK) throw geodatabase_error(rc, statement_failure_text(handle_, rc, rowid_generator_raise_sql));
  }
  for (auto held = counters_.begin(); held != counters_.end();) {
    const Counter_& counter = held->second;
    sqlite3_bind_int64(raise_, 1, counter.oid);
    sqlite3_bind_text64(raise_, 2, counter.table.data(), counter.table.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    const int rc = sqlite3_step(raise_);
    // Reset before the result is checked, so the statement can be bound again even after a
    // failure.
    sqlite3_reset(raise_);
    if (rc != SQLITE_DONE) throw geodatabase_error(rc, statement_failure_text(handle_, rc, rowid_generator_raise_sql));
    // Erased only once written, so a throw keeps this raise and those after it.
    held = counters_.erase(held);
  }
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
