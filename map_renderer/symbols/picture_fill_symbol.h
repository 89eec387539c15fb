// Picture_fill_symbol: areas (polygons, envelopes) filled with a repeated
// PNG or JPEG picture, sized in points, turned and scaled as a pattern, with
// an optional line symbol as outline. The picture comes from "imageData" or,
// fetched by the host from the symbol's URL, through set_image; until then a
// graphic gets a placeholder fill. On the GPU the picture is one repeating
// glyph shared by the symbols of equal picture and size. Made by create;
// shared objects, one builder thread at a time; the picture is guarded by the
// Symbol_image mutex (set_image may come from the thread that delivers a
// download).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "map_renderer/symbols/fill_symbol.h"
#include "map_renderer/symbols/symbol_data_provider.h"
#include "map_renderer/symbols/symbol_image.h"
#include "map_renderer/symbols/symbol_picture.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Sequence_name;

class Picture_fill_symbol : public Fill_symbol, public Symbol_data_provider, public Symbol_image {
  // Its sequences are built from its cached glyph name and look.
  friend class Graphic_sequence_builder;

  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // No picture, no URL, no outline, size 0 × 0 (the picture's own once it
  // comes), white, opacity 255, PNG, angle 0, scales 1.
  static std::shared_ptr<Picture_fill_symbol> create();
  // Shares the picture (no copy) and takes its size from it.
  static std::shared_ptr<Picture_fill_symbol> create(const std::shared_ptr<HAL::Image_ARGB_32>& image);
  explicit Picture_fill_symbol(Private_key);
  Picture_fill_symbol(const std::shared_ptr<HAL::Image_ARGB_32>& image, Private_key);
  // A copy keeps the source's index, shares its picture and owns a clone of
  // its outline.
  Picture_fill_symbol(const Picture_fill_symbol& other);
  ~Picture_fill_symbol() override;

  // The fill part (with a clone of the outline), URL, opacity, the picture
  // (with the bytes it was read from), content type, size, angle, offsets
  // and scales of a picture fill source; the target ends dirty.
  Picture_fill_symbol& operator=(const Symbol& other) override;
  Picture_fill_symbol& operator=(const Symbol_2D& other) override;
  Picture_fill_symbol& operator=(const Fill_symbol& other) override;
  Picture_fill_symbol& operator=(const Picture_fill_symbol& other);

  // "url", "imageData" (base64 of a PNG, JPEG or BMP), "contentType",
  // "outline" (a line symbol read through the factory), "width", "height",
  // "angle", "xoffset", "yoffset", "xscale" and "yscale"; "color" and other
  // members are skipped. Throws "Invalid JSON. picturefillSymbol failed to
  // create image", "Invalid JSON. picturefillSymbol contentType unknown" and
  // "Invalid JSON. picturefillSymbol failed to create outline symbol"; what
  // was read before stays.
  using Symbol::from_JSON;
  void from_JSON(Common::JSON_parser& parser) override;
  // "type" "kaldoPFS", "url", "imageData" (the bytes the picture was read
  // from, else the picture encoded in the content type), "contentType",
  // "outline", then the numbers with three significant digits (NaN left
  // out). Throws "Invalid JSON. image encoding invalid" when the picture
  // cannot be encoded.
  std::string to_JSON() const override;
  std::shared_ptr<Symbol> clone() const override;
  // A picture-fill layer repeating the picture, then the outline's layers.
  void build_internal_symbol() override;

  std::int32_t opacity() const { return opacity_; }
  // Stores a different opacity as the colour's alpha as well.
  void set_opacity(std::int32_t opacity);
  // Picture_data::png or Picture_data::jpeg: how "imageData" is encoded.
  std::int32_t content_type() const { return content_type_; }
  float width() const { return width_; }
  float height() const { return height_; }
  // Store a different size that is not negative and mark the symbol dirty.
  void set_width(float width);
  void set_height(float height);
  // The pattern's turn (degrees), offsets (points, kept for JSON) and
  // scales; stored without marking the symbol dirty.
  float angle() const { return angle_; }
  void set_angle(const double& angle);
  float xoffset() const { return xoffset_; }
  float yoffset() const { return yoffset_; }
  void set_offset(const float& x, const float& y);
  void set_xoffset(const float& x);
  void set_yoffset(const float& y);
  float xscale() const { return xscale_; }
  float yscale() const { return yscale_; }
  void set_xscale(const float& x);
  void set_yscale(const float& y);

