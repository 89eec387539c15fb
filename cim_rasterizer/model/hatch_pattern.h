// Hatch_pattern: parallel lines drawn with a line symbol, which the pattern
// builds from its colour and width (and caches) when none was given.
#pragma once

#include <memory>

#include "cim_rasterizer/model/pattern.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

class Symbol;

class Hatch_pattern : public Pattern {
 public:
  Hatch_pattern() = default;
  Hatch_pattern(Color_RGBA color, double width, double separation, double rotation)
      : color_(color), width_(width), rotation_(rotation), separation_(separation) {}

  Pattern* create_instance() const override { return new Hatch_pattern(); }
  /// Throws std::invalid_argument "not a hatch pattern" for another kind.
  void copy_to(Pattern& target) const override;
  Pattern_type get_pattern_type() const override { return Pattern_type::hatch; }

  using Pattern::get_color;
  Color_RGBA get_color() const { return color_; }
  /// A different colour drops the cached line symbol; an equal one changes
  /// nothing.
  void set_color(Color_RGBA color);
  double get_width() const { return width_; }
  /// A different width (NaN always counts as one) drops the cached line symbol.
  void set_width(double width);
  /// The explicit line symbol (possibly empty); the cache is not touched.
  const std::shared_ptr<Symbol>& get_line_symbol() const { return line_symbol_; }
  void set_line_symbol(std::shared_ptr<Symbol> symbol) { line_symbol_ = std::move(symbol); }
  /// The explicit line symbol; else the cached one; else a new symbol of one
  /// stroke layer (the width and colour, Butt caps, Miter joins), cached.
  std::shared_ptr<Symbol> line_symbol();
  /// The symbol line_symbol() built last, possibly empty.
  const std::shared_ptr<Symbol>& get_cached_line_symbol() const { return cached_line_symbol_; }

  /// Degrees.
  double get_rotation() const { return rotation_; }
  void set_rotation(double rotation) { rotation_ = rotation; }
  /// Points between neighbouring lines.
  double get_separation() const { return separation_; }
  void set_separation(double separation) { separation_ = separation; }
  /// Points, shifting the line grid.
  double get_offset_x() const { return offset_x_; }
  void set_offset_x(double offset) { offset_x_ = offset; }
  double get_offset_y() const { return offset_y_; }
  void set_offset_y(double offset) { offset_y_ = offset; }

 private:
  Color_RGBA color_;
  double width_ = 0;
  std::shared_ptr<Symbol> line_symbol_;
  double rotation_ = 0;
  double separation_ = 0;
  double offset_x_ = 0;
  double offset_y_ = 0;
  // Follows the colour and the width: dropped when either really changes.
  std::shared_ptr<Symbol> cached_line_symbol_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
