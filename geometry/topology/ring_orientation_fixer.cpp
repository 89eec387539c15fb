#include "geometry/topology/ring_orientation_fixer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "geometry/storage/index_multi_dc_list.h"
#include "geometry/topology/edit_shape.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// Ring states kept in a path user index during the sweep.
constexpr int unclassified = 0;
constexpr int hole = 2;
constexpr int exterior = 3;

// The x where the line from tail to head meets the height y, as
// Line::intersection_of_y_monotonic_with_axis_x computes it (0 for a level
// edge at that height).
double x_on_edge(const Point_2D& tail, const Point_2D& head, double y) {
  const double y0 = tail.y, y1 = head.y;
  if (y1 - y0 != 0.0) {
    const double t = (y - y0) / (y1 - y0);
    if (t == 1.0) return head.x;
    // From the nearer end, so that t = 0 and t = 1 give the ends exactly.
    return t <= 0.5 ? tail.x + (head.x - tail.x) * t : head.x - (head.x - tail.x) * (1.0 - t);
  }
  return y == y1 ? 0.0 : std::numeric_limits<double>::quiet_NaN();
}

// A bound on how far x_on_edge may fall from the true x at y, in either
// direction of the edge: none at its ends.
double x_on_edge_bound(const Point_2D& a, const Point_2D& b) {
  return 32.0 * std::numeric_limits<double>::epsilon() * (std::fabs(b.x - a.x) + std::fabs(a.x) + std::fabs(b.x));
}
double x_on_edge_error(const Point_2D& a, const Point_2D& b, double y) {
  if (y == a.y || y == b.y) return 0.0;
  return x_on_edge_bound(a, b);
}

// How two edges leaving one point at height y upwards lie a little higher,
// where the comparator orders them: -1 the first on the left, 1 on the
// right, 0 too close to tell in either direction of the edges.
int order_above(const Point_2D& a0, const Point_2D& a1, const Point_2D& b0, const Point_2D& b1, double y) {
  const double top = std::min(std::max(a0.y, a1.y), std::max(b0.y, b1.y));
  double above = (y + top) * 0.5;
  if (above == y) above = top;
  const double xa = x_on_edge(a0, a1, above), xb = x_on_edge(b0, b1, above);
  if (!(std::fabs(xa - xb) > x_on_edge_error(a0, a1, above) + x_on_edge_error(b0, b1, above))) return 0;
  return xa < xb ? -1 : 1;
}

// How two edges that end at one point lie beside it, where the comparator
// orders them (both leave it upwards: a little above it; both arrive from
// below: a little below it, where they were ordered when the later one came
// in): -1 the first on the left, 1 on the right, 0 where they share no end,
// 2 where it is too close to tell.
int order_at_shared_end(const Point_2D& a0, const Point_2D& a1, const Point_2D& b0, const Point_2D& b1) {
  const auto same = [](const Point_2D& p, const Point_2D& q) { return p.x == q.x && p.y == q.y; };
  const Point_2D* shared = nullptr;
  for (const Point_2D* p : {&a0, &a1})
    if (same(*p, b0) || same(*p, b1)) shared = p;
  if (shared == nullptr) return 0;
  const double y = shared->y;
  int order;
  if (y == std::min(a0.y, a1.y) && y == std::min(b0.y, b1.y)) {
    order = order_above(a0, a1, b0, b1, y);
  } else if (y == std::max(a0.y, a1.y) && y == std::max(b0.y, b1.y)) {
    // Below the point: above it, upside down.
    const auto flip = [](const Point_2D& p) { return Point_2D(p.x, -p.y); };
    order = order_above(flip(a0), flip(a1), flip(b0), flip(b1), -y);
  } else {
    return 0;
  }
  return order == 0 ? 2 : order;
}

}  // namespace

// --- Edges -----------------------------------------------------------------

