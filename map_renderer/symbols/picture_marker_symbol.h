// Picture_marker_symbol: a PNG or JPEG picture drawn as a marker at a point
// or at every vertex, sized in points, turned, offset and with an opacity.
// The picture comes from "imageData" or, fetched by the host from the
// symbol's URL, through set_image; until then a graphic gets a placeholder.
// On the GPU the picture is one glyph shared by the symbols of equal picture
// and size. Made by create; shared objects, one builder thread at a time;
// the picture is guarded by the Symbol_image mutex (set_image may come from
// the thread that delivers a download).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "map_renderer/symbols/marker_symbol.h"
#include "map_renderer/symbols/symbol_image.h"
#include "map_renderer/symbols/symbol_picture.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Sequence_name;

class Picture_marker_symbol : public Marker_symbol, public Symbol_image {
  // Its sequences are built from its cached glyph name and look.
  friend class Graphic_sequence_builder;

  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // No picture, no URL, size 0 × 0 (the picture's own once it comes),
  // white, opacity 255, PNG.
  static std::shared_ptr<Picture_marker_symbol> create();
  // Shares the picture (no copy) and takes its size from it.
  static std::shared_ptr<Picture_marker_symbol> create(const std::shared_ptr<HAL::Image_ARGB_32>& image);
  explicit Picture_marker_symbol(Private_key);
  Picture_marker_symbol(const std::shared_ptr<HAL::Image_ARGB_32>& image, Private_key);
  // A copy keeps the source's index and shares its picture.
  Picture_marker_symbol(const Picture_marker_symbol& other);
  ~Picture_marker_symbol() override;

  // The marker part, URL, opacity, the top-left flag, the picture (with the
  // bytes it was read from) and the content type of a picture marker
  // source; the marker part of another.
  Picture_marker_symbol& operator=(const Symbol& other) override;
  Picture_marker_symbol& operator=(const Symbol_2D& other) override;
  Picture_marker_symbol& operator=(const Marker_symbol& other) override;
  Picture_marker_symbol& operator=(const Picture_marker_symbol& other);

  // "url", "imageData" (base64 of a PNG, JPEG or BMP), "contentType",
  // "color", "width", "height", "angle", "xoffset", "yoffset",
  // "__offsetTopLeftRelative" and "angleAlignment"; other members are
  // skipped. Throws "Invalid JSON. pictureMaker failed to create image" for
  // image data that gives no picture and "Invalid JSON. pictureMaker
  // contentType unknown" for another content type; what was read before
  // stays.
  using Symbol::from_JSON;
  void from_JSON(Common::JSON_parser& parser) override;
  // "type" "kaldoPMS", "url", "imageData" (the bytes the picture was read
  // from, else the picture encoded in the content type), "contentType",
  // "color", "width", "height", "angle", "xoffset", "yoffset" (three
  // significant digits, NaN left out). Throws "Invalid JSON. image encoding
  // unknown" when the picture cannot be encoded.
  std::string to_JSON() const override;
  std::shared_ptr<Symbol> clone() const override;

  std::int32_t opacity() const { return opacity_; }
  // Stores a different opacity as the colour's alpha as well.
  void set_opacity(std::int32_t opacity);
  // Picture_data::png or Picture_data::jpeg: how "imageData" is encoded.
  std::int32_t content_type() const { return content_type_; }

  std::shared_ptr<HAL::Image_ARGB_32> image() const override;
  // Keeps the picture unless it equals the current one (same checksum);
  // sizes the symbol from it when force_size is set, when a size is 0 or
  // while the top-left flag is set; marks the symbol dirty.
  void set_image(const std::shared_ptr<HAL::Image_ARGB_32>& image, bool force_size) override;

  // "pms_<key>_<width px>_<height px>": the key is the MurmurHash2 of the
  // URL, else the picture's checksum; both sizes -1 when a positive size
  // truncates to 0 pixels. False, name empty, without URL and picture.
  bool get_unique_name_(std::string& name, int variant) const override;
  // The CIM picture marker of the picture; nothing without one.
  void build_internal_symbol() override;

  // The GPU side. Registering stores the glyph of the current picture and
  // size while the symbol is dirty, under a name renewed for them; false
  // without a buffer, its pipeline or a picture; throws "Failed to get
  // glyph for picture marker symbol" when no glyph results. Unregistering
  // marks the symbol dirty.
  bool register_symbol(const std::shared_ptr<Graphic_buffer>& buffer) override;
  bool unregister_symbol(const std::shared_ptr<Graphic_buffer>& buffer) override;
  // One quad of the glyph per point or vertex under picture_sequence_name,
  // tinted with the colour (alpha: the opacity), turned by the graphic's
  // orientation, the angle and the symbol's angle about origin (points); a
  // placeholder named by the unique name while the picture is awaited from
  // the URL. Null for other geometries and before the glyph is registered.
  std::shared_ptr<Multi_sequence> create_sequences(const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                   double units_per_pixel, float angle,
                                                   const Geometry::Point_2D& origin,
                                                   const std::shared_ptr<Graphic>& graphic) const override;
  // Markers are never scale dependent.
  void refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                         std::shared_ptr<Multi_sequence> current, double world_width,
                                         double units_per_pixel, float angle, const Geometry::Point_2D& origin,
                                         const std::shared_ptr<Graphic>& graphic) const override;

  // The picture scaled to the symbol's size in pixels, centred in a
  // transparent canvas margin pixels wider on each side for the halo.
  // Called by the textures manager inside register_symbol (mutex held).
  std::shared_ptr<HAL::Image_ARGB_32> get_symbol_data(int& symbol_id, float& anchor_x, float& anchor_y, bool& made,
                                                      Geometry::Point_2D& glyph_min, Geometry::Point_2D& glyph_max,
                                                      float& width, float& height, int margin, int flags) override;

  // "picture".
  static const Sequence_name picture_sequence_name;

 private:
  // set_image with the bytes the picture was read from (null: none).
  void set_picture_(const Symbol_picture& picture, bool force_size);
  // Requires: image_mutex_ held.
  bool set_size_from_image_(const std::shared_ptr<HAL::Image_ARGB_32>& image) PELLTIDE_REQUIRES(image_mutex_);
  void adjust_for_top_left_relative_(const std::shared_ptr<HAL::Image_ARGB_32>& image);
  Symbol_picture picture_() const;

  Symbol_picture picture_data_ PELLTIDE_GUARDED_BY(image_mutex_);  // guarded by image_mutex_
  std::int32_t opacity_ = 255;
  std::int32_t content_type_ = Picture_data::png;
  bool offset_top_left_relative_ = false;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
