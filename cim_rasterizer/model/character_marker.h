// Character_marker: one glyph of a font, filled and outlined by a symbol.
#pragma once

#include <memory>
#include <string>

#include "cim_rasterizer/model/marker.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

class Symbol;

class Character_marker : public Marker {
 public:
  Marker* create_instance() const override { return new Character_marker(); }
  /// Throws std::invalid_argument "not a character marker" for another kind.
  void copy_to(Marker& target) const override;
  Marker_type get_marker_type() const override { return Marker_type::character; }
  /// (−x scale · size/2, −size/2, x scale · size/2, size/2), rotated, moved by
  /// the offset.
  Geometry::Envelope_2D get_envelope() const override;
  double get_resize_factor() const override { return 1.0; }
  /// Always false, color untouched.
  bool get_border_color(Color_RGBA& color) const override;

  const std::string& get_font_family_name() const { return font_family_name_; }
  void set_font_family_name(const std::string& name) { font_family_name_ = name; }
  const std::string& get_font_style_name() const { return font_style_name_; }
  void set_font_style_name(const std::string& name) { font_style_name_ = name; }
  int get_character_index() const { return character_index_; }
  void set_character_index(int index) { character_index_ = index; }
  /// How the glyph is filled and outlined, possibly empty.
  const std::shared_ptr<Symbol>& get_symbol() const { return symbol_; }
  void set_symbol(std::shared_ptr<Symbol> symbol) { symbol_ = std::move(symbol); }
  double get_scale_x() const { return scale_x_; }
  void set_scale_x(double scale) { scale_x_ = scale; }
  double get_depth_3D() const { return depth_3D_; }
  void set_depth_3D(double depth) { depth_3D_ = depth; }
  bool get_vertical_orientation_3D() const { return vertical_orientation_3D_; }
  void set_vertical_orientation_3D(bool vertical) { vertical_orientation_3D_ = vertical; }

 private:
  std::string font_family_name_;
  std::string font_style_name_;
  int character_index_ = 33;
  std::shared_ptr<Symbol> symbol_;
  double scale_x_ = 1.0;
  double depth_3D_ = 1.0;
  bool vertical_orientation_3D_ = true;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
