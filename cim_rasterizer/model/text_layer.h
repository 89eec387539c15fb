// Text_layer (type 3): draws a text. Keeps the font and text parameters the
// traversal hands to the primitives in step with its members through the
// setters below.
#pragma once

#include <memory>
#include <string>

#include "cim_rasterizer/model/symbol_layer.h"
#include "cim_rasterizer/model/text_info.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

class Symbol;

class Text_layer : public Symbol_layer, public Boxed_layer {
 public:
  Symbol_layer* create_instance() const override { return new Text_layer(); }
  /// Throws std::invalid_argument "not a text layer" for another type.
  void copy_to(Symbol_layer& target) const override;
  Symbol_layer_type get_symbol_layer_type() const override { return Symbol_layer_type::text; }

  /// Assigned by a parent group.
  const std::string& get_identifier() const { return identifier_; }
  void set_identifier(const std::string& identifier) { identifier_ = identifier; }
  const std::string& get_text() const { return text_; }
  void set_text(const std::string& text) { text_ = text; }
  const std::string& get_font_style_name() const { return font_style_name_; }
  /// "Bold", "Italic" and "Bold Italic" (exactly) add the bold and italic
  /// flags to the font; no name clears a flag.
  void set_font_style_name(const std::string& name);
  /// The symbol filling the glyphs, possibly empty.
  const std::shared_ptr<Symbol>& get_fill_symbol() const { return fill_symbol_; }
  /// Also takes the text colour from the symbol's fill colour and the outline
  /// colour and width from its outline.
  void set_fill_symbol(const std::shared_ptr<Symbol>& symbol);
  /// s_text_case.
  int get_text_case() const { return text_case_; }
  void set_text_case(int text_case) { text_case_ = text_case; }
  Text_direction get_text_direction() const { return text_direction_; }
  /// Also sets the right-to-left flag of the text parameters (RTL only).
  void set_text_direction(Text_direction direction);
  /// Points.
  double get_height() const { return height_; }
  /// Also sets the font size.
  void set_height(double height);
  double get_letter_width() const { return letter_width_; }
  void set_letter_width(double width) { letter_width_ = width; }
  double get_line_gap() const { return line_gap_; }
  void set_line_gap(double gap) { line_gap_ = gap; }
  double get_word_spacing() const { return word_spacing_; }
  void set_word_spacing(double spacing) { word_spacing_ = spacing; }
  double get_letter_spacing() const { return letter_spacing_; }
  void set_letter_spacing(double spacing) { letter_spacing_ = spacing; }
  double get_x_offset() const { return x_offset_; }
  void set_x_offset(double offset) { x_offset_ = offset; }
  double get_y_offset() const { return y_offset_; }
  void set_y_offset(double offset) { y_offset_ = offset; }
  /// Degrees.
  double get_angle() const { return angle_; }
  void set_angle(double angle) { angle_ = angle; }

  /// Values 0–3 are stored as they are; any other changes nothing.
  void set_text_horizontal_alignment(Text_horizontal_alignment alignment);
  /// Top → top, Center → center, Baseline → baseline, Bottom → bottom of the
  /// text parameters' own order; any other value changes nothing.
  void set_text_vertical_alignment(Text_vertical_alignment alignment);

  /// What the traversal hands to the primitives. The family and the
  /// underline and strike-through flags are set here directly.
  const Font_info& get_font() const { return font_; }
  Font_info& get_font() { return font_; }
  const Text_info& get_text_info() const { return text_info_; }
  Text_info& get_text_info() { return text_info_; }

 private:
  std::string identifier_;
  std::string text_;
  std::string font_style_name_;
  std::shared_ptr<Symbol> fill_symbol_;
  int text_case_ = 0;
  Text_direction text_direction_ = Text_direction::LTR;
  double height_ = 10;
  double letter_width_ = 100;
  double line_gap_ = 0;
  double word_spacing_ = 0;
  double letter_spacing_ = 0;
  double x_offset_ = 0;
  double y_offset_ = 0;
  double angle_ = 0;
  Font_info font_;
  Text_info text_info_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
