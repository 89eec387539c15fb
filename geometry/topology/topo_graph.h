// Topo_graph: the planar half-edge graph over a cracked and clustered
// Edit_shape. Clusters (nodes), half-edges and chains (face cycles) are int
// handles into pooled records (-1: none); each carries parentage bits telling
// which input geometries it belongs to. The graph shares ownership of its
// shape while attached and removes the user indices it put on it when it lets
// go. One thread at a time.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/polygon.h"
#include "geometry/storage/attribute_stream_of_dbl.h"
#include "geometry/storage/scratch_memory.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/topo_graph_records.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Progress_tracker;
class Segment_buffer;
class Treap;

/// One half-edge of a face cycle, by its rank: the rank of the half-edge
/// after it in its cycle, and the half-edge. A rank is 2 × the place in
/// path order of the vertex its edge starts from, + 1 for the half-edge
/// running back: along a path that the cycle follows, the ranks of its
/// half-edges lie side by side, as their records do not.
struct Topo_graph_cycle_step {
  int next;
  int half_edge;
};

class Topo_graph {
 public:
  enum Enum_input_mode : int {
    input_mode_plain = 0,      // several geometries, parentage by geometry bits
    input_mode_alternate = 1,  // one geometry, odd-even fill rule
    input_mode_winding = 2,    // one geometry, non-zero winding fill rule
  };

  Topo_graph();
  ~Topo_graph();
  Topo_graph(const Topo_graph&) = delete;
  Topo_graph& operator=(const Topo_graph&) = delete;

  /// Builds the graph over every geometry of shape (ids 1, 2, 4, … in shape
  /// order), replacing any previous content. Requires: shape cracked and
  /// clustered, at most 31 geometries (else std::invalid_argument).
  /// tracker may be null. sweep asks for the parentage plane sweep.
  void set_edit_shape(std::shared_ptr<Edit_shape> shape, Progress_tracker* tracker, bool sweep);
  /// Builds over one geometry with the odd-even fill rule.
  void set_and_simplify_edit_shape_alternate(std::shared_ptr<Edit_shape> shape, int geometry,
                                             Progress_tracker* tracker);
  /// Builds over one geometry with the non-zero winding fill rule.
  void set_and_simplify_edit_shape_winding(std::shared_ptr<Edit_shape> shape, int geometry, Progress_tracker* tracker);
  /// Empties the graph and removes its user indices from the shape.
  void remove_shape();

  // Graph-level queries (constant time, handles unchecked).
  const std::shared_ptr<Edit_shape>& get_shape() const { return shape_; }
  int get_geometry_id(int geometry) const { return shape_->get_geometry_user_index(geometry, geometry_id_index_); }
  int get_cluster_from_vertex(int vertex) const { return shape_->get_user_index(vertex, vertex_to_cluster_index_); }
  /// Set only for vertices of half-edges into which coincident half-edges
  /// were merged; -1 otherwise and after the half-edge is deleted.
  int get_half_edge_from_vertex(int vertex) const { return shape_->get_user_index(vertex, vertex_to_half_edge_index_); }
  int get_first_cluster() const { return first_cluster_; }
  int get_next_cluster(int c) const { return clusters_.get_field(c, c_next_); }
  int get_prev_cluster(int c) const { return clusters_.get_field(c, c_prev_); }
  int get_cluster_half_edge(int c) const { return clusters_.get_field(c, c_half_edge_); }
  int get_cluster_parentage(int c) const { return clusters_.get_field(c, c_parentage_); }
  int get_cluster_chain(int c) const { return clusters_.get_field(c, c_chain_); }
  int get_cluster_vertex_iterator(int c) const { return clusters_.get_field(c, c_vertex_list_); }

