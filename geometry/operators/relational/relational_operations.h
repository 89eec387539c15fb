// Relational_operations: whether one named relation (contains, within,
// equals, disjoint, touches, crosses, overlaps) holds between two geometries
// within the working tolerance. relate() handles empty operands, the
// tolerance, the envelope quick test, segment operands and the order of the
// operands, and hands each pair of types to its pair function: points,
// envelopes and multipoints (relational_operations.cpp), polylines
// (relational_operations_lines.cpp) and polygons
// (relational_operations_polygons.cpp). Everything is static and keeps no
// state, so any number of threads may relate shared read-only geometries at
// once; an instance is only the event list of one line-coverage test.
#pragma once

#include <memory>
#include <vector>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Envelope;
class Geometry;
class Multi_path;
class Multi_point;
class Multi_vertex_geometry_impl;
class Point;
class Polygon;
class Polyline;
class Progress_tracker;
class Rasterized_geometry_2D;
class Spatial_reference;

class Relational_operations {
 public:
  /// The relation codes, used one at a time. relate(a, b) with contains
  /// asks whether a contains b; intersects is only an answer of the raster
  /// quick test (the geometries certainly meet).
  enum Relation : int {
    contains = 1,
    within = 2,
    equals = 3,
    disjoint = 4,
    touches = 8,
    crosses = 16,
    overlaps = 32,
    intersects = 0x40000000,
  };

  // --- the dispatcher and the small overloads (relational_operations.cpp) ---

  /// Whether relation(a, b) holds within the working tolerance of both
  /// geometries' merged envelope and the spatial reference (may be null).
  /// An empty operand makes every relation false but disjoint; a pair of
  /// types without a rule gives false. The tracker is only passed on.
  /// Before any test (Internal_utils::query_checked_envelopes), a segment,
  /// polyline or polygon with a vertex whose x or y is NaN or infinite is
  /// refused with std::invalid_argument "NAN xy coordinates are not
  /// allowed", and one (or an envelope) with a coordinate beyond
  /// Internal_utils::max_xy_magnitude with Geometry_exception bad_argument.
  static bool relate(const Geometry& a, const Geometry& b, const std::shared_ptr<Spatial_reference>& spatial_reference,
                     Relation relation, Progress_tracker* tracker);
  static bool relate(const Point& a, const Point& b, const std::shared_ptr<Spatial_reference>& spatial_reference,
                     Relation relation, Progress_tracker* tracker);
  static bool relate(const Point& a, const Envelope& b, const std::shared_ptr<Spatial_reference>& spatial_reference,
                     Relation relation, Progress_tracker* tracker);
  static bool relate(const Envelope& a, const Envelope& b, const std::shared_ptr<Spatial_reference>& spatial_reference,
                     Relation relation, Progress_tracker* tracker);

  // Pair switches of points, envelopes and multipoints; the operands are
  // non-empty and the relation is as seen from the first.
  static bool multi_point_relate_point_(const Multi_point& a, const Point& b, double tolerance, Relation relation,
                                        Progress_tracker* tracker);
  static bool multi_point_relate_envelope_(const Multi_point& a, const Envelope& b, double tolerance, Relation relation,
                                           Progress_tracker* tracker);
  static bool multi_point_relate_multi_point_(const Multi_point& a, const Multi_point& b, double tolerance,
                                              Relation relation, Progress_tracker* tracker);

  // Points: squared distances against the squared tolerance.
  static bool point_equals_point_(const Point_2D& a, const Point_2D& b, double tolerance, Progress_tracker* tracker);
  static bool point_disjoint_point_(const Point_2D& a, const Point_2D& b, double tolerance, Progress_tracker* tracker);
  static bool point_contains_point_(const Point_2D& a, const Point_2D& b, double tolerance, Progress_tracker* tracker);