int Ring_orientation_fixer::Edges::new_edge(int start_vertex) {
  const int end_vertex = shape_->get_next_vertex(start_vertex);
  const std::pair<Point_2D, Point_2D> xy(shape_->get_xy(start_vertex), shape_->get_xy(end_vertex));
  if (free_head_ != -1) {
    const int edge = free_head_;
    free_head_ = ends_[edge];
    starts_[edge] = start_vertex;
    ends_[edge] = end_vertex;
    ends_xy_[size_t(edge)] = xy;
    return edge;
  }
  starts_.add(start_vertex);
  ends_.add(end_vertex);
  ends_xy_.push_back(xy);
  return starts_.size() - 1;
}

void Ring_orientation_fixer::Edges::free_edge(int edge) {
  starts_[edge] = -1;
  ends_[edge] = free_head_;
  free_head_ = edge;
}

// A reversed ring turns the recorded end into the start's previous vertex,
// so the current direction is read from the links rather than stored.
int Ring_orientation_fixer::Edges::get_tail(int edge) const {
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

double Ring_orientation_fixer::Edges::get_upper_y(int edge) const {
  return std::max(shape_->get_y(starts_[edge]), shape_->get_y(ends_[edge]));
}

// --- Comparator ------------------------------------------------------------

// The x where the edge meets the height y, from the positions the edge
// keeps: the sweep asks this several times per vertex. (Edges of an edit
// shape are lines.)
double Ring_orientation_fixer::Ring_orientation_test_comparator::x_at_(int edge, double y) const {
  const Edges& edges = *fixer_.edges_;
  const bool reversed = edges.get_end(edge) == fixer_.shape_.get_prev_vertex(edges.get_start(edge));
  const Point_2D& tail = reversed ? edges.get_end_xy(edge) : edges.get_start_xy(edge);
  const Point_2D& head = reversed ? edges.get_start_xy(edge) : edges.get_end_xy(edge);
  return x_on_edge(tail, head, y);
}

int Ring_orientation_fixer::Ring_orientation_test_comparator::compare(const Treap& treap, int element, int node) {
  const int other = treap.get_element(node);
  const double sweep_y = fixer_.sweep_y_;
  if (element != cached_element_) {
    cached_element_ = element;
    cached_x_ = x_at_(element, sweep_y);
  }
  double x1 = cached_x_;
  double x2 = x_at_(other, sweep_y);
  if (x1 == x2) {
    // Edges leaving one point: order them a little higher, below the lower
    // of their upper ends so that both still span the height.
    const double m = std::min(fixer_.edges_->get_upper_y(element), fixer_.edges_->get_upper_y(other));
    double y = (sweep_y + m) * 0.5;
    if (y == sweep_y) y = m;
    x1 = x_at_(element, y);
    x2 = x_at_(other, y);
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
  Ring_orientation_fixer fixer(shape, geometry, sorted_vertices, fix_self_tangency);
  return fixer.fix_ring_orientation_();
}

bool Ring_orientation_fixer::fix_ring_self_tangency_() {
  const int list = sorted_vertices_->get_first_list();
  if (list == -1) return false;
  int group_index = -1;
  int recorded_index = -1;
  Dynamic_array<int, 10> group_counts;
  Dynamic_array<int, 10> rings;
  find_self_tangencies_(list, group_index, recorded_index, group_counts, rings);
  if (rings.empty()) return false;
  for (int i = 0, n = rings.size(); i < n; ++i)
    cut_self_tangent_loops_(rings[i], group_index, recorded_index, group_counts);
  shape_.remove_user_index(group_index);
  shape_.remove_path_user_index(recorded_index);
  return true;
}

// Finds the points a ring passes more than once: each gets a group number on
// those vertices (user index group_index, made on the first), the visits of
// each group are counted, and each such ring records its first vertex found
// (path user index recorded_index) and is listed in rings.
void Ring_orientation_fixer::find_self_tangencies_(int list, int& group_index, int& recorded_index,
                                                   Dynamic_array<int, 10>& group_counts,
                                                   Dynamic_array<int, 10>& rings) {
  Dynamic_array<int, 10> run;
  auto scan_run = [&]() {
    if (run.size() < 2) return;
    // The visits of one ring stand together, in whatever order the list
    // keeps equal points (a repair relinking rings renumbers their paths).
    std::stable_sort(run.begin(), run.end(),
                     [this](int a, int b) { return shape_.get_path_from_vertex(a) < shape_.get_path_from_vertex(b); });
    for (int i = 1, n = run.size(); i < n; ++i) {
      const int prev = run[i - 1];
      const int v = run[i];
      const int path = shape_.get_path_from_vertex(v);
      if (shape_.get_path_from_vertex(prev) != path) continue;
      if (group_index == -1) {
        group_index = shape_.create_user_index();
        recorded_index = shape_.create_path_user_index();
      }
      int group = shape_.get_user_index(prev, group_index);
      if (group == -1) {
        group = group_counts.size();
        group_counts.add(1);
        shape_.set_user_index(prev, group_index, group);
      }
      if (shape_.get_path_user_index(path, recorded_index) == -1) {
        shape_.set_path_user_index(path, recorded_index, prev);
        rings.add(path);
      }
      shape_.set_user_index(v, group_index, group);
      ++group_counts[group];
    }
  };
  for (int node = sorted_vertices_->get_first(list); node != -1; node = sorted_vertices_->get_next(node)) {
    const int v = sorted_vertices_->get_data(node);
    if (!run.empty() && !shape_.is_equal_xy(v, run[0])) {
      scan_run();
      run.clear();
    }
    run.add(v);
  }
  scan_run();
}

// Walks one ring from its recorded vertex; visits of one point pair like
// brackets, and the stretch between a pair is cut off as a ring of its own,
// innermost first.
void Ring_orientation_fixer::cut_self_tangent_loops_(int ring, int group_index, int recorded_index,
                                                     Dynamic_array<int, 10>& group_counts) {
  const int start = shape_.get_path_user_index(ring, recorded_index);
  Dynamic_array<int, 10> vertex_stack;
  Dynamic_array<int, 10> group_stack;
  vertex_stack.add(start);
  group_stack.add(shape_.get_user_index(start, group_index));
  int stop = start;
  for (int o = shape_.get_next_vertex(start); o != stop;) {
    const int group = shape_.get_user_index(o, group_index);
    if (group == -1) {
      o = shape_.get_next_vertex(o);
      continue;
    }
    // A vertex met again on a later lap is not its own partner.
    if (group_stack.empty() || group != group_stack.back() || vertex_stack.back() == o) {
      vertex_stack.add(o);
      group_stack.add(group);
      o = shape_.get_next_vertex(o);
      continue;
    }
    const int cut_from = vertex_stack.back();
    const int after_loop = shape_.get_next_vertex(o);
    const int loop_start = shape_.get_next_vertex(cut_from);
    shape_.set_next_vertex_(cut_from, after_loop);
    shape_.set_prev_vertex_(after_loop, cut_from);
    shape_.set_next_vertex_(o, loop_start);
    shape_.set_prev_vertex_(loop_start, o);
    bool found = false;
    const int loop = shape_.insert_closed_path_(geometry_, -1, loop_start, shape_.get_first_vertex(ring), found);
    if (found) shape_.set_first_vertex_(ring, after_loop);
    // The last vertex may have gone into the loop even when the first did not.
    shape_.set_last_vertex_(ring, shape_.get_prev_vertex(shape_.get_first_vertex(ring)));
    shape_.set_path_size_(ring, shape_.get_path_size(ring) - shape_.get_path_size(loop));
    shape_.set_ring_area_valid(ring, false);
    shape_.set_user_index(o, group_index, -1);
    if (--group_counts[group] == 1) {
      group_counts[group] = 0;
      vertex_stack.resize(vertex_stack.size() - 1);
      group_stack.resize(group_stack.size() - 1);
    }
    stop = cut_from;
    o = shape_.get_next_vertex(cut_from);
  }
}

int Ring_orientation_fixer::ring_of_node_(int node) const {
  return shape_.get_path_from_vertex(edges_->get_start(sweep_status_.get_element(node)));
}

void Ring_orientation_fixer::reverse_ring_(int path) { reverse_ring_of_(shape_, path); }

// The path keeps its first vertex; its last vertex becomes the first
// vertex's new previous one.
void Ring_orientation_fixer::reverse_ring_of_(Edit_shape& shape, int path) {
  const int first = shape.get_first_vertex(path);
  shape.reverse_ring_internal_(first);
  shape.set_last_vertex_(path, shape.get_prev_vertex(first));
  shape.set_ring_area_valid(path, false);
}

bool Ring_orientation_fixer::fix_ring_orientation_() {
  bool result = false;
  if (fix_self_tangency_) result = fix_ring_self_tangency_();

  if (shape_.get_path_count(geometry_) == 1) {
    const int path = shape_.get_first_path(geometry_);
    shape_.set_exterior_path(path, true);
    if (shape_.get_ring_area(path) < 0.0) {
      reverse_ring_(path);
      return true;
    }
    return false;
  }

  ring_state_ = shape_.create_path_user_index();
  chain_link_ = shape_.create_path_user_index();
  for (int p = shape_.get_first_path(geometry_); p != -1; p = shape_.get_next_path(p)) {
    shape_.set_path_user_index(p, ring_state_, unclassified);
    shape_.set_path_user_index(p, chain_link_, -1);
  }
  unknown_rings_ = shape_.get_path_count(geometry_);
  sweep_y_ = std::nan("");
  upper_end_1_ = shape_.create_user_index();
  upper_end_2_ = shape_.create_user_index();

  Dynamic_array<int, 10> bunch;
  const int list = sorted_vertices_->get_first_list();
  for (int node = list == -1 ? -1 : sorted_vertices_->get_first(list); node != -1 && unknown_rings_ > 0;
       node = sorted_vertices_->get_next(node)) {
    const int v = sorted_vertices_->get_data(node);
    const double y = shape_.get_y(v);
    if (y != sweep_y_ && !bunch.empty()) {
      result |= process_bunch_for_ring_orientation_test_(bunch);
      bunch.clear();
      comparator_->clear_cache();
    }
    bunch.add(v);
    sweep_y_ = y;
  }
  if (unknown_rings_ > 0 && !bunch.empty()) result |= process_bunch_for_ring_orientation_test_(bunch);

  shape_.remove_user_index(upper_end_2_);
  shape_.remove_user_index(upper_end_1_);
  order_rings_();
  shape_.remove_path_user_index(chain_link_);
  shape_.remove_path_user_index(ring_state_);
  dbg_verify_ring_orientation_();
  return result;
}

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
    p = shape_.get_next_path(placed);
  }
}

