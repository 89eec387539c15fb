// GeodeticDistanceCalculator: the shortest geodetic distance between the
// vertices of two multipoints, found by brute force in the geographic system
// of a spatial reference, with an envelope bound that skips vertices that
// cannot improve the best distance. Made on the stack for one call; holds
// shared references to the spatial reference and its geographic system.
#pragma once

#include <memory>

#include "geometry/spatial_reference/geodetic_curve.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Geometry;
class Multi_point;
class Progress_tracker;
class Spatial_reference;
struct Envelope_2D;
struct Point_2D;

class GeodeticDistanceCalculator {
 public:
  /// Requires: sr is geographic or projected (not null, not local).
  GeodeticDistanceCalculator(const std::shared_ptr<Spatial_reference>& sr, Geodetic_curve::Type curve_type,
                             Progress_tracker* progress);

  /// The smallest vertex-to-vertex distance of two multipoints in sr; NaN
  /// when either is not a multipoint or has no points.
  double calculate(const Geometry& geometry_1, const Geometry& geometry_2);

 private:
  // The geometry folded into one 360-degree world and, for a projected sr,
  // unprojected into its geographic system.
  // Known elsewhere as _NormalizeAndProject.
  std::shared_ptr<const Geometry> normalize_and_project_(const std::shared_ptr<const Geometry>& geometry);
  // Known elsewhere as _ExecuteBruteForce.
  double execute_brute_force_(const std::shared_ptr<const Geometry>& g1, const std::shared_ptr<const Geometry>& g2);
  // Known elsewhere as _BruteForceMultiPointMultiPointGCS.
  double brute_force_multi_point_multi_point_gcs_(const std::shared_ptr<const Multi_point>& larger,
                                                  const std::shared_ptr<const Multi_point>& smaller, bool, double);
  // A lower bound of the distance from the point to any point of the
  // envelope (both in geographic units).
  // Known elsewhere as _EnvelopePointGeodeticDistance.
  double envelope_point_geodetic_distance_(const Envelope_2D& envelope, const Point_2D& point);
  double distance_(const Point_2D& p, const Point_2D& q) const;

  // Set once by the constructor.
  double a_;
  double e2_;
  double unit_factor_;  // radians per geographic unit
  std::shared_ptr<Spatial_reference> sr_;
  std::shared_ptr<Spatial_reference> gcs_;
  Geodetic_curve::Type curve_type_;
  Progress_tracker* progress_;  // may be null; not owned
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
