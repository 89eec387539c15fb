/*
 * Collects the indices of sequences into one array, divided into runs, so that a run is drawn with
 * a single call. A build goes through start_run, then append_to_run for sequences joining the same
 * run, and ends in finalize_run_construction, which uploads the array; begin_draw, draw_run and
 * end_draw then work from the uploaded buffer. The stored indices depend on where the sequences
 * lie in the vertex buffer, so they hold only as long as those blocks stay in place.
 */
#include "map_renderer/pipeline/index_buffer_runs.h"

#include <type_traits>

#include "common/exception.h"
#include "hal/device/device.h"
#include "hal/resources/index_buffer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

template <class T>
constexpr bool is_16_bit = std::is_same<T, unsigned short>::value;

template <class T>
const char* rebuild_ib_where() {
  return is_16_bit<T>
             ? "void Kaldo_pelltide::Map_renderer::Index_buffer_runs<T>::rebuild_ib_(const "
               "std::shared_ptr<Kaldo_pelltide::HAL::Device>&) [with Index_T = short unsigned int]"
             : "void Kaldo_pelltide::Map_renderer::Index_buffer_runs<T>::rebuild_ib_(const "
               "std::shared_ptr<Kaldo_pelltide::HAL::Device>&) [with Index_T = unsigned int]";
}

constexpr unsigned k_reordering_changes = vertex_count_changed | index_count_changed | index_values_changed;

}  // namespace

template <class T>
Index_buffer_runs<T>::~Index_buffer_runs() = default;

template <class T>
void Index_buffer_runs<T>::append_indices_(const Sequence& sequence) {
  // The sequence must already have its block in the vertex buffer. Its own indices count from its
  // first vertex: at an offset of three vertex sizes the base is 3, and the words 0, 1, 2 are
  // stored as 3, 4, 5.
  const unsigned base = unsigned(sequence.vbo_offset() / Sequence_vertex_list::vertex_size_in_bytes);
  for (unsigned word : sequence.vertex_list().m_indices) m_indices.push_back(T(word + base));
}

template <class T>
void Index_buffer_runs<T>::start_run(const Sequence::sptr& sequence) {
  m_reference_sequences.push_back(sequence);
  // Taken before the indices go in, so it is the position of the run's first index.
  m_run_starts.push_back(int(m_indices.size()));
  append_indices_(*sequence);
  m_run_counts.push_back(int(sequence->vertex_list().m_indices.size()));
}

template <class T>
void Index_buffer_runs<T>::append_to_run(const Sequence::sptr& sequence) {
  append_indices_(*sequence);
  // Needs a run begun by start_run, since back() on an empty list is undefined.
  m_run_counts.back() += int(sequence->vertex_list().m_indices.size());
}

template <class T>
void Index_buffer_runs<T>::finalize_run_construction(const Device_ptr& device) {
  if (m_reference_sequences.empty()) return;
  const int count = int(m_indices.size());
  const int bytes = count * int(sizeof(T));
  if (!m_index_buffer) {
    m_index_buffer = HAL::Index_buffer::create(
        device, count, is_16_bit<T> ? HAL::Index_buffer::Index_type::uint16 : HAL::Index_buffer::Index_type::uint32,
        HAL::Buffer_usage::static_draw);
    if (!m_index_buffer) {
      Common::throw_exception("Index_buffer_runs::rebuild_ib_ Failed to create Index Buffer", rebuild_ib_where<T>());
    }
  } else if (m_index_buffer->count() * int(sizeof(T)) < bytes) {
    // Reached only when the array has outgrown the buffer; a large enough one is simply written
    // again from its front.
    if (!m_index_buffer->resize(device, count)) {
      Common::throw_exception("Failed to resize Index Buffer", rebuild_ib_where<T>());
    }
  }
  // A failed upload is not reported: the runs draw what the buffer holds.
  m_index_buffer->set_data(device, m_indices.data(), 0, bytes, true, true);
}

template <class T>
Sequence::sptr Index_buffer_runs<T>::reference_sequence(int run) const {
  if (run < 0 || run >= run_count()) return nullptr;
  return m_reference_sequences[std::size_t(run)];
}

template <class T>
void Index_buffer_runs<T>::clear() {
  // The index buffer object is kept, so that the next finalization can reuse it.
  m_reference_sequences.clear();
  m_run_starts.clear();
  m_run_counts.clear();
  m_indices.clear();
  validate();
}

template <class T>
void Index_buffer_runs<T>::begin_draw(const Device_ptr& device) {
  if (m_index_buffer) m_index_buffer->bind(device);
}

template <class T>
void Index_buffer_runs<T>::draw_run(const Device_ptr& device, int run, unsigned vertex_count) {
  // A run list whose index upload failed stays valid; drawing indices the
  // buffer does not hold would read past its store (or client memory at 0).
  const int end = m_run_starts[std::size_t(run)] + m_run_counts[std::size_t(run)];
  // With 16-bit indices, a run of 6 that starts at 6 ends at 12 and needs 24 written bytes; with
  // fewer it is skipped. The run number must lie from 0 to run_count() - 1.
  if (!m_index_buffer || m_index_buffer->written_extent() < end * int(sizeof(T))) return;
  device->draw_elements(Graphics_abstraction::Primitive_type::triangles,
                        is_16_bit<T> ? Graphics_abstraction::Index_data_type::uint16
                                     : Graphics_abstraction::Index_data_type::uint32,
                        nullptr, 0, vertex_count, unsigned(m_run_starts[std::size_t(run)]),
                        unsigned(m_run_counts[std::size_t(run)]));
}

template <class T>
void Index_buffer_runs<T>::end_draw(const Device_ptr& device) {
  if (m_index_buffer) m_index_buffer->unbind(device);
}

template <class T>
void Index_buffer_runs<T>::release_renderer_resources() {
  // The runs cannot be drawn without the buffer, so they are marked for building again; the next
  // finalization finds a null pointer and creates a new one.
  invalidate();
  m_index_buffer.reset();
}

template <class T>
void Index_buffer_runs<T>::on_sequence_vertices_changed(const Sequence::sptr& sequence,
                                                        Vertex_data_change_flags flags) {
  // A null sequence is treated like a visible one. A hidden sequence leaves the runs as they are.
  if ((!sequence || sequence->visible()) && (flags & k_reordering_changes) != 0) invalidate();
}

// The member definitions stand in this source file, so these instantiations are what the header's
// extern templates link to.
template class Index_buffer_runs<unsigned short>;
template class Index_buffer_runs<unsigned int>;

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