bool Ring_orientation_fixer::process_bunch_for_ring_orientation_test_(Dynamic_array<int, 10>& bunch) {
  return process_bunch_for_ring_orientation_test_odd_even_(bunch);
}

void Ring_orientation_fixer::set_upper_end_slot_(int vertex, int node) {
  if (shape_.get_user_index(vertex, upper_end_1_) == -1)
    shape_.set_user_index(vertex, upper_end_1_, node);
  else
    shape_.set_user_index(vertex, upper_end_2_, node);
}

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

void Ring_orientation_fixer::process_bunch_for_ring_orientation_remove_edges_(Dynamic_array<int, 10>& bunch) {
  for (int i = 0, n = bunch.size(); i < n; ++i) {
    const int v = bunch[i];
    const int s1 = shape_.get_user_index(v, upper_end_1_);
    const int s2 = shape_.get_user_index(v, upper_end_2_);
    if (s1 == -1) continue;
    edges_->free_edge(sweep_status_.get_element(s1));
    shape_.set_user_index(v, upper_end_1_, -1);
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
  if (new_edges_.empty() || unknown_rings_ == 0) return false;

  bool reversed = false;
  for (int k = 0, n = new_edges_.size(); k < n && unknown_rings_ > 0; ++k) {
    const int new_node = new_edges_[k];
    if (shape_.get_path_user_index(ring_of_node_(new_node), ring_state_) != unclassified) continue;

    // Parity true: just right of the classified edge the sweep line is
    // outside the polygon.
    int left = sweep_status_.get_prev(new_node);
    while (left != -1 && shape_.get_path_user_index(ring_of_node_(left), ring_state_) == unclassified)
      left = sweep_status_.get_prev(left);
    bool parity = true;
    int parent = -1;
    int node = sweep_status_.get_first(-1);
    if (left != -1) {
      parent = ring_of_node_(left);
      parity = !edges_->goes_up(sweep_status_.get_element(left));
      node = sweep_status_.get_next(left);
    }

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
          shape_.set_path_user_index(ring, chain_link_, shape_.get_path_user_index(parent, chain_link_));
          shape_.set_path_user_index(parent, chain_link_, ring);
        }
        if (--unknown_rings_ == 0) break;
      }
      parity = !parity;
      parent = ring;
      if (node == new_node) break;
    }
  }
  return reversed;
}

