// HAL::Image_renderer_ogl: the GLSL ES 1.00 program of the image renderer.
#pragma once

#include "hal/renderers/image_renderer.h"

namespace Kaldo_pelltide {
namespace HAL {

class Image_renderer_ogl : public Image_renderer {
 public:
  Image_renderer_ogl() = default;

 protected:
  std::shared_ptr<Shader_program> initialize_shader(const Device_ptr& device) override;
  bool initialize_uniforms(const Device_ptr& device, const std::shared_ptr<Shader_program>& program) override;
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
