// Test support: a spatial reference that answers from a precision
// descriptor, for operations that take their tolerance from one.
#pragma once

#include <memory>

#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/spatial_reference/spatial_reference_precision_descriptor.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace Testing {

class Fixed_spatial_reference final : public Spatial_reference {
 public:
  explicit Fixed_spatial_reference(const Spatial_reference_precision_descriptor& d) : descriptor_(d) {}
  double get_tolerance(Vertex_description::Semantics s) const override { return descriptor_.get_tolerance(s); }
  void query_precision_descriptor(Spatial_reference_precision_descriptor& d) const override { d = descriptor_; }

 private:
  Spatial_reference_precision_descriptor descriptor_;
};

inline std::shared_ptr<Spatial_reference> reference_with_xy_tolerance(double tolerance) {
  Spatial_reference_precision_descriptor d;
  d.set_tolerance(Vertex_description::position, tolerance);
  return std::make_shared<Fixed_spatial_reference>(d);
}

}  // namespace Testing
}  // namespace Geometry
}  // namespace Kaldo_pelltide
