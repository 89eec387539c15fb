// Simple_marker: a circle or a square with a fill and an outline.
#pragma once

#include "cim_rasterizer/model/marker.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

class Simple_marker : public Marker {
 public:
  Marker* create_instance() const override { return new Simple_marker(); }
  /// Throws std::invalid_argument "not a simple marker" for another kind.
  void copy_to(Marker& target) const override;
  Marker_type get_marker_type() const override { return Marker_type::simple; }
  /// The box of half side (size + outline width) / 2, rotated, moved by the
  /// offset.
  Geometry::Envelope_2D get_envelope() const override;
  double get_resize_factor() const override { return 1.0; }
  /// With an outline (width > 0): its colour when visible. Without one: the
  /// fill colour, unless the outline colour is invisible.
  bool get_border_color(Color_RGBA& color) const override;

  Color_RGBA get_fill_color() const { return fill_color_; }
  void set_fill_color(Color_RGBA color) { fill_color_ = color; }
  Color_RGBA get_outline_color() const { return outline_color_; }
  void set_outline_color(Color_RGBA color) { outline_color_ = color; }
  double get_outline_width() const { return outline_width_; }
  void set_outline_width(double width) { outline_width_ = width; }
  /// s_simple_marker_type: 0 circle, 1 square.
  int get_simple_marker_type() const { return simple_marker_type_; }
  void set_simple_marker_type(int type) { simple_marker_type_ = type; }

 private:
  Color_RGBA fill_color_;
  Color_RGBA outline_color_;
  double outline_width_ = 0;
  int simple_marker_type_ = 0;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
