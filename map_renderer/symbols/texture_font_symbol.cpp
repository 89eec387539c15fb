#include "map_renderer/symbols/texture_font_symbol.h"

#include "map_renderer/symbols/symbol_sequence_builder.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::shared_ptr<Texture_font_symbol> Texture_font_symbol::create() {
  return std::make_shared<Texture_font_symbol>(Private_key());
}

std::shared_ptr<Texture_font_symbol> Texture_font_symbol::create(const std::string& text,
                                                                 const Cim_rasterizer::Font_info& font,
                                                                 const Cim_rasterizer::Text_info& text_info) {
  return std::make_shared<Texture_font_symbol>(Private_key(), text, font, text_info);
}

Texture_font_symbol::Texture_font_symbol(Private_key) : Text_symbol(Private_key()) {
  type_ = Symbol_type::texture_font_symbol;
  text_info_.horizontal_alignment = Text_info::Horizontal_alignment::left;
  text_info_.vertical_alignment = Text_info::Vertical_alignment::center;
  text_info_.text_color = Cim_rasterizer::Color_RGBA(0, 0, 0, 255);
  color_ = text_info_.text_color;
}

Texture_font_symbol::Texture_font_symbol(Private_key, const std::string& text, const Cim_rasterizer::Font_info& font,
                                         const Cim_rasterizer::Text_info& text_info)
    : Text_symbol(Private_key(), text, font, text_info) {
  type_ = Symbol_type::texture_font_symbol;
}

Texture_font_symbol::Texture_font_symbol(const Texture_font_symbol& other)
    : Text_symbol(other), font_bound_(other.font_bound_) {}

Texture_font_symbol::~Texture_font_symbol() { font_bound_.reset(); }

Texture_font_symbol& Texture_font_symbol::operator=(const Symbol& other) {
  return assign_as_<Texture_font_symbol>(other);
}

Texture_font_symbol& Texture_font_symbol::operator=(const Texture_font_symbol& other) {
  if (this == &other) return *this;
  Text_symbol::operator=(static_cast<const Text_symbol&>(other));
  font_bound_ = other.font_bound_;
  return *this;
}

std::shared_ptr<Symbol> Texture_font_symbol::clone() const { return std::make_shared<Texture_font_symbol>(*this); }

std::string Texture_font_symbol::texture_font_name() const {
  return symbol_sequence_builder().texture_font_name(*this);
}

std::string Texture_font_symbol::texture_font_uri() const { return symbol_sequence_builder().texture_font_uri(*this); }

bool Texture_font_symbol::bind_texture_font(const std::shared_ptr<Textures_manager>& textures_manager) {
  return symbol_sequence_builder().bind_texture_font(*this, textures_manager);
}

void Texture_font_symbol::set_dirty() {
  font_bound_.reset();
  Symbol::set_dirty();
}

bool Texture_font_symbol::get_unique_name_(std::string&, int) const { return false; }

bool Texture_font_symbol::register_symbol(const std::shared_ptr<Graphic_buffer>& buffer) {
  return symbol_sequence_builder().register_symbol(*this, buffer);
}

bool Texture_font_symbol::unregister_symbol(const std::shared_ptr<Graphic_buffer>&) { return true; }

std::shared_ptr<Multi_sequence> Texture_font_symbol::create_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                                                      double world_width, double, float angle,
                                                                      const Geometry::Point_2D&,
                                                                      const std::shared_ptr<Graphic>& graphic) const {
  return symbol_sequence_builder().create_sequences(*this, buffer, world_width, angle, graphic);
}

void Texture_font_symbol::refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>&,
                                                            std::shared_ptr<Multi_sequence>, double, double, float,
                                                            const Geometry::Point_2D&,
                                                            const std::shared_ptr<Graphic>&) const {}

Geometry::Envelope_2D Texture_font_symbol::measure_text(const std::string& text, double scale) const {
  return symbol_sequence_builder().measure_text(*this, text, scale);
}

std::shared_ptr<HAL::Image_ARGB_32> Texture_font_symbol::get_symbol_data(int&, float&, float&, bool&,
                                                                         Geometry::Point_2D&, Geometry::Point_2D&,
                                                                         float&, float&, int, int) {
  return nullptr;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
