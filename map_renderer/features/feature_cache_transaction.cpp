/*
 * Collects the change notifications of a cache's sources while one geodatabase transaction is open
 * and sends them after the commit. The constructor gives each source a raw pointer to a log owned
 * by change_logs_, so that pointer must leave the source before the log dies. The connection mutex
 * is held while the transaction starts, commits and is released, but not while the sources
 * dispatch.
 */
#include "map_renderer/features/feature_cache_transaction.h"

#include <algorithm>
#include <utility>

#include "geodatabase/storage/database.h"
#include "geodatabase/storage/transaction.h"
#include "map_renderer/features/feature_cache_errors.h"
#include "map_renderer/features/feature_source.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

Feature_cache::Transaction::Transaction(const std::shared_ptr<Feature_cache>& cache)
    : connection_mutex_(cache->connection_mutex()), transaction_(cache->get_database()->create_transaction()) {
  const auto attach = [this](const std::shared_ptr<Data_source>& source) {
    auto log = std::make_shared<Data_source::Change_log>(source);
    source->change_logs.push_back(log.get());
    change_logs_.push_back(std::move(log));
  };
  for (const auto& source : cache->get_feature_sources()) attach(source);
  for (const auto& source : cache->get_data_sources()) attach(source);
  std::lock_guard<std::recursive_mutex> connection(*connection_mutex_);
  transaction_->start();
}

Feature_cache::Transaction::~Transaction() {
  change_logs_.clear();
  std::lock_guard<std::recursive_mutex> connection(*connection_mutex_);
  // After a successful commit the pointer is already null and this does nothing.
  transaction_.reset();
}

void Feature_cache::Transaction::commit() {
  static const char where[] = "void Kaldo_pelltide::Map_renderer::Feature_cache::Transaction::commit()";
  if (!transaction_) throw_feature_cache_error("Geodatabase transaction is null!", where);
  {
    std::lock_guard<std::recursive_mutex> connection(*connection_mutex_);
    // If this throws, transaction_ and the logs stay in place and nothing is dispatched, so the
    // destructor still ends the transaction.
    transaction_->commit();
    transaction_.reset();
  }
  for (const auto& log : change_logs_) {
    const std::shared_ptr<Data_source> source = log->data_source;
    auto& logs = source->change_logs;
    // Detached before the dispatch, so changes recorded by a listener do not go into the log being
    // sent.
    logs.erase(std::remove(logs.begin(), logs.end(), log.get()), logs.end());
    if (!log->changes.empty() || !log->extent.is_empty()) source->dispatch_data_changed_(log->changes, log->extent);
    log->changes.clear();
    log->extent.set_empty();
  }
  change_logs_.clear();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
