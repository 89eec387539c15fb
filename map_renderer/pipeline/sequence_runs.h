// Sequence_runs: the runs one visitor built over one graphic buffer: stretches
// of consecutive sequences drawn with one shader set-up, each led by its
// reference (first) sequence. Built, finalized and drawn on the GL thread
// inside a visit; invalidated from any thread when a member changes (the
// validity flag is the only state those calls touch). Owned by the buffer,
// held by visitors through std::shared_ptr.
#pragma once

#include <atomic>
#include <memory>

#include "map_renderer/pipeline/sequence.h"

namespace Kaldo_pelltide {
namespace HAL {
class Device;
}
namespace Map_renderer {

class Sequence_runs {
 public:
  using Device_ptr = std::shared_ptr<HAL::Device>;

  virtual ~Sequence_runs();

  // Begins a run led by sequence.
  virtual void start_run(const Sequence::sptr& sequence) = 0;
  // Adds sequence to the last run. Requires: a run exists.
  virtual void append_to_run(const Sequence::sptr& sequence) = 0;
  virtual void close_run() {}
  // Makes the built runs drawable (uploads what they need).
  virtual void finalize_run_construction(const Device_ptr&) {}
  // The reference of the last run, empty when there are none.
  virtual Sequence::sptr current_reference_sequence() const;
  // Empty for a run number outside 0 .. run_count() - 1.
  virtual Sequence::sptr reference_sequence(int run) const = 0;
  virtual int run_count() const = 0;
  // Drops every run and makes the list valid again.
  virtual void clear() = 0;
  virtual void begin_draw(const Device_ptr&) {}
  // vertex_count: the vertices held in the buffer's vertex buffer.
  virtual void draw_run(const Device_ptr& device, int run, unsigned vertex_count) = 0;
  virtual void end_draw(const Device_ptr&) {}
  virtual void invalidate() { m_valid = false; }
  virtual bool is_valid() { return m_valid; }
  // GL thread: gives up GPU objects; the runs must be built again.
  virtual void release_renderer_resources() { invalidate(); }
  // Any thread.
  virtual void on_sequence_vertices_changed(const Sequence::sptr&, Vertex_data_change_flags) { invalidate(); }
  virtual void on_sequence_properties_changed(const Sequence::sptr&, Property_change_flags) { invalidate(); }
  virtual void validate() { m_valid = true; }

  // The buffer's update generation when the runs were last built, -1 before.
  // GL thread.
  int generation() const { return m_generation; }
  void set_generation(int generation) { m_generation = generation; }

 private:
  std::atomic<bool> m_valid{true};  // written from any thread
  int m_generation = -1;            // GL thread
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
