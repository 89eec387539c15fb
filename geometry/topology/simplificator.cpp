#include "geometry/topology/simplificator.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/core/xy_hash.h"
#include "geometry/storage/attribute_stream_of_int32.h"
#include "geometry/storage/scratch_memory.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/ring_orientation_fixer.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

bool equal_xy(const Point_2D& a, const Point_2D& b) { return a.x == b.x && a.y == b.y; }

// Whether a vertex of a ring (the rings' positions in path order, ring k
// from ring_start[k], each of three or more vertices) lies between two at
// one point.
bool has_spike(const std::vector<Point_2D>& xy, const std::vector<int>& ring_start) {
  for (size_t r = 0; r + 1 < ring_start.size(); ++r) {
    const Point_2D* p = xy.data() + ring_start[r];
    const int n = ring_start[r + 1] - ring_start[r];
    if (equal_xy(p[n - 1], p[1]) || equal_xy(p[n - 2], p[0])) return true;
    for (int i = 1; i + 1 < n; ++i)
      if (equal_xy(p[i - 1], p[i + 1])) return true;
  }
  return false;
}

// Adds to `out`, ascending, the places among `candidates` (ascending, or
// every place where null) of the positions that another candidate shares.
// False (out partly filled) where a candidate's position is NaN.
bool shared_positions(const Point_2D* xy, int count, const std::vector<int>* candidates,
                      Dynamic_array<int, 10>& out) {
  const int n = candidates ? int(candidates->size()) : count;
  size_t slots = 16;
  while (slots < 2 * size_t(n)) slots *= 2;
  Scratch_vector<int> table(slots, -1);
  // A slot holds a place, or -2 - place once another shares its position.
  for (int k = 0; k < n; ++k) {
    const int i = candidates ? (*candidates)[size_t(k)] : k;
    const Point_2D p = xy[i];
    if (std::isnan(p.x) || std::isnan(p.y)) return false;
    size_t h = size_t(xy_hash(p)) & (slots - 1);
    for (; table[h] != -1; h = (h + 1) & (slots - 1)) {
      const int j = table[h] < -1 ? -2 - table[h] : table[h];
      if (equal_xy(xy[j], p)) break;
    }
    if (table[h] == -1) {
      table[h] = i;
    } else {
      if (table[h] >= 0) table[h] = -2 - table[h];
      out.add(i);
    }
  }
  for (const int t : table)
    if (t < -1) out.add(-2 - t);
  std::sort(out.begin(), out.end());
  return true;
}

// Marks, in the angle index, an end vertex already taken while the edges of
// a bunch are collected.
constexpr int taken_mark = int(0xdeadbeefu);

// Passes over the sorted vertices before the repair is given up.
constexpr int max_pass = 10;

}  // namespace

Simplificator::Simplificator(Edit_shape& shape, int geometry, bool fix_self_tangency, std::optional<bool> coincident,
                             const std::vector<int>* shared)
    : shape_(shape),
      geometry_(geometry),
      fix_self_tangency_(fix_self_tangency),
      coincident_(coincident),
      shared_(shared) {}

bool Simplificator::execute(Edit_shape& shape, int geometry, int, bool fix_self_tangency,
                            std::optional<bool> coincident, const std::vector<int>* shared) {
  Simplificator simplificator(shape, geometry, fix_self_tangency, coincident, shared);
  const bool changed = simplificator.simplify_();
  assert(shape.check_invariants_());
  return changed;
}

