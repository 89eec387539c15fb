// HAL::Vertex_buffer_OGL: a GL array buffer. GL thread only.
#pragma once

#include "hal/resources/vertex_buffer.h"

namespace Kaldo_pelltide {
namespace HAL {

class Vertex_buffer_OGL : public Vertex_buffer {
 public:
  Vertex_buffer_OGL();
  // Unmaps a locked store and deletes the name.
  ~Vertex_buffer_OGL() override;

  bool initialize(const Device_ptr& device, int size, Usage usage) override;
  bool resize(const Device_ptr& device, int size) override;
  void unbind(const Device_ptr& device) override;
  bool lock(const Device_ptr& device, void** data, int offset, int size, bool discard, bool write_only) override;
  bool unlock(const Device_ptr& device) override;
  bool set_data(const Device_ptr& device, const void* data, int offset, int size, bool discard, bool unused) override;

  unsigned buffer_gl() const { return buffer_; }

 protected:
  void bind_(const Device_ptr& device, int stride, unsigned stream) override;
  void bind_named_buffer_(const Device_ptr& device) override;
  void un_bind_named_buffer_(const Device_ptr& device) override;

 private:
  void bind_for_data_(const Device_ptr& device);

  unsigned buffer_ = 0;
  unsigned epoch_ = 0;  // of the name (hal/gl/gl_context_epoch.h)
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
