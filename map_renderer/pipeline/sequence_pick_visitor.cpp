/*
 * Picking is done by drawing identifiers as colours into a small off-screen frame buffer and
 * translating the pixels back. begin first tries to answer from the run list the draw visitor
 * keeps in the buffer; if that is missing, invalid or leaves more to find, end draws this
 * visitor's own runs one identifier at a time. Both routes share the same bracket: begin_picking_,
 * begin_draw, up to two passes for a wrapped map, pick_ids_, then finish_pass_, which also runs
 * when an exception passes through. m_seen keeps an identifier from being reported twice, and
 * m_candidates carries the visible identifiers from the first route to the second.
 * set_pick_parameters has to come before the visit, as it gives the copied view its centre and box
 * size.
 */
#include "map_renderer/pipeline/sequence_pick_visitor.h"

#include <cmath>

#include "common/exception.h"
#include "hal/device/device.h"
#include "hal/resources/frame_buffer.h"
#include "hal/resources/texture.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/pick_colour_table.h"
#include "map_renderer/pipeline/sequence.h"
#include "map_renderer/pipeline/sequence_draw_visitor.h"
#include "map_renderer/pipeline/sequence_runs.h"
#include "map_renderer/pipeline/sequence_shaders.h"
#include "map_renderer/pipeline/shaders_manager.h"
#include "map_renderer/pipeline/texture_mosaic.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

// Kept apart from the "draw" list because the grouping differs: a draw run may mix identifiers, a
// pick run may not.
const Sequence_name Sequence_pick_visitor::pick_runs_name = Sequence_name::lasting("pick");

namespace {

constexpr const char* k_where_begin = "void Kaldo_pelltide::Map_renderer::Sequence_pick_visitor::begin_picking_()";
constexpr const char* k_where_read = "void Kaldo_pelltide::Map_renderer::Sequence_pick_visitor::pick_ids_(bool)";

}  // namespace

// With an offset of 360, a pick at x 170 gives anchor -190 and offset -360, and as the callers
// subtract the offset the second pass is at 170. A pick at -170 is drawn there first and then at
// 190. At x 0 the offset keeps its sign.
void normalized_pick_anchor_and_offset(const Display_properties& display_properties,
                                       const Geometry::Point_2D& pick_anchor, Geometry::Point_2D& anchor,
                                       double& offset) {
  Geometry::Point_2D unused;
  display_properties.normalized_anchor_and_offset(unused, offset);
  anchor = pick_anchor;
  if (offset == 0) return;
  if (anchor.x > 0) {
    anchor.x -= offset;
    offset = -offset;
  } else if (pick_anchor.x < 0) {
    offset = -offset;
  }
}

std::shared_ptr<Sequence_pick_visitor> Sequence_pick_visitor::create(
    const Device_ptr& device, const std::shared_ptr<Display_properties>& display_properties) {
  return std::make_shared<Sequence_pick_visitor>(Private_key(), device, display_properties);
}

Sequence_pick_visitor::Sequence_pick_visitor(Private_key, const Device_ptr& device,
                                             const std::shared_ptr<Display_properties>& display_properties)
    : Sequence_run_visitor(pick_runs_name), m_device(device), m_display_properties(display_properties->copy()) {
  // Read before set_pick_parameters shrinks the copy's window to the pick box, so this is the real
  // window that end_picking_ puts back.
  m_saved_viewport = Viewport{display_properties->window_x(), display_properties->window_y(),
                              display_properties->window_width(), display_properties->window_height()};
}

Sequence_pick_visitor::~Sequence_pick_visitor() = default;

