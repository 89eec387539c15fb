// Geodesic_bufferer: the buffer polygon of a geometry on the ellipsoid, the
// distance measured along geodesics on the spheroid of the geometry's
// spatial reference. All work runs in the geographic system of the input in
// radians and metres: circular arcs around points and vertices and offset
// lines beside segments are computed with the direct geodesic problem, the
// raw outline of each path is noded once in longitude/latitude and kept where
// it winds, pieces that must stay apart (circles, pole pieces) are merged by
// one planar union, outlines that touch or wrap a pole are rebuilt so that
// they stay valid there, and the result is folded into the 360-degree range
// and projected back. The record is made inside buffer() for one call.
#pragma once

#include <memory>
#include <vector>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/polygon.h"
#include "geometry/spatial_reference/geodetic_curve.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Geometry;
class Multi_path;
class Multi_point;
class Point;
class Polyline;
class Progress_tracker;
class Projection_transformation;
class Spatial_reference;

class Geodesic_bufferer {
 public:
  using Points = Dynamic_array<Point_2D, 10>;

  /// The buffer polygon of geometry in sr; a negative distance shrinks a
  /// polygon and gives an empty polygon for every other kind. max_deviation
  /// below 0.001 (or NaN) lets the distance choose it. A null geometry, or a
  /// distance beyond a whole turn around the ellipsoid, throws
  /// std::invalid_argument "Geometry::Geodesic_bufferer::buffer"; a
  /// distance that is not finite, std::invalid_argument "the distance is
  /// not finite" (Internal_utils::non_finite_distance_message, as the
  /// planar buffer and offset); a point or vertex that is not finite (NaN
  /// or infinite x or y), std::invalid_argument "NAN xy coordinates are not
  /// allowed".
  static std::shared_ptr<Geometry> buffer(const std::shared_ptr<Geometry>& geometry,
                                          const std::shared_ptr<Spatial_reference>& sr,
                                          Geodetic_curve::Type curve_type, double distance, double max_deviation,
                                          Progress_tracker* progress);

  /// Appends to path 0 of ring (GCS units) the arc of the circle of radius
  /// around centre (radians) at the azimuths strictly between from_azimuth
  /// and to_azimuth on the grid of multiples of step, plus bound_1 and
  /// bound_2 when they are numbers that fall inside.
  static void buffer_corner_(double a, double e2, double unit_factor, double radius, const Point_2D& centre,
                             double from_azimuth, double to_azimuth, double step, double& longitude_offset,
                             Polygon* ring, double bound_1, double bound_2);

  /// Keeps consecutive outline longitudes within π of each other (the first
  /// one, previous_x NaN, within π of centre_x) by whole turns of offset.
  static void rectify_buffered_delta_(double centre_x, double x, double previous_x, double& longitude_offset);

  /// Appends the left offset line of a densified segment (radians) to path 0
  /// of ring: one geodesic point at radius from each point, the first at
  /// start_azimuth and the last at end_azimuth.
  static void buffer_left_side_(double a, double e2, double unit_factor, double radius,
                                Geodetic_curve::Type curve_type, const Points& points, double start_azimuth,
                                double end_azimuth, double& longitude_offset, Polygon* ring);

  /// The forward azimuths at `at` towards the points at radius from `from`
  /// along azimuth_1 and azimuth_2; crossing_1 brought into
  /// (crossing_2 − 2π, crossing_2].
  static void query_crossing_azimuths_(double a, double e2, double unit_factor, double radius, const Point_2D& from,
                                       double azimuth_1, double azimuth_2, const Point_2D& at, double& crossing_1,
                                       double& crossing_2);

  class Geometry_cursor_for_multi_point;
  class Geometry_cursor_for_multi_path;

 private:
  friend struct Geodesic_bufferer_testing;  // tests reach the record's steps
  friend struct Geodesic_bufferer_pole_testing;  // tests of the pole steps

  Geodesic_bufferer(const std::shared_ptr<Spatial_reference>& sr, Geodetic_curve::Type curve_type, double distance,
                    double max_deviation, Progress_tracker* progress);
  ~Geodesic_bufferer();
  // buffer(); by_pieces traces paths in short simplified pieces merged by a
  // union, the way the outlines were first made (tests compare the two).
  static std::shared_ptr<Geometry> buffer_(const std::shared_ptr<Geometry>& geometry,
                                           const std::shared_ptr<Spatial_reference>& sr,
                                           Geodetic_curve::Type curve_type, double distance, double max_deviation,
                                           Progress_tracker* progress, bool by_pieces);
  Geodesic_bufferer(const Geodesic_bufferer&) = delete;
  Geodesic_bufferer& operator=(const Geodesic_bufferer&) = delete;

