// Convex_hull: the planar convex hull of points, built incrementally: each
// point is located against the hull in logarithmic time on a treap of the
// hull's vertices (clockwise, the orientation of exterior rings) and either
// rejected or inserted, after which the vertices it makes reflex go. Also
// the convexity test of one path and the rotating-calipers walk over the
// antipodal vertex pairs of a finished hull. An object belongs to one thread;
// the static functions may run on any number of threads.
#pragma once

#include <memory>

#include "geometry/core/point_2d.h"
#include "geometry/model/line.h"
#include "geometry/storage/treap.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Edit_shape;
class Geometry;
class Multi_path;
class Multi_vertex_geometry;
class Point;
class Polygon;
class Progress_tracker;
struct Envelope_2D;

class Convex_hull {
 public:
  /// Walks the antipodal vertex pairs (p, q) of a finished hull, nodes as
  /// the hull's node handles. Requires: the hull outlives the iterator.
  class Antipodal_pairs_iterator {
   public:
    explicit Antipodal_pairs_iterator(const Convex_hull* hull);
    /// Whether another pair was found (false for good once done).
    bool next();
    int get_vertex_handle_p() const { return p_; }
    int get_vertex_handle_q() const { return q_; }
    /// The node that moved last.
    int get_current_support() const { return support_; }

   private:
    // Each state returns whether to go on without reporting a pair.
    using State = bool (Antipodal_pairs_iterator::*)();
    bool intialize_();
    bool increment_p_();
    bool increment_();
    bool increment_q_();
    bool parallel_edge_with_q_support_();
    bool parallel_edge_with_p_support_();
    void done_();
    int next_(int node) const;
    int prev_(int node) const;
    double cross_(int from, int to, int other) const;

    const Convex_hull* hull_;
    int p_ = -1;
    int q_ = -1;
    int support_ = -1;
    double cross_product_;
    bool done_flag_ = false;
    State state_;
  };

  /// The incremental mode: add_geometry, then get_bounding_geometry.
  Convex_hull();
  /// The hull of a geometry's vertices (references are vertex indices).
  explicit Convex_hull(const Multi_vertex_geometry* geometry);
  /// The hull of an array's points (references are array indices).
  explicit Convex_hull(const Point_2D* points);
  ~Convex_hull();
  Convex_hull(const Convex_hull&) = delete;
  Convex_hull& operator=(const Convex_hull&) = delete;

  // --- the hull's nodes, clockwise; -1 for none ---
  int get_first() const { return tree_hull_nodes_.get_first(-1); }
  int get_last() const { return tree_hull_nodes_.get_last(-1); }
  int get_next(int node) const { return tree_hull_nodes_.get_next(node); }
  int get_prev(int node) const { return tree_hull_nodes_.get_prev(node); }
  int get_vertex_index(int node) const { return tree_hull_nodes_.get_element(node); }
  Point_2D get_xy(int node) const { return get_xy_with_index(get_vertex_index(node)); }
  Point_2D get_xy_with_index(int reference) const { return (this->*vertex_reader_)(reference); }
  int get_point_count() const { return tree_hull_nodes_.size(-1); }

  /// Incremental mode: adds every vertex of a multipoint, polyline or
  /// polygon, the two ends of a segment, the four corners of an envelope or
  /// a point. Another type throws std::invalid_argument "invalid shape
  /// type"; an empty point Geometry_exception reason 3.
  void add_geometry(const Geometry& geometry);
  /// Incremental mode: the hull as a polygon of one ring with the attributes
  /// of the points taken (empty when no point was taken).
  std::shared_ptr<Polygon> get_bounding_geometry() const;

  /// The hull of all vertices of a multipoint, polyline or polygon as a
  /// polygon of one clockwise ring with the vertices' attributes: two
  /// vertices for collinear points, two equal ones for equal points; an
  /// empty polygon for an empty geometry.
  static std::shared_ptr<Polygon> construct(const Multi_vertex_geometry& geometry);
  /// Writes the indices of the hull's vertices, in hull order, to `indices`
  /// (room for `count`) and returns their number. Requires: count ≥ 2.
  static int construct(const Point_2D* points, int count, int* indices);
  /// Whether the path is a convex ring: every turn reliably clockwise (a
  /// collinear turn is not), and it winds once. Fewer than three vertices
  /// are convex.
  static bool is_path_convex(const Multi_path& multipath, int path_index, Progress_tracker* tracker);

  Antipodal_pairs_iterator get_Antipodal_pairs_iterator() const { return Antipodal_pairs_iterator(this); }

 private:
  using Vertex_reader = Point_2D (Convex_hull::*)(int) const;
  using Node_remover = void (Convex_hull::*)(int);

  Point_2D get_xy_mvg_(int index) const;
  Point_2D get_xy_points_(int index) const;
  Point_2D get_xy_shape_(int vertex) const;
  void delete_node_mvg_(int node);
  void delete_node_points_(int node);
  void delete_node_shape_(int node);

  int add_point_(const Point_2D& point);
  int add_point_(const Point& point);
  void add_multi_vertex_geometry_(const Multi_vertex_geometry& geometry);
  void add_envelope_(const Envelope_2D& envelope);
  void add_segment_(const Line& segment);

  // Inserts p into a hull of at least two vertices: the new node, or -1
  // when p lies inside or on the hull.
  int tree_hull_(const Point_2D& p);
  int tree_hull_walk_forward_(const Point_2D& p, int start, int stop);
  int tree_hull_walk_backward_(const Point_2D& p, int start, int stop);
  // The hull of references from, from + 1, … of the geometry or array
  // mode (count of them): the two starting vertices, then every later one.
  void build_(int count);
  // A new node for reference, appended or between two neighbours.
  int append_node_(int reference) { return tree_hull_nodes_.add_biggest_element(reference, -1); }
  int insert_node_(int previous, int next, int reference) {
    return tree_hull_nodes_.add_element_at_position(previous, next, reference, false, false, -1);
  }

 public:
  /// The orientation determinant of p, q, r and a bound on its rounding
  /// error.
  static double determinant_(const Point_2D& p, const Point_2D& q, const Point_2D& r, double& error);
  static bool is_clockwise_(double value) { return value < 0; }
  static bool is_counter_clockwise_(double value) { return value > 0; }
  static bool is_degenerate_(double value) { return value == 0; }
  static bool is_clockwise_(int orientation) { return orientation < 0; }
  static bool is_counter_clockwise_(int orientation) { return orientation > 0; }
  static bool is_degenerate_(int orientation) { return orientation == 0; }

 private:
  Treap tree_hull_nodes_;
  std::shared_ptr<Edit_shape> shape_;
  const Multi_vertex_geometry* geometry_ = nullptr;
  const Point_2D* points_ = nullptr;
  int shape_geometry_ = -1;
  int shape_path_ = -1;
  Line line_;
  Vertex_reader vertex_reader_;
  Node_remover node_remover_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