  int get_half_edge_origin(int h) const { return half_edges_.get_field(h, h_origin_); }
  int get_half_edge_chain(int h) const { return half_edges_.get_field(h, h_chain_); }
  int get_half_edge_parentage(int h) const { return half_edges_.get_field(h, h_parentage_); }
  int get_half_edge_twin(int h) const { return half_edges_.get_field(h, h_twin_); }
  int get_half_edge_prev(int h) const { return half_edges_.get_field(h, h_prev_); }
  int get_half_edge_next(int h) const { return half_edges_.get_field(h, h_next_); }
  int get_half_edge_vertex_iterator(int h) const { return half_edges_.get_field(h, h_vertex_list_); }
  /// The vertex at the origin of the half-edge of this rank (below) where
  /// its segment starts: the first vertex of its list, else the one after
  /// the first of its twin's list (the segment runs along the twin). Read
  /// along a cycle by rank, these lie side by side.
  int get_origin_vertex_of_rank(int rank) const { return origins_by_rank_[size_t(rank)]; }
  int get_half_edge_face_parentage(int h) const { return get_chain_parentage(get_half_edge_chain(h)); }

  int get_vertex_from_vertex_iterator(int node) const { return vertex_nodes_.get_field(node, 0); }
  int increment_vertex_iterator(int node) const { return vertex_nodes_.get_field(node, 1); }

  int get_first_chain() const { return exterior_chain_; }
  int get_next_chain(int ch) const { return chains_.get_field(ch, ch_earlier_); }
  int get_chain_half_edge(int ch) const { return chains_.get_field(ch, ch_half_edge_); }
  int get_chain_parentage(int ch) const { return chains_.get_field(ch, ch_parentage_); }
  int get_chain_parent(int ch) const { return chains_.get_field(ch, ch_parent_); }
  int get_chain_first_island(int ch) const { return chains_.get_field(ch, ch_first_island_); }
  int get_chain_next_in_parent(int ch) const { return chains_.get_field(ch, ch_next_in_parent_); }

  int get_edge_parentage_mask() const { return int(edge_parentage_mask_); }
  int get_polygon_edge_flag() const { return int(polygon_edge_flag_); }

  int get_half_edge_rank(int h) const { return ranks_[size_t(half_edges_.element_to_index(h))]; }
  /// Makes steps hold every half-edge's step at its rank (ranks without a
  /// half-edge: next -1), from one pass over the records in order. Deleting
  /// an edge leaves them stale.
  void get_cycle_steps(std::vector<Topo_graph_cycle_step>& steps) const;

  /// Calls visit(h) once for every edge, with the half made first, in the
  /// order the records lie: for visits whose order does not matter, a pass
  /// that reads the records side by side. The visitor must not delete edges.
  template <class Visit>
  void for_each_edge_in_record_order(Visit&& visit) const {
    const int positions = half_edges_.positions();
    for (int p = 0; p < positions; p += 2) {
      // The two halves of an edge are made side by side and freed together.
      if (ranks_[size_t(p)] < 0) continue;
      visit(half_edges_.index_to_element(p));
    }
  }

  // Out-of-line queries.
  int get_half_edge_to(int h) const { return get_half_edge_origin(get_half_edge_twin(h)); }
  // The position of the cluster's vertices (all alike), kept since the
  // graph was built: no vertex moves while the graph holds the shape.
  void get_xy(int cluster, Point_2D& out) const { out = cluster_xy_[size_t(clusters_.element_to_index(cluster))]; }
  void get_half_edge_from_xy(int h, Point_2D& out) const { get_xy(get_half_edge_origin(h), out); }
  void get_half_edge_to_xy(int h, Point_2D& out) const { get_xy(get_half_edge_to(h), out); }
  /// Makes buffer hold the line from the half-edge's origin to its end.
  void query_segment_xy(int h, Segment_buffer& buffer) const;
  /// The half-edge from cluster to other_cluster, or -1.
  int get_half_edge_connector(int cluster, int other_cluster) const;
  /// Signed area of the face cycle (clockwise positive; +inf for the
  /// exterior chain) and its perimeter; computed on first use and cached.
  double get_chain_area(int chain);
  double get_chain_perimeter(int chain);

