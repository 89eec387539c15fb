// HAL::Device: the one object through which the engine talks to a GL
// context. Render-state setters only record; draws and clears apply what
// changed just before they reach the GPU. Made on the GL thread, shared by
// everything that draws there; no lock.
#pragma once

#include <memory>
#include <utility>

#include "common/process_settings.h"
#include "hal/state/device_state.h"

namespace Kaldo_pelltide {
namespace HAL {

class Bind_helper;
class Rendering_device;

class Device : public std::enable_shared_from_this<Device> {
  struct Private_key {};

 public:
  // A device over the back end of api, for the context current on the
  // calling thread: GL objects made before on this thread no longer delete
  // their names from then on (hal/gl/gl_context_epoch.h). Throws std::shared_ptr<Common::Exception>
  // "Device::create ERROR, error creating rendering device." when api has none.
  static std::shared_ptr<Device> create(Common::Graphics_API api, void* context);
  Device(Private_key, std::shared_ptr<Rendering_device> rendering_device);
  ~Device();

  // Recorded in the device state (applied before the next draw or clear).
  void set_enable_blending(bool enabled);
  void set_blend_function(Graphics_abstraction::Blend_factor source_colour,
                          Graphics_abstraction::Blend_factor destination_colour,
                          Graphics_abstraction::Blend_factor source_alpha,
                          Graphics_abstraction::Blend_factor destination_alpha);
  void set_color_mask(bool red, bool green, bool blue, bool alpha);
  void set_cull_mode(Graphics_abstraction::Cull_mode mode);
  void set_enable_scissor_test(bool enabled);
  void set_scissor_rect(int x, int y, int width, int height);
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
  void set_blend_operation(Graphics_abstraction::Blend_operation operation);
  void set_polygon_fill_mode(Graphics_abstraction::Polygon_mode mode);

  // Not deferred.
  void set_viewport(int x, int y, unsigned width, unsigned height);
  // Applies the pending render states (no program needed), then clears:
  // flags bit 1 depth, bit 2 stencil, bit 4 colour (channels 0..1).
  void clear(unsigned flags, float red, float green, float blue, float alpha, float depth, int stencil);
  // Each draw first applies the current program's pending bindings and the
  // pending render states. Throws std::shared_ptr<Common::Exception>
  // "Device::apply_states ERROR, Current shader programe is null!" when no
  // program is current (the pending states then stay).
  void multi_draw_arrays(Graphics_abstraction::Primitive_type type, int* firsts, int* counts, int draw_count);
  // indices null: offsets into the bound index buffer. The two unnamed words
  // are not used by OpenGL ES.
  void draw_elements(Graphics_abstraction::Primitive_type type, Graphics_abstraction::Index_data_type index_type,
                     const void* indices, unsigned, unsigned, unsigned start_index, unsigned index_count);
  std::pair<int, int> get_back_buffer_dimentions();

  // The bind cache, made on first call. Throws std::bad_weak_ptr for a device
  // not made by create.
  const std::shared_ptr<Bind_helper>& get_bind_helper();
  // End of a frame: unbinds the cached objects and forgets the known render states.
  void unbind_objects();

  const std::shared_ptr<Device_state>& device_state() const { return state_; }
  const std::shared_ptr<Rendering_device>& rendering_device() const { return rendering_device_; }

 private:
  void apply_states_();

  // Set once in the constructor.
  std::shared_ptr<Device_state> state_;
  std::shared_ptr<Rendering_device> rendering_device_;
  // Empty until first asked for.
  std::shared_ptr<Bind_helper> bind_helper_;
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
