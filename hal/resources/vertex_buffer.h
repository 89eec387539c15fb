// HAL::Vertex_buffer: a GPU vertex buffer made through the device, filled by
// set_data or by lock/unlock, bound to numbered vertex streams. Full
// rewrites orphan the old store first. Vertex_buffer_OGL is the OpenGL ES
// one. GL thread only; always held by std::shared_ptr. Offsets and sizes in bytes.
#pragma once

#include <memory>

#include "hal/device/graphics_hardware_resource.h"
#include "hal/resources/buffer_usage.h"

namespace Kaldo_pelltide {
namespace HAL {

class Bind_helper;
class Device;

class Vertex_buffer : public Graphics_hardware_resource, public std::enable_shared_from_this<Vertex_buffer> {
 public:
  using Device_ptr = std::shared_ptr<Device>;
  using Usage = Buffer_usage;

  // An initialised Vertex_buffer_OGL; returned also when initialising failed
  // (GL name 0: lock and set_data then refuse).
  static std::shared_ptr<Vertex_buffer> create(const Device_ptr& device, int size, Usage usage = Usage::dynamic_draw);

  Vertex_buffer();
  ~Vertex_buffer() override;

  // A new store of size bytes (the old one released); false while locked.
  virtual bool initialize(const Device_ptr& device, int size, Usage usage) = 0;
  // A new store of size bytes; the written extent stays. Requires: not locked.
  virtual bool resize(const Device_ptr& device, int size) = 0;
  // Unbinds the array-buffer target and leaves its stream in the bind cache.
  virtual void unbind(const Device_ptr& device) = 0;
  // Maps the whole store write-only (orphaned first with discard); *data is
  // the mapped start + offset. size is not used.
  virtual bool lock(const Device_ptr& device, void** data, int offset, int size, bool discard, bool write_only) = 0;
  // False when GL reports the contents lost (the buffer stays locked).
  virtual bool unlock(const Device_ptr& device) = 0;
  // Copies size bytes to offset; orphans with discard or when the write
  // covers everything written so far. False while locked or without a store.
  virtual bool set_data(const Device_ptr& device, const void* data, int offset, int size, bool discard,
                        bool unused) = 0;

  // Binds to a stream through the bind cache (no GL call when it is there). True.
  bool bind(const Device_ptr& device, int stride, unsigned stream);

  int size() const { return size_; }
  Usage usage() const { return usage_; }
  bool locked() const { return locked_; }
  int written_extent() const { return written_extent_; }
  // The stream last bound to, -1 when none.
  int bound_stream() const { return bound_stream_; }
  int id() const { return id_; }

 protected:
  friend class Bind_helper;
  virtual void bind_(const Device_ptr& device, int stride, unsigned stream) = 0;
  virtual void bind_named_buffer_(const Device_ptr&) {}
  virtual void un_bind_named_buffer_(const Device_ptr&) {}

  int size_ = 0;
  Usage usage_ = Usage::dynamic_draw;
  bool locked_ = false;
  // The largest offset + size written by set_data.
  int written_extent_ = 0;
  int bound_stream_ = -1;

 private:
  const int id_;
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
