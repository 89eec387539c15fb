// Shared_id_table: a process-wide map from a symbol's id text to a value, with
// a lock of its own, for the caches and exception tables that every
// dictionary and thread of the process reads and fills. Entries are never
// replaced or removed. Any thread.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "common/mutex.h"

namespace Kaldo_pelltide {
namespace Cim_rule_engine {

template <class Value>
class Shared_id_table {
 public:
  Shared_id_table() = default;
  Shared_id_table(const Shared_id_table&) = delete;
  Shared_id_table& operator=(const Shared_id_table&) = delete;

  // The value of `key` into `value`; false, `value` untouched, when absent.
  bool find(const std::string& key, Value& value) const {
    Common::Mutex_lock lock(mutex_);
    const auto found = map_.find(key);
    if (found == map_.end()) return false;
    value = found->second;
    return true;
  }
  // Adds (key, value) unless `key` is present: the first value stays.
  void insert(const std::string& key, const Value& value) {
    Common::Mutex_lock lock(mutex_);
    map_.emplace(key, value);
  }
  std::size_t size() const {
    Common::Mutex_lock lock(mutex_);
    return map_.size();
  }

 private:
  mutable Common::Mutex mutex_;
  std::map<std::string, Value> map_ PELLTIDE_GUARDED_BY(mutex_);
};

}  // namespace Cim_rule_engine
}  // namespace Kaldo_pelltide
