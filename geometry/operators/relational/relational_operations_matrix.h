// Relational_operations_matrix: whether the DE-9IM intersection matrix of two
// geometries matches a nine-character pattern. Patterns that name a predicate
// go to Relational_operations; the others are read off a topology graph of
// both geometries, cell by cell, only as far as the pattern asks, with the
// cells that the dimensions fix preset. Points against points, a multipoint
// against a point and a polygon against a point need no graph, nor two
// polygons whose meeting shows every cell (Area_crossing_matrix). relate()
// keeps no shared state; an instance is the evaluation state of one pair and
// lives on one thread's stack.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geometry/core/point_2d.h"
#include "geometry/topology/topo_graph.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Edit_shape;
class Geometry;
class Multi_point;
class Point;
class Polygon;
class Polyline;
class Progress_tracker;
class Spatial_reference;

class Relational_operations_matrix {
 public:
  /// Whether the matrix of (a, b) matches `pattern`: nine characters of
  /// "*TF012" for the cells II, IB, IE, BI, BB, BE, EI, EB, EE. A pattern of
  /// another length, or with another character, throws Geometry_exception
  /// reason 2 before any other work. The tracker is passed to the
  /// predicates and to cracking. Vertices beyond the coordinate limit are
  /// refused as Relational_operations::relate refuses them, on every path.
  static bool relate(const Geometry& a, const Geometry& b, const std::shared_ptr<Spatial_reference>& spatial_reference,
                     const std::string& pattern, Progress_tracker* tracker);

  // The pair routines; the first operand never has the lower dimension.
  static bool polygon_relate_polygon_(const Polygon& a, const Polygon& b, double tolerance, const std::string& pattern,
                                      Progress_tracker* tracker);
  static bool polygon_relate_polyline_(const Polygon& a, const Polyline& b, double tolerance,
                                       const std::string& pattern, Progress_tracker* tracker);
  static bool polygon_relate_multi_point_(const Polygon& a, const Multi_point& b, double tolerance,
                                          const std::string& pattern, Progress_tracker* tracker);
  static bool polygon_relate_point_(const Polygon& a, const Point& b, double tolerance, const std::string& pattern,
                                    Progress_tracker* tracker);
  static bool polyline_relate_polyline_(const Polyline& a, const Polyline& b, double tolerance,
                                        const std::string& pattern, Progress_tracker* tracker);
  static bool polyline_relate_multi_point_(const Polyline& a, const Multi_point& b, double tolerance,
                                           const std::string& pattern, Progress_tracker* tracker);
  static bool polyline_relate_point_(const Polyline& a, const Point& b, double tolerance, const std::string& pattern,
                                     Progress_tracker* tracker);
  static bool multi_point_relate_multi_point_(const Multi_point& a, const Multi_point& b, double tolerance,
                                              const std::string& pattern, Progress_tracker* tracker);
  static bool multi_point_relate_point_(const Multi_point& a, const Point& b, double tolerance,
                                        const std::string& pattern, Progress_tracker* tracker);
  static bool point_relate_point_(const Point& a, const Point& b, double tolerance, const std::string& pattern,
                                  Progress_tracker* tracker);

  /// The relation code of a pattern that names a predicate for these
  /// dimensions (in argument order), else 0.
  static int get_predefined_relation_(const std::string& pattern, int dim_a, int dim_b);
  /// The pattern of the transposed matrix.
  static std::string transpose_matrix_(const std::string& pattern);
  /// Lines become polylines; an envelope becomes a point, a polyline or a
  /// polygon by its size against the tolerance; anything else is itself.
  static std::shared_ptr<Geometry> convert_geometry_(const std::shared_ptr<Geometry>& geometry, double tolerance);
  /// Whether the nine cells match the pattern.
  static bool relation_compare_(const int cells[9], const std::string& pattern);

  Relational_operations_matrix();
  ~Relational_operations_matrix();
  Relational_operations_matrix(const Relational_operations_matrix&) = delete;
  Relational_operations_matrix& operator=(const Relational_operations_matrix&) = delete;

 private:
  // Cell values: -2 undecided, -1 empty (F), 0 to 2 the dimension.
  using Cell_routine = bool (Relational_operations_matrix::*)(int element, int id_a, int id_b);

  static bool equals_(const std::string& pattern);
  static bool disjoint_(const std::string& pattern);
  static bool touches_(const std::string& pattern, int dim_a, int dim_b);
  static bool crosses_(const std::string& pattern, int dim_a, int dim_b);
  static bool contains_(const std::string& pattern);
  static bool overlaps_(const std::string& pattern, int dim_a, int dim_b);

