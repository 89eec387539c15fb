// HAL::Index_buffer_ogl: a GL element-array buffer. GL thread only.
#pragma once

#include "hal/resources/index_buffer.h"

namespace Kaldo_pelltide {
namespace HAL {

class Index_buffer_ogl : public Index_buffer {
 public:
  Index_buffer_ogl();
  ~Index_buffer_ogl() override;

  bool initialize(const Device_ptr& device, int count, Index_type type, Usage usage) override;
  bool resize(const Device_ptr& device, int count) override;
  void unbind(const Device_ptr& device) override;
  bool lock(const Device_ptr& device, void** data, int offset, int size, bool discard, bool write_only) override;
  bool unlock(const Device_ptr& device) override;
  bool set_data(const Device_ptr& device, const void* data, int offset, int size, bool discard, bool unused) override;

  unsigned buffer_gl() const { return buffer_; }

 protected:
  void bind_(const Device_ptr& device) override;

 private:
  // A new, empty store of the buffer bound for data; on failure the name is gone.
  bool allocate_store_();
  int store_size_() const { return count_ * sizeof_index(type_); }

  unsigned buffer_ = 0;
  unsigned epoch_ = 0;  // of the name (hal/gl/gl_context_epoch.h)
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