  // A point and an envelope. Envelopes are point-like (both sides at most
  // the tolerance), line-like (exactly one) or area envelopes.
  static bool point_disjoint_envelope_(const Point_2D& p, const Envelope_2D& e, double tolerance,
                                       Progress_tracker* tracker);
  static bool point_touches_envelope_(const Point_2D& p, const Envelope_2D& e, double tolerance,
                                      Progress_tracker* tracker);
  /// Whether p lies in e's interior; requires p inside e grown by the tolerance.
  static bool point_within_envelope_(const Point_2D& p, const Envelope_2D& e, double tolerance,
                                     Progress_tracker* tracker);
  static bool point_equals_envelope_(const Point_2D& p, const Envelope_2D& e, double tolerance,
                                     Progress_tracker* tracker);
  static bool point_contains_envelope_(const Point_2D& p, const Envelope_2D& e, double tolerance,
                                       Progress_tracker* tracker);

  // Two envelopes.
  static bool envelope_contains_envelope_(const Envelope_2D& a, const Envelope_2D& b, double tolerance,
                                          Progress_tracker* tracker);
  static bool envelope_equals_envelope_(const Envelope_2D& a, const Envelope_2D& b, double tolerance,
                                        Progress_tracker* tracker);
  static bool envelope_disjoint_envelope_(const Envelope_2D& a, const Envelope_2D& b, double tolerance,
                                          Progress_tracker* tracker);
  static bool envelope_touches_envelope_(const Envelope_2D& a, const Envelope_2D& b, double tolerance,
                                         Progress_tracker* tracker);
  static bool envelope_crosses_envelope_(const Envelope_2D& a, const Envelope_2D& b, double tolerance,
                                         Progress_tracker* tracker);
  static bool envelope_overlaps_envelope_(const Envelope_2D& a, const Envelope_2D& b, double tolerance,
                                          Progress_tracker* tracker);
  /// b lies inside a grown by the tolerance.
  static bool envelope_inf_contains_envelope_(const Envelope_2D& a, const Envelope_2D& b, double tolerance);
  /// a does not lie inside b grown by the tolerance: some of a is outside b.
  static bool interior_env_exterior_env_(const Envelope_2D& a, const Envelope_2D& b, double tolerance);

  // A multipoint and a point, an envelope or a multipoint.
  static bool multi_point_contains_point_(const Multi_point& a, const Point& b, double tolerance,
                                          Progress_tracker* tracker);
  static bool multi_point_within_point_(const Multi_point& a, const Point& b, double tolerance,
                                        Progress_tracker* tracker);
  static bool multi_point_equals_point_(const Multi_point& a, const Point& b, double tolerance,
                                        Progress_tracker* tracker);
  static bool multi_point_disjoint_point_(const Multi_point& a, const Point& b, double tolerance,
                                          Progress_tracker* tracker);
  static bool multi_point_contains_envelope_(const Multi_point& a, const Envelope& b, double tolerance,
                                             Progress_tracker* tracker);
  static bool multi_point_within_envelope_(const Multi_point& a, const Envelope& b, double tolerance,
                                           Progress_tracker* tracker);
  static bool multi_point_equals_envelope_(const Multi_point& a, const Envelope& b, double tolerance,
                                           Progress_tracker* tracker);
  static bool multi_point_disjoint_envelope_(const Multi_point& a, const Envelope& b, double tolerance,
                                             Progress_tracker* tracker);
  static bool multi_point_touches_envelope_(const Multi_point& a, const Envelope& b, double tolerance,
                                            Progress_tracker* tracker);
  static bool multi_point_crosses_envelope_(const Multi_point& a, const Envelope& b, double tolerance,
                                            Progress_tracker* tracker);
  static bool multi_point_contains_multi_point_(const Multi_point& a, const Multi_point& b, double tolerance,
                                                Progress_tracker* tracker);
  static bool multi_point_equals_multi_point_(const Multi_point& a, const Multi_point& b, double tolerance,
                                              Progress_tracker* tracker);
  /// Equal counts and the i-th points within the tolerance for every i.
  static bool multi_point_exactly_equals_multi_point_(const Multi_point& a, const Multi_point& b, double tolerance,
                                                      Progress_tracker* tracker);
  static bool multi_point_disjoint_multi_point_(const Multi_point& a, const Multi_point& b, double tolerance,
                                                Progress_tracker* tracker);
  static bool multi_point_intersects_multi_point_(const Multi_point& a, const Multi_point& b, double tolerance,
                                                  Progress_tracker* tracker);
  static bool multi_point_overlaps_multi_point_(const Multi_point& a, const Multi_point& b, double tolerance,
                                                Progress_tracker* tracker);
  /// No point of a lies within the tolerance of p.
  static bool multi_point_disjoint_point_impl_(const Multi_point& a, const Point_2D& p, double tolerance,
                                               Progress_tracker* tracker);
  /// The coverage of one multipoint by the other for exactly one of the three
  /// tests: every point of x matched in y (contains_test), both ways
  /// (equals_test), or a shared point and in each set a point the other
  /// lacks (overlaps_test). The larger set is indexed by a quad tree over the
  /// common part of both envelopes grown by the tolerance.
  static bool multi_point_coverage_multi_point_(const Multi_point& x, const Multi_point& y, double tolerance,
                                                bool contains_test, bool equals_test, bool overlaps_test,
                                                Progress_tracker* tracker);
  /// Every point of b lies within the tolerance of some point of a, by a
  /// plain double loop (for small boundary sets).
  static bool multi_point_contains_multi_point_brute_(const Multi_point& a, const Multi_point& b, double tolerance);

