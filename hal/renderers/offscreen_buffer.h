// HAL::Offscreen_buffer: a layer drawn with an opacity is drawn at full
// opacity into this buffer (a frame buffer sized up to powers of two) and
// then composed onto the target in one full-viewport quad. The map keeps one
// and shares it among its layers, which draw one after another on the GL
// thread. Offscreen_buffer_ogl is the OpenGL ES one.
#pragma once

#include <memory>

#include "hal/device/graphics_hardware_resource.h"
#include "hal/state/graphics_abstraction.h"

namespace Kaldo_pelltide {
namespace HAL {

class Device;
class Frame_buffer;
class Shader_program;
class Vertex_attributes;
class Vertex_buffer;

class Offscreen_buffer : public Graphics_hardware_resource {
 public:
  using Device_ptr = std::shared_ptr<Device>;

  // clear_color: red in bits 0-7, green 8-15, blue 16-23 (the top byte is
  // not used). No GL work until the first bind.
  static std::shared_ptr<Offscreen_buffer> create(unsigned clear_color);

  explicit Offscreen_buffer(unsigned clear_color);
  ~Offscreen_buffer() override;

  // Initialises on first use, binds the frame buffer at width x height
  // rounded up to powers of two, sets the viewport to width x height and
  // clears to the clear colour with alpha 0. False when initialising or
  // binding fails (the next bind tries again). flag has no effect.
  bool bind(const Device_ptr& device, int width, int height, bool flag);
  // Back to the render target of the bind; the viewport stays. True.
  bool un_bind(const Device_ptr& device);
  // Draws the buffer over the whole viewport with the opacity; the caller
  // sets the blend function it composes with. Nothing before the first bind.
  void draw(const Device_ptr& device, Graphics_abstraction::Texture_sampling_mode sampling, float opacity);
  // Lets the driver drop the buffer's own contents once they are composed.
  virtual void discard_buffer(const Device_ptr&) {}

  const std::shared_ptr<Frame_buffer>& frame_buffer() const { return frame_buffer_; }
  bool is_bound() const { return bound_; }
  // (x, y, u, v) of the four corners.
  const float* vertices() const { return vertices_; }

 protected:
  virtual std::shared_ptr<Shader_program> initialize_shader(const Device_ptr& device) = 0;
  // Looks up "u_texture" and "u_alpha"; false when one is missing.
  virtual bool initialize_uniforms(const Device_ptr& device, const std::shared_ptr<Shader_program>& program) = 0;

  int texture_location_ = -1;
  int alpha_location_ = -1;

 private:
  bool init_(const Device_ptr& device);
  void set_vertices_(float u_extent, float v_extent);

  float vertices_[16];
  std::shared_ptr<Frame_buffer> frame_buffer_;
  std::shared_ptr<Vertex_attributes> layout_;
  std::shared_ptr<Vertex_buffer> vertex_buffer_;
  std::shared_ptr<Shader_program> program_;
  unsigned clear_color_;
  bool initialised_ = false;
  bool bound_ = false;
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
