// Topological_operations: intersection, difference, symmetric difference,
// dissolve and cut of the geometries of one edit shape, planar simplify and
// auto-complete, read off a topology graph built over the shape, and the set
// operations on geometry objects. Handle results are new geometries of that
// shape (or an input's own handle); the object owns its graph, which shares
// the shape while attached. One object and its shape belong to one thread at
// a time; the class-level operations keep no state and may run on any thread
// over inputs nobody modifies.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Edit_shape;
class Geometry;
class Geometry_cursor;
class Multi_point;
class Multi_vertex_geometry;
class Point;
class Progress_tracker;
class Spatial_reference;
class Topo_graph;
struct Topo_graph_cycle_step;

class Topological_operations {
 public:
  Topological_operations();
  ~Topological_operations();
  Topological_operations(const Topological_operations&) = delete;
  Topological_operations& operator=(const Topological_operations&) = delete;

  /// Builds the graph, with parentage, over every geometry of shape.
  /// Requires: shape cracked and clustered, at most 31 geometries (else
  /// std::invalid_argument). tracker may be null; what its callback throws
  /// passes through.
  void set_edit_shape(std::shared_ptr<Edit_shape> shape, Progress_tracker* tracker);
  /// Cracks and clusters shape within tolerance, repairs each of its
  /// polygons on its own, then builds the graph as set_edit_shape does.
  /// Errors of cracking (Geometry_exception value 700) pass through.
  void set_edit_shape_crack_and_cluster(std::shared_ptr<Edit_shape> shape, double tolerance, Progress_tracker* tracker);

  // The set operations on two geometry handles of the attached shape.
  // Requires: a shape set by set_edit_shape or
  // set_edit_shape_crack_and_cluster. Each returns a new geometry of the
  // shape, possibly empty, or an operand's own handle: difference(a, b)
  // returns a when b has the lower dimension, dissolve returns the operand
  // of the higher dimension. A new result has the lower dimension of the two
  // for an intersection (a multipoint when a multipoint takes part: only the
  // graph's nodes count then), a's for a difference, and the operands' for
  // the others. Only the operands' own parentage counts: other geometries of
  // the shape neither add to nor hide parts of a result. Polygon results are
  // repaired rings (exterior rings clockwise, each hole after its exterior
  // ring); polyline results are open paths. A polygon result first deletes
  // the graph's edges inside it, which later operations on this graph see.
  int intersection(int a, int b);
  int difference(int a, int b);
  /// Throws Geometry_exception internal_error for operands of different
  /// dimensions.
  int symmetric_difference(int a, int b);
  int dissolve(int a, int b);
  /// The intersection in every dimension, as new geometries indexed by
  /// dimension: {multipoint, polyline, polygon} for two polygons,
  /// {multipoint, polyline} when a polyline takes part, {multipoint}
  /// otherwise.
  std::vector<int> intersection_ex(int a, int b);
  /// A new geometry holding one geometry as the graph holds it (after
  /// cracking, clustering and repair).
  int extract_shape(int geometry);

  // --- operations on geometry objects (topological_operations_geometry.cpp)
  //
  // Class-level: a call that needs a graph builds its own edit shape and
  // graph and destroys both before it returns. Inputs are only read; a result
  // may be an input object itself (shared, not copied), so callers must not
  // modify a result they did not clone. Envelopes are handled as polygons,
  // lines as polylines and points as multipoints; a point comes back for the
  // intersection or difference of a point with something. The working
  // tolerance is derived from both inputs' envelopes and spatial_reference
  // (may be null). Multipath results built by the graph are marked strongly
  // simple at that tolerance. tracker may be null; what its callback throws
  // passes through, as do errors of cracking and clustering.