  std::shared_ptr<HAL::Image_ARGB_32> image() const override;
  // Keeps the picture; sizes the symbol from it when force_size is set or a
  // size is 0; marks the symbol dirty.
  void set_image(const std::shared_ptr<HAL::Image_ARGB_32>& image, bool force_size) override;

  // "pfs_<key>_<width px>_<height px>": the key is the standard string hash
  // of the URL (low 32 bits), else the picture's checksum. False, name
  // empty, without URL and picture.
  bool get_unique_name_(std::string& name, int variant) const override;

  // The GPU side. Registering stores the repeating glyph of the current
  // picture and size while the symbol is dirty, under a name renewed for
  // them; false without a buffer, its pipeline or a picture; throws "Failed
  // to create glyph for picture fill symbol" when no glyph results.
  // Unregistering marks the symbol dirty.
  bool register_symbol(const std::shared_ptr<Graphic_buffer>& buffer) override;
  bool unregister_symbol(const std::shared_ptr<Graphic_buffer>& buffer) override;
  // For a polygon or envelope the fill under fill_sequence_name (a
  // placeholder named by the unique name while the picture is awaited from
  // the URL) and the outline under outline_sequence_name: the outline's line
  // unless its style is null, else for a graphic selected with a halo the
  // pipeline's null default outline. Null for other geometries. Angle and
  // origin are not used.
  std::shared_ptr<Multi_sequence> create_sequences(const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                   double units_per_pixel, float angle,
                                                   const Geometry::Point_2D& origin,
                                                   const std::shared_ptr<Graphic>& graphic) const override;
  // Redoes the outline only, as the simple fill does.
  void refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                         std::shared_ptr<Multi_sequence> current, double world_width,
                                         double units_per_pixel, float angle, const Geometry::Point_2D& origin,
                                         const std::shared_ptr<Graphic>& graphic) const override;
  // The area tessellated and textured with the glyph repeated, x scale ×
  // y scale map units a picture pixel, turned by the angle, in the colour
  // (alpha: the opacity); not scale dependent. Null when nothing is filled
  // or there is no glyph. Throws "Invalid geometry type for area sequence"
  // for a geometry that gives no path.
  std::shared_ptr<Sequence> create_area_sequence(const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                 double units_per_pixel, const std::shared_ptr<Graphic>& graphic,
                                                 short sub_order) const override;

  // The picture scaled to the symbol's size in pixels, without margin.
  // Called by the textures manager inside register_symbol (mutex held).
  std::shared_ptr<HAL::Image_ARGB_32> get_symbol_data(int& symbol_id, float& anchor_x, float& anchor_y, bool& made,
                                                      Geometry::Point_2D& glyph_min, Geometry::Point_2D& glyph_max,
                                                      float& width, float& height, int margin, int flags) override;
  // No halo copy of a pattern.
  bool symbol_supports_halo() const override { return false; }

  // "fill" and "outline".
  static const Sequence_name fill_sequence_name;
  static const Sequence_name outline_sequence_name;

 private:
  // set_image with the bytes the picture was read from (null: none).
  void set_picture_(const Symbol_picture& picture, bool force_size);
  // Requires: image_mutex_ held.
  bool set_size_from_image_(const std::shared_ptr<HAL::Image_ARGB_32>& image) PELLTIDE_REQUIRES(image_mutex_);
  Symbol_picture picture_() const;

  Symbol_picture picture_data_ PELLTIDE_GUARDED_BY(image_mutex_);  // guarded by image_mutex_
  std::int32_t opacity_ = 255;
  std::int32_t content_type_ = Picture_data::png;
  float width_ = 0;   // points
  float height_ = 0;  // points
  float angle_ = 0;   // degrees
  float xoffset_ = 0;
  float yoffset_ = 0;
  float xscale_ = 1;
  float yscale_ = 1;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