  void reset_matrix_();
  void set_predicates_(const std::string& pattern);
  void set_area_area_predicates_();
  void set_area_line_predicates_();
  void set_line_line_predicates_();
  void set_area_point_predicates_();
  void set_line_point_predicates_();
  void set_point_point_predicates_();
  // Writes a preset cell when the pattern asks for it.
  void preset_(int cell, int value);

  // Runs a graph pair routine over two geometries of a new edit shape; two
  // polygons whose meeting shows every cell need no graph.
  bool evaluate_(const Geometry& a, const Geometry& b, double tolerance, const std::string& pattern,
                 void (Relational_operations_matrix::*preset)(), bool half_edges, Progress_tracker* tracker);
  // Cracks and clusters the shape, then simplifies its polygons.
  void set_edit_shape_crack_and_cluster_(const std::shared_ptr<Edit_shape>& shape, double tolerance,
                                         Progress_tracker* tracker);
  static void simplify_polygons_(Edit_shape& shape);
  // Prepares the shape of two polygons a and b (the operands pa and pb) as
  // the above does; true, with the cells, where the vertices where their
  // boundaries meet show every cell.
  bool crossing_cells_(Edit_shape& shape, int a, int b, const Polygon& pa, const Polygon& pb, double tolerance,
                       Progress_tracker* tracker, int cells[9]);
  // A part of a polygon thinner than the tolerance, which crack and cluster
  // or the simplificator takes away (a tip pinched where it crosses the
  // other's edge, a ring or a whole polygon that thin; a segment traversed
  // twice), is still the polygon's interior, of one dimension (none where it
  // shrinks to a point): the segment p-q of it raises the cell of the first
  // operand's interior (`first`, else the second's) against the other
  // operand where its midpoint lies: against a polygon, II inside it, IB or
  // BI on its boundary, IE or EI outside; against a polyline (the polygon
  // first), II on the line, else IE, and II of no dimension where the
  // segment still meets the line. Such a tip beyond the other's edge then
  // keeps the polygon from lying within it, as its box and the crossing say,
  // a pinched tip across a line still crosses it, and a polygon thinner than
  // the tolerance is not taken as empty.
  void keep_collapsed_(const Point_2D& p, const Point_2D& q, int dimension, const Geometry& other, double tolerance,
                       bool first);
  // The rings of polygon g of the shape (the operand `own`; `rings` its path
  // handles before crack and cluster) that crack and cluster removed, kept.
  void keep_vanished_rings_(const Edit_shape& shape, int g, const std::vector<int>& rings, const Polygon& own,
                            const Geometry& other, double tolerance, bool first);
  // Simplifies polygon g of the shape; what it removes is kept.
  void simplify_keeping_collapsed_(Edit_shape& shape, int g, const Geometry& other, double tolerance, bool first);
  // Builds the graph of the prepared shape.
  void set_edit_shape_(const std::shared_ptr<Edit_shape>& shape);
  void mark_clusters_(int geometry, Topo_graph& graph, int index);
  void compute_matrix_topo_graph_half_edges_(int a, int b);
  void compute_matrix_topo_graph_clusters_(int a, int b);

  bool area_area_predicates_(int half_edge, int id_a, int id_b);
  bool area_line_predicates_(int half_edge, int id_a, int id_b);
  bool line_line_predicates_(int half_edge, int id_a, int id_b);
  bool area_point_predicates_(int cluster, int id_a, int id_b);
  bool line_point_predicates_(int cluster, int id_a, int id_b);
  bool point_point_predicates_(int cluster, int id_a, int id_b);

  bool is_predicate_known_(int cell, int max);
  void set_remaining_predicates_to_false_();
  // The answer of a cell routine: every wanted cell decided.
  bool all_known_(const int max[9]);
  // Raises a cell to a dimension; a cell never goes down.
  void raise_(int cell, int value) {
    if (matrix_[cell] < value) matrix_[cell] = value;
  }
  // Whether the vertex rule of a half-edge runs: the half-edge before its
  // twin in the twin's cycle is not visited yet.
  bool vertex_rule_(int half_edge) const;

  Cell_routine predicates_ = nullptr;
  Topo_graph topo_graph_;
  int matrix_[9];
  bool perform_predicates_[9];
  std::string predicates_string_;
  int cluster_index_a_ = -1;
  int cluster_index_b_ = -1;
  int visited_index_ = -1;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