  /// From the rasterized accelerators of a or b (the tolerance is not read):
  /// contains, within, disjoint, intersects (with check_vertices, a vertex in
  /// an inside cell), or 0 when the rasters do not decide.
  static int try_rasterized_contains_or_disjoint_(const Geometry& a, const Geometry& b, double tolerance,
                                                  bool check_vertices);
  /// Some vertex lies in an inside cell of the raster.
  static bool check_vertices_for_intersection_(const Multi_vertex_geometry_impl* geometry,
                                               const Rasterized_geometry_2D* raster);

  // --- polylines (relational_operations_lines.cpp) ---------------------------

  static bool polyline_relate_point_(const Polyline& a, const Point& b, double tolerance, Relation relation,
                                     Progress_tracker* tracker);
  static bool polyline_relate_envelope_(const Polyline& a, const Envelope& b, double tolerance, Relation relation,
                                        Progress_tracker* tracker);
  static bool polyline_relate_multi_point_(const Polyline& a, const Multi_point& b, double tolerance, Relation relation,
                                           Progress_tracker* tracker);
  static bool polyline_relate_polyline_(const Polyline& a, const Polyline& b, double tolerance, Relation relation,
                                        Progress_tracker* tracker);

  static bool polyline_contains_point_(const Polyline& a, const Point& b, double tolerance, Progress_tracker* tracker);
  static bool polyline_disjoint_point_(const Polyline& a, const Point& b, double tolerance, Progress_tracker* tracker);
  static bool polyline_touches_point_(const Polyline& a, const Point& b, double tolerance, Progress_tracker* tracker);

  static bool polyline_contains_envelope_(const Polyline& a, const Envelope& b, double tolerance,
                                          Progress_tracker* tracker);
  static bool polyline_within_envelope_(const Polyline& a, const Envelope& b, double tolerance,
                                        Progress_tracker* tracker);
  /// Only a line-like or point-like envelope, covered exactly by the
  /// polyline within the tolerance, equals it.
  static bool polyline_equals_envelope_(const Polyline& a, const Envelope& b, double tolerance,
                                        Progress_tracker* tracker);
  static bool polyline_disjoint_envelope_(const Polyline& a, const Envelope& b, double tolerance,
                                          Progress_tracker* tracker);
  static bool polyline_touches_envelope_(const Polyline& a, const Envelope& b, double tolerance,
                                         Progress_tracker* tracker);
  static bool polyline_crosses_envelope_(const Polyline& a, const Envelope& b, double tolerance,
                                         Progress_tracker* tracker);
  static bool polyline_overlaps_envelope_(const Polyline& a, const Envelope& b, double tolerance,
                                          Progress_tracker* tracker);

