// Feature_cache::Transaction: one geodatabase transaction over a feature
// cache's database that also holds its sources' notifications (a change log
// per feature source, then per data source) until commit. Destroyed
// without commit it rolls the edits back and notifies nobody. On the
// cache's thread.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "map_renderer/features/data_source.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Feature_cache::Transaction {
 public:
  /// Starts the transaction with the change logs attached.
  explicit Transaction(const std::shared_ptr<Feature_cache>& cache);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  virtual ~Transaction();

  /// Commits, then detaches each change log and dispatches what it holds;
  /// a second commit: "Geodatabase transaction is null!".
  void commit();

 private:
  // The cache's connection mutex, held over starting, committing and
  // rolling back.
  std::shared_ptr<std::recursive_mutex> connection_mutex_;
  std::unique_ptr<Geodatabase::Transaction> transaction_;
  std::vector<std::shared_ptr<Data_source::Change_log>> change_logs_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
