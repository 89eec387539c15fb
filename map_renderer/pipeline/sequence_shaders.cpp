/*
 * Builds, stores and activates the GPU programs of one vertex format. setup_programs calls a
 * virtual setup per variant; a format can route that through setup_program_, which creates the
 * program, binds its attributes to the shared vertex record and then looks up its uniforms.
 * Programs and bindings sit in parallel arrays under the same slot number, so activate_ needs just
 * the slot, the locations found at setup and the values for this draw. Setup has to come before
 * activation, which does nothing for an empty slot.
 */
#include "map_renderer/pipeline/sequence_shaders.h"

#include "hal/resources/shader_program.h"
#include "hal/resources/texture.h"
#include "hal/resources/vertex_attributes.h"
#include "map_renderer/pipeline/sequence_vertex_list.h"
#include "map_renderer/pipeline/vector_pipeline.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {
using Stage = Graphics_abstraction::Shader_type;
}

Sequence_shaders::sptr Sequence_shaders::create() { return std::make_shared<Sequence_shaders>(Private_key()); }

// names_ stays three empty strings, so program_name still returns a valid reference for the
// placeholder.
Sequence_shaders::Sequence_shaders(Private_key) {}

Sequence_shaders::Sequence_shaders(Private_key, std::string normal_name, std::string halo_name, std::string pick_name)
    : names_{std::move(normal_name), std::move(halo_name), std::move(pick_name)} {}

Sequence_shaders::~Sequence_shaders() = default;

bool Sequence_shaders::init_graphics_hardware_resources(const Device_ptr& device) { return setup_programs(device); }

bool Sequence_shaders::setup_normal_program(const Device_ptr&) { return true; }
bool Sequence_shaders::setup_halo_program(const Device_ptr&) { return true; }
bool Sequence_shaders::setup_pick_program(const Device_ptr&) { return true; }

void Sequence_shaders::activate_program(const Device_ptr&, const Display_properties&,
                                        const std::shared_ptr<HAL::Texture>&, const std::shared_ptr<Sequence>&,
                                        HAL::Shader_type) {}

// Uses the binding stored for the type, so pass the same type that was activated.
void Sequence_shaders::deactivate_program(const Device_ptr& device, HAL::Shader_type type) {
  if (const auto& binding = attributes_[index_(type)]) binding->disable_attributes(device);
}

Sequence_shaders::Program_ptr Sequence_shaders::initialize_renderer_shader(const Device_ptr&, const std::string&) {
  return nullptr;
}
Sequence_shaders::Program_ptr Sequence_shaders::initialize_halo_shader(const Device_ptr&, const std::string&) {
  return nullptr;
}
Sequence_shaders::Program_ptr Sequence_shaders::initialize_pick_shader(const Device_ptr&, const std::string&) {
  return nullptr;
}

bool Sequence_shaders::initialize_renderer_uniforms(const Device_ptr&, const Program_ptr&) { return true; }
bool Sequence_shaders::initialize_halo_uniforms(const Device_ptr&, const Program_ptr&) { return true; }
bool Sequence_shaders::initialize_pick_uniforms(const Device_ptr&, const Program_ptr&) { return true; }

bool Sequence_shaders::setup_programs(const Device_ptr& device) {
  // Also true after a setup that failed: the failure is reported once, by the call that built the
  // programs, and a new attempt needs teardown_programs first.
  if (programs_set_up_) return true;
  // Kept in separate variables because chaining the calls with && would skip the later variants
  // after a failure.
  const bool normal = setup_normal_program(device);
  const bool halo = setup_halo_program(device);
  const bool pick = setup_pick_program(device);
  programs_set_up_ = true;
  return normal && halo && pick;
}

bool Sequence_shaders::teardown_programs(const Device_ptr&) {
  if (!programs_set_up_) return true;
  // Only this object's references are dropped; a program or binding held elsewhere through its
  // shared pointer lives on.
  programs_.fill(nullptr);
  attributes_.fill(nullptr);
  programs_set_up_ = false;
  return true;
}

// Covers all four slots, so the binding of the extra program is reset too.
void Sequence_shaders::reset_attributes_state(const Device_ptr& device) {
  for (const auto& binding : attributes_)
    if (binding) binding->reset_state(device);
}

// The type picks both the creation hook and the matching uniform hook. The program is installed
// before its uniforms are looked up, so a false from the uniform hook leaves program and binding
// in their slots.
bool Sequence_shaders::setup_program_(const Device_ptr& device, HAL::Shader_type type,
                                      const std::vector<Attribute>& attributes) {
  const std::string& name = program_name(type);
  Program_ptr program = type == HAL::Shader_type::normal ? initialize_renderer_shader(device, name)
                        : type == HAL::Shader_type::halo ? initialize_halo_shader(device, name)
                                                         : initialize_pick_shader(device, name);
  if (!program || !install_program_(device, index_(type), program, attributes)) return false;
  return type == HAL::Shader_type::normal ? initialize_renderer_uniforms(device, program)
         : type == HAL::Shader_type::halo ? initialize_halo_uniforms(device, program)
                                          : initialize_pick_uniforms(device, program);
}

