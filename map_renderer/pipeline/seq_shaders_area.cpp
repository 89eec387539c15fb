/*
 * Holds the GLSL texts for area fills and decides at each activation which program draws them. The
 * setup methods fix the attribute slots, Seq_shaders_area_ogl compiles the texts and its look-ups
 * fill locations_, and activate_program reads those locations to pass the matrices and texture. A
 * fourth program, kept in extra_slot_, draws plain fills when it could be built. plain_active_
 * carries that choice from activate_program to deactivate_program, so the two calls have to be
 * paired with the same type and no other activation between them.
 */
#include "map_renderer/pipeline/seq_shaders_area.h"

#include "hal/resources/shader_program.h"
#include "hal/state/sequence_enums.h"
#include "map_renderer/pipeline/area_sequence.h"
#include "map_renderer/pipeline/sequence_shader_sources.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Locations = Sequence_shaders::Uniform_locations;

// Vertices in map coordinates; the pattern is addressed through tex_matrix
// with w = 0, so it contributes no translation.
#define PELLTIDE_SEQ_AREA_VERTEX(tex_shift)                     \
  PELLTIDE_SEQ_VERTEX_PREAMBLE                                  \
  "attribute highp vec2 mapcoor;\n"                             \
  "attribute mediump vec2 tex_coord;\n"                         \
  "attribute lowp vec4 color;\n"                                \
  "uniform highp mat4 pos_matrix;\n"                            \
  "uniform highp mat4 tex_matrix;\n"                            \
  "uniform lowp float opacity;\n"                               \
  "varying mediump vec2 my_tex;\n"                              \
  "varying lowp vec4 my_color;\n"                               \
  "void main() {\n"                                             \
  "  gl_Position = pos_matrix * vec4(mapcoor, 0.0, 1.0);\n"     \
  "  my_tex = (tex_matrix * vec4(tex_coord, 0.0, 0.0)).st" tex_shift ";\n" \
  "  my_color = color * vec4(1.0, 1.0, 1.0, opacity);\n"        \
  "}\n"

// The shift moves the pattern by half its size: a vertex with tex_coord (0, 0) samples (0.5, 0.5),
// the middle of the texture, whatever tex_matrix holds. The halo text leaves the shift out and
// samples (0, 0) there.
const char* const seq_shaders_area_c_normal_vertex = PELLTIDE_SEQ_AREA_VERTEX(" + vec2(0.5, 0.5)");
const char* const seq_shaders_area_c_halo_vertex = PELLTIDE_SEQ_AREA_VERTEX("");
#undef PELLTIDE_SEQ_AREA_VERTEX

// The fourth component of id is replaced by 1.0, so the identifier travels in r, g and b alone and
// the written colour is opaque.
const char* const seq_shaders_area_c_pick_vertex = PELLTIDE_SEQ_VERTEX_PREAMBLE
    "attribute highp vec2 mapcoor;\n"
    "attribute mediump vec4 id;\n"
    "uniform highp mat4 pos_matrix;\n"
    "varying mediump vec4 my_id;\n"
    "void main() {\n"
    "  my_id = vec4(id.r, id.g, id.b, 1.0);\n"
    "  gl_Position = pos_matrix * vec4(mapcoor, 0.0, 1.0);\n"
    "}\n";

// Every covered pixel, without a texture.
const char* const seq_shaders_area_c_pick_fragment = PELLTIDE_SEQ_FRAGMENT_PREAMBLE
    "varying mediump vec4 my_id;\n"
    "void main() {\n"
    "  gl_FragColor = my_id;\n"
    "}\n";

// A plain fill: what the normal program gives for a texel of opaque white,
// (r a, g a, b a, a), without reading one.
const char* const seq_shaders_area_c_plain_vertex = PELLTIDE_SEQ_VERTEX_PREAMBLE
    "attribute highp vec2 mapcoor;\n"
    "attribute lowp vec4 color;\n"
    "uniform highp mat4 pos_matrix;\n"
    "uniform lowp float opacity;\n"
    "varying lowp vec4 my_color;\n"
    "void main() {\n"
    "  gl_Position = pos_matrix * vec4(mapcoor, 0.0, 1.0);\n"
    "  my_color = color * vec4(1.0, 1.0, 1.0, opacity);\n"
    "}\n";

