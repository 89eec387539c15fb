// Bufferer: the planar buffer of one geometry, the polygon of every point
// within a distance of it (a negative distance shrinks areas). Curved parts
// are approximated by straight segments within a maximum deviation, from one
// unit circle template per call. A Bufferer is a one-shot working object made
// by the static Buffer for one call; it belongs to the calling thread. The
// union, simplify and generalize operators it calls are the process-wide
// factory's.
//
// bufferer.cpp: the entry, dispatch, points, envelopes and multipoints;
// bufferer_circles.cpp: circles, arcs and convex rings; bufferer_offset.cpp:
// the offset ring of a closed path; bufferer_paths.cpp: polylines, polygons.
#pragma once

#include <memory>
#include <vector>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/model/line.h"
#include "geometry/model/progress_tracker.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Edit_shape;
class Geometry;
class Multi_path;
class Multi_path_impl;
class Multi_point;
class Point;
class Polygon;
class Polyline;
class Spatial_reference;
struct Envelope_2D;

class Bufferer {
 public:
  /// The buffer polygon of `geometry` at `distance`: for a positive
  /// distance every point within it of the geometry, within the tolerance
  /// and the deviation (a part of a polygon that collapses under the
  /// tolerance, a spike or a ring a few tolerances thin, is buffered as the
  /// line or point it collapses to). Requires: geometry not null and
  /// max_deviation not negative, else std::invalid_argument
  /// "Geometry::Bufferer::Buffer"; a distance that is NaN or infinite
  /// throws std::invalid_argument(Internal_utils::non_finite_distance_message)
  /// "the distance is not finite", an empty geometry's too. A NaN or zero
  /// max_deviation means 1e-5 × |distance|; otherwise the deviation is at
  /// most |distance| / 2.
  /// max_vertices_in_full_circle below 1 means 96, and fewer than 12 are
  /// never used. An empty geometry, a non-area with a distance not above the
  /// tolerance, or an area shrunk to nothing gives an empty polygon with the
  /// geometry's vertex description; an area moved by a distance within the
  /// tolerance either way is the area itself (a polygon the very object
  /// given, an envelope its polygon). The working tolerance comes from the
  /// spatial reference (may be null) and the geometry's envelope, grown by a
  /// positive distance. Failures of the operators it calls pass through; a
  /// geometry type other than point, envelope, segment, multipoint,
  /// polyline and polygon throws Geometry_exception reason 0. Limit: when
  /// that grown envelope is finite but reaches beyond the coordinate limit
  /// (|x| or |y| above 2^510, about 3.35e153, Internal_utils::max_xy_magnitude)
  /// the buffer throws Geometry_exception bad_argument with the limit's text
  /// (Internal_utils::far_xy_message) before anything is built, for points
  /// and multipoints too; a negative distance, which only shrinks, is never
  /// refused so. A polygon vertex whose x or y is not finite is
  /// refused by the simplify with std::invalid_argument "NAN xy coordinates
  /// are not allowed" (a polyline's NaN vertices are passed over).
  static std::shared_ptr<Geometry> Buffer(const std::shared_ptr<Geometry>& geometry, double distance,
                                          const std::shared_ptr<Spatial_reference>& spatial_reference,
                                          double max_deviation, int max_vertices_in_full_circle,
                                          Progress_tracker* progress_tracker);

  /// One piece of an offset ring: a line (an offset segment), an arc (a
  /// circular join around `center`) or a connector (a straight piece to or
  /// from the vertex). next / prev chain the pieces of one ring; -1 for
  /// next means the command after it in the list, wrapping to 0.
  struct Buffer_command {
    enum Kind : int { nothing = 0, line = 1, arc = 2, connector = 4 };
    Point_2D from;
    Point_2D to;
    Point_2D center;
    int next = -1;
    int prev = -1;
    int kind = nothing;
  };

  /// A working state with zero tolerances and distances, no deviation or
  /// circle step yet (-1), the notch filter on and a copy of the tracker.
  explicit Bufferer(Progress_tracker* progress_tracker);

  // --- dispatch, points, envelopes, multipoints (bufferer.cpp) ---
  std::shared_ptr<Geometry> buffer_();
  std::shared_ptr<Geometry> buffer_point_();
  std::shared_ptr<Geometry> buffer_point_(const Point& point);
  std::shared_ptr<Geometry> buffer_envelope_();
  std::shared_ptr<Geometry> buffer_multi_point_();
  /// Reports to the tracker once every 1024 calls.
  void progress_();

