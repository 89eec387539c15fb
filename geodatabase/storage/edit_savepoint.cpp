#include "geodatabase/storage/edit_savepoint.h"

#include "geodatabase/storage/database.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

Edit_savepoint::Edit_savepoint(const std::shared_ptr<Database>& database) {
  if (database->in_transaction()) return;
  auto transaction = database->create_transaction();
  transaction->start();
  transaction_ = std::move(transaction);
}

// The transaction's own destructor rolls back one still started.
Edit_savepoint::~Edit_savepoint() = default;

void Edit_savepoint::commit() {
  if (transaction_) transaction_->commit();
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
