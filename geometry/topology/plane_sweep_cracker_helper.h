// Plane_sweep_cracker_helper: cracks an edit shape of any size by sweeping
// from bottom to top: wherever two segments cross, overlap or touch within
// the tolerance, or a point lies on a segment, the segments are split at a
// common position. Beside the shape it keeps a graph of clusters (positions
// of coincident vertices) and edges (one per distinct segment; exactly
// coincident segments share one), so that one fix splits every segment on
// the same edge. One call per object; the caller's thread.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "geometry/core/dynamic_array.h"
#include "geometry/model/line.h"
#include "geometry/model/point.h"
#include "geometry/storage/index_multi_list.h"
#include "geometry/storage/strided_index_type_collection.h"
#include "geometry/storage/treap.h"
#include "geometry/topology/crossing_noder.h"
#include "geometry/topology/segment_intersector.h"
#include "geometry/topology/sweep_comparator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Edit_shape;

class Plane_sweep_cracker_helper {
 public:
  Plane_sweep_cracker_helper();
  ~Plane_sweep_cracker_helper();
  Plane_sweep_cracker_helper(const Plane_sweep_cracker_helper&) = delete;
  Plane_sweep_cracker_helper& operator=(const Plane_sweep_cracker_helper&) = delete;

  /// Cracks the shape in two passes, the first with x and y swapped; true
  /// when anything changed. record: as for sweep_vertical. touched, when
  /// given: emptied, then every vertex whose position the passes set (those
  /// they added, moved, or set where they were), repeats possible; it holds
  /// every vertex the call added or moved where touched_known() says so
  /// afterwards (not where the noder split crossings before the passes).
  /// handles_ascend: the shape's vertex handles ascend along its paths in
  /// order (geometry by geometry, path by path), so that the segments left
  /// to the passes take that order without a walk of the shape. positions
  /// and vertices, when given: every vertex of the shape and its position
  /// as they stand, in that order (each path from its first vertex), read
  /// in place of the shape where the passes look for the segments near
  /// their contacts.
  bool sweep(Edit_shape& shape, double tolerance, Crossing_noder::Split_record* record = nullptr,
             std::vector<int>* touched = nullptr, bool handles_ascend = false, const Point_2D* positions = nullptr,
             const int* vertices = nullptr);
  bool touched_known() const { return touched_known_; }
  /// One pass in normal orientation; afterwards needs_crack_and_cluster()
  /// tells whether the full crack-and-cluster loop is still needed. record:
  /// what the crossing noder left to the sweep of this untouched shape, if
  /// any (see Crossing_noder::split_apart_from_contacts). touched, as for
  /// sweep, but where touched_known() says so it holds every vertex the
  /// call added or moved and the call removed none (not where the sweep
  /// named more vertices than the shape has).
  bool sweep_vertical(Edit_shape& shape, double tolerance, Crossing_noder::Split_record* record = nullptr,
                      std::vector<int>* touched = nullptr);
  /// The sweep met a case it leaves to crack and cluster: an edge collapsed
  /// within the tolerance, a snapped point moved noticeably, an end of a
  /// split edge moved, a crossing rounded to a position the sweep had left,
  /// or too many edges waited. Without it a topology graph is built on the
  /// shape as the pass leaves it.
  bool needs_crack_and_cluster() const { return needs_crack_and_cluster_; }
  int estimate_memory_size() const;

  /// For tests: a node the passes made in their status, the segment's ends
  /// as the pass sees them (the first pass's with x and y swapped).
  struct Status_node {
    int pass;  // 0 the first pass of sweep, 1 the second or sweep_vertical's
    Point_2D start, end;
    int priority;
  };
  /// Each node made from now on is appended to trace (nullptr: none).
  void trace_status(std::vector<Status_node>* trace) { trace_ = trace; }

  class Q_comparator;
  class Q_moniker_comparator;
  class Simplify_sweep_comparator;
  class Simplify_sweep_moniker_comparator;

 private:
  // Cluster record. c_position_ names the vertex whose position is the
  // cluster's; c_x_ and c_y_ (two fields each) hold a copy of it, so that
  // the sweep reads an edge's ends from the records beside its own.
  static constexpr int c_vertices_ = 0, c_first_edge_ = 1, c_event_node_ = 2, c_position_ = 3, c_x_ = 4, c_y_ = 6;
  static constexpr int cluster_fields_ = 8;
  // Edge record.
  static constexpr int e_first_ = 0, e_second_ = 1, e_vertices_ = 2, e_next_first_ = 3, e_next_second_ = 4,
                       e_prev_first_ = 5, e_prev_second_ = 6, e_sweep_node_ = 7;
  // Sweep-node markers of an edge.
  static constexpr int being_deleted_ = Strided_index_type_collection::impossible_index_2();
  static constexpr int queued_ = Strided_index_type_collection::impossible_index_3();
  // At most this: an edge the pass holds between contacts without a node,
  // unplaced_ - k for the k-th node the pass would have made (see
  // pass_quietly_).
  static constexpr int unplaced_ = -4;