  // User indices: per-element int32 values, -1 when unset.
  int create_user_index_for_clusters() { return create_user_index_(cluster_indices_, clusters_); }
  int create_user_index_for_half_edges() { return create_user_index_(half_edge_indices_, half_edges_); }
  int create_user_index_for_chains() { return create_user_index_(chain_indices_, chains_); }
  void delete_user_index_for_clusters(int id) { cluster_indices_[id].reset(); }
  void delete_user_index_for_half_edges(int id) { half_edge_indices_[id].reset(); }
  void delete_user_index_for_chains(int id) { chain_indices_[id].reset(); }
  int get_cluster_user_index(int c, int id) const { return get_user_index_(cluster_indices_, clusters_, c, id); }
  void set_cluster_user_index(int c, int id, int value) { set_user_index_(cluster_indices_, clusters_, c, id, value); }
  int get_half_edge_user_index(int h, int id) const { return get_user_index_(half_edge_indices_, half_edges_, h, id); }
  void set_half_edge_user_index(int h, int id, int value) {
    set_user_index_(half_edge_indices_, half_edges_, h, id, value);
  }
  int get_chain_user_index(int ch, int id) const { return get_user_index_(chain_indices_, chains_, ch, id); }
  void set_chain_user_index(int ch, int id, int value) { set_user_index_(chain_indices_, chains_, ch, id, value); }

  // Membership of an element in the geometries whose parentage bits are mask.
  bool does_half_edge_belong_to_a_polygon_interioir(int h, int mask) const;
  bool does_half_edge_belong_to_a_polygon_exterior(int h, int mask) const;
  bool does_half_edge_belong_to_a_polygon_boundary(int h, int mask) const;
  bool does_half_edge_belong_to_a_polyline_interioir(int h, int mask) const;
  bool does_half_edge_belong_to_a_polyline_exterior(int h, int mask) const;
  bool does_cluster_belong_to_a_polygon_interioir(int cluster, int mask) const;
  bool does_cluster_belong_to_a_polygon_exterior(int cluster, int mask) const;
  bool does_cluster_belong_to_a_polygon_boundary(int cluster, int mask) const;

  /// Appends the chain's cycle as one path of polygon: one vertex per
  /// half-edge whose twin lies in another chain, taken (with all attributes)
  /// from the origin cluster's vertices, preferring one of geometry (-1: any).
  void extract_polygon_path_from_chain(Polygon& polygon, int chain, int geometry);
  /// A new polygon holding the chain's path, then its islands' paths.
  std::shared_ptr<Polygon> extract_polygon_from_chain_and_islands(int chain, int geometry);

  // Editing, for the topological operations.
  /// Removes the edge of h; returns the half-edge that now follows in its
  /// chain, -1 when the chain had only this edge. Marks chain measures stale.
  int delete_edge_internal_(int h);
  /// Removes each edge, leaving the adjacent chains without a half-edge.
  void delete_edges_break_faces_(const Dynamic_array<int, 10>& half_edges);

  // Debug hooks: they check and print nothing.
  void dbg_print_edge_(int) const {}
  void dbg_navigate_(int) const {}
  void dbg_dump_chains_() const {}
  std::shared_ptr<Polygon> dbg_dump_chain_to_polygon_(int) const { return nullptr; }
  void dbg_chk_chain_parents_() const {}

  /// Sort comparator of the outgoing half-edges of one cluster by angle.
  class TopoGraphAngleComparer {
   public:
    explicit TopoGraphAngleComparer(const Topo_graph& graph) : graph_(&graph) {}
    bool operator()(int a, int b) const { return graph_->compare_edge_angles_(a, b) < 0; }

   private:
    const Topo_graph* graph_;
  };

 private:
  using Record_pool = Topo_graph_records<8>;

  // A user index: one value per record position, -1 past the end.
  using Index_array = Dynamic_array<std::shared_ptr<std::vector<int>>, 10>;

