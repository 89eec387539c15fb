// Render_position: where a placed label is drawn, as the label layer reads
// it; Render_position_ holds what the layout computes. Plain values, used on
// the label update thread and read by the label layer while it is called.
#pragma once

#include <cmath>

#include "common/numeric_constants.h"
#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Labeling {

class Render_position {
 public:
  virtual ~Render_position() = default;
  // The point on the feature the label is attached to, in map units.
  virtual const Geometry::Point_2D& feature_anchor() const = 0;
  // The label's offset from the anchor, in pixels at scale 1.
  virtual const Geometry::Point_2D& offset() const = 0;
  // The label's direction as a unit vector.
  virtual const Geometry::Point_2D& angle() const = 0;
  // The direction in degrees, clockwise.
  virtual double angle_deg() const = 0;
  // True when the angle is in map space (turns with the map), false when it
  // is relative to the screen.
  virtual bool align_to_map() const = 0;
};

class Render_position_ final : public Render_position {
 public:
  const Geometry::Point_2D& feature_anchor() const override { return anchor_; }
  const Geometry::Point_2D& offset() const override { return offset_; }
  const Geometry::Point_2D& angle() const override { return angle_; }
  double angle_deg() const override { return -std::atan2(angle_.y, angle_.x) * Common::degrees_per_radian; }
  bool align_to_map() const override { return align_to_map_; }

  void set_feature_anchor(const Geometry::Point_2D& anchor) { anchor_ = anchor; }
  void set_offset(const Geometry::Point_2D& offset) { offset_ = offset; }
  void set_angle(const Geometry::Point_2D& angle) { angle_ = angle; }
  void set_align_to_map(bool align) { align_to_map_ = align; }

 private:
  Geometry::Point_2D anchor_{0, 0};
  Geometry::Point_2D offset_{0, 0};
  Geometry::Point_2D angle_{1, 0};
  bool align_to_map_ = false;
};

}  // namespace Labeling
}  // namespace Kaldo_pelltide
