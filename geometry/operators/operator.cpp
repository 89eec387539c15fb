/*
 * Supplies the acceleration defaults that operators inherit, the release of a geometry's
 * accelerators, and the type-code lookups behind Operator_accessors, which return base pointers
 * and leave the downcast to that template.
 */
#include "geometry/operators/operator.h"

#include "geometry/factory/operator_factory_local.h"
#include "geometry/index/geometry_accelerators.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_vertex_geometry_impl.h"

namespace Kaldo_pelltide {
namespace Geometry {

Operator::~Operator() = default;

bool Operator::accelerate_geometry(Geometry&, const std::shared_ptr<Spatial_reference>&, Geometry_acceleration_degree) {
  return false;
}

bool Operator::can_accelerate_geometry(const Geometry&) { return false; }

// The stored pointer is raw, so shared_from_this joins the factory's existing ownership; a
// separate shared_ptr made from it would delete the factory twice.
std::shared_ptr<Operator_factory> Operator::get_engine() const { return factory_->shared_from_this(); }

void Operator::deaccelerate_geometry(Geometry& geometry) {
  // Multipoints, polylines and polygons carry the multi-vertex bit.
  if (!Geometry::is_multi_vertex(geometry.get_geometry_type())) return;
  // This cast is unchecked; the early return above keeps other geometry types from reaching it.
  const auto& impl = static_cast<const Multi_vertex_geometry_impl&>(*geometry.get_impl_());
  // Null means nothing is attached, so repeated calls are harmless.
  if (const std::shared_ptr<Geometry_accelerators> accelerators = impl.get_accelerators_())
    accelerators->remove_accelerators();
}

std::shared_ptr<Operator> Operator::local_operator_(Operator_type type) {
  return Operator_factory_local::get_instance()->get_operator(type);
}

std::shared_ptr<Operator> Operator::engine_operator_(Operator_factory& factory, Operator_type type) {
  return factory.get_operator(type);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