bool Simplificator::simplify_() {
  // A single ring of three or more vertices, no two of them at one point,
  // has no bunch to process and no spike: only its orientation may change,
  // which the fixer settles for one ring without the sorted vertices.
  const int first_path = shape_.get_first_path(geometry_);
  if (shape_.get_path_count(geometry_) == 1 && shape_.get_path_size(first_path) >= 3 &&
      !(coincident_ ? *coincident_ : shape_.has_coincident_vertices(geometry_)))
    return Ring_orientation_fixer::execute(shape_, geometry_, &sorted_vertices_, fix_self_tangency_);

  Dynamic_array<int, 10> vertices;
  vertices.reserve(shape_.get_point_count(geometry_));
  std::vector<Point_2D> xy;
  xy.reserve(size_t(shape_.get_point_count(geometry_)));
  std::vector<int> ring_start;
  bool short_path = false, flat_ring = false, nan = false;
  double top = -std::numeric_limits<double>::infinity();  // the highest of the rings' lowest heights
  for (int path = shape_.get_first_path(geometry_); path != -1; path = shape_.get_next_path(path)) {
    int v = shape_.get_first_vertex(path);
    const int n = shape_.get_path_size(path);
    short_path = short_path || n < 3;
    ring_start.push_back(vertices.size());
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (int i = 0; i < n; ++i, v = shape_.get_next_vertex(v)) {
      vertices.add(v);
      const Point_2D& p = shape_.get_xy(v);
      xy.push_back(p);
      // As fmin and fmax, passing over NaN, but without the library call
      // per vertex.
      low = std::min(low, p.y);
      high = std::max(high, p.y);
      nan = nan || std::isnan(p.x) || std::isnan(p.y);
    }
    flat_ring = flat_ring || !(low < high);
    top = std::max(top, low);
  }
  ring_start.push_back(vertices.size());
  // Where no two vertices lie at one point and every ring has three or
  // more, there is no bunch and no spike (a vertex between two at one
  // point): only the orientation may change. Rings that lie apart are
  // classified without the sweep where that tells its outcome. The sweep
  // classifies each ring that is not flat at its lowest height, so it stops
  // after the vertices up to the highest of those.
  const bool plain =
      !short_path && !(coincident_ ? *coincident_ : Edit_shape::has_coincident_points(xy.data(), int(xy.size())));
  if (plain) {
    if (const std::optional<bool> reversed =
            Ring_orientation_fixer::execute_apart(shape_, geometry_, xy.data(), ring_start.data()))
      return *reversed;
  }
  // The sort reads the positions gathered above, in path order, beside
  // their handles.
  Dynamic_array<int, 10> order;
  order.reserve(vertices.size());
  // Where no spike is to be cleaned and no ring split where it touches
  // itself, the passes need only the vertices that share a point, sorted
  // as the whole sort leaves them: so where no ring passes one point twice
  // (the key is then never tied). The others are listed only where a pass
  // changes something or the sweep is to orient the rings.
  const bool spiky = !plain && (short_path || has_spike(xy, ring_start));
  // The caller's candidates hold every vertex that shares a position, not
  // every NaN one.
  partial_ = !plain && !spiky && !fix_self_tangency_ && !(shared_ && nan) &&
             shared_positions(xy.data(), int(xy.size()), shared_, order);
  if (partial_) {
    shape_.sort_positions_by_y_(order, xy.data(), vertices.data());
    for (int k = 1; k < order.size() && partial_; ++k) {
      const int v = vertices[order[k]], u = vertices[order[k - 1]];
      partial_ = !(equal_xy(xy[size_t(order[k])], xy[size_t(order[k - 1])]) &&
                   shape_.get_path_from_vertex(v) == shape_.get_path_from_vertex(u));
    }
  }
  if (!partial_) {
    order.clear();
    const bool cut = plain && !flat_ring;
    for (int i = 0; i < vertices.size(); ++i)
      if (!cut || xy[size_t(i)].y <= top) order.add(i);
    shape_.sort_positions_by_y_(order, xy.data(), vertices.data());
  }
  sorted_vertices_.reserve_nodes(order.size());
  sorted_list_ = sorted_vertices_.create_list(0);
  if (plain) {
    for (int i : order) sorted_vertices_.add_element(sorted_list_, vertices[i]);
    return Ring_orientation_fixer::execute(shape_, geometry_, &sorted_vertices_, fix_self_tangency_);
  }
  // Each vertex's list node, by sorted place; the rows are read in path
  // order, where the records lie near each other.
  const int m = order.size();
  Dynamic_array<int, 10> nodes;
  nodes.reserve(m);
  for (int i : order) nodes.add(sorted_vertices_.add_element(sorted_list_, vertices[i]));
  list_node_index_ = shape_.create_user_index();
  if (partial_) {
    for (int k = 0; k < m; ++k) shape_.set_user_index(vertices[order[k]], list_node_index_, nodes[k]);
  } else {
    Dynamic_array<int, 10> rows;
    rows.reserve(vertices.size());
    for (int i = 0; i < vertices.size(); ++i) rows.add(shape_.get_vertex_index(vertices[i]));
    Attribute_stream_of_int32& list_nodes = shape_.get_user_index_rows(list_node_index_);
    for (int k = 0; k < m; ++k) list_nodes.write(rows[order[k]], nodes[k]);
  }
  // Lists every vertex left in sweep order, as the whole sort did: the
  // paths that break ties are still the ones read above.
  const auto list_every_vertex = [&]() {
    partial_ = false;
    std::sort(removed_.begin(), removed_.end());
    order.clear();
    for (int i = 0; i < vertices.size(); ++i)
      if (!std::binary_search(removed_.begin(), removed_.end(), vertices[i])) order.add(i);
    shape_.sort_positions_by_y_(order, xy.data(), vertices.data());
    sorted_vertices_.clear(sorted_list_);
    sorted_vertices_.reserve_nodes(order.size());
    for (const int i : order) {
      const int node = sorted_vertices_.add_element(sorted_list_, vertices[i]);
      if (list_node_index_ != -1) shape_.set_user_index(vertices[i], list_node_index_, node);
    }
  };

  angle_index_ = shape_.create_user_index();
  bunch_end_ = -1;
  // Where no ring has a spike as read above, the first clean-up would find
  // none.
  bool changed = spiky && cleanup_spikes_();

  for (int pass = 0;; ++pass) {
    bool pass_changed = false;
    bunch_start_ = sorted_vertices_.get_first(sorted_list_);
    int count = 0;
    // While the list holds every sorted vertex, as built, its bunches are
    // the runs of equal positions read above; from the first removal on,
    // the list is walked.
    if (pass == 0 && m > 0 && sorted_vertices_.get_list_size(sorted_list_) == m) {
      int k = 0;
      for (;;) {
        const Point_2D& point = xy[size_t(order[k])];
        int j = k + 1;
        while (j < m && equal_xy(xy[size_t(order[j])], point)) ++j;
        if (j == m) break;  // the walk below takes the last run
        if (j - k > 1) {
          bunch_start_ = nodes[k];
          bunch_end_ = nodes[j];
          if (process_bunch_()) pass_changed = true;
          if (sorted_vertices_.get_list_size(sorted_list_) != m) {
            k = -1;
            break;
          }
        }
        k = j;
      }
      bunch_start_ = k >= 0 ? nodes[k] : bunch_end_;
    }
    if (bunch_start_ != -1) {
      Point_2D point = shape_.get_xy(sorted_vertices_.get_data(bunch_start_));
      for (int node = sorted_vertices_.get_next(bunch_start_); node != -1;) {
        if (shape_.is_equal_xy(sorted_vertices_.get_data(node), point)) {
          ++count;
          node = sorted_vertices_.get_next(node);
          continue;
        }
        bunch_end_ = node;
        if (count > 0 && process_bunch_()) pass_changed = true;
        // Removals may have moved the bunch end forward.
        bunch_start_ = bunch_end_;
        count = 0;
        if (bunch_start_ == -1) break;
        point = shape_.get_xy(sorted_vertices_.get_data(bunch_start_));
        node = sorted_vertices_.get_next(bunch_start_);
      }
    }
    bunch_end_ = -1;
    if (count > 0 && process_bunch_()) pass_changed = true;

    if (pass > max_pass) throw_geometry_exception(Geometry_exception::internal_error);
    if (pass_changed && partial_) list_every_vertex();
    if (pass_changed) fix_orphan_vertices_();
    // A pass that changed nothing leaves the shape as the last clean-up
    // left it, with no spike.
    if (pass_changed && cleanup_spikes_()) {
      changed = true;
      continue;
    }
    changed |= pass_changed;
    if (!pass_changed) break;
  }

  shape_.remove_user_index(list_node_index_);
  shape_.remove_user_index(angle_index_);
  list_node_index_ = angle_index_ = -1;
  // Rings the passes left as read above only touch: where no ring is to be
  // split at a point it passes twice, they may be classified without the
  // sweep.
  if (!changed && !fix_self_tangency_) {
    if (const std::optional<bool> reversed =
            Ring_orientation_fixer::execute_apart(shape_, geometry_, xy.data(), ring_start.data()))
      return *reversed;
  }
  if (partial_) list_every_vertex();
  // The list holds every remaining vertex in sweep order.
  changed |= Ring_orientation_fixer::execute(shape_, geometry_, &sorted_vertices_, fix_self_tangency_);
  return changed;
}

