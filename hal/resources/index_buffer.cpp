// HAL::Index_buffer and Index_buffer_ogl: stores, orphaning, mapping, binding.
#include "hal/resources/index_buffer.h"

#include "hal/device/bind_helper.h"
#include "hal/device/device.h"
#include "hal/device/gl_utils.h"
#include "hal/gl/gl_context_epoch.h"
#include "hal/device/id_generator.h"
#include "hal/resources/gl_buffer_internal.h"
#include "hal/resources/index_buffer_ogl.h"

namespace Kaldo_pelltide {
namespace HAL {

// Creates, fills and binds the GL store behind an index buffer. A buffer is built by make_shared
// and then initialised, which makes a GL name, binds it and gives it count times 2 or 4 bytes of
// storage; 100 uint16 indices take 200. Later writes go through set_data or a lock/unlock pair,
// and both first bind through the device's bind cache, so the cache and GL's real element-array
// binding have to agree at all times. The byte extent written so far is kept to tell when old
// contents can be dropped.
int sizeof_index(Index_buffer::Index_type type) { return type == Index_buffer::Index_type::uint16 ? 2 : 4; }

std::shared_ptr<Index_buffer> Index_buffer::create(const Device_ptr& device, int count, Index_type type, Usage usage) {
  std::shared_ptr<Index_buffer> buffer = std::make_shared<Index_buffer_ogl>();
  // Initialising is kept out of the constructor because it calls shared_from_this, which works
  // only once a shared_ptr owns the object.
  buffer->initialize(device, count, type, usage);
  return buffer;
}

Index_buffer::Index_buffer() : id_(Id_generator<Index_buffer>::next()) {}
Index_buffer::~Index_buffer() = default;

bool Index_buffer::bind(const Device_ptr& device) {
  device->get_bind_helper()->bind_index_buffer(shared_from_this());
  return true;
}

Index_buffer_ogl::Index_buffer_ogl() = default;

Index_buffer_ogl::~Index_buffer_ogl() { Gl_buffer::release(GL_ELEMENT_ARRAY_BUFFER, buffer_, locked_, epoch_); }

bool Index_buffer_ogl::initialize(const Device_ptr& device, int count, Index_type type, Usage usage) {
  count_ = count;
  usage_ = usage;
  type_ = type;
  written_extent_ = 0;
  // A second initialize frees the earlier name first; release leaves buffer_ at 0, so the test
  // after GenBuffers sees a failed generation.
  Gl_buffer::release(GL_ELEMENT_ARRAY_BUFFER, buffer_, locked_, epoch_);
  PELLTIDE_GL(GenBuffers(1, &buffer_));
  epoch_ = current_gl_context_epoch();
  if (buffer_ == 0) return false;
  // GenBuffers only reserves a name; the buffer object comes into being at its first bind.
  PELLTIDE_GL(BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer_));
  if (get_gl_error() != GL_NO_ERROR) return false;
  // GL now has this buffer bound: the bind cache must say so too, or a later
  // bind of the buffer it named before would be skipped.
  if (device) {
    const std::shared_ptr<Bind_helper>& cache = device->get_bind_helper();
    if (cache->index_buffer().get() != this) {
      cache->un_bind_index_buffer(cache->index_buffer());
      cache->bind_index_buffer(shared_from_this());
    }
  }
  // With count 0 no store is made and that is a success; resize can give one later.
  return count == 0 || allocate_store_();
}

bool Index_buffer_ogl::allocate_store_() {
  PELLTIDE_GL(BufferData(GL_ELEMENT_ARRAY_BUFFER, store_size_(), nullptr, Gl_buffer::usage_gl(usage_)));
  if (get_gl_error() == GL_NO_ERROR) return true;
  // Unbinds and deletes the name, so buffer_ == 0 marks a buffer without storage and set_data then
  // refuses it.
  PELLTIDE_GL(BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0));
  PELLTIDE_GL(DeleteBuffers(1, &buffer_));
  buffer_ = 0;
  return false;
}

bool Index_buffer_ogl::resize(const Device_ptr& device, int count) {
  bind(device);
  count_ = count;
  written_extent_ = 0;
  return allocate_store_();
}

bool Index_buffer_ogl::lock(const Device_ptr& device, void** data, int offset, int, bool discard, bool) {
  // The size argument is ignored: a discard re-specifies the whole store, not just the range asked
  // for. The lambda may capture by reference since it runs before this call returns.
  return Gl_buffer::lock(GL_ELEMENT_ARRAY_BUFFER, buffer_, locked_, data, offset, discard, store_size_(), usage_,
                         [&] { bind(device); });
}

bool Index_buffer_ogl::unlock(const Device_ptr& device) {
  return Gl_buffer::unlock(GL_ELEMENT_ARRAY_BUFFER, locked_, [&] { bind(device); });
}

bool Index_buffer_ogl::set_data(const Device_ptr& device, const void* data, int offset, int size, bool discard,
                                bool) {
  if (locked_ || buffer_ == 0) return false;
  if (size == 0 && count_ == 0) return true;
  bind(device);
  // A write from offset 0 that covers all bytes written so far needs none of the old contents, so
  // the store is orphaned and the driver need not wait for draws still reading it. With an extent
  // of 120, writing 120 bytes at 0 orphans; writing 60 does not, and bytes 60 to 119 stay.
  if ((discard || (offset == 0 && size >= written_extent_)) &&
      !Gl_buffer::orphan(GL_ELEMENT_ARRAY_BUFFER, store_size_(), usage_)) {
    return false;
  }
  PELLTIDE_GL(BufferSubData(GL_ELEMENT_ARRAY_BUFFER, offset, size, data));
  if (get_gl_error() != GL_NO_ERROR) return false;
  // The extent is a high-water mark in bytes: 40 bytes at offset 100 raise it to 140, and a
  // shorter write leaves it alone.
  if (offset + size > written_extent_) written_extent_ = offset + size;
  return true;
}

void Index_buffer_ogl::bind_(const Device_ptr&) {
  if (buffer_ != 0) PELLTIDE_GL(BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer_));
}

void Index_buffer_ogl::unbind(const Device_ptr& device) {
  // The cache must forget the buffer along with GL, or the next bind of it would be skipped while
  // 0 is bound.
  if (device) device->get_bind_helper()->un_bind_index_buffer(shared_from_this());
  PELLTIDE_GL(BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0));
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
