#include "common/thread_id.h"

#include <cstring>
#include <string_view>

namespace Kaldo_pelltide {
namespace Common {

bool operator<(const Thread_id& a, const Thread_id& b) noexcept {
  return std::memcmp(&a.handle_, &b.handle_, sizeof(pthread_t)) < 0;
}

std::size_t Thread_id::hash() const noexcept {
  return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(&handle_), sizeof handle_));
}

}  // namespace Common
}  // namespace Kaldo_pelltide