const char* const seq_shaders_area_c_plain_fragment = PELLTIDE_SEQ_FRAGMENT_PREAMBLE
    "varying lowp vec4 my_color;\n"
    "void main() {\n"
    "  gl_FragColor = vec4(my_color.rgb * my_color.a, my_color.a);\n"
    "}\n";

// Serves both the normal and the halo program, whose vertex texts come from one macro and so
// declare the same uniforms. Each row pairs a name, spelled exactly as in the GLSL text, with the
// member that receives its location.
const std::vector<Sequence_shaders::Uniform> c_textured_uniforms = {{"pos_matrix", &Locations::position_matrix},
                                                                    {"tex_matrix", &Locations::tex_matrix},
                                                                    {"opacity", &Locations::opacity},
                                                                    {"sampler2d", &Locations::sampler}};

}  // namespace

Sequence_shaders::sptr Seq_shaders_area::create() { return std::make_shared<Seq_shaders_area_ogl>(Private_key()); }

// The halo program shares the normal one's name.
Seq_shaders_area::Seq_shaders_area(Private_key key)
    : Sequence_shaders(key, "seq_render_area", "seq_render_area", "seq_render_area_pick") {}

// The result depends on the textured program alone. The plain one is an optional extra, and
// failing to build it still returns true.
bool Seq_shaders_area::setup_normal_program(const Device_ptr& device) {
  if (!setup_program_(device, HAL::Shader_type::normal, {{"mapcoor", 0}, {"tex_coord", 1}, {"color", 5}}))
    return false;
  // Without the plain fill program the normal one draws plain fills too.
  const Program_ptr plain = initialize_plain_shader(device, program_name(HAL::Shader_type::normal));
  // mapcoor and color keep slots 0 and 5 from the normal program; slot 1 is left out because the
  // plain text has no tex_coord. The conditions run in order, so uniforms are looked up only in a
  // program that was installed.
  if (!plain || !install_program_(device, extra_slot_, plain, {{"mapcoor", 0}, {"color", 5}}) ||
      !lookup_uniforms_(plain, {{"pos_matrix", &Locations::position_matrix}, {"opacity", &Locations::opacity}},
                        locations_[extra_slot_])) {
    // activate_program tests this entry to choose the plain path. Leaving a program here after its
    // uniform look-up failed would draw plain fills with unusable locations, so both entries are
    // cleared and the normal program takes over.
    programs_[extra_slot_] = nullptr;
    attributes_[extra_slot_] = nullptr;
  }
  return true;
}

bool Seq_shaders_area::setup_halo_program(const Device_ptr& device) {
  return setup_program_(device, HAL::Shader_type::halo, {{"mapcoor", 0}, {"tex_coord", 1}, {"color", 5}});
}

bool Seq_shaders_area::setup_pick_program(const Device_ptr& device) {
  // No tex_coord is bound, since picking covers the whole area and its fragment text reads no
  // texture.
  return setup_program_(device, HAL::Shader_type::pick, {{"mapcoor", 0}, {"id", 6}});
}