  // --- circles, arcs and convex rings (bufferer_circles.cpp) ---
  /// The vertex count of a full circle for the deviation, at least
  /// `minimum` unless the derived count is lower.
  int calc_n_(int minimum) const;
  /// Builds the unit circle template once. A template too large for the
  /// array throws std::invalid_argument ("Bufferer: a circle of the
  /// deviation needs too many vertices").
  void generate_circle_template_();
  /// Appends the closed circle of radius R around the point as a new path.
  /// An empty point throws Geometry_exception reason 3.
  void add_circle_(Multi_path_impl& path, const Point& point);
  /// Appends to the points of a path being built the template points of
  /// the clockwise arc of radius R around center from `from` to `to`,
  /// optionally starting with `from` (a new path) and ending with `to`.
  void add_join_(Dynamic_array<Point_2D, 10>& path, const Point_2D& center, const Point_2D& from, const Point_2D& to,
                 bool start_new_path, bool finish_with_end);
  /// The buffer of one convex clockwise ring, marked weakly simple; two
  /// coincident consecutive vertices throw Geometry_exception reason 0.
  std::shared_ptr<Polygon> buffer_convex_path_(const Multi_path& multi_path, int path_index);

  // --- offset rings of closed paths (bufferer_offset.cpp) ---
  /// Appends the raw offset ring of one path (taken as closed) to out_path:
  /// direction 1 walks forwards, other values backwards; a path that
  /// collapses to one vertex gives a circle (direction ≥ 0) or nothing.
  int buffer_closed_path_(const Multi_path& multi_path, int path_index, Multi_path_impl& out_path, bool filter,
                          int direction);
  /// As buffer_closed_path_ for the positions in ring_xy_, taken as a
  /// closed path; the circle of a collapsed path is that of source's vertex
  /// start_vertex.
  int offset_ring_xy_(const Multi_path_impl& source, int start_vertex, Multi_path_impl& out_path, bool filter,
                      int direction);
  /// Frees ring_xy_, the cycle links and the commands.
  void release_ring_();
  /// The notch filter: runs of vertices the buffer swallows anyway become
  /// one vertex on the radius-R arc over their base. 0 for a path without
  /// vertices.
  int filter_path_(Edit_shape& shape, int path, int direction, bool closed);
  /// The notch filter's steps over any cycle of vertices with the edits of
  /// an edit shape's path (size, closed, first, next, prev, xy, set_xy,
  /// remove, filter_close_points).
  template <class Cycle>
  void filter_cycle_(Cycle& cycle, int direction, bool closed);
  /// Whether b lies beyond the radius-R arc through a and c.
  bool is_gap_(const Point_2D& a, const Point_2D& b, const Point_2D& c) const;
  /// Trims consecutive offset lines at their crossing; the command to start from.
  int cleanup_buffer_commands_();
  /// Writes the command chain as one new path.
  void process_buffer_commands_(Multi_path_impl& out_path);
  /// The planar simplify of a raw buffer by the winding rule: weakly simple
  /// at the small tolerance, or strongly simple at the tolerance.
  std::shared_ptr<Geometry> buffer_cleanup_(const std::shared_ptr<Multi_path>& multi_path, bool strong);

  // --- polylines and polygons (bufferer_paths.cpp) ---
  std::shared_ptr<Geometry> buffer_polyline_();
  std::shared_ptr<Geometry> buffer_polygon_();
  std::shared_ptr<Geometry> prepare_polyline_(const std::shared_ptr<Geometry>& polyline);
  /// The buffer of one path, null for a path without vertices.
  std::shared_ptr<Geometry> buffer_polyline_path_(const Multi_path& polyline, int path_index, bool filter);
  /// The buffer of rings first_ring … end_ring − 1.
  std::shared_ptr<Geometry> buffer_polygon_impl_(const Multi_path& polygon, int first_ring, int end_ring);
  bool is_degenerate_geometry_(const Geometry& geometry) const;
  bool is_degenerate_path_(const Multi_path_impl& path_impl, int path_index) const;
  /// As above with the path's envelope at hand.
  bool is_degenerate_path_(const Multi_path_impl& path_impl, int path_index, const Envelope_2D& envelope) const;
  /// The lines of polygon `input` that its simplified form `simplified`
  /// (Operator_simplify, no spatial reference) dropped as collapsed under
  /// the tolerance: each run of segments with an end that no vertex of
  /// simplified lies near, a ring dropped whole as a closed path; every
  /// ring whole when the simplified boundary is shorter than those runs
  /// and the clustering explain. Null when nothing was dropped. The
  /// vertices keep their attributes.
  std::shared_ptr<Polyline> find_collapsed_lines_(const Multi_path& input, const Multi_path& simplified) const;

