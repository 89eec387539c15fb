// HAL::Vertex_buffer and Vertex_buffer_OGL: stores, orphaning, mapping, streams.
#include "hal/resources/vertex_buffer.h"

#include "hal/device/bind_helper.h"
#include "hal/device/device.h"
#include "hal/device/gl_utils.h"
#include "hal/gl/gl_context_epoch.h"
#include "hal/device/id_generator.h"
#include "hal/resources/gl_buffer_internal.h"
#include "hal/resources/vertex_buffer_ogl.h"

namespace Kaldo_pelltide {
namespace HAL {

// Owns a GL array buffer: initialize makes the name and resize gives it storage, after which it
// can be filled by set_data or by a lock and unlock pair. Each of these first binds the buffer
// through the device's bind cache, because the GL data calls act on whatever is bound. Locking,
// orphaning and release are left to the Gl_buffer helpers, which are handed this object's state.
// The object must be held by a std::shared_ptr, as it passes itself to the cache.
std::shared_ptr<Vertex_buffer> Vertex_buffer::create(const Device_ptr& device, int size, Usage usage) {
  std::shared_ptr<Vertex_buffer> buffer = std::make_shared<Vertex_buffer_OGL>();
  buffer->initialize(device, size, usage);
  return buffer;
}

Vertex_buffer::Vertex_buffer() : id_(Id_generator<Vertex_buffer>::next()) {}
Vertex_buffer::~Vertex_buffer() = default;

bool Vertex_buffer::bind(const Device_ptr& device, int stride, unsigned stream) {
  device->get_bind_helper()->bind_vertex_buffer(shared_from_this(), stride, stream);
  return true;
}

Vertex_buffer_OGL::Vertex_buffer_OGL() = default;

Vertex_buffer_OGL::~Vertex_buffer_OGL() { Gl_buffer::release(GL_ARRAY_BUFFER, buffer_, locked_, epoch_); }

void Vertex_buffer_OGL::bind_for_data_(const Device_ptr& device) {
  device->get_bind_helper()->bind_named_vertex_buffer(shared_from_this());
}

bool Vertex_buffer_OGL::initialize(const Device_ptr& device, int size, Usage usage) {
  // A mapped buffer is refused before any field changes, so its lock can still be ended normally.
  if (locked_) return false;
  written_extent_ = 0;
  size_ = size;
  usage_ = usage;
  // Lets go of the name from an earlier initialize before GenBuffers overwrites it.
  Gl_buffer::release(GL_ARRAY_BUFFER, buffer_, locked_, epoch_);
  PELLTIDE_GL(GenBuffers(1, &buffer_));
  epoch_ = current_gl_context_epoch();
  if (buffer_ == 0 || get_gl_error() != GL_NO_ERROR) return false;
  // A generated name becomes a buffer object only when first bound.
  PELLTIDE_GL(BindBuffer(GL_ARRAY_BUFFER, buffer_));
  if (get_gl_error() != GL_NO_ERROR) {
    PELLTIDE_GL(DeleteBuffers(1, &buffer_));
    buffer_ = 0;
    return false;
  }
  return resize(device, size);
}

bool Vertex_buffer_OGL::resize(const Device_ptr& device, int size) {
  bind_for_data_(device);
  size_ = size;
  // Null data allocates the size without filling it, so earlier contents are lost.
  PELLTIDE_GL(BufferData(GL_ARRAY_BUFFER, size, nullptr, Gl_buffer::usage_gl(usage_)));
  if (get_gl_error() != GL_NO_ERROR) {
    PELLTIDE_GL(BindBuffer(GL_ARRAY_BUFFER, 0));
    PELLTIDE_GL(DeleteBuffers(1, &buffer_));
    // With the name at 0, set_data refuses and bind_ records no stream.
    buffer_ = 0;
    return false;
  }
  return true;
}

bool Vertex_buffer_OGL::lock(const Device_ptr& device, void** data, int offset, int, bool discard, bool) {
  return Gl_buffer::lock(GL_ARRAY_BUFFER, buffer_, locked_, data, offset, discard, size_, usage_,
                         [&] { bind_for_data_(device); });
}

bool Vertex_buffer_OGL::unlock(const Device_ptr& device) {
  return Gl_buffer::unlock(GL_ARRAY_BUFFER, locked_, [&] { bind_for_data_(device); });
}

bool Vertex_buffer_OGL::set_data(const Device_ptr& device, const void* data, int offset, int size, bool discard,
                                 bool) {
  if (locked_ || buffer_ == 0) return false;
  bind_for_data_(device);
  // Fresh storage spares GL from waiting for draws that still read the old one, but it drops the
  // contents, so without discard the write must cover all that was written. With 64 bytes written,
  // 64 bytes at offset 0 orphan the store; 32 bytes at offset 16 keep it.
  if ((discard || (offset == 0 && size >= written_extent_)) && !Gl_buffer::orphan(GL_ARRAY_BUFFER, size_, usage_)) {
    return false;
  }
  // The extent is the furthest byte written: 32 bytes at offset 48 raise it from 64 to 80.
  if (offset + size > written_extent_) written_extent_ = offset + size;
  PELLTIDE_GL(BufferSubData(GL_ARRAY_BUFFER, offset, size, data));
  return get_gl_error() == GL_NO_ERROR;
}

void Vertex_buffer_OGL::bind_(const Device_ptr& device, int, unsigned stream) {
  if (buffer_ == 0) {
    // The number -1 tells unbind that there is no stream to clear.
    bound_stream_ = -1;
    return;
  }
  bind_for_data_(device);
  bound_stream_ = int(stream);
}

void Vertex_buffer_OGL::bind_named_buffer_(const Device_ptr&) { PELLTIDE_GL(BindBuffer(GL_ARRAY_BUFFER, buffer_)); }

void Vertex_buffer_OGL::un_bind_named_buffer_(const Device_ptr&) { PELLTIDE_GL(BindBuffer(GL_ARRAY_BUFFER, 0)); }

void Vertex_buffer_OGL::unbind(const Device_ptr& device) {
  if (!device) return;
  const std::shared_ptr<Bind_helper>& cache = device->get_bind_helper();
  // Keeps this object alive to the end of the method, even if the cache held the last other
  // reference.
  std::shared_ptr<Vertex_buffer> self = shared_from_this();
  cache->un_bind_named_vertex_buffer(self);
  if (bound_stream_ != -1) {
    cache->un_bind_vertex_buffer(self, unsigned(bound_stream_));
    bound_stream_ = -1;
  }
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
