// HAL::Offscreen_buffer_ogl: the composing program of the offscreen buffer
// and the discard of its own contents.
#pragma once

#include "hal/renderers/offscreen_buffer.h"

namespace Kaldo_pelltide {
namespace HAL {

class Offscreen_buffer_ogl : public Offscreen_buffer {
 public:
  explicit Offscreen_buffer_ogl(unsigned clear_color) : Offscreen_buffer(clear_color) {}
  // Discards the colour of the buffer's own frame buffer (bound for the
  // call, the binding of the moment restored), never the target's.
  void discard_buffer(const Device_ptr& device) override;

 protected:
  std::shared_ptr<Shader_program> initialize_shader(const Device_ptr& device) override;
  bool initialize_uniforms(const Device_ptr& device, const std::shared_ptr<Shader_program>& program) override;
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
