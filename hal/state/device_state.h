// HAL::Device_state: the render states a device has recorded but not yet
// applied, the last value of each, and the sampler states of APIs that have
// samplers. Owned by one device; GL thread only, no lock.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <variant>

#include "hal/state/render_state.h"

namespace Kaldo_pelltide {
namespace HAL {

using Render_state_set = std::set<Render_state::Render_state_type>;

// True when type is already in known; otherwise inserts it and returns false.
bool check_render_state_exists(Render_state::Render_state_type type, Render_state_set& known);

class Device_state {
  struct Private_key {};

 public:
  // One value of the type its key names (the variant's index equals the key).
  using Value = std::variant<Render_state::Blend_state_enabled, Render_state::Blend_function,
                             Render_state::Color_mask, Render_state::Blend_operation, Render_state::Cull_mode,
                             Render_state::Scissor_test_enabled, Render_state::Polygon_fill_mode,
                             Render_state::Depth_test_enabled, Render_state::Depth_function,
                             Render_state::Depth_write_enabled, Render_state::Stencil_test_enabled,
                             Render_state::Stencil_function, Render_state::Stencil_write_mask,
                             Render_state::Stencil_operation, Render_state::Scissor_rect>;
  using Pending_map = std::map<Render_state::Render_state_type, Value>;
  using Sampler_map = std::map<Render_state::Samplimg_state_key, Render_state::Sampler_state>;

  static std::shared_ptr<Device_state> create();
  explicit Device_state(Private_key) {}

  // Each setter records a pending entry unless its state is known and every
  // argument equals the value last recorded.
  void set_enable_blending(bool enabled);
  void set_blend_function(Graphics_abstraction::Blend_factor source_colour,
                          Graphics_abstraction::Blend_factor destination_colour,
                          Graphics_abstraction::Blend_factor source_alpha,
                          Graphics_abstraction::Blend_factor destination_alpha);
  void set_color_mask(bool red, bool green, bool blue, bool alpha);
  void set_blend_operation(Graphics_abstraction::Blend_operation operation);
  void set_cull_mode(Graphics_abstraction::Cull_mode mode);
  void set_enable_scissor_test(bool enabled);
  void set_polygon_fill_mode(Graphics_abstraction::Polygon_mode mode);
  void set_enable_depth_test(bool enabled);
  void set_depth_func(Graphics_abstraction::Compare_function function);
  void set_enable_depth_write(bool enabled);
  void set_enable_stencil_test(bool enabled);
  void set_stencil_func(Graphics_abstraction::Compare_function front, Graphics_abstraction::Compare_function back,
                        int reference, unsigned char mask);
  void set_stencil_write_mask(unsigned char mask);
  void set_stencil_operation(Graphics_abstraction::Stencil_operation front_stencil_fail,
                             Graphics_abstraction::Stencil_operation front_depth_fail,
                             Graphics_abstraction::Stencil_operation front_pass,
                             Graphics_abstraction::Stencil_operation back_stencil_fail,
                             Graphics_abstraction::Stencil_operation back_depth_fail,
                             Graphics_abstraction::Stencil_operation back_pass);
  void set_scissor_rect(int x, int y, int width, int height);

  // Records the three modes of (stage, slot) unless they equal the current ones.
  void set_sampler_state(Graphics_abstraction::Shader_type stage, unsigned slot,
                         Graphics_abstraction::Texture_sampling_mode sampling,
                         Graphics_abstraction::Texture_wrap_mode wrap,
                         Graphics_abstraction::Texture_mipmap_mode mipmap);

  // Empties the pending render states and samplers (after an application).
  void clear_states();
  // Forgets which states are known and the current samplers; cached values
  // and pending entries stay.
  void clear_current_render_states();

  // The pending render states, ascending by type.
  const Pending_map& pending_states() const { return pending_; }
  const Sampler_map& pending_samplers() const { return pending_samplers_; }
  const Sampler_map& current_samplers() const { return current_samplers_; }
  const Render_state_set& known_states() const { return known_; }

 private:
  template <class Record>
  void record_(Render_state::Render_state_type type, const Record& value, Record& cached);

  Pending_map pending_;
  Render_state_set known_;
  // The value last recorded of each state; trustworthy only for known types.
  struct Cached_ {
    Render_state::Blend_state_enabled blend_enabled;
    Render_state::Blend_function blend_function;
    Render_state::Color_mask color_mask;
    Render_state::Blend_operation blend_operation;
    Render_state::Cull_mode cull_mode;
    Render_state::Scissor_test_enabled scissor_enabled;
    Render_state::Polygon_fill_mode polygon_mode;
    Render_state::Depth_test_enabled depth_enabled;
    Render_state::Depth_function depth_function;
    Render_state::Depth_write_enabled depth_write;
    Render_state::Stencil_test_enabled stencil_enabled;
    Render_state::Stencil_function stencil_function;
    Render_state::Stencil_write_mask stencil_write_mask;
    Render_state::Stencil_operation stencil_operation;
    Render_state::Scissor_rect scissor_rect;
  } cached_;
  Sampler_map pending_samplers_;
  Sampler_map current_samplers_;
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
