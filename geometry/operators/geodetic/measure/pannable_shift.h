// The shift that brings a geometry lying partly outside a pannable
// reference's extent to the middle of that extent, for the area operators.
#pragma once

#include "geometry/core/envelope_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {

/// False when envelope lies inside extent; else true, with dx the x shift
/// that centres it there.
inline bool pannable_shift(const Envelope_2D& envelope, const Envelope_2D& extent, double& dx) {
  if (envelope.xmin >= extent.xmin && envelope.xmax <= extent.xmax && envelope.ymin >= extent.ymin &&
      envelope.ymax <= extent.ymax)
    return false;
  dx = (extent.xmin + extent.xmax) / 2 - (envelope.xmin + envelope.xmax) / 2;
  return true;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
