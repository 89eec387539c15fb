/*
 * Answers the yes-or-no relations between two geometries and prepares a geometry for being tested
 * repeatedly. The execute methods keep no state: each passes its operands, in the caller's order,
 * to Relational_operations::relate with its own relation code, and intersects alone negates what
 * comes back. Acceleration is a separate, optional step taken before the queries; it stores its
 * structures in the geometry itself, so it must be finished before other threads read that
 * geometry.
 */
#include "geometry/operators/predicates/operator_simple_relation.h"

#include "geometry/index/geometry_accelerators.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/multi_vertex_geometry_impl.h"
#include "geometry/operators/relational/relational_helpers.h"
#include "geometry/operators/relational/relational_operations.h"

namespace Kaldo_pelltide {
namespace Geometry {

bool Operator_simple_relation::can_accelerate_geometry(const Geometry& geometry) {
  // Support for one of the two structures is enough here, so accelerate_geometry asks again for
  // each before building it.
  return Geometry_accelerators::can_use_rasterized_geometry(geometry) ||
         Geometry_accelerators::can_use_quad_tree(geometry);
}

bool Operator_simple_relation::accelerate_geometry(Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr,
                                                   Geometry_acceleration_degree degree) {
  if (!can_accelerate_geometry(geometry)) return false;
  // The rasters and trees are what the relations then read in place of the
  // vertices: built only from vertices the relations take.
  Internal_utils::check_xy_range(geometry);
  // The tolerance comes from this geometry alone, because the other operand of later tests is not
  // known yet; the doubling below leaves room for a pair whose tolerance is larger.
  const double tolerance = Internal_utils::calculate_tolerance_from_geometry(sr, geometry, false);
  // The cast relies on the early return above, which lets through only types that have a
  // multi-vertex implementation.
  auto& impl = static_cast<Multi_vertex_geometry_impl&>(*geometry.get_impl_());
  bool built = false;
  // The raster's boundary band as wide as crack and cluster's merges reach
  // at twice the geometry's own tolerance (a pair's is seldom more): the
  // relations then read its inside and outside cells without a look at the
  // cells beside them.
  if (Geometry_accelerators::can_use_rasterized_geometry(geometry))
    built = impl.build_rasterized_geometry_accelerator_(2 * Relational_helpers::merge_reach(tolerance), degree);
  // The build call stands left of the || on purpose: with the operands swapped, a raster already
  // built would short-circuit the expression and the tree would never be made. The mild degree
  // settles for the raster.
  if (geometry.get_geometry_type() == Geometry::polygon && Geometry_accelerators::can_use_quad_tree(geometry) &&
      degree != acceleration_mild)
    built = impl.build_quad_tree_accelerator_(degree) || built;
  return built;
}

namespace {

using Ro = Relational_operations;

}  // namespace

bool Operator_equals_local::execute(const Geometry& a, const Geometry& b, const std::shared_ptr<Spatial_reference>& sr,
                                    Progress_tracker* tracker) {
  return Ro::relate(a, b, sr, Ro::equals, tracker);
}

bool Operator_disjoint_local::execute(const Geometry& a, const Geometry& b,
                                      const std::shared_ptr<Spatial_reference>& sr, Progress_tracker* tracker) {
  return Ro::relate(a, b, sr, Ro::disjoint, tracker);
}

bool Operator_intersects_local::execute(const Geometry& a, const Geometry& b,
                                        const std::shared_ptr<Spatial_reference>& sr, Progress_tracker* tracker) {
  // Asked as the negation of disjoint, so the two operators cannot disagree: an empty operand
  // makes disjoint true and therefore this false.
  return !Ro::relate(a, b, sr, Ro::disjoint, tracker);
}

bool Operator_touches_local::execute(const Geometry& a, const Geometry& b, const std::shared_ptr<Spatial_reference>& sr,
                                     Progress_tracker* tracker) {
  return Ro::relate(a, b, sr, Ro::touches, tracker);
}

bool Operator_crosses_local::execute(const Geometry& a, const Geometry& b, const std::shared_ptr<Spatial_reference>& sr,
                                     Progress_tracker* tracker) {
  return Ro::relate(a, b, sr, Ro::crosses, tracker);
}

bool Operator_within_local::execute(const Geometry& a, const Geometry& b, const std::shared_ptr<Spatial_reference>& sr,
                                    Progress_tracker* tracker) {
  return Ro::relate(a, b, sr, Ro::within, tracker);
}

bool Operator_contains_local::execute(const Geometry& a, const Geometry& b,
                                      const std::shared_ptr<Spatial_reference>& sr, Progress_tracker* tracker) {
  // The first operand is the container; exchanging the two would answer within instead.
  return Ro::relate(a, b, sr, Ro::contains, tracker);
}

bool Operator_overlaps_local::execute(const Geometry& a, const Geometry& b,
                                      const std::shared_ptr<Spatial_reference>& sr, Progress_tracker* tracker) {
  return Ro::relate(a, b, sr, Ro::overlaps, tracker);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
