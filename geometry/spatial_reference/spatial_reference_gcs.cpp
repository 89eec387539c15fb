// Spatial_reference_impl: the road between a reference's own coordinates and
// those of its geographic system, through the project operator; and the grid
// convergence of a projected system. Reads only the immutable reference.
#include <cmath>
#include <limits>
#include <stdexcept>

#include "geometry/core/geometry_exception.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "projection/core/object_types.h"
#include "projection/horizons/horizon_relation.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// The points of src through the project operator (to the geographic system
// or from it); the checks both directions share come first.
int convert(const Spatial_reference_impl& sr, bool to_gcs, const std::vector<Point_2D>& src,
            std::vector<Point_2D>& dst) {
  // Empty input returns before the type is looked at, so it gives 0 for a local reference too
  // instead of throwing.
  if (src.empty()) return 0;
  // The operator writes through dst.data() and cannot grow the vector, so the caller must have
  // sized it for src beforehand.
  if (dst.size() < src.size()) throw std::invalid_argument("coordsSrc.size() > coordsDst.size()");
  const Spatial_reference::Coordinate_system_type type = sr.get_coordinate_system_type();
  if (type == Spatial_reference::local) throw_geometry_exception(Geometry_exception::bad_argument);
  if (type == Spatial_reference::geographic) {
    // The assignment also cuts a longer dst to the size of src, whereas the projecting route below
    // keeps the vector's length.
    dst = src;
    return static_cast<int>(src.size());
  }
  const auto transformation = to_gcs ? sr.get_SR_to_GCS_transform() : sr.get_GCS_to_SR_transform();
  return Operator_project::local()->transform(transformation, src.data(), static_cast<unsigned>(src.size()),
                                              dst.data());
}

}  // namespace

// The reference must already be held by a shared_ptr, since shared_from_this throws otherwise. The
// const cast only fits the parameter type of create_ex. A local reference fails in get_GCS.
std::shared_ptr<Projection_transformation> Spatial_reference_impl::get_SR_to_GCS_transform() const {
  return Projection_transformation::create_ex(std::const_pointer_cast<Spatial_reference>(shared_from_this()),
                                              get_GCS(), nullptr, nullptr);
}

std::shared_ptr<Projection_transformation> Spatial_reference_impl::get_GCS_to_SR_transform() const {
  return Projection_transformation::create_ex(get_GCS(),
                                              std::const_pointer_cast<Spatial_reference>(shared_from_this()),
                                              nullptr, nullptr);
}

int Spatial_reference_impl::to_GCS(const std::vector<Point_2D>& src, std::vector<Point_2D>& dst) const {
  return convert(*this, true, src, dst);
}

int Spatial_reference_impl::from_GCS(const std::vector<Point_2D>& src, std::vector<Point_2D>& dst) const {
  return convert(*this, false, src, dst);
}

// The engine wants geographic coordinates, so the point is first taken through the transformation
// to the geographic system.
double Spatial_reference_impl::convergence_angle(const Point_2D& point) const {
  const Coordinate_system_type type = get_coordinate_system_type();
  if (type == geographic) return 0.0;
  if (type == local) throw std::invalid_argument("convergence_angle for local CS");
  Point_2D geographic_point;
  // The operator returns how many points it converted. Zero for this single point means there is
  // no position to measure at, hence NaN.
  if (Operator_project::local()->transform(get_SR_to_GCS_transform(), &point, 1, &geographic_point) == 0) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  // The cast holds because the geographic and local types have already left the method, so the
  // engine object is a projected system.
  auto* projcs = static_cast<Projection::pe_projcs_t*>(horizontal_->get_coordsys());
  return Projection::pe_convergence_angle(projcs, 1, geographic_point.x, geographic_point.y, -1, 0, nullptr);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
