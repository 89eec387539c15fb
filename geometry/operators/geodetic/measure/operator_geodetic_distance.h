// The geodetic distance operator (type 10316): the shortest distance on the
// ellipsoid, along a chosen curve type, between any vertex of one point or
// multipoint and any vertex of another. The operator is a stateless shared
// object of the operator factory; any number of threads may run it.
#pragma once

#include <memory>

#include "geometry/operators/operator.h"
#include "geometry/spatial_reference/geodetic_curve.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Geometry;
class Progress_tracker;
class Spatial_reference;

class Operator_geodetic_distance
    : public Operator,
      public Operator_accessors<Operator_geodetic_distance, Operator::type_geodetic_distance> {
 public:
  Operator_type get_operator_type() const override { return type_geodetic_distance; }

  /// The distance in metres (the unit of the ellipsoid's axis); 0 when either
  /// geometry is empty. Curve types 1 to 3 are the engine's loxodrome, great
  /// ellipse and normal section; 0 and 4 measure geodesics. A null or local
  /// sr throws std::invalid_argument (empty message); a geometry other than a
  /// point or multipoint throws std::invalid_argument "geodetic_distance:
  /// Only point and multipoints are presently supported.".
  virtual double execute(const Geometry& geometry_1, const Geometry& geometry_2,
                         const std::shared_ptr<Spatial_reference>& sr, Geodetic_curve::Type curve_type,
                         Progress_tracker* progress) = 0;

 protected:
  using Operator::Operator;
};

class Operator_geodetic_distance_local final : public Operator_geodetic_distance {
 public:
  explicit Operator_geodetic_distance_local(Operator_factory* factory) : Operator_geodetic_distance(factory) {}

  double execute(const Geometry& geometry_1, const Geometry& geometry_2, const std::shared_ptr<Spatial_reference>& sr,
                 Geodetic_curve::Type curve_type, Progress_tracker* progress) override;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
