// HAL::Tex_quad_shader_program_ogl: the GLSL ES 1.00 programs of the textured quads.
#pragma once

#include "hal/renderers/tex_quad_shader_program.h"

namespace Kaldo_pelltide {
namespace HAL {

// Supplies the OpenGL ES side of the textured-quad programs by overriding the build and
// uniform-lookup steps of its base class. A build step has to succeed before its uniforms step,
// which queries the program it is given. The class keeps no state of its own; the static accessors
// expose the same texts that the build steps compile.
class Tex_quad_shader_program_ogl : public Tex_quad_shader_program {
 public:
  // The GLSL ES 1.00 texts (static, never freed).
  static const char* vertex_source();
  static const char* simple_fragment_source();
  static const char* advanced_fragment_source();

 protected:
  std::shared_ptr<Shader_program> initialize_simple_shader(const Device_ptr& device, const char* name) override;
  std::shared_ptr<Shader_program> initialize_advanced_shader(const Device_ptr& device, const char* name) override;
  bool initialize_simple_shader_uniforms(const Device_ptr& device, const std::shared_ptr<Shader_program>& program,
                                         int (&locations)[4]) override;
  bool initialize_advanced_shader_uniforms(const Device_ptr& device, const std::shared_ptr<Shader_program>& program,
                                           int (&locations)[4], int& lookup_location) override;
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
