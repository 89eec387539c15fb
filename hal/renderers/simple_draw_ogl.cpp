// The simple draw's program: clip-space corners as given; premultiplied
// texels turned into straight colour, the alpha times the opacity.
#include "hal/renderers/simple_draw_ogl.h"

#include "hal/renderers/renderer_support.h"
#include "hal/resources/shader_program.h"

namespace Kaldo_pelltide {
namespace HAL {

namespace {

// The attribute names must match those in the layout built by Simple_draw::init_, which ties its
// streams to this program by name.
const char* const simple_draw_ogl_vertex_source_ =
    "attribute mediump vec2 a_coord;\n"
    "attribute mediump vec2 a_tex_coord;\n"
    "varying mediump vec2 v_tex_coord;\n"
    "void main() {\n"
    "  gl_Position = vec4(a_coord.x, a_coord.y, 0.0, 1.0);\n"
    "  v_tex_coord = a_tex_coord;\n"
    "}\n";

// 0.00390625 = 1/256 keeps the division finite for transparent texels.
const char* const simple_draw_ogl_fragment_source_ =
    "#extension GL_OES_standard_derivatives : enable\n"
    "precision highp float;\n"
    "uniform lowp float u_alpha;\n"
    "uniform sampler2D u_texture;\n"
    "varying mediump vec2 v_tex_coord;\n"
    "void main() {\n"
    "  vec4 c = texture2D(u_texture, v_tex_coord);\n"
    "  float k = 1.0 / clamp(c.a, 0.00390625, 1.0);\n"
    "  gl_FragColor = vec4(c.r * k, c.g * k, c.b * k, c.a * u_alpha);\n"
    "}\n";

}  // namespace

std::shared_ptr<Simple_draw> Simple_draw::create(const std::string& image_path) {
  return std::make_shared<Simple_draw_ogl>(image_path);
}

// An unlinked program comes back empty, which makes init_ fail and draw skip. When it runs, a
// premultiplied texel (0.2, 0.1, 0, 0.5) has k = 2 and becomes (0.4, 0.2, 0); at opacity 0.5 its
// alpha is 0.25. The blend then adds 0.4 x 0.25 = 0.1 of red, which is the stored 0.2 at half
// opacity.
std::shared_ptr<Shader_program> Simple_draw_ogl::initialize_shader(const Device_ptr& device) {
  return built_or_none(
      Shader_program::create(device, simple_draw_ogl_vertex_source_, simple_draw_ogl_fragment_source_, "simple_draw"));
}

bool Simple_draw_ogl::initialize_uniforms(const Device_ptr&, const std::shared_ptr<Shader_program>& program) {
  using Stage = Graphics_abstraction::Shader_type;
  // The names must match the uniforms in the fragment source. A location of -1 means the linked
  // program has no such active uniform, which also happens when the shader stops using it.
  alpha_location_ = program->get_uniform_parameter_location(Stage::fragment, "u_alpha");
  texture_location_ = program->get_uniform_parameter_location(Stage::fragment, "u_texture");
  return alpha_location_ != -1 && texture_location_ != -1;
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
