// Small helpers the overlay operators share: the dimension a type code
// names, a geometry's exact 2D envelope and the box an overlay may clip its
// operands to. Pure functions; any thread.
#pragma once

#include "geometry/core/envelope_2d.h"
#include "geometry/model/geometry.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Spatial_reference;
}  // namespace Geometry
}  // namespace Kaldo_pelltide

namespace Kaldo_pelltide {
namespace Geometry {
namespace Overlay_helpers {

/// 0 for points and multipoints, 1 for lines and polylines, 2 for envelopes
/// and polygons, read off the type code's bits.
constexpr int dimension_of(int type) { return (((type >> 10) & 3) + 1) >> 1; }

inline Envelope_2D envelope_2D(const Geometry& g) {
  Envelope_2D e;
  g.query_envelope(e);
  return e;
}

/// The common extent of a and b grown by 100 times their conservative
/// tolerance (less where that tolerance outgrows the extent): nothing of
/// either outside it meets the other (operator_intersection.cpp).
Envelope_2D common_extent_grown(const Geometry& a, const Geometry& b, const Spatial_reference* sr);

}  // namespace Overlay_helpers
}  // namespace Geometry
}  // namespace Kaldo_pelltide