void Sequence_pick_visitor::set_pick_parameters(const Geometry::Point_2D& point, unsigned width, unsigned height,
                                                int max) {
  m_max_results = max;
  Display_properties& view = *m_display_properties;
  // Display y runs from the bottom: in a window 600 high, a point at y 100 becomes 500. This and
  // the conversion need the full window, so the resize to the box comes last.
  const Geometry::Point_2D display(point.x, view.window_height() - point.y);
  view.display_to_map(&display, &m_pick_anchor, 1);
  const double w = view.world_width();
  // Folds x into half a world either side of 0. With w 360, x 200 gives floor(380 / 360) = 1 and
  // becomes -160, and -200 becomes 160; exactly 180 stays. The test on w also keeps the division
  // from having a zero divisor.
  if (view.wrap_around() && w > 0) {
    double& x = m_pick_anchor.x;
    if (x > w / 2) {
      x -= std::floor((x + w / 2) / w) * w;
    } else if (x < -w / 2) {
      x += std::floor((x - w / 2) / -w) * w;
    }
  }
  view.update_transform(m_pick_anchor, view.anchor(), view.scale(), view.rotation(), true);
  view.set_changed(true);
  view.update_window_size(view.window_x(), view.window_y(), int(width), int(height));
}

bool Sequence_pick_visitor::begin(const std::shared_ptr<Graphic_buffer>& buffer) {
  m_vector_pipeline = buffer->vector_pipeline().lock();
  m_vbo = buffer->vbo();
  m_buffer = buffer;
  // The three members above must be set first, because the top-most pass uses them all. It works
  // on the existing draw runs and so does not need the pick runs that the base call starts.
  m_topmost_done = pick_topmost_(buffer);
  return Sequence_run_visitor::begin(buffer);
}

void Sequence_pick_visitor::end() {
  Sequence_run_visitor::end();
  // Comes after the base has finished the runs, which pick_all_ reads. The buffer is released last
  // because pick_ids_ asks it to translate colours.
  if (!m_topmost_done) pick_all_();
  m_buffer.reset();
}

bool Sequence_pick_visitor::is_included_in_run_(const std::shared_ptr<Sequence>& sequence) {
  return sequence->visible() && sequence->id() != Sequence::not_pickable;
}

// The identifier test is what lets pick_all_ treat a run as belonging to one identifier. Halo and
// scale, which the draw visitor also compares, play no part here.
bool Sequence_pick_visitor::are_run_compatible_(const std::shared_ptr<Sequence>& reference,
                                                const std::shared_ptr<Sequence>& sequence) {
  return sequence->id() == reference->id() && same_texture_source(*reference, *sequence) &&
         sequence->vertex_attributes_format() == reference->vertex_attributes_format() &&
         sequence->orientation_mode() == reference->orientation_mode() &&
         float(sequence->orientation()) == float(reference->orientation());
}

void Sequence_pick_visitor::finalize_runs(const std::shared_ptr<Sequence_runs>& runs) {
  runs->finalize_run_construction(m_device);
}

void Sequence_pick_visitor::setup_run_(const std::shared_ptr<Sequence>& sequence) {
  const auto& mosaic = sequence->texture_mosaic();
  auto texture = mosaic ? mosaic->texture() : nullptr;
  if (!m_texture || m_texture != texture) {
    m_texture = texture;
    if (texture) {
      // mosaic is not null here, since texture can only have come from it.
      texture->set_wrap_mode(mosaic->wrap_mode());
      texture->bind(m_device, 0);
    }
  }
  // Done while m_shaders still names the previous run's set; the assignment below would lose it.
  if (m_shaders) m_shaders->deactivate_program(m_device, HAL::Shader_type::pick);
  // The pipeline is used without a check, so a caller must have ruled out null, as both pick
  // passes do on entry.
  const auto& manager = m_vector_pipeline->shaders_manager();
  m_shaders = manager ? manager->get_shaders_for(sequence->vertex_attributes_format()) : nullptr;
  if (m_shaders)
    m_shaders->activate_program(m_device, *m_display_properties, m_texture, sequence, HAL::Shader_type::pick);
}

