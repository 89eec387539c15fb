// Handle_registry: the live records behind the Java handles of one class.
// A handle is the record's address, as Java always saw it; every native
// that takes one checks it here first, so a released, twice-released,
// made-up or foreign handle raises a Java exception instead of being
// dereferenced. The registry owns its records; any thread may use it.
#pragma once

#include <jni.h>

#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "common/mutex.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

template <class Record>
class Handle_registry {
 public:
  /// `invalid_message`: the text of the std::invalid_argument thrown for a
  /// handle that is not live (a static string).
  explicit Handle_registry(const char* invalid_message) : invalid_message_(invalid_message) {}
  Handle_registry(const Handle_registry&) = delete;
  Handle_registry& operator=(const Handle_registry&) = delete;

  /// Takes the record and returns its handle (never 0).
  jlong add(std::unique_ptr<Record> record) {
    const jlong handle = static_cast<jlong>(reinterpret_cast<std::intptr_t>(record.get()));
    Common::Mutex_lock lock(mutex_);
    records_.emplace(handle, std::move(record));
    return handle;
  }

  /// Calls read(record) with the live record of the handle, under the
  /// registry's lock (so a release on another thread waits), and returns
  /// its result; read copies out what it needs and must not call back here.
  /// Handle 0 returns `none` without calling read. Throws
  /// std::invalid_argument for a handle that is not live.
  template <class Result, class Read>
  Result read(jlong handle, Result none, Read&& read) const {
    if (handle == 0) return none;
    Common::Mutex_lock lock(mutex_);
    const auto found = records_.find(handle);
    if (found == records_.end()) throw std::invalid_argument(invalid_message_);
    return std::forward<Read>(read)(*found->second);
  }

  /// Whether the handle is live (0 is not), without throwing.
  bool live(jlong handle) const {
    Common::Mutex_lock lock(mutex_);
    return records_.count(handle) != 0;
  }

  /// Removes the record of the handle and gives it to the caller; null for 0.
  /// Throws std::invalid_argument for a handle that is not live.
  std::unique_ptr<Record> take(jlong handle) {
    if (handle == 0) return nullptr;
    std::unique_ptr<Record> record;
    {
      Common::Mutex_lock lock(mutex_);
      const auto found = records_.find(handle);
      if (found == records_.end()) throw std::invalid_argument(invalid_message_);
      record = std::move(found->second);
      records_.erase(found);
    }
    return record;  // destroyed, if at all, outside the lock
  }

 private:
  const char* const invalid_message_;
  mutable Common::Mutex mutex_;
  std::unordered_map<jlong, std::unique_ptr<Record>> records_ PELLTIDE_GUARDED_BY(mutex_);
};

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
