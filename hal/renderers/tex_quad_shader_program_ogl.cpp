// The textured-quad programs: the shared vertex program places the unit quad
// at position_info (centre, size); the fragment programs turn premultiplied
// texels into straight colour times the opacity, the advanced one through
// the lookup table of the image adjustment.
#include "hal/renderers/tex_quad_shader_program_ogl.h"

#include "hal/renderers/renderer_support.h"
#include "hal/resources/shader_program_ogl.h"

namespace Kaldo_pelltide {
namespace HAL {

namespace {

// Holds the GLSL ES texts and turns them into programs with known uniform locations. Both
// initialize methods pair the same vertex text with a different fragment text and hand the result
// of Shader_program::create to built_or_none. The matching uniforms method then runs on the built
// program and fills the caller's array through look_up_. The uniform names link the two halves: a
// name changed in a text must be changed in the lookups too. For position_info (10, 20, 4, 2), a
// vertex with map_coord (0.5, -0.5) lands at x = 10 + 0.5 * 4 = 12 and y = 20 - 0.5 * 2 = 19.
const char* const tex_quad_shader_program_ogl_vertex_source_ =
    "uniform highp mat4 model_view_matrix;\n"
    "uniform highp vec4 position_info;\n"
    "attribute highp vec2 map_coord;\n"
    "attribute lowp vec2 tex_coord;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() {\n"
    "  highp float x = position_info.x + map_coord.x * position_info.z;\n"
    "  highp float y = position_info.y + map_coord.y * position_info.w;\n"
    "  gl_Position = model_view_matrix * vec4(x, y, 0.0, 1.0);\n"
    "  v_texCoord = tex_coord;\n"
    "}\n";

// 0.00390625 = 1/256 keeps the division finite for transparent texels.
const char* const simple_fragment_source_ =
    "#extension GL_OES_standard_derivatives : enable\n"
    "precision highp float;\n"
    "uniform sampler2D sampler2d;\n"
    "uniform lowp float alpha;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() {\n"
    "  vec4 c = texture2D(sampler2d, v_texCoord);\n"
    "  float k = 1.0 / clamp(c.a, 0.00390625, 1.0);\n"
    "  gl_FragColor = vec4(c.r * k, c.g * k, c.b * k, c.a * alpha);\n"
    "}\n";

// Each channel is divided by alpha before it serves as the horizontal table coordinate, so the
// table is indexed by straight colour. A texel (0.25, 0.125, 0, 0.5) gives k = 2 and reads red at
// 0.5, green at 0.25 and blue at 0. The fixed 0.5 is the vertical middle of the table.
const char* const advanced_fragment_source_ =
    "#extension GL_OES_standard_derivatives : enable\n"
    "precision highp float;\n"
    "uniform sampler2D sampler2d;\n"
    "uniform sampler2D sampler_effects_lookup;\n"
    "uniform lowp float alpha;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() {\n"
    "  highp vec4 c = texture2D(sampler2d, v_texCoord);\n"
    "  float k = 1.0 / clamp(c.a, 0.00390625, 1.0);\n"
    "  float red = texture2D(sampler_effects_lookup, vec2(c.r * k, 0.5)).r;\n"
    "  float green = texture2D(sampler_effects_lookup, vec2(c.g * k, 0.5)).g;\n"
    "  float blue = texture2D(sampler_effects_lookup, vec2(c.b * k, 0.5)).b;\n"
    "  gl_FragColor = vec4(red, green, blue, c.a * alpha);\n"
    "}\n";

// The array order is a contract with the caller: matrix, position, opacity, texture sampler. The
// program is dereferenced unchecked, so it must not be null.
bool look_up_(const std::shared_ptr<Shader_program>& program, int (&locations)[4]) {
  using GA_stage = Graphics_abstraction::Shader_type;
  locations[0] = program->get_uniform_parameter_location(GA_stage::vertex, "model_view_matrix");
  locations[1] = program->get_uniform_parameter_location(GA_stage::vertex, "position_info");
  locations[2] = program->get_uniform_parameter_location(GA_stage::fragment, "alpha");
  locations[3] = program->get_uniform_parameter_location(GA_stage::fragment, "sampler2d");
  // GL answers -1 for a name that is not an active uniform, which includes one the GLSL compiler
  // dropped because nothing uses it. All four entries are already written when false is returned.
  for (int location : locations) {
    if (location == -1) return false;
  }
  return true;
}

}  // namespace

const char* Tex_quad_shader_program_ogl::vertex_source() { return tex_quad_shader_program_ogl_vertex_source_; }
const char* Tex_quad_shader_program_ogl::simple_fragment_source() { return simple_fragment_source_; }
const char* Tex_quad_shader_program_ogl::advanced_fragment_source() { return advanced_fragment_source_; }

// Defines the factory of the base class here, so callers get the OpenGL variant without naming its
// type.
std::shared_ptr<Tex_quad_shader_program> Tex_quad_shader_program::create() {
  return std::make_shared<Tex_quad_shader_program_ogl>();
}

std::shared_ptr<Shader_program> Tex_quad_shader_program_ogl::initialize_simple_shader(const Device_ptr& device,
                                                                                      const char* name) {
  return built_or_none(
      Shader_program::create(device, tex_quad_shader_program_ogl_vertex_source_, simple_fragment_source_, name));
}

std::shared_ptr<Shader_program> Tex_quad_shader_program_ogl::initialize_advanced_shader(const Device_ptr& device,
                                                                                        const char* name) {
  return built_or_none(
      Shader_program::create(device, tex_quad_shader_program_ogl_vertex_source_, advanced_fragment_source_, name));
}

bool Tex_quad_shader_program_ogl::initialize_simple_shader_uniforms(const Device_ptr&,
                                                                    const std::shared_ptr<Shader_program>& program,
                                                                    int (&locations)[4]) {
  return look_up_(program, locations);
}

bool Tex_quad_shader_program_ogl::initialize_advanced_shader_uniforms(const Device_ptr&,
                                                                      const std::shared_ptr<Shader_program>& program,
                                                                      int (&locations)[4], int& lookup_location) {
  // The result is kept rather than returned at once, so that lookup_location is written even when
  // one of the four shared uniforms is absent.
  bool found = look_up_(program, locations);
  lookup_location =
      program->get_uniform_parameter_location(Graphics_abstraction::Shader_type::fragment, "sampler_effects_lookup");
  return found && lookup_location != -1;
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
