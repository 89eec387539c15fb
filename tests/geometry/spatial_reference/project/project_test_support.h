// Test support for the project operator and its utilities: spatial
// references by WKID as implementations, and 2D envelopes of geometries.
#pragma once

#include <memory>

#include "geometry/core/envelope_2d.h"
#include "geometry/model/geometry.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace Testing {

inline std::shared_ptr<Spatial_reference_impl> sr_of(int wkid) {
  return std::static_pointer_cast<Spatial_reference_impl>(Spatial_reference::create(wkid));
}

inline Envelope_2D envelope_of(const Geometry& g) {
  Envelope_2D e;
  g.query_envelope(e);
  return e;
}

}  // namespace Testing
}  // namespace Geometry
}  // namespace Kaldo_pelltide
