// Sequence_draw_visitor: the run visitor that draws a graphic buffer. It
// groups consecutive compatible visible sequences into the buffer's "draw"
// runs (kept between frames, rebuilt only after a change) and draws them run
// by run, a run's halo just before the run, with one shader set-up per run
// and a second pass one world over when the map wraps around. Made per visit
// (create), used on the GL thread inside Graphic_buffer::visit_sequences.
#pragma once

#include <cstdint>
#include <memory>

#include "geometry/core/point_2d.h"
#include "hal/state/sequence_shader_type.h"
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

class Sequence_draw_visitor : public Sequence_run_visitor {
 protected:
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  using Device_ptr = std::shared_ptr<HAL::Device>;

  // "draw": the name of the draw run lists in every buffer.
  static const Sequence_name draw_runs_name;

  // A visitor drawing with a copy of the display properties (its transform
  // is moved for the wrap-around pass). Requires: display_properties set.
  static std::shared_ptr<Sequence_draw_visitor> create(const Device_ptr& device,
                                                       const std::shared_ptr<Display_properties>& display_properties);
  Sequence_draw_visitor(Private_key, const Device_ptr& device,
                        const std::shared_ptr<Display_properties>& display_properties);
  ~Sequence_draw_visitor() override;

  // Takes the buffer's pipeline and vertex buffer, then builds runs as the
  // base does.
  bool begin(const std::shared_ptr<Graphic_buffer>& buffer) override;
  // Finishes the runs as the base does, then draws them.
  void end() override;

  // 1 when the map is neither animating nor being interacted with: lets
  // upright unit-scale points and areas sample their texture at the nearest
  // texel. Set by the caller before the visit; 0 after construction.
  std::uint32_t m_map_at_rest = 0;

 protected:
  bool is_included_in_run_(const std::shared_ptr<Sequence>& sequence) override;
  // The six rules: same texture source, vertex format, orientation mode and
  // orientation, both or neither upright at unit scale, same halo.
  bool are_run_compatible_(const std::shared_ptr<Sequence>& reference,
                           const std::shared_ptr<Sequence>& sequence) override;
  void finalize_runs(const std::shared_ptr<Sequence_runs>& runs) override;
  // Binds the run's texture (only when it or its sampling mode changes) and
  // activates the type's program with the reference sequence's uniforms.
  virtual void setup_run_(const std::shared_ptr<Sequence>& sequence, HAL::Shader_type type);

 private:
  void draw_();
  // One pass over every run with the transform centred on anchor.
  void draw_pass_(const Geometry::Point_2D& anchor, unsigned vertex_count);

  // Set once at creation.
  Device_ptr m_device;
  std::shared_ptr<Display_properties> m_display_properties;
  // Taken in begin.
  std::shared_ptr<Vector_pipeline> m_vector_pipeline;
  std::shared_ptr<HAL::Vertex_buffer> m_vbo;
  // The state the previous run left, within draw_.
  std::shared_ptr<Sequence_shaders> m_shaders;
  HAL::Shader_type m_shader_type = HAL::Shader_type(0);
  std::shared_ptr<HAL::Texture> m_texture;
  // 0 nearest, 1 linear; 2 after a draw (matches neither).
  std::uint32_t m_sampling_mode = 0;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
