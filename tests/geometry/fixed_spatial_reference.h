// Test support: spatial references that answer from a given precision
// descriptor, for operations that take their tolerance from one.
#pragma once

#include <memory>

#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/spatial_reference/spatial_reference_precision_descriptor.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace Testing {

/// A local reference (metres) with exactly that descriptor.
inline std::shared_ptr<Spatial_reference> reference_with_descriptor(const Spatial_reference_precision_descriptor& d) {
  return Spatial_reference::create_local(nullptr, d);
}

inline std::shared_ptr<Spatial_reference> reference_with_xy_tolerance(double tolerance) {
  Spatial_reference_precision_descriptor d;
  d.set_tolerance(Vertex_description::position, tolerance);
  return reference_with_descriptor(d);
}

}  // namespace Testing
}  // namespace Geometry
}  // namespace Kaldo_pelltide
