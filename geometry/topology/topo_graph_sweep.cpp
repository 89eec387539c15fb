// Topo_graph's parentage sweep: one pass over the clusters in ascending y,
// then x, keeping the edges that cross the sweep line in a treap ordered left
// to right. It gives every chain its enclosing chain, every isolated cluster
// its containing chain, and carries face parentage under the mode's fill rule.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "geometry/core/envelope_1d.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/model/line.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/model/segment_buffer.h"
#include "geometry/storage/strided_index_type_collection.h"
#include "geometry/storage/treap.h"
#include "geometry/topology/topo_graph.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// Third state of a half-edge's entry in the sweep's temporary index, beside -1 (not met yet) and a
// treap node. It marks an edge that has ended at the current cluster, so the insertion loop does
// not take it for a new one.
const int left_status_ = Strided_index_type_collection::impossible_index_2();

// The line of a half-edge and its x extent.
void load_(const Topo_graph& graph, int h, Segment_buffer& buffer, Envelope_1D& extent) {
  graph.query_segment_xy(h, buffer);
  const Line& line = static_cast<const Line&>(*buffer.get());
  extent = Envelope_1D(line.get_start_xy().x, line.get_end_xy().x);
}

const Line& line_of_(Segment_buffer& buffer) { return static_cast<const Line&>(*buffer.get()); }

// Exact comparison, so ends that differ by a single rounding count as different points.
bool same_(const Point_2D& a, const Point_2D& b) { return a.x == b.x && a.y == b.y; }

double x_at_(const Line& line, const Envelope_1D& extent, double y) {
  return line.intersection_of_y_monotonic_with_axis_x(y, extent.vmin);
}

}  // namespace

// Orders the edges in the treap by where they cross the current sweep line. The elements are
// half-edges that start at their lower cluster, so the chain of an element is the face on its
// right and the chain of its twin the face on its left.
class Topo_graph::Plane_sweep_comparator : public Treap::Comparator {
 public:
  explicit Plane_sweep_comparator(Topo_graph& graph) : graph_(&graph) {}

  // Is half-edge a left of (-1), at (0) or right of (1) the node's element.
  int compare(const Treap& treap, int a, int node) override {
    const int b = treap.get_element(node);
    // One insertion compares the same half-edge with every node on its path
    // down the treap, and no edge moves during the sweep: it is loaded once.
    if (a != first_edge_) {
      load_(*graph_, a, first_, first_extent_);
      first_edge_ = a;
    }
    load_(*graph_, b, second_, second_extent_);
    // Where the x extents do not touch, the order is known without computing a crossing.
    if (second_extent_.vmin > first_extent_.vmax) return -1;
    if (first_extent_.vmin > second_extent_.vmax) return 1;
    const Line& la = line_of_(first_);
    const Line& lb = line_of_(second_);
    const bool ha = la.get_start_xy().y == la.get_end_xy().y;
    const bool hb = lb.get_start_xy().y == lb.get_end_xy().y;
    if (ha && hb) return 0;
    if (ha != hb) {
      // A level edge starts at its left end, so from a shared start it runs off to the right of
      // the other edge. At a shared end it arrives from the left, hence the opposite answer on the
      // next test.
      if (same_(la.get_start_xy(), lb.get_start_xy())) return ha ? 1 : -1;
      if (same_(la.get_end_xy(), lb.get_end_xy())) return ha ? -1 : 1;
    }
    double xa = x_at_(la, first_extent_, sweep_y_);
    double xb = x_at_(lb, second_extent_, sweep_y_);
    if (xa == xb) {
      // They meet on the sweep line: order them just above it.
      const double end_y = std::min(la.get_end_xy().y, lb.get_end_xy().y);
      // Halfway to the lower of the two upper ends both edges still exist. With the sweep at 0 and
      // edges from (0,0) to (4,4) and (0,10), the height is 2 and the crossings 2 and 0, so the
      // upright edge is left. If the halfway height rounds back to the sweep line, the lower upper
      // end is used instead.
      double y = 0.5 * (sweep_y_ + end_y);
      if (y == sweep_y_) y = end_y;
      xa = x_at_(la, first_extent_, y);
      xb = x_at_(lb, second_extent_, y);
    }
    // Remembered for the whole sweep, as one such tie makes plane_sweep_parentage_ return false
    // even though it completes.
    if (xa == xb) undecided_ = true;
    return xa < xb ? -1 : (xa > xb ? 1 : 0);
  }

