#include "map_renderer/symbols/texture_font_symbol.h"

#include "map_renderer/pipeline/texture_font.h"
#include "map_renderer/pipeline/textures_manager.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::shared_ptr<Texture_font_symbol> Texture_font_symbol::create(const std::string& text,
                                                                 const Cim_rasterizer::Font_info& font,
                                                                 const Cim_rasterizer::Text_info& text_info) {
  return std::make_shared<Texture_font_symbol>(Private_key(), text, font, text_info);
}

Texture_font_symbol::Texture_font_symbol(Private_key, const std::string& text, const Cim_rasterizer::Font_info& font,
                                         const Cim_rasterizer::Text_info& text_info)
    : Symbol_2D(Symbol_type::texture_font_symbol, Cim_rasterizer::Color_RGBA(0, 0, 0, 255)),
      text_(text),
      font_(font),
      text_info_(text_info) {}

Texture_font_symbol::~Texture_font_symbol() = default;

std::shared_ptr<Symbol> Texture_font_symbol::clone() const { return std::make_shared<Texture_font_symbol>(*this); }

std::string Texture_font_symbol::texture_font_name() const { return Texture_font::texture_font_name(font_, text_info_); }

std::string Texture_font_symbol::texture_font_uri() const { return Texture_font::texture_font_uri(font_, text_info_); }

bool Texture_font_symbol::bind_texture_font(const std::shared_ptr<Textures_manager>& textures_manager) {
  if (!font_bound_.expired()) return true;
  if (!textures_manager) return false;
  const auto font = textures_manager->get_texture_font(texture_font_name(), false);
  font_bound_ = font;
  return font != nullptr;
}

void Texture_font_symbol::set_dirty() {
  font_bound_.reset();
  Symbol::set_dirty();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
