// Sequence_run_visitor: a visitor that groups a graphic buffer's sequences
// into runs (Sequence_runs), kept by the buffer under the visitor's name. The
// runs are rebuilt only in a visit whose update step changed the buffer and
// only when they are invalid or empty; otherwise the last runs stay. The
// three hooks decide membership and compatibility and finish the runs. Used
// for one visit on the GL thread.
#pragma once

#include <memory>

#include "map_renderer/pipeline/sequence_visitor.h"
#include "map_renderer/symbols/sequence_name.h"

namespace Kaldo_pelltide {
namespace HAL {
class Vertex_buffer;
}
namespace Map_renderer {

class Sequence;
class Sequence_runs;

// The first rule of run compatibility, shared by the draw and pick visitors:
// the same texture mosaic object, or a text in the built-in font after a
// reference whose mosaic carries that font (every shared atlas carries it at
// the same place, so the text draws from whichever atlas leads the run).
bool same_texture_source(const Sequence& reference, const Sequence& sequence);
// The vertices a vertex buffer holds: its written extent in whole records; 0
// without a buffer.
unsigned vertex_count_of(const std::shared_ptr<HAL::Vertex_buffer>& vbo);

class Sequence_run_visitor : public Sequence_visitor {
 public:
  explicit Sequence_run_visitor(Sequence_name name) : m_name(std::move(name)) {}

  // True when the runs are to be built in this visit (the sequences are walked).
  bool begin(const std::shared_ptr<Graphic_buffer>& buffer) override;
  bool visit(const std::shared_ptr<Sequence>& sequence) override;
  void end() override;

  // The buffer's run list of this visitor's name, made on first request.
  std::shared_ptr<Sequence_runs> runs(const std::shared_ptr<Graphic_buffer>& buffer) const;
  const Sequence_name& name() const { return m_name; }
  // Written by the buffer's visit: its update step returned true.
  void set_buffer_updated(bool updated) { m_buffer_updated = updated; }
  bool buffer_updated() const { return m_buffer_updated; }
  bool building() const { return m_building; }
  const std::shared_ptr<Sequence_runs>& current_runs() const { return m_runs; }

 protected:
  virtual bool is_included_in_run_(const std::shared_ptr<Sequence>& sequence) = 0;
  virtual bool are_run_compatible_(const std::shared_ptr<Sequence>& reference,
                                   const std::shared_ptr<Sequence>& sequence) = 0;
  virtual void finalize_runs(const std::shared_ptr<Sequence_runs>& runs) = 0;

 private:
  Sequence_name m_name;
  std::shared_ptr<Sequence_runs> m_runs;  // of the buffer being visited
  bool m_buffer_updated = false;
  bool m_building = false;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
