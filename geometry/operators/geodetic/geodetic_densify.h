// Geodetic_densify: splits the segments of polylines, polygons, envelopes and
// single segments into pieces that follow a curve on the ellipsoid (geodesic,
// loxodrome, great ellipse, normal section), no piece longer than a maximum
// length and, with a maximum deviation, no stretch of the curve further than
// that from the chord between two output vertices. The work runs in the
// geographic system of the input in radians, longitudes unwrapped along each
// path; segments touching or crossing a pole get explicit pole vertices.
// Shape-preserving densification (curve type shape_preserving) keeps every
// new vertex on the segment as drawn and only measures on the ellipsoid.
// Attributes of new vertices are interpolated along the input segment.
#pragma once

#include <memory>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/point_2d.h"
#include "geometry/spatial_reference/geodetic_curve.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Geometry;
class Line;
class Multi_path;
class Progress_tracker;
class Projection_transformation;
class Segment;
class Segment_buffer;
class Spatial_reference;

// Longitudes more than this many turns off are folded in one step rather
// than a turn at a time (which may never end where a turn is below the
// spacing of the numbers).
constexpr double far_turns = 64;
// The most single-turn steps a near longitude takes: past it a step makes no
// progress (a turn below the spacing of the numbers), so stepping ends.
constexpr int max_turn_steps = int(far_turns) + 2;

class Geodetic_densify {
 public:
  using Points = Dynamic_array<Point_2D, 10>;
  using Fractions = Dynamic_array<double, 10>;

  /// The densified geometry in sr. Empty geometries, points and multipoints
  /// come back themselves; an envelope comes back as a polygon, a segment as
  /// a polyline; an input that projects to nothing as an empty polygon. A
  /// null geometry throws std::invalid_argument
  /// "Geometry::Geodetic_densify::densify"; sr must have an engine system.
  static std::shared_ptr<Geometry> densify(const std::shared_ptr<Geometry>& geometry,
                                           const std::shared_ptr<Spatial_reference>& sr, Geodetic_curve::Type type,
                                           double max_segment_length, double max_deviation,
                                           Progress_tracker* progress);

  /// One segment in radians: appends its vertices, both ends included, to
  /// points; a segment and its reverse give the same vertices in opposite
  /// order. The azimuths (in [0, 2π)) and the segment's length from p1 to
  /// p2 (the curve's geodetic_line_distance) go where the pointers are not
  /// null.
  static void geodetic_densify_segment(double a, double e2, Geodetic_curve::Type type, const Point_2D& p1,
                                       const Point_2D& p2, double max_segment_length, double max_deviation,
                                       double angular_tolerance, double* azimuth_12, double* azimuth_21, Points& points,
                                       double& longitude_offset, double* distance = nullptr);

  /// Whether geodetic_densify_segment(p1, p2, ...) works from p2 to p1 and
  /// reverses what it finds. When this differs for (p1, p2) and (p2, p1),
  /// the two calls do the same work with the same longitude offset, and one
  /// gives the other's vertices in opposite order with the two azimuths
  /// exchanged and the same offset after it, to the last bit.
  static bool densifies_reversed(const Point_2D& p1, const Point_2D& p2);

  /// The multipath with longitudes unwrapped along each path so that a path
  /// crossing the antimeridian runs past ±180; the input itself when nothing
  /// needs unwrapping.
  static std::shared_ptr<Multi_path> normalize_multi_path_gcs(double unit_factor,
                                                              const std::shared_ptr<Multi_path>& multi_path);

  /// p1 at a pole, p2 not at that pole (latitudes in radians).
  static bool check_start_for_pole_touch(const Point_2D& p1, const Point_2D& p2);
  /// p2 at a pole, p1 not at that pole.
  static bool check_end_for_pole_touch(const Point_2D& p1, const Point_2D& p2);
  /// Both at the same pole.
  static bool check_for_within_pole(const Point_2D& p1, const Point_2D& p2);

 private:
  friend struct Geodetic_densify_testing;  // tests reach the deviation test

  Geodetic_densify() = default;
  ~Geodetic_densify();

  std::shared_ptr<Multi_path> geodetic_densify_(const std::shared_ptr<Multi_path>& multi_path) const;
  std::shared_ptr<Multi_path> shape_preserving_densify_(const std::shared_ptr<Multi_path>& multi_path) const;

