// HAL::Magnifier_ogl: the GLSL ES 1.00 program of the magnifier, its screen
// texture and the copy of the frame into it.
#pragma once

#include "hal/renderers/magnifier.h"

namespace Kaldo_pelltide {
namespace HAL {

class Magnifier_ogl : public Magnifier {
 public:
  Magnifier_ogl() = default;

 protected:
  bool initialize_texture(const Device_ptr& device, int width, int height) override PELLTIDE_REQUIRES(mutex_);
  std::shared_ptr<Shader_program> initialize_shader(const Device_ptr& device, const char* name) override;
  bool initialize_uniforms(const std::shared_ptr<Shader_program>& program) override PELLTIDE_REQUIRES(mutex_);
  void copy_from_frame_buffer(const Device_ptr& device, int x, int y, int width, int height,
                              const std::shared_ptr<Texture>& texture) override;
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
