/*
 * Aborts on any nonzero pthread result, for unlocking as well as locking, so callers have no
 * failure to handle.
 */
#include "projection/support/engine_mutex.h"

#include <cstdlib>

namespace Kaldo_pelltide {
namespace Projection {

void Engine_mutex::lock() noexcept {
  if (pthread_mutex_lock(&mutex_) != 0) std::abort();
}

void Engine_mutex::unlock() noexcept {
  if (pthread_mutex_unlock(&mutex_) != 0) std::abort();
}

}  // namespace Projection
}  // namespace Kaldo_pelltide
