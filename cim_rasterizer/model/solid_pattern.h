// Solid_pattern: one colour.
#pragma once

#include "cim_rasterizer/model/pattern.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

class Solid_pattern : public Pattern {
 public:
  /// Transparent black.
  Solid_pattern() = default;
  explicit Solid_pattern(Color_RGBA color) : color_(color) {}

  Pattern* create_instance() const override { return new Solid_pattern(); }
  /// Throws std::invalid_argument "not a solid pattern" for another kind.
  void copy_to(Pattern& target) const override;
  Pattern_type get_pattern_type() const override { return Pattern_type::solid; }

  using Pattern::get_color;
  Color_RGBA get_color() const { return color_; }
  void set_color(Color_RGBA color) { color_ = color; }

 private:
  Color_RGBA color_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
