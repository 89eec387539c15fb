/*
 * Builds an affine mapping from display pixels to map units out of centre, anchor, scale and
 * rotation, and inverts it for the way back. update_transform is the one place that computes both,
 * so they stay a matching pair. The conversions refuse to work until it has run once.
 */
#include "map_renderer/view/world_transform.h"

#include <algorithm>

#include "common/numeric_constants.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// The loop the benchmark holds against a hand-written one: the six
// coefficients in locals, no call per point.
void apply(const Geometry::Transformation_2D& t, const Geometry::Point_2D* in, Geometry::Point_2D* out, int count) {
  const double xx = t.xx, xy = t.xy, xd = t.xd, yx = t.yx, yy = t.yy, yd = t.yd;
  for (int i = 0; i < count; ++i) {
    // Both inputs are read before either output is written, which lets in and out be the same
    // array.
    const double x = in[i].x, y = in[i].y;
    out[i].x = xx * x + xy * y + xd;
    out[i].y = yx * x + yy * y + yd;
  }
}

}  // namespace

World_transform::World_transform(double pixels_per_inch, double inches_per_unit)
    : map_to_display_(1, 0, 0, 0, 1, 0),
      display_to_map_(1, 0, 0, 0, 1, 0),
      pixels_per_inch_(pixels_per_inch),
      inches_per_unit_(inches_per_unit) {}

bool World_transform::update_transform(const Geometry::Point_2D& center, const Geometry::Point_2D& anchor, double scale,
                                       double rotation, bool constrain) {
  center_ = center;
  anchor_ = anchor;
  const Geometry::Envelope_2D& e = maximum_extent_;
  // An extent without width or height fails this test and limits nothing.
  if (constrain && e.xmax > e.xmin && e.ymax > e.ymin) {
    if (!wrap_around_) center_.x = std::min(std::max(center_.x, e.xmin), e.xmax);
    center_.y = std::min(std::max(center_.y, e.ymin), e.ymax);
  }
  // Applies even when constrain is false. A bound of 0 is skipped.
  if (zoomed_out_scale_bound_ > 0 && scale > zoomed_out_scale_bound_) {
    scale = zoomed_out_scale_bound_;
  } else if (zoomed_in_scale_bound_ > 0 && scale < zoomed_in_scale_bound_) {
    scale = zoomed_in_scale_bound_;
  }
  scale_ = scale;
  rotation_ = rotation;
  const double u = scale / (inches_per_unit_ * pixels_per_inch_);
  units_per_pixel_ = u;

  // Puts the anchor at zero first, so the turn is about the anchor. The centre is added after the
  // rotation; added earlier, it would be turned too.
  display_to_map_ = Geometry::Transformation_2D(u, 0, -anchor_.x * u, 0, u, -anchor_.y * u);
  display_to_map_.rotate(-rotation * Common::radians_per_degree);
  display_to_map_.xd += center_.x;
  display_to_map_.yd += center_.y;
  map_to_display_ = display_to_map_;
  map_to_display_.invert();
  valid_ = true;
  return true;
}

bool World_transform::map_to_display(const Geometry::Point_2D* in, Geometry::Point_2D* out, int count) const {
  if (in == nullptr || out == nullptr) return false;
  if (!valid_) return false;
  apply(map_to_display_, in, out, count);
  return true;
}

bool World_transform::display_to_map(const Geometry::Point_2D* in, Geometry::Point_2D* out, int count) const {
  if (in == nullptr || out == nullptr) return false;
  if (!valid_) return false;
  apply(display_to_map_, in, out, count);
  return true;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
