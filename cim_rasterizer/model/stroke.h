// Stroke: how a stroke layer draws lines: width, colour or pattern, caps,
// joins and the rest. Plain class held through std::shared_ptr by its layer;
// a copy shares none of the pattern, marker or cached pattern. No locks.
#pragma once

#include <cstdint>
#include <memory>

#include "cim_rasterizer/model/symbol_layer.h"
#include "cim_rasterizer/properties/color_rgba.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

class Marker;
class Pattern;

class Stroke {
 public:
  /// Width 0, transparent black, Round caps and joins, miter limit 10,
  /// alignment 2 (Center), 3D line style 0, pattern follows stroke.
  Stroke() = default;
  Stroke(double width, Color_RGBA color, Cap_type cap, Join_type join);
  /// The colour follows a solid pattern (set_pattern).
  Stroke(double width, std::shared_ptr<Pattern> pattern, Cap_type cap, Join_type join);
  explicit Stroke(std::shared_ptr<Marker> marker);
  /// Plain members copied; the pattern, marker and cached pattern cloned.
  Stroke(const Stroke& other);
  Stroke& operator=(const Stroke&) = delete;
  ~Stroke();

  /// A copy (copy constructor) owned by the caller.
  Stroke* clone() const { return new Stroke(*this); }

  /// Points.
  double get_width() const { return width_; }
  void set_width(double width) { width_ = width; }
  Color_RGBA get_color() const { return color_; }
  /// A different colour drops the cached pattern; an equal one changes nothing.
  void set_color(const Color_RGBA& color);
  Cap_type get_cap_type() const { return cap_type_; }
  void set_cap_type(Cap_type cap) { cap_type_ = cap; }
  Join_type get_join_type() const { return join_type_; }
  void set_join_type(Join_type join) { join_type_ = join; }
  double get_miter_limit() const { return miter_limit_; }
  void set_miter_limit(double limit) { miter_limit_ = limit; }
  /// s_stroke_alignments.
  int get_alignment() const { return alignment_; }
  void set_alignment(int alignment) { alignment_ = alignment; }
  /// s_line_style_3D.
  int get_line_style_3D() const { return line_style_3D_; }
  void set_line_style_3D(int style) { line_style_3D_ = style; }
  /// The explicit pattern, possibly empty.
  const std::shared_ptr<Pattern>& get_pattern() const { return pattern_; }
  /// Stores pattern (empty clears it); a solid pattern also sets the colour.
  void set_pattern(std::shared_ptr<Pattern> pattern);
  bool get_pattern_follows_stroke() const { return pattern_follows_stroke_; }
  void set_pattern_follows_stroke(bool follows) { pattern_follows_stroke_ = follows; }
  /// A marker image drawn as the stroke's texture (the layer optimizer's).
  const std::shared_ptr<Marker>& get_marker() const { return marker_; }
  void set_marker(std::shared_ptr<Marker> marker) { marker_ = std::move(marker); }

  /// The pattern if one is set; else the cached solid pattern of the colour,
  /// made on the first call after the colour last changed. The reference
  /// holds until the pattern or the colour changes.
  const std::shared_ptr<Pattern>& pattern();
  /// What pattern()->get_color gives, without making the cached pattern, so
  /// that helpers on several threads may draw one stroke at once: the
  /// explicit pattern's colour, false for a pattern that is not solid
  /// (color unchanged); else the stroke's colour.
  bool get_pattern_color(Color_RGBA& color) const;

 private:
  double width_ = 0;
  Color_RGBA color_;
  Cap_type cap_type_ = Cap_type::round;
  Join_type join_type_ = Join_type::round;
  double miter_limit_ = 10;
  int alignment_ = 2;
  int line_style_3D_ = 0;
  std::shared_ptr<Pattern> pattern_;
  bool pattern_follows_stroke_ = true;
  std::shared_ptr<Marker> marker_;
  // Follows the colour: dropped when it changes.
  std::shared_ptr<Pattern> cached_pattern_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
