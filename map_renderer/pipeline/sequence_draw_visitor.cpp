/*
 * Runs are gathered while the base class visits the sequences between begin and end, and end hands
 * them to draw_, so the GL work happens after the last sequence is seen. draw_ centres a private
 * copy of the view once or twice, and each pass walks the run list, sets up texture and program
 * from a run's reference sequence and issues the draw. Texture, sampling mode, shader set and
 * active program type are carried from run to run to save rebinding, and dropped when draw_ ends.
 * The compatibility test and the run set-up belong together: what the set-up reads from the
 * reference must hold for the whole run.
 */
#include "map_renderer/pipeline/sequence_draw_visitor.h"

#include <cmath>

#include "hal/resources/texture.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/sequence.h"
#include "map_renderer/pipeline/sequence_runs.h"
#include "map_renderer/pipeline/sequence_shaders.h"
#include "map_renderer/pipeline/shaders_manager.h"
#include "map_renderer/pipeline/texture_mosaic.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

const Sequence_name Sequence_draw_visitor::draw_runs_name = Sequence_name::lasting("draw");

namespace {

constexpr std::uint32_t k_nearest = 0;
constexpr std::uint32_t k_linear = 1;
constexpr std::uint32_t k_no_sampling_mode = 2;

// Drawn without turning or scaling its glyphs: such sequences may sample at
// the nearest texel, so they never share a run with the others.
bool upright_at_unit_scale(const Sequence& sequence) {
  return float(sequence.effective_orientation()) == 0.0f && float(sequence.effective_screen_scale()) == 1.0f;
}

std::shared_ptr<HAL::Texture> texture_of(const Sequence& sequence) {
  const auto& mosaic = sequence.texture_mosaic();
  return mosaic ? mosaic->texture() : nullptr;
}

}  // namespace

std::shared_ptr<Sequence_draw_visitor> Sequence_draw_visitor::create(
    const Device_ptr& device, const std::shared_ptr<Display_properties>& display_properties) {
  return std::make_shared<Sequence_draw_visitor>(Private_key(), device, display_properties);
}

Sequence_draw_visitor::Sequence_draw_visitor(Private_key, const Device_ptr& device,
                                             const std::shared_ptr<Display_properties>& display_properties)
    : Sequence_run_visitor(draw_runs_name), m_device(device), m_display_properties(display_properties->copy()) {}

Sequence_draw_visitor::~Sequence_draw_visitor() = default;

// The pipeline is held weakly by the buffer, so the locked pointer may be null; setup_run_ then
// finds no shaders and nothing is drawn.
bool Sequence_draw_visitor::begin(const std::shared_ptr<Graphic_buffer>& buffer) {
  m_vector_pipeline = buffer->vector_pipeline().lock();
  m_vbo = buffer->vbo();
  return Sequence_run_visitor::begin(buffer);
}

void Sequence_draw_visitor::end() {
  Sequence_run_visitor::end();
  draw_();
}

bool Sequence_draw_visitor::is_included_in_run_(const std::shared_ptr<Sequence>& sequence) {
  return sequence->visible();
}

// A run is drawn with its reference's uniforms, so a new per-sequence uniform needs a test here
// too. Scales are compared only through upright_at_unit_scale: at orientation 0, scales 1.5 and 2
// may share a run, while 1 and 2 may not.
bool Sequence_draw_visitor::are_run_compatible_(const std::shared_ptr<Sequence>& reference,
                                                const std::shared_ptr<Sequence>& sequence) {
  return same_texture_source(*reference, *sequence) &&
         sequence->vertex_attributes_format() == reference->vertex_attributes_format() &&
         sequence->orientation_mode() == reference->orientation_mode() &&
         float(sequence->orientation()) == float(reference->orientation()) &&
         upright_at_unit_scale(*sequence) == upright_at_unit_scale(*reference) &&
         sequence->halo() == reference->halo();
}

void Sequence_draw_visitor::finalize_runs(const std::shared_ptr<Sequence_runs>& runs) {
  runs->finalize_run_construction(m_device);
}

