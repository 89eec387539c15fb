// Geodetic_curve: the curve a geodetic operation follows between two points.
// Values 0 to 3 are handed to the projection engine unchanged as its line
// type; shape_preserving has no engine curve and is given its meaning by the
// densify, length and area operations themselves.
#pragma once

#include <cstdint>

namespace Kaldo_pelltide {
namespace Geometry {

class Geodetic_curve {
 public:
  enum Type : int32_t {
    geodesic = 0,          // shortest path on the ellipsoid
    loxodrome = 1,         // rhumb line (constant azimuth)
    great_elliptic = 2,    // section by the plane through both points and the centre
    normal_section = 3,    // normal section at the first point
    shape_preserving = 4,  // the spatial reference's own straight segment
  };
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
