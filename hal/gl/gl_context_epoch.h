// Which GL context the names a thread makes belong to. GL names are per
// context: when the host's context is lost (an Android surface gone) and it
// makes a new context with a new HAL::Device, a name of the old context may
// already name another object in the new one, so an object made before must
// never delete its names there. Each HAL::Device made on a thread starts a
// new epoch of that thread; objects record the epoch they made their names
// in and delete them only in that epoch, else they just forget them (a dead
// context took its objects with it). An object let go on a thread other
// than the one that made its names forgets them too: GL would have deleted
// them in whatever context that thread has current.
#pragma once

namespace Kaldo_pelltide {
namespace HAL {

// The calling thread's epoch: 0 before its first device. Unique in the process.
unsigned current_gl_context_epoch();
// Starts a new epoch on the calling thread.
void begin_gl_context_epoch();
// Whether names made in epoch may be deleted by the calling thread now.
inline bool gl_names_deletable(unsigned epoch) { return epoch == current_gl_context_epoch(); }

}  // namespace HAL
}  // namespace Kaldo_pelltide
