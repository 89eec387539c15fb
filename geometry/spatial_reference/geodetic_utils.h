// Geodetic_utils: point-level geodesy in a spatial reference's coordinates:
// the distance and azimuths between two points along a curve on the
// ellipsoid, moving points by a distance along an azimuth, and geodesic
// ellipses and sectors around a centre. The curve mathematics is the
// projection engine's; this layer converts between the caller's coordinates
// and the engine's radians on the spheroid of the reference's geographic
// system.
#pragma once

#include <memory>

#include "geometry/core/point_2d.h"
#include "geometry/model/geometry.h"
#include "geometry/spatial_reference/geodetic_curve.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Progress_tracker;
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

  // Geodesic ellipses and sectors. type: polygon, polyline (the outline) or
  // multipoint (the outline's vertices). Semi-axes in metres (the unit of
  // the spheroid's axis), the larger along axis_direction; directions are
  // radians counter-clockwise from east. The result is in sr.

  /// The ellipse traced with max(point_count, 10) vertices (2 for a zero
  /// semi-axis), cut at the antimeridian and closed over a pole it covers;
  /// one covering the whole globe is the geographic system's pannable extent
  /// as a polygon. A negative semi-axis, a null sr or another type throws
  /// std::invalid_argument "construct_geodesic_ellipse"; a centre that
  /// cannot be converted to geographic coordinates throws
  /// std::invalid_argument "construct_geodesic_ellipse: center point is
  /// outside the horizon". progress is not used.
  static std::shared_ptr<Geometry> construct_geodesic_ellipse(Geometry::Geometry_type type,
                                                              const std::shared_ptr<Spatial_reference>& sr,
                                                              const Point_2D& center, double semi_axis_1,
                                                              double semi_axis_2, double axis_direction,
                                                              unsigned point_count, Progress_tracker* progress);
  /// The ellipse with as many vertices as segments of max_segment_length
  /// need along its flattest arc, at most max_point_count (0 throws
  /// std::invalid_argument "max_point_count").
  static std::shared_ptr<Geometry> construct_geodesic_ellipse2(Geometry::Geometry_type type,
                                                               const std::shared_ptr<Spatial_reference>& sr,
                                                               const Point_2D& center, double semi_axis_1,
                                                               double semi_axis_2, double axis_direction,
                                                               double max_segment_length, unsigned max_point_count,
                                                               Progress_tracker* progress);
  /// The wedge of the ellipse from start_direction clockwise through
  /// |sector_angle|: max(arc_point_count, 10) arc points, radii of
  /// max(radius_point_count, 10) points, drawn in an azimuthal equidistant
  /// plane around the centre and projected to sr. A local or null sr throws
  /// std::invalid_argument "construct_geodesic_sector: local sr", another
  /// type "construct_geodesic_sector", a centre outside the horizon
  /// "construct_geodesic_sector: center point is outside the horizon".
  static std::shared_ptr<Geometry> construct_geodesic_sector(Geometry::Geometry_type type,
                                                             const std::shared_ptr<Spatial_reference>& sr,
                                                             const Point_2D& center, double semi_axis_1,
                                                             double semi_axis_2, double axis_direction,
                                                             double start_direction, double sector_angle,
                                                             unsigned arc_point_count, unsigned radius_point_count,
                                                             Progress_tracker* progress);
  /// The sector with arc and radius point counts from max_segment_length,
  /// together at most max_point_count (0 throws std::invalid_argument
  /// "max_point_count").
  static std::shared_ptr<Geometry> construct_geodesic_sector2(Geometry::Geometry_type type,
                                                              const std::shared_ptr<Spatial_reference>& sr,
                                                              const Point_2D& center, double semi_axis_1,
                                                              double semi_axis_2, double axis_direction,
                                                              double start_direction, double sector_angle,
                                                              double max_segment_length, unsigned max_point_count,
                                                              Progress_tracker* progress);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
