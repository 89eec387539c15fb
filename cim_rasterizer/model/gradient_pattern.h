// Gradient_pattern: gradient parameters without colours (the colour ramp is
// not modelled).
#pragma once

#include "cim_rasterizer/model/pattern.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

// Plain values with no checks: the setters store what they get, so a negative interval or a NaN
// angle comes back unchanged.
class Gradient_pattern : public Pattern {
 public:
  // The new object starts from the defaults below, not from this object's values; copy_to carries
  // those over.
  Pattern* create_instance() const override { return new Gradient_pattern(); }
  /// Throws std::invalid_argument "not a gradient pattern" for another kind.
  void copy_to(Pattern& target) const override;
  // convert_fill_layer tests this tag and returns an empty pointer for a gradient, so no texture
  // is made from it.
  Pattern_type get_pattern_type() const override { return Pattern_type::gradient; }

  double get_angle() const { return angle_; }
  void set_angle(double angle) { angle_ = angle; }
  /// s_gradient_pattern_method.
  int get_gradient_method() const { return gradient_method_; }
  void set_gradient_method(int method) { gradient_method_ = method; }
  double get_gradient_size() const { return gradient_size_; }
  void set_gradient_size(double size) { gradient_size_ = size; }
  /// s_gradient_pattern_size_units.
  int get_gradient_size_units() const { return gradient_size_units_; }
  void set_gradient_size_units(int units) { gradient_size_units_ = units; }
  /// s_gradient_pattern_type.
  int get_gradient_type() const { return gradient_type_; }
  void set_gradient_type(int type) { gradient_type_ = type; }
  int get_interval() const { return interval_; }
  void set_interval(int interval) { interval_ = interval; }

 private:
  // These defaults hold until a setter or copy_to runs; a field added here must be added to
  // copy_to too, or copies lose its value.
  double angle_ = 90.0;
  int gradient_method_ = 0;
  double gradient_size_ = 75.0;
  int gradient_size_units_ = 1;
  int gradient_type_ = 0;
  int interval_ = 5;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