  // segments, when given: the start vertices of the only segments the sweep
  // sees, ascending, or in the order of the shape's paths (in_path_order).
  // handles_ascend: as for sweep, the ascending segments are in that order.
  void set_edit_shape_(Edit_shape& shape, const std::vector<int>* segments = nullptr, bool in_path_order = false,
                       bool handles_ascend = false);
  void set_edges_of_(const std::vector<int>& segments, bool in_path_order, bool handles_ascend);
  int new_cluster_(int vertex);
  int new_edge_();
  void delete_edge_(int edge);
  void attach_edge_(int edge, int cluster);
  void insert_into_ring_(int edge, int cluster);
  // clustered, when given: the vertices with a cluster (every_vertex off),
  // of which no two share a position; sorted in place.
  void fill_event_queue(bool every_vertex = true, Dynamic_array<int, 10>* clustered = nullptr);
  void fill_event_queue_pass_2();
  // What the set-up of the events reads of a vertex.
  struct Event_key {
    Point_2D xy;
    int path;
    int vertex;
    int cluster;
    int place;  // in the order read
  };
  void queue_sorted_events_(std::vector<Event_key>& keys, bool merge);
  int next_event_(bool first, bool at_or_after);
  int event_vertex_(int handle) const;
  int array_event_at_(const Point_2D& p) const;
  void tree_event_added_(int node);
  // Event handles: the tree's nodes (positive), or the array's entries.
  static int array_handle_(size_t index) { return -2 - int(index); }
  static bool is_array_handle_(int handle) { return handle <= -2; }
  static size_t array_index_(int handle) { return size_t(-2 - handle); }
  bool sweep_impl_();
  void insert_new_edges_();
  bool is_edge_on_sweep_line_(int edge);
  void insert_new_edge_to_sweep_structure_(int edge);
  bool check_and_fix_intersection_(int node_a, int node_b);
  void fix_intersection_(int node_a, int node_b);
  void fix_intersection_point_segment_(int cluster, int node);
  void split_edge_(int edge_a, int edge_b, int cluster);
  void process_split_helper_1_(int input, int edge);
  void get_affected_edges(int cluster);
  void apply_intersector_to_edit_shape_(int vertex_list, int input);
  void create_edges_and_clusters_from_split_edge_(int edge, int input);
  void update_cluster_xy(int cluster, const Point_2D& p);
  void merge_clusters_(int keep, int gone);
  void merge_edges_(int keep, int gone);
  void disconnect_edge_(int edge);
  void disconnect_edge_from_cluster_(int edge, int cluster);
  void remove_from_event_queue_(int cluster);
  void requeue_cluster_(int cluster);
  int queue_near_event_(int vertex, int& duplicate);
  void drop_pending_(int edge);
  // The spans of the pass's sweep coordinate outside which it meets no
  // contact, from Crossing_noder::contact_spans.
  // Where the windows leave segments out of both passes: the segments that
  // meet a window (in path order) into swept, those that meet none into
  // ghosts_; false, when the ghosts would be fewer than a quarter (their
  // count then saves less than it costs), or a vertex of one that meets a
  // window lies exactly on another vertex (the whole set-up would merge
  // them, in an order the sweep would then follow).
  // positions and vertices: as for sweep (positions before the shape was
  // turned), or null.
  bool choose_swept_(const Edit_shape& shape, const std::vector<std::pair<double, double>>& across,
                     const std::vector<std::pair<double, double>>& along, std::vector<int>& swept,
                     const Point_2D* positions, const int* vertices);
  // The marks of the pass about to start: where, among its events, the
  // ghosts' nodes would have been made.
  void mark_ghosts_();
  void count_ghosts_before_(const Point_2D* p);
  void pass_quietly_(int cluster);
  void place_unplaced_();
  void dbg_check_cluster_(int) const {}
  void dbg_check_edge_(int) const {}
  void dbg_check_new_edges_array_() const {}

