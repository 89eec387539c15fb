// Operator: the base of every geometry operator, the operator type codes,
// and Operator_accessors, the local() / from_engine() pair that every
// abstract operator class offers. Operators are stateless shared objects
// owned by their factory's table and by callers' shared pointers; any
// number of threads may call one operator at once. Every operator that
// relates, builds or changes lines and areas, measures a distance or answers
// a proximity query refuses a vertex of a line or area whose x or y is NaN or
// infinite as it takes it (Internal_utils::check_finite_xy:
// std::invalid_argument "NAN xy coordinates are not allowed"; a NaN point,
// of a multipoint too, is an empty point); all but distance refuse an
// operand beyond the coordinate limit too (Internal_utils::check_xy_range:
// Geometry_exception bad_argument naming 2^510), the proximity queries
// points and multipoints as well. Distance, the measures, the formats and
// the project operator (which cuts to horizons first, and carries NaN
// through) take any coordinates they can compute with.
#pragma once

#include <memory>

#include "geometry/model/geometry_acceleration_degree.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Geometry;
class Operator_factory;
class Spatial_reference;

class Operator {
 public:
  /// The operator codes: the factory's keys and what get_operator_type returns.
  enum Operator_type : int {
    type_relate = 1,
    type_equals = 2,
    type_disjoint = 3,
    type_intersects = 4,
    type_touches = 5,
    type_crosses = 6,
    type_within = 7,
    type_contains = 8,
    type_overlaps = 9,
    type_append_cursors = 1000,
    type_intersection = 10000,
    type_union = 10001,
    type_difference = 10002,
    type_symmetric_difference = 10003,
    type_clip = 10004,
    type_cut = 10005,
    type_reshape = 10006,
    type_extend = 10007,
    type_auto_complete = 10008,
    type_distance = 10100,
    type_buffer = 10101,
    type_convex_hull = 10102,
    type_simplify = 10103,
    type_simplify_OGC = 10104,
    type_offset = 10108,
    type_boundary = 10109,
    type_geodesic_buffer = 10110,
    type_densify_by_length = 10201,
    type_densify = 10202,
    type_label_point = 10203,
    type_generalize = 10204,
    type_project = 10300,
    type_geodetic_densify_by_length = 10310,
    type_geodetic_length = 10311,
    type_geodetic_area = 10312,
    type_shape_preserving_area = 10314,
    type_shape_preserving_length = 10315,
    type_geodetic_distance = 10316,
    type_shape_preserving_densify = 10317,
    type_import_from_kaldo_shape = 10400,
    type_export_to_kaldo_shape = 10401,
    type_import_from_WKB = 10402,
    type_export_to_WKB = 10403,
    type_import_from_JSON = 10404,
    type_export_to_JSON = 10405,
    type_import_from_WKT = 10406,
    type_export_to_WKT = 10407,
    type_import_from_vq_shape = 10408,
    type_export_to_vq_shape = 10409,
    type_proximity_2D = 10500,
    type_sub_curve = 10600,
  };

  virtual ~Operator();

  virtual Operator_type get_operator_type() const = 0;

  /// Attaches accelerators to a geometry that will be tested many times and
  /// returns whether it did. The base attaches nothing and returns false.
  virtual bool accelerate_geometry(Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr,
                                   Geometry_acceleration_degree degree);
  /// Whether accelerate_geometry can do anything for the geometry; the base
  /// returns false.
  virtual bool can_accelerate_geometry(const Geometry& geometry);

  /// The factory this operator belongs to. Throws std::bad_weak_ptr when that
  /// factory is not owned by a shared pointer.
  std::shared_ptr<Operator_factory> get_engine() const;

  /// Drops the raster and quad-tree accelerators of a multipoint, polyline or
  /// polygon (shared with its copies); other geometries are left alone.
  static void deaccelerate_geometry(Geometry& geometry);

 protected:
  /// Requires: factory outlives the operator (it is not owned).
  explicit Operator(Operator_factory* factory) : factory_(factory) {}
  Operator(const Operator&) = delete;
  Operator& operator=(const Operator&) = delete;

 private:
  template <class Abstract, Operator_type type>
  friend class Operator_accessors;

  // The registered operator of a code: from the process-wide factory, or from
  // the given one. Failures of get_operator pass through.
  static std::shared_ptr<Operator> local_operator_(Operator_type type);
  static std::shared_ptr<Operator> engine_operator_(Operator_factory& factory, Operator_type type);

  Operator_factory* factory_;  // set once by the constructor
};

/// The two static accessors of an abstract operator class Abstract with code
/// `type`; Abstract derives from Operator and from this class. The factory
/// registers a concrete subclass of Abstract under `type`, so the cast holds.
template <class Abstract, Operator::Operator_type type>
class Operator_accessors {
 public:
  /// The process-wide operator; std::invalid_argument "Unsupported operator."
  /// while none is registered for the code.
  static std::shared_ptr<Abstract> local() {
    return std::static_pointer_cast<Abstract>(Operator::local_operator_(type));
  }
  /// The operator of the given factory, for an operator that needs another
  /// operator of its own factory (through get_engine()).
  static std::shared_ptr<Abstract> from_engine(Operator_factory& factory) {
    return std::static_pointer_cast<Abstract>(Operator::engine_operator_(factory, type));
  }
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