  // Must be set to the cluster's y before edges are added there. Until the first call the height
  // is NaN, and crossings computed from it could not be ordered.
  void set_sweep_y(double y) { sweep_y_ = y; }
  // Whether two edges came out level on the sweep line and just above it:
  // rounding at a huge coordinate left their order to the treap.
  bool undecided() const { return undecided_; }

 private:
  Topo_graph* graph_;
  Segment_buffer first_, second_;
  Envelope_1D first_extent_, second_extent_;
  // Only valid while the graph's coordinates stay put, which holds because a comparator lives for
  // one sweep.
  int first_edge_ = -1;  // the half-edge first_ holds
  double sweep_y_ = std::numeric_limits<double>::quiet_NaN();
  bool undecided_ = false;
};

// Locates an isolated cluster among the edges crossing the sweep line, without adding anything to
// the treap. The point must be set before each search.
class Topo_graph::Cluster_sweep_moniker_comparator : public Treap::Moniker_comparator {
 public:
  explicit Cluster_sweep_moniker_comparator(Topo_graph& graph) : graph_(&graph) {}

  void set_point(const Point_2D& p) { point_ = p; }

  // Is the point left of (-1), on (0) or right of (1) the node's element.
  int compare(const Treap& treap, int node) override {
    Envelope_1D extent;
    load_(*graph_, treap.get_element(node), buffer_, extent);
    if (extent.vmin > point_.x) return -1;
    if (extent.vmax < point_.x) return 1;
    const Line& line = line_of_(buffer_);
    const double x = line.intersection_of_y_monotonic_with_axis_x(point_.y, point_.x);
    return x > point_.x ? -1 : (x < point_.x ? 1 : 0);
  }

 private:
  Topo_graph* graph_;
  Segment_buffer buffer_;
  Point_2D point_;
};

