#include "common/mutex.h"

#include <cerrno>
#include <system_error>

namespace Kaldo_pelltide {
namespace Common {

void Mutex::lock() {
  if (const int error = pthread_mutex_lock(&mutex_))
    throw std::system_error(error, std::system_category(), "Mutex::lock");
}

bool Mutex::try_lock() {
  const int error = pthread_mutex_trylock(&mutex_);
  if (error == EBUSY) return false;
  if (error) throw std::system_error(error, std::system_category(), "Mutex::try_lock");
  return true;
}

void Mutex::unlock() {
  if (const int error = pthread_mutex_unlock(&mutex_))
    throw std::system_error(error, std::system_category(), "Mutex::unlock");
}

}  // namespace Common
}  // namespace Kaldo_pelltide
