// The intersection operator (type 10000): every geometry of a cursor
// intersected with one intersector, in the plain mode (one result per input)
// or by dimension (one result per requested dimension). Cheap cases are
// decided here; the rest is clipped to the common extent and handed to the
// topology engine. The operator is a stateless shared object of the operator
// factory; its cursor belongs to one thread. Results may be the caller's own
// input objects or one shared empty geometry: callers must not modify them.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "geometry/model/geometry.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Multi_path;
class Polygon;
class Polyline;
class Segment;
struct Point_2D;

class Operator_intersection : public Operator,
                              public Operator_accessors<Operator_intersection, Operator::type_intersection> {
 public:
  Operator_type get_operator_type() const override { return type_intersection; }

  /// A cursor of the geometries of `inputs` intersected with the first
  /// geometry of `intersector`, which is read at once (the only work done
  /// before the first next()). dimension_mask -1 gives one result per input;
  /// 1 to 7 selects points (1), lines (2) and areas (4), and each input then
  /// gives one result per selected dimension in that order: a multipoint, a
  /// polyline and a polygon, empty where the intersection has no such part.
  /// Any other mask throws std::invalid_argument "bad dimension mask". An
  /// intersector cursor that is null or yields nothing gives a cursor that
  /// yields nothing; a null `inputs` throws std::invalid_argument (empty
  /// message). The tracker may be null.
  virtual std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& inputs,
                                                   const std::shared_ptr<Geometry_cursor>& intersector,
                                                   const std::shared_ptr<Spatial_reference>& sr,
                                                   Progress_tracker* tracker, int dimension_mask) = 0;
  /// The plain intersection of two geometries, through the cursor form with
  /// two cursors kept on this call's stack. Null when `geometry` is null or
  /// `intersector` is null.
  std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry,
                                    const std::shared_ptr<Geometry>& intersector,
                                    const std::shared_ptr<Spatial_reference>& sr, Progress_tracker* tracker);

 protected:
  using Operator::Operator;
};

class Operator_intersection_local final : public Operator_intersection {
 public:
  explicit Operator_intersection_local(Operator_factory* factory) : Operator_intersection(factory) {}
  using Operator_intersection::execute;

  std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& inputs,
                                           const std::shared_ptr<Geometry_cursor>& intersector,
                                           const std::shared_ptr<Spatial_reference>& sr, Progress_tracker* tracker,
                                           int dimension_mask) override;
  /// As the predicate operators: true for a non-empty polyline or polygon.
  bool can_accelerate_geometry(const Geometry& geometry) override;
  /// A raster for polylines and polygons, and for a polygon of 20 vertices
  /// or more a quad tree too unless the degree is mild; whether anything was
  /// built.
  bool accelerate_geometry(Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr,
                           Geometry_acceleration_degree degree) override;
};

/// Yields the intersections of its inputs with the intersector, each with
/// its input's geometry ID.
class Operator_intersection_cursor final : public Geometry_cursor {
 public:
  /// Requires: inputs not null. `intersector` null means the intersector is
  /// missing: the cursor then yields nothing.
  Operator_intersection_cursor(std::shared_ptr<Geometry_cursor> inputs, std::shared_ptr<Geometry> intersector,
                               std::shared_ptr<Spatial_reference> sr, Progress_tracker* tracker, int dimension_mask);

  std::shared_ptr<Geometry> next() override;
  /// The ID of the input that the last next() worked on; -1 before the first.
  int get_geometry_ID() override { return index_; }

  /// The plain-mode result for one input.
  std::shared_ptr<Geometry> intersect(const std::shared_ptr<Geometry>& input);
  /// The by-dimension results for one input.
  std::shared_ptr<Geometry_cursor> intersect_ex(const std::shared_ptr<Geometry>& input);
  /// The three results by dimension (null entries for none) turned into the
  /// selected outputs, empty ones made with `description`.
  static std::shared_ptr<Geometry_cursor> prepare_vector_(const Vertex_description* description, int mask,
                                                          std::vector<std::shared_ptr<Geometry>>&& results);
  /// The shortcuts; null when none applies.
  /// Known elsewhere as _TryNativeImplementation.
  std::shared_ptr<Geometry> try_native_implementation_(const std::shared_ptr<Geometry>& input);
  /// The inside parts of `polyline` as a new polyline, or null when the fast
  /// path declines (an uncertain classification or an unfavourable cost).
  /// Known elsewhere as _TryFastIntersectPolylinePolygon.
  std::shared_ptr<Geometry> try_fast_intersect_polyline_polygon_(const std::shared_ptr<Polyline>& polyline,
                                                                 const std::shared_ptr<Polygon>& polygon);
  /// 1 inside, 0 outside, -1 undetermined: from the ends and, when both lie
  /// on the boundary, the midpoint.
  /// Known elsewhere as _AnalyseClipSegment.
  static int analyse_clip_segment_(const Polygon& polygon, const Segment& segment, double tolerance);
  /// The point test: 1 inside, 0 outside, -1 on the boundary.
  static int analyse_clip_segment_(const Polygon& polygon, const Point_2D& point, double tolerance);
  /// A point as a multipoint holding it (nothing for an empty point) when
  /// `expected` is the multipoint type; any other geometry itself.
  static std::shared_ptr<Geometry> NormalizeIntersectionOutput(const std::shared_ptr<Geometry>& geometry,
                                                               Geometry::Geometry_type expected,
                                                               Geometry::Geometry_type other);

 private:
  // The cached empty result of the shortcuts (dimension of the input above
  // the intersector's, or a multipoint against a point).
  const std::shared_ptr<Geometry>& empty_result_();
  std::shared_ptr<Geometry> empty_of_input_(const std::shared_ptr<Geometry>& input);
  // Both operands clipped to their common extent grown by 100 times the
  // conservative tolerance, input first.
  std::pair<std::shared_ptr<Geometry>, std::shared_ptr<Geometry>> clip_to_common_extent_(
      const std::shared_ptr<Geometry>& input) const;

  // Set once in the constructor, except the index, the pending outputs and
  // the empty result, which next() updates.
  std::shared_ptr<Geometry_cursor> inputs_;
  std::shared_ptr<Geometry_cursor> pending_outputs_;
  Progress_tracker progress_tracker_;
  std::shared_ptr<Spatial_reference> spatial_reference_;
  std::shared_ptr<Geometry> intersector_;
  std::shared_ptr<Geometry> empty_result_value_;
  Geometry::Geometry_type intersector_type_;
  int index_ = -1;
  int dimension_mask_;
  bool intersector_missing_;
};

/// How uneven a multipath's segments are: the population standard deviation
/// of the segment lengths over that of the segment start points' spread
/// (√(σx² + σy²)).
/// Known elsewhere as _MultiPathQuadtreeSuitability.
double multi_path_quadtree_suitability_(const std::shared_ptr<Multi_path>& multi_path);

}  // namespace Geometry
}  // namespace Kaldo_pelltide