// Each cluster first takes out the edges that end there, then puts in those that start there, then
// settles the chains beside the new edges. Returns false if some pair of edges could not be
// ordered; the parents and values are written in either case.
bool Topo_graph::plane_sweep_parentage_(Enum_input_mode mode, Progress_tracker* tracker) {
  Treap treap;
  treap.set_capacity(vertex_count_ / 2);
  auto comparator = std::make_shared<Plane_sweep_comparator>(*this);
  treap.set_comparator(comparator);
  std::unique_ptr<Cluster_sweep_moniker_comparator> moniker;

  // Holds, for each half-edge, -1, left_status_ or the treap node of its edge. The node is stored
  // on the upper half, so the cluster at the edge's upper end finds it in its own rotation.
  const int index = create_user_index_for_half_edges();
  // The temporary index goes also when a progress callback throws.
  struct Index_guard {
    Topo_graph* graph;
    int index;
    ~Index_guard() { graph->delete_user_index_for_half_edges(index); }
  } const guard{this, index};

  Dynamic_array<int, 10> new_nodes;
  int count = 1;
  for (int cluster = first_cluster_; cluster != -1; cluster = get_next_cluster(cluster)) {
    const int first = get_cluster_half_edge(cluster);
    if (first != -1) {
      new_nodes.clear();
      if (!try_optimized_insertion_(treap, index, new_nodes, cluster, first)) {
        Point_2D xy;
        get_xy(cluster, xy);
        comparator->set_sweep_y(xy.y);
        int h = first;
        // Ending edges must go before new ones are compared: at this height they all meet in the
        // cluster and would tie with the new edges on the sweep line.
        do {
          const int node = get_half_edge_user_index(h, index);
          if (node != -1 && node != left_status_) {
            treap.delete_node(node, -1);
            set_half_edge_user_index(h, index, left_status_);
          }
          h = get_half_edge_next(get_half_edge_twin(h));
        } while (h != first);
        // The loop above stopped at first, so this is a second full turn. Entries still at -1
        // belong to edges that begin here.
        do {
          if (get_half_edge_user_index(h, index) == -1) new_nodes.add(treap.add_element(h, -1));
          h = get_half_edge_next(get_half_edge_twin(h));
        } while (h != first);
      }
      // Backwards through the rotation means left to right, so the faces left of an edge are
      // settled before propagation reads them. All new edges are already in the treap by now.
      for (int i = new_nodes.size() - 1; i >= 0; --i) {
        const int node = new_nodes[i];
        set_half_edge_user_index(get_half_edge_twin(treap.get_element(node)), index, node);
        plane_sweep_parentage_propagate_parentage_(treap, node, mode);
      }
    } else if (get_cluster_chain(cluster) == -1) {
      if (!moniker) moniker = std::make_unique<Cluster_sweep_moniker_comparator>(*this);
      Point_2D xy;
      get_xy(cluster, xy);
      moniker->set_point(xy);
      // The node found is used as the nearest edge to the left of the point. If that edge has no
      // faces on both sides, the search goes on leftwards; with none found, the cluster belongs to
      // the exterior chain.
      const int node = treap.search_lower_bound(*moniker, -1);
      int chain = exterior_chain_;
      if (node != -1) {
        const int h = treap.get_element(node);
        const int face_edge = has_faces_on_both_sides_(h) ? h : get_left_skip_polylines_(treap, node);
        if (face_edge != -1) chain = get_half_edge_chain(face_edge);
      }
      add_cluster_to_exterior_chain_(chain, cluster);
    }
    if ((++count & 255) == 0) geometry_progress(tracker);
  }
  return !comparator->undecided();
}

// Handles a cluster where exactly one edge ends and one begins: the new edge takes over the old
// one's treap node, with no deletion, comparison or rebalancing. This relies on edges meeting only
// at clusters, so the new edge has the same neighbours as the old one. On false nothing has been
// changed and the general path must run.
bool Topo_graph::try_optimized_insertion_(Treap& treap, int index, Dynamic_array<int, 10>& new_nodes, int cluster,
                                          int half_edge) {
  (void)cluster;
  const int other = get_half_edge_next(get_half_edge_twin(half_edge));
  // Two steps round the rotation must come back to the start. The first test rejects a cluster
  // with one edge, the second a cluster with more than two.
  if (other == half_edge || get_half_edge_next(get_half_edge_twin(other)) != half_edge) return false;
  const int node_a = get_half_edge_user_index(half_edge, index);
  const int node_b = get_half_edge_user_index(other, index);
  const bool a_arrives = node_a != -1 && node_a != left_status_;
  const bool b_arrives = node_b != -1 && node_b != left_status_;
  // Both ending is a local top and both beginning a local bottom; neither leaves one node to hand
  // over.
  if (a_arrives == b_arrives) return false;
  const int arriving = a_arrives ? half_edge : other;
  const int leaving = a_arrives ? other : half_edge;
  const int node = a_arrives ? node_a : node_b;
  set_half_edge_user_index(arriving, index, left_status_);
  treap.set_element(node, leaving);
  new_nodes.add(node);
  return true;
}

