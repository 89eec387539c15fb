// Clipper: cuts a geometry down to the part inside an axis-aligned clip
// envelope. Points, multipoints and envelopes are compared directly;
// polylines are cut side by side in one walk over their vertices; polygons
// are cut side by side (with bare xy in one walk over each ring's vertex
// list, with attributes on an edit shape) so that outside runs become runs
// along the envelope's sides, which a last phase on an edit shape splits,
// cancels and relinks into proper rings. Every test is an exact comparison of coordinates:
// points on the sides count as inside and crossing points lie exactly on
// the side lines. A Clipper lives for one call on the caller's thread;
// clip() keeps no state and may run on any number of threads over shared
// read-only geometries.
#pragma once

#include <memory>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/topology/edit_shape.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Geometry;
class Multi_path;
class Polygon;
class Polyline;

/// Classifies a segment's envelope against side `side` (0 x = xmin, 1 y =
/// ymin, 2 x = xmax, 3 y = ymax) with side value v: 1 wholly in the kept
/// closed half-plane (lying on the line included), 0 in the removed one
/// (touching the line at one end counts as removed), -1 straddling the
/// line. Any other side gives 0.
int check_segment_intersection_(const Envelope_2D& segment_envelope, int side, double v);

class Clipper {
 public:
  /// The part of `geometry` inside `extent` (closed). The input is never
  /// changed; the result is the input itself when nothing is cut away (an
  /// empty geometry, one wholly inside), otherwise a new geometry of the
  /// same type (an empty one when nothing is left or the extent is empty),
  /// or, for a polygon whose raster accelerator reports the extent inside
  /// it, a new polygon of the extent. A positive densify_distance densifies
  /// the polygon result's edges along the extent (at most 2047 vertices per
  /// edge); 0, negative or NaN does nothing. The tolerance is not consulted.
  /// Throws std::logic_error "internal error" for a type other than point,
  /// line, envelope, multipoint, polyline or polygon.
  static std::shared_ptr<Geometry> clip(const std::shared_ptr<Geometry>& geometry, const Envelope_2D& extent,
                                        double tolerance, double densify_distance);
  /// A polyline or polygon cut by a Clipper of its own.
  static std::shared_ptr<Geometry> clip_multi_path_(const std::shared_ptr<Multi_path>& multi_path,
                                                    const Envelope_2D& extent, double tolerance,
                                                    double densify_distance);

  explicit Clipper(const Envelope_2D& extent);
  Clipper(const Clipper&) = delete;
  Clipper& operator=(const Clipper&) = delete;

 private:
  std::shared_ptr<Geometry> clip_multi_path_2_(const Multi_path& multi_path, double tolerance, double densify_distance);
  std::shared_ptr<Geometry> clip_polygon_2_(const Polygon& polygon, double tolerance, double densify_distance);
  std::shared_ptr<Geometry> clip_polyline_(const Polyline& polyline, double tolerance);
  // One side pass of the polygon algorithm: false when nothing is left.
  bool clip_polygon_side_(int side, double v, Dynamic_array<int, 10>& removal);
  // Moves the vertex of the straddling segment a -> b nearer the side line
  // onto it (the end when both are as near).
  void snap_vertex_(int a, int b, bool axis, double v);
  // The vertices starting a segment along each side line, xmin, xmax, ymin,
  // ymax, in the order of the rings. A split along one side line adds
  // vertices on it and relinks only vertices on it, none of which starts or
  // ends a segment along another side line (the corner's vertex and its
  // neighbour along the first line lie apart on it), so one walk before the
  // splits finds them all.
  void collect_runs_(Dynamic_array<int, 10> (&runs)[4]) const;
  // Splits the segments along the side line at the others' vertices on it
  // (the segments starting at run_starts).
  void split_segments_(bool axis, double v, const Dynamic_array<int, 10>& run_starts);
  void resolve_overlaps_(bool axis, double v);
  void resolve_boundary_overlaps_();
  void fix_paths_();
  void densify_along_clip_extent_(double densify_distance);
  void before_remove_vertex_(int vertex, Dynamic_array<int, 10>& sorted, int sorted_index);
  // Cancels a -> a_next against b_prev -> b, the same stretch travelled the
  // other way, removing b and b_prev; one ring may split or two may join.
  void remove_overlap_(int a, int a_next, int b, int b_prev, Dynamic_array<int, 10>& sorted, int sorted_index);
  void dbg_check_path_first_() {}

  // Whether the vertex lies exactly on the side line (y = v with axis set, x = v otherwise).
  bool on_line_(int vertex, bool axis, double v) const;
  // Whether b comes after a in the y-then-x order of Clipper_vertex_comparer.
  bool is_ahead_(int a, int b) const;
  bool on_extent_(int vertex) const;
  // The vertex's position in vertices_on_extent_, -1 when it has none.
  int extent_position_(int vertex) const;
  // Removes the n vertices of a ring too short to keep, clearing their list
  // entries.
  void discard_ring_(int first_vertex, int path, int n);

  // Set by the constructor; shape_ and geometry_ hold the polygon being cut.
  Envelope_2D extent_;
  Edit_shape shape_;
  int geometry_ = -1;
  // Vertices lying on a side line; -1 marks one removed since.
  Dynamic_array<int, 10> vertices_on_extent_;
  // The shape user index holding each listed vertex's position in the list.
  int vertices_on_extent_index_ = -1;
};

/// Orders vertex handles of a shape by y, then x (exact comparisons).
class Clipper_vertex_comparer {
 public:
  explicit Clipper_vertex_comparer(const Edit_shape& shape) : shape_(&shape) {}
  bool operator()(int a, int b) const;

 private:
  const Edit_shape* shape_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
