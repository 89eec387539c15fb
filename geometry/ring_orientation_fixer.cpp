/*
 * Decides for each ring it can classify in a polygon whether it is an exterior or a hole, and
 * reverses it where its direction disagrees. With several rings, a horizontal sweep line rises
 * through the sorted vertices; those of equal y form a bunch, which first takes the edges ending
 * there out of the sweep tree and then adds the edges starting there. The tree keeps the edges
 * from left to right, so counting crossings tells inside from outside. Ring states and hole chains
 * live in temporary path indices, from which the paths are finally reordered. The vertices must
 * come in ascending y.
 */
#include "geometry/ring_orientation_fixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "geometry/edit_shape.h"
#include "geometry/index_multi_dc_list.h"
#include "geometry/segment.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// Ring states kept in a path user index during the sweep.
constexpr int unclassified = 0;
constexpr int hole = 2;
constexpr int exterior = 3;

}  // namespace

// --- Edges -----------------------------------------------------------------

int Ring_orientation_fixer::Edges::new_edge(int start_vertex) {
  // Must be called while next(start_vertex) is still the edge's other end, since later direction
  // tests compare this recorded end with the links.
  const int end_vertex = shape_->get_next_vertex(start_vertex);
  if (free_head_ != -1) {
    const int edge = free_head_;
    free_head_ = ends_[edge];
    starts_[edge] = start_vertex;
    ends_[edge] = end_vertex;
    return edge;
  }
  starts_.add(start_vertex);
  ends_.add(end_vertex);
  return starts_.size() - 1;
}

// Freed slots form a list threaded through ends_. Freeing 2 and then 5 from an empty list gives
// free_head_ 5, ends_[5] = 2 and ends_[2] = -1, so the next new_edge reuses 5.
void Ring_orientation_fixer::Edges::free_edge(int edge) {
  starts_[edge] = -1;
  ends_[edge] = free_head_;
  free_head_ = edge;
}

// A reversed ring turns the recorded end into the start's previous vertex,
// so the current direction is read from the links rather than stored.
int Ring_orientation_fixer::Edges::get_tail(int edge) const {
  // For an edge recorded from vertex 7 to 8, reversing the ring makes 8 the previous vertex of 7;
  // the tail is then 8 and the head 7.
  const int start = starts_[edge];
  const int end = ends_[edge];
  return end != shape_->get_prev_vertex(start) ? start : end;
}

int Ring_orientation_fixer::Edges::get_head(int edge) const {
  const int start = starts_[edge];
  const int end = ends_[edge];
  return end != shape_->get_prev_vertex(start) ? end : start;
}

bool Ring_orientation_fixer::Edges::goes_up(int edge) const {
  return shape_->get_y(get_head(edge)) > shape_->get_y(get_tail(edge));
}

// Takes the larger of both ends, so the result is the same before and after a reversal.
double Ring_orientation_fixer::Edges::get_upper_y(int edge) const {
  return std::max(shape_->get_y(starts_[edge]), shape_->get_y(ends_[edge]));
}

// --- Comparator ------------------------------------------------------------

double Ring_orientation_fixer::Ring_orientation_test_comparator::x_at_(int edge, double y, Line& scratch) const {
  // The shape finds a segment by the vertex it leaves, hence the current tail and not the recorded
  // start. Without a stored segment the edge is a straight line, built in the caller's scratch
  // object.
  const int tail = fixer_.edges_->get_tail(edge);
  if (const std::shared_ptr<Segment> segment = fixer_.shape_.get_segment(tail))
    return segment->intersection_of_y_monotonic_with_axis_x(y, 0.0);
  fixer_.shape_.query_line_connector(tail, scratch);
  return scratch.intersection_of_y_monotonic_with_axis_x(y, 0.0);
}

