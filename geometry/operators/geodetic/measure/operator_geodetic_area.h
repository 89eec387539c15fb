// The geodetic area operator (type 10312): the area of a polygon or an
// envelope on the ellipsoid of its spatial reference, edges taken as curves
// of a chosen kind. The work is Geodetic_area_calculator's, one per call.
// The operator is a stateless shared object of the operator factory; any
// thread may call it.
#pragma once

#include <memory>

#include "geometry/operators/operator.h"
#include "geometry/spatial_reference/geodetic_curve.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Geometry;
class Progress_tracker;
class Spatial_reference;

class Operator_geodetic_area : public Operator,
                               public Operator_accessors<Operator_geodetic_area, Operator::type_geodetic_area> {
 public:
  Operator_type get_operator_type() const override { return type_geodetic_area; }

  /// The area in square units of the ellipsoid's semi-major axis; 0 for
  /// empty geometries, points and lines. The loxodrome curve gives the
  /// signed sum of the rings (clockwise positive), every other curve its
  /// absolute value. A null or local sr throws std::invalid_argument (empty
  /// message), so does a polygon with curved segments.
  virtual double execute(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr,
                         Geodetic_curve::Type curve, Progress_tracker* progress) = 0;

 protected:
  using Operator::Operator;
};

class Operator_geodetic_area_local final : public Operator_geodetic_area {
 public:
  explicit Operator_geodetic_area_local(Operator_factory* factory) : Operator_geodetic_area(factory) {}

  double execute(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr, Geodetic_curve::Type curve,
                 Progress_tracker* progress) override;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
