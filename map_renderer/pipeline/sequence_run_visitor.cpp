/*
 * Groups a buffer's sequences into runs by walking them once. A visit goes begin, then visit per
 * sequence, then end, all working on the run list that begin fetches from the buffer. When begin
 * returns false, the stored runs stay untouched and end does nothing. The subclass hooks decide
 * which sequences take part, which may share a run, and how the finished list is completed.
 */
#include "map_renderer/pipeline/sequence_run_visitor.h"

#include "hal/resources/vertex_buffer.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/sequence_runs.h"
#include "map_renderer/pipeline/sequence_vertex_list.h"
#include "map_renderer/pipeline/texture_mosaic.h"
#include "map_renderer/pipeline/textures_manager.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

// Not symmetric: the font exception looks at the reference's mosaic, so swapping the arguments can
// change the answer. Two sequences without a mosaic match through the plain comparison.
bool same_texture_source(const Sequence& reference, const Sequence& sequence) {
  const auto& mosaic = reference.texture_mosaic();
  return sequence.texture_mosaic() == mosaic ||
         (sequence.type() == Sequence_type::text && (sequence.flags() & Sequence::flag_default_font_text) != 0 &&
          mosaic && mosaic->has_font(Textures_manager::s_default_texture_font_name));
}

unsigned vertex_count_of(const std::shared_ptr<HAL::Vertex_buffer>& vbo) {
  // Integer division drops a partial record: 100 bytes at 32 per record give 3 vertices.
  return vbo ? unsigned(vbo->written_extent() / Sequence_vertex_list::vertex_size_in_bytes) : 0u;
}

std::shared_ptr<Sequence_runs> Sequence_run_visitor::runs(const std::shared_ptr<Graphic_buffer>& buffer) const {
  return buffer->retrieve_sequence_runs(m_name);
}

bool Sequence_run_visitor::begin(const std::shared_ptr<Graphic_buffer>& buffer) {
  m_building = false;
  m_runs = runs(buffer);
  // A frame whose adds and removes were postponed draws the previous runs.
  if (!m_buffer_updated) return false;
  if (m_runs->is_valid() && m_runs->run_count() > 0) return false;
  m_runs->clear();
  m_runs->set_generation(buffer->update_generation());
  m_building = true;
  return true;
}

bool Sequence_run_visitor::visit(const std::shared_ptr<Sequence>& sequence) {
  // A skipped sequence does not close the open run, so its neighbours on both sides can still be
  // joined.
  if (sequence->vertex_list().m_vertices.empty() || !is_included_in_run_(sequence)) return true;
  // Compared with the run's first sequence, not with the one just before.
  if (m_runs->run_count() > 0 && are_run_compatible_(m_runs->current_reference_sequence(), sequence)) {
    m_runs->append_to_run(sequence);
  } else {
    if (m_runs->run_count() > 0) m_runs->close_run();
    m_runs->start_run(sequence);
  }
  return true;
}

void Sequence_run_visitor::end() {
  if (!m_building) return;
  // visit closes a run only when the next one starts, so the last is closed here, before
  // finalizing.
  if (m_runs->run_count() > 0) m_runs->close_run();
  finalize_runs(m_runs);
  m_building = false;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
