// Seq_shaders_area: the area programs of the sequence shaders (normal, halo,
// pick, and the plain fill that stands in for the normal one where a fill's
// pattern is opaque white everywhere): attribute bindings, uniform locations
// and their values per run.
// Seq_shaders_area_ogl supplies the GLSL ES texts and the uniform look-ups.
// Held by std::shared_ptr (Shaders_manager); GL thread, except construction.
#pragma once

#include "map_renderer/pipeline/sequence_shaders.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Seq_shaders_area : public Sequence_shaders {
 public:
  // The Seq_shaders_area_ogl object, no programs built yet.
  static sptr create();
  explicit Seq_shaders_area(Private_key);

  bool setup_normal_program(const Device_ptr& device) override;
  bool setup_halo_program(const Device_ptr& device) override;
  bool setup_pick_program(const Device_ptr& device) override;
  void activate_program(const Device_ptr& device, const Display_properties& display_properties,
                        const std::shared_ptr<HAL::Texture>& texture, const std::shared_ptr<Sequence>& sequence,
                        HAL::Shader_type type) override;
  void deactivate_program(const Device_ptr& device, HAL::Shader_type type) override;
  // The plain fill program: the normal program's colours without a texture
  // read per pixel. Null in this base.
  virtual Program_ptr initialize_plain_shader(const Device_ptr& device, const std::string& name);

 protected:
  // Per Shader_type, the plain fill's in extra_slot_; written by the uniform
  // look-ups.
  std::array<Uniform_locations, 4> locations_;

 private:
  // Whether the last normal activation made the plain fill program current.
  bool plain_active_ = false;
};

class Seq_shaders_area_ogl : public Seq_shaders_area {
 public:
  explicit Seq_shaders_area_ogl(Private_key);

  Program_ptr initialize_renderer_shader(const Device_ptr& device, const std::string& name) override;
  Program_ptr initialize_halo_shader(const Device_ptr& device, const std::string& name) override;
  Program_ptr initialize_pick_shader(const Device_ptr& device, const std::string& name) override;
  Program_ptr initialize_plain_shader(const Device_ptr& device, const std::string& name) override;
  bool initialize_renderer_uniforms(const Device_ptr& device, const Program_ptr& program) override;
  bool initialize_halo_uniforms(const Device_ptr& device, const Program_ptr& program) override;
  bool initialize_pick_uniforms(const Device_ptr& device, const Program_ptr& program) override;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
