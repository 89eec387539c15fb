// Sequence_run_visitor: a visitor that groups a graphic buffer's sequences
// into runs (Sequence_runs), kept by the buffer under the visitor's name. The
// runs are rebuilt only in a visit whose update step changed the buffer and
// only when they are invalid or empty; otherwise the last runs stay. The
// three hooks decide membership and compatibility and finish the runs. Used
// for one visit on the GL thread.
#pragma once

#include <memory>

#include "map_renderer/pipeline/sequence_name.h"
#include "map_renderer/pipeline/sequence_visitor.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Sequence_runs;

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
