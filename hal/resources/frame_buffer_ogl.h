// HAL::Frame_buffer_OGL: a GL framebuffer object with texture attachments.
#pragma once

#include <vector>

#include "hal/resources/frame_buffer.h"
#include "hal/state/graphics_abstraction.h"

namespace Kaldo_pelltide {
namespace HAL {

class Frame_buffer_OGL : public Frame_buffer {
 public:
  Frame_buffer_OGL(Color_byte_order order, Usage usage, Use_depth_stencil_buffer depth);
  // Deletes the GL objects and frees the buffers.
  ~Frame_buffer_OGL() override;

  bool un_bind(const Device_ptr& device) override;
  bool read_pixels(const Device_ptr& device) override;
  bool read_pixels(const Device_ptr& device, int x, int y, int width, int height, unsigned char* dst) override;
  bool read_from_display_buffer(const Device_ptr& device, int width, int height) override;
  bool copy_to_texture(const Device_ptr& device, int x, int y, int width, int height, int tx, int ty,
                       const std::shared_ptr<Texture>& target) override;
  void set_color_attatchment(const Device_ptr& device, const std::shared_ptr<Texture>& texture) override;
  void set_depth_stencil_attatchment(const Device_ptr& device, const std::shared_ptr<Texture>& texture) override;

  unsigned framebuffer_gl() const { return framebuffer_; }

 protected:
  void bind_(const Device_ptr& device, unsigned width, unsigned height) override;
  bool bind_resources(const Device_ptr& device, unsigned width, unsigned height) override;
  bool delete_resources() override;

 private:
  bool init_own_textures_(unsigned width, unsigned height);
  bool init_given_textures_(unsigned width, unsigned height);
  bool finish_init_(unsigned width, unsigned height);
  void make_active_unit_zero_(const Device_ptr& device);
  // Gives the texture object (made when missing) the new name and size.
  void adopt_name_(std::shared_ptr<Texture>& texture, unsigned name, Graphics_abstraction::Pixel_format format,
                   unsigned width, unsigned height);
  // Deletes the name when the frame buffer made it and deletable holds.
  void release_texture_name_(const std::shared_ptr<Texture>& texture, unsigned& name, bool& own, bool deletable);

  // The framebuffer binding found at bind time, restored by un_bind.
  unsigned previous_framebuffer_ = 0;
  // GL names, 0 while absent. The texture names belong to the texture
  // objects, which delete them; the frame buffer only hands them out.
  unsigned framebuffer_ = 0;
  unsigned renderbuffer_ = 0;
  unsigned color_texture_gl_ = 0;
  unsigned depth_texture_gl_ = 0;
  // The context epoch of the names (hal/gl/gl_context_epoch.h).
  unsigned epoch_ = 0;
  // width x height x 4 bytes for read_pixel_data and read_pixels_to_caller.
  std::vector<unsigned char> read_back_;
  // Whether the frame buffer made the attachment names (and deletes them).
  bool own_color_name_ = false;
  bool own_depth_name_ = false;
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
