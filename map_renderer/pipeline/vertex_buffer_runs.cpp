/*
 * Gathers sequences into runs of vertex ranges and draws a run with a single multi-draw call.
 * start_run opens a run and append_to_run extends the latest one, so the first sequence after
 * create or clear has to go through start_run.
 */
#include "map_renderer/pipeline/vertex_buffer_runs.h"

#include "hal/device/device.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {
int first_vertex(const Sequence& sequence) {
  // Sequences give bytes, while the draw call counts in vertices.
  return sequence.vbo_offset() / Sequence_vertex_list::vertex_size_in_bytes;
}
int vertex_count(const Sequence& sequence) { return sequence.vbo_size() / Sequence_vertex_list::vertex_size_in_bytes; }
}  // namespace

std::shared_ptr<Vertex_buffer_runs> Vertex_buffer_runs::create() { return std::make_shared<Vertex_buffer_runs>(); }

Vertex_buffer_runs::~Vertex_buffer_runs() = default;

void Vertex_buffer_runs::start_run(const Sequence::sptr& sequence) {
  m_reference_sequences.push_back(sequence);
  // Taken before the range is added, so that it is the index of the run's first range.
  m_run_first_ranges.push_back(int(m_range_firsts.size()));
  m_range_firsts.push_back(first_vertex(*sequence));
  m_range_counts.push_back(vertex_count(*sequence));
}

void Vertex_buffer_runs::append_to_run(const Sequence::sptr& sequence) {
  const int first = first_vertex(*sequence);
  const int count = vertex_count(*sequence);
  // With a last range of (0, 6), a sequence at 6 with 3 vertices turns it into (0, 9); one at 12
  // opens a new range.
  if (first == m_range_firsts.back() + m_range_counts.back()) {
    m_range_counts.back() += count;
  } else {
    m_range_firsts.push_back(first);
    m_range_counts.push_back(count);
  }
}

Sequence::sptr Vertex_buffer_runs::reference_sequence(int run) const {
  if (run < 0 || run >= run_count()) return nullptr;
  return m_reference_sequences[std::size_t(run)];
}

void Vertex_buffer_runs::clear() {
  m_reference_sequences.clear();
  m_run_first_ranges.clear();
  m_range_firsts.clear();
  m_range_counts.clear();
  validate();
}

void Vertex_buffer_runs::draw_run(const Device_ptr& device, int run, unsigned) {
  const int begin = m_run_first_ranges[std::size_t(run)];
  // With first ranges {0, 2} and five ranges in all, run 0 draws ranges 0 and 1, and run 1 draws
  // ranges 2 to 4.
  const int end = run + 1 < run_count() ? m_run_first_ranges[std::size_t(run) + 1] : int(m_range_firsts.size());
  device->multi_draw_arrays(Graphics_abstraction::Primitive_type::triangles, m_range_firsts.data() + begin,
                            m_range_counts.data() + begin, end - begin);
}

void Vertex_buffer_runs::on_sequence_vertices_changed(const Sequence::sptr& sequence, Vertex_data_change_flags flags) {
  // A null sequence is treated like a visible one; a hidden sequence leaves the runs valid.
  if ((!sequence || sequence->visible()) && (flags & vertex_count_changed) != 0) invalidate();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