bool Simplificator::process_bunch_() {
  bool result = false;
  for (int round = 0;; ++round) {
    // Each round reconnects passes through the point that cross there, so a
    // bunch of n edges settles within (n / 2)^2 rounds; one that does not
    // (edges without an angle, from NaN vertices) is the repair's failure.
    const int edges = angular_order_.size();
    if (round > edges * edges / 4 + max_pass) throw_geometry_exception(Geometry_exception::internal_error);
    edge_ends_.clear();
    edge_origins_.clear();
    angular_order_.clear();
    if (bunch_start_ == bunch_end_) return result;

    const Point_2D point = shape_.get_xy(sorted_vertices_.get_data(bunch_start_));
    for (int node = bunch_start_; node != bunch_end_; node = sorted_vertices_.get_next(node)) {
      const int v = sorted_vertices_.get_data(node);
      for (int w : {shape_.get_prev_vertex(v), shape_.get_next_vertex(v)}) {
        if (shape_.get_user_index(w, angle_index_) == taken_mark) continue;
        angular_order_.add(edge_ends_.size());
        edge_ends_.add(w);
        edge_origins_.add(v);
        shape_.set_user_index(w, angle_index_, taken_mark);
      }
    }
    if (edge_ends_.size() < 2) {
      if (edge_ends_.size() == 1) shape_.set_user_index(edge_ends_[0], angle_index_, -1);
      return result;
    }

    std::sort(angular_order_.begin(), angular_order_.end(), SimplificatorAngleComparer{this});
    for (int k = 0, n = angular_order_.size(); k < n; ++k)
      shape_.set_user_index(edge_ends_[angular_order_[k]], angle_index_, k);

    const bool crossed = process_cross_overs_(point);

    for (int k = 0, n = angular_order_.size(); k < n; ++k) {
      if (angular_order_[k] != -1) shape_.set_user_index(edge_ends_[angular_order_[k]], angle_index_, -1);
    }
    if (!crossed) return result;
    result = true;
  }
}

