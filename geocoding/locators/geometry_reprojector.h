// Geometry_reprojector: carries geometries between a locator's spatial
// reference (internal) and a caller's (client) for one geocoding call; with
// equal references, or either missing, geometries pass through untouched.
#pragma once

#include <memory>

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Operator_project;
class Projection_transformation;
class Spatial_reference;
}  // namespace Geometry

namespace Geocoding {

class Geometry_reprojector {
 public:
  // Throws Geocode_exception code 3 when the transformation lacks an end
  // (the reprojector keeps what it held).
  void initialize(const std::shared_ptr<Geometry::Spatial_reference>& internal_sr,
                  const std::shared_ptr<Geometry::Spatial_reference>& client_sr);
  // Throws std::invalid_argument "geometry" for an empty pointer.
  std::shared_ptr<Geometry::Geometry> project(const std::shared_ptr<Geometry::Geometry>& geometry, bool to_internal);
  std::shared_ptr<Geometry::Geometry> to_internal(const std::shared_ptr<Geometry::Geometry>& g) { return project(g, true); }
  std::shared_ptr<Geometry::Geometry> to_client(const std::shared_ptr<Geometry::Geometry>& g) { return project(g, false); }

 private:
  std::shared_ptr<Geometry::Projection_transformation> to_internal_;
  std::shared_ptr<Geometry::Projection_transformation> to_client_;
  std::shared_ptr<Geometry::Operator_project> project_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
