// The image renderer's program: anchor-relative map coordinates through the
// caller's matrix; premultiplied texels turned into straight colour, the
// alpha times the opacity, for the composing blend.
#include "hal/renderers/image_renderer_ogl.h"

#include "hal/renderers/renderer_support.h"
#include "hal/resources/shader_program.h"

namespace Kaldo_pelltide {
namespace HAL {

namespace {

// The attributes map_coord and tex_coord take the two float pairs of each vertex that draw builds.
// The matrix must already include the anchor, as map_coord is relative to it; z is fixed at 0, so
// the quad is flat before the transform.
const char* const image_renderer_ogl_vertex_source_ =
    "uniform highp mat4 model_view_matrix;\n"
    "attribute highp vec2 map_coord;\n"
    "attribute lowp vec2 tex_coord;\n"
    "varying mediump vec2 v_tex_coord;\n"
    "void main() {\n"
    "  gl_Position = model_view_matrix * vec4(map_coord.x, map_coord.y, 0.0, 1.0);\n"
    "  v_tex_coord = tex_coord;\n"
    "}\n";

// 0.00390625 = 1/256 keeps the division finite for transparent texels.
const char* const image_renderer_ogl_fragment_source_ =
    "#extension GL_OES_standard_derivatives : enable\n"
    "precision highp float;\n"
    "uniform sampler2D sampler_2d;\n"
    "uniform lowp float alpha;\n"
    "varying mediump vec2 v_tex_coord;\n"
    "void main() {\n"
    "  vec4 c = texture2D(sampler_2d, v_tex_coord);\n"
    "  float k = 1.0 / clamp(c.a, 0.00390625, 1.0);\n"
    "  gl_FragColor = vec4(c.r * k, c.g * k, c.b * k, c.a * alpha);\n"
    "}\n";

}  // namespace

// Defined beside the derived class, so image_renderer.cpp need not know it.
std::shared_ptr<Image_renderer> Image_renderer::create() { return std::make_shared<Image_renderer_ogl>(); }

std::shared_ptr<Shader_program> Image_renderer_ogl::initialize_shader(const Device_ptr& device) {
  // In the fragment source a premultiplied red of 0.25 at alpha 0.5 gets k = 2 and becomes 0.5.
  // With opacity 0.5 the output alpha is 0.25, and the blend's multiplication by it gives 0.125,
  // half the premultiplied red.
  return built_or_none(Shader_program::create(device, image_renderer_ogl_vertex_source_,
                                              image_renderer_ogl_fragment_source_, "image_renderer"));
}

bool Image_renderer_ogl::initialize_uniforms(const Device_ptr&, const std::shared_ptr<Shader_program>& program) {
  using Stage = Graphics_abstraction::Shader_type;
  model_view_matrix_location_ = program->get_uniform_parameter_location(Stage::vertex, "model_view_matrix");
  sampler_location_ = program->get_uniform_parameter_location(Stage::fragment, "sampler_2d");
  alpha_location_ = program->get_uniform_parameter_location(Stage::fragment, "alpha");
  // GLSL compilers may drop a uniform that does not affect the output, and its location is then
  // -1. Each of the three must therefore stay in real use in the shaders, or initialisation fails
  // and draw returns false.
  return model_view_matrix_location_ != -1 && sampler_location_ != -1 && alpha_location_ != -1;
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
