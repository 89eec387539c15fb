// HAL::Texture: a GPU texture made through the device from a bitmap or a bare
// description; its sampling, wrap and mipmap modes change lazily at the next
// bind. Bitmaps are mirrored vertically on upload (the bitmap's top row is
// the last texel row). Texture_ogl is the OpenGL ES one. GL thread only;
// always held by std::shared_ptr; the last reference drops on the GL thread.
#pragma once

#include <memory>

#include "hal/device/graphics_hardware_resource.h"
#include "hal/resources/texture_desc.h"

class SkBitmap;

namespace Kaldo_pelltide {
namespace HAL {

class Device;

class Texture : public Graphics_hardware_resource, public std::enable_shared_from_this<Texture> {
 public:
  using Device_ptr = std::shared_ptr<Device>;

  // A texture with the bitmap's pixels; returned also when that failed (GL name 0).
  static std::shared_ptr<Texture> create(const Device_ptr& device, const std::shared_ptr<SkBitmap>& bitmap,
                                         const Texture_desc& desc);
  // A texture with storage and no pixels; throws as init_ does.
  static std::shared_ptr<Texture> create(const Device_ptr& device, const Texture_desc& desc);
  // A texture without a GL name (a frame buffer gives it one).
  static std::shared_ptr<Texture> create();

  Texture();
  ~Texture() override;

  // Uploads the bitmap, mirrored, at (x, y) of a bound 2D texture; the
  // bitmap's own size counts. False for a null bitmap.
  virtual bool load_sub_texture(const Device_ptr& device, const std::shared_ptr<SkBitmap>& bitmap, int x, int y,
                                int width, int height) = 0;
  // Binds to the unit, applying modes that changed since the last bind. True.
  virtual bool bind(const Device_ptr& device, unsigned unit) = 0;
  // Throws std::shared_ptr<Common::Exception> unless mipmapped and named.
  virtual void generate_mipmpaps(const Device_ptr& device) = 0;
  virtual void set_sampling_mode(Graphics_abstraction::Texture_sampling_mode mode);
  virtual void set_wrap_mode(Graphics_abstraction::Texture_wrap_mode mode);
  virtual void set_mipmap_mode(Graphics_abstraction::Texture_mipmap_mode mode);

  // The state the GPU texture has.
  const Texture_desc& desc() const { return desc_; }
  void set_desc(const Texture_desc& desc);
  int id() const { return id_; }

 protected:
  virtual bool init_(const Device_ptr& device, const std::shared_ptr<SkBitmap>& bitmap, const Texture_desc& desc) = 0;
  // Throws std::shared_ptr<Common::Exception> "Texture_ogl::init texture width is zero."
  virtual bool init_(const Device_ptr& device, const Texture_desc& desc) = 0;

  Texture_desc desc_;

 private:
  const int id_;
};

// Makes the one implementation (a Texture_ogl without a GL name).
std::shared_ptr<Texture> create_instance();

// Bytes per pixel (4) and the GL layout of a pixel format; false for a format
// other than b8g8r8a8 and d24fs8 (the RGBA layout is filled in then).
bool format_to_gl_size_and_format(Graphics_abstraction::Pixel_format format, unsigned& bytes_per_pixel,
                                  unsigned& gl_format, unsigned& gl_type, int& internal_format);

// A 32-bit copy of the bitmap whose row i is the bitmap's row height-1-i;
// empty when the pixels cannot be had.
std::shared_ptr<SkBitmap> create_mirrored_bitmap(const std::shared_ptr<SkBitmap>& bitmap);

}  // namespace HAL
}  // namespace Kaldo_pelltide
