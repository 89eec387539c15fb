#include "common/thread_id.h"

#include <cstring>
#include <string_view>

namespace Kaldo_pelltide {
namespace Common {

bool operator<(const Thread_id& a, const Thread_id& b) noexcept {
  return std::memcmp(&a.handle_, &b.handle_, sizeof(pthread_t)) < 0;
}

std::size_t Thread_id::hash() const noexcept {
  // Lock bookkeeping hashes the calling thread's own id over and over, so each
  // thread keeps the last handle it hashed and that hash.
  thread_local pthread_t last_handle;
  thread_local std::size_t last_hash;
  thread_local bool known = false;
  if (known && std::memcmp(&last_handle, &handle_, sizeof handle_) == 0) return last_hash;
  last_hash = std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(&handle_), sizeof handle_));
  last_handle = handle_;
  known = true;
  return last_hash;
}

}  // namespace Common
}  // namespace Kaldo_pelltide