Simplificator::Edge_view Simplificator::read_edge_(int slot, const Point_2D& bunch_point) const {
  Edge_view e;
  e.end = edge_ends_[angular_order_[slot]];
  const int next = shape_.get_next_vertex(e.end);
  e.vertex = shape_.is_equal_xy(next, bunch_point) ? next : shape_.get_prev_vertex(e.end);
  e.out = get_direction_(e.vertex, e.end);
  e.far = e.out ? shape_.get_prev_vertex(e.vertex) : shape_.get_next_vertex(e.vertex);
  return e;
}

bool Simplificator::process_cross_overs_(Point_2D bunch_point) {
  const int count = angular_order_.size();
  auto first_slot = [this]() { return angular_order_[0] != -1 ? 0 : get_next_edge_index_(0); };

  // Spikes and segments traversed twice.
  bool found = false;
  for (bool again = true; again && count > 0;) {
    again = false;
    int k = first_slot();
    int k2 = get_next_edge_index_(k);
    for (int i = 0; i < count && k != -1 && k2 != -1 && k != k2; ++i) {
      const Edge_view e1 = read_edge_(k, bunch_point);
      const Edge_view e2 = read_edge_(k2, bunch_point);
      bool step_changed = remove_spike_(e1.vertex) || remove_spike_(e2.vertex) || remove_spike_(e1.end) ||
                          remove_spike_(e2.end) || remove_spike_(e1.far) || remove_spike_(e2.far);
      if (!step_changed && shape_.is_equal_xy(e1.end, e2.end)) {
        step_changed = resolve_overlap_(e1.out, e2.out, e1.vertex, e1.end, e2.vertex, e2.end);
      } else if (!step_changed && shape_.is_equal_xy(e1.far, e2.far)) {
        step_changed = resolve_overlap_(!e1.out, !e2.out, e1.vertex, e1.far, e2.vertex, e2.far);
      }
      again |= step_changed;
      k = get_next_edge_index_(k);
      k2 = get_next_edge_index_(k);
    }
    found |= again;
  }
  if (found || count == 0) return found;

  // Rings crossing at the bunch point.
  int k = first_slot();
  int k2 = get_next_edge_index_(k);
  for (int i = 0; i < count && k != -1 && k2 != -1 && k2 != k; ++i) {
    const Edge_view e1 = read_edge_(k, bunch_point);
    const Edge_view e2 = read_edge_(k2, bunch_point);
    const int res =
        detect_and_resolve_cross_over_(e1.out, e2.out, e1.end, e1.vertex, e1.far, e2.end, e2.vertex, e2.far);
    if (res == 1) {
      found = true;  // the same pair again
    } else if (res == 0) {
      k = get_next_edge_index_(k);
    } else {
      k = get_prev_edge_index_(k);
    }
    if (k == -1) break;
    k2 = get_next_edge_index_(k);
  }
  return found;
}

