// Texture_pattern: a marker used as a texture (made by the layer optimizer and
// by picture fills; no JSON form).
#pragma once

#include <memory>

#include "cim_rasterizer/model/pattern.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

class Marker;

class Texture_pattern : public Pattern {
 public:
  Texture_pattern() = default;
  Texture_pattern(std::shared_ptr<Marker> marker, double angle) : marker_(std::move(marker)), angle_(angle) {}

  Pattern* create_instance() const override { return new Texture_pattern(); }
  /// Throws std::invalid_argument "not a texture pattern" for another kind.
  void copy_to(Pattern& target) const override;
  Pattern_type get_pattern_type() const override { return Pattern_type::texture; }

  const std::shared_ptr<Marker>& get_marker() const { return marker_; }
  void set_marker(std::shared_ptr<Marker> marker) { marker_ = std::move(marker); }
  /// Degrees, added to the current rotation when the texture is drawn.
  double get_angle() const { return angle_; }
  void set_angle(double angle) { angle_ = angle; }

 private:
  std::shared_ptr<Marker> marker_;
  double angle_ = 0;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
