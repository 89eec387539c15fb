// Vertex_buffer_runs: runs of a graphic buffer that draws without indices.
// A run is one or more ranges of consecutive vertices of the vertex buffer;
// members placed back to back share a range, and each range is one draw.
// Threads as for Sequence_runs. Made by create, held by std::shared_ptr.
#pragma once

#include <memory>
#include <vector>

#include "map_renderer/pipeline/sequence_runs.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Vertex_buffer_runs : public Sequence_runs {
 public:
  // A valid, empty run list.
  static std::shared_ptr<Vertex_buffer_runs> create();
  ~Vertex_buffer_runs() override;

  void start_run(const Sequence::sptr& sequence) override;
  void append_to_run(const Sequence::sptr& sequence) override;
  Sequence::sptr reference_sequence(int run) const override;
  int run_count() const override { return int(m_reference_sequences.size()); }
  void clear() override;
  void draw_run(const Device_ptr& device, int run, unsigned vertex_count) override;
  // Only a change of the vertex count moves ranges.
  void on_sequence_vertices_changed(const Sequence::sptr& sequence, Vertex_data_change_flags flags) override;

  const std::vector<int>& run_first_ranges() const { return m_run_first_ranges; }
  const std::vector<int>& range_firsts() const { return m_range_firsts; }
  const std::vector<int>& range_counts() const { return m_range_counts; }

 private:
  // GL thread. Run i owns ranges m_run_first_ranges[i] up to the next run's
  // first range (the end for the last run); a range is (first vertex, count)
  // in the vertex buffer.
  std::vector<Sequence::sptr> m_reference_sequences;
  std::vector<int> m_run_first_ranges;
  std::vector<int> m_range_firsts;
  std::vector<int> m_range_counts;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
