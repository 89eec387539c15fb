// The GL steps shared by vertex and index buffers.
#include "hal/resources/gl_buffer_internal.h"

#include <cstdint>

#include "hal/device/gl_utils.h"
#include "hal/gl/gl_context_epoch.h"

namespace Kaldo_pelltide {
namespace HAL {
namespace Gl_buffer {

GLenum usage_gl(Buffer_usage usage) {
  switch (int(usage)) {
    case 1:
    case 2: return GL_STATIC_DRAW;
    case 3:
    case 4: return GL_DYNAMIC_DRAW;
    case 5:
    case 6: return GL_STREAM_DRAW;
    default: return 0;
  }
}

bool orphan(GLenum target, GLsizeiptr size, Buffer_usage usage) {
  PELLTIDE_GL(BufferData(target, size, nullptr, usage_gl(usage)));
  return get_gl_error() == GL_NO_ERROR;
}

bool map(GLenum target, void** data, int offset) {
  if (gl().MapBufferOES == nullptr) return false;
  void* start = PELLTIDE_GL(MapBufferOES(target, GL_WRITE_ONLY_OES));
  if (get_gl_error() != GL_NO_ERROR || start == nullptr) return false;
  *data = static_cast<std::uint8_t*>(start) + offset;
  return true;
}

bool lock(GLenum target, unsigned name, bool& locked, void** data, int offset, bool discard, GLsizeiptr size,
          Buffer_usage usage, const std::function<void()>& bind_for_data) {
  if (locked) return true;
  if (name == 0 || data == nullptr) return false;
  *data = nullptr;
  bind_for_data();
  if (discard && !orphan(target, size, usage)) return false;
  if (!map(target, data, offset)) return false;
  locked = true;
  return true;
}

bool unlock(GLenum target, bool& locked, const std::function<void()>& bind_for_data) {
  if (!locked) return true;
  bind_for_data();
  if (gl().UnmapBufferOES == nullptr || PELLTIDE_GL(UnmapBufferOES(target)) == GL_FALSE) return false;
  locked = false;
  return true;
}

void release(GLenum target, unsigned& name, bool& locked, unsigned epoch) {
  if (name == 0) return;
  if (!gl_names_deletable(epoch)) {
    name = 0;
    locked = false;
    return;
  }
  // The target's binding is the one the device's bind cache records, and
  // the cache skips binding what it names: it must survive this buffer.
  if (locked && gl().UnmapBufferOES != nullptr) {
    GLint bound = 0;
    PELLTIDE_GL(GetIntegerv(target == GL_ARRAY_BUFFER ? GL_ARRAY_BUFFER_BINDING : GL_ELEMENT_ARRAY_BUFFER_BINDING,
                            &bound));
    PELLTIDE_GL(BindBuffer(target, name));
    PELLTIDE_GL(UnmapBufferOES(target));
    if (GLuint(bound) != name) PELLTIDE_GL(BindBuffer(target, GLuint(bound)));
  }
  locked = false;
  // Deleting resets only a binding of this very name (to 0).
  PELLTIDE_GL(DeleteBuffers(1, &name));
  name = 0;
}

}  // namespace Gl_buffer
}  // namespace HAL
}  // namespace Kaldo_pelltide
