#include "map_renderer/symbols/texture_font_symbol.h"

#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/placeholder_sequence.h"
#include "map_renderer/pipeline/sequence_name.h"
#include "map_renderer/pipeline/texture_font.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/settings/map_utilities.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

const Sequence_name Texture_font_symbol::text_sequence_name("text");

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

bool Texture_font_symbol::register_symbol(const std::shared_ptr<Graphic_buffer>& buffer) {
  // Without its pipeline the buffer is being torn down: nothing to bind to.
  if (!buffer) return true;
  if (const auto pipeline = buffer->vector_pipeline().lock()) bind_texture_font(pipeline->textures_manager());
  return true;
}

bool Texture_font_symbol::unregister_symbol(const std::shared_ptr<Graphic_buffer>&) { return true; }

std::shared_ptr<Multi_sequence> Texture_font_symbol::create_sequences(const std::shared_ptr<Graphic_buffer>&, double,
                                                                      double, float, const Geometry::Point_2D&,
                                                                      const std::shared_ptr<Graphic>& graphic) const {
  if (!graphic || is_null_or_empty(graphic->geometry())) return nullptr;
  if (font_bound_.expired()) {
    auto sequences = Multi_sequence::create();
    sequences->add_or_replace(text_sequence_name, Placeholder_sequence::create(texture_font_uri(), Sequence_type::text));
    return sequences;
  }
  // The laid-out text sequence needs the text symbol's alignment, angle
  // and offsets, which this symbol does not carry yet.
  return nullptr;
}

void Texture_font_symbol::refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>&,
                                                            std::shared_ptr<Multi_sequence>, double, double, float,
                                                            const Geometry::Point_2D&,
                                                            const std::shared_ptr<Graphic>&) const {}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
