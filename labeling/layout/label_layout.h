// Label layout: from a label family, a Label_position and a geometry part to
// the label's baseline (Layout_spec, pixels at scale 1 around an anchor in
// map units), its Render_position_ (what the label layer draws) and its
// Footprint (what it covers on the map, map units). Pure functions of their
// arguments, apart from the part's label-point cache; label update thread.
#pragma once

#include <cmath>
#include <cstdint>

#include "geometry/core/point_2d.h"
#include "labeling/classes/label_class.h"
#include "labeling/placement/footprint.h"
#include "labeling/placement/points.h"
#include "labeling/placement/render_position.h"

namespace Kaldo_pelltide {
namespace Labeling {

class Label_family;

// Where a label's baseline lies relative to its anchor.
struct Layout_spec {
  // How the box sits along and across the baseline (point and polygon
  // labels only).
  enum Along : std::int32_t { along_from_start = 0, along_centred = 1, along_to_end = 2 };
  enum Vertical : std::int32_t { bottom_on_baseline = 0, centred_on_baseline = 1, top_on_baseline = 2 };

  // The point of the feature the label is attached to, map units.
  Geometry::Point_2D anchor;
  // The baseline, pixels relative to the anchor: its direction is the
  // label's, its length the label's width.
  Geometry::Point_2D start;
  Geometry::Point_2D end;
  std::int32_t along = along_from_start;
  std::int32_t vertical = bottom_on_baseline;

  // |end - start|, computed on first use unless set.
  double length() const {
    if (length_ == -1.0) length_ = std::hypot(start.x - end.x, start.y - end.y);
    return length_;
  }
  void set_length(double length) { length_ = length; }
  // The unit direction of the baseline; (0, 0) when start equals end.
  Geometry::Point_2D get_angle() const {
    if (same_point(start, end)) return Geometry::Point_2D(0, 0);
    const double len = length();
    return Geometry::Point_2D((end.x - start.x) / len, (end.y - start.y) / len);
  }

 private:
  // -1 until computed or set.
  mutable double length_ = -1.0;
};

// Lays out the label for part at position p; fraction (0 start to 1 end of
// the line) places the three Along positions. Requires: part has a point.
void calc_layout_spec(const Label_family& f, Label_position p, double fraction, const Points& part, Layout_spec& out);
// The same at the middle of the part's longest segment for line positions.
void calc_layout_spec(const Label_family& f, Label_position p, const Points& part, Layout_spec& out);
// The render position of a layout under the display rotation (cos, sin);
// line labels are turned to read left to right.
void calc_layout(const Label_family& f, const Layout_spec& spec, const Geometry::Point_2D& rotation, Label_position p,
                 Render_position_& out);
// The footprint of a render position at scale (map units per pixel),
// normalised into a wrapping world (wrap_width > 0).
void calc_footprint(const Label_family& f, double scale, double wrap_width, const Geometry::Point_2D& rotation,
                    const Render_position_& rp, Footprint& out);
void calc_footprint(const Geometry::Point_2D& size, const Geometry::Point_2D& origin, double scale, double wrap_width,
                    const Geometry::Point_2D& rotation, const Render_position_& rp, Footprint& out);

// Zeroes d.y when |d.y| < tolerance, else d.x when |d.x| < tolerance.
void snap_to_axis(Geometry::Point_2D& d, double tolerance);
// Turns d around when d.x < threshold; returns whether it did.
bool snap_to_left_to_right(Geometry::Point_2D& d, double threshold);

}  // namespace Labeling
}  // namespace Kaldo_pelltide