// Orders two edges by their x at the sweep height. Inserting one edge compares it with several
// nodes, so its x is cached; the cache holds for one sweep_y_ and must be cleared before the sweep
// moves on.
int Ring_orientation_fixer::Ring_orientation_test_comparator::compare(const Treap& treap, int element, int node) {
  const int other = treap.get_element(node);
  const double sweep_y = fixer_.sweep_y_;
  if (element != cached_element_) {
    cached_element_ = element;
    cached_x_ = x_at_(element, sweep_y, line_1_);
  }
  double x1 = cached_x_;
  double x2 = x_at_(other, sweep_y, line_2_);
  if (x1 == x2) {
    // Edges leaving one point: order them a little higher, below the lower
    // of their upper ends so that both still span the height.
    const double m = std::min(fixer_.edges_->get_upper_y(element), fixer_.edges_->get_upper_y(other));
    // With sweep_y_ 0 and upper ends at 4 and 10, m is 4 and the edges are compared at y = 2. When
    // the two heights are so close that the midpoint rounds back to sweep_y_, m itself is used, as
    // the tie would otherwise remain.
    double y = (sweep_y + m) * 0.5;
    if (y == sweep_y) y = m;
    x1 = x_at_(element, y, line_1_);
    x2 = x_at_(other, y, line_2_);
  }
  if (x1 < x2) return -1;
  if (x1 > x2) return 1;
  return 0;
}

// --- Fixer -----------------------------------------------------------------

Ring_orientation_fixer::Ring_orientation_fixer(Edit_shape& shape, int geometry, Index_multi_dc_list* sorted_vertices,
                                               bool fix_self_tangency)
    : comparator_(std::make_shared<Ring_orientation_test_comparator>(*this)),
      shape_(shape),
      sweep_y_(std::nan("")),
      geometry_(geometry),
      sorted_vertices_(sorted_vertices),
      fix_self_tangency_(fix_self_tangency) {
  sweep_status_.set_comparator(comparator_);
}

Ring_orientation_fixer::~Ring_orientation_fixer() = default;

bool Ring_orientation_fixer::execute(Edit_shape& shape, int geometry, Index_multi_dc_list* sorted_vertices,
                                     bool fix_self_tangency) {
  if (fix_self_tangency) throw std::logic_error("ring self-tangency split is not available");
  Ring_orientation_fixer fixer(shape, geometry, sorted_vertices, fix_self_tangency);
  return fixer.fix_ring_orientation_();
}

bool Ring_orientation_fixer::fix_ring_self_tangency_() {
  // Splitting needs the shape to relink vertices and set path ends, which it
  // does not offer; execute refuses the request before anything changes.
  throw std::logic_error("ring self-tangency split is not available");
}

int Ring_orientation_fixer::ring_of_node_(int node) const {
  return shape_.get_path_from_vertex(edges_->get_start(sweep_status_.get_element(node)));
}

// The path keeps its first vertex; its last vertex becomes the first
// vertex's new previous one.
void Ring_orientation_fixer::reverse_ring_(int path) {
  const int first = shape_.get_first_vertex(path);
  shape_.reverse_ring_internal_(first);
  shape_.set_last_vertex_(path, shape_.get_prev_vertex(first));
  // The sign of the area depends on the direction, so a stored value no longer holds after the
  // reversal.
  shape_.set_ring_area_valid(path, false);
}

bool Ring_orientation_fixer::fix_ring_orientation_() {
  bool result = false;
  if (fix_self_tangency_) result = fix_ring_self_tangency_();

  // A lone ring can only be an exterior, so the sign of its area settles the direction without a
  // sweep: an area of -16 means counter-clockwise and is reversed, while zero is left alone.
  if (shape_.get_path_count(geometry_) == 1) {
    const int path = shape_.get_first_path(geometry_);
    shape_.set_exterior_path(path, true);
    if (shape_.get_ring_area(path) < 0.0) {
      reverse_ring_(path);
      return true;
    }
    return false;
  }

  // ring_state_ holds the classification of a path. chain_link_ leads from an exterior through its
  // holes, one after another, with -1 at the end.
  ring_state_ = shape_.create_path_user_index();
  chain_link_ = shape_.create_path_user_index();
  for (int p = shape_.get_first_path(geometry_); p != -1; p = shape_.get_next_path(p)) {
    shape_.set_path_user_index(p, ring_state_, unclassified);
    shape_.set_path_user_index(p, chain_link_, -1);
  }
  unknown_rings_ = shape_.get_path_count(geometry_);
  // NaN differs from every y, so no vertex can be mistaken for part of an earlier bunch.
  sweep_y_ = std::nan("");
  // These two slots on a vertex hold the tree nodes of the edges whose upper end it is, so the
  // sweep finds them again without a search. -1 is read as empty, which relies on a new index
  // starting out that way.
  upper_end_1_ = shape_.create_user_index();
  upper_end_2_ = shape_.create_user_index();

  Dynamic_array<int, 10> bunch;
  const int list = sorted_vertices_->get_first_list();
  for (int node = list == -1 ? -1 : sorted_vertices_->get_first(list); node != -1 && unknown_rings_ > 0;
       node = sorted_vertices_->get_next(node)) {
    const int v = sorted_vertices_->get_data(node);
    const double y = shape_.get_y(v);
    // A new y completes the bunch. It has to be processed while sweep_y_ is still the old height,
    // because the comparator evaluates edges there.
    if (y != sweep_y_ && !bunch.empty()) {
      result |= process_bunch_for_ring_orientation_test_(bunch);
      bunch.clear();
      comparator_->clear_cache();
    }
    bunch.add(v);
    sweep_y_ = y;
  }
  // No further change of y follows the last bunch, so it is handled here unless the sweep stopped
  // early with all rings known.
  if (unknown_rings_ > 0 && !bunch.empty()) result |= process_bunch_for_ring_orientation_test_(bunch);

  shape_.remove_user_index(upper_end_2_);
  shape_.remove_user_index(upper_end_1_);
  // Reads both path indices, so it has to run before they are removed.
  order_rings_();
  shape_.remove_path_user_index(chain_link_);
  shape_.remove_path_user_index(ring_state_);
  dbg_verify_ring_orientation_();
  return result;
}

