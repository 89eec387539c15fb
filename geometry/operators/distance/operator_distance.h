// The distance operator (type 10100): the shortest planar distance between
// two geometries, 0 when they touch, cross or one holds the other, with the
// closest pair of points when asked. DistanceCalculator does the search: the
// two envelopes first, then the segments and points of both under trees of
// boxes (closest_pair_search.h), paired only where the boxes are nearer than
// the best squared distance so far; the pair kept is the one a scan of every
// pair in order keeps. The
// operator is a stateless shared object of the operator factory; every call
// builds its own calculator, so calls may run on any number of threads.
#pragma once

#include <memory>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Multi_path;
class Multi_point;

class Operator_distance : public Operator, public Operator_accessors<Operator_distance, Operator::type_distance> {
 public:
  /// One closest point and where it lies on its geometry.
  struct Output {
    Point_2D point;
    /// The start vertex of the segment the point lies on, the index of a
    /// multipoint's point, or −1 for a point found inside a polygon.
    int vertex_index = -1;
    /// The position along that segment (0 at its start, 1 at its end); 0 for
    /// a multipoint's point; NaN for a point found inside a polygon.
    double segment_parameter = 0;
  };

  Operator_type get_operator_type() const override { return type_distance; }

  /// The distance with no maximum and no closest points.
  virtual double execute(const Geometry& geometry_a, const Geometry& geometry_b, Progress_tracker* tracker) = 0;
  /// The distance, NaN when either geometry is empty or the distance exceeds
  /// max_distance (NaN: no maximum). A vertex whose x or y is not finite is
  /// refused (Internal_utils::check_finite_xy); far ones are answered. The outputs (either may be null) take
  /// the closest points of a and of b; they are left alone when NaN comes
  /// back.
  virtual double execute(const Geometry& geometry_a, const Geometry& geometry_b, Progress_tracker* tracker,
                         Output* output_a, Output* output_b, double max_distance) = 0;

 protected:
  using Operator::Operator;
};

/// An Output of the three values.
inline Operator_distance::Output output(const Point_2D& point, int vertex_index, double segment_parameter) {
  Operator_distance::Output out;
  out.point = point;
  out.vertex_index = vertex_index;
  out.segment_parameter = segment_parameter;
  return out;
}

class Operator_distance_local final : public Operator_distance {
 public:
  explicit Operator_distance_local(Operator_factory* factory) : Operator_distance(factory) {}

  double execute(const Geometry& geometry_a, const Geometry& geometry_b, Progress_tracker* tracker) override;
  /// Points become multipoints, envelopes polygons of their boundary ring
  /// and segments one-segment polylines before the search.
  double execute(const Geometry& geometry_a, const Geometry& geometry_b, Progress_tracker* tracker, Output* output_a,
                 Output* output_b, double max_distance) override;
};

/// The search behind the operator over multipoints, polylines and polygons.
/// One object serves one calculation on one thread.
class DistanceCalculator {
 public:
  using Output = Operator_distance::Output;

  /// A NaN max_distance means none. The tracker is copied.
  DistanceCalculator(double max_distance, Progress_tracker* tracker);

  /// The distance between a and b: 0 when either is empty or for types the
  /// search does not take; +∞ when it exceeds the maximum (the outputs,
  /// either may be null, are then left alone).
  double calculate(const Geometry& a, const Geometry& b, Output* output_a, Output* output_b);

 private:
  // Known elsewhere as _ExecuteBruteForce.
  double execute_brute_force_(const Geometry& a, const Geometry& b, Output* output_a, Output* output_b);
  // The geometry with more vertices comes first: its segments come first in
  // the order that settles ties. envelope_b_ is the envelope of the second.
  // Known elsewhere as _BruteForceMultiPathMultiPath.
  double brute_force_multi_path_multi_path_(const Multi_path& a, const Multi_path& b, bool no_crossing,
                                            Output* output_a, Output* output_b);
  // Known elsewhere as _BruteForceMultiPathMultiPoint.
  double brute_force_multi_path_multi_point_(const Multi_path& a, const Multi_point& b, bool no_crossing,
                                             Output* output_a, Output* output_b);
  // Known elsewhere as _BruteForceMultiPointMultiPoint.
  double brute_force_multi_point_multi_point_(const Multi_point& a, const Multi_point& b, bool no_crossing,
                                              Output* output_a, Output* output_b);
  // Containment by one vertex per path: the second vertex of each path of
  // one geometry tested against the other when that is a polygon.
  // Known elsewhere as _WeakIntersectionTest.
  bool weak_intersection_test_(const Multi_path& a, const Multi_path& b, Output* output_a, Output* output_b);
  void swap_envelopes_();

  Progress_tracker progress_tracker_;
  Envelope_2D envelope_a_;
  Envelope_2D envelope_b_;
  double max_distance_;
  double sqr_max_distance_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
