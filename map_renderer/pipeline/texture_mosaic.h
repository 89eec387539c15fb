// Texture_mosaic: one glyph atlas, a 32-bit CPU image into which glyphs are
// shelf-packed, and the GPU texture made from it. Glyphs are placed on any
// thread (the CPU image changes at once, the changed rectangles wait as
// pending uploads); prepare and release run on the GL thread. The mosaic
// takes no lock: the textures manager's lock guards every change. Owned by
// std::shared_ptr (made only by create).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "hal/state/graphics_abstraction.h"

namespace Kaldo_pelltide {
namespace Common {
class JSON_parser;
}
namespace HAL {
class Device;
class Image_ARGB_32;
class Texture;
}  // namespace HAL
namespace Map_renderer {

class Texture_font;
class Texture_glyph;
class Textures_manager;

class Texture_mosaic : public std::enable_shared_from_this<Texture_mosaic> {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  using sptr = std::shared_ptr<Texture_mosaic>;
  using Image_ptr = std::shared_ptr<HAL::Image_ARGB_32>;
  using Glyph_ptr = std::shared_ptr<Texture_glyph>;

  // One rectangle waiting for upload: the glyph's own image and its place,
  // rows counted from the atlas's bottom (flipped_top = H - top row,
  // flipped_bottom = H - bottom row).
  struct Texture_update_data {
    Image_ptr image;
    std::int32_t flipped_top;
    std::int32_t left;
    std::int32_t flipped_bottom;
    std::int32_t right;
  };

  // False at start; the vector pipeline sets it from the device on the GL
  // thread while workers make atlases. While false single-glyph atlases are
  // raised to powers of two.
  static std::atomic<bool> s_non_power_of_two_textures_are_supported;

  // An empty atlas, transparent white. halo_half: the lower half holds the
  // halo copies of the glyphs.
  static sptr create(int width, int height, bool halo_half);
  // A closed atlas of one glyph: the image's width; its height, or twice the
  // larger of image and halo heights with a halo. Throws as init_from_glyph_.
  static sptr create(const Glyph_ptr& glyph, const Image_ptr& image, const Image_ptr& halo,
                     Graphics_abstraction::Texture_wrap_mode wrap_mode);
  static sptr create(const Glyph_ptr& glyph, const Image_ptr& image, Graphics_abstraction::Texture_wrap_mode wrap_mode);
  // An empty atlas that then reads a texture font document: the font image
  // drawn at the origin, the font and its characters registered, packing
  // going on below the image while at least 4 rows are left. Throws
  // std::shared_ptr<Common::Exception> as init_from_texture_font_ and the
  // reader (Texture_font_reader::read_font) do.
  static sptr create(int width, int height, bool halo_half, const std::string& json, const Image_ptr& font_image);
  // The same in an atlas of the font image's size, each side raised to a
  // power of two while non-power-of-two textures are not supported.
  static sptr create(const std::string& json, const Image_ptr& font_image);
  // The atlas image of a texture font document; null when "font" has no
  // "imageData" before its characters (Texture_font_reader::extract_image).
  static Image_ptr extract_texfont_image(const std::string& json);

  Texture_mosaic(Private_key, int width, int height, bool halo_half);

  // Packs the image (and its halo copy half the atlas lower) and registers
  // the glyph. False when the mosaic is closed, when a halo is given to an
  // atlas without halo half, or when the image does not fit in the usable
  // height or width; the caller then opens another atlas.
  bool try_add_glyph(const Glyph_ptr& glyph, const Image_ptr& image, const Image_ptr& halo);
  // Drops the glyph's name (and the font characters of that name); its atlas
  // space is not reused.
  void remove_glyph(const std::string& name);
  void remove_glyph(const Glyph_ptr& glyph);

  Glyph_ptr glyph(const std::string& name) const;
  bool has_glyph(const std::string& name) const;
  std::vector<Glyph_ptr> glyphs() const;  // in name order
  bool has_glyphs() const { return !glyph_map_.empty(); }
  std::shared_ptr<Texture_font> font(const std::string& name) const;
  bool has_font(const std::string& name) const;
  std::vector<std::shared_ptr<Texture_font>> fonts() const;  // in name order
  // Registers a font whose characters lie in this atlas.
  void add_font(const std::shared_ptr<Texture_font>& font);

  int mosaic_width() const;
  int mosaic_height() const;

  // GL thread: creates the texture from the whole atlas or uploads the
  // pending rectangles.
  void prepare(const std::shared_ptr<HAL::Device>& device);
  // Drops the texture; the CPU image stays, the next prepare uploads it whole.
  void release_graphics_hardware_resources(const std::shared_ptr<HAL::Device>& device);

  const Image_ptr& image() const { return image_; }
  const std::shared_ptr<HAL::Texture>& texture() const { return texture_; }
  Graphics_abstraction::Texture_wrap_mode wrap_mode() const { return wrap_mode_; }
  const std::weak_ptr<Textures_manager>& manager() const { return manager_; }
  void set_manager(const std::weak_ptr<Textures_manager>& manager) { manager_ = manager; }
  bool accepting() const { return accepting_; }
  bool halo_half() const { return halo_half_; }
  const std::vector<Texture_update_data>& pending_updates() const { return pending_updates_; }

 private:
  // The top-left corner of a w × h box in the atlas; false when it does not fit.
  bool allocate_glyph_coords_(int w, int h, int& left, int& top);
  // Throws "Mosaic image is smaller than resource image" when the font image
  // has no pixels or is wider or higher than the atlas.
  void init_from_texture_font_(const Image_ptr& font_image, const std::string& json);
  // Reads the "font" object the parser stands on into a registered font.
  std::shared_ptr<Texture_font> read_font_(Common::JSON_parser& parser);
  // Reads the "character" array the parser stands on into the font's
  // characters and this atlas's glyphs, placed where the document says.
  void read_character_(Common::JSON_parser& parser, const std::shared_ptr<Texture_font>& font);
  void init_from_glyph_(const Glyph_ptr& glyph, const Image_ptr& image, const Image_ptr& halo,
                        Graphics_abstraction::Texture_wrap_mode wrap_mode);
  // Turns the glyph's atlas rectangle (y down) into its placed fields.
  void on_glyph_added_(Texture_glyph& glyph);
  void apply_pending_updates_(const std::shared_ptr<HAL::Device>& device);

  Image_ptr image_;                        // set once in the constructor
  std::shared_ptr<HAL::Texture> texture_;  // GL thread only
  Graphics_abstraction::Texture_wrap_mode wrap_mode_ = Graphics_abstraction::Texture_wrap_mode::clamp;
  std::weak_ptr<Textures_manager> manager_;
  // Hashed: glyphs are looked up by name for every sequence built, and
  // glyphs() sorts them into name order. Names are a few dozen bytes, which
  // the hash takes eight at a time.
  struct Glyph_name_hash_ {
    std::size_t operator()(const std::string& name) const noexcept;
  };
  using Glyph_map_ = std::unordered_map<std::string, Glyph_ptr, Glyph_name_hash_>;
  Glyph_map_ glyph_map_;
  std::map<std::string, std::shared_ptr<Texture_font>> font_map_;
  bool accepting_ = true;
  bool halo_half_;
  std::vector<Texture_update_data> pending_updates_;
  // The shelf packer: rows start at row_bottom_; no row exists while the
  // cursor is (-1, -1).
  std::int32_t row_bottom_ = 0;
  std::int32_t cursor_x_ = -1;
  std::int32_t cursor_y_ = -1;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
