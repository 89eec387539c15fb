// The geodetic length operator (type 10311): the length on the ellipsoid of
// lines and of polygon and envelope boundaries, each segment measured as a
// curve of the chosen type between its end points, after the vertices are
// carried into the reference's geographic system. The operator is a
// stateless shared object of the operator factory; any number of threads may
// run it. Inputs are never modified.
#pragma once

#include <memory>

#include "geometry/operators/operator.h"
#include "geometry/spatial_reference/geodetic_curve.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Geometry;
class Multi_path;
class Progress_tracker;
class Spatial_reference;

class Operator_geodetic_length : public Operator,
                                 public Operator_accessors<Operator_geodetic_length, Operator::type_geodetic_length> {
 public:
  Operator_type get_operator_type() const override { return type_geodetic_length; }

  /// The length in the unit of the ellipsoid's semi-major axis: 0 for an
  /// empty geometry, a point or a multipoint; a polygon or envelope gives its
  /// perimeter. Curve types 1 to 3 are the engine's loxodrome, great ellipse
  /// and normal section; 0 and 4 measure geodesics. A null or local sr throws
  /// std::invalid_argument (empty message); a projected sr without a
  /// geographic system throws what get_GCS throws.
  virtual double execute(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr,
                         Geodetic_curve::Type curve, Progress_tracker* progress) = 0;

 protected:
  using Operator::Operator;
};

class Operator_geodetic_length_local final : public Operator_geodetic_length {
 public:
  explicit Operator_geodetic_length_local(Operator_factory* factory) : Operator_geodetic_length(factory) {}

  double execute(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr, Geodetic_curve::Type curve,
                 Progress_tracker* progress) override;

  /// The plain sum of the curve lengths of every segment of path (closing
  /// segments included), whose coordinates are in a geographic unit of k
  /// radians, on the spheroid {a, e2}.
  /// Known elsewhere as _ExecuteMultiPathGeodeticLength.
  static double execute_multi_path_geodetic_length_(const Multi_path& path, Geodetic_curve::Type curve, double a,
                                                    double e2, double k);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