  static bool polyline_contains_multi_point_(const Polyline& a, const Multi_point& b, double tolerance,
                                             Progress_tracker* tracker);
  static bool polyline_disjoint_multi_point_(const Polyline& a, const Multi_point& b, double tolerance,
                                             Progress_tracker* tracker);
  static bool polyline_touches_multi_point_(const Polyline& a, const Multi_point& b, double tolerance,
                                            Progress_tracker* tracker);
  static bool polyline_crosses_multi_point_(const Polyline& a, const Multi_point& b, double tolerance,
                                            Progress_tracker* tracker);

  static bool polyline_contains_polyline_(const Polyline& a, const Polyline& b, double tolerance,
                                          Progress_tracker* tracker);
  static bool polyline_equals_polyline_(const Polyline& a, const Polyline& b, double tolerance,
                                        Progress_tracker* tracker);
  static bool polyline_disjoint_polyline_(const Polyline& a, const Polyline& b, double tolerance,
                                          Progress_tracker* tracker);
  static bool polyline_touches_polyline_(const Polyline& a, const Polyline& b, double tolerance,
                                         Progress_tracker* tracker);
  static bool polyline_crosses_polyline_(const Polyline& a, const Polyline& b, double tolerance,
                                         Progress_tracker* tracker);
  static bool polyline_overlaps_polyline_(const Polyline& a, const Polyline& b, double tolerance,
                                          Progress_tracker* tracker);

  // The paths of any multipath (polygon rings are closed paths) as lines.
  static bool linear_path_intersects_point_(const Multi_path& a, const Point_2D& p, double tolerance);
  /// p lies within the tolerance of the boundary (the mod-2 end points).
  static bool linear_path_touches_point_impl_(const Multi_path& a, const Point_2D& p, double tolerance);
  static bool linear_path_contains_point_(const Multi_path& a, const Point_2D& p, double tolerance);
  static bool linear_path_intersects_envelope_(const Multi_path& a, const Envelope_2D& e, double tolerance,
                                               Progress_tracker* tracker);
  /// Some point (or, with all_points, every point inside the common
  /// envelope) of b lies on a within the tolerance.
  static bool linear_path_intersects_multi_point_(const Multi_path& a, const Multi_point& b, double tolerance,
                                                  bool all_points);
  static bool linear_path_intersects_linear_path_(const Multi_path& a, const Multi_path& b, double tolerance);
  /// How near a segment of a and one of b come: within the tolerance, else
  /// within `reach` (at least the tolerance), else not at all.
  enum class Segment_contact { none, within_reach, within_tolerance };
  static Segment_contact linear_path_contact_(const Multi_path& a, const Multi_path& b, double tolerance, double reach);
  /// Whether the boundaries of a and b come within the reach of the
  /// matrix's merges (Relational_helpers::merge_reach) but none within the
  /// tolerance: then crack and cluster may join them (vertices up to
  /// sqrt(2) t apart), and the matrix decides their contact.
  static bool only_within_reach_(const Multi_path& a, const Multi_path& b, double tolerance);
  /// There, the matrix's answer for a polygon or polyline a and b (b not of
  /// the higher dimension): with touch, whether they touch, else whether
  /// they are disjoint. The whole shapes: the case is rare.
  static bool matrix_near_(const Multi_path& a, const Multi_path& b, double tolerance, bool touch,
                           Progress_tracker* tracker);
  /// Whether a polygon or polyline a and b are disjoint by the contact of
  /// their segments, the matrix deciding where they come only within the
  /// reach of its merges.
  static bool disjoint_by_contact_(const Multi_path& a, const Multi_path& b, double tolerance,
                                   Progress_tracker* tracker);
  /// Every part of a lies on b within the tolerance.
  static bool linear_path_within_linear_path_(const Multi_path& a, const Multi_path& b, double tolerance);
  static bool linear_path_equals_linear_path_(const Multi_path& a, const Multi_path& b, double tolerance);
  static bool linear_path_overlaps_linear_path_(const Multi_path& a, const Multi_path& b, double tolerance);
  /// -1 when a and b do not meet, 0 when they meet only in points (shared
  /// runs no longer than the tolerance included), 1 when they share a run
  /// longer than the tolerance. With points, the contact points found are
  /// appended as x, y pairs.
  static int linear_path_intersects_linear_path_max_dim_(const Multi_path& a, const Multi_path& b, double tolerance,
                                                         std::vector<double>* points);
  /// Same paths, same path ends and every vertex within the tolerance of its
  /// counterpart.
  static bool multi_path_exactly_equals_multi_path_(const Multi_path& a, const Multi_path& b, double tolerance,
                                                    Progress_tracker* tracker);

