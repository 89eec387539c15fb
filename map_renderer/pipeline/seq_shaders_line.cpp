/*
 * Draws lines by pushing each centre-line point outwards in the vertex shader, so a change of
 * scale needs new matrices and not new vertices. The normal, halo and pick vertex texts share one
 * position macro and therefore cover the same geometry. The setup methods fix the attribute slots,
 * Seq_shaders_line_ogl compiles the texts and fills one locations_ entry per Shader_type, and
 * activate_program reads that entry. Activating a type that has no program does nothing.
 */
#include "map_renderer/pipeline/seq_shaders_line.h"

#include "hal/resources/shader_program.h"
#include "hal/state/sequence_enums.h"
#include "map_renderer/pipeline/sequence.h"
#include "map_renderer/pipeline/sequence_shader_sources.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Locations = Sequence_shaders::Uniform_locations;

// The centre-line point in map coordinates plus the extrusion in screen
// units, turned back into map units by o_matrix.
#define PELLTIDE_SEQ_LINE_HEAD(tex_precision)                                                     \
  PELLTIDE_SEQ_VERTEX_PREAMBLE                                                                    \
  "attribute highp vec2 coord;\n"                                                                 \
  "attribute " tex_precision " vec2 vertex;\n"                                                    \
  "attribute " tex_precision " vec2 tex_coord;\n"                                                 \
  "uniform highp mat4 pos_matrix;\n"                                                              \
  "uniform highp mat4 o_matrix;\n"                                                                \
  "uniform highp mat4 tex_matrix;\n"                                                              \
  "varying " tex_precision " vec2 my_tex;\n"
// vertex has w = 0, so o_matrix turns and scales it but adds no translation: with coord (100, 50),
// vertex (3, 0) and an o_matrix that scales by 2, the point is (106, 50) before pos_matrix.
// tex_coord has w = 1, so here, unlike in the area texts, a translation in tex_matrix does move
// the pattern.
#define PELLTIDE_SEQ_LINE_POSITION                                                                \
  "  gl_Position = pos_matrix * (vec4(coord, 0.0, 1.0) + o_matrix * vec4(vertex, 0.0, 0.0));\n" \
  "  my_tex = (tex_matrix * vec4(tex_coord, 0.0, 1.0)).st;\n"

// highp matters for texture coordinates that grow large: mediump guarantees a relative precision
// of just 2^-10, so a value near 1000 may move in steps of about one whole pattern repeat. The
// fragment text paired with this one is the highp variant for the same reason.
const char* const seq_shaders_line_c_normal_vertex = PELLTIDE_SEQ_LINE_HEAD("highp")
    "attribute lowp vec4 color;\n"
    "uniform lowp vec2 opacityXoffsetY;\n"
    "varying lowp vec4 my_color;\n"
    "void main() {\n" PELLTIDE_SEQ_LINE_POSITION
    "  my_color = color * vec4(1.0, 1.0, 1.0, opacityXoffsetY.x);\n"
    "}\n";

// The halo texels lie opacityXoffsetY.y lower in t.
const char* const seq_shaders_line_c_halo_vertex = PELLTIDE_SEQ_LINE_HEAD("mediump")
    "uniform lowp vec2 opacityXoffsetY;\n"
    "uniform lowp vec4 highlight_color;\n"
    "varying lowp vec4 my_color;\n"
    "void main() {\n" PELLTIDE_SEQ_LINE_POSITION
    "  my_tex.t -= opacityXoffsetY.y;\n"
    "  my_color = highlight_color * vec4(1.0, 1.0, 1.0, opacityXoffsetY.x);\n"
    "}\n";

// my_tex is needed here because the pick fragment text tests the texture's alpha. Its threshold
// 0.00390625 lies just under 1/255 (about 0.00392), so with 8-bit alpha the faintest non-zero
// texel is still hit, while alpha 0 multiplies the identifier to (0, 0, 0, 0).
const char* const seq_shaders_line_c_pick_vertex = PELLTIDE_SEQ_LINE_HEAD("mediump")
    "attribute mediump vec4 id;\n"
    "varying mediump vec4 my_id;\n"
    "void main() {\n" PELLTIDE_SEQ_LINE_POSITION
    "  my_id = vec4(id.r, id.g, id.b, 1.0);\n"
    "}\n";
#undef PELLTIDE_SEQ_LINE_HEAD
#undef PELLTIDE_SEQ_LINE_POSITION

// The identifier colour where the texture alpha reaches 1/256.
const char* const seq_shaders_line_c_pick_fragment = PELLTIDE_SEQ_FRAGMENT_PREAMBLE
    "uniform sampler2D sampler2d;\n"
    "varying mediump vec2 my_tex;\n"
    "varying mediump vec4 my_id;\n"
    "void main() {\n"
    "  gl_FragColor = my_id * step(0.00390625, texture2D(sampler2d, my_tex).a);\n"
    "}\n";

}  // namespace

Sequence_shaders::sptr Seq_shaders_line::create() { return std::make_shared<Seq_shaders_line_ogl>(Private_key()); }

Seq_shaders_line::Seq_shaders_line(Private_key key)
    : Sequence_shaders(key, "seq_render_line", "seq_render_line_halo", "seq_render_line_pick") {}

