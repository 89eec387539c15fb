// Texture_font_symbol: a text symbol drawn letter by letter from a texture
// font, which it names from its font and text descriptions and may have to
// receive from the host; no image is rendered for it. The bound font is held
// weakly. Shared objects; one builder thread at a time.
#pragma once

#include <memory>
#include <string>

#include "map_renderer/symbols/text_symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Texture_font;
class Textures_manager;

class Texture_font_symbol : public Text_symbol {
  // It binds the symbol's font.
  friend class Graphic_sequence_builder;

 public:
  // A default symbol: left aligned and vertically centred, in opaque black;
  // one of the three values with the alignments they give.
  static std::shared_ptr<Texture_font_symbol> create();
  static std::shared_ptr<Texture_font_symbol> create(const std::string& text, const Cim_rasterizer::Font_info& font,
                                                     const Cim_rasterizer::Text_info& text_info);
  explicit Texture_font_symbol(Private_key);
  Texture_font_symbol(Private_key, const std::string& text, const Cim_rasterizer::Font_info& font,
                      const Cim_rasterizer::Text_info& text_info);
  // The text symbol's copy, sharing the source's bound font.
  Texture_font_symbol(const Texture_font_symbol& other);
  ~Texture_font_symbol() override;

  // The text symbol's assignment (the source taken as a texture font
  // symbol), then the source's bound font; the kind stays.
  Texture_font_symbol& operator=(const Symbol& other) override;
  Texture_font_symbol& operator=(const Texture_font_symbol& other);

  std::shared_ptr<Symbol> clone() const override;

  // Texture_font::texture_font_name and texture_font_uri of the descriptions:
  // the name the textures manager knows the font by, and the name under
  // which it is requested from the host.
  std::string texture_font_name() const;
  std::string texture_font_uri() const;

  // True at once while the bound font lives; otherwise binds
  // get_texture_font(texture_font_name(), false) (possibly nothing) and says
  // whether a font was found. Throws what the look-up throws.
  bool bind_texture_font(const std::shared_ptr<Textures_manager>& textures_manager);
  // The bound font; null while unbound or once it is gone.
  std::shared_ptr<Texture_font> texture_font() const { return font_bound_.lock(); }

  // Drops the bound font, then marks the symbol dirty.
  void set_dirty() override;

  // No glyph: the name stays as it is and the result is false.
  bool get_unique_name_(std::string& name, int variant) const override;

  // Binds the font through the buffer's pipeline; true whether or not one
  // was found (the font may still be on its way). Unregistering does
  // nothing.
  bool register_symbol(const std::shared_ptr<Graphic_buffer>& buffer) override;
  bool unregister_symbol(const std::shared_ptr<Graphic_buffer>& buffer) override;
  // Null without a graphic or with an empty geometry. While no font is
  // bound, a placeholder under text_sequence_name carrying the font's URI,
  // so that the font is requested and the graphic rebuilt when it arrives.
  // Once bound, one text sequence: at a point, the last vertex of a
  // polyline or the envelope centre of an envelope or polygon; null for
  // other geometries.
  std::shared_ptr<Multi_sequence> create_sequences(const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                   double units_per_pixel, float angle,
                                                   const Geometry::Point_2D& origin,
                                                   const std::shared_ptr<Graphic>& graphic) const override;
  // Nothing depends on the scale.
  void refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                         std::shared_ptr<Multi_sequence> current, double world_width,
                                         double units_per_pixel, float angle, const Geometry::Point_2D& origin,
                                         const std::shared_ptr<Graphic>& graphic) const override;

  // The bound font's one-line box of the text, converted from pixels to
  // points and times scale; (0, 0, 0, 0) while no font is bound.
  Geometry::Envelope_2D measure_text(const std::string& text, double scale) const override;
  // No image: null, and no output is set.
  std::shared_ptr<HAL::Image_ARGB_32> get_symbol_data(int& symbol_id, float& anchor_x, float& anchor_y, bool& made,
                                                      Geometry::Point_2D& glyph_min, Geometry::Point_2D& glyph_max,
                                                      float& width, float& height, int margin, int flags) override;

 private:
  std::weak_ptr<Texture_font> font_bound_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