bool Sequence_shaders::install_program_(const Device_ptr& device, std::size_t slot, const Program_ptr& program,
                                        const std::vector<Attribute>& attributes) {
  // The program's own attribute names over the shared record's descriptions.
  const auto& descriptions = Sequence_vertex_list::vertex_attribute_descriptions();
  // The list keeps the order of attributes, which is the binding order. Each element is a copy of
  // the shared description with only its name replaced, so the programs can name the same vertex
  // field differently.
  std::vector<HAL::Vertex_attributes::Vertex_element> elements;
  for (const auto& [attribute_name, element_type] : attributes) {
    HAL::Vertex_attributes::Vertex_element element = descriptions.at(element_type);
    element.name = attribute_name;
    elements.push_back(std::move(element));
  }
  // A single vertex stream, number 0, whose stride is one whole sequence vertex record.
  const HAL::Vertex_attributes::Strides strides{{0, Sequence_vertex_list::vertex_size_in_bytes}};
  auto binding = HAL::Vertex_attributes::create(device, elements, strides);
  // Both slots are written only after this succeeds, so a program is never stored without its
  // binding, and a failure leaves the slot's earlier contents in place.
  if (!binding || !binding->initialize(device, program)) return false;
  programs_[slot] = program;
  attributes_[slot] = binding;
  return true;
}

bool Sequence_shaders::lookup_uniforms_(const Program_ptr& program, const std::vector<Uniform>& uniforms,
                                        Uniform_locations& locations) {
  for (const Uniform& uniform : uniforms) {
    // The stage follows from which member the location is stored in, not from the uniform's name,
    // so a sampler must be listed with &Uniform_locations::sampler.
    const bool sampler = uniform.location == &Uniform_locations::sampler;
    const int location =
        program->get_uniform_parameter_location(sampler ? Stage::fragment : Stage::vertex, uniform.name);
    // Uniforms after the missing one are not looked up and keep the value they had, -1 in a fresh
    // Uniform_locations.
    if (location == -1) return false;
    locations.*uniform.location = location;
  }
  return true;
}

void Sequence_shaders::activate_(const Device_ptr& device, std::size_t slot, const Uniform_locations& locations,
                                 const Uniform_values& values) {
  const Program_ptr& program = programs_[slot];
  if (!program) return;
  // Made current before any uniform is set, because GL writes uniforms to the program in use.
  program->activate(device);
  auto matrix = [&](int location, const float* m) {
    // Skipped when the program lacks the uniform or the caller gave no matrix; in the second case
    // the program keeps its earlier value. The pointer must lead to 16 consecutive floats.
    if (location != -1 && m) program->set_uniform_matrix4f(device, Stage::vertex, location, *reinterpret_cast<const float(*)[16]>(m));
  };
  matrix(locations.position_matrix, values.position_matrix);
  matrix(locations.offset_matrix, values.offset_matrix);
  matrix(locations.tex_matrix, values.tex_matrix);
  // Always opaque: a sequence's translucency is in its vertex colours.
  if (locations.opacity != -1) {
    // The two-component form carries the halo offset as it stands at this moment, so
    // set_halo_offset_y has to run before activation. An offset of 0.25 sends (1.0, 0.25).
    if (values.opacity_offset_y) program->set_uniform2f(device, Stage::vertex, locations.opacity, 1.0f, halo_offset_y_);
    else program->set_uniform1f(device, Stage::vertex, locations.opacity, 1.0f);
  }
  if (locations.highlight_color != -1) {
    const Cim_rasterizer::Color_RGBA& c = Vector_pipeline::s_selection_color;
    // Scales the 0 to 255 components to the 0 to 1 range of the shader: 255 becomes 1.0 and 51
    // becomes 0.2.
    program->set_uniform4f(device, Stage::vertex, locations.highlight_color, c.red / 255.0f, c.green / 255.0f,
                           c.blue / 255.0f, c.alpha / 255.0f);
  }
  if (locations.sampler != -1 && values.texture) {
    // The unit bound here and the one given to the sampler must agree; both are 0. Without a
    // texture neither call is made.
    values.texture->bind(device, 0);
    program->set_texture(device, Stage::fragment, locations.sampler, values.texture, 0);
  }
  // Applies to the vertex buffer bound at this point, so the caller binds it before activating.
  if (const auto& binding = attributes_[slot]) binding->enable_attributes(device, nullptr);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