  // --- polygons (relational_operations_polygons.cpp) -------------------------

  static bool polygon_relate_point_(const Polygon& a, const Point& b, double tolerance, Relation relation,
                                    Progress_tracker* tracker);
  static bool polygon_relate_envelope_(const Polygon& a, const Envelope& b, double tolerance, Relation relation,
                                       Progress_tracker* tracker);
  static bool polygon_relate_multi_point_(const Polygon& a, const Multi_point& b, double tolerance, Relation relation,
                                          Progress_tracker* tracker);
  static bool polygon_relate_polyline_(const Polygon& a, const Polyline& b, double tolerance, Relation relation,
                                       Progress_tracker* tracker);
  static bool polygon_relate_polygon_(const Polygon& a, const Polygon& b, double tolerance, Relation relation,
                                      Progress_tracker* tracker);

  static bool polygon_disjoint_point_(const Polygon& a, const Point& b, double tolerance, Progress_tracker* tracker);
  static bool polygon_touches_point_(const Polygon& a, const Point& b, double tolerance, Progress_tracker* tracker);
  static bool polygon_contains_point_(const Polygon& a, const Point& b, double tolerance, Progress_tracker* tracker);
  static bool polygon_touches_point_impl_(const Polygon& a, const Point_2D& b, double tolerance,
                                          Progress_tracker* tracker);
  static bool polygon_contains_point_impl_(const Polygon& a, const Point_2D& b, double tolerance,
                                           Progress_tracker* tracker);

  static bool polygon_equals_envelope_(const Polygon& a, const Envelope& b, double tolerance,
                                       Progress_tracker* tracker);
  static bool polygon_disjoint_envelope_(const Polygon& a, const Envelope& b, double tolerance,
                                         Progress_tracker* tracker);
  static bool polygon_within_envelope_(const Polygon& a, const Envelope& b, double tolerance,
                                       Progress_tracker* tracker);
  static bool polygon_touches_envelope_(const Polygon& a, const Envelope& b, double tolerance,
                                        Progress_tracker* tracker);
  static bool polygon_contains_envelope_(const Polygon& a, const Envelope& b, double tolerance,
                                         Progress_tracker* tracker);
  static bool polygon_overlaps_envelope_(const Polygon& a, const Envelope& b, double tolerance,
                                         Progress_tracker* tracker);
  static bool polygon_crosses_envelope_(Polygon a, const Envelope& b, double tolerance, Progress_tracker* tracker);

  /// With boundary_counts, a point on the boundary also meets the polygon.
  static bool polygon_disjoint_multi_point_(const Polygon& a, const Multi_point& b, double tolerance,
                                            bool boundary_counts, Progress_tracker* tracker);
  static bool polygon_touches_multi_point_(const Polygon& a, const Multi_point& b, double tolerance,
                                           Progress_tracker* tracker);
  static bool polygon_crosses_multi_point_(const Polygon& a, const Multi_point& b, double tolerance,
                                           Progress_tracker* tracker);
  static bool polygon_contains_multi_point_(const Polygon& a, const Multi_point& b, double tolerance,
                                            Progress_tracker* tracker);