  // Cluster record. The clusters form one list from first_cluster_ to
  // last_cluster_ by c_next_ (next(prev(c)) == c); c_half_edge_ is -1 for a
  // cluster without edges, else one of its outgoing half-edges (origin ==
  // c), from which next(twin(h)) turns through all of them and back;
  // c_vertex_list_ lists the cluster's vertices, at least one. Fields 4
  // and 7 are unused.
  static constexpr int c_parentage_ = 0, c_half_edge_ = 1, c_prev_ = 2, c_next_ = 3, c_chain_ = 5,
                       c_vertex_list_ = 6;
  // Half-edge record. twin(twin(h)) == h and twin(h) != h; once the angle
  // sort has linked them, next(prev(h)) == h, prev(next(h)) == h and next(h)
  // leaves the cluster where h ends (origin(next(h)) == origin(twin(h))); h
  // and next(h) lie in one chain (h_chain_).
  static constexpr int h_origin_ = 0, h_chain_ = 1, h_parentage_ = 2, h_twin_ = 3, h_prev_ = 4, h_next_ = 5,
                       h_vertex_list_ = 6;
  // Chain record: one face cycle. The chains form one list from
  // exterior_chain_ by ch_earlier_; ch_half_edge_ is -1 (the exterior chain,
  // a face whose edges were deleted) or a half-edge of the cycle, whose
  // h_chain_ is this chain.
  static constexpr int ch_half_edge_ = 0, ch_parentage_ = 1, ch_parent_ = 2, ch_first_island_ = 3,
                       ch_next_in_parent_ = 4, ch_later_ = 5, ch_earlier_ = 6;

  // Whether the records keep the invariants above (the half-edge links once
  // `linked`); O(clusters + half-edges). Asserted in debug builds after each
  // phase of the build.
  bool check_invariants_(bool linked) const;

