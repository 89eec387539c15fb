// Texture_font_symbol: a text symbol drawn with a texture font, which it
// names from its font and text descriptions and may have to receive from the
// host. The bound font is held weakly. Shared objects; one builder thread at
// a time.
#pragma once

#include <memory>
#include <string>

#include "cim_rasterizer/model/text_info.h"
#include "map_renderer/symbols/symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Sequence_name;
class Texture_font;
class Textures_manager;

class Texture_font_symbol : public Symbol_2D {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  static std::shared_ptr<Texture_font_symbol> create(const std::string& text, const Cim_rasterizer::Font_info& font,
                                                     const Cim_rasterizer::Text_info& text_info);
  Texture_font_symbol(Private_key, const std::string& text, const Cim_rasterizer::Font_info& font,
                      const Cim_rasterizer::Text_info& text_info);
  ~Texture_font_symbol() override;
  Texture_font_symbol(const Texture_font_symbol&) = default;

  std::shared_ptr<Symbol> clone() const override;

  const std::string& text() const { return text_; }
  const Cim_rasterizer::Font_info& font_info() const { return font_; }
  const Cim_rasterizer::Text_info& text_info() const { return text_info_; }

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

  // The name of the symbol's one sequence: "text".
  static const Sequence_name text_sequence_name;

  // Binds the font through the buffer's pipeline; true whether or not one
  // was found (the font may still be on its way). Unregistering does
  // nothing.
  bool register_symbol(const std::shared_ptr<Graphic_buffer>& buffer) override;
  bool unregister_symbol(const std::shared_ptr<Graphic_buffer>& buffer) override;
  // Null without a graphic or with an empty geometry; while no font is
  // bound, a placeholder under text_sequence_name carrying the font's URI,
  // so that the font is requested and the graphic rebuilt when it arrives.
  std::shared_ptr<Multi_sequence> create_sequences(const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                   double units_per_pixel, float angle,
                                                   const Geometry::Point_2D& origin,
                                                   const std::shared_ptr<Graphic>& graphic) const override;
  // Nothing depends on the scale.
  void refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                         std::shared_ptr<Multi_sequence> current, double world_width,
                                         double units_per_pixel, float angle, const Geometry::Point_2D& origin,
                                         const std::shared_ptr<Graphic>& graphic) const override;

 private:
  std::string text_;
  Cim_rasterizer::Font_info font_;
  Cim_rasterizer::Text_info text_info_;
  std::weak_ptr<Texture_font> font_bound_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