// Finds the edge without a treap, by scanning every cluster before this one. The budget is shared
// by the calls of one walk and drops by one per half-edge visited, so many pieces cannot make the
// walk quadratic. left is meaningful only when the result is true, and -1 then means no face edge
// lies to the left.
bool Topo_graph::face_edge_left_of_lowest_(int cluster, int& left, long& budget) {
  // The sweep's status at a piece's lowest cluster holds every edge from a
  // cluster before it to one after it, the piece's own edges not yet among
  // them. Its new edges go between the nearest edges left and right, which
  // the order of their crossings with the sweep line tells where no two lie
  // within rounding of each other or of the cluster.
  Point_2D c;
  get_xy(cluster, c);
  Segment_buffer buffer;
  Envelope_1D extent;
  // Bound on the rounding error of a crossing, growing with the coordinates and with how flat the
  // edge is. For an edge from (0,0) to (10,10) and a cluster at (20,5), x is 5 and the bound 1e-12
  // * (20 + 10 * 10 / 10) = 3e-11. A level edge gets infinity, which the caller's test then
  // refuses.
  auto error_of = [&](const Line& line, double x) {
    const Point_2D& a = line.get_start_xy();
    const Point_2D& b = line.get_end_xy();
    const double dy = std::fabs(b.y - a.y);
    if (!(dy > 0)) return std::numeric_limits<double>::infinity();
    const double xs = std::max({std::fabs(a.x), std::fabs(b.x), std::fabs(x), std::fabs(c.x)});
    const double ys = std::max({std::fabs(a.y), std::fabs(b.y), std::fabs(c.y)});
    return 1e-12 * (xs + ys * std::fabs(b.x - a.x) / dy);
  };
  left = -1;
  double best = -std::numeric_limits<double>::infinity(), best_error = 0;
  double second = -std::numeric_limits<double>::infinity(), second_error = 0;
  for (int u = first_cluster_; u != cluster; u = get_next_cluster(u)) {
    if (u == -1) return false;
    const int first = get_cluster_half_edge(u);
    if (first == -1) continue;
    int h = first;
    do {
      if (--budget < 0) return false;
      if (get_half_edge_origin(get_half_edge_twin(h)) > cluster && has_faces_on_both_sides_(h)) {
        load_(*this, h, buffer, extent);
        const Line& line = line_of_(buffer);
        const double x = x_at_(line, extent, c.y);
        const double error = error_of(line, x);
        if (!(std::fabs(x - c.x) > error)) return false;  // also NaN and level edges
        if (x < c.x) {
          // The runner-up is kept with its error for the final test. A crossing equal to the best
          // lands in the second branch, making the gap 0 and the answer false.
          if (x > best) {
            second = best;
            second_error = best_error;
            best = x;
            best_error = error;
            left = h;
          } else if (x > second) {
            second = x;
            second_error = error;
          }
        }
      }
      h = get_half_edge_next(get_half_edge_twin(h));
    } while (h != first);
  }
  // Negated so that infinities pass: with no edge on the left the gap is NaN, with one edge it is
  // infinite, and both give true. Two edges closer than their summed errors give false.
  return !(best - second <= best_error + second_error);
}

// Returns -1 once the left end of the treap is reached. The given node itself is not considered.
int Topo_graph::get_left_skip_polylines_(const Treap& treap, int node) const {
  for (int n = treap.get_prev(node); n != -1; n = treap.get_prev(n)) {
    const int h = treap.get_element(n);
    if (has_faces_on_both_sides_(h)) return h;
  }
  return -1;
}

// Puts the chain at the head of the parent's list, so adding a and then b makes b the first island
// and a its next. The chain is not unlinked from an earlier parent, so callers must set a parent
// only once.
void Topo_graph::set_chain_parent_(int chain, int parent) {
  chains_.set_field(chain, ch_parent_, parent);
  chains_.set_field(chain, ch_next_in_parent_, get_chain_first_island(parent));
  chains_.set_field(parent, ch_first_island_, chain);
}

