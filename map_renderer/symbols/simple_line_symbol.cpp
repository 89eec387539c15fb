#include "map_renderer/symbols/simple_line_symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::shared_ptr<Simple_line_symbol> Simple_line_symbol::create() {
  return std::make_shared<Simple_line_symbol>(Private_key());
}

Simple_line_symbol::Simple_line_symbol(Private_key)
    : Line_symbol(Symbol_type::simple_line_symbol, Cim_rasterizer::Color_RGBA(255, 0, 0, 255), 1.0f) {}

Simple_line_symbol::~Simple_line_symbol() = default;

std::shared_ptr<Symbol> Simple_line_symbol::clone() const { return std::make_shared<Simple_line_symbol>(*this); }

Simple_line_symbol& Simple_line_symbol::operator=(const Simple_line_symbol& other) {
  if (this == &other) return *this;
  Line_symbol::operator=(other);
  style_ = other.style_;
  scale_dependent_ = other.scale_dependent_;
  set_dirty();
  return *this;
}

void Simple_line_symbol::set_style(Simple_line_symbol_style style) {
  if (style == style_) return;
  style_ = style;
  scale_dependent_ = style != Simple_line_symbol_style::null;
  set_dirty();
}

float Simple_line_symbol::width_pixels() const {
  return style_ == Simple_line_symbol_style::null ? 1.0f : Line_symbol::width_pixels();
}

int Simple_line_symbol::width_sub_pixels() const {
  return style_ == Simple_line_symbol_style::null ? 1 : Line_symbol::width_sub_pixels();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
