// Edit_savepoint: makes one engine edit (the statements of a row insert,
// update or delete: the row, its object-id counter, the layer extent, the
// change-tracking versions) land whole or not at all. Outside a caller's
// transaction it runs them in a transaction of its own; inside one it adds
// nothing, and the caller's transaction decides. Used on the thread of its
// database, for the span of one edit.
#pragma once

#include <memory>

#include "geodatabase/storage/transaction.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;

class Edit_savepoint {
 public:
  /// Starts a transaction of the database's own when none is open (its
  /// statements then share one transaction time); SQL failures throw the
  /// translated code and start nothing.
  explicit Edit_savepoint(const std::shared_ptr<Database>& database);
  Edit_savepoint(const Edit_savepoint&) = delete;
  Edit_savepoint& operator=(const Edit_savepoint&) = delete;
  /// Rolls back an own transaction that was not committed (the edit failed);
  /// failures are dropped, and the connection then rolls back when it closes.
  ~Edit_savepoint();

  /// Commits an own transaction; inside a caller's, nothing. A failed commit
  /// throws and leaves the edit to the destructor's rollback.
  void commit();
  /// Whether the edit runs in a transaction of its own.
  bool owns_transaction() const { return transaction_ != nullptr; }

 private:
  // Set by the constructor when no transaction was open; empty otherwise.
  std::unique_ptr<Transaction> transaction_;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
