#include "common/mutex.h"

#include <cerrno>
#include <system_error>

namespace Kaldo_pelltide {
namespace Common {

bool Mutex::try_lock() {
  const int error = pthread_mutex_trylock(&mutex_);
  if (error == EBUSY) return false;
  if (error) fail_(error, "Mutex::try_lock");
  return true;
}

void Mutex::fail_(int error, const char* where) { throw std::system_error(error, std::system_category(), where); }

}  // namespace Common
}  // namespace Kaldo_pelltide