  /// The circles of a multipoint's points, one per next(): the first from a
  /// nested buffer, the others translated copies of it.
  class Geometry_cursor_for_multi_point final : public Geometry_cursor {
   public:
    Geometry_cursor_for_multi_point(const std::shared_ptr<Multi_point>& multi_point, double distance,
                                    std::shared_ptr<Spatial_reference> spatial_reference, double max_deviation,
                                    int max_vertices_in_full_circle, Progress_tracker* progress_tracker);
    std::shared_ptr<Geometry> next() override;
    int get_geometry_ID() override { return 0; }

   private:
    std::shared_ptr<Multi_point> multi_point_;
    std::shared_ptr<Spatial_reference> spatial_reference_;
    Progress_tracker* progress_tracker_;
    std::shared_ptr<Geometry> circle_;
    Point_2D origin_;
    double distance_;
    double max_deviation_;
    int max_vertices_in_full_circle_;
    int index_ = 0;
  };
  /// The buffers of a polyline's chains of connected paths, one per next().
  class Geometry_cursor_for_polyline final : public Geometry_cursor {
   public:
    Geometry_cursor_for_polyline(Bufferer& bufferer, bool filter) : bufferer_(bufferer), filter_(filter) {}
    std::shared_ptr<Geometry> next() override;
    int get_geometry_ID() override { return 0; }

   private:
    Bufferer& bufferer_;
    int index_ = 0;
    bool filter_;
  };
  /// The buffers of a polygon's exterior rings with their holes, one per next().
  class Geometry_cursor_for_polygon final : public Geometry_cursor {
   public:
    explicit Geometry_cursor_for_polygon(Bufferer& bufferer) : bufferer_(bufferer) {}
    std::shared_ptr<Geometry> next() override;
    int get_geometry_ID() override { return 0; }

   private:
    Bufferer& bufferer_;
    int index_ = 0;
  };

 private:
  // The union of what the cursor yields; the union's own failures and those
  // of the cursor (a nested buffer) are thrown, not turned into null.
  std::shared_ptr<Geometry> union_of_(Geometry_cursor& cursor);
  std::shared_ptr<Polygon> set_weak_simple_(const std::shared_ptr<Polygon>& polygon) const;
  std::shared_ptr<Polygon> set_strong_simple_(const std::shared_ptr<Polygon>& polygon) const;
  // Marks rings read off the clean-up `cleaned` weakly simple at the
  // tolerance to which cleaned is known simple (0 when it is not).
  // Sets tangent_free_ to the polygon where it checked that no ring passes
  // a point twice.
  std::shared_ptr<Polygon> weak_simple_like_(const std::shared_ptr<Polygon>& polygon, const Multi_path& cleaned);
  // The frame a negative buffer reads its rings off: their envelope grown
  // by R, by less where that would pass the coordinate limit.
  Envelope_2D shrinking_frame_(const Envelope_2D& rings) const;
  // The buffer of vertex 0 moved to the centre of the envelope.
  std::shared_ptr<Geometry> buffer_at_center_(const Multi_path& multi_path, int vertex, const Envelope_2D& envelope);

  // The working state of one Buffer call; the geometry, template, commands
  // and progress counter change as the call goes on.
  std::shared_ptr<Geometry> geometry_;
  std::vector<Buffer_command> buffer_commands_;
  int geometry_type_ = 0;
  Progress_tracker progress_tracker_;
  int max_vertices_in_full_circle_ = 96;
  std::shared_ptr<Spatial_reference> spatial_reference_;
  double tolerance_ = 0;
  double small_tolerance_ = 0;
  double filter_tolerance_ = 0;
  double deviation_ = -1;
  double distance_ = 0;
  double abs_distance_ = 0;
  double inv_abs_distance_ = 0;
  double circle_step_ = -1;
  bool filter_paths_ = true;
  Dynamic_array<Point_2D, 10> circle_template_;
  Line scratch_segment_1_;
  Line scratch_segment_2_;
  Dynamic_array<Point_2D, 10> scratch_points_;
  // The points of the ring being written, added as one path when done.
  Dynamic_array<Point_2D, 10> ring_points_;
  // The positions of the closed path being offset and their cycle links.
  std::vector<Point_2D> ring_xy_;
  std::vector<int> ring_links_;
  // The lines a positive polygon buffer's simplify dropped, buffered by the
  // polygon cursor after the rings; null when there are none.
  std::shared_ptr<Polyline> collapsed_lines_;
  // The polygon weak_simple_like_ last found free of rings passing a point
  // twice; buffer_polygon_ clears it around the one call whose mark it reads.
  const Geometry* tangent_free_ = nullptr;
  int progress_counter_ = 0;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