// Derives a parent from the chain across an edge. Opposite signs of area mean one is a face and
// the other an outer cycle, so the twin becomes the parent; otherwise they are siblings: faces of
// area 4 and 6 share the twin's parent. False leaves the chain without a parent.
bool Topo_graph::try_set_chain_parent_from_twin_(int chain, int twin_chain) {
  const double area = get_chain_area(chain);
  if (area == 0) return false;
  const double twin_area = get_chain_area(twin_chain);
  if ((area > 0 && twin_area < 0) || (area < 0 && twin_area > 0)) {
    set_chain_parent_(chain, twin_chain);
    return true;
  }
  const int parent = get_chain_parent(twin_chain);
  if (parent == -1) return false;
  set_chain_parent_(chain, parent);
  return true;
}

void Topo_graph::plane_sweep_parentage_propagate_parentage_(Treap& treap, int node, Enum_input_mode mode) {
  const int h = treap.get_element(node);
  const int twin = get_half_edge_twin(h);
  const int chain = get_half_edge_chain(h);
  const int twin_chain = get_half_edge_chain(twin);
  // The chain on the right is settled at the first edge that gives it a parent. If none could be
  // given, a later edge with this chain on its right tries again.
  if (get_chain_parent(chain) != -1) return;

  const int left = get_left_skip_polylines_(treap, node);
  get_chain_area(chain);
  get_chain_area(twin_chain);
  // With no face edge to the left, the left side lies directly in the exterior. If both sides are
  // one chain, that chain is the exterior's island; otherwise the left chain is, and the right one
  // lies within it.
  if (left == -1) {
    if (chain == twin_chain) {
      set_chain_parent_(chain, exterior_chain_);
    } else {
      if (get_chain_parent(twin_chain) == -1) set_chain_parent_(twin_chain, exterior_chain_);
      set_chain_parent_(chain, twin_chain);
    }
  } else if (get_chain_parent(twin_chain) == -1) {
    const int left_chain = get_half_edge_chain(left);
    // A positive area means the left edge's right side is a face that holds this piece. Otherwise
    // it is another piece's outer cycle, and both pieces lie in that cycle's parent.
    const int parent = get_chain_area(left_chain) > 0 ? left_chain : get_chain_parent(left_chain);
    set_chain_parent_(twin_chain, parent);
  }
  if (get_chain_parent(chain) == -1) try_set_chain_parent_from_twin_(chain, twin_chain);

  switch (mode) {
    case input_mode_plain:
      propagate_parentage_build_graph_(treap, node, h, left, chain, -1, twin_chain);
      break;
    case input_mode_alternate:
      propagate_parentage_alternate_(treap, node, h, left, twin, chain, twin_chain);
      break;
    case input_mode_winding:
      propagate_parentage_winding_(treap, node, h, left, twin, chain, twin_chain);
      break;
  }
}

void Topo_graph::propagate_parentage_build_graph_(Treap& treap, int node, int half_edge, int left, int chain,
                                                  int ignored, int twin_chain) {
  (void)ignored;
  auto edge_bits = [this](int h) { return int(unsigned(get_half_edge_parentage(h)) & edge_parentage_mask_); };
  if (left != -1) {
    // The face on the left flows into both faces next to the edge, except
    // the geometries whose boundary the edge is.
    const int d = get_chain_parentage(get_half_edge_chain(left)) &
                  ((get_chain_parentage(chain) & get_chain_parentage(twin_chain)) | ~edge_bits(half_edge));
    if (d != 0) {
      set_chain_parentage_(twin_chain, get_chain_parentage(twin_chain) | d);
      set_chain_parentage_(chain, get_chain_parentage(chain) | d);
    }
  }
  // The right face's bits then flow on across the edges further right, which may have been settled
  // before this one was known. Each edge stops the bits it carries unless both its sides have
  // them: 3 meeting an edge of 1 with empty sides goes on as 2.
  int p = get_chain_parentage(chain);
  for (int n = treap.get_next(node); n != -1 && p != 0; n = treap.get_next(n)) {
    const int e = treap.get_element(n);
    const int right = get_half_edge_chain(e);
    const int across = get_half_edge_chain(get_half_edge_twin(e));
    p &= (get_chain_parentage(across) & get_chain_parentage(right)) | ~edge_bits(e);
    if (p == 0) break;
    set_chain_parentage_(across, get_chain_parentage(across) | p);
    set_chain_parentage_(right, get_chain_parentage(right) | p);
  }
}

