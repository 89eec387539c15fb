// Tiled_pattern: an image (a data URI, as picture markers read it) tiled
// over the area.
#pragma once

#include <string>
#include <vector>

#include "cim_rasterizer/model/pattern.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

class Tiled_pattern : public Pattern {
 public:
  Pattern* create_instance() const override { return new Tiled_pattern(); }
  /// Throws std::invalid_argument "not a tiled pattern" for another kind.
  void copy_to(Pattern& target) const override;
  Pattern_type get_pattern_type() const override { return Pattern_type::tiled; }

  const std::string& get_url() const { return url_; }
  void set_url(const std::string& url) { url_ = url; }
  double get_offset_x() const { return offset_x_; }
  void set_offset_x(double offset) { offset_x_ = offset; }
  double get_offset_y() const { return offset_y_; }
  void set_offset_y(double offset) { offset_y_ = offset; }
  /// Degrees.
  double get_rotation() const { return rotation_; }
  void set_rotation(double rotation) { rotation_ = rotation; }
  double get_scale_x() const { return scale_x_; }
  void set_scale_x(double scale) { scale_x_ = scale; }
  /// Points.
  double get_height() const { return height_; }
  void set_height(double height) { height_ = height; }
  double get_shear_x() const { return shear_x_; }
  void set_shear_x(double shear) { shear_x_ = shear; }
  double get_shear_y() const { return shear_y_; }
  void set_shear_y(double shear) { shear_y_ = shear; }
  /// s_texture_filter.
  int get_texture_filter() const { return texture_filter_; }
  void set_texture_filter(int filter) { texture_filter_ = filter; }
  /// s_tiled_pattern_wrap_mode.
  int get_wrap_x() const { return wrap_x_; }
  void set_wrap_x(int mode) { wrap_x_ = mode; }
  int get_wrap_y() const { return wrap_y_; }
  void set_wrap_y(int mode) { wrap_y_ = mode; }
  /// (old colour, new colour) pairs, in order.
  const std::vector<Color_substitution>& get_color_substitutions() const { return color_substitutions_; }
  void set_color_substitutions(std::vector<Color_substitution> substitutions) {
    color_substitutions_ = std::move(substitutions);
  }
  Color_RGBA get_tint_color() const { return tint_color_; }
  void set_tint_color(Color_RGBA color) { tint_color_ = color; }
  double get_texture_color_mix_ratio() const { return texture_color_mix_ratio_; }
  void set_texture_color_mix_ratio(double ratio) { texture_color_mix_ratio_ = ratio; }

 private:
  std::string url_;
  double offset_x_ = 0;
  double offset_y_ = 0;
  double rotation_ = 0;
  double scale_x_ = 1.0;
  double height_ = 10.0;
  double shear_x_ = 0;
  double shear_y_ = 0;
  int texture_filter_ = 0;
  int wrap_x_ = 0;
  int wrap_y_ = 0;
  std::vector<Color_substitution> color_substitutions_;
  Color_RGBA tint_color_;
  double texture_color_mix_ratio_ = 0;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
