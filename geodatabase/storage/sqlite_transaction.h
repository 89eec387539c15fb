// Sqlite_transaction: a transaction of a SQLite connection. The outermost
// runs "begin deferred transaction" … "commit transaction"; one started
// inside it is a savepoint named "t" and 32 hexadecimal digits. It keeps its
// database alive and tells it when it starts and ends. Used on the thread of
// its database.
#pragma once

#include <memory>
#include <string>

#include "geodatabase/storage/transaction.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;

class Sqlite_transaction final : public Transaction {
 public:
  explicit Sqlite_transaction(std::shared_ptr<Database>& db) : database_(db) {}
  /// Aborts a transaction still started; failures are dropped.
  ~Sqlite_transaction() override;

  void start() override;
  void commit() override;
  void abort() override;

  /// Empty for the outermost transaction.
  const std::string& get_savepoint_name() const { return savepoint_name_; }

 private:
  // Commits or aborts: its SQL, then the database's registry.
  void end_(bool commit);

  std::shared_ptr<Database> database_;  // set once by the constructor
  std::string savepoint_name_;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
