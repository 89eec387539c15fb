// Sequence_pick_visitor: finds the graphics under a small box of the window.
// It draws a graphic buffer's sequences in their pick colours (Graphic_buffer
// gives each identifier its own 24-bit colour) into the pipeline's pick frame
// buffer, the size of the box, and reads the identifiers back. A first pass
// over the buffer's "draw" runs finds what is visible; when that does not
// settle the answer, a second pass over its own "pick" runs (one identifier
// each, top-most first) collects visible and hidden identifiers one by one.
// Made per pick (create, set_pick_parameters, one reverse visit, then the
// results); GL thread, inside Graphic_buffer::reverse_visit_sequences.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "geometry/core/point_2d.h"
#include "map_renderer/pipeline/sequence_run_visitor.h"
#include "map_renderer/symbols/sequence_name.h"

namespace Kaldo_pelltide {
namespace HAL {
class Device;
class Texture;
class Vertex_buffer;
}  // namespace HAL
namespace Map_renderer {

class Display_properties;
class Sequence_shaders;
class Vector_pipeline;

// The centre to draw a pick box at and the shift of the second pass: offset
// is 0 when the box does not reach over the edge of the central world, else
// ±W so that a pick point in the eastern half is drawn at x − W and x, one in
// the western half at x and x + W.
void normalized_pick_anchor_and_offset(const Display_properties& display_properties,
                                       const Geometry::Point_2D& pick_anchor, Geometry::Point_2D& anchor,
                                       double& offset);

class Sequence_pick_visitor : public Sequence_run_visitor {
 protected:
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  using Device_ptr = std::shared_ptr<HAL::Device>;

  // "pick": the name of the pick run lists in every buffer.
  static const Sequence_name pick_runs_name;

  // A visitor with a copy of the display properties; their window is
  // restored as the viewport after each pick pass.
  static std::shared_ptr<Sequence_pick_visitor> create(const Device_ptr& device,
                                                       const std::shared_ptr<Display_properties>& display_properties);
  Sequence_pick_visitor(Private_key, const Device_ptr& device,
                        const std::shared_ptr<Display_properties>& display_properties);
  ~Sequence_pick_visitor() override;

  // point: window pixels, y from the top; width × height: the pick box;
  // max: the most identifiers wanted. Centres the copied view on the map
  // point under point (folded into the central world) with the box as window.
  void set_pick_parameters(const Geometry::Point_2D& point, unsigned width, unsigned height, int max);

  // Takes the buffer's pipeline and vertex buffer, runs the top-most pass,
  // then builds the pick runs as the base does. Throws
  // std::shared_ptr<Common::Exception> "Failed to bind pick frame buffer" or
  // "Failed to read from pick frame buffer"; the pick frame buffer is
  // unbound and the viewport restored first.
  bool begin(const std::shared_ptr<Graphic_buffer>& buffer) override;
  // Finishes the runs, then runs the collecting pass unless the top-most
  // pass settled the answer. Throws as begin.
  void end() override;

  // Identifiers found, top-most first; without a pipeline or shaders, none.
  std::vector<int> m_results;

 protected:
  // Visible sequences with an identifier other than 0.
  bool is_included_in_run_(const std::shared_ptr<Sequence>& sequence) override;
  // Same identifier, texture source, vertex format, orientation mode and orientation.
  bool are_run_compatible_(const std::shared_ptr<Sequence>& reference,
                           const std::shared_ptr<Sequence>& sequence) override;
  void finalize_runs(const std::shared_ptr<Sequence_runs>& runs) override;
  // Binds the run's texture when it changes and activates the pick program.
  virtual void setup_run_(const std::shared_ptr<Sequence>& sequence);

 private:
  bool pick_topmost_(const std::shared_ptr<Graphic_buffer>& buffer);
  void pick_all_();
  void begin_picking_();
  void end_picking_();
  // Reads the box; adds identifiers not seen before (only the first with first_only).
  void pick_ids_(bool first_only);
  // Draws the run with the pick program; false when the program is missing.
  bool draw_run_(Sequence_runs& runs, int run, unsigned vertex_count);
  // Deactivates the program and drops the run state; unbinds on the way out.
  void finish_pass_(Sequence_runs& runs);
  // Centres the copied view on anchor for a pass.
  void move_to_(const Geometry::Point_2D& anchor);

  // Set once at creation.
  Device_ptr m_device;
  std::shared_ptr<Display_properties> m_display_properties;
  struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
  } m_saved_viewport;
  // Set by set_pick_parameters.
  Geometry::Point_2D m_pick_anchor;
  int m_max_results = 1;
  // Taken in begin.
  std::shared_ptr<Vector_pipeline> m_vector_pipeline;
  std::shared_ptr<HAL::Vertex_buffer> m_vbo;
  std::shared_ptr<Graphic_buffer> m_buffer;
  // The state the previous run left, within a pass.
  std::shared_ptr<Sequence_shaders> m_shaders;
  std::shared_ptr<HAL::Texture> m_texture;
  bool m_picking = false;
  // The passes' findings.
  std::unordered_set<int> m_candidates;
  bool m_topmost_done = false;
  std::unordered_set<int> m_seen;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
