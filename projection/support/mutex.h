#pragma once
// Engine mutexes: recursive locks with an entry counter, made by the grid
// transformation methods and the external database back end to guard their
// shared state. The caller owns a mutex from pe_mutex_create to
// pe_mutex_delete; any thread may enter it.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_mutex_t;

// A new recursive mutex with entry count 0; null when memory runs out.
pe_mutex_t* pe_mutex_create(void);
// Locks (the holder may enter again), then counts the entry; null does
// nothing.
void pe_mutex_enter(pe_mutex_t* mutex);
// Uncounts one entry, then unlocks; the platform unlock's result (0 on
// success); null gives 0.
int pe_mutex_leave(pe_mutex_t* mutex);
// Leaves as many times as the count says, destroys the mutex and frees it;
// null does nothing. Requires: called by the thread holding the counted
// entries, or when nobody holds it.
void pe_mutex_delete(pe_mutex_t* mutex);
// The number of entries not yet left; 0 for null. Requires: the caller holds
// the mutex (the count changes only under it).
int pe_mutex_count(const pe_mutex_t* mutex);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