bool Simplificator::remove_spike_(int vertex) {
  int v = vertex;
  auto remove_lone = [this](int w) {
    before_remove_vertex_(w, true);
    shape_.remove_vertex_internal_(w, false);
  };
  if (shape_.get_next_vertex(v) == v) {
    remove_lone(v);
    return true;
  }
  bool removed = false;
  for (;;) {
    const int n = shape_.get_next_vertex(v);
    const int q = shape_.get_prev_vertex(v);
    if (!shape_.is_equal_xy(n, q)) return removed;
    remove_angle_sort_info_(q);
    remove_angle_sort_info_(n);
    before_remove_vertex_(v, true);
    shape_.remove_vertex_internal_(v, false);
    removed = true;
    if (n == q) {
      // A ring of two vertices: both go.
      before_remove_vertex_(n, true);
      shape_.remove_vertex_internal_(n, true);
      return true;
    }
    transfer_vertex_data_(n, q);
    before_remove_vertex_(n, true);
    shape_.remove_vertex_internal_(n, true);
    v = q;
    if (shape_.get_next_vertex(v) == v) {
      remove_lone(v);
      return true;
    }
  }
}

bool Simplificator::resolve_overlap_(bool direction_1, bool direction_2, int vertex_a, int vertex_b, int vertex_c,
                                     int vertex_d) {
  return resolve_overlap_odd_even_(direction_1, direction_2, vertex_a, vertex_b, vertex_c, vertex_d);
}

void Simplificator::remove_into_twin_(int vertex, int twin, bool keep_previous_segment) {
  transfer_vertex_data_(vertex, twin);
  before_remove_vertex_(vertex, true);
  shape_.remove_vertex_internal_(vertex, keep_previous_segment);
  remove_angle_sort_info_(twin);
}

bool Simplificator::resolve_overlap_odd_even_(bool direction_1, bool direction_2, int a, int b, int c, int d) {
  auto link = [this](int from, int to) {
    shape_.set_next_vertex_(from, to);
    shape_.set_prev_vertex_(to, from);
  };
  if (direction_1 != direction_2) {
    if (!direction_1) {
      // b -> a and c -> d.
      link(b, d);
      link(c, a);
      remove_into_twin_(c, a, false);
      remove_into_twin_(d, b, true);
    } else {
      // a -> b and d -> c.
      link(a, c);
      link(d, b);
      remove_into_twin_(c, a, true);
      remove_into_twin_(d, b, false);
    }
    return true;
  }

  if (!direction_1) {
    std::swap(a, b);
    std::swap(c, d);
  }
  // Now a -> b and c -> d: join the two pieces by reversing the one that
  // starts at d, so that the coincident segments can go.
  shape_.set_next_vertex_(a, c);
  shape_.set_next_vertex_(c, a);
  shape_.set_prev_vertex_(b, d);
  shape_.set_prev_vertex_(d, b);
  bool a_visited = false;
  for (int v = d, before = b; v != c;) {
    const int next = shape_.get_next_vertex(v);
    shape_.set_prev_vertex_(v, next);
    shape_.set_next_vertex_(v, before);
    if (v == a) a_visited = true;
    before = v;
    v = next;
  }
  if (!a_visited) {
    // The segments lay on two rings.
    const int prev = shape_.get_prev_vertex(c);
    shape_.set_prev_vertex_(c, shape_.get_next_vertex(c));
    shape_.set_next_vertex_(c, prev);
  }
  remove_into_twin_(c, a, false);
  remove_into_twin_(d, b, false);
  return true;
}