  static void geodetic_densify_segment_(double a, double e2, Geodetic_curve::Type type, const Point_2D& p1,
                                        const Point_2D& p2, double max_segment_length, double max_deviation,
                                        double angular_tolerance, double* azimuth_12, double* azimuth_21,
                                        double* distance, Fractions* fractions, Points& points,
                                        double& longitude_offset);
  static void geodetic_densify_segment_by_deviation_(double a, double e2, Geodetic_curve::Type type,
                                                     const Point_2D& p1, const Point_2D& p2, double max_deviation,
                                                     double angular_tolerance, Fractions* fractions, Points& points,
                                                     double& longitude_offset);
  static void geodetic_densify_segment_by_deviation_helper_(double a, double e2, Geodetic_curve::Type type,
                                                            const Point_2D& p0, double distance, double azimuth,
                                                            Point_2D start, Point_2D end, double f0, double f1,
                                                            double max_deviation, Fractions* fractions,
                                                            Points& points, double& longitude_offset);
  static void shape_preserving_densify_segment_(double a, double e2, double unit_factor, const Segment& segment,
                                                const std::shared_ptr<Spatial_reference>& sr,
                                                double max_segment_length, double max_deviation,
                                                Fractions* fractions, Points& points);

  /// Whether geodetic_line_distance(p, q) with the great-elliptic curve is
  /// above limit (metres); the engine is asked only where a local estimate
  /// cannot tell.
  static bool great_elliptic_distance_exceeds_(double a, double e2, const Point_2D& p, const Point_2D& q, double limit);
  /// Whether the geodesic piece of that length between start and end
  /// (radians, a curve type other than geodesic never is) surely stays
  /// within a third of limit (metres) of its chord.
  static bool geodesic_piece_is_straight_(double a, double e2, Geodetic_curve::Type type, const Point_2D& start,
                                          const Point_2D& end, double length, double limit);
  static void set_scalar_divisions_(int n, double* d);
  static void set_deviation_line_(const Point_2D& start, const Point_2D& sample, const Point_2D& end, Line& line);
  static void rectify_densified_delta_(double x, double reference, double& offset);
  static bool rectify_start_end_(bool swap, const Point_2D& a, const Point_2D& b, Point_2D& p1, Point_2D& p2);
  static const Segment& rectify_segment_(bool swap, const Segment& segment, Segment_buffer& buffer);
  static void swap_densification_(double* azimuth_12, double* azimuth_21, Fractions* fractions, Points& points);
  static bool check_for_local_pole_crossing_(const Point_2D& p, const Point_2D& q, double tolerance);
  static bool check_for_pole_crossing_(const Point_2D& p, const Point_2D& q, double tolerance);
  static void prep_start_for_pole_touch_(const Point_2D& p, const Point_2D& q, Fractions* fractions, Points& points);
  static void prep_end_for_pole_touch_(const Point_2D& p, const Point_2D& q, Fractions* fractions, Points& points);
  static void prep_for_local_pole_crossing_(const Point_2D& p, const Point_2D& q, double azimuth,
                                            double north_fraction, double south_fraction, Fractions* fractions,
                                            Points& points);
  static void normalize_point_(Point_2D& p);
  static void append_densification_no_attributes_(bool first_in_path, bool add_last, const Points& points,
                                                  Multi_path* result);
  static void append_densification_with_attributes_(bool first_in_path, bool add_last, const Segment& source,
                                                    const Segment& oriented, const Fractions& fractions,
                                                    const Points& points, Multi_path* result);

  // The settings of one densify call.
  std::shared_ptr<Spatial_reference> sr_;
  std::shared_ptr<Spatial_reference> gcs_;
  std::shared_ptr<Projection_transformation> transformation_;
  Progress_tracker* progress_ = nullptr;
  double a_ = 0;
  double e2_ = 0;
  double unit_factor_ = 0;
  double gcs_tolerance_ = 0;
  double angular_tolerance_ = 0;
  double max_segment_length_ = 0;
  double max_deviation_ = 0;
  Geodetic_curve::Type curve_type_ = Geodetic_curve::geodesic;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
