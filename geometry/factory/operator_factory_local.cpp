/*
 * Builds and serves the process-wide table that leads from an operator code to its shared operator
 * object. The first get_instance() constructs an OperatorFactoryLocalImpl, whose constructor calls
 * register_ for one concrete class after another; register_ makes the operator, asks it for its
 * code and stores it. Later calls go through the virtual is_operator_supported and get_operator,
 * which only search the finished table, so callers asking for the same code share one object.
 * Operator_factory_local itself answers those two calls as a factory that has nothing registered.
 */
#include "geometry/factory/operator_factory_local.h"

#include <stdexcept>
#include <utility>

#include "geometry/core/geometry_exception.h"
#include "geometry/formats/json/operator_export_to_json.h"
#include "geometry/formats/json/operator_import_from_json.h"
#include "geometry/formats/shape/operator_export_to_kaldo_shape.h"
#include "geometry/formats/shape/operator_import_from_kaldo_shape.h"
#include "geometry/formats/vq/operator_export_to_vq_shape.h"
#include "geometry/formats/vq/operator_import_from_vq_shape.h"
#include "geometry/formats/wkb/operator_export_to_wkb.h"
#include "geometry/formats/wkb/operator_import_from_wkb.h"
#include "geometry/formats/wkt/operator_export_to_wkt.h"
#include "geometry/formats/wkt/operator_import_from_wkt.h"
#include "geometry/operators/auto_complete/operator_auto_complete.h"
#include "geometry/operators/boundary/operator_boundary.h"
#include "geometry/operators/buffer/operator_buffer.h"
#include "geometry/operators/clip/operator_clip.h"
#include "geometry/operators/convex_hull/operator_convex_hull.h"
#include "geometry/operators/cut/operator_cut.h"
#include "geometry/operators/densify/operator_densify.h"
#include "geometry/operators/densify/operator_densify_by_length.h"
#include "geometry/operators/distance/operator_distance.h"
#include "geometry/operators/extend/operator_extend.h"
#include "geometry/operators/generalize/operator_generalize.h"
#include "geometry/operators/geodetic/buffer/operator_geodesic_buffer.h"
#include "geometry/operators/geodetic/densify/operator_geodetic_densify.h"
#include "geometry/operators/geodetic/measure/operator_geodetic_area.h"
#include "geometry/operators/geodetic/measure/operator_geodetic_distance.h"
#include "geometry/operators/geodetic/measure/operator_geodetic_length.h"
#include "geometry/operators/geodetic/measure/operator_shape_preserving_area.h"
#include "geometry/operators/geodetic/measure/operator_shape_preserving_length.h"
#include "geometry/operators/label_point/operator_label_point.h"
#include "geometry/operators/offset/operator_offset.h"
#include "geometry/operators/overlay/operator_difference.h"
#include "geometry/operators/overlay/operator_intersection.h"
#include "geometry/operators/overlay/operator_union.h"
#include "geometry/operators/predicates/operator_relate.h"
#include "geometry/operators/predicates/operator_simple_relation.h"
#include "geometry/operators/proximity/operator_proximity_2d.h"
#include "geometry/operators/reshape/operator_reshape.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "geometry/operators/sub_curve/operator_append_cursors.h"
#include "geometry/operators/sub_curve/operator_sub_curve.h"
#include "geometry/spatial_reference/project/operator_project.h"