  /// The parts both inputs cover, in the lower dimension of the two. Against
  /// a multipoint only the graph's nodes count: a point strictly inside a
  /// polygon is not one of them (the point forms below test points instead).
  static std::shared_ptr<Geometry> intersection(const std::shared_ptr<Geometry>& a, const std::shared_ptr<Geometry>& b,
                                                const std::shared_ptr<Spatial_reference>& spatial_reference,
                                                Progress_tracker* tracker);
  /// The parts of a that b does not cover; a itself, normalised, when b is
  /// empty, of lower dimension or apart.
  static std::shared_ptr<Geometry> difference(const std::shared_ptr<Geometry>& a, const std::shared_ptr<Geometry>& b,
                                              const std::shared_ptr<Spatial_reference>& spatial_reference,
                                              Progress_tracker* tracker);
  /// The same difference with b_near_a overlaid in b's place: b cut to a box
  /// around a, wide enough that nothing of b outside it can touch a within
  /// the tolerance. The working tolerance is still that of a and the whole
  /// of b.
  static std::shared_ptr<Geometry> difference(const std::shared_ptr<Geometry>& a, const std::shared_ptr<Geometry>& b,
                                              const std::shared_ptr<Geometry>& b_near_a,
                                              const std::shared_ptr<Spatial_reference>& spatial_reference,
                                              Progress_tracker* tracker);
  /// The parts exactly one input covers; of inputs of unequal dimensions
  /// the one of the higher dimension, normalised.
  static std::shared_ptr<Geometry> symmetric_difference(const std::shared_ptr<Geometry>& a,
                                                        const std::shared_ptr<Geometry>& b,
                                                        const std::shared_ptr<Spatial_reference>& spatial_reference,
                                                        Progress_tracker* tracker);
  /// The union; of inputs of unequal dimensions the one of the higher
  /// dimension, normalised. Inputs farther apart than the tolerance give a
  /// copy of a with b's parts appended, not marked simple. Throws
  /// Geometry_exception internal_error for such inputs of another type than
  /// multipoint, polyline or polygon.
  static std::shared_ptr<Geometry> dissolve(const std::shared_ptr<Geometry>& a, const std::shared_ptr<Geometry>& b,
                                            const std::shared_ptr<Spatial_reference>& spatial_reference,
                                            Progress_tracker* tracker);
  /// The intersection in every dimension: three entries indexed by dimension
  /// (multipoint or point, polyline, polygon); entries without a result are
  /// null.
  static std::vector<std::shared_ptr<Geometry>> intersection_ex(
      const std::shared_ptr<Geometry>& a, const std::shared_ptr<Geometry>& b,
      const std::shared_ptr<Spatial_reference>& spatial_reference, Progress_tracker* tracker);

  // Points and multipoints against other geometries by point tests, no
  // graph. Points meet when their distance is below tolerance or their x, y
  // are equal. A result is p or m itself when it keeps all of it, else a new
  // geometry: an empty point of p's description, or a multipoint of m's
  // description holding the points kept.

  static std::shared_ptr<Geometry> intersection(const std::shared_ptr<Point>& p, const std::shared_ptr<Point>& q,
                                                double tolerance);
  static std::shared_ptr<Geometry> difference(const std::shared_ptr<Point>& p, const std::shared_ptr<Point>& q,
                                              double tolerance);
  /// Requires: g of dimension 1 or 2 unless empty, else Geometry_exception
  /// internal_error. A point on g's boundary (within tolerance) is in g.
  static std::shared_ptr<Geometry> intersection(const std::shared_ptr<Point>& p, const std::shared_ptr<Geometry>& g,
                                                double tolerance);
  static std::shared_ptr<Geometry> difference(const std::shared_ptr<Point>& p, const std::shared_ptr<Geometry>& g,
                                              double tolerance);
  /// The points of m in (out of) g, in their order. Requires: g of dimension
  /// 1 or 2, else Geometry_exception internal_error.
  static std::shared_ptr<Geometry> intersection(const std::shared_ptr<Multi_point>& m,
                                                const std::shared_ptr<Geometry>& g, double tolerance);
  static std::shared_ptr<Geometry> difference(const std::shared_ptr<Multi_point>& m, const std::shared_ptr<Geometry>& g,
                                              double tolerance);

