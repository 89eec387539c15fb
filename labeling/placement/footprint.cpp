/*
 * Answers whether a label's rectangle meets another shape in a world that may wrap, and whether it
 * fits the view. Bounds are compared first and settle axis-aligned rectangles, which fill their
 * bounds; rotated ones go on to the corner tests of Rect. At the seam one shape is moved by one
 * world width and compared again. A single move suffices for footprints that went through
 * normalize_for_wrap_around_, because these can reach past the seam on the west side alone.
 */
#include "labeling/placement/footprint.h"

namespace Kaldo_pelltide {
namespace Labeling {

namespace {

// Counter-clockwise from the lower left corner (y up): the edge tests of Rect take the left of
// each edge as the inside.
Rect rect_of_(const Geometry::Envelope_2D& e) {
  Rect r;
  r.c0 = Geometry::Point_2D(e.xmin, e.ymin);
  r.c1 = Geometry::Point_2D(e.xmax, e.ymin);
  r.c2 = Geometry::Point_2D(e.xmax, e.ymax);
  r.c3 = Geometry::Point_2D(e.xmin, e.ymax);
  return r;
}

bool inside_(const Geometry::Envelope_2D& outer, const Geometry::Envelope_2D& e) {
  return e.xmin >= outer.xmin && e.xmax <= outer.xmax && e.ymin >= outer.ymin && e.ymax <= outer.ymax;
}

}  // namespace

bool Footprint::overlaps_near_(const Footprint& other, double wrap_width) const {
  if (bounds.is_intersecting_ne(other.bounds)) {
    if (rect.is_axis_aligned() && other.rect.is_axis_aligned()) return true;
    return rect.overlaps(other.rect);
  }
  if (!(wrap_width > 0)) return false;
  const double m = -wrap_width / 2;
  const bool this_west = bounds.xmin < m;
  // Two shapes on the same side were already compared where they stand. With a width of 360,
  // bounds -185..-175 and 170..178 go on, and the western one is compared as 175..185.
  if (this_west == (other.bounds.xmin < m)) return false;
  const Footprint& w = this_west ? *this : other;
  const Footprint& o = this_west ? other : *this;
  if (!(o.bounds.xmax > w.bounds.xmin + wrap_width && w.bounds.xmax + wrap_width > o.bounds.xmin &&
        o.bounds.ymax > w.bounds.ymin && w.bounds.ymax > o.bounds.ymin))
    return false;
  if (w.rect.is_axis_aligned() && o.rect.is_axis_aligned()) return true;
  return w.rect.shifted_x(wrap_width).overlaps(o.rect);
}

bool Footprint::overlaps_near_(const Geometry::Envelope_2D& env, double wrap_width) const {
  if (bounds.is_intersecting_ne(env)) return rect.is_axis_aligned() || rect.overlaps(rect_of_(env));
  if (!(wrap_width > 0)) return false;
  const double m = -wrap_width / 2;
  const bool env_west = env.xmin < m;
  if (env_west == (bounds.xmin < m)) return false;
  Geometry::Envelope_2D moved = env;
  // Moving the envelope instead of the rectangle saves a copy of the corners. The width 0.0 passed
  // below keeps the second comparison from looking across the seam again.
  const double dx = env_west ? wrap_width : -wrap_width;
  moved.xmin += dx;
  moved.xmax += dx;
  return overlaps(moved, 0.0);
}

bool Footprint::overlaps_circle(const Geometry::Point_2D& centre, double radius, double wrap_width) const {
  if (Labeling::overlaps_circle(rect, centre, radius)) return true;
  if (!(wrap_width > 0)) return false;
  const double m = -wrap_width / 2;
  // The circle's west edge, not its centre, picks the side, matching the use of xmin for the
  // bounds.
  const bool circle_west = centre.x - radius < m;
  if (circle_west == (bounds.xmin < m)) return false;
  const Geometry::Point_2D moved(centre.x + (circle_west ? wrap_width : -wrap_width), centre.y);
  return Labeling::overlaps_circle(rect, moved, radius);
}

void Footprint::normalize_for_wrap_around_(double wrap_width) {
  const double dx = wrap_shift(bounds.xmax, wrap_width);
  if (dx == 0.0) return;
  // rect and bounds move by the same dx, or bounds would no longer enclose rect.
  rect = rect.shifted_x(dx);
  bounds.xmin += dx;
  bounds.xmax += dx;
}

bool Footprint::is_contained_in(const Map_renderer::Normalized_extent_2D& view, double wrap_width) const {
  return extent_contains_envelope(view, bounds, wrap_width);
}

bool extent_contains_envelope(const Map_renderer::Normalized_extent_2D& view, const Geometry::Envelope_2D& env,
                              double wrap_width) {
  if (!(wrap_width > 0)) return inside_(view.first, env) || (view.count == 2 && inside_(view.second, env));
  if (view.first.ymin > env.ymin || env.ymax > view.first.ymax) return false;
  const double right = view.first.xmax;
  double left = view.first.xmin;
  if (view.count == 2) {
    if (env.xmin >= view.second.xmin && view.second.xmax >= env.xmax) return true;
    // The second piece lies west of the first once moved by a width: with 360, pieces -180..-170
    // and 175..180 become -185..-170, which holds an env of -183..-172.
    left = view.second.xmin - wrap_width;
  }
  return right - left >= wrap_width || (env.xmin >= left && right >= env.xmax);
}

}  // namespace Labeling
}  // namespace Kaldo_pelltide