  void set_convergence_offset_();
  // Set from the thread's memo of the last inputs, else by the searches.
  void set_min_corner_step_();
  void set_min_segment_step_();
  double search_min_corner_step_() const;
  double search_min_segment_step_() const;

  std::shared_ptr<Geometry> buffer_point_(const std::shared_ptr<Point>& point) const;
  std::shared_ptr<Geometry> buffer_multi_point_(const std::shared_ptr<Multi_point>& multi_point) const;
  std::shared_ptr<Geometry> buffer_polyline_(const std::shared_ptr<Polyline>& polyline) const;
  std::shared_ptr<Geometry> buffer_polygon_(const std::shared_ptr<Polygon>& polygon) const;
  std::shared_ptr<Geometry> union_of_(const std::shared_ptr<Geometry_cursor>& pieces) const;
  /// The buffer of the paths of multi_path (GCS units, not folded): every
  /// path's raw outline in one polygon simplified once by the winding rule,
  /// united with the pole pieces if there are any.
  std::shared_ptr<Geometry> buffer_paths_(const std::shared_ptr<Multi_path>& multi_path,
                                          const std::shared_ptr<Polygon>& collector, bool left_sides = false) const;
  /// Whether the outward buffer of polygon (GCS units) is its left offset
  /// rings alone: its area is positive (rings turn as rings of a simple
  /// polygon do), each ring closes without a turn of longitude and no
  /// segment's buffer may reach a pole.
  bool left_sides_suffice_(const Polygon& polygon) const;
  /// Appends vertices from `first` on (GCS units) to path 0 of ring in one
  /// step.
  static void append_to_outline_(const Points& vertices, int first, Polygon* ring);
  // buffer_corner_ and buffer_left_side_ on an outline held as plain
  // vertices (GCS units), whose last one, if any, is where they go on from.
  static void trace_corner_(double a, double e2, double unit_factor, double radius, const Point_2D& centre,
                            double from_azimuth, double to_azimuth, double step, double& longitude_offset,
                            Points& outline, double bound_1, double bound_2);
  static void trace_left_side_(double a, double e2, double unit_factor, double radius,
                               Geodetic_curve::Type curve_type, const Points& points, double start_azimuth,
                               double end_azimuth, double& longitude_offset, Points& outline);

  /// The circle around centre (radians) written into ring; true when it
  /// reached a pole and was prepared for it.
  bool buffer_point_(const Point_2D& centre, Polygon* ring) const;
  /// The whole buffer of one densified segment written into ring; true when
  /// it reached a pole and was prepared for it.
  bool buffer_segment_(const Points& points, double forward_azimuth, double back_azimuth, Polygon* ring) const;
  /// Whether the buffer of the segment from `from` to `to` (radians) may
  /// reach a pole: the segment's length from `from` plus the radius against
  /// each end's meridian distance from the pole away from it.
  bool segment_may_reach_pole_(const Point_2D& from, const Point_2D& to) const;

  // Pole preparation of a finished outline (pole touch, then pole wrap).
  bool check_and_prep_for_pole_(double unit_factor, Polygon* ring) const;
  bool check_and_prep_for_pole_touch_(double unit_factor, Polygon* ring) const;
  void prep_pole_touch_(bool north, Point_2D vertex, int index, Polygon* ring) const;
  bool check_and_prep_for_pole_wrap_(double unit_factor, Polygon* ring) const;
  void prep_single_pole_wrap_(Polygon* ring) const;
  bool check_and_prep_for_double_pole_wrap_(double unit_factor, Polygon* ring) const;
  void prep_double_pole_wrap_(Polygon* ring) const;

  std::shared_ptr<Spatial_reference> sr_;
  std::shared_ptr<Spatial_reference> gcs_;
  std::shared_ptr<Projection_transformation> transformation_;
  Progress_tracker* progress_;
  double a_;
  double e2_;
  double unit_factor_;        // radians per GCS unit
  double gcs_tolerance_;      // GCS units
  double angular_tolerance_;  // radians
  double q90_;                // quarter meridian, metres
  double quarter_turn_;       // GCS units
  double full_turn_;          // GCS units
  Geodetic_curve::Type curve_type_;
  bool densify_first_;
  double distance_;
  double radius_;
  double convergence_offset_;
  double corner_step_;   // radians
  double segment_step_;  // metres
  bool by_pieces_ = false;
};