 private:
  // Envelope to polygon, line to polyline, point to multipoint; any other
  // geometry is returned itself.
  static std::shared_ptr<Geometry> normalize_input_geometry_(const std::shared_ptr<Geometry>& g);
  // Gives the caller the type it expects for operation op ('&', '-', '^',
  // '|'): a point back when a is a point and op is '&' or '-'. b is unused.
  static std::shared_ptr<Geometry> normalize_result_(const std::shared_ptr<Geometry>& result,
                                                     const std::shared_ptr<Geometry>& a,
                                                     const std::shared_ptr<Geometry>& b, char op);
  static std::shared_ptr<Geometry> process_point_intersect_or_diff_(const std::shared_ptr<Point>& p,
                                                                    const std::shared_ptr<Geometry>& g,
                                                                    double tolerance, bool is_intersection);
  static std::shared_ptr<Geometry> process_multi_point_intersect_or_diff_(const std::shared_ptr<Multi_point>& m,
                                                                          const std::shared_ptr<Geometry>& g,
                                                                          double tolerance, bool is_intersection);
  // The graph path of the one-result operations, at a tolerance already
  // derived.
  static std::shared_ptr<Geometry> topological_operation_(const std::shared_ptr<Geometry>& a,
                                                          const std::shared_ptr<Geometry>& b, double tolerance,
                                                          Progress_tracker* tracker, char op);
  // The overlay `op` (an operation character of topological_operation_) of
  // polygons a and b of a shape cracked, clustered and repaired polygon by
  // polygon, read off their rings where these only cross one another: the
  // graph's result, ring for ring and vertex for vertex. Null, shape
  // untouched, where the graph must decide
  // (topological_operations_simplify.cpp).
  // coincident, where not null, names every vertex whose position another
  // vertex has too (crack_cluster_and_repair_).
  static std::shared_ptr<Geometry> read_crossing_polygons_(Edit_shape& shape, int a, int b, char op,
                                                           const std::vector<int>* coincident = nullptr);
  // Cracks and clusters shape within tolerance and repairs each of its
  // polygons on its own: set_edit_shape_crack_and_cluster before the graph.
  // With coincident given, true where the repairs kept every vertex and
  // coincident then names every vertex whose position another has too
  // (the rest have positions of their own); else false.
  bool crack_cluster_and_repair_(Edit_shape& shape, double tolerance, Progress_tracker* tracker,
                                 std::vector<int>* coincident = nullptr) const;
  // A result of the graph path marked simple.
  static void mark_simple_(const Geometry& result, double tolerance);
  struct Graph_of_two;
  // A result handle of shape read back, normalised and marked simple.
  static std::shared_ptr<Geometry> read_result_(const Edit_shape& shape, int geometry,
                                                const std::shared_ptr<Geometry>& a, const std::shared_ptr<Geometry>& b,
                                                double tolerance, char op);

  // A topology-graph user index that lives for one extraction, removed also
  // when an exception passes.
  class Scratch_index {
   public:
    enum Kind { half_edges, clusters, chains };
    Scratch_index(Topo_graph& graph, Kind kind);
    ~Scratch_index();
    Scratch_index(const Scratch_index&) = delete;
    Scratch_index& operator=(const Scratch_index&) = delete;
    int id() const { return id_; }

   private:
    Topo_graph& graph_;
    Kind kind_;
    int id_;
  };

  // The result mask: accepted parentage values, read through the operands'
  // bits so that other geometries of the shape do not change the answer.
  // The passes over every half-edge ask this once or twice per half-edge: a
  // value below 64 is looked up as a bit, with no search and no branch on
  // where the list holds it.
  void set_result_mask_(int operands, std::initializer_list<int> accepted);
  bool accepts_(int parentage) const {
    const unsigned p = unsigned(parentage & mask_operands_);
    if (p < 64) return (accepted_below_64_ >> p) & 1u;
    for (const int accepted : result_mask_)
      if (unsigned(accepted) == p) return true;
    return false;
  }
  int preferred_for_intersection_(int a) const;
  Edit_shape& shape_() const;
  int new_geometry_(int type) const;

  // Polygon results.
  void dissolve_common_edges_();
  // steps: the graph's cycle steps, made here where empty; ring: room for
  // one ring's vertices.
  void collect_polygon_paths_preserving_from_(int geometry, int result, int half_edge_index, int cluster_index,
                                              int preferred, std::vector<Topo_graph_cycle_step>& steps,
                                              std::vector<int>& ring, std::vector<int>& ranks);
  // Whether two vertices of the result lie at one point; shared gets the
  // places, ascending in path order, of the result vertices that may share
  // a position (Simplificator::execute).
  bool topo_operation_polygon_polygon_helper_(int a, int b, int result, int preferred, int half_edge_index,
                                              int cluster_index, std::vector<int>& shared);
  int topo_operation_polygon_polygon_(int a, int b, int preferred);
  std::vector<int> topo_operation_polygon_polygon_ex_(int a, int b, int preferred);

