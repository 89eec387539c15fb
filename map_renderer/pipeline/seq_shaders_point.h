// Seq_shaders_point: the point programs of the sequence shaders (normal, halo,
// pick): attribute bindings, uniform locations and their values per run.
// Seq_shaders_point_ogl supplies the GLSL ES texts and the uniform look-ups.
// Held by std::shared_ptr (Shaders_manager); GL thread, except construction.
#pragma once

#include "map_renderer/pipeline/sequence_shaders.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Seq_shaders_point : public Sequence_shaders {
 public:
  // The Seq_shaders_point_ogl object, no programs built yet.
  static sptr create();
  explicit Seq_shaders_point(Private_key);

  bool setup_normal_program(const Device_ptr& device) override;
  bool setup_halo_program(const Device_ptr& device) override;
  bool setup_pick_program(const Device_ptr& device) override;
  void activate_program(const Device_ptr& device, const Display_properties& display_properties,
                        const std::shared_ptr<HAL::Texture>& texture, const std::shared_ptr<Sequence>& sequence,
                        HAL::Shader_type type) override;

 protected:
  // Per Shader_type (index 0 unused); written by the uniform look-ups.
  std::array<Uniform_locations, 4> locations_;
};

class Seq_shaders_point_ogl : public Seq_shaders_point {
 public:
  explicit Seq_shaders_point_ogl(Private_key);

  Program_ptr initialize_renderer_shader(const Device_ptr& device, const std::string& name) override;
  Program_ptr initialize_halo_shader(const Device_ptr& device, const std::string& name) override;
  Program_ptr initialize_pick_shader(const Device_ptr& device, const std::string& name) override;
  bool initialize_renderer_uniforms(const Device_ptr& device, const Program_ptr& program) override;
  bool initialize_halo_uniforms(const Device_ptr& device, const Program_ptr& program) override;
  bool initialize_pick_uniforms(const Device_ptr& device, const Program_ptr& program) override;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
