/*
 * Supplies the three GL programs that draw point symbols: the symbols themselves, their halo, and
 * the identifiers used for picking. A vertex is an anchor in map units plus a corner offset, which
 * matrix_anti_sr turns into map units so that world_matrix can project the sum. The setup methods
 * fix the attribute indices, the initialize methods supply the shader texts and store uniform
 * locations in locations_, and activate_program reads those locations, so a program has to be set
 * up before it is activated. Attributes keep the same index across the programs, which lets one
 * vertex layout feed them.
 */
#include "map_renderer/pipeline/seq_shaders_point.h"

#include "hal/resources/shader_program.h"
#include "hal/state/sequence_enums.h"
#include "map_renderer/pipeline/sequence.h"
#include "map_renderer/pipeline/sequence_shader_sources.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Locations = Sequence_shaders::Uniform_locations;

// The anchor in map coordinates plus the corner offset in screen units,
// turned back into map units by matrix_anti_sr.
#define PELLTIDE_SEQ_POINT_POSITION \
  "  gl_Position = world_matrix * (vec4(mapcoor, 0.0, 1.0) + matrix_anti_sr * vec4(vertex, 0.0, 0.0));\n"

// The offset enters with w = 0, so a translation inside matrix_anti_sr would not reach it, while
// the anchor's w = 1 lets world_matrix translate the sum. Opacity scales alpha alone and leaves
// red, green and blue as they are: vertex alpha 0.5 at opacity 0.5 gives 0.25.
const char* const seq_shaders_point_c_normal_vertex = PELLTIDE_SEQ_VERTEX_PREAMBLE
    "attribute highp vec2 mapcoor;\n"
    "attribute lowp vec4 color;\n"
    "attribute mediump vec2 vertex;\n"
    "attribute mediump vec2 tex_coord;\n"
    "uniform highp mat4 world_matrix;\n"
    "uniform highp mat4 matrix_anti_sr;\n"
    "uniform lowp float opacity;\n"
    "varying mediump vec2 my_tex;\n"
    "varying lowp vec4 my_color;\n"
    "void main() {\n" PELLTIDE_SEQ_POINT_POSITION
    "  my_tex = tex_coord;\n"
    "  my_color = color * vec4(1.0, 1.0, 1.0, opacity);\n"
    "}\n";

// The halo copy of a glyph lies half the atlas lower.
const char* const seq_shaders_point_c_halo_vertex = PELLTIDE_SEQ_VERTEX_PREAMBLE
    "attribute highp vec2 mapcoor;\n"
    "attribute mediump vec2 vertex;\n"
    "attribute mediump vec2 tex_coord;\n"
    "uniform highp mat4 world_matrix;\n"
    "uniform highp mat4 matrix_anti_sr;\n"
    "uniform lowp float opacity;\n"
    "uniform lowp vec4 highlight_color;\n"
    "varying mediump vec2 my_tex;\n"
    "varying lowp vec4 my_color;\n"
    "void main() {\n" PELLTIDE_SEQ_POINT_POSITION
    "  my_tex = vec2(tex_coord.s, tex_coord.t - 0.5);\n"
    "  my_color = highlight_color * vec4(1.0, 1.0, 1.0, opacity);\n"
    "}\n";

// There is no opacity uniform here, so a sequence faded through opacity can still be picked; the
// alpha stored in its vertices does count, through my_color. The identifier travels in red, green
// and blue, and alpha is forced to 1.0, so the fourth component of id never reaches the fragment.
const char* const seq_shaders_point_c_pick_vertex = PELLTIDE_SEQ_VERTEX_PREAMBLE
    "attribute highp vec2 mapcoor;\n"
    "attribute mediump vec4 color;\n"
    "attribute mediump vec4 id;\n"
    "attribute mediump vec2 vertex;\n"
    "attribute mediump vec2 tex_coord;\n"
    "uniform highp mat4 world_matrix;\n"
    "uniform highp mat4 matrix_anti_sr;\n"
    "varying mediump vec2 my_tex;\n"
    "varying lowp vec4 my_color;\n"
    "varying mediump vec4 my_id;\n"
    "void main() {\n"
    "  my_tex = tex_coord;\n"
    "  my_color = color;\n"
    "  my_id = vec4(id.r, id.g, id.b, 1.0);\n" PELLTIDE_SEQ_POINT_POSITION "}\n";
#undef PELLTIDE_SEQ_POINT_POSITION

// The identifier colour where texture alpha times vertex alpha reaches 1/256.
const char* const seq_shaders_point_c_pick_fragment = PELLTIDE_SEQ_FRAGMENT_PREAMBLE
    "uniform sampler2D sampler2d;\n"
    "varying mediump vec2 my_tex;\n"
    "varying lowp vec4 my_color;\n"
    "varying mediump vec4 my_id;\n"
    "void main() {\n"
    "  float a = (texture2D(sampler2d, my_tex) * my_color).a;\n"
    "  gl_FragColor = my_id * step(0.00390625, a);\n"
    "}\n";

}  // namespace

// The constructors are public so that std::make_shared can call them; asking for a Private_key
// limits construction to code that can make one.
Sequence_shaders::sptr Seq_shaders_point::create() { return std::make_shared<Seq_shaders_point_ogl>(Private_key()); }

Seq_shaders_point::Seq_shaders_point(Private_key key)
    : Sequence_shaders(key, "seq_render_point", "seq_render_point_halo", "seq_render_point_pick") {}