  // An intersection is one-dimensional when a line meets a line or an area.
  static bool is_line_result_(int da, int db) { return (da == 1 && db != 0) || (da != 0 && db == 1); }
  // The result of the mask set: faces, edges or nodes by the operands' dimension.
  int extract_result_(int dimension, int a, int b);

  // Point results.
  int topo_operation_multi_point_();
  void add_isolated_nodes_(int multi_point, int cluster_index, int preferred);

  // Polyline results (topological_operations_polyline.cpp).
  int topo_operation_polyline_polyline_or_polygon_(int preferred);
  std::vector<int> topo_operation_polyline_polyline_or_polygon_ex_(int preferred);
  void collect_polyline_parts_(int result, int half_edge_index, int cluster_index, int preferred);
  void restore_polyline_parts_(int half_edge, int result, int half_edge_index, int cluster_index, int preferred);
  void emit_polyline_run_(int first, int last, int count, bool crossed, int result, int cluster_index, int preferred);
  double prevailing_direction_(const Edit_shape& shape, int half_edge);
  int get_combined_half_edge_parentage_(int half_edge) const;
  int try_move_through_crossroad_backwards_(int half_edge) const {
    return try_move_through_crossroad_(half_edge, false);
  }
  int try_move_through_crossroad_forward_(int half_edge) const { return try_move_through_crossroad_(half_edge, true); }
  // Exactly one other result edge at the node continues the part: the
  // half-edge that goes on from it; none or several: -1.
  int try_move_through_crossroad_(int half_edge, bool forward) const;
  bool end_has_at_most_two_edges_(int half_edge) const;
  bool origin_has_at_most_two_edges_(int half_edge) const;

  // Vertex choice.
  int select_vertex_(int cluster, const Edit_shape& shape) const;
  int get_vertex_by_id_(int vertex, int geometry) const {
    return geometry == -1 ? vertex : get_vertex_by_id_impl_(vertex, geometry);
  }
  int get_vertex_by_id_impl_(int vertex, int geometry) const;
  // From the half-edge's vertex lists: what the graph's origins by rank give.
  int origin_vertex_(int half_edge) const;

  // Half-edge and cluster visit marks of the extractions; any other value
  // means not visited yet.
  static constexpr int taken_ = 1;
  static constexpr int rejected_ = 2;
  static bool is_marked_(int mark);

  static int dimension_(int geometry_type) { return (((geometry_type >> 10) & 3) + 1) >> 1; }

  // --- cut, dissolve of many geometries, planar simplify, auto-complete ---
  // (topological_operations_cut.cpp, topological_operations_simplify.cpp)
 public:
  /// Splits the polygon cuttee along the polyline cutter into single-ring
  /// polygon pieces, new geometries of the shape: the faces inside the cuttee
  /// bounded at least partly by the cutter. Cutter parts that end in a dead
  /// end (inside or outside the cuttee) cut nothing and are removed from the
  /// graph. Appends to cuts the pieces and any other geometry of the shape
  /// but the two, ordered by ascending signed area of their first ring. With
  /// side_index (a geometry user index of the shape, or -1) each piece gets
  /// its side code: 1 when it lies right of the cutter, 2 left, 3 both.
  /// Requires: a graph set up over a shape holding both. Throws
  /// Geometry_exception internal_error, changing nothing, when cuttee is not
  /// a polygon or cutter not a polyline.
  void cut(int side_index, int cuttee, int cutter, Dynamic_array<int, 10>& cuts);
  /// Makes one geometry of shape planar and simple within tolerance: cracks
  /// and clusters it (with crack_if_needed, one sweep first and the full
  /// loop only when that sweep asks for it), builds a new graph over it
  /// alone with the odd-even rule or, with use_winding, the non-zero winding
  /// rule, and extracts it again as a new geometry of the shape, which is
  /// returned as a copy owned by the caller. A polygon, or a polyline with
  /// use_winding (read as the boundary of an area), gives a polygon; the
  /// result is marked weakly simple (crack_if_needed) or strongly simple at
  /// the tolerance (also with crack_if_needed where the shape provably ends
  /// as the full loop leaves it: from 15 vertices on, no two vertices and
  /// no segment within the clustering tolerance, and a split that left its
  /// crossings apart and nothing to crack); polyline and multipoint results
  /// only the latter. A polyline without use_winding that is one open path
  /// in a shape of its own, meeting itself nowhere (no crossing, no touch,
  /// no two vertices at one point) and marked strongly simple, comes back
  /// as a copy of itself without a graph or a new geometry. Throws
  /// Geometry_exception internal_error for another geometry type; errors of
  /// cracking pass through.
  std::shared_ptr<Geometry> planar_simplify(const std::shared_ptr<Edit_shape>& shape, int geometry, double tolerance,
                                            bool use_winding, bool crack_if_needed, Progress_tracker* tracker);

