// The shape-preserving length operator (type 10315): the length on the
// ellipsoid of lines and of polygon and envelope boundaries whose segments are
// the straight lines of the reference they are stored in, each followed
// through the points of that line by adaptive subdivision; every piece counts
// as the arc, on the sphere of the semi-major axis, over its geocentric chord.
// The operator is a stateless shared object of the operator factory; any
// number of threads may run it. Inputs are never modified.
#pragma once

#include <memory>

#include "geometry/core/point_3d.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Geometry;
class Multi_path;
class Progress_tracker;
class Spatial_reference;

class Operator_shape_preserving_length
    : public Operator,
      public Operator_accessors<Operator_shape_preserving_length, Operator::type_shape_preserving_length> {
 public:
  Operator_type get_operator_type() const override { return type_shape_preserving_length; }

  /// The length in the unit of the ellipsoid's semi-major axis: 0 for an
  /// empty geometry, a point or a multipoint; a polygon or envelope gives
  /// its perimeter. Only what lies in the reference's valid area counts (the
  /// projected horizon, or latitudes within a quarter turn). A null or local
  /// sr throws std::invalid_argument (empty message). A vertex the engine
  /// cannot unproject makes the result NaN.
  virtual double execute(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr,
                         Progress_tracker* progress) = 0;

 protected:
  using Operator::Operator;
};

class Operator_shape_preserving_length_local final : public Operator_shape_preserving_length {
 public:
  explicit Operator_shape_preserving_length_local(Operator_factory* factory)
      : Operator_shape_preserving_length(factory) {}

  double execute(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr,
                 Progress_tracker* progress) override;

  /// path cut to the valid area of sr and measured with minimum depth 1; 0
  /// when nothing of it is left. gcs is sr's geographic reference.
  /// Known elsewhere as _ExecuteShapePreservingLength.
  static double execute_shape_preserving_length_(const Multi_path& path, const std::shared_ptr<Spatial_reference>& sr,
                                                 const std::shared_ptr<Spatial_reference>& gcs,
                                                 Progress_tracker* progress);

  /// The subdivision measurement of every segment of path (closing segments
  /// included), coordinates in sr. Each interval is halved while its halves
  /// disagree with it by more than 1e-8 relative (intervals of 20 or more),
  /// then min_depth more times unconditionally; at most 38 intervals are
  /// pending per segment. Progress is reported every 1000 steps.
  /// Known elsewhere as _ExecuteIterativeApproach.
  static double execute_iterative_approach_(const Multi_path& path, const std::shared_ptr<Spatial_reference>& sr,
                                            const std::shared_ptr<Spatial_reference>& gcs, int min_depth,
                                            Progress_tracker* progress);

  /// The geocentric point of longitude lambda, latitude phi (radians) on the
  /// surface of the spheroid {a, e2}.
  static void get_3D_point(double a, double e2, double lambda, double phi, Point_3D& out);

  /// The arc of a circle of radius r over the chord from p to q: 2r asin(c/2r)
  /// with c = |p - q|; a chord longer than the diameter counts as the
  /// diameter.
  static double distance_3D(double r, const Point_3D& p, const Point_3D& q);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