void Topo_graph::propagate_parentage_alternate_(Treap& treap, int node, int half_edge, int left, int twin, int chain,
                                                int twin_chain) {
  (void)treap;
  (void)node;
  (void)twin;
  // The single geometry built has id 1; the next free id marks the outside.
  const int inside = 1, outside = next_free_id_;
  // Only the parity matters: an edge counted twice leaves both sides alike, one counted three
  // times separates inside from outside.
  const bool odd = (get_half_edge_user_index(half_edge, alternate_index_) & 1) != 0;
  if (left == -1) {
    set_chain_parentage_(twin_chain, outside);
    set_chain_parentage_(chain, odd ? inside : outside);
    return;
  }
  // Zero means not labelled yet, which works because both labels differ from it.
  if (get_chain_parentage(twin_chain) == 0)
    set_chain_parentage_(twin_chain, get_chain_parentage(get_half_edge_chain(left)));
  const int t = get_chain_parentage(twin_chain);
  set_chain_parentage_(chain, !odd ? t : (t == inside ? outside : inside));
}

// Recounts from the leftmost edge at each call, so its cost grows with the number of edges to the
// left. The chain is marked when exactly one of its own count and the count around its piece is
// zero.
void Topo_graph::propagate_parentage_winding_(Treap& treap, int node, int half_edge, int left, int twin, int chain,
                                              int twin_chain) {
  (void)left;
  if (chain == twin_chain) return;
  const int wh = winding_(half_edge) + winding_(twin);
  Dynamic_array<int, 10> chain_stack;
  Dynamic_array<int, 10> number_stack;
  // The bottom entry is the count of the exterior, so this stack stays one longer than
  // chain_stack.
  number_stack.add(0);
  int sum = 0;
  for (int n = treap.get_first(-1); n != node && n != -1; n = treap.get_next(n)) {
    const int e = treap.get_element(n);
    if (!has_faces_on_both_sides_(e)) continue;
    const int right = get_half_edge_chain(e);
    const int left_chain = get_half_edge_chain(get_half_edge_twin(e));
    sum += winding_(e) + winding_(get_half_edge_twin(e));
    bool popped = false;
    if (chain_stack.size() > 0 && chain_stack.back() == left_chain) {
      chain_stack.resize(chain_stack.size() - 1);
      number_stack.resize(number_stack.size() - 1);
      popped = true;
    }
    if (get_chain_parent(left_chain) == -1) geometry_release_assert_impl();
    // Crossing back into the enclosing chain: its entry is still on the stack below the one just
    // popped, so pushing it again would duplicate it.
    if (popped && get_chain_parent(left_chain) == right) continue;
    number_stack.add(sum);
    chain_stack.add(right);
  }
  const int t = sum + wh;
  // If the edge separates two faces of one piece, the left face's count is dropped so that the top
  // is the count around the piece.
  if (chain_stack.size() > 0 && chain_stack.back() == twin_chain) {
    chain_stack.resize(chain_stack.size() - 1);
    number_stack.resize(number_stack.size() - 1);
  }
  const int v = number_stack.size() > 0 ? number_stack.back() : 0;
  // Inside a face of count 1, an inner ring adding 1 gives t = 2 and v = 1, and stays unmarked;
  // one adding -1 gives t = 0 and is marked.
  if ((t == 0) != (v == 0)) set_chain_parentage_(chain, 1);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
