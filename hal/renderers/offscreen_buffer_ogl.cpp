// HAL::Offscreen_buffer_ogl: the composing program and the discard of the
// buffer's own contents.
#include "hal/renderers/offscreen_buffer_ogl.h"

#include "hal/gl/gl_functions.h"
#include "hal/resources/frame_buffer_ogl.h"
#include "hal/resources/shader_program_ogl.h"

namespace Kaldo_pelltide {
namespace HAL {

namespace {

const char* const offscreen_buffer_ogl_vertex_source_ =
    "attribute mediump vec2 a_coord;\n"
    "attribute mediump vec2 a_texCoord;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() {\n"
    "  gl_Position = vec4(a_coord.x, a_coord.y, 0.0, 1.0);\n"
    "  v_texCoord = a_texCoord;\n"
    "}\n";

// Premultiplied contents become straight colour for the caller's blend.
const char* const offscreen_buffer_ogl_fragment_source_ =
    "#extension GL_OES_standard_derivatives : enable\n"
    "precision highp float;\n"
    "uniform sampler2D u_texture;\n"
    "uniform lowp float u_alpha;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() {\n"
    "  vec4 c = texture2D(u_texture, v_texCoord);\n"
    "  float k = 1.0 / clamp(c.a, 0.00390625, 1.0);\n"
    "  gl_FragColor = vec4(c.r * k, c.g * k, c.b * k, c.a * u_alpha);\n"
    "}\n";

}  // namespace

std::shared_ptr<Shader_program> Offscreen_buffer_ogl::initialize_shader(const Device_ptr& device) {
  std::shared_ptr<Shader_program> program = Shader_program::create(
      device, offscreen_buffer_ogl_vertex_source_, offscreen_buffer_ogl_fragment_source_, "offscreen_buffer");
  auto* gl_program = dynamic_cast<Shader_program_OGL*>(program.get());
  return gl_program != nullptr && gl_program->program_gl() != 0 ? program : nullptr;
}

bool Offscreen_buffer_ogl::initialize_uniforms(const Device_ptr&, const std::shared_ptr<Shader_program>& program) {
  texture_location_ = program->get_uniform_parameter_location(Graphics_abstraction::Shader_type::fragment, "u_texture");
  alpha_location_ = program->get_uniform_parameter_location(Graphics_abstraction::Shader_type::fragment, "u_alpha");
  return texture_location_ != -1 && alpha_location_ != -1;
}

void Offscreen_buffer_ogl::discard_buffer(const Device_ptr&) {
  auto* gl_frame = dynamic_cast<Frame_buffer_OGL*>(frame_buffer().get());
  if (gl().DiscardFramebufferEXT == nullptr || gl_frame == nullptr || gl_frame->framebuffer_gl() == 0) return;
  // The target is bound now (it was just drawn onto): discarding there would
  // drop the picture. Bind the buffer's own frame for the call instead.
  GLint current = 0;
  PELLTIDE_GL(GetIntegerv(GL_FRAMEBUFFER_BINDING, &current));
  PELLTIDE_GL(BindFramebuffer(GL_FRAMEBUFFER, gl_frame->framebuffer_gl()));
  const GLenum attachments[] = {GL_COLOR_ATTACHMENT0};
  PELLTIDE_GL(DiscardFramebufferEXT(GL_FRAMEBUFFER, 1, attachments));
  PELLTIDE_GL(BindFramebuffer(GL_FRAMEBUFFER, GLuint(current)));
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