  /// The union of the geometries of the highest dimension among them, as one
  /// planar simplified geometry (weakly simple for polygons): overlaps and
  /// self-overlaps are resolved by the winding rule. Geometries of lower
  /// dimension are ignored. When fewer than two of that dimension are
  /// non-empty, the non-empty one (with none, the first of them) is
  /// returned normalised to a multi-vertex type, not simplified. The spatial
  /// reference's tolerance counts only for points. Requires: no null
  /// entries. Throws std::invalid_argument "not enough geometries to
  /// dissolve" for fewer than two geometries.
  static std::shared_ptr<Geometry> dissolve_dirty(const Dynamic_array<std::shared_ptr<Geometry>, 10>& geometries,
                                                  const std::shared_ptr<Spatial_reference>& spatial_reference,
                                                  Progress_tracker* tracker);
  /// planar_simplify of a copy of geometry in a shape of its own; an empty
  /// geometry is returned itself.
  static std::shared_ptr<Geometry> planar_simplify(const std::shared_ptr<Multi_vertex_geometry>& geometry,
                                                   double tolerance, bool use_winding, bool crack_if_needed,
                                                   Progress_tracker* tracker);
  /// planar_simplify by the odd-even rule whose polygon repair also splits
  /// rings that touch themselves, as the OGC rules ask.
  static std::shared_ptr<Geometry> simplify_OGC(const std::shared_ptr<Multi_vertex_geometry>& geometry,
                                                double tolerance, bool crack_if_needed, Progress_tracker* tracker);
  /// The areas that the new polyline closes off between the polygons of
  /// shape: every face covered by no polygon, bounded in part by the
  /// polyline and not part of the outside, as a polygon with its islands as
  /// holes. Cracks and clusters shape within tolerance (the shape keeps
  /// that). The cursor and its polygons are the caller's.
  static std::shared_ptr<Geometry_cursor> auto_complete(const std::shared_ptr<Edit_shape>& shape, int polyline,
                                                        double tolerance, Progress_tracker* tracker);

 private:
  class CompareCuts;
  void cut_polygon_polyline_(int side_index, int cuttee, int cutter, Dynamic_array<int, 10>& cuts);
  void remove_spikes_();
  void set_half_edge_orientations_(int orientation_index, int cutter);
  void process_polygon_cuts_(int orientation_index, int side_index, int cuttee, int cutter);
  void flush_vertices_(int geometry, const Dynamic_array<int, 10>& vertices);
  std::shared_ptr<Geometry> planar_simplify_impl_(const std::shared_ptr<Multi_vertex_geometry>& geometry,
                                                  double tolerance, bool use_winding, bool crack_if_needed,
                                                  Progress_tracker* tracker);
  std::shared_ptr<Geometry_cursor> auto_complete_impl_(const std::shared_ptr<Edit_shape>& shape, int polyline,
                                                       double tolerance, Progress_tracker* tracker);

  // Created by the first set_edit_shape and kept for later shapes.
  std::unique_ptr<Topo_graph> topo_graph_;
  // Rewritten by every operation.
  std::vector<int> result_mask_;
  // Bit v set where v, between 1 and 63, is in result_mask_ (0 is never
  // accepted).
  std::uint64_t accepted_below_64_ = 0;
  int mask_operands_ = 0;
  Point_2D from_point_;
  Point_2D to_point_;
  int polyline_start_hint_ = -1;
  // Set only by the OGC simplification; passed to every polygon repair.
  bool ogc_mode_ = false;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
