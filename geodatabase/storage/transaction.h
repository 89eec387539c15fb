// Transaction: the abstract transaction of a database connection (the SQLite
// one is Sqlite_transaction: outermost as a deferred transaction, nested as a
// savepoint). Used on the thread of its database.
#pragma once

namespace Kaldo_pelltide {
namespace Geodatabase {

class Transaction {
 public:
  Transaction() = default;
  Transaction(Transaction&& other) noexcept : started_(other.started_) {}
  Transaction& operator=(Transaction&& other) noexcept {
    started_ = other.started_;
    return *this;
  }
  virtual ~Transaction() = default;

  /// Throws geodatabase_error 59 when already started.
  virtual void start() = 0;
  /// Both throw 60 when not started; an SQL failure leaves it started.
  virtual void abort() = 0;
  virtual void commit() = 0;

  bool is_started() const { return started_; }
  /// The outermost transaction ended: this one no longer has SQL to end.
  void outer_transaction_ended() { started_ = false; }

 protected:
  bool started_ = false;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