  void set_edit_shape_impl_(std::shared_ptr<Edit_shape> shape, Enum_input_mode mode,
                            const Dynamic_array<int, 10>* geometries, Progress_tracker* tracker, bool sweep);
  // A vertex's geometry, as its place in the build order (its id is 1 <<
  // slot), its cluster's position, the cluster of the vertex after it on
  // its path (-1: none) and its place in path order.
  struct Vertex_place {
    int slot;
    int position;
    int next_cluster;
    int path_place;
  };
  // What the chain areas read of a vertex, copied once: its position (its
  // cluster's, once clustered) and the place of the vertex after it (-1:
  // none). Aligned to 32 bytes, so that a key read out of order takes one
  // cache line, never two.
  struct alignas(32) Vertex_key {
    Point_2D xy;
    int next;
  };
  // What the cluster loop reads of a vertex, copied beside the others and
  // sorted by position (Edit_shape::precedes_by_y), so that the loop reads
  // them in turn: its position and path, its place in path order, its
  // handle and its key's next. 32 bytes, laid on 32-byte boundaries: the
  // sort moves each in one cache line, where the slot and the row made it
  // straddle two every other time (the loop finds the slot from the place;
  // no cluster keeps a row). Plain doubles, so that scratch arrays of them
  // are not filled.
  struct Sorted_vertex {
    double x, y;
    int path;
    int place;
    int vertex;
    int next;
  };
  // The outgoing half-edges of every cluster in the order they were made
  // (the order in which linking each at its origin would have chained them):
  // those of the cluster at position p are edges[begin[p], begin[p + 1]).
  // ranks gives each half-edge position a rank: 2 × the place in path
  // order of the vertex its edge starts from, + 1 for the twin (-1: a freed
  // record). turns counts the half-edges leaving clusters of another degree
  // than two. Where chain areas are summed, ends holds the vertices' keys
  // by place in path order, each with its cluster's position: they give the
  // ends of the half-edges of ranks 2 × place and 2 × place + 1.
  // edges and edge_ends are written whole before they are read.
  struct Outgoing {
    std::vector<int> begin;
    Unfilled_scratch<int> edges;
    Unfilled_scratch<int> edge_ends;  // beside edges: the position of the cluster each ends at
    std::vector<int> ranks;
    std::vector<Vertex_key> ends;
    int turns = 0;
  };
  void create_half_edges_(Enum_input_mode mode, const Dynamic_array<int, 10>& vertices,
                          const Unfilled_scratch<Vertex_place>& places, const std::vector<int>& types,
                          Outgoing& outgoing);
  // Sorts each cluster's outgoing half-edges by angle, merges coincident
  // ones and links the rotations, clusters in list order.
  void sort_half_edges_by_angle_(Enum_input_mode mode, Outgoing& outgoing);
  // Takes the edge of h, a duplicate found at h's origin, out of the graph:
  // its twin leaves the rotation of its origin when that one is linked
  // already (its position below linked_clusters), else its entry in
  // outgoing becomes -1.
  void remove_duplicate_edge_(int h, int linked_clusters, Outgoing& outgoing);
  // Links the rotation of cluster through edges[0, count) in that order
  // (-1 entries skipped) and makes the first its half-edge.
  void link_rotation_(int cluster, const Dynamic_array<int, 10>& edges, int count);
  // Makes a chain per face cycle, in the order a walk over the clusters'
  // rotations meets them, from the half-edge it meets; by rank or by
  // position, alike.
  void build_chains_(const Outgoing& outgoing);
  void build_chains_by_rank_(const Outgoing& outgoing, std::vector<double>& areas);
  void build_chains_by_position_(std::vector<double>& areas);
  // Whether the chains are those a walk by position makes: met in order,
  // each from the half-edge met, one cycle, its parentage and area (debug).
  bool chains_as_walked_(const std::vector<double>& areas);
  // The cycle area's term of the half-edge from `from` to `to`, origin the
  // cycle's first position.
  static double area_term_(const Point_2D& origin, const Point_2D& from, const Point_2D& to) {
    return ((to.x - origin.x) - (from.x - origin.x)) * ((to.y - origin.y) + (from.y - origin.y)) * 0.5;
  }
  int compare_edge_angles_(int a, int b) const;
  // The same order, from the positions: of the common origin and the two ends.
  static int compare_angles_(const Point_2D& origin, const Point_2D& end_a, const Point_2D& end_b);
  // While the graph is built, the two halves of an edge are made one after
  // the other into an empty pool and no record is taken again: a half-edge's
  // twin is the record beside it, found without reading either.
  int twin_as_made_(int h) const {
    const int twin = half_edges_.index_to_element(half_edges_.element_to_index(h) ^ 1);
    assert(twin == get_half_edge_twin(h));
    return twin;
  }
  void merge_vertex_lists_of_edges_(int into, int from);
  // Sets the origin vertices of h and its twin from their lists, at their
  // ranks (by position).
  void update_origin_vertices_(int h, const std::vector<int>& ranks);
  void update_vertex_to_half_edge_connection_(int h, bool set);
  void delete_edge_impl_(int h);
  // Takes h's twin out of the rotation about its origin, h's end.
  void unlink_twin_at_end_(int h);
  void update_chain_area_(int chain);
  // The signed area of chain's cycle, its half-edges listed in cycle_ in
  // order from the chain's half-edge.
  double cycle_area_(int chain) const;
  void update_chain_perimeter_(int chain);

