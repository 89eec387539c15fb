// HAL::Index_buffer: a GPU index buffer made through the device, of 16- or
// 32-bit indices, filled by set_data or lock/unlock and bound to the
// element-array target. Index_buffer_ogl is the OpenGL ES one. GL thread
// only; always held by std::shared_ptr. Offsets and sizes in bytes.
#pragma once

#include <memory>

#include "hal/device/graphics_hardware_resource.h"
#include "hal/resources/buffer_usage.h"

namespace Kaldo_pelltide {
namespace HAL {

class Bind_helper;
class Device;

class Index_buffer : public Graphics_hardware_resource, public std::enable_shared_from_this<Index_buffer> {
 public:
  using Device_ptr = std::shared_ptr<Device>;
  using Usage = Buffer_usage;
  // Any value other than 0 means 32-bit indices.
  enum class Index_type : int { uint16 = 0, uint32 = 1 };

  // An initialised Index_buffer_ogl, returned whatever initialising gave.
  static std::shared_ptr<Index_buffer> create(const Device_ptr& device, int count, Index_type type = Index_type::uint32,
                                              Usage usage = Usage::dynamic_draw);

  Index_buffer();
  ~Index_buffer() override;

  virtual bool initialize(const Device_ptr& device, int count, Index_type type, Usage usage) = 0;
  // A new store of count indices; the written extent restarts at 0.
  virtual bool resize(const Device_ptr& device, int count) = 0;
  // Forgets the buffer in the bind cache and unbinds the element-array target.
  virtual void unbind(const Device_ptr& device) = 0;
  virtual bool lock(const Device_ptr& device, void** data, int offset, int size, bool discard, bool write_only) = 0;
  virtual bool unlock(const Device_ptr& device) = 0;
  virtual bool set_data(const Device_ptr& device, const void* data, int offset, int size, bool discard,
                        bool unused) = 0;

  // Binds through the bind cache. True.
  bool bind(const Device_ptr& device);

  int count() const { return count_; }
  Index_type index_type() const { return type_; }
  bool locked() const { return locked_; }
  int written_extent() const { return written_extent_; }
  int id() const { return id_; }

 protected:
  friend class Bind_helper;
  virtual void bind_(const Device_ptr& device) = 0;

  int count_ = 0;
  Usage usage_ = Usage::dynamic_draw;
  bool locked_ = false;
  int written_extent_ = 0;
  Index_type type_ = Index_type::uint32;

 private:
  const int id_;
};

// 2 for 16-bit indices, else 4.
int sizeof_index(Index_buffer::Index_type type);

}  // namespace HAL
}  // namespace Kaldo_pelltide