// --- Rings apart -------------------------------------------------------------

std::size_t Ring_orientation_fixer::Height_cursor::search_(double value) {
  const std::vector<double>& ys = heights_;
  const std::size_t n = ys.size();
  // The answer lies in [lo, hi]; ys[hi] is not below value, or hi is n.
  std::size_t lo, hi;
  if (near_ < n && ys[near_] < value) {
    lo = near_ + 1;
    std::size_t step = 1;
    while (lo + step <= n && ys[lo + step - 1] < value) {
      lo += step;
      step *= 2;
    }
    hi = std::min(n, lo + step - 1);
  } else {
    hi = near_;
    std::size_t step = 1;
    while (hi >= step && !(ys[hi - step] < value)) {
      hi -= step;
      step *= 2;
    }
    lo = hi >= step ? hi - step + 1 : 0;
  }
  near_ = std::size_t(std::lower_bound(ys.begin() + std::ptrdiff_t(lo), ys.begin() + std::ptrdiff_t(hi), value) -
                      ys.begin());
  return near_;
}

// Where rings do not cross, the sweep's status at a ring's lowest vertex
// holds, in x order, every edge from its lower end up to (not including)
// its upper end at that height, and the ring is classified by its leftmost
// edge there against the nearest classified edge on its left, whose ring met
// the sweep before (its lowest vertex comes earlier in sweep order). So that
// nearest edge, found by one pass over the edges with the lowest vertices
// sorted by height, gives the sweep's outcome. The bounds on the computed x
// keep every pair the sweep compares in this order; edges from one point
// too close to tell apart by x are ordered as beside that point.
bool Ring_orientation_fixer::classify_apart(const Point_2D* xy, const int* ring_start, int ring_count,
                                            Apart_outcome& out) {
  if (ring_count < 2) return false;
  const auto rings = size_t(ring_count);
  out.reversed.assign(rings, false);
  out.role.assign(rings, 0);
  out.order.clear();
  const auto next_of = [ring_start](int r, int i) { return i + 1 == ring_start[r + 1] ? ring_start[r] : i + 1; };
  const auto prev_of = [ring_start](int r, int i) { return i == ring_start[r] ? ring_start[r + 1] - 1 : i - 1; };

  // Each ring's lowest vertex and the edges leaving it upwards (tail and
  // head in the ring's direction), the left one first.
  struct Lowest {
    double y, x;
    int ring;
    int edges;
    Point_2D tail[2], head[2];
  };
  std::vector<Lowest> lowest;
  lowest.reserve(rings);
  std::vector<bool> up_on_left(rings, false);
  for (int r = 0; r < ring_count; ++r) {
    const int begin = ring_start[r], end = ring_start[r + 1];
    if (end - begin < 3) return false;
    int m = begin;
    bool flat = true;
    for (int i = begin; i < end; ++i) {
      const Point_2D p = xy[i];
      if (std::isnan(p.x) || std::isnan(p.y)) return false;
      flat = flat && p.y == xy[begin].y;
      if (p.y < xy[m].y || (p.y == xy[m].y && p.x < xy[m].x)) m = i;
    }
    if (flat) continue;
    const Point_2D v = xy[m], next = xy[next_of(r, m)], prev = xy[prev_of(r, m)];
    for (int i = begin; i < end; ++i)
      if (i != m && xy[i].y == v.y && xy[i].x == v.x) return false;
    Lowest low{v.y, v.x, r, 0, {}, {}};
    if (next.y > v.y) {
      low.tail[0] = v;
      low.head[0] = next;
      low.edges = 1;
    }
    if (prev.y > v.y) {
      low.tail[low.edges] = prev;
      low.head[low.edges] = v;
      ++low.edges;
    }
    if (low.edges == 0) return false;
    if (low.edges == 2) {
      // Both leave at one x: the comparator orders them a little higher.
      const int order = order_above(low.tail[0], low.head[0], low.tail[1], low.head[1], v.y);
      if (order == 0) return false;
      if (order > 0) {
        std::swap(low.tail[0], low.tail[1]);
        std::swap(low.head[0], low.head[1]);
      }
    }
    // The edge to the next vertex goes up along the ring.
    up_on_left[size_t(r)] = low.tail[0].x == v.x && low.tail[0].y == v.y;
    lowest.push_back(low);
  }
  std::sort(lowest.begin(), lowest.end(),
            [](const Lowest& a, const Lowest& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
  for (size_t k = 1; k < lowest.size(); ++k)
    if (lowest[k].y == lowest[k - 1].y && lowest[k].x == lowest[k - 1].x) return false;

  // The nearest edge on the left of each lowest vertex (edge: its first
  // vertex), and the highest x any other edge there may have.
  struct Nearest {
    double x = -std::numeric_limits<double>::infinity(), error = 0.0;
    int edge = -1, ring = -1;
    double others = -std::numeric_limits<double>::infinity();
  };
  const size_t queries = lowest.size();
  std::vector<Nearest> nearest(queries);
  std::vector<double> ys(queries);
  for (size_t k = 0; k < queries; ++k) ys[k] = lowest[k].y;
  // A few visits per edge; many rings only where they stack in y.
  double budget = 8.0 * double(ring_start[ring_count] - ring_start[0]) + 64.0 * double(rings);
  Height_cursor cursor(ys);
  const double lowest_y = queries > 0 ? ys.front() : 0.0, highest_y = queries > 0 ? ys.back() : 0.0;
  for (int r = 0; queries > 0 && r < ring_count; ++r) {
    for (int i = ring_start[r]; i < ring_start[r + 1]; ++i) {
      const Point_2D a = xy[i], b = xy[next_of(r, i)];
      const double low = std::min(a.y, b.y), high = std::max(a.y, b.y);
      if (!(low < high) || high <= lowest_y || low > highest_y) continue;
      // Most edges span no lowest vertex's height.
      size_t k = cursor.first_not_below(low);
      if (k == queries || !(ys[k] < high)) continue;
      // The computed x lies within its error bound of the edge's x range,
      // so a lowest vertex left of this one by twice the bound (and more,
      // for the rounding of the bound) has the edge on its right.
      const double right_of = std::min(a.x, b.x) - 4.0 * x_on_edge_bound(a, b);
      for (; k < queries && ys[k] < high; ++k) {
        const Lowest& q = lowest[k];
        if (q.ring == r) continue;
        if (--budget < 0) return false;
        if (q.x < right_of) continue;
        const double y = ys[k], x = x_on_edge(a, b, y), error = x_on_edge_error(a, b, y);
        if (!(x + error < q.x)) {
          if (x - error > q.x) continue;
          // Only an edge leaving the lowest vertex's point upwards (a ring
          // touching there) lies at its x: it counts where the comparator
          // puts it on the left of the ring's own edges.
          if (!(x == q.x && error == 0.0)) return false;
          int left = 0;
          for (int e = 0; e < q.edges; ++e) left += order_above(a, b, q.tail[e], q.head[e], y);
          if (left == q.edges) continue;
          if (left != -q.edges) return false;
        }
        Nearest& n = nearest[k];
        const bool close = n.edge != -1 && !(std::fabs(x - n.x) > error + n.error);
        if (const int order = close ? order_at_shared_end(a, b, xy[n.edge], xy[next_of(n.ring, n.edge)]) : 0) {
          // Two edges from one point, too close here to order by x: the
          // right one beside the point is the nearer; the two stand for one
          // x between their bounds.
          if (order == 2) return false;
          const double lo = std::min(n.x - n.error, x - error), hi = std::max(n.x + n.error, x + error);
          n.x = (lo + hi) * 0.5;
          n.error = (hi - lo) * 0.5;
          if (order > 0) {
            n.edge = i;
            n.ring = r;
          }
        } else if (x > n.x) {
          n.others = std::max(n.others, n.x + n.error);
          n.x = x;
          n.error = error;
          n.edge = i;
          n.ring = r;
        } else {
          n.others = std::max(n.others, x + error);
        }
      }
    }
  }

  // The rings in sweep order; each hole joins the chain of the ring on its
  // left, right after it.
  std::vector<int> chain(rings, -1);
  for (size_t k = 0; k < queries; ++k) {
    const int r = lowest[k].ring;
    const Nearest& n = nearest[k];
    bool parity = true;  // outside on the right of the edge on the left
    if (n.edge != -1) {
      if (!(n.others < n.x - n.error) || out.role[size_t(n.ring)] == 0) return false;
      const bool up = xy[next_of(n.ring, n.edge)].y > xy[n.edge].y;
      parity = up == out.reversed[size_t(n.ring)];
    }
    out.reversed[size_t(r)] = up_on_left[size_t(r)] != parity;
    if (parity) {
      out.role[size_t(r)] = 1;
    } else {
      out.role[size_t(r)] = -1;
      chain[size_t(r)] = chain[size_t(n.ring)];
      chain[size_t(n.ring)] = r;
    }
  }
  for (int r = 0; r < ring_count; ++r) {
    if (out.role[size_t(r)] == -1) continue;
    out.order.push_back(r);
    if (out.role[size_t(r)] == 1)
      for (int h = chain[size_t(r)]; h != -1; h = chain[size_t(h)]) out.order.push_back(h);
  }
  return out.order.size() == rings;
}

std::optional<bool> Ring_orientation_fixer::execute_apart(Edit_shape& shape, int geometry, const Point_2D* xy,
                                                          const int* ring_start) {
  Apart_outcome out;
  if (!classify_apart(xy, ring_start, shape.get_path_count(geometry), out)) return std::nullopt;
  std::vector<int> paths;
  paths.reserve(out.order.size());
  for (int p = shape.get_first_path(geometry); p != -1; p = shape.get_next_path(p)) paths.push_back(p);
  bool reversed = false;
  for (size_t r = 0; r < paths.size(); ++r) {
    if (out.reversed[r]) {
      reverse_ring_of_(shape, paths[r]);
      reversed = true;
    }
    shape.set_exterior_path(paths[r], out.role[r] == 1);
  }
  for (const int r : out.order) shape.move_path(geometry, -1, paths[size_t(r)]);
  return reversed;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