/// Hands out the circle around each point of a multipoint, in order.
class Geodesic_bufferer::Geometry_cursor_for_multi_point final : public Geometry_cursor {
 public:
  Geometry_cursor_for_multi_point(const Geodesic_bufferer* bufferer, const std::shared_ptr<Multi_point>& multi_point);

  std::shared_ptr<Geometry> next() override;
  int get_geometry_ID() override { return 0; }

 private:
  const Geodesic_bufferer* bufferer_;
  std::shared_ptr<Multi_point> multi_point_;
  int index_ = -1;
};

/// Hands out one closed buffer piece at a time for a run of consecutive
/// segments of a polyline or of a polygon's boundary; with a collector it
/// also writes every path, densified, in radians into the collector. By
/// whole paths a run ends only at the end of its path or before a segment
/// that needs a pole piece, and comes out raw (its self-overlaps unresolved).
/// Left sides only: each path, closed and reaching no pole, comes out as its
/// raw left offset ring, joined at its first vertex, without caps.
class Geodesic_bufferer::Geometry_cursor_for_multi_path final : public Geometry_cursor {
 public:
  enum class Runs { pieces, whole_paths, left_sides };
  Geometry_cursor_for_multi_path(const Geodesic_bufferer* bufferer, const std::shared_ptr<Multi_path>& multi_path,
                                 const std::shared_ptr<Polygon>& collector, Runs runs = Runs::pieces);
  ~Geometry_cursor_for_multi_path() override;

  std::shared_ptr<Geometry> next() override;
  int get_geometry_ID() override { return 0; }
  /// Whether the piece next() last handed out is a raw run outline (else a
  /// simplified piece: a pole piece, or any piece when not by whole paths).
  bool last_piece_is_raw() const { return last_piece_raw_; }

 private:
  // The pole piece made for the segment that needs one, simplified.
  std::shared_ptr<Geometry> pole_piece_() const;
  // Densifies the segment from `from` to `to` (radians) into points_.
  void densify_(const Point_2D& from, const Point_2D& to);
  // Keeps what densify_ just found for the segment of the run from `from`
  // to `to`, densified with the longitude offset offset_before.
  void remember_densified_(const Point_2D& from, const Point_2D& to, double offset_before);
  // densify_(from, to) for the run's segment `index` walked back, read from
  // what the forward pass kept when that is the same work.
  void densify_reversed_(int index, const Point_2D& from, const Point_2D& to);
  // The left sides of the run's segments with their joins into outline_,
  // counting them; false when the first segment needs a pole piece of its
  // own, which next() then hands out.
  bool buffer_forward_(int& segments);
  // The run's other side, walked back over `segments` segments, and the cap
  // at its first vertex.
  void buffer_backward_and_near_cap_(int segments);
  void add_join_and_buffer_left_side_();
  // The join at the first vertex of a closed run from its last segment,
  // which closes the outline onto its first vertex.
  void close_left_side_();
  bool check_and_prep_segment_for_pole_(const Point_2D& from, const Point_2D& to, Polygon* ring);

  const Geodesic_bufferer* bufferer_;
  std::shared_ptr<Multi_path> multi_path_;
  std::shared_ptr<Polygon> collector_;
  Runs runs_;
  bool last_piece_raw_ = false;
  std::shared_ptr<Multi_path_impl::Segment_iterator_impl> iterator_;
  bool pending_pole_piece_ = false;
  double densify_offset_ = 0;
  double outline_offset_ = 0;
  double previous_back_azimuth_;
  double forward_azimuth_ = 0;
  double back_azimuth_ = 0;
  int inner_corner_count_ = 0;
  Polygon pole_polygon_;
  Points points_;
  // The current run's closed outline (GCS units), made a piece when done.
  Points outline_;
  // The forward pass's densified segments of the current run; their points
  // lie in run_points_.
  struct Densified_segment {
    Point_2D from, to;
    double offset_before, offset_after, forward_azimuth, back_azimuth;
    int first_point, point_count;
  };
  std::vector<Densified_segment> run_;
  std::vector<Point_2D> run_points_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