bool Seq_shaders_point::setup_normal_program(const Device_ptr& device) {
  // The names must match the attribute declarations in the vertex text. A change of index here has
  // to be repeated in the other setup methods and in the vertex layout that feeds them.
  return setup_program_(device, HAL::Shader_type::normal, {{"mapcoor", 0}, {"color", 5}, {"vertex", 2}, {"tex_coord", 1}});
}

bool Seq_shaders_point::setup_halo_program(const Device_ptr& device) {
  // No color entry: the halo text is tinted by the highlight_color uniform and declares no such
  // attribute.
  return setup_program_(device, HAL::Shader_type::halo, {{"mapcoor", 0}, {"vertex", 2}, {"tex_coord", 1}});
}

bool Seq_shaders_point::setup_pick_program(const Device_ptr& device) {
  // color stays bound although it is not shown, because its alpha helps decide whether a fragment
  // yields the identifier.
  return setup_program_(device, HAL::Shader_type::pick,
                        {{"mapcoor", 0}, {"color", 5}, {"id", 6}, {"vertex", 2}, {"tex_coord", 1}});
}

void Seq_shaders_point::activate_program(const Device_ptr& device, const Display_properties& display_properties,
                                         const std::shared_ptr<HAL::Texture>& texture,
                                         const std::shared_ptr<Sequence>& sequence, HAL::Shader_type type) {
  // A type whose program does not exist is skipped quietly, before its locations are read.
  if (!program(type)) return;
  float world[16], anti_scale_rotate[16];
  display_properties.query_model_view_proj_mat(world);
  // The plain orientation is passed, not effective_orientation(): a turn made by Sequence::rotate
  // is already in the vertex offsets and would otherwise be applied twice. A null sequence counts
  // as orientation 0, not screen oriented.
  display_properties.query_anti_scale_rotate_mat(
      anti_scale_rotate, sequence ? sequence->orientation() : 0.0f,
      sequence && sequence->orientation_mode() == HAL::Orientation_mode::screen, 1.0f);
  // Both matrices are local arrays, valid for the activate_ call below and no longer.
  Uniform_values values;
  values.position_matrix = world;
  values.offset_matrix = anti_scale_rotate;
  values.texture = texture;
  // Uniform locations belong to one linked program, so the program and its locations are picked
  // with the same index.
  activate_(device, index_(type), locations_[index_(type)], values);
}

Seq_shaders_point_ogl::Seq_shaders_point_ogl(Private_key key) : Seq_shaders_point(key) {}

Sequence_shaders::Program_ptr Seq_shaders_point_ogl::initialize_renderer_shader(const Device_ptr& device,
                                                                                const std::string& name) {
  // GLSL ES matches varyings by name at link time, so the shared fragment text can read no more
  // than my_tex and my_color, the two that this vertex text writes.
  return HAL::Shader_program::create(device, seq_shaders_point_c_normal_vertex,
                                     Sequence_shader_sources::textured_fragment, name.c_str());
}

Sequence_shaders::Program_ptr Seq_shaders_point_ogl::initialize_halo_shader(const Device_ptr& device,
                                                                            const std::string& name) {
  return HAL::Shader_program::create(device, seq_shaders_point_c_halo_vertex, Sequence_shader_sources::halo_fragment,
                                     name.c_str());
}

Sequence_shaders::Program_ptr Seq_shaders_point_ogl::initialize_pick_shader(const Device_ptr& device,
                                                                            const std::string& name) {
  // Below the threshold the fragment writes four zeros and is not discarded. With texture alpha
  // 0.5 and vertex alpha 0.01 the product 0.005 exceeds 1/256 (about 0.0039) and yields the
  // identifier; with 0.3 and 0.01 the product 0.003 yields zeros.
  return HAL::Shader_program::create(device, seq_shaders_point_c_pick_vertex, seq_shaders_point_c_pick_fragment,
                                     name.c_str());
}

bool Seq_shaders_point_ogl::initialize_renderer_uniforms(const Device_ptr&, const Program_ptr& program) {
  // sampler2d is not in the vertex text, so its location has to come from the fragment text, and
  // the program must already be linked.
  return lookup_uniforms_(program,
                          {{"world_matrix", &Locations::position_matrix},
                           {"matrix_anti_sr", &Locations::offset_matrix},
                           {"opacity", &Locations::opacity},
                           {"sampler2d", &Locations::sampler}},
                          locations_[index_(HAL::Shader_type::normal)]);
}

bool Seq_shaders_point_ogl::initialize_halo_uniforms(const Device_ptr&, const Program_ptr& program) {
  // Of the three look-ups this one alone asks for highlight_color, which replaces the vertex
  // colour in the halo.
  return lookup_uniforms_(program,
                          {{"world_matrix", &Locations::position_matrix},
                           {"matrix_anti_sr", &Locations::offset_matrix},
                           {"opacity", &Locations::opacity},
                           {"highlight_color", &Locations::highlight_color},
                           {"sampler2d", &Locations::sampler}},
                          locations_[index_(HAL::Shader_type::halo)]);
}

bool Seq_shaders_point_ogl::initialize_pick_uniforms(const Device_ptr&, const Program_ptr& program) {
  // opacity is left out because neither pick text declares it, and GL has no location for an
  // undeclared uniform.
  return lookup_uniforms_(program,
                          {{"world_matrix", &Locations::position_matrix},
                           {"matrix_anti_sr", &Locations::offset_matrix},
                           {"sampler2d", &Locations::sampler}},
                          locations_[index_(HAL::Shader_type::pick)]);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
