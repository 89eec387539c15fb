/*
 * Keeps a text layer's own parameters together with the font and text values derived from them.
 * The setters for style name, fill symbol, direction and height update both sides, so assigning
 * those fields directly would leave the derived values behind. The alignment setters write only
 * the derived side.
 */
#include "cim_rasterizer/model/text_layer.h"

#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/symbol_colors.h"
#include "cim_rasterizer/properties/property.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

void Text_layer::copy_to(Symbol_layer& target) const {
  check_same_type_(target, "not a text layer");
  auto& copy = static_cast<Text_layer&>(target);
  if (&copy == this)
    return;
  Symbol_layer::copy_to(copy);
  Boxed_layer::copy_to(copy);
  copy.identifier_ = identifier_;
  copy.text_ = text_;
  copy.set_font_style_name(font_style_name_);
  // The symbol is cloned, so later changes to one layer's fill symbol don't reach the other.
  copy.set_fill_symbol(clone_or_empty(fill_symbol_));
  copy.text_case_ = text_case_;
  copy.set_text_direction(text_direction_);
  copy.set_height(height_);
  copy.letter_width_ = letter_width_;
  copy.line_gap_ = line_gap_;
  copy.word_spacing_ = word_spacing_;
  copy.letter_spacing_ = letter_spacing_;
  copy.x_offset_ = x_offset_;
  copy.y_offset_ = y_offset_;
  copy.angle_ = angle_;
  // What the setters derived gives way to this layer's own parameters, so the
  // copy ends equal to this layer.
  copy.font_ = font_;
  copy.text_info_ = text_info_;
}

void Text_layer::set_font_style_name(const std::string& name) {
  font_style_name_ = name;
  // Names are matched exactly; any other name adds no flag.
  if (name == "Bold")
    font_.style_flags |= Font_info::k_bold;
  else if (name == "Italic")
    font_.style_flags |= Font_info::k_italic;
  else if (name == "Bold Italic")
    font_.style_flags |= Font_info::k_bold | Font_info::k_italic;
}

void Text_layer::set_fill_symbol(const std::shared_ptr<Symbol>& symbol) {
  fill_symbol_ = symbol;
  // Colours and width are read now, so a later change inside symbol needs another call. Without a
  // symbol the text becomes opaque black with a transparent outline of width 0.
  text_info_.text_color = color_from_fill_symbol(symbol);
  double width = 0;
  outline_info_from_fill_symbol(symbol, text_info_.outline_color, width);
  text_info_.outline_width = to_float_saturated(width);
}

void Text_layer::set_text_direction(Text_direction direction) {
  text_direction_ = direction;
  text_info_.right_to_left = direction == Text_direction::RTL;
}

void Text_layer::set_height(double height) {
  height_ = height;
  font_.size = to_float_saturated(height);
}

void Text_layer::set_text_horizontal_alignment(Text_horizontal_alignment alignment) {
  const auto value = static_cast<std::int32_t>(alignment);
  // The number is carried over, 2 becoming right; a value outside 0 to 3 leaves the alignment as
  // it was.
  if (value >= 0 && value <= 3)
    text_info_.horizontal_alignment = static_cast<Text_info::Horizontal_alignment>(value);
}

void Text_layer::set_text_vertical_alignment(Text_vertical_alignment alignment) {
  // Mapped by name because the numbers differ: baseline is 2 here but 3 in Text_info, where 2
  // means top. An unlisted value changes nothing.
  switch (alignment) {
    case Text_vertical_alignment::top:
      text_info_.vertical_alignment = Text_info::Vertical_alignment::top;
      break;
    case Text_vertical_alignment::center:
      text_info_.vertical_alignment = Text_info::Vertical_alignment::center;
      break;
    case Text_vertical_alignment::baseline:
      text_info_.vertical_alignment = Text_info::Vertical_alignment::baseline;
      break;
    case Text_vertical_alignment::bottom:
      text_info_.vertical_alignment = Text_info::Vertical_alignment::bottom;
      break;
  }
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