void Sequence_draw_visitor::setup_run_(const std::shared_ptr<Sequence>& sequence, HAL::Shader_type type) {
  const Sequence_type kind = sequence->type();
  // Quarter turns count as aligned: 270 leaves a remainder of 0 and passes, 45 leaves 45 and falls
  // back to linear.
  const bool nearest = (kind == Sequence_type::point || kind == Sequence_type::area) &&
                       sequence->orientation_mode() == HAL::Orientation_mode::map &&
                       std::fmod(float(sequence->effective_orientation()), 90.0f) == 0.0f &&
                       float(sequence->effective_screen_scale()) == 1.0f && m_map_at_rest != 0;
  const std::uint32_t sampling = nearest ? k_nearest : k_linear;

  auto texture = texture_of(*sequence);
  // A change of sampling mode alone also rebinds, since the mode is set on the texture itself.
  // With no texture the branch is entered again for each run, but only the stored values change.
  if (!m_texture || m_texture != texture || m_sampling_mode != sampling) {
    m_texture = texture;
    if (texture) {
      texture->set_sampling_mode(Graphics_abstraction::Texture_sampling_mode(sampling));
      texture->bind(m_device, 0);
    }
    m_sampling_mode = sampling;
  }

  // This must come before m_shaders is replaced, as the old set is needed to deactivate its own
  // program. Type 0 means that no program is active.
  if (m_shaders && m_shader_type != HAL::Shader_type(0)) {
    m_shaders->deactivate_program(m_device, m_shader_type);
    m_shader_type = HAL::Shader_type(0);
  }
  const auto& manager = m_vector_pipeline ? m_vector_pipeline->shaders_manager() : nullptr;
  m_shaders = manager ? manager->get_shaders_for(sequence->vertex_attributes_format()) : nullptr;
  // m_shader_type stays 0 here, so no later step tries to deactivate a program that was never
  // activated.
  if (!m_shaders) return;
  if (type == HAL::Shader_type::halo) m_shaders->set_halo_offset_y(sequence->halo() ? 0.5f : 0.0f);
  m_shaders->activate_program(m_device, *m_display_properties, m_texture, sequence, type);
  m_shader_type = type;
}

void Sequence_draw_visitor::draw_pass_(const Geometry::Point_2D& anchor, unsigned vertex_count) {
  Display_properties& view = *m_display_properties;
  view.update_transform(anchor, view.anchor(), view.scale(), view.rotation(), true);
  view.set_changed(true);
  const auto& runs = current_runs();
  const int count = runs->run_count();
  // A run whose program is missing (pipeline gone, program not built) is not
  // drawn: the GL program of the previous run would still be current.
  auto draw = [&](int run, const std::shared_ptr<Sequence>& reference, HAL::Shader_type type) {
    setup_run_(reference, type);
    if (m_shaders && m_shaders->program(type)) runs->draw_run(m_device, run, vertex_count);
  };
  for (int i = 0; i < count; ++i) {
    const auto reference = runs->reference_sequence(i);
    if (!reference) continue;
    // The halo goes first so that the run's own drawing lands over it. Areas get no halo pass even
    // when they have one set.
    if (reference->halo() && reference->type() != Sequence_type::area) draw(i, reference, HAL::Shader_type::halo);
    draw(i, reference, HAL::Shader_type::normal);
  }
}

void Sequence_draw_visitor::draw_() {
  const auto& runs = current_runs();
  if (!runs) return;
  m_shader_type = HAL::Shader_type(0);
  Geometry::Point_2D anchor;
  double offset = 0;
  m_display_properties->normalized_anchor_and_offset(anchor, offset);

  runs->begin_draw(m_device);
  const unsigned vertex_count = vertex_count_of(m_vbo);
  draw_pass_(anchor, vertex_count);
  // Moving the centre one way shifts the content the other way: with anchor.x 10 and offset 100
  // the second pass is centred at -90, which shows the same runs 100 units further along x.
  if (offset != 0) {
    anchor.x -= offset;
    draw_pass_(anchor, vertex_count);
  }
  // setup_run_ deactivates only the program of the run before it, so the last one is left to this
  // line.
  if (m_shaders && m_shader_type != HAL::Shader_type(0)) m_shaders->deactivate_program(m_device, m_shader_type);
  runs->end_draw(m_device);
  m_shaders.reset();
  m_texture.reset();
  m_shader_type = HAL::Shader_type(0);
  m_sampling_mode = k_no_sampling_mode;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
