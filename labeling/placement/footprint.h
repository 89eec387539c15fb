// Footprint: the area a placed label covers (a rotated rectangle and its
// bounds, map units) and its tests against other footprints, envelopes,
// circles and the view, across the seam of a world that wraps around.
// Plain values; any thread may use separate objects.
#pragma once

#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "labeling/placement/rect.h"
#include "map_renderer/values/normalized_extent_2d.h"

namespace Kaldo_pelltide {
namespace Labeling {

// A wrap_width <= 0 means the world does not wrap; otherwise it is the
// world's width in map units, centred on x = 0.
// Invariants: bounds is rect.bnds() (kept by whoever changes rect).
struct Footprint {
  // The bounds first: most tests read nothing else.
  Geometry::Envelope_2D bounds;
  Rect rect;

  // Bounds that intersect (touching counts), then the exact rectangle test
  // unless both are axis-aligned; across the seam the western one is tested
  // one world width further east. Inline for the common answer of the
  // placement pass's many tests: bounds apart, no seam between them.
  bool overlaps(const Footprint& other, double wrap_width) const {
    return !bounds_apart(bounds, other.bounds, wrap_width) && overlaps_near_(other, wrap_width);
  }
  bool overlaps(const Geometry::Envelope_2D& env, double wrap_width) const {
    return !bounds_apart(bounds, env, wrap_width) && overlaps_near_(env, wrap_width);
  }
  // True when boxes a and b cannot meet: apart, and no seam between them
  // across which one could reach the other. Both overlaps() start with it.
  static bool bounds_apart(const Geometry::Envelope_2D& a, const Geometry::Envelope_2D& b, double wrap_width) {
    return !a.is_intersecting_ne(b) && !(wrap_width > 0 && (a.xmin < -wrap_width / 2) != (b.xmin < -wrap_width / 2));
  }
  bool overlaps_circle(const Geometry::Point_2D& centre, double radius, double wrap_width) const;
  // Shifts the footprint by whole world widths so that its east edge lies in
  // [-wrap_width/2, wrap_width/2).
  void normalize_for_wrap_around(double wrap_width) {
    // A world that does not wrap moves nothing (the common case, inline).
    if (wrap_width > 0) normalize_for_wrap_around_(wrap_width);
  }
  bool is_contained_in(const Map_renderer::Normalized_extent_2D& view, double wrap_width) const;

 private:
  void normalize_for_wrap_around_(double wrap_width);
  // overlaps() for bounds that intersect or may meet across the seam.
  bool overlaps_near_(const Footprint& other, double wrap_width) const;
  bool overlaps_near_(const Geometry::Envelope_2D& env, double wrap_width) const;
};

// Whether env lies inside the view (bounds included). In a wrapping world
// the two pieces of a view across the seam form one stretch, and a view at
// least a world wide holds every env within its heights.
bool extent_contains_envelope(const Map_renderer::Normalized_extent_2D& view, const Geometry::Envelope_2D& env,
                              double wrap_width);

}  // namespace Labeling
}  // namespace Kaldo_pelltide