int Simplificator::detect_and_resolve_cross_over_(bool direction_1, bool direction_2, int end_1, int vertex_1,
                                                  int far_1, int end_2, int vertex_2, int far_2) {
  if (vertex_1 == vertex_2) {
    // One vertex whose edges are neighbours around the point: the path only
    // passes through.
    remove_angle_sort_info_(end_1);
    remove_angle_sort_info_(end_2);
    return -1;
  }

  struct Tagged {
    int slot;
    int tag;
  };
  Tagged ends[4] = {{shape_.get_user_index(end_1, angle_index_), 0},
                    {shape_.get_user_index(far_1, angle_index_), 0},
                    {shape_.get_user_index(end_2, angle_index_), 1},
                    {shape_.get_user_index(far_2, angle_index_), 1}};
  std::stable_sort(ends, ends + 4, [](const Tagged& x, const Tagged& y) { return x.slot < y.slot; });
  if (!(ends[0].tag != ends[1].tag && ends[1].tag != ends[2].tag && ends[2].tag != ends[3].tag)) return 0;

  auto link = [this](int from, int to) {
    shape_.set_next_vertex_(from, to);
    shape_.set_prev_vertex_(to, from);
  };
  if (direction_1 && direction_2) {
    link(far_2, vertex_1);
    link(far_1, vertex_2);
  } else if (!direction_1 && !direction_2) {
    link(vertex_1, far_2);
    link(vertex_2, far_1);
  } else if (direction_1) {
    link(end_2, vertex_1);
    link(far_1, vertex_2);
  } else {
    link(vertex_1, end_2);
    link(vertex_2, far_1);
  }
  return 1;
}

bool Simplificator::cleanup_spikes_() {
  bool changed = false;
  for (int path = shape_.get_first_path(geometry_); path != -1;) {
    int v = shape_.get_first_vertex(path);
    for (int steps = 0; shape_.get_path_size(path) > 1 && steps < shape_.get_path_size(path);) {
      const int prev = shape_.get_prev_vertex(v);
      const int next = shape_.get_next_vertex(v);
      if (!shape_.is_equal_xy(prev, next)) {
        v = next;
        ++steps;
        continue;
      }
      before_remove_vertex_(v, false);
      shape_.remove_vertex(v, true);
      before_remove_vertex_(next, false);
      shape_.remove_vertex(next, true);
      changed = true;
      // With two vertices the previous one was the next one, now gone.
      if (shape_.get_path_size(path) <= 1) break;
      v = prev;
      steps = 0;
    }
    const int next_path = shape_.get_next_path(path);
    if (shape_.get_path_size(path) <= 1) {
      if (shape_.get_path_size(path) == 1) before_remove_vertex_(shape_.get_first_vertex(path), false);
      shape_.remove_path(path);
      changed = true;
    }
    path = next_path;
  }
  return changed;
}

void Simplificator::fix_orphan_vertices_() {
  for (int node = sorted_vertices_.get_first(sorted_list_); node != -1; node = sorted_vertices_.get_next(node))
    shape_.set_path_to_vertex_(sorted_vertices_.get_data(node), -1);

  int path_count = 0;
  int point_count = 0;
  for (int path = shape_.get_first_path(geometry_); path != -1;) {
    const int next_path = shape_.get_next_path(path);
    const int first = shape_.get_first_vertex(path);
    if (first == -1 || shape_.get_path_from_vertex(first) != -1) {
      shape_.remove_path_only_(path);
      path = next_path;
      continue;
    }
    int size = 0;
    int v = first;
    do {
      shape_.set_path_to_vertex_(v, path);
      ++size;
      v = shape_.get_next_vertex(v);
    } while (v != first);
    shape_.set_path_size_(path, size);
    shape_.set_ring_area_valid(path, false);
    shape_.set_last_vertex_(path, shape_.get_prev_vertex(first));
    ++path_count;
    point_count += size;
    path = next_path;
  }

  for (int node = sorted_vertices_.get_first(sorted_list_); node != -1; node = sorted_vertices_.get_next(node)) {
    const int v = sorted_vertices_.get_data(node);
    if (shape_.get_path_from_vertex(v) != -1) continue;
    bool found = false;
    const int path = shape_.insert_closed_path_(geometry_, -1, v, v, found);
    ++path_count;
    point_count += shape_.get_path_size(path);
  }

  shape_.set_path_count_(geometry_, path_count);
  shape_.set_point_count_(geometry_, point_count);
  int total = 0;
  for (int g = shape_.get_first_geometry(); g != -1; g = shape_.get_next_geometry(g))
    total += shape_.get_point_count(g);
  shape_.set_total_point_count_(total);
}

