/*
 * Holds one transformation for each direction and the projection operator that applies them. The
 * operator is also the switch: while it is empty, project hands geometries back as they came.
 * initialize sets or clears all three members together, so it has to run before the first project
 * that is meant to convert.
 */
#include "geocoding/locators/geometry_reprojector.h"

#include <stdexcept>

#include "geocoding/values/geocode_exception.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/model/geometry.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geocoding {

void Geometry_reprojector::initialize(const std::shared_ptr<Geometry::Spatial_reference>& internal_sr,
                                      const std::shared_ptr<Geometry::Spatial_reference>& client_sr) {
  if (!internal_sr || !client_sr) {
    to_internal_.reset();
    to_client_.reset();
    project_.reset();
    return;
  }
  // The client's reference is the input end, so this direction serves search input and its inverse
  // serves results.
  std::shared_ptr<Geometry::Projection_transformation> t =
      Geometry::Projection_transformation::create(client_sr, internal_sr, Geometry::Envelope_2D());
  if (t->is_identity()) {
    to_internal_.reset();
    to_client_.reset();
    project_.reset();
    return;
  }
  if (!t->get_input_SR() || !t->get_output_SR()) throw Geocode_exception(Geocode_error::bad_transformation);
  // The inverse and the operator are obtained before any member changes, so a throw here cannot
  // leave a half-replaced set.
  std::shared_ptr<Geometry::Projection_transformation> inverse = t->get_inverse();
  std::shared_ptr<Geometry::Operator_project> op = Geometry::Operator_project::local();
  to_internal_ = std::move(t);
  to_client_ = std::move(inverse);
  project_ = std::move(op);
}

std::shared_ptr<Geometry::Geometry> Geometry_reprojector::project(const std::shared_ptr<Geometry::Geometry>& geometry,
                                                                  bool to_internal) {
  if (!geometry) throw std::invalid_argument("geometry");
  // The caller gets the same pointer back, not a copy, so changing the result changes the
  // argument.
  if (!project_) return geometry;
  return project_->execute(geometry, to_internal ? to_internal_ : to_client_, nullptr);
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