// Flags the exteriors, then moves the holes of each one directly behind it in chain order. A ring
// that never got a rising edge into the sweep, such as a completely flat one, is still
// unclassified and is flagged as not exterior.
void Ring_orientation_fixer::order_rings_() {
  for (int p = shape_.get_first_path(geometry_); p != -1; p = shape_.get_next_path(p))
    shape_.set_exterior_path(p, shape_.get_path_user_index(p, ring_state_) == exterior);

  for (int p = shape_.get_first_path(geometry_); p != -1;) {
    if (shape_.get_path_user_index(p, ring_state_) != exterior) {
      p = shape_.get_next_path(p);
      continue;
    }
    int placed = p;
    for (int h = shape_.get_path_user_index(p, chain_link_); h != -1; h = shape_.get_path_user_index(h, chain_link_)) {
      shape_.move_path(geometry_, shape_.get_next_path(placed), h);
      placed = h;
    }
    // Continues after the last hole placed, so the holes just moved are not visited again.
    p = shape_.get_next_path(placed);
  }
}

bool Ring_orientation_fixer::process_bunch_for_ring_orientation_test_(Dynamic_array<int, 10>& bunch) {
  return process_bunch_for_ring_orientation_test_odd_even_(bunch);
}

// A vertex joins two edges, so two slots are enough; the removal pass empties them when the sweep
// reaches the vertex.
void Ring_orientation_fixer::set_upper_end_slot_(int vertex, int node) {
  if (shape_.get_user_index(vertex, upper_end_1_) == -1) shape_.set_user_index(vertex, upper_end_1_, node);
  else shape_.set_user_index(vertex, upper_end_2_, node);
}

// Adds the edges that rise from vertex, at most two, and reports whether there was one. A given
// node is taken over by the first of them without a search, which is valid because that edge
// continues the old one at the same place in the left-to-right order.
bool Ring_orientation_fixer::insert_edge_(int vertex, int node) {
  const double y = shape_.get_y(vertex);
  const bool unknown_ring =
      shape_.get_path_user_index(shape_.get_path_from_vertex(vertex), ring_state_) == unclassified;
  bool inserted = false;
  // The edge up to the next vertex starts at vertex; the one up to the
  // previous vertex starts there.
  const int next = shape_.get_next_vertex(vertex);
  const int prev = shape_.get_prev_vertex(vertex);
  const int starts[2] = {vertex, prev};
  const int uppers[2] = {next, prev};
  for (int i = 0; i < 2; ++i) {
    // Horizontal edges are left out: they have no single x at the sweep height. Edges leading down
    // were entered from their lower end.
    if (!(shape_.get_y(uppers[i]) > y)) continue;
    const int edge = edges_->new_edge(starts[i]);
    int placed = node;
    if (placed == -1) {
      placed = sweep_status_.add_element(edge, -1);
    } else {
      sweep_status_.set_element(placed, edge);
      node = -1;  // a node given is reused once
    }
    set_upper_end_slot_(uppers[i], placed);
    if (unknown_ring) new_edges_.add(placed);
    inserted = true;
  }
  return inserted;
}