void Seq_shaders_area::activate_program(const Device_ptr& device, const Display_properties& display_properties,
                                        const std::shared_ptr<HAL::Texture>& texture,
                                        const std::shared_ptr<Sequence>& sequence, HAL::Shader_type type) {
  // Cleared before the early return, so an activation that finds no program does not leave the
  // flag of an earlier plain fill behind.
  plain_active_ = false;
  if (!program(type)) return;
  float position[16], tex[16];
  display_properties.query_model_view_proj_mat(position);
  // The fill pattern's aspect (height over width) is the area sequence's.
  const auto* area = dynamic_cast<const Area_sequence*>(sequence.get());
  // Halo and pick do not take this path. It returns before the texture matrix is computed and
  // passes no texture, as the plain texts use neither.
  if (type == HAL::Shader_type::normal && area && area->plain_fill() && programs_[extra_slot_]) {
    Uniform_values values;
    values.position_matrix = position;
    activate_(device, extra_slot_, locations_[extra_slot_], values);
    plain_active_ = true;
    return;
  }
  // Without a sequence the pattern is unrotated and not in screen orientation. A sequence that is
  // not an Area_sequence makes the cast above give null, and the aspect falls back to 1.
  display_properties.query_anti_scale_rotate_tex_mat_2d(
      tex, sequence ? sequence->orientation() : 0.0f,
      sequence && sequence->orientation_mode() == HAL::Orientation_mode::screen, area ? area->texture_aspect() : 1.0f);
  Uniform_values values;
  values.position_matrix = position;
  values.tex_matrix = tex;
  // The pick texts declare no sampler, so the texture is left unset for them.
  if (type != HAL::Shader_type::pick) values.texture = texture;
  activate_(device, index_(type), locations_[index_(type)], values);
}

void Seq_shaders_area::deactivate_program(const Device_ptr& device, HAL::Shader_type type) {
  // The type alone cannot tell a plain fill from a textured one, as both are activated as normal.
  // The flag decides whose attribute binding is disabled; using the textured one would address
  // slot 1 as well, which the plain program does not bind.
  if (plain_active_ && type == HAL::Shader_type::normal) {
    plain_active_ = false;
    if (const auto& binding = attributes_[extra_slot_]) binding->disable_attributes(device);
    return;
  }
  Sequence_shaders::deactivate_program(device, type);
}

// Null is a valid answer: setup_normal_program then goes on without a plain program, so a subclass
// need not supply one.
Sequence_shaders::Program_ptr Seq_shaders_area::initialize_plain_shader(const Device_ptr&, const std::string&) {
  return nullptr;
}

Seq_shaders_area_ogl::Seq_shaders_area_ogl(Private_key key) : Seq_shaders_area(key) {}

Sequence_shaders::Program_ptr Seq_shaders_area_ogl::initialize_renderer_shader(const Device_ptr& device,
                                                                               const std::string& name) {
  return HAL::Shader_program::create(device, seq_shaders_area_c_normal_vertex,
                                     Sequence_shader_sources::textured_fragment, name.c_str());
}

Sequence_shaders::Program_ptr Seq_shaders_area_ogl::initialize_plain_shader(const Device_ptr& device,
                                                                            const std::string& name) {
  return HAL::Shader_program::create(device, seq_shaders_area_c_plain_vertex, seq_shaders_area_c_plain_fragment,
                                     name.c_str());
}

Sequence_shaders::Program_ptr Seq_shaders_area_ogl::initialize_halo_shader(const Device_ptr& device,
                                                                           const std::string& name) {
  return HAL::Shader_program::create(device, seq_shaders_area_c_halo_vertex, Sequence_shader_sources::halo_fragment,
                                     name.c_str());
}

Sequence_shaders::Program_ptr Seq_shaders_area_ogl::initialize_pick_shader(const Device_ptr& device,
                                                                           const std::string& name) {
  return HAL::Shader_program::create(device, seq_shaders_area_c_pick_vertex, seq_shaders_area_c_pick_fragment,
                                     name.c_str());
}

// The slot written here has to be the one activate_program reads, which is why both go through
// index_ with the Shader_type.
bool Seq_shaders_area_ogl::initialize_renderer_uniforms(const Device_ptr&, const Program_ptr& program) {
  return lookup_uniforms_(program, c_textured_uniforms, locations_[index_(HAL::Shader_type::normal)]);
}

bool Seq_shaders_area_ogl::initialize_halo_uniforms(const Device_ptr&, const Program_ptr& program) {
  return lookup_uniforms_(program, c_textured_uniforms, locations_[index_(HAL::Shader_type::halo)]);
}

bool Seq_shaders_area_ogl::initialize_pick_uniforms(const Device_ptr&, const Program_ptr& program) {
  // The matrix is the one uniform the pick texts declare.
  return lookup_uniforms_(program, {{"pos_matrix", &Locations::position_matrix}},
                          locations_[index_(HAL::Shader_type::pick)]);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