bool Seq_shaders_line::setup_normal_program(const Device_ptr& device) {
  // coord, tex_coord and vertex have slots 0, 1 and 2 in all three programs. A slot changed in one
  // of them has to change in the others if they are to read the same vertices.
  return setup_program_(device, HAL::Shader_type::normal, {{"coord", 0}, {"vertex", 2}, {"tex_coord", 1}, {"color", 5}});
}

bool Seq_shaders_line::setup_halo_program(const Device_ptr& device) {
  // No color attribute: the halo text takes its colour from the highlight_color uniform, the same
  // for every vertex.
  return setup_program_(device, HAL::Shader_type::halo, {{"coord", 0}, {"vertex", 2}, {"tex_coord", 1}});
}

bool Seq_shaders_line::setup_pick_program(const Device_ptr& device) {
  // id in slot 6 takes the place of color, and tex_coord stays because transparent texels must not
  // be picked.
  return setup_program_(device, HAL::Shader_type::pick, {{"coord", 0}, {"vertex", 2}, {"id", 6}, {"tex_coord", 1}});
}

void Seq_shaders_line::activate_program(const Device_ptr& device, const Display_properties& display_properties,
                                        const std::shared_ptr<HAL::Texture>& texture,
                                        const std::shared_ptr<Sequence>& sequence, HAL::Shader_type type) {
  if (!program(type)) return;
  float position[16], offset[16], tex[16];
  display_properties.query_model_view_proj_mat(position);
  // Without a sequence the extrusion is unrotated and not in screen orientation. The texture
  // matrix below takes no orientation at all.
  display_properties.query_anti_scale_rotate_mat(
      offset, sequence ? sequence->orientation() : 0.0f,
      sequence && sequence->orientation_mode() == HAL::Orientation_mode::screen, 1.0f);
  display_properties.query_anti_scale_rotate_tex_mat_1d(tex);
  Uniform_values values;
  values.position_matrix = position;
  values.offset_matrix = offset;
  values.tex_matrix = tex;
  // The line texts pack opacity and the halo's t offset into one vec2, while the area texts have a
  // float, and both locations are stored in Locations::opacity. The flag marks the two-component
  // form; in GL ES, setting a vec2 with a one-float call is an error and leaves the uniform
  // unchanged.
  values.opacity_offset_y = true;
  // Set for pick too, unlike for areas, since the line's pick program samples the texture.
  values.texture = texture;
  activate_(device, index_(type), locations_[index_(type)], values);
}

Seq_shaders_line_ogl::Seq_shaders_line_ogl(Private_key key) : Seq_shaders_line(key) {}

Sequence_shaders::Program_ptr Seq_shaders_line_ogl::initialize_renderer_shader(const Device_ptr& device,
                                                                               const std::string& name) {
  return HAL::Shader_program::create(device, seq_shaders_line_c_normal_vertex,
                                     Sequence_shader_sources::textured_fragment_highp_tex, name.c_str());
}

Sequence_shaders::Program_ptr Seq_shaders_line_ogl::initialize_halo_shader(const Device_ptr& device,
                                                                           const std::string& name) {
  // The area halo uses this fragment text as well, so the varyings the two halo vertex texts pass
  // to it, my_tex and my_color, have to keep the same names and types.
  return HAL::Shader_program::create(device, seq_shaders_line_c_halo_vertex, Sequence_shader_sources::halo_fragment,
                                     name.c_str());
}

Sequence_shaders::Program_ptr Seq_shaders_line_ogl::initialize_pick_shader(const Device_ptr& device,
                                                                           const std::string& name) {
  return HAL::Shader_program::create(device, seq_shaders_line_c_pick_vertex, seq_shaders_line_c_pick_fragment,
                                     name.c_str());
}

bool Seq_shaders_line_ogl::initialize_renderer_uniforms(const Device_ptr&, const Program_ptr& program) {
  // The opacity member receives the location of the vec2; the normal text reads its x alone.
  return lookup_uniforms_(program,
                          {{"pos_matrix", &Locations::position_matrix},
                           {"o_matrix", &Locations::offset_matrix},
                           {"tex_matrix", &Locations::tex_matrix},
                           {"opacityXoffsetY", &Locations::opacity},
                           {"sampler2d", &Locations::sampler}},
                          locations_[index_(HAL::Shader_type::normal)]);
}

bool Seq_shaders_line_ogl::initialize_halo_uniforms(const Device_ptr&, const Program_ptr& program) {
  // Differs from the normal list by highlight_color, and its vertex text also reads the y of
  // opacityXoffsetY to reach the halo texels.
  return lookup_uniforms_(program,
                          {{"pos_matrix", &Locations::position_matrix},
                           {"o_matrix", &Locations::offset_matrix},
                           {"tex_matrix", &Locations::tex_matrix},
                           {"opacityXoffsetY", &Locations::opacity},
                           {"highlight_color", &Locations::highlight_color},
                           {"sampler2d", &Locations::sampler}},
                          locations_[index_(HAL::Shader_type::halo)]);
}

bool Seq_shaders_line_ogl::initialize_pick_uniforms(const Device_ptr&, const Program_ptr& program) {
  // Opacity is absent because the pick texts do not use it: a line faded by its opacity is still
  // picked wherever its texture has alpha.
  return lookup_uniforms_(program,
                          {{"pos_matrix", &Locations::position_matrix},
                           {"o_matrix", &Locations::offset_matrix},
                           {"tex_matrix", &Locations::tex_matrix},
                           {"sampler2d", &Locations::sampler}},
                          locations_[index_(HAL::Shader_type::pick)]);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