// Has to finish before new edges are searched into place: an edge ending at this height has no
// part above it, so the comparator could not break a tie with it.
void Ring_orientation_fixer::process_bunch_for_ring_orientation_remove_edges_(Dynamic_array<int, 10>& bunch) {
  for (int i = 0, n = bunch.size(); i < n; ++i) {
    const int v = bunch[i];
    const int s1 = shape_.get_user_index(v, upper_end_1_);
    const int s2 = shape_.get_user_index(v, upper_end_2_);
    // No edge ends here, so the vertex stays in the bunch for the insertion pass; handled vertices
    // are overwritten with -1.
    if (s1 == -1) continue;
    edges_->free_edge(sweep_status_.get_element(s1));
    shape_.set_user_index(v, upper_end_1_, -1);
    // Two ending edges make a local top and both nodes go. With one, its node passes to the edge
    // continuing upward, or is deleted if the other edge is horizontal.
    if (s2 != -1) {
      edges_->free_edge(sweep_status_.get_element(s2));
      shape_.set_user_index(v, upper_end_2_, -1);
      sweep_status_.delete_node(s1, -1);
      sweep_status_.delete_node(s2, -1);
    } else if (!insert_edge_(v, s1)) {
      sweep_status_.delete_node(s1, -1);
    }
    bunch[i] = -1;
  }
}

bool Ring_orientation_fixer::process_bunch_for_ring_orientation_test_odd_even_(Dynamic_array<int, 10>& bunch) {
  if (!edges_) edges_ = std::make_unique<Edges>(shape_);
  new_edges_.clear();
  process_bunch_for_ring_orientation_remove_edges_(bunch);
  for (int i = 0, n = bunch.size(); i < n; ++i)
    if (bunch[i] != -1) insert_edge_(bunch[i], -1);
  // Without new edges of unclassified rings this height can decide nothing.
  if (new_edges_.empty() || unknown_rings_ == 0) return false;

  bool reversed = false;
  for (int k = 0, n = new_edges_.size(); k < n && unknown_rings_ > 0; ++k) {
    const int new_node = new_edges_[k];
    // An earlier walk in this bunch may already have classified the ring through another edge.
    if (shape_.get_path_user_index(ring_of_node_(new_node), ring_state_) != unclassified) continue;

    // Parity true: just right of the classified edge the sweep line is
    // outside the polygon.
    int left = sweep_status_.get_prev(new_node);
    // Edges of unclassified rings have no reliable direction yet, so the walk starts from the
    // nearest classified edge to the left, or from the first edge in the tree if there is none.
    while (left != -1 && shape_.get_path_user_index(ring_of_node_(left), ring_state_) == unclassified)
      left = sweep_status_.get_prev(left);
    bool parity = true;
    int parent = -1;
    int node = sweep_status_.get_first(-1);
    if (left != -1) {
      parent = ring_of_node_(left);
      // Rings already classified have the right direction: an edge going up has the interior on
      // its right, one going down has the outside there.
      parity = !edges_->goes_up(sweep_status_.get_element(left));
      node = sweep_status_.get_next(left);
    }

    // For a square with corners (0,0) and (4,4), the left edge at x = 0 is met with parity true,
    // so the ring is an exterior. If that edge goes down, the ring is reversed. Parity then turns
    // false, and an unclassified ring met next is a hole.
    for (;; node = sweep_status_.get_next(node)) {
      const int ring = ring_of_node_(node);
      if (shape_.get_path_user_index(ring, ring_state_) == unclassified) {
        // The left side of a clockwise exterior ring goes up, that of a
        // counter-clockwise hole goes down.
        if (edges_->goes_up(sweep_status_.get_element(node)) != parity) {
          reverse_ring_(ring);
          reversed = true;
        }
        if (parity) {
          shape_.set_path_user_index(ring, ring_state_, exterior);
        } else {
          shape_.set_path_user_index(ring, ring_state_, hole);
          // Links the hole directly behind parent, which may be the exterior or another of its
          // holes. With the chain E, H1, a hole found right of H1 gives E, H1, H2; one found right
          // of an edge of E gives E, H2, H1.
          shape_.set_path_user_index(ring, chain_link_, shape_.get_path_user_index(parent, chain_link_));
          shape_.set_path_user_index(parent, chain_link_, ring);
        }
        if (--unknown_rings_ == 0) break;
      }
      // Each edge crossed switches between inside and outside, including further edges of a ring
      // classified earlier in this walk.
      parity = !parity;
      parent = ring;
      if (node == new_node) break;
    }
  }
  return reversed;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