void Simplificator::before_remove_vertex_(int vertex, bool fix_path_start) {
  const int node = shape_.get_user_index(vertex, list_node_index_);
  if (partial_) removed_.push_back(vertex);
  if (node != -1) {
    if (node == bunch_end_) bunch_end_ = sorted_vertices_.get_next(node);
    if (node == bunch_start_) bunch_start_ = sorted_vertices_.get_next(node);
    sorted_vertices_.delete_element(sorted_list_, node);
  }
  remove_angle_sort_info_(vertex);

  if (!fix_path_start) return;
  const int path = shape_.get_path_from_vertex(vertex);
  if (shape_.get_first_vertex(path) != vertex) return;
  const int next = shape_.get_next_vertex(vertex);
  const int prev = shape_.get_prev_vertex(vertex);
  if (next != vertex && shape_.get_path_from_vertex(next) == path) {
    shape_.set_first_vertex_(path, next);
  } else if (prev != vertex && shape_.get_path_from_vertex(prev) == path) {
    shape_.set_first_vertex_(path, prev);
  } else {
    shape_.set_first_vertex_(path, -1);
    shape_.set_last_vertex_(path, -1);
  }
}

void Simplificator::transfer_vertex_data_(int from, int to) {
  const int node = shape_.get_user_index(to, list_node_index_);
  const int slot = shape_.get_user_index(to, angle_index_);
  shape_.transfer_all_data_to_the_vertex(from, to);
  shape_.set_user_index(to, list_node_index_, node);
  shape_.set_user_index(to, angle_index_, slot);
}

void Simplificator::remove_angle_sort_info_(int vertex) {
  const int slot = shape_.get_user_index(vertex, angle_index_);
  if (slot == -1) return;
  angular_order_[slot] = -1;
  shape_.set_user_index(vertex, angle_index_, -1);
}

int Simplificator::compare_angles_(int edge_1, int edge_2) const {
  const int end_1 = edge_ends_[edge_1];
  const int end_2 = edge_ends_[edge_2];
  if (shape_.is_equal_xy(end_1, end_2)) return 0;
  const Point_2D& origin_1 = shape_.get_xy(edge_origins_[edge_1]);
  const Point_2D& origin_2 = shape_.get_xy(edge_origins_[edge_2]);
  const Point_2D& p1 = shape_.get_xy(end_1);
  const Point_2D& p2 = shape_.get_xy(end_2);
  return Point_2D::compare_vectors(Point_2D(p1.x - origin_1.x, p1.y - origin_1.y),
                                   Point_2D(p2.x - origin_2.x, p2.y - origin_2.y));
}

bool Simplificator::get_direction_(int bunch_vertex, int end_vertex) const {
  return shape_.get_next_vertex(end_vertex) != bunch_vertex;
}

int Simplificator::get_next_edge_index_(int slot) const {
  const int count = angular_order_.size();
  if (slot == -1 || count < 2) return -1;
  for (int i = 0, k = slot; i < count - 1; ++i) {
    k = k + 1 == count ? 0 : k + 1;
    if (angular_order_[k] != -1) return k;
  }
  return -1;
}

int Simplificator::get_prev_edge_index_(int slot) const {
  const int count = angular_order_.size();
  if (slot == -1 || count < 2) return -1;
  for (int i = 0, k = slot; i < count - 1; ++i) {
    k = k == 0 ? count - 1 : k - 1;
    if (angular_order_[k] != -1) return k;
  }
  return -1;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
