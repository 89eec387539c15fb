/*
 * Keeps a stroke's colour and its optional explicit pattern in step, and makes a solid pattern
 * from the colour when none is set. The cached pattern depends on the colour alone, so a colour
 * change must go through set_color, which drops it. pattern() may write that cache, while
 * get_pattern_color only reads.
 */
#include "cim_rasterizer/model/stroke.h"

#include "cim_rasterizer/model/marker.h"
#include "cim_rasterizer/model/solid_pattern.h"
#include "cim_rasterizer/properties/property.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

Stroke::Stroke(double width, Color_RGBA color, Cap_type cap, Join_type join)
    : width_(width), color_(color), cap_type_(cap), join_type_(join) {}

Stroke::Stroke(double width, std::shared_ptr<Pattern> pattern, Cap_type cap, Join_type join)
    : width_(width), cap_type_(cap), join_type_(join) {
  // Going through set_pattern lets a solid pattern give the stroke its colour, which the
  // initialiser list leaves at the default.
  set_pattern(std::move(pattern));
}

Stroke::Stroke(std::shared_ptr<Marker> marker) : marker_(std::move(marker)) {}

Stroke::Stroke(const Stroke& other)
    : width_(other.width_),
      color_(other.color_),
      cap_type_(other.cap_type_),
      join_type_(other.join_type_),
      miter_limit_(other.miter_limit_),
      alignment_(other.alignment_),
      line_style_3D_(other.line_style_3D_),
      pattern_(clone_or_empty(other.pattern_)),
      pattern_follows_stroke_(other.pattern_follows_stroke_),
      marker_(clone_or_empty(other.marker_)),
      cached_pattern_(clone_or_empty(other.cached_pattern_)) {}

Stroke::~Stroke() = default;

void Stroke::set_color(const Color_RGBA& color) {
  if (color != color_) {
    color_ = color;
    cached_pattern_.reset();
  }
}

void Stroke::set_pattern(std::shared_ptr<Pattern> pattern) {
  pattern_ = std::move(pattern);
  // Only a solid pattern has a colour to follow; any other leaves the colour,
  // which matters again only once the pattern is cleared.
  Color_RGBA solid;
  // After a solid red pattern the colour is red, and it stays red when set_pattern is next called
  // with an empty pointer.
  if (pattern_ && pattern_->get_color(solid))
    set_color(solid);
}

const std::shared_ptr<Pattern>& Stroke::pattern() {
  if (pattern_)
    return pattern_;
  if (!cached_pattern_)
    cached_pattern_ = std::make_shared<Solid_pattern>(color_);
  return cached_pattern_;
}

bool Stroke::get_pattern_color(Color_RGBA& color) const {
  if (pattern_)
    return pattern_->get_color(color);
  color = color_;
  return true;
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