bool Sequence_pick_visitor::draw_run_(Sequence_runs& runs, int run, unsigned vertex_count) {
  const auto reference = runs.reference_sequence(run);
  if (!reference) return false;
  setup_run_(reference);
  // Without its program the previous run's would still be current.
  if (!m_shaders || !m_shaders->program(HAL::Shader_type::pick)) return false;
  runs.draw_run(m_device, run, vertex_count);
  return true;
}

void Sequence_pick_visitor::begin_picking_() {
  const auto& frame = m_vector_pipeline->pick_frame_buffer();
  const auto width = unsigned(m_display_properties->window_width());
  const auto height = unsigned(m_display_properties->window_height());
  if (!frame || !frame->bind(m_device, width, height)) {
    Common::throw_exception("Failed to bind pick frame buffer", k_where_begin);
  }
  // Set only once the bind has succeeded, so that after a failed bind end_picking_ neither unbinds
  // nor touches the viewport.
  m_picking = true;
  m_device->set_viewport(0, 0, unsigned(frame->width()), unsigned(frame->height()));
  m_device->clear(4, 0, 0, 0, 1, 1, 0);
  // An opaque pick fragment replaces the pixel, a transparent black one leaves it.
  m_device->set_enable_blending(true);
  m_device->set_blend_function(Graphics_abstraction::Blend_factor(1), Graphics_abstraction::Blend_factor(5),
                               Graphics_abstraction::Blend_factor(1), Graphics_abstraction::Blend_factor(5));
}

void Sequence_pick_visitor::end_picking_() {
  if (!m_picking) return;
  m_picking = false;
  m_vector_pipeline->pick_frame_buffer()->un_bind(m_device);
  m_device->set_viewport(m_saved_viewport.x, m_saved_viewport.y, unsigned(m_saved_viewport.width),
                         unsigned(m_saved_viewport.height));
}

// Safe to reach from any point of a pass: end_picking_ does nothing if picking never began, and
// m_shaders is null if no run was set up.
void Sequence_pick_visitor::finish_pass_(Sequence_runs& runs) {
  end_picking_();
  if (m_shaders) m_shaders->deactivate_program(m_device, HAL::Shader_type::pick);
  runs.end_draw(m_device);
  m_shaders.reset();
  m_texture.reset();
}

void Sequence_pick_visitor::move_to_(const Geometry::Point_2D& anchor) {
  Display_properties& view = *m_display_properties;
  view.update_transform(anchor, view.anchor(), view.scale(), view.rotation(), true);
  view.set_changed(true);
}

void Sequence_pick_visitor::pick_ids_(bool first_only) {
  const auto& frame = m_vector_pipeline->pick_frame_buffer();
  if (!frame->read_pixels(m_device) || !frame->bits()) {
    Common::throw_exception("Failed to read from pick frame buffer", k_where_read);
  }
  const unsigned char* bytes = frame->bits();
  const std::size_t pixels = std::size_t(frame->width()) * std::size_t(frame->height());
  for (std::size_t i = 0; i < pixels; ++i) {
    const unsigned char* p = bytes + 4 * i;
    // The low byte comes first and the fourth is ignored: bytes 1, 2, 0 give 1 + 2 * 256 = 513.
    const std::uint32_t colour = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
    if (colour < Pick_colour_table::first_colour || colour > Pick_colour_table::last_colour) continue;
    // The colour stands for the identifier the buffer gave it, whatever its
    // low 24 bits.
    const int id = int(m_buffer->pick_id_of(colour));
    // An identifier of 0 means that the buffer knows no owner for the colour. The insert both
    // tests and records, so results stay unique across reads and passes.
    if (id == 0 || !m_seen.insert(id).second) continue;
    m_results.push_back(id);
    if (first_only) return;
  }
}

