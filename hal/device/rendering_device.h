// HAL::Rendering_device: the back end a HAL::Device hands the API-specific
// work to, and HAL::Device_ogl, the OpenGL ES 2 one. GL thread only.
#pragma once

#include <memory>
#include <utility>

#include "common/process_settings.h"
#include "hal/state/device_state.h"

namespace Kaldo_pelltide {
namespace HAL {

class Rendering_device {
 public:
  // A Device_ogl for OpenGL ES; empty for every other API (no back end).
  static std::shared_ptr<Rendering_device> create(Common::Graphics_API api, void* context);

  virtual ~Rendering_device() = default;
  // Issues the pending render states, ascending by type.
  virtual void apply_states(const Device_state& state) = 0;
  virtual void multi_draw_arrays(Graphics_abstraction::Primitive_type type, int* firsts, int* counts,
                                 int draw_count) = 0;
  virtual void draw_elements(Graphics_abstraction::Primitive_type type, Graphics_abstraction::Index_data_type index_type,
                             const void* indices, unsigned, unsigned, unsigned start_index, unsigned index_count) = 0;
  virtual void set_viewport(int x, int y, unsigned width, unsigned height) = 0;
  // flags: 1 depth, 2 stencil, 4 colour.
  virtual void clear(unsigned flags, float red, float green, float blue, float alpha, float depth, int stencil) = 0;
  virtual std::pair<int, int> get_back_buffer_dimentions() = 0;
  // Native handles; none here.
  virtual void* device() const { return nullptr; }
  virtual void* context() const { return nullptr; }
};

class Device_ogl : public Rendering_device {
 public:
  // The platform context is not needed: GL works on the current context.
  explicit Device_ogl(void* context);
  ~Device_ogl() override;
  void apply_states(const Device_state& state) override;
  void multi_draw_arrays(Graphics_abstraction::Primitive_type type, int* firsts, int* counts,
                         int draw_count) override;
  void draw_elements(Graphics_abstraction::Primitive_type type, Graphics_abstraction::Index_data_type index_type,
                     const void* indices, unsigned, unsigned, unsigned start_index, unsigned index_count) override;
  void set_viewport(int x, int y, unsigned width, unsigned height) override;
  void clear(unsigned flags, float red, float green, float blue, float alpha, float depth, int stencil) override;
  // (0, 0): the window's size is the host's business.
  std::pair<int, int> get_back_buffer_dimentions() override;
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
