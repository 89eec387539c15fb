/*
 * Keeps a recursive pthread mutex and an entry counter in one allocator block. Entering locks
 * before counting and leaving uncounts before unlocking, so the counter changes only while the
 * lock is held. Deletion uses the counter to undo remaining entries before the mutex is destroyed.
 */
#include "projection/support/mutex.h"

#include <pthread.h>

#include <cstdint>
#include <new>

#include "projection/support/memory.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_mutex_t {
  pthread_mutex_t mutex;
  pthread_mutexattr_t attributes;  // recursive; kept for the mutex's lifetime
  int32_t count;                   // entries not yet left; changed only under mutex
};

pe_mutex_t* pe_mutex_create(void) {
  void* block = pe_allocate_rtn(sizeof(pe_mutex_t), 0, 0);
  if (block == nullptr) return nullptr;
  auto* m = new (block) pe_mutex_t;
  m->count = 0;
  if (pthread_mutexattr_init(&m->attributes) != 0) {
    pe_deallocate_rtn(block, 0, 0);
    return nullptr;
  }
  if (pthread_mutexattr_settype(&m->attributes, PTHREAD_MUTEX_RECURSIVE) != 0 ||
      pthread_mutex_init(&m->mutex, &m->attributes) != 0) {
    // Each failure undoes just the steps that succeeded: here the attributes exist but no usable
    // mutex does.
    pthread_mutexattr_destroy(&m->attributes);
    pe_deallocate_rtn(block, 0, 0);
    return nullptr;
  }
  return m;
}

void pe_mutex_enter(pe_mutex_t* mutex) {
  if (mutex == nullptr) return;
  pthread_mutex_lock(&mutex->mutex);
  ++mutex->count;
}

int pe_mutex_leave(pe_mutex_t* mutex) {
  if (mutex == nullptr) return 0;
  --mutex->count;
  return pthread_mutex_unlock(&mutex->mutex);
}

void pe_mutex_delete(pe_mutex_t* mutex) {
  if (mutex == nullptr) return;
  while (mutex->count > 0) pe_mutex_leave(mutex);
  // Destroying a locked pthread mutex is undefined, hence the leaves above: a count of 3 takes
  // three.
  pthread_mutex_destroy(&mutex->mutex);
  pthread_mutexattr_destroy(&mutex->attributes);
  pe_deallocate_rtn(mutex, 0, 0);
}

int pe_mutex_count(const pe_mutex_t* mutex) { return mutex != nullptr ? mutex->count : 0; }

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
