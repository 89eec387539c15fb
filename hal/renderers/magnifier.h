// HAL::Magnifier: a lens for touch screens. Each draw copies a rectangle of
// the frame around the touch point into a texture and draws it enlarged by
// the factor, displaced by the offsets, shaped by a mask image (black where
// the copy shows) and framed by an overlay image. The setters and initialize
// run on the caller's threads, draw and the release on the GL thread; all
// take the magnifier's mutex (draw holds it for the whole draw). The shown
// and changed flags are atomic, for readers that take no lock.
// Magnifier_ogl is the OpenGL ES one.
#pragma once

#include <array>
#include <atomic>
#include <memory>

#include "common/mutex.h"
#include "common/thread_annotations.h"
#include "hal/device/graphics_hardware_resource.h"
#include "hal/resources/texture_desc.h"

namespace Kaldo_pelltide {
namespace HAL {

class Device;
class Image_ARGB_32;
class Shader_program;
class Texture;
class Vertex_attributes;
class Vertex_buffer;

class Magnifier : public Graphics_hardware_resource {
 public:
  using Device_ptr = std::shared_ptr<Device>;
  /// (x, y) in clip space, (u, v) into the screen copy, (u, v) into mask and
  /// overlay, for each of the four vertices of the triangle strip.
  using Vertices = std::array<float, 24>;

  /// The OpenGL magnifier: factor 0, hidden, no GL work.
  static std::shared_ptr<Magnifier> create();

  ~Magnifier() override;

  /// Stores the factor and the two images, the lens size taken from the
  /// overlay's, and has the GPU objects made again at the next draw. False,
  /// nothing changed, for a factor of 0 or a missing image (a NaN factor is
  /// taken). Does not set changed.
  bool initialize(float factor, std::shared_ptr<Image_ARGB_32> mask, std::shared_ptr<Image_ARGB_32> overlay);
  // Each setter stores a value that differs from the stored one (NaN always
  // does) and then sets changed.
  void set_visible(bool visible);
  /// Also has the GPU objects made again at the next draw.
  void set_factor(float factor);
  /// Pixels from the centre of the copied rectangle to the lens centre, x to
  /// the right and y downwards on the screen.
  void set_offset_x(float offset);
  void set_offset_y(float offset);
  /// The touch point in window pixels, origin top left.
  void set_position(float x, float y);

  bool is_visible() const { return visible_.load(std::memory_order_relaxed); }
  /// A setter changed something since the last draw (the map's pulse asks).
  bool changed() const { return changed_.load(std::memory_order_relaxed); }
  /// The vertices as the last draw built them.
  Vertices vertices() const;

  /// Clears changed; for a positive factor and a shown lens, copies the
  /// rectangle of factor-times-smaller size around the touch point (kept in
  /// the viewport) from the bound frame and draws the lens over it (GPU
  /// objects made when needed; nothing when that fails, tried again at the
  /// next draw). viewport_width and viewport_height in pixels.
  void draw(const Device_ptr& device, int viewport_width, int viewport_height);
  /// Drops the textures, the layout, the buffer and the program; the next
  /// draw makes them again.
  void release_graphics_hardware_resources();

 protected:
  Magnifier() = default;
  /// The screen texture becomes width × height transparent black; false
  /// when it cannot be made.
  virtual bool initialize_texture(const Device_ptr& device, int width, int height) PELLTIDE_REQUIRES(mutex_) = 0;
  virtual std::shared_ptr<Shader_program> initialize_shader(const Device_ptr& device, const char* name) = 0;
  /// The three sampler locations; false when one is missing.
  virtual bool initialize_uniforms(const std::shared_ptr<Shader_program>& program) PELLTIDE_REQUIRES(mutex_) = 0;
  /// Copies (x, y, width, height) of the bound frame buffer into texture,
  /// redefined at that size (RGB); nothing without a texture.
  virtual void copy_from_frame_buffer(const Device_ptr& device, int x, int y, int width, int height,
                                      const std::shared_ptr<Texture>& texture) = 0;
  void read_(const Device_ptr& device, int x, int y, int width, int height) PELLTIDE_REQUIRES(mutex_);
  /// The description of the screen, mask and overlay textures: 2D, linear,
  /// clamped, no mipmaps, flipped on upload.
  static Texture_desc lens_texture_desc_(int width, int height);

  mutable Common::Mutex mutex_;
  // Guarded by mutex_: set by the implementation's initialize_texture and
  // initialize_uniforms.
  std::shared_ptr<Texture> screen_texture_ PELLTIDE_GUARDED_BY(mutex_);
  // "u_texture", "u_mask_texture", "u_overly_texture".
  int locations_[3] PELLTIDE_GUARDED_BY(mutex_) = {-1, -1, -1};

 private:
  bool init_(const Device_ptr& device, int width, int height) PELLTIDE_REQUIRES(mutex_);
  void set_changed_() { changed_.store(true, std::memory_order_relaxed); }

  // Read without the mutex by other threads.
  std::atomic<bool> visible_{false};
  std::atomic<bool> changed_{false};
  // Guarded by mutex_.
  Vertices vertices_ PELLTIDE_GUARDED_BY(mutex_) = {};
  float factor_ PELLTIDE_GUARDED_BY(mutex_) = 0;
  float position_x_ PELLTIDE_GUARDED_BY(mutex_) = 0;
  float position_y_ PELLTIDE_GUARDED_BY(mutex_) = 0;
  float lens_width_ PELLTIDE_GUARDED_BY(mutex_) = 0;
  float lens_height_ PELLTIDE_GUARDED_BY(mutex_) = 0;
  float offset_x_ PELLTIDE_GUARDED_BY(mutex_) = 0;
  float offset_y_ PELLTIDE_GUARDED_BY(mutex_) = 0;
  bool initialised_ PELLTIDE_GUARDED_BY(mutex_) = false;
  std::shared_ptr<Texture> mask_texture_ PELLTIDE_GUARDED_BY(mutex_);
  std::shared_ptr<Texture> overlay_texture_ PELLTIDE_GUARDED_BY(mutex_);
  std::shared_ptr<Vertex_attributes> layout_ PELLTIDE_GUARDED_BY(mutex_);
  std::shared_ptr<Vertex_buffer> vertex_buffer_ PELLTIDE_GUARDED_BY(mutex_);
  std::shared_ptr<Shader_program> program_ PELLTIDE_GUARDED_BY(mutex_);
  std::shared_ptr<Image_ARGB_32> mask_image_ PELLTIDE_GUARDED_BY(mutex_);
  std::shared_ptr<Image_ARGB_32> overlay_image_ PELLTIDE_GUARDED_BY(mutex_);
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
