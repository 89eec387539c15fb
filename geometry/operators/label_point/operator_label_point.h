// The label point operator (type 10203): one point per geometry at which a
// label can be placed: the centre of an envelope, the most central vertex of
// a multipoint, the middle of a polyline's longest part, and for a polygon
// the best of its ring's area centroid and points on vertical scan lines,
// far from the boundary and near the centroid. The operator is a stateless
// shared object of the operator factory; its cursor belongs to one thread.
#pragma once

#include <memory>

#include "geometry/core/point_2d.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Multi_path;
class Polygon;
class Polyline;
class Progress_tracker;

class Operator_label_point : public Operator,
                             public Operator_accessors<Operator_label_point, Operator::type_label_point> {
 public:
  Operator_type get_operator_type() const override { return type_label_point; }

  /// A cursor of the label points of the geometries of `geometries`, pulled
  /// one at a time. The tracker is not used.
  virtual std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& geometries,
                                                   Progress_tracker* tracker) = 0;
  /// The label point of one geometry: a new point of x and y, except that a
  /// point comes back itself and an empty geometry gives an empty point with
  /// its vertex description. A null geometry throws std::invalid_argument
  /// "null pointer is not allowed", a segment "geometry is not supported".
  virtual std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry, Progress_tracker* tracker) = 0;

 protected:
  using Operator::Operator;
};

class Operator_label_point_local final : public Operator_label_point {
 public:
  explicit Operator_label_point_local(Operator_factory* factory) : Operator_label_point(factory) {}

  std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& geometries,
                                           Progress_tracker* tracker) override;
  std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry, Progress_tracker* tracker) override;
};

/// Yields the label points of its input's geometries in order, with their
/// geometry IDs, and holds the label rules.
class OperatorLabelPointCursor final : public Geometry_cursor {
 public:
  /// `input` may be null for a cursor that only runs label_point.
  explicit OperatorLabelPointCursor(std::shared_ptr<Geometry_cursor> input);

  std::shared_ptr<Geometry> next() override;
  /// The input's ID of the geometry labelled last; -1 before the first.
  int get_geometry_ID() override { return geometry_id_; }

  std::shared_ptr<Geometry> label_point(const std::shared_ptr<Geometry>& geometry) const;

  /// The area centroid of a ring (its vertices taken relative to the first);
  /// NaN when the ring has fewer than 2 vertices or an area of at most tol².
  static Point_2D CalculateCentroidOfRing(const Multi_path& polygon, int ring, double tol);
  /// The middle of the lowest stretch of the vertical line at x between two
  /// crossings with the polygon's segments (a segment counts when it meets
  /// the line in exactly one point within tol); NaN with fewer than two
  /// crossings.
  static Point_2D CalculateParacentroid(const Polygon& polygon, double x, double tol);

 private:
  static Point_2D polyline_label_(const Polyline& polyline);
  static Point_2D polygon_label_(const Polygon& polygon);

  std::shared_ptr<Geometry_cursor> input_;  // set once in the constructor
  int geometry_id_ = -1;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
