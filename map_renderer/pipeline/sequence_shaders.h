// Sequence_shaders: the three GPU programs (normal, halo, pick) of one
// sequence vertex format, with each program's attribute binding to the
// common 32-byte sequence vertex record and its uniform locations. This base
// is the placeholder format's object (no programs); Seq_shaders_point, _line
// and _area hold the real ones. Held by std::shared_ptr (Shaders_manager).
// Everything but construction runs on the GL thread.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hal/state/sequence_shader_type.h"

namespace Kaldo_pelltide {
namespace HAL {
class Device;
class Shader_program;
class Texture;
class Vertex_attributes;
}  // namespace HAL
namespace Map_renderer {

class Display_properties;
class Sequence;

class Sequence_shaders {
 protected:
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  using sptr = std::shared_ptr<Sequence_shaders>;
  using Device_ptr = std::shared_ptr<HAL::Device>;
  using Program_ptr = std::shared_ptr<HAL::Shader_program>;

  // The placeholder object: no names, no programs; it activates nothing.
  static sptr create();
  explicit Sequence_shaders(Private_key);
  Sequence_shaders(const Sequence_shaders&) = delete;
  Sequence_shaders& operator=(const Sequence_shaders&) = delete;
  virtual ~Sequence_shaders();

  // setup_programs.
  virtual bool init_graphics_hardware_resources(const Device_ptr& device);
  // Build one variant: program, attribute binding, uniform locations. True
  // in the base.
  virtual bool setup_normal_program(const Device_ptr& device);
  virtual bool setup_halo_program(const Device_ptr& device);
  virtual bool setup_pick_program(const Device_ptr& device);
  // Makes the type's program current with the uniforms of the run's
  // reference sequence and the texture of its mosaic, and enables its
  // attributes on the bound vertex buffer (offsets from 0). Nothing when the
  // type's program is not present.
  virtual void activate_program(const Device_ptr& device, const Display_properties& display_properties,
                                const std::shared_ptr<HAL::Texture>& texture, const std::shared_ptr<Sequence>& sequence,
                                HAL::Shader_type type);
  // Disables the attributes of the type's program; nothing without a binding.
  virtual void deactivate_program(const Device_ptr& device, HAL::Shader_type type);
  // The variant's program built from its sources; null in the base.
  virtual Program_ptr initialize_renderer_shader(const Device_ptr& device, const std::string& name);
  virtual Program_ptr initialize_halo_shader(const Device_ptr& device, const std::string& name);
  virtual Program_ptr initialize_pick_shader(const Device_ptr& device, const std::string& name);
  // Looks the variant's uniforms up; false at the first one missing. True
  // in the base.
  virtual bool initialize_renderer_uniforms(const Device_ptr& device, const Program_ptr& program);
  virtual bool initialize_halo_uniforms(const Device_ptr& device, const Program_ptr& program);
  virtual bool initialize_pick_uniforms(const Device_ptr& device, const Program_ptr& program);

  // Builds the three variants once (all three even after a failure) and
  // returns whether all succeeded; marked set up either way until
  // teardown_programs.
  bool setup_programs(const Device_ptr& device);
  // Drops programs and bindings when set up. True.
  bool teardown_programs(const Device_ptr& device);
  // Lets the device forget the vertex-array objects cached per binding.
  void reset_attributes_state(const Device_ptr& device);

  bool programs_set_up() const { return programs_set_up_; }
  // The variant's program and binding; null when not built.
  const Program_ptr& program(HAL::Shader_type type) const { return programs_[index_(type)]; }
  const std::shared_ptr<HAL::Vertex_attributes>& attributes(HAL::Shader_type type) const {
    return attributes_[index_(type)];
  }
  const std::string& program_name(HAL::Shader_type type) const { return names_[index_(type) - 1]; }

  // The texture t offset that the line halo program subtracts; the draw
  // visitor sets it before each halo activation.
  float halo_offset_y() const { return halo_offset_y_; }
  void set_halo_offset_y(float offset) { halo_offset_y_ = offset; }

  // The locations of one program's uniforms, -1 for those it lacks:
  // world_matrix or pos_matrix, matrix_anti_sr or o_matrix, tex_matrix,
  // opacity or opacityXoffsetY, highlight_color, sampler2d.
  struct Uniform_locations {
    int position_matrix = -1;
    int offset_matrix = -1;
    int tex_matrix = -1;
    int opacity = -1;
    int highlight_color = -1;
    int sampler = -1;
  };
  struct Uniform {
    const char* name;
    int Uniform_locations::*location;
  };
  // What activation sets: column-major matrices (null where the program has
  // none), the opacity (with the halo t offset as second component when
  // opacity_offset_y), the texture.
  struct Uniform_values {
    const float* position_matrix = nullptr;
    const float* offset_matrix = nullptr;
    const float* tex_matrix = nullptr;
    bool opacity_offset_y = false;
    std::shared_ptr<HAL::Texture> texture;
  };

 protected:
  // One program attribute: its name in the shader and the element type of
  // the sequence vertex description it reads.
  using Attribute = std::pair<const char*, int>;

  Sequence_shaders(Private_key, std::string normal_name, std::string halo_name, std::string pick_name);

  // Looks the uniforms up in order (sampler2d on the fragment stage, the
  // rest on the vertex stage); false at the first missing one, keeping the
  // locations found before it.
  static bool lookup_uniforms_(const Program_ptr& program, const std::vector<Uniform>& uniforms,
                               Uniform_locations& locations);
  // Makes the program of slot `slot` (index_ of a type, or extra_slot_)
  // current, sets the uniforms present in locations and enables its
  // attribute binding. Nothing without a program.
  void activate_(const Device_ptr& device, std::size_t slot, const Uniform_locations& locations,
                 const Uniform_values& values);

  // Builds the variant from its initialize_*_shader and initialize_*_uniforms
  // with the attributes in binding order.
  bool setup_program_(const Device_ptr& device, HAL::Shader_type type, const std::vector<Attribute>& attributes);
  // Binds `program` to the attributes (in binding order) and stores both in
  // slot `slot`; false, storing nothing, when the binding fails.
  bool install_program_(const Device_ptr& device, std::size_t slot, const Program_ptr& program,
                        const std::vector<Attribute>& attributes);
  static std::size_t index_(HAL::Shader_type type) { return std::size_t(type); }
  // Slot 0, which no Shader_type uses: a format's own further program,
  // activated in place of one of the three (set up, torn down and reset
  // with them).
  static constexpr std::size_t extra_slot_ = 0;

  // Written by setup and teardown (GL thread).
  std::array<std::shared_ptr<HAL::Vertex_attributes>, 4> attributes_;
  std::array<Program_ptr, 4> programs_;
  bool programs_set_up_ = false;

 private:
  const std::array<std::string, 3> names_;  // normal, halo, pick; set once
  float halo_offset_y_ = 0;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