  int new_cluster_();
  int new_half_edge_pair_(int origin, int end);
  int new_chain_();
  int delete_chain_(int chain);
  void set_chain_area_(int chain, double area) { chain_areas_->write(chains_.element_to_index(chain), area); }
  void set_chain_perimeter_(int chain, double perimeter) {
    chain_perimeters_->write(chains_.element_to_index(chain), perimeter);
  }
  // Parentage by a walk across the faces where the graph allows it, else by
  // the plane sweep (topo_graph_faces.cpp). Needs the half-edges' face
  // parentage index.
  void set_parentage_(Enum_input_mode mode, Progress_tracker* tracker);
  bool walk_parentage_(Enum_input_mode mode, Progress_tracker* tracker);
  std::vector<int> chain_parentage_snapshot_() const;
  // Parentage by plane sweep (topo_graph_sweep.cpp).
  class Plane_sweep_comparator;
  class Cluster_sweep_moniker_comparator;
  // False where rounding left the order of two edges on the sweep line open.
  bool plane_sweep_parentage_(Enum_input_mode mode, Progress_tracker* tracker);
  bool try_optimized_insertion_(Treap& treap, int index, Dynamic_array<int, 10>& new_nodes, int cluster, int half_edge);
  void plane_sweep_parentage_propagate_parentage_(Treap& treap, int node, Enum_input_mode mode);
  int get_left_skip_polylines_(const Treap& treap, int node) const;
  // The face edge the sweep finds on the left of the lowest cluster of a
  // piece of the graph (-1 where none), spending up to budget half-edge
  // visits; false where rounding could order the edges otherwise.
  bool face_edge_left_of_lowest_(int cluster, int& left, long& budget);
  void propagate_parentage_build_graph_(Treap& treap, int node, int half_edge, int left, int chain, int ignored,
                                        int twin_chain);
  void propagate_parentage_alternate_(Treap& treap, int node, int half_edge, int left, int twin, int chain,
                                      int twin_chain);
  void propagate_parentage_winding_(Treap& treap, int node, int half_edge, int left, int twin, int chain,
                                    int twin_chain);
  void set_chain_parent_(int chain, int parent);
  bool try_set_chain_parent_from_twin_(int chain, int twin_chain);
  void add_cluster_to_exterior_chain_(int chain, int cluster) { clusters_.set_field(cluster, c_chain_, chain); }
  void set_chain_parentage_(int chain, int parentage) { chains_.set_field(chain, ch_parentage_, parentage); }
  bool has_faces_on_both_sides_(int h) const {
    return get_half_edge_chain(h) != get_half_edge_chain(get_half_edge_twin(h));
  }
  int winding_(int h) const { return get_half_edge_user_index(h, winding_index_); }
  // The fill rules are carried entirely by the chain parentage the sweep sets.
  void simplify_(Enum_input_mode) {}
  void simplify_alternate_() {}
  void simplify_winding_() {}


  static int create_user_index_(Index_array& indices, const Record_pool& pool);
  static int get_user_index_(const Index_array& indices, const Record_pool& pool, int element,
                             int id) {
    const std::vector<int>& values = *indices[id];
    const size_t index = size_t(pool.element_to_index(element));
    return index < values.size() ? values[index] : -1;
  }
  static void set_user_index_(Index_array& indices, const Record_pool& pool, int element, int id,
                              int value) {
    std::vector<int>& values = *indices[id];
    const int index = pool.element_to_index(element);
    if (size_t(index) >= values.size()) grow_user_index_(values, pool, index);
    values[size_t(index)] = value;
  }
  // Makes room for index and for every live record, the new places -1.
  static void grow_user_index_(std::vector<int>& values, const Record_pool& pool, int index);

  std::shared_ptr<Edit_shape> shape_;
  Record_pool clusters_;
  std::vector<Point_2D> cluster_xy_;  // by cluster position (clusters are never deleted)
  Topo_graph_records<2> vertex_nodes_;
  int first_cluster_ = -1, last_cluster_ = -1;
  Record_pool half_edges_;
  Record_pool chains_;
  std::shared_ptr<Attribute_stream_of_dbl> chain_areas_;
  std::shared_ptr<Attribute_stream_of_dbl> chain_perimeters_;
  const std::uint32_t edge_parentage_mask_ = 0x7fffffffu;
  const std::uint32_t polygon_edge_flag_ = 0x80000000u;
  int exterior_chain_ = -1;
  Index_array half_edge_indices_;
  Index_array cluster_indices_;
  Index_array chain_indices_;
  int geometry_id_index_ = -1;
  int vertex_to_cluster_index_ = -1;
  int vertex_to_half_edge_index_ = -1;
  int face_parentage_index_ = -1;
  int winding_index_ = -1;
  int alternate_index_ = -1;
  int next_free_id_ = -1;
  int vertex_count_ = 0;
  int isolated_clusters_ = 0;  // clusters the build left without edges
  bool sweep_requested_ = true;
  // The newest chain while chains are built; it ends as the exterior chain.
  int newest_chain_ = -1;
  std::vector<int> cycle_;  // scratch: the half-edges of one cycle
  std::vector<int> ranks_;  // by half-edge position; -1: a freed record
  // By rank, the origin vertex of the half-edge of that rank.
  std::vector<int> origins_by_rank_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
