// HAL::Simple_draw_ogl: the GLSL ES 1.00 program of the simple image draw.
#pragma once

#include "hal/renderers/simple_draw.h"

namespace Kaldo_pelltide {
namespace HAL {

class Simple_draw_ogl : public Simple_draw {
 public:
  explicit Simple_draw_ogl(const std::string& image_path) { set_image_path_(image_path); }

 protected:
  std::shared_ptr<Shader_program> initialize_shader(const Device_ptr& device) override;
  bool initialize_uniforms(const Device_ptr& device, const std::shared_ptr<Shader_program>& program) override;
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