namespace Kaldo_pelltide {
namespace Geometry {

const std::shared_ptr<Operator_factory_local>& Operator_factory_local::get_instance() {
  // make_shared sets the factory's weak self-reference, which get_engine() reads.
  static const std::shared_ptr<Operator_factory_local> instance = std::make_shared<OperatorFactoryLocalImpl>();
  // Returned by reference, so a call does not touch the reference count; the static pointer keeps
  // the factory alive meanwhile.
  return instance;
}

bool Operator_factory_local::is_operator_supported(Operator::Operator_type) const { return false; }

// A refusal looks different in the two classes: an empty pointer here, an exception in
// OperatorFactoryLocalImpl.
std::shared_ptr<Operator> Operator_factory_local::get_operator(Operator::Operator_type) { return nullptr; }

// Takes the code from the operator itself, so the list in the constructor names classes only. When
// the code is already taken, emplace keeps the first entry and reports false, and the exception
// leaves the constructor, so no factory comes into being.
template <class Concrete>
void OperatorFactoryLocalImpl::register_() {
  // The operator receives a plain pointer to a factory still under construction. The weak
  // self-reference is not set yet, so a constructor of an operator must not ask the factory for a
  // shared pointer, and a lookup from there would find only the operators registered so far.
  std::shared_ptr<Operator> op = std::make_shared<Concrete>(this);
  // Read before the emplace below, which moves op away and may leave it empty.
  Operator::Operator_type const type = op->get_operator_type();
  // Every code is registered once; a second entry would be a wiring mistake.
  if (!operators_.emplace(type, std::move(op)).second) throw Geometry_exception(Geometry_exception::internal_error);
}

// The one list of registered operators: an operator joins with one line,
// register_<Its_concrete_class_local>(), once it is built. Asking for a code
// that is not listed fails with "Unsupported operator.".
OperatorFactoryLocalImpl::OperatorFactoryLocalImpl() {
  // The table is a hash map keyed by code, so the order of these lines has no effect on later
  // lookups.
  register_<Operator_relate_local>();
  register_<Operator_equals_local>();
  register_<Operator_disjoint_local>();
  register_<Operator_intersects_local>();
  register_<Operator_touches_local>();
  register_<Operator_crosses_local>();
  register_<Operator_within_local>();
  register_<Operator_contains_local>();
  register_<Operator_overlaps_local>();
  register_<Operator_intersection_local>();
  register_<Operator_union_local>();
  register_<Operator_difference_local>();
  register_<Operator_symmetric_difference_local>();
  register_<Operator_clip_local>();
  register_<Operator_cut_local>();
  register_<Operator_simplify_local>();
  // Variants are separate entries and each class must report a code of its own. If this one
  // returned the code of Operator_simplify_local, emplace would report false and every
  // get_instance() call would throw.
  register_<Operator_simplify_OGC_local>();
  register_<Operator_boundary_local>();
  register_<Operator_buffer_local>();
  register_<Operator_generalize_local>();
  register_<Operator_distance_local>();
  register_<Operator_convex_hull_local>();
  register_<Operator_extend_local>();
  register_<Operator_proximity_2D_local>();
  register_<Operator_label_point_local>();
  register_<Operator_densify_local>();
  register_<Operator_densify_by_length_local>();
  register_<Operator_geodetic_densify_by_length_local>();
  register_<Operator_shape_preserving_densify_local>();
  register_<Operator_geodetic_area_local>();
  register_<Operator_geodetic_length_local>();
  register_<Operator_shape_preserving_area_local>();
  register_<Operator_shape_preserving_length_local>();
  register_<Operator_geodetic_distance_local>();
  register_<Operator_geodesic_buffer_local>();
  register_<Operator_offset_local>();
  register_<Operator_auto_complete_local>();
  register_<Operator_sub_curve_local>();
  register_<Operator_append_cursors_local>();
  register_<Operator_reshape_local>();
  register_<Operator_project_local>();
  // Import and export of a format are registered independently, so support for one direction says
  // nothing about the other; is_operator_supported has to be asked for each code.
  register_<Operator_import_from_kaldo_shape_local>();
  register_<Operator_export_to_kaldo_shape_local>();
  register_<Operator_import_from_WKB_local>();
  register_<Operator_export_to_WKB_local>();
  register_<Operator_import_from_JSON_local>();
  register_<Operator_export_to_JSON_local>();
  register_<Operator_import_from_vq_shape_local>();
  register_<Operator_export_to_vq_shape_local>();
  register_<Operator_import_from_WKT_local>();
  // A further line also needs the header of its class among the includes above, because
  // make_shared requires the complete type, and a constructor that accepts this factory's pointer.
  register_<Operator_export_to_WKT_local>();
}

// Clearing in the body drops the operators while the factory is still a whole
// OperatorFactoryLocalImpl, before its members and bases are destroyed. An operator that a caller
// still holds outlives the table.
OperatorFactoryLocalImpl::~OperatorFactoryLocalImpl() { operators_.clear(); }

bool OperatorFactoryLocalImpl::is_operator_supported(Operator::Operator_type type) const {
  // An unknown code gives false here instead of an exception, so a caller can test a code before
  // get_operator.
  return operators_.find(type) != operators_.end();
}

std::shared_ptr<Operator> OperatorFactoryLocalImpl::get_operator(Operator::Operator_type type) {
  // Uses find and not operator[], which would insert an empty entry for an unknown code and so
  // change a table that threads read without a lock.
  const auto found = operators_.find(type);
  if (found == operators_.end()) throw std::invalid_argument("Unsupported operator.");
  // Hands out a further shared reference to the stored operator. It is not null, since register_
  // stores only what make_shared returned.
  return found->second;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