  static bool polygon_disjoint_polyline_(const Polygon& a, const Polyline& b, double tolerance,
                                         Progress_tracker* tracker);
  static bool polygon_touches_polyline_(const Polygon& a, const Polyline& b, double tolerance,
                                        Progress_tracker* tracker);
  static bool polygon_crosses_polyline_(const Polygon& a, const Polyline& b, double tolerance,
                                        Progress_tracker* tracker);
  static bool polygon_contains_polyline_(const Polygon& a, const Polyline& b, double tolerance,
                                         Progress_tracker* tracker);
  // Without the envelope and raster quick tests.
  static bool polygon_touches_polyline_impl_(const Polygon& a, const Polyline& b, double tolerance,
                                             Progress_tracker* tracker);
  static bool polygon_crosses_polyline_impl_(const Polygon& a, const Polyline& b, double tolerance,
                                             Progress_tracker* tracker);
  static bool polygon_contains_polyline_impl_(const Polygon& a, const Polyline& b, double tolerance,
                                              Progress_tracker* tracker);

  static bool polygon_equals_polygon_(const Polygon& a, const Polygon& b, double tolerance, Progress_tracker* tracker);
  static bool polygon_disjoint_polygon_(const Polygon& a, const Polygon& b, double tolerance,
                                        Progress_tracker* tracker);
  static bool polygon_touches_polygon_(const Polygon& a, const Polygon& b, double tolerance, Progress_tracker* tracker);
  static bool polygon_overlaps_polygon_(const Polygon& a, const Polygon& b, double tolerance,
                                        Progress_tracker* tracker);
  static bool polygon_contains_polygon_(const Polygon& a, const Polygon& b, double tolerance,
                                        Progress_tracker* tracker);
  static bool polygon_touches_polygon_impl_(const Polygon& a, const Polygon& b, double tolerance,
                                            Progress_tracker* tracker);
  static bool polygon_overlaps_polygon_impl_(const Polygon& a, const Polygon& b, double tolerance,
                                             Progress_tracker* tracker);
  static bool polygon_contains_polygon_impl_(const Polygon& a, const Polygon& b, double tolerance,
                                             Progress_tracker* tracker);

  /// Disjointness of a polygon and a polyline or polygon.
  static bool polygon_disjoint_multi_path_(const Polygon& a, const Multi_path& b, double tolerance,
                                           Progress_tracker* tracker);

  // --- the overlap events of one line-coverage test ---------------------------

  /// One overlap of a segment of the first multipath with one of the second.
  struct Overlap_event {
    int first_segment;  // the segment's first vertex in the first multipath
    int first_path;
    double t0;  // the overlap on the first segment, t0 <= t1
    double t1;
    int second_segment;
    int second_path;
    double u0;  // the parameters on the second segment matching t0 and t1
    double u1;
  };

  /// Orders event indices by compare_overlap_events_.
  class Overlap_comparer {
   public:
    explicit Overlap_comparer(Relational_operations* owner) : owner_(owner) {}
    bool operator()(int a, int b) const { return owner_->compare_overlap_events_(a, b) < 0; }

   private:
    Relational_operations* owner_;
  };

  /// An empty event holder.
  Relational_operations() = default;

  /// By first path, first segment, t0, t1, then second segment: -1 or 1
  /// (two events never compare equal).
  int compare_overlap_events_(int a, int b) const;

 private:
  // Sorts the overlap events of one segment of length `length` (`order` is
  // scratch) and carries the shared run `run` across them: true when the run
  // grows longer than t.
  bool extend_shared_run_(Dynamic_array<int, 10>& order, double length, double t, double& run);

  // The events of the segment being covered; indices into it are sorted.
  Dynamic_array<Overlap_event, 10> overlap_events_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
