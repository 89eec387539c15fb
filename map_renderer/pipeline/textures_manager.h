// Textures_manager: the owner of a map's glyph atlases and texture fonts.
// Here it has the built-in font's name and the glyph release that glyphs
// reach through their mosaic; the atlases it adopts are guarded by its lock.
// Any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/read_write_lock.h"

namespace Kaldo_pelltide {
namespace HAL {
class Device;
class Image_ARGB_32;
}
namespace Map_renderer {

class Texture_font;
class Texture_mosaic;

class Textures_manager : public std::enable_shared_from_this<Textures_manager> {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // "Sys_default": the built-in texture font every shared atlas carries.
  static const std::string s_default_texture_font_name;

  static std::shared_ptr<Textures_manager> create();
  explicit Textures_manager(Private_key);

  // When the list is empty: adds the first shared atlas, 2048 × 1024 with a
  // halo half, carrying the built-in font. True.
  bool initialize();
  // GL thread, every frame: uploads what changed in the atlases that hold
  // glyphs and drops those without any. True.
  bool prepare(const std::shared_ptr<HAL::Device>& device);
  // GL thread. Nothing to make: atlases upload themselves in prepare. True.
  bool init_graphics_hardware_resources(const std::shared_ptr<HAL::Device>& device);
  // GL thread, map paused: drops every atlas's texture; the next prepare
  // uploads each whole again.
  void release_graphics_hardware_resources(const std::shared_ptr<HAL::Device>& device);
  // Map resumed: the CPU images are kept, so nothing is made again.
  void realloc_graphics_hardware_resources(const std::shared_ptr<HAL::Device>& device);

  // Takes the mosaic into the manager's list and makes itself its manager.
  void adopt_mosaic(const std::shared_ptr<Texture_mosaic>& mosaic);
  // Removes the glyph of that name from the mosaic that holds it (the first
  // release removes it for everybody). Throws std::shared_ptr<Common::Exception>
  // "Unique glyph name is empty" for an empty name.
  void release_symbol_glyph(const std::string& name);
  // Adds an atlas made from a texture font document and its image at the
  // front of the list (Texture_mosaic::create(json, image)); returns its first
  // font in name order, or null. Throws what that create throws.
  std::shared_ptr<Texture_font> create_texture_font(const std::string& json,
                                                    const std::shared_ptr<HAL::Image_ARGB_32>& image);
  // The texture font of that name in the first atlas holding one; null when
  // none does (use_default is not served yet).
  std::shared_ptr<Texture_font> get_texture_font(const std::string& name, bool use_default);

 private:
  Common::Read_write_lock lock_;
  std::vector<std::shared_ptr<Texture_mosaic>> mosaics_;  // guarded by lock_
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