  int first_vertex_of_edge_(int edge) const {
    return edge_vertices_.get_first_element(edges_.get_field(edge, e_vertices_));
  }
  int cluster_of_(int vertex) const;
  Point_2D position_(int cluster) const;
  // Copies the position of the cluster's c_position_ vertex into its record.
  void copy_position_(int cluster);
  void set_position_copy_(int cluster, const Point_2D& p);
  // The ends of an edge as the status compares them: its clusters'
  // positions, from first to second.
  void edge_ends_(int edge, Point_2D& start, Point_2D& end) const;
  bool has_position_(int cluster) const { return clusters_.get_field(cluster, c_position_) != -1; }
  int next_edge_(int edge, int cluster) const {
    const int* f = edges_.fields(edge);
    return f[f[e_first_] == cluster ? e_next_first_ : e_next_second_];
  }
  void set_ring_(int edge, int cluster, int prev, int next);
  int prev_edge_(int edge, int cluster) const {
    const int* f = edges_.fields(edge);
    return f[f[e_first_] == cluster ? e_prev_first_ : e_prev_second_];
  }
  // -1, 0, 1: p before, at or after the event point in sweep order.
  int sign_against_event_(const Point_2D& p) const;

  Edit_shape* shape_ = nullptr;
  Strided_index_type_collection edges_;
  Strided_index_type_collection clusters_;
  Index_multi_list cluster_vertices_;
  Index_multi_list edge_vertices_;
  Point scratch_point_;
  // The event queue: the events a fill queues, sorted in an array (an entry
  // removed keeps its position and loses its vertex), and a tree of those
  // queued later (crossings, moved clusters); at no position both.
  struct Event {
    Point_2D xy;
    int vertex;
    int cluster;  // the vertex's while the entry lives
  };
  std::vector<Event> events_;
  size_t events_next_ = 0;  // the first entry after those the pass has taken
  // The tree's first node after the event point (-1: none), kept as nodes
  // come and go.
  int tree_next_ = -1;
  bool tree_next_known_ = false;
  Treap event_queue_;
  Treap sweep_structure_;
  bool needs_crack_and_cluster_ = false;
  std::shared_ptr<Simplify_sweep_comparator> sweep_comparator_;
  Dynamic_array<int, 10> affected_edges_;
  Dynamic_array<int, 10> modified_clusters_;
  Dynamic_array<int, 10> pending_edges_;
  int prev_node_ = -1;
  int next_node_ = -1;
  bool pass_through_ = false;
  Segment_intersector intersector_;
  Line scratch_line_1_;
  Line scratch_line_2_;
  Point_2D event_point_;
  double tolerance_ = 0.0;
  double tolerance_squared_ = 0.0;
  int current_cluster_ = -1;
  int event_node_ = -1;  // the current event's node while it is queued
  int cluster_index_ = -1;
  bool changed_ = false;
  bool requeue_ = false;
  // Between contacts the pass keeps no nodes for the edges it meets: it
  // counts the nodes the status would have made, so that at the next contact
  // it makes them in the same order from the same random sequence, and the
  // status has the shape it would have had.
  std::vector<std::pair<double, double>> windows_;
  size_t window_ = 0;
  std::vector<int> unplaced_edges_;
  int created_ = 0;
  int drawn_ = 0;
  int unplaced_count_ = 0;
  int pass_ = 0;
  std::vector<Status_node>* trace_ = nullptr;
  // Where sweep hands back the vertices the passes set (see sweep).
  std::vector<int>* touched_ = nullptr;
  bool touched_known_ = false;
  // The most names touched_ takes; past it the list is dropped.
  size_t touched_bound_ = size_t(-1);
  bool touched_dropped_ = false;
  void note_touched_(int v) {
    if (!touched_) return;
    if (touched_->size() == touched_bound_) {
      touched_ = nullptr;
      touched_dropped_ = true;
      return;
    }
    touched_->push_back(v);
  }
  // A segment apart from every window of both passes, which a pass over the
  // whole shape would only have made a node for (at its lower end) and
  // dropped again: such segments get no edge; each pass counts their nodes
  // among its own at the marks.
  // They are kept as runs along the paths, cut into chunks of at most
  // ghost_chunk_ segments: count segments, whose count + 1 vertices in path
  // order stand in ghost_vertices_ from offset on (read there, not by
  // following the path, which waits on each step; a chunk's last vertex is
  // the next one's first where the run goes on). lo and hi bound the
  // chunk's vertices along each pass's sweep coordinate (the turned shape's
  // y, then its x), so that a chunk with no event and no swept vertex within
  // them is settled whole.
  static constexpr int ghost_chunk_ = 32;
  struct Ghost_chunk {
    int first;  // the path's first vertex
    int count;
    int offset;
    double lo[2], hi[2];
  };
  std::vector<Ghost_chunk> ghosts_;
  std::vector<int> ghost_vertices_;
  // In event order: before the event at key (of cluster, or -1 at the start
  // of a window) the pass would have made `before` ghost nodes, and `after`
  // more right after the event's own.
  struct Ghost_mark {
    Point_2D key;
    int cluster;
    int before, after;
  };
  std::vector<Ghost_mark> marks_;
  size_t mark_ = 0;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
