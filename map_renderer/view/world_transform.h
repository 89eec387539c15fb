// Map_renderer::World_transform: the two-way affine mapping between map
// coordinates (units of the map's spatial reference) and display pixels (origin
// at the lower-left corner, y up), with the scale and resolution limits and the
// maximum extent that constrain it. A plain value without a lock: the map
// changes its own under the map lock, frames read copies.
#pragma once

#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "geometry/core/transformation_2d.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

// Invariants after every update_transform:
//   units per pixel = scale ÷ (inches per unit × pixels per inch);
//   display-to-map = R(−rotation) applied to ((p − anchor) × units per pixel),
//   plus the centre; map-to-display is its inverse (all zeros when singular).
class World_transform {
 public:
  // Identity transforms, an empty maximum extent, everything else 0 or false.
  World_transform(double pixels_per_inch, double inches_per_unit);

  // Stores centre and anchor, clamps the centre into the maximum extent when
  // constrain is set (x only without wrap-around), clamps the scale into its
  // bounds whatever constrain says, and recomputes both transforms. Always true.
  bool update_transform(const Geometry::Point_2D& center, const Geometry::Point_2D& anchor, double scale,
                        double rotation, bool constrain);

  // Convert count points from in to out (which may be the same array). False
  // when either is null or before the first update_transform (out untouched).
  bool map_to_display(const Geometry::Point_2D* in, Geometry::Point_2D* out, int count) const;
  bool display_to_map(const Geometry::Point_2D* in, Geometry::Point_2D* out, int count) const;

  const Geometry::Transformation_2D& map_to_display_transform() const { return map_to_display_; }
  const Geometry::Transformation_2D& display_to_map_transform() const { return display_to_map_; }

  // The centre may not leave it; an extent without positive width and height
  // is no limit. The map writes it directly; update_transform applies it.
  const Geometry::Envelope_2D& maximum_extent() const { return maximum_extent_; }
  void set_maximum_extent(const Geometry::Envelope_2D& extent) { maximum_extent_ = extent; }

  // The map point shown at the anchor, and the display point (pixels) it is shown at.
  const Geometry::Point_2D& center() const { return center_; }
  const Geometry::Point_2D& anchor() const { return anchor_; }
  double pixels_per_inch() const { return pixels_per_inch_; }
  double inches_per_unit() const { return inches_per_unit_; }
  // Degrees, positive turns the content counter-clockwise on the display.
  double rotation() const { return rotation_; }
  // Scale denominator (1:scale).
  double scale() const { return scale_; }
  double units_per_pixel() const { return units_per_pixel_; }

  // Largest scale denominator allowed (0: none); larger scales are clamped to it.
  double zoomed_out_scale_bound() const { return zoomed_out_scale_bound_; }
  void set_zoomed_out_scale_bound(double scale) { zoomed_out_scale_bound_ = scale; }
  // Smallest scale denominator allowed (0: none).
  double zoomed_in_scale_bound() const { return zoomed_in_scale_bound_; }
  void set_zoomed_in_scale_bound(double scale) { zoomed_in_scale_bound_ = scale; }
  // The zoomed-out bound as a resolution (0: no limit).
  double maximum_units_per_pixel() const { return maximum_units_per_pixel_; }
  void set_maximum_units_per_pixel(double units) { maximum_units_per_pixel_ = units; }
  // The zoomed-in bound as a resolution; also the floor of the maximum.
  double minimum_units_per_pixel() const { return minimum_units_per_pixel_; }
  void set_minimum_units_per_pixel(double units) { minimum_units_per_pixel_ = units; }
  // The map repeats horizontally: the centre's x is then not clamped.
  bool wrap_around() const { return wrap_around_; }
  void set_wrap_around(bool on) { wrap_around_ = on; }
  // Set by the first update_transform.
  bool valid() const { return valid_; }

 private:
  Geometry::Transformation_2D map_to_display_;
  Geometry::Transformation_2D display_to_map_;
  Geometry::Envelope_2D maximum_extent_;
  Geometry::Point_2D center_;
  Geometry::Point_2D anchor_;
  double pixels_per_inch_;
  double inches_per_unit_;
  double rotation_ = 0;
  double scale_ = 0;
  double zoomed_out_scale_bound_ = 0;
  double zoomed_in_scale_bound_ = 0;
  double units_per_pixel_ = 0;
  double maximum_units_per_pixel_ = 0;
  double minimum_units_per_pixel_ = 0;
  bool wrap_around_ = false;
  bool valid_ = false;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
