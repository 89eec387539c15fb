// The GL steps vertex and index buffers share: usage mapping, orphaning,
// mapping and releasing a buffer store. GL thread only.
#pragma once

#include <functional>

#include "hal/gl/gl_functions.h"
#include "hal/resources/buffer_usage.h"

namespace Kaldo_pelltide {
namespace HAL {
namespace Gl_buffer {

// 0 (no usage) outside 1..6.
GLenum usage_gl(Buffer_usage usage);
// Re-specifies the bound store empty; false on a GL error.
bool orphan(GLenum target, GLsizeiptr size, Buffer_usage usage);
// Maps the bound store write-only; *data = start + offset. False when the
// entry point is missing or GL fails.
bool map(GLenum target, void** data, int offset);
// Maps the store of a buffer for writing (orphaned first with discard);
// bind_for_data binds it. True also for a buffer already locked (no address
// then: every lock pairs with one unlock).
bool lock(GLenum target, unsigned name, bool& locked, void** data, int offset, bool discard, GLsizeiptr size,
          Buffer_usage usage, const std::function<void()>& bind_for_data);
// Unmaps a locked store; false, still locked, when GL reports the contents lost.
bool unlock(GLenum target, bool& locked, const std::function<void()>& bind_for_data);
// Unmaps a locked store (binding it for that, then binding back what was
// bound) and deletes the name, leaving the binding of any other buffer as
// it was; a name of another context epoch (made in epoch) is only forgotten.
void release(GLenum target, unsigned& name, bool& locked, unsigned epoch);

}  // namespace Gl_buffer
}  // namespace HAL
}  // namespace Kaldo_pelltide
