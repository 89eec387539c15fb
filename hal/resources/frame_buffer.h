// HAL::Frame_buffer: an offscreen render target, a GL framebuffer object with
// a colour texture and, when asked, a depth/stencil texture, made lazily at
// the size of its first bind (again when a bind asks for another size), and
// read back top row first. Frame_buffer_OGL is the OpenGL ES one. GL thread
// only, except release_renderer_resources, serialised by its own mutex.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "hal/device/graphics_hardware_resource.h"

namespace Kaldo_pelltide {
namespace HAL {

class Bind_helper;
class Device;
class Texture;

class Frame_buffer : public Graphics_hardware_resource, public std::enable_shared_from_this<Frame_buffer> {
 public:
  using Device_ptr = std::shared_ptr<Device>;

  enum class Usage : int { read_pixel_data = 0, read_pixels_to_caller = 1, render_only = 2 };
  // Recorded; GL reads RGBA bytes in either case.
  enum class Color_byte_order : int { rgba = 0, bgra = 1 };
  enum class Use_depth_stencil_buffer : int { with_depth_stencil = 0, without_depth_stencil = 1 };

  // No GL objects until the first bind.
  static std::shared_ptr<Frame_buffer> create(Color_byte_order order, Usage usage, Use_depth_stencil_buffer depth);
  // Attaches the given textures (either may be empty; with a depth texture
  // the frame buffer has depth and stencil). Throws
  // std::shared_ptr<Common::Exception> when a given texture has the wrong
  // pixel format or is not a render target.
  static std::shared_ptr<Frame_buffer> create(Color_byte_order order, Usage usage,
                                              const std::shared_ptr<Texture>& color_texture,
                                              const std::shared_ptr<Texture>& depth_texture);

  Frame_buffer(Color_byte_order order, Usage usage, Use_depth_stencil_buffer depth);
  ~Frame_buffer() override;

  // Makes this the render target at width x height through the bind cache
  // (nothing happens when it already is, whatever the size). True.
  bool bind(const Device_ptr& device, unsigned width, unsigned height);
  // Forgets it in the bind cache and rebinds the framebuffer found at bind. True.
  virtual bool un_bind(const Device_ptr& device) = 0;
  // The whole frame into bits(); throws for a usage other than read_pixel_data.
  virtual bool read_pixels(const Device_ptr& device) = 0;
  // A rectangle (GL's lower-left origin) into dst, top row first; false for
  // a rectangle outside the frame or without a read-back buffer. Requires:
  // the frame buffer is bound.
  virtual bool read_pixels(const Device_ptr& device, int x, int y, int width, int height, unsigned char* dst) = 0;
  // The lower-left width x height of the previous framebuffer into the colour texture.
  virtual bool read_from_display_buffer(const Device_ptr& device, int width, int height) = 0;
  // A rectangle of the bound frame into target at (tx, ty). Throws when not
  // bound or the rectangle lies outside either texture.
  virtual bool copy_to_texture(const Device_ptr& device, int x, int y, int width, int height, int tx, int ty,
                               const std::shared_ptr<Texture>& target) = 0;
  virtual void set_color_attatchment(const Device_ptr& device, const std::shared_ptr<Texture>& texture) = 0;
  virtual void set_depth_stencil_attatchment(const Device_ptr& device, const std::shared_ptr<Texture>& texture) = 0;
  virtual std::shared_ptr<Texture> texture() const { return color_texture_; }
  virtual std::shared_ptr<Texture> depth_texture() const { return depth_texture_; }
  // The pixel copy (usage read_pixel_data), null otherwise or before the first bind.
  virtual const unsigned char* bits() const { return pixel_copy_.empty() ? nullptr : pixel_copy_.data(); }

  int width() const { return width_; }
  int height() const { return height_; }
  bool is_bound() const { return bound_; }
  int id() const { return id_; }
  // Deletes the GL objects and CPU buffers (the texture objects stay).
  bool release_renderer_resources();

 protected:
  friend class Bind_helper;
  virtual void bind_(const Device_ptr& device, unsigned width, unsigned height) = 0;
  virtual bool bind_resources(const Device_ptr& device, unsigned width, unsigned height) = 0;
  virtual bool delete_resources() = 0;

  int width_ = 0;
  int height_ = 0;
  bool bound_ = false;
  // width x height x 4 bytes; only for read_pixel_data.
  std::vector<unsigned char> pixel_copy_;
  Usage usage_;
  Color_byte_order color_byte_order_;
  Use_depth_stencil_buffer depth_stencil_;
  std::shared_ptr<Texture> color_texture_;
  std::shared_ptr<Texture> depth_texture_;
  // The creator gave the attachments (they keep their own GL names).
  bool given_textures_ = false;
  // Held while release_renderer_resources runs.
  std::mutex release_mutex_;

 private:
  const int id_;
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