// Returns true when the answer is settled: no pipeline, nothing under the box, or one identifier
// when only one is wanted. Pixels are scanned in memory order, which says nothing about stacking,
// so several hits only become candidates and pick_all_ finds their order.
bool Sequence_pick_visitor::pick_topmost_(const std::shared_ptr<Graphic_buffer>& buffer) {
  m_results.clear();
  m_candidates.clear();
  m_seen.clear();
  // Nothing can be drawn without the pipeline: no answer, and no second pass.
  if (!m_vector_pipeline) return true;
  const auto draw_runs = buffer->retrieve_sequence_runs(Sequence_draw_visitor::draw_runs_name);
  if (draw_runs->run_count() == 0 || !draw_runs->is_valid()) return false;

  Geometry::Point_2D anchor;
  double offset = 0;
  normalized_pick_anchor_and_offset(*m_display_properties, m_pick_anchor, anchor, offset);
  try {
    begin_picking_();
    draw_runs->begin_draw(m_device);
    const unsigned vertex_count = vertex_count_of(m_vbo);
    // Both passes draw into the same frame buffer and are read once afterwards; without an offset
    // the loop ends after the first.
    for (int pass = 0; pass < 2; ++pass) {
      move_to_(anchor);
      for (int i = 0; i < draw_runs->run_count(); ++i) draw_run_(*draw_runs, i, vertex_count);
      if (offset == 0) break;
      anchor.x -= offset;
    }
    pick_ids_(false);
  } catch (...) {
    finish_pass_(*draw_runs);
    throw;
  }
  finish_pass_(*draw_runs);

  const std::size_t n = m_results.size();
  if (n == 0 || (n == 1 && m_max_results == 1)) return true;
  m_candidates.insert(m_results.begin(), m_results.end());
  return false;
}

// Draws downwards from the top and reads whenever the identifier changes. For runs 7, 7, 4, 9, 3
// with candidate 4 and a maximum of 2, both 7s are skipped, 4 is drawn and read when 9 comes up, 9
// is read when 3 comes up, and 3 is never drawn. The frame is not cleared between reads, so m_seen
// has to filter out the earlier identifiers.
void Sequence_pick_visitor::pick_all_() {
  m_results.clear();
  m_seen.clear();
  if (!m_vector_pipeline) return;
  const auto& runs = current_runs();
  Geometry::Point_2D anchor;
  double offset = 0;
  normalized_pick_anchor_and_offset(*m_display_properties, m_pick_anchor, anchor, offset);
  const auto full = [&] { return int(m_results.size()) >= m_max_results; };
  try {
    begin_picking_();
    runs->begin_draw(m_device);
    const unsigned vertex_count = vertex_count_of(m_vbo);
    for (int pass = 0; pass < 2; ++pass) {
      move_to_(anchor);
      // Runs above the top-most visible identifier are passed over.
      bool skipping = !m_candidates.empty();
      // 0 can stand for "none drawn yet" because is_included_in_run_ keeps that identifier out of
      // the runs.
      int current = 0;
      bool stopped = false;
      for (int i = 0; i < runs->run_count(); ++i) {
        const auto reference = runs->reference_sequence(i);
        if (!reference) continue;
        const int id = int(reference->id());
        if (skipping && m_candidates.count(id) == 0) continue;
        if (id != current) {
          const int previous = current;
          current = id;
          // One identifier's runs drawn since the last read: it adds at most that one.
          if (previous != 0) {
            pick_ids_(true);
            if (full()) {
              stopped = true;
              break;
            }
          }
        }
        draw_run_(*runs, i, vertex_count);
        // From the first drawn run on, identifiers outside the candidates count too; this is how
        // hidden ones are found.
        skipping = false;
      }
      // The loop reads only on a change of identifier, so the last one drawn is still unread here.
      if (!stopped) pick_ids_(true);
      if (full() || offset == 0) break;
      anchor.x -= offset;
    }
  } catch (...) {
    finish_pass_(*runs);
    throw;
  }
  finish_pass_(*runs);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
