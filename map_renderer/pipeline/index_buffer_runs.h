// Index_buffer_runs<T>: runs of a graphic buffer that draws through indices,
// T = unsigned short (16-bit) or unsigned int (32-bit). Each run is one
// stretch of the run list's index array, drawn with one draw_elements call;
// the array is uploaded into one index buffer that is reused and only grows.
// Threads as for Sequence_runs. Made with new, held by std::shared_ptr.
#pragma once

#include <memory>
#include <vector>

#include "map_renderer/pipeline/sequence_runs.h"

namespace Kaldo_pelltide {
namespace HAL {
class Index_buffer;
}
namespace Map_renderer {

template <class T>
class Index_buffer_runs : public Sequence_runs {
 public:
  ~Index_buffer_runs() override;

  void start_run(const Sequence::sptr& sequence) override;
  void append_to_run(const Sequence::sptr& sequence) override;
  // Uploads the index array, creating or growing the index buffer. Nothing
  // without runs. Throws std::shared_ptr<Common::Exception> when the index
  // buffer cannot be created or resized.
  void finalize_run_construction(const Device_ptr& device) override;
  Sequence::sptr reference_sequence(int run) const override;
  int run_count() const override { return int(m_reference_sequences.size()); }
  void clear() override;
  void begin_draw(const Device_ptr& device) override;
  void draw_run(const Device_ptr& device, int run, unsigned vertex_count) override;
  void end_draw(const Device_ptr& device) override;
  void release_renderer_resources() override;
  // Only changes of the counts or of the index values reorder the indices.
  void on_sequence_vertices_changed(const Sequence::sptr& sequence, Vertex_data_change_flags flags) override;

  const std::vector<T>& indices() const { return m_indices; }
  const std::vector<int>& run_starts() const { return m_run_starts; }
  const std::vector<int>& run_counts() const { return m_run_counts; }
  const std::shared_ptr<HAL::Index_buffer>& index_buffer() const { return m_index_buffer; }

 private:
  void append_indices_(const Sequence& sequence);

  // GL thread. m_run_starts[i] and m_run_counts[i] give run i's stretch of
  // m_indices, in indices; the stretches follow each other in run order.
  // Every index is already offset to its sequence's first vertex in the
  // vertex buffer (kept to T's width).
  std::vector<Sequence::sptr> m_reference_sequences;
  std::vector<int> m_run_starts;
  std::vector<int> m_run_counts;
  std::vector<T> m_indices;
  std::shared_ptr<HAL::Index_buffer> m_index_buffer;  // from the first finalization on
};

extern template class Index_buffer_runs<unsigned short>;
extern template class Index_buffer_runs<unsigned int>;

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
