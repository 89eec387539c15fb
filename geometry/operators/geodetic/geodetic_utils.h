// Geodetic_utils: point-level geodesy in a spatial reference's coordinates:
// the distance and azimuths between two points along a curve on the
// ellipsoid, and moving points by a distance along an azimuth. The curve
// mathematics is the projection engine's; this layer converts between the
// caller's coordinates and the engine's radians on the spheroid of the
// reference's geographic system.
#pragma once

#include <memory>

#include "geometry/model/point_2d.h"
#include "geometry/spatial_reference/geodetic_curve.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Spatial_reference;

class Geodetic_utils {
 public:
  /// The spheroid {a, e² = f (2 − f)} of a spatial reference's geographic
  /// system and the size of its angular unit in radians.
  struct Spheroid {
    double a;
    double e2;
    double unit_factor;
  };
  /// A null or local reference throws std::invalid_argument (empty message):
  /// it has no ellipsoid.
  static Spheroid get_spheroid(const std::shared_ptr<Spatial_reference>& sr);

  /// The distance from p1 to p2 along the curve, in the unit of the
  /// spheroid's axis; the azimuths (radians, clockwise from north) at p1
  /// towards p2 and at p2. NaN, azimuths untouched, when either point cannot
  /// be converted to geographic coordinates. shape_preserving throws
  /// Geometry_exception not_implemented.
  static double calculate_distance_and_azimuth(const std::shared_ptr<Spatial_reference>& sr, Point_2D& p1,
                                               Point_2D& p2, Geodetic_curve::Type type, double& azimuth_12,
                                               double& azimuth_21);

  /// Moves each point in place by distance along azimuth following the curve;
  /// returns how many were converted back into sr. Points that cannot be
  /// converted end as NaN. shape_preserving throws Geometry_exception
  /// not_implemented.
  static int move_points_by_distance(const std::shared_ptr<Spatial_reference>& sr, Point_2D* points, unsigned count,
                                     double distance, double azimuth, Geodetic_curve::Type type);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
