// Dash_pattern: the dash, gap, dash … lengths that the walker repeats along a
// path, with the lengths reserved at the ends of a part when the pattern is
// fitted. A plain value type, copied freely; any thread for its own copy.
#pragma once

#include <vector>

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

class Dash_pattern {
 public:
  /// All zero, no values, index 0: call init, reset or set_empty before next_value.
  Dash_pattern() = default;

  /// Replaces the values by |v| of each of `values` (at least 1e-7 with
  /// `clamp_min`); with `double_if_odd` an odd count doubles the length (the
  /// roles of the values swap on every pass). Offsets back to 0, index -1.
  /// Returns whether the length is not 0 (a NaN length counts as not 0).
  bool init(const std::vector<double>& values, bool double_if_odd, bool clamp_min);
  /// Appends `v` unchanged and adds it to the length.
  void add_value(double v);
  /// Multiplies every value, the length and both offsets by `f`.
  void scale(double f);

  /// Requires: not is_empty().
  double first_value() const { return values_.front(); }
  /// Requires: not is_empty().
  double last_value() const { return values_.back(); }
  /// Advances the index cyclically and returns the value there; the first
  /// call after reset gives the first value. Requires: not is_empty().
  double next_value() {
    if (++index_ >= static_cast<int>(values_.size())) index_ = 0;
    return values_[index_];
  }
  void reset() { index_ = -1; }
  /// No values, length and offsets 0, index -1.
  void set_empty();

  double length() const { return length_; }
  int size() const { return static_cast<int>(values_.size()); }
  bool is_empty() const { return values_.empty(); }

  /// Length reserved at each path end of a part when fitting.
  double end_offset() const { return end_offset_; }
  void set_end_offset(double offset) { end_offset_ = offset; }
  /// Length reserved at each control-point end of a part when fitting.
  double control_point_offset() const { return control_point_offset_; }
  void set_control_point_offset(double offset) { control_point_offset_ = offset; }

 private:
  double end_offset_ = 0.0;
  double control_point_offset_ = 0.0;
  std::vector<double> values_;
  // The period: the sum of the values, doubled by init for an odd count.
  double length_ = 0.0;
  // The last value handed out; -1 before the first.
  int index_ = 0;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
