#include "geometry/topology/plane_sweep_cracker_helper.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "geometry/core/geometry_exception.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/core/xy_hash.h"
#include "geometry/storage/bucket_sort.h"
#include "geometry/topology/crack_and_cluster.h"
#include "geometry/topology/crossing_noder.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/guessed_step.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

int compare_positions(const Point_2D& a, const Point_2D& b) {
  if (a.y < b.y) return -1;
  if (a.y > b.y) return 1;
  if (a.x < b.x) return -1;
  if (a.x > b.x) return 1;
  return 0;
}

const Transformation_2D plane_sweep_cracker_helper_swap_xy(0, 1, 0, 1, 0, 0);

bool cracker_same_xy(const Point_2D& a, const Point_2D& b) { return a.x == b.x && a.y == b.y; }

// From this many vertices on a sweep first splits the plain crossings apart
// from other contacts (below, the sweep costs little more than that search),
// up to the size of the batches a union of many pieces cracks; a larger
// shape mostly has contacts everywhere, and the search's sort of every
// segment would be paid for nothing, unless the crossing noder's record
// holds them sorted (the search then gives up after a few hundred segments
// left, before it has cost much).
constexpr int local_sweep_from = 256;
constexpr int local_sweep_to = 1 << 15;
// In tolerances: how near another segment must come to a contact for the
// sweep to see it too; far more than the few tolerances the sweep moves a
// vertex by.
constexpr double local_reach = 16;
// The most segments left to such a sweep: a shape with contacts everywhere
// gives up early, before the search has cost much.
constexpr size_t local_most_left = 512;
// Of both passes of a whole crack, at most this share of the segments is
// left to a local sweep (beyond it the whole sweep costs about the same).
constexpr size_t local_share = 8;

// Node handles are positive; the markers are not.
bool is_node(int sweep_node) { return sweep_node > 0; }

// From this many vertices (as for the local sweep) a whole sweep keeps
// nodes only near the contacts, if these are at most a share of the
// segments' pairs: even where half the events lie near them the search
// pays for itself.
constexpr int windowed_sweep_from = local_sweep_from;
constexpr size_t windowed_most_spans = 1 << 16;

// The spans of a pass's sweep coordinate (ascending, apart) outside which it
// meets no contact: the spans of the pairs within reach, grown by reach. An
// empty list means the whole pass.
std::vector<std::pair<double, double>> merged_windows(const std::vector<std::array<double, 4>>& spans, bool swapped,
                                                      double reach) {
  std::vector<std::pair<double, double>> windows;
  windows.reserve(spans.size());
  // The swapped pass sweeps along x.
  for (const std::array<double, 4>& s : spans)
    windows.emplace_back((swapped ? s[0] : s[1]) - reach, (swapped ? s[2] : s[3]) + reach);
  std::sort(windows.begin(), windows.end());
  size_t kept = 0;
  for (size_t i = 0; i < windows.size(); ++i) {
    if (kept > 0 && windows[i].first <= windows[kept - 1].second) {
      windows[kept - 1].second = std::max(windows[kept - 1].second, windows[i].second);
    } else {
      windows[kept++] = windows[i];
    }
  }
  windows.resize(kept);
  // A pass with no contact still runs.
  if (windows.empty())
    windows.emplace_back(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
  return windows;
}

// The first window that ends at or after y (the count when none), looked
// for next to hint first: neighbouring segments mostly share it.
size_t window_from(const std::vector<std::pair<double, double>>& windows, double y, size_t hint) {
  const auto is_it = [&](size_t i) {
    return (i == windows.size() || windows[i].second >= y) && (i == 0 || windows[i - 1].second < y);
  };
  if (hint <= windows.size() && is_it(hint)) return hint;
  if (hint < windows.size() && is_it(hint + 1)) return hint + 1;
  if (hint > 0 && hint <= windows.size() && is_it(hint - 1)) return hint - 1;
  return size_t(std::lower_bound(windows.begin(), windows.end(), y,
                                 [](const std::pair<double, double>& w, double v) { return w.second < v; }) -
                windows.begin());
}

// Whether [lo, hi] meets one of the windows; hint as for window_from.
bool meets_window(const std::vector<std::pair<double, double>>& windows, double lo, double hi, size_t& hint) {
  // Mostly the hint's own window, tested here without the call.
  if (hint < windows.size() && windows[hint].second >= lo && (hint == 0 || windows[hint - 1].second < lo))
    return windows[hint].first <= hi;
  hint = window_from(windows, lo, hint);
  return hint != windows.size() && windows[hint].first <= hi;
}

// The intersector left the input whole, its ends where they were.
bool cuts_nothing(const Segment_intersector& intersector, int input, const Line& line) {
  if (intersector.get_result_segment_count(input) != 1) return false;
  const Segment& piece = intersector.get_result_segment(input, 0);
  return cracker_same_xy(piece.get_start_xy(), line.get_start_xy()) &&
         cracker_same_xy(piece.get_end_xy(), line.get_end_xy());
}

}  // namespace

// --- comparators ----------------------------------------------------------------------

class Plane_sweep_cracker_helper::Q_comparator : public Treap::Comparator {
 public:
  explicit Q_comparator(const Edit_shape* shape) : Treap::Comparator(false), shape_(shape) {}
  int compare(const Treap& treap, int vertex, int node) override {
    return compare_positions(shape_->get_xy(vertex), shape_->get_xy(treap.get_element(node)));
  }

 private:
  const Edit_shape* shape_;
};

class Plane_sweep_cracker_helper::Q_moniker_comparator : public Treap::Moniker_comparator {
 public:
  Q_moniker_comparator(const Edit_shape* shape, const Point_2D& point) : shape_(shape), point_(point) {}
  int compare(const Treap& treap, int node) override {
    return compare_positions(point_, shape_->get_xy(treap.get_element(node)));
  }

 private:
  const Edit_shape* shape_;
  Point_2D point_;
};

class Plane_sweep_cracker_helper::Simplify_sweep_comparator : public Sweep_comparator {
 public:
  Simplify_sweep_comparator(const Plane_sweep_cracker_helper* helper, const Edit_shape* shape, double tolerance)
      : Sweep_comparator(shape, tolerance, false), helper_(helper) {}
  int compare(const Treap& treap, int edge, int node) override {
    if (intersection_detected()) return -1;
    set_last_node(node);
    const int other = treap.get_element(node);
    return compare_segments(edge, -1, other, -1);
  }

 protected:
  int vertex_of_(int edge) const override { return helper_->first_vertex_of_edge_(edge); }
  bool ends_of_(int edge, Point_2D& start, Point_2D& end) const override {
    helper_->edge_ends_(edge, start, end);
    return true;
  }

 private:
  const Plane_sweep_cracker_helper* helper_;
};

class Plane_sweep_cracker_helper::Simplify_sweep_moniker_comparator : public Sweep_moniker_comparator {
 public:
  Simplify_sweep_moniker_comparator(const Plane_sweep_cracker_helper* helper, const Edit_shape* shape, double tolerance)
      : Sweep_moniker_comparator(shape, tolerance), helper_(helper) {}
  int compare(const Treap& treap, int node) override {
    if (found()) return -1;
    set_found_node(node);
    return compare_vertex_(treap, node, helper_->first_vertex_of_edge_(treap.get_element(node)));
  }

 private:
  const Plane_sweep_cracker_helper* helper_;
};

// --- set-up ----------------------------------------------------------------------------

Plane_sweep_cracker_helper::Plane_sweep_cracker_helper()
    : edges_(8), clusters_(cluster_fields_), cluster_vertices_(false), edge_vertices_(false) {}

Plane_sweep_cracker_helper::~Plane_sweep_cracker_helper() = default;

int Plane_sweep_cracker_helper::estimate_memory_size() const {
  return int(sizeof(*this)) + (shape_ ? shape_->estimate_memory_size() : 0) + edges_.estimate_memory_size() +
         clusters_.estimate_memory_size() + cluster_vertices_.estimate_memory_size() +
         edge_vertices_.estimate_memory_size() + event_queue_.estimate_memory_size() +
         int(events_.capacity() * sizeof(Event)) + sweep_structure_.estimate_memory_size() +
         int(sizeof(int)) * (affected_edges_.capacity() + modified_clusters_.capacity() + pending_edges_.capacity());
}

int Plane_sweep_cracker_helper::cluster_of_(int vertex) const { return shape_->get_user_index(vertex, cluster_index_); }

namespace {

// A double kept in two int fields of a record, bit for bit.
void split_double(double d, int& lo, int& hi) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  lo = int(uint32_t(u));
  hi = int(uint32_t(u >> 32));
}

double joined_double(int lo, int hi) {
  const uint64_t u = uint64_t(uint32_t(lo)) | (uint64_t(uint32_t(hi)) << 32);
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

}  // namespace

Point_2D Plane_sweep_cracker_helper::position_(int cluster) const {
  const int* f = clusters_.fields(cluster);
  const Point_2D p(joined_double(f[c_x_], f[c_x_ + 1]), joined_double(f[c_y_], f[c_y_ + 1]));
  assert(std::memcmp(&p, &shape_->get_xy(clusters_.get_field(cluster, c_position_)), sizeof p) == 0);
  return p;
}

void Plane_sweep_cracker_helper::set_position_copy_(int cluster, const Point_2D& p) {
  int* f = clusters_.fields(cluster);
  split_double(p.x, f[c_x_], f[c_x_ + 1]);
  split_double(p.y, f[c_y_], f[c_y_ + 1]);
}

void Plane_sweep_cracker_helper::copy_position_(int cluster) {
  set_position_copy_(cluster, shape_->get_xy(clusters_.get_field(cluster, c_position_)));
}

void Plane_sweep_cracker_helper::edge_ends_(int edge, Point_2D& start, Point_2D& end) const {
  const int* f = edges_.fields(edge);
  start = position_(f[e_first_]);
  end = position_(f[e_second_]);
#ifndef NDEBUG
  // The segment the edge's first vertex starts, either way round.
  const int v = first_vertex_of_edge_(edge);
  const Point_2D& a = shape_->get_xy(v);
  const Point_2D& b = shape_->get_xy(shape_->get_next_vertex(v));
  assert((cracker_same_xy(a, start) && cracker_same_xy(b, end)) || (cracker_same_xy(a, end) && cracker_same_xy(b, start)));
#endif
}

int Plane_sweep_cracker_helper::sign_against_event_(const Point_2D& p) const {
  return compare_positions(p, event_point_);
}

int Plane_sweep_cracker_helper::new_cluster_(int vertex) {
  const int c = clusters_.new_element();
  clusters_.set_field(c, c_vertices_, cluster_vertices_.create_list());
  if (vertex != -1) {
    cluster_vertices_.add_element(clusters_.get_field(c, c_vertices_), vertex);
    shape_->set_user_index(vertex, cluster_index_, c);
    clusters_.set_field(c, c_position_, vertex);
    copy_position_(c);
  }
  return c;
}

int Plane_sweep_cracker_helper::new_edge_() {
  const int e = edges_.new_element();
  edges_.set_field(e, e_vertices_, edge_vertices_.create_list());
  return e;
}

void Plane_sweep_cracker_helper::delete_edge_(int edge) {
  const int node = edges_.get_field(edge, e_sweep_node_);
  if (is_node(node)) sweep_structure_.delete_node(node, -1);
  edge_vertices_.delete_list(edges_.get_field(edge, e_vertices_));
  drop_pending_(edge);
  edges_.delete_element(edge);
}

void Plane_sweep_cracker_helper::drop_pending_(int edge) {
  for (int i = 0; i < pending_edges_.size(); ++i) {
    if (pending_edges_[i] == edge) {
      pending_edges_[i] = pending_edges_.back();
      pending_edges_.resize(pending_edges_.size() - 1);
      return;
    }
  }
}

void Plane_sweep_cracker_helper::set_ring_(int edge, int cluster, int prev, int next) {
  int* f = edges_.fields(edge);
  const bool first = f[e_first_] == cluster;
  f[first ? e_prev_first_ : e_prev_second_] = prev;
  f[first ? e_next_first_ : e_next_second_] = next;
}

void Plane_sweep_cracker_helper::attach_edge_(int edge, int cluster) {
  int* f = edges_.fields(edge);
  if (f[e_first_] == -1) {
    f[e_first_] = cluster;
  } else if (f[e_second_] == -1) {
    f[e_second_] = cluster;
  } else {
    throw_geometry_exception(Geometry_exception::internal_error);
  }
  insert_into_ring_(edge, cluster);
}

void Plane_sweep_cracker_helper::insert_into_ring_(int edge, int cluster) {
  const int first = clusters_.get_field(cluster, c_first_edge_);
  if (first == -1) {
    clusters_.set_field(cluster, c_first_edge_, edge);
    set_ring_(edge, cluster, edge, edge);
    return;
  }
  // Right after the cluster's first edge.
  const int next = next_edge_(first, cluster);
  set_ring_(edge, cluster, first, next);
  if (next == first) {
    set_ring_(first, cluster, edge, edge);
  } else {
    set_ring_(first, cluster, prev_edge_(first, cluster), edge);
    set_ring_(next, cluster, edge, next_edge_(next, cluster));
  }
}

void Plane_sweep_cracker_helper::disconnect_edge_from_cluster_(int edge, int cluster) {
  const int prev = prev_edge_(edge, cluster);
  const int next = next_edge_(edge, cluster);
  if (next == edge) {
    clusters_.set_field(cluster, c_first_edge_, -1);
    return;
  }
  set_ring_(prev, cluster, prev_edge_(prev, cluster), next);
  set_ring_(next, cluster, prev, next_edge_(next, cluster));
  if (clusters_.get_field(cluster, c_first_edge_) == edge) clusters_.set_field(cluster, c_first_edge_, next);
}

void Plane_sweep_cracker_helper::disconnect_edge_(int edge) {
  const int a = edges_.get_field(edge, e_first_);
  const int b = edges_.get_field(edge, e_second_);
  if (a != -1) disconnect_edge_from_cluster_(edge, a);
  if (b != -1 && b != a) disconnect_edge_from_cluster_(edge, b);
}

void Plane_sweep_cracker_helper::set_edit_shape_(Edit_shape& shape, const std::vector<int>* segments,
                                                 bool in_path_order, bool handles_ascend) {
  shape_ = &shape;
  cluster_index_ = shape.create_user_index();
  if (segments) {
    set_edges_of_(*segments, in_path_order, handles_ascend);
    return;
  }
  const int n = shape.get_total_point_count();
  edges_.set_capacity(n + 32);
  clusters_.set_capacity(n);
  cluster_vertices_.reserve_lists(n);
  cluster_vertices_.reserve_nodes(n);
  edge_vertices_.reserve_lists(n + 32);
  edge_vertices_.reserve_nodes(n + 32);
  for (int g = shape.get_first_geometry(); g != -1; g = shape.get_next_geometry(g)) {
    const bool multipath = Geometry::is_multi_path(shape.get_geometry_type(g));
    for (int path = shape.get_first_path(g); path != -1; path = shape.get_next_path(path)) {
      const int size = shape.get_path_size(path);
      int v = shape.get_first_vertex(path);
      if (!multipath) {
        for (int i = 0; i < size; ++i, v = shape.get_next_vertex(v)) new_cluster_(v);
        continue;
      }
      if (size == 0) continue;
      const int first_cluster = new_cluster_(v);
      int cluster = first_cluster;
      for (int i = 1; i < size; ++i) {
        const int next = shape.get_next_vertex(v);
        const int e = new_edge_();
        edge_vertices_.add_element(edges_.get_field(e, e_vertices_), v);
        attach_edge_(e, cluster);
        const int next_cluster = new_cluster_(next);
        attach_edge_(e, next_cluster);
        cluster = next_cluster;
        v = next;
      }
      if (shape.is_closed_path(path) && size > 1) {
        const int e = new_edge_();
        edge_vertices_.add_element(edges_.get_field(e, e_vertices_), v);
        attach_edge_(e, cluster);
        attach_edge_(e, first_cluster);
      }
    }
  }
  fill_event_queue();
}

// The clusters and edges of the given segments only, made and ringed in the
// order the whole set-up gives them, so that the sweep meets them as it
// would among all the others.
void Plane_sweep_cracker_helper::set_edges_of_(const std::vector<int>& segments, bool in_path_order,
                                               bool handles_ascend) {
  Edit_shape& shape = *shape_;
  const int n = int(segments.size());
  edges_.set_capacity(n + 32);
  clusters_.set_capacity(2 * n);
  cluster_vertices_.reserve_lists(2 * n);
  cluster_vertices_.reserve_nodes(2 * n);
  edge_vertices_.reserve_lists(n + 32);
  edge_vertices_.reserve_nodes(n + 32);
  [[maybe_unused]] const auto chosen = [&](int v) { return std::binary_search(segments.begin(), segments.end(), v); };
  // The vertices given clusters, in the order they get them.
  Dynamic_array<int, 10> clustered;
  clustered.reserve(2 * n);
  bool finite = true;
  const auto cluster_at = [&](int v) {
    const int c = cluster_of_(v);
    if (c != -1) return c;
    const Point_2D& p = shape.get_xy(v);
    finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
    clustered.add(v);
    return new_cluster_(v);
  };
  const auto add_edge = [&](int v, int next) {
    const int e = new_edge_();
    edge_vertices_.add_element(edges_.get_field(e, e_vertices_), v);
    attach_edge_(e, cluster_at(v));
    attach_edge_(e, cluster_at(next));
  };
  if (in_path_order || handles_ascend) {
    // The order of the walk below, without walking the shape: a segment
    // from a path's last vertex closes it.
    for (const int v : segments) {
      const int next = shape.get_next_vertex(v);
      add_edge(v, next != -1 ? next : shape.get_first_vertex(shape.get_path_from_vertex(v)));
    }
  } else {
    // The few segments of a large shape: one walk over every vertex makes
    // their edges in its order and lists the vertices given clusters in it
    // too (the order of the vertex iterator), which spares fill_event_queue
    // a second walk. The segments are marked by handle, for one look per
    // vertex instead of a search.
    const int lowest = n > 0 ? segments.front() : 0;
    std::vector<bool> marked(n > 0 ? size_t(segments.back() - lowest + 1) : 0);
    for (const int v : segments) marked[size_t(v - lowest)] = true;
    const auto is_marked = [&](int v) {
      return v >= lowest && size_t(v - lowest) < marked.size() && marked[size_t(v - lowest)];
    };
    Dynamic_array<int, 10> walked;
    for (int g = n > 0 ? shape.get_first_geometry() : -1; g != -1; g = shape.get_next_geometry(g)) {
      for (int path = shape.get_first_path(g); path != -1; path = shape.get_next_path(path)) {
        const int size = shape.get_path_size(path);
        if (size == 0) continue;
        const int first = shape.get_first_vertex(path);
        const bool closes = shape.is_closed_path(path) && size > 1;
        // Whether the segment ending at v is one of them.
        bool ends_here = closes && is_marked(shape.get_prev_vertex(first));
        int v = first, last = first;
        Guessed_step step;  // handles mostly step evenly along a path
        for (int i = 0; i < size; ++i) {
          const int next = shape.get_next_vertex(v);
          const bool starts = (i + 1 < size || closes) && is_marked(v);
          if (starts || ends_here) walked.add(v);
          if (starts && i + 1 < size) add_edge(v, next);
          ends_here = starts;
          last = v;
          v = step.after(v, next);
        }
        if (closes && is_marked(last)) add_edge(last, first);
      }
    }
#ifndef NDEBUG
    std::vector<int> iterated;
    Edit_shape::Vertex_iterator it = shape.query_vertex_iterator();
    for (int v = it.next(); v != -1; v = it.next())
      if (cluster_of_(v) != -1) iterated.push_back(v);
    assert(std::equal(iterated.begin(), iterated.end(), walked.begin(), walked.end()));
#endif
    fill_event_queue(false, &walked);
    return;
  }
  // Segments in path order come from choose_swept_: no two of their
  // vertices share a position, so the sorted events are the same whatever
  // order the vertices are taken in, and the walk over every vertex of the
  // shape for those with a cluster is spared.
  if (handles_ascend && !in_path_order) {
    // The walk over every vertex for those with a cluster meets them in
    // the order of their handles.
    std::sort(clustered.begin(), clustered.end());
#ifndef NDEBUG
    std::vector<int> walked_segments, walked_clustered;
    for (int g = shape.get_first_geometry(); g != -1; g = shape.get_next_geometry(g)) {
      for (int path = shape.get_first_path(g); path != -1; path = shape.get_next_path(path)) {
        const int size = shape.get_path_size(path);
        int v = shape.get_first_vertex(path);
        for (int i = 0; i < size; ++i, v = shape.get_next_vertex(v)) {
          if ((i + 1 < size || (shape.is_closed_path(path) && size > 1)) && chosen(v)) walked_segments.push_back(v);
        }
      }
    }
    Edit_shape::Vertex_iterator it = shape.query_vertex_iterator();
    for (int v = it.next(); v != -1; v = it.next())
      if (cluster_of_(v) != -1) walked_clustered.push_back(v);
    assert(walked_segments == segments);
    assert(std::equal(walked_clustered.begin(), walked_clustered.end(), clustered.begin(), clustered.end()));
#endif
    fill_event_queue(false, &clustered);
    return;
  }
  fill_event_queue(false, in_path_order && finite ? &clustered : nullptr);
}

void Plane_sweep_cracker_helper::fill_event_queue(bool every_vertex, Dynamic_array<int, 10>* clustered) {
  std::vector<Event_key> keys;
  const auto add_key = [&](int v) {
    keys.push_back({shape_->get_xy(v), shape_->get_path_from_vertex(v), v, cluster_of_(v), 0});
  };
  if (clustered) {
    keys.reserve(size_t(clustered->size()));
    for (const int v : *clustered) add_key(v);
  } else {
    keys.reserve(size_t(shape_->get_total_point_count()));
    Edit_shape::Vertex_iterator it = shape_->query_vertex_iterator();
    for (int v = it.next(); v != -1; v = it.next())
      if (every_vertex || cluster_of_(v) != -1) add_key(v);
  }
  event_queue_.clear();
  event_queue_.set_comparator(std::make_shared<Q_comparator>(shape_));
  queue_sorted_events_(keys, true);
}

// The events of the keys (read in the shape's order, near in memory, so that
// nothing after reads a vertex record again), sorted as the shape sorts its
// vertices (the same buckets and comparisons, so the same order, ties
// included); with merge, vertices at one position become one cluster with
// one event, else the positions are distinct. Into the sorted array where
// every position is a number (the order of positions is then total), else
// into the tree.
void Plane_sweep_cracker_helper::queue_sorted_events_(std::vector<Event_key>& keys, bool merge) {
  const int n = int(keys.size());
  // Each key's cluster by its place, for the clusters to learn their entries
  // in the order the keys were read.
  std::vector<int> cluster_at(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    keys[size_t(i)].place = i;
    cluster_at[size_t(i)] = keys[size_t(i)].cluster;
  }
  Bucket_sort::sort_records(
      keys, [](const Event_key& k) { return k.xy.y; },
      [](const Event_key& a, const Event_key& b) { return Edit_shape::precedes_by_y(a.xy, a.path, b.xy, b.path); });
  int kept = 0;
  bool finite = true;
  for (int i = 0; i < n; ++i) {
    const Event_key& k = keys[size_t(i)];
    if (merge && kept > 0 && cracker_same_xy(keys[size_t(kept - 1)].xy, k.xy)) {
      const int keep = cluster_of_(keys[size_t(kept - 1)].vertex);
      const int gone = cluster_of_(k.vertex);
      if (keep != gone) merge_clusters_(keep, gone);
      continue;
    }
    finite = finite && std::isfinite(k.xy.x) && std::isfinite(k.xy.y);
    keys[size_t(kept++)] = k;
  }
  keys.resize(size_t(kept));
  events_.clear();
  events_next_ = 0;
  tree_next_known_ = false;
  if (!finite) {
    event_queue_.set_capacity(kept);
    for (const Event_key& k : keys)
      clusters_.set_field(k.cluster, c_event_node_, event_queue_.add_biggest_element(k.vertex, -1));
    return;
  }
  std::vector<int> entry(size_t(n), -1);
  events_.reserve(size_t(kept));
  for (const Event_key& k : keys) {
    entry[size_t(k.place)] = int(events_.size());
    events_.push_back({k.xy, k.vertex, k.cluster});
  }
  for (int i = 0; i < n; ++i) {
    if (entry[size_t(i)] == -1) continue;
    // A vertex that keeps its event keeps the cluster it had: only those
    // after it at its position were merged away.
    assert(cluster_of_(events_[size_t(entry[size_t(i)])].vertex) == cluster_at[size_t(i)]);
    clusters_.set_field(cluster_at[size_t(i)], c_event_node_, array_handle_(size_t(entry[size_t(i)])));
  }
}

void Plane_sweep_cracker_helper::fill_event_queue_pass_2() {
  // Every queued event, at distinct positions: sorted, they come out the
  // same whichever part of the queue each was in.
  std::vector<Event_key> keys;
  keys.reserve(events_.size() + size_t(event_queue_.size(-1)));
  const auto add_key = [&](int v) {
    keys.push_back({shape_->get_xy(v), shape_->get_path_from_vertex(v), v, cluster_of_(v), 0});
  };
  for (const Event& e : events_)
    if (e.vertex != -1) add_key(e.vertex);
  for (int node = event_queue_.get_first(-1); node != -1; node = event_queue_.get_next(node))
    add_key(event_queue_.get_element(node));
  event_queue_.clear();
  // The shape was turned back: every cluster (each has its event) copies
  // its position again.
  for (const Event_key& k : keys) copy_position_(k.cluster);
  queue_sorted_events_(keys, false);
}

int Plane_sweep_cracker_helper::event_vertex_(int handle) const {
  return is_array_handle_(handle) ? events_[array_index_(handle)].vertex : event_queue_.get_element(handle);
}

// The first queued event after the current one (at event_point_; first: the
// first of all), or at its position too (at_or_after), as the one sorted
// sequence the array and the tree make; -1 when none.
int Plane_sweep_cracker_helper::next_event_(bool first, bool at_or_after) {
  // The array's entries before events_next_ lie before the event point,
  // but for the one last taken, which may lie at it; those from it after.
  int from_array = -1;
  if (first) events_next_ = 0;
  if (!first && at_or_after && events_next_ > 0) {
    const Event& e = events_[events_next_ - 1];
    if (e.vertex != -1 && cracker_same_xy(e.xy, event_point_)) from_array = array_handle_(events_next_ - 1);
  }
  if (from_array == -1) {
    size_t i = events_next_;
    while (i < events_.size() && events_[i].vertex == -1) ++i;
    if (i < events_.size()) from_array = array_handle_(i);
  }
  int from_tree = -1;
  if (event_queue_.size(-1) > 0) {
    if (first) {
      from_tree = event_queue_.get_first(-1);
    } else if (!at_or_after && tree_next_known_) {
      from_tree = tree_next_;
    } else {
      Q_moniker_comparator at_event(shape_, event_point_);
      from_tree = event_queue_.search_upper_bound(at_event, -1);
      if (!at_or_after && from_tree != -1 &&
          compare_positions(shape_->get_xy(event_queue_.get_element(from_tree)), event_point_) == 0)
        from_tree = event_queue_.get_next(from_tree);
    }
  }
  // The tree's first node after the event about to be taken.
  tree_next_known_ = true;
  tree_next_ = from_tree;
  if (from_array != -1) {
    const Event& e = events_[array_index_(from_array)];
    assert(cracker_same_xy(e.xy, shape_->get_xy(e.vertex)));
    if (from_tree == -1 || compare_positions(shape_->get_xy(event_queue_.get_element(from_tree)), e.xy) > 0) {
      events_next_ = array_index_(from_array) + 1;
      return from_array;
    }
  }
  if (from_tree != -1) tree_next_ = event_queue_.get_next(from_tree);
  return from_tree;
}

// A node new in the tree may be its first after the event point.
void Plane_sweep_cracker_helper::tree_event_added_(int node) {
  if (!tree_next_known_) return;
  const Point_2D& p = shape_->get_xy(event_queue_.get_element(node));
  if (compare_positions(p, event_point_) <= 0) return;
  if (tree_next_ == -1 || compare_positions(p, shape_->get_xy(event_queue_.get_element(tree_next_))) < 0)
    tree_next_ = node;
}

// The array's live entry at p, or -1.
int Plane_sweep_cracker_helper::array_event_at_(const Point_2D& p) const {
  // Most positions asked for lie just ahead of the event.
  constexpr size_t most_steps = 8;
  auto it = events_.begin() + std::ptrdiff_t(events_next_);
  if (events_next_ > 0 && compare_positions(events_[events_next_ - 1].xy, p) < 0) {
    const auto end = events_.begin() + std::ptrdiff_t(std::min(events_.size(), events_next_ + most_steps));
    while (it != end && compare_positions(it->xy, p) < 0) ++it;
    if (it == end && it != events_.end()) it = events_.end();
  } else {
    it = events_.end();
  }
  if (it == events_.end())
    it = std::lower_bound(events_.begin(), events_.end(), p,
                          [](const Event& e, const Point_2D& q) { return compare_positions(e.xy, q) < 0; });
  if (it == events_.end() || it->vertex == -1 || compare_positions(it->xy, p) != 0) return -1;
  return array_handle_(size_t(it - events_.begin()));
}

// --- the sweep -------------------------------------------------------------------------

bool Plane_sweep_cracker_helper::sweep(Edit_shape& shape, double tolerance, Crossing_noder::Split_record* record,
                                       std::vector<int>* touched, bool handles_ascend, const Point_2D* positions,
                                       const int* vertices) {
  touched_known_ = false;
  if (touched) touched->clear();
  // As in sweep_vertical: where the contacts are few, the plain crossings
  // apart from them are split as the sweep would split them, and both
  // passes see only the segments near the contacts, which are all they
  // would change. The whole shape is still turned for the first pass and
  // back, as the passes over all of it would leave every coordinate.
  std::vector<int> left;
  bool moved = false;
  const int n = shape.get_total_point_count();
  const bool local =
      n >= local_sweep_from &&
      Crossing_noder::split_apart_from_contacts(shape, tolerance, Crack_and_cluster::cluster_tolerance(tolerance),
                                                local_reach * tolerance, size_t(n) / local_share, left, moved, record);
  const bool split = local && shape.get_total_point_count() != n;
  // The noder's split only adds vertices (one at each plain crossing), but
  // does not name them; without one, every change is the passes'.
  touched_known_ = touched && !split;
  touched_ = touched_known_ ? touched : nullptr;
  touched_bound_ = size_t(-1);
  touched_dropped_ = false;
  // Otherwise, on a large shape, the passes keep no status between the
  // places where two segments come near each other.
  std::vector<std::array<double, 4>> spans;
  const double reach = local_reach * tolerance;
  const bool windowed =
      !local && n >= windowed_sweep_from &&
      Crossing_noder::contact_spans(shape, reach, std::min(size_t(n) / 4, windowed_most_spans), spans, record);
  if (record) record->clear();
  windows_.clear();
  ghosts_.clear();
  marks_.clear();
  shape.apply_transformation(plane_sweep_cracker_helper_swap_xy);
  // The first pass's windows lie along the turned shape's y, the second's
  // along its x. Where enough segments meet neither, only the others get
  // edges and events.
  std::vector<std::pair<double, double>> across, along;
  std::vector<int> swept;
  bool sparse = false;
  if (windowed) {
    across = merged_windows(spans, true, reach);
    along = merged_windows(spans, false, reach);
    // Not local: the noder left the shape as it was read.
    sparse = choose_swept_(shape, across, along, swept, positions, vertices);
  }
  // The noder's split adds vertices, but to no segment left to the passes:
  // the handles of those segments' ends still ascend along the paths.
  set_edit_shape_(shape, local ? &left : sparse ? &swept : nullptr, sparse, local && handles_ascend);
  changed_ = false;
  tolerance_ = tolerance;
  tolerance_squared_ = tolerance * tolerance;
  try {
    pass_ = 0;
    if (windowed) windows_ = across;
    if (sparse) mark_ghosts_();
    sweep_impl_();
  } catch (...) {
    shape.apply_transformation(plane_sweep_cracker_helper_swap_xy);
    shape.remove_user_index(cluster_index_);
    shape_ = nullptr;
    touched_ = nullptr;
    touched_known_ = false;
    throw;
  }
  shape.apply_transformation(plane_sweep_cracker_helper_swap_xy);
  fill_event_queue_pass_2();
  pass_ = 1;
  if (windowed) windows_ = along;
  if (sparse) mark_ghosts_();
  sweep_impl_();
  shape.remove_user_index(cluster_index_);
  shape_ = nullptr;
  touched_ = nullptr;
  return changed_ || split;
}

bool Plane_sweep_cracker_helper::sweep_vertical(Edit_shape& shape, double tolerance,
                                                Crossing_noder::Split_record* record, std::vector<int>* touched) {
  touched_known_ = false;
  touched_dropped_ = false;
  if (touched) touched->clear();
  changed_ = false;
  needs_crack_and_cluster_ = false;
  windows_.clear();
  ghosts_.clear();
  marks_.clear();
  pass_ = 1;
  tolerance_ = tolerance;
  tolerance_squared_ = tolerance * tolerance;
  // A large shape mostly meets a few contacts among plain crossings: those
  // are split as the sweep would split them, and the sweep sees only the
  // segments near the contacts (and those sharing an end with them), which
  // is all it would change; nothing else lies between them, so it meets
  // them in the same order.
  std::vector<int> left;
  bool moved = false;
  const int n = shape.get_total_point_count();
  const bool local = n >= local_sweep_from && (n <= local_sweep_to || (record && record->holds_envelopes())) &&
                     Crossing_noder::split_apart_from_contacts(shape, tolerance, Crack_and_cluster::cluster_tolerance(tolerance),
                                                               local_reach * tolerance, std::min(size_t(n) / 8, local_most_left), left, moved,
                                                               record, touched);
  // The noder's envelopes go before the sweep needs its own scratch memory.
  if (record) record->clear();
  if (local) {
    needs_crack_and_cluster_ = moved;
    changed_ = shape.get_total_point_count() != n;
  }
  if (!local || !left.empty()) {
    // The split's vertices (named by the noder) come first, then the
    // sweep's. A cluster's vertices are named each time it moves: past as
    // many names as the shape has vertices, the list is dropped, as reading
    // the shape again is then the cheaper check.
    touched_ = touched;
    touched_bound_ = size_t(n);
    set_edit_shape_(shape, local ? &left : nullptr);
    sweep_impl_();
    shape.remove_user_index(cluster_index_);
    shape_ = nullptr;
    touched_ = nullptr;
  }
  // The filter removes vertices where it changes anything.
  const int filtered = needs_crack_and_cluster_ ? 0 : shape.filter_close_points(tolerance, true);
  needs_crack_and_cluster_ = needs_crack_and_cluster_ || filtered == 1;
  touched_known_ = touched && filtered == 0 && !touched_dropped_;
  return changed_;
}

bool Plane_sweep_cracker_helper::sweep_impl_() {
  // A pass starts with an empty sweep structure and a comparator without
  // prepared segments of an earlier orientation.
  for (int node = sweep_structure_.get_first(-1); node != -1; node = sweep_structure_.get_next(node))
    edges_.set_field(sweep_structure_.get_element(node), e_sweep_node_, -1);
  sweep_structure_.clear();
  // The status stays a balanced treap: edges enter it in sweep order, which
  // for boundaries that wave along the sweep line is close to their order
  // along it, and a plain search tree would degenerate towards a list there.
  sweep_comparator_ = std::make_shared<Simplify_sweep_comparator>(this, shape_, tolerance_);
  sweep_structure_.set_comparator(sweep_comparator_);
  requeue_ = false;
  current_cluster_ = -1;
  event_node_ = -1;
  prev_node_ = next_node_ = -1;
  pass_through_ = false;
  Simplify_sweep_moniker_comparator locator(this, shape_, tolerance_);
  Dynamic_array<int, 10> deleted;
  window_ = 0;
  mark_ = 0;
  created_ = drawn_ = 0;
  unplaced_count_ = 0;
  unplaced_edges_.clear();
  for (int h = next_event_(true, false); h != -1;) {
    pass_through_ = false;
    const int v = event_vertex_(h);
    // A live array entry holds its vertex's position and cluster (a vertex
    // that moves or whose cluster merges into another leaves the array
    // first): no far reads of the vertex's records.
    const Event* entry = is_array_handle_(h) ? &events_[array_index_(h)] : nullptr;
    assert(!entry || entry->cluster == cluster_of_(v));
    const int cluster = entry ? entry->cluster : cluster_of_(v);
    current_cluster_ = cluster;
    event_node_ = h;
    event_point_ = entry ? entry->xy : shape_->get_xy(v);
    sweep_comparator_->set_sweep_point(event_point_.x, event_point_.y);
    if (!windows_.empty()) {
      while (window_ < windows_.size() && windows_[window_].second < event_point_.y) ++window_;
      count_ghosts_before_(&event_point_);
      if (window_ == windows_.size() || event_point_.y < windows_[window_].first) {
        const bool marked = mark_ < marks_.size() && marks_[mark_].cluster == cluster &&
                            cracker_same_xy(marks_[mark_].key, event_point_);
        if (marked) created_ += marks_[mark_].before;
        pass_quietly_(cluster);
        if (marked) created_ += marks_[mark_++].after;
        h = next_event_(false, false);
        continue;
      }
      // The nodes made and dropped since the last contact count even where
      // none is left alive.
      if (unplaced_count_ > 0 || drawn_ < created_) place_unplaced_();
    }

    const int first = clusters_.get_field(cluster, c_first_edge_);
    if (first != -1) {
      int e = first;
      do {
        const int node = edges_.get_field(e, e_sweep_node_);
        if (node == -1) {
          pending_edges_.add(e);
          edges_.set_field(e, e_sweep_node_, queued_);
        } else if (node != queued_) {
          deleted.add(node);
        }
        e = next_edge_(e, cluster);
      } while (e != first);
    } else if (sweep_structure_.size(-1) > 0) {
      // An isolated point: does it lie on a segment crossing the sweep line?
      locator.set_point(event_point_);
      sweep_structure_.search_upper_bound(locator, -1);
      if (locator.found()) fix_intersection_point_segment_(cluster, locator.get_found_node());
    }

    if (!deleted.empty()) {
      pass_through_ = deleted.size() == 1 && pending_edges_.size() == 1;
      for (const int node : deleted)
        edges_.set_field(sweep_structure_.get_element(node), e_sweep_node_, being_deleted_);
      bool prev_set = false, next_set = false;
      int prev = -1, next = -1;
      for (int i = 0; i < deleted.size() && !(prev_set && next_set); ++i) {
        if (!prev_set) {
          const int p = sweep_structure_.get_prev(deleted[i]);
          if (p == -1 || edges_.get_field(sweep_structure_.get_element(p), e_sweep_node_) != being_deleted_) {
            prev = p;
            prev_set = true;
          }
        }
        if (!next_set) {
          const int n = sweep_structure_.get_next(deleted[i]);
          if (n == -1 || edges_.get_field(sweep_structure_.get_element(n), e_sweep_node_) != being_deleted_) {
            next = n;
            next_set = true;
          }
        }
      }
      for (const int node : deleted) {
        const int e = sweep_structure_.get_element(node);
        sweep_structure_.delete_node(node, -1);
        edges_.set_field(e, e_sweep_node_, -1);
      }
      deleted.clear();
      prev_node_ = prev;
      next_node_ = next;
      if (prev != -1 && next != -1) {
        if (check_and_fix_intersection_(prev, next)) pass_through_ = false;
      } else if (prev == -1 && next == -1) {
        pass_through_ = false;
      }
    }
    insert_new_edges_();

    h = next_event_(false, requeue_);
    requeue_ = false;
  }
  event_node_ = -1;
  if (!windows_.empty()) {
    // The nodes the rest of the pass would have made, for the next pass's
    // random sequence.
    count_ghosts_before_(nullptr);
    sweep_structure_.skip_priorities(created_ - drawn_);
    drawn_ = created_;
    for (const int e : unplaced_edges_)
      if (edges_.get_field(e, e_sweep_node_) <= unplaced_) edges_.set_field(e, e_sweep_node_, -1);
    unplaced_edges_.clear();
    unplaced_count_ = 0;
  }
  return changed_;
}

bool Plane_sweep_cracker_helper::choose_swept_(const Edit_shape& shape,
                                               const std::vector<std::pair<double, double>>& across,
                                               const std::vector<std::pair<double, double>>& along,
                                               std::vector<int>& swept, const Point_2D* positions,
                                               const int* vertices) {
  swept.clear();
  ghosts_.clear();
  ghost_vertices_.clear();
  const int n = shape.get_total_point_count();
  size_t across_hint = 0, along_hint = 0;
  size_t read = 0;  // of the positions given, those of the paths before
  for (int g = shape.get_first_geometry(); g != -1; g = shape.get_next_geometry(g)) {
    for (int path = shape.get_first_path(g); path != -1; path = shape.get_next_path(path)) {
      const int size = shape.get_path_size(path);
      const int first = shape.get_first_vertex(path);
      const int segments = shape.is_closed_path(path) && size > 1 ? size : size - 1;
      int v = first;
      Point_2D b = shape.get_xy(v);
      int ghost_until = -1;  // where the path's last ghost so far ends
      // The positions given were read before the shape was turned: x and y
      // change places, as the turn moves them (the same values).
      const Point_2D* xy = positions ? positions + read : nullptr;
      const int* handles = positions ? vertices + read : nullptr;
      read += size_t(size);
      for (int i = 0; i < segments; ++i) {
        const int next_place = i + 1 < size ? i + 1 : 0;
        const int w = handles ? handles[next_place] : i + 1 < size ? shape.get_next_vertex(v) : first;
        const Point_2D a = b;
        b = xy ? Point_2D(xy[next_place].y, xy[next_place].x) : shape.get_xy(w);
        assert(!handles || (handles[i] == v && cracker_same_xy(Point_2D(xy[i].y, xy[i].x), shape.get_xy(v)) &&
                            cracker_same_xy(b, shape.get_xy(w))));
        // Both tests run, each keeping its hint.
        const bool meets_across = meets_window(across, std::min(a.y, b.y), std::max(a.y, b.y), across_hint);
        const bool meets_along = meets_window(along, std::min(a.x, b.x), std::max(a.x, b.x), along_hint);
        if (meets_across || meets_along) {
          swept.push_back(v);
        } else {
          const double lo_0 = std::min(a.y, b.y), hi_0 = std::max(a.y, b.y);
          const double lo_1 = std::min(a.x, b.x), hi_1 = std::max(a.x, b.x);
          // A ghost after a ghost along the path lengthens its run: its
          // chunk, or a new one from the shared vertex.
          const bool goes_on = ghost_until == i;
          if (goes_on && ghosts_.back().count < ghost_chunk_) {
            Ghost_chunk& c = ghosts_.back();
            ++c.count;
            c.lo[0] = std::min(c.lo[0], lo_0);
            c.hi[0] = std::max(c.hi[0], hi_0);
            c.lo[1] = std::min(c.lo[1], lo_1);
            c.hi[1] = std::max(c.hi[1], hi_1);
          } else {
            ghosts_.push_back({first, 1, int(ghost_vertices_.size()) - (goes_on ? 1 : 0), {lo_0, lo_1}, {hi_0, hi_1}});
            if (!goes_on) ghost_vertices_.push_back(v);
          }
          ghost_vertices_.push_back(w);
          ghost_until = i + 1;
        }
        v = w;
      }
    }
  }
  if (swept.size() > size_t(n) / 4 * 3) return false;
  // The swept segments' vertices by position, in an open table a quarter
  // full; -0 and 0 are one position.
  size_t slots = 16;
  while (slots < 8 * swept.size()) slots *= 2;
  std::vector<int> table(slots, -1);
  const auto slot_of = [&](const Point_2D& p) { return size_t(xy_hash(p)) & (slots - 1); };
  // Another vertex at v's position, entering v when it is new and `enter`.
  const auto meets_another = [&](int v, bool enter) {
    const Point_2D& p = shape.get_xy(v);
    for (size_t k = slot_of(p);; k = (k + 1) & (slots - 1)) {
      const int u = table[k];
      if (u == -1) {
        if (enter) table[k] = v;
        return false;
      }
      if (u == v) return false;
      if (cracker_same_xy(shape.get_xy(u), p)) return true;
    }
  };
  // Where the ghosts' vertices far outnumber the swept ones, a chunk with no
  // swept vertex within its bounds meets none, and only the other chunks'
  // vertices are looked up; the swept vertices are kept sorted by y for it.
  const bool by_chunk = 8 * swept.size() <= ghost_vertices_.size();
  std::vector<Point_2D> swept_xy;
  if (by_chunk) swept_xy.reserve(2 * swept.size());
  for (const int v : swept) {
    if (meets_another(v, true)) return false;
    const int path = shape.get_path_from_vertex(v);
    const int next = shape.get_next_vertex(v);
    const int w = next != -1 ? next : shape.get_first_vertex(path);
    if (meets_another(w, true)) return false;
    if (by_chunk) {
      swept_xy.push_back(shape.get_xy(v));
      swept_xy.push_back(shape.get_xy(w));
    }
  }
  // Every other vertex: those of the ghosts (a swept segment's are in the
  // table, where they meet no other), and those of paths without segments.
  if (by_chunk) {
    std::sort(swept_xy.begin(), swept_xy.end(), [](const Point_2D& p, const Point_2D& q) { return p.y < q.y; });
    // More swept vertices than this within a chunk's span in y: its own are
    // looked up.
    constexpr int most_scanned = 8;
    for (const Ghost_chunk& c : ghosts_) {
      auto it = std::lower_bound(swept_xy.begin(), swept_xy.end(), c.lo[0],
                                 [](const Point_2D& p, double y) { return p.y < y; });
      bool clear = true;
      for (int scanned = 0; clear && it != swept_xy.end() && it->y <= c.hi[0]; ++it)
        clear = ++scanned <= most_scanned && !(it->x >= c.lo[1] && it->x <= c.hi[1]);
      if (clear) continue;
      for (int k = 0; k <= c.count; ++k)
        if (meets_another(ghost_vertices_[size_t(c.offset + k)], false)) return false;
    }
  } else {
    for (const int v : ghost_vertices_)
      if (meets_another(v, false)) return false;
  }
  for (int g = shape.get_first_geometry(); g != -1; g = shape.get_next_geometry(g)) {
    for (int path = shape.get_first_path(g); path != -1; path = shape.get_next_path(path)) {
      if (shape.get_path_size(path) == 1 && meets_another(shape.get_first_vertex(path), false)) return false;
    }
  }
  return true;
}

void Plane_sweep_cracker_helper::mark_ghosts_() {
  marks_.clear();
  mark_ = 0;
  // The pass's events, and the ghosts each would have been preceded or
  // followed by; the ghosts of a quiet stretch after its last event are
  // made before the next window opens.
  std::vector<Ghost_mark> events;
  events.reserve(events_.size() + size_t(event_queue_.size(-1)));
  // By stretch (before window g), its events: from quiet[g] up to
  // quiet_end[g] (none where that is not past quiet[g]).
  std::vector<size_t> quiet(windows_.size() + 2, 0), quiet_end(windows_.size() + 1, 0);
  size_t w = 0;
  // Right after a fill the events are all in the array, or all in the tree.
  assert(events_.empty() || event_queue_.size(-1) == 0);
  for (int i = 0, node = event_queue_.get_first(-1); i < int(events_.size()) || node != -1;) {
    int v;
    if (i < int(events_.size())) {
      v = events_[size_t(i++)].vertex;
      if (v == -1) continue;
    } else {
      v = event_queue_.get_element(node);
      node = event_queue_.get_next(node);
    }
    const Point_2D& p = shape_->get_xy(v);
    for (; w < windows_.size() && windows_[w].second < p.y; ++w) quiet[w + 1] = events.size();
    if (w == windows_.size() || p.y < windows_[w].first) quiet_end[w] = events.size() + 1;
    events.push_back({p, cluster_of_(v), 0, 0});
  }
  for (; w < windows_.size(); ++w) quiet[w + 1] = events.size();
  // Each ghost's count goes to the first event of its stretch not before
  // its lower end (or to the stretch's tail). whole: a chunk with no event
  // of its stretch within its span is counted at once, to the first event
  // past the span.
  const auto count_ghosts = [&](std::vector<Ghost_mark>& counted, std::vector<int>& tails, bool whole) {
    tails.assign(windows_.size() + 1, 0);
    size_t hint = 0;
    // Neighbouring ghosts mostly fall before the same event: the last one's
    // is tried first.
    auto last = counted.begin();
    const auto precedes = [](const Ghost_mark& m, const Point_2D& p) { return compare_positions(m.key, p) < 0; };
    // Along each run, a segment's end is the next one's start.
    int ghost_start = -1, ghost_end = -1, run_first = -1;
    Point_2D previous_end_xy;
    const auto visit = [&](const Point_2D& start) {
      const bool start_lower = compare_positions(start, previous_end_xy) < 0;
      const Point_2D key = start_lower ? start : previous_end_xy;
      // The stretch the ghost lies in, before window `gap`, and the first of
      // its events not before the ghost's lower end.
      const size_t gap = hint = window_from(windows_, key.y, hint);
      const auto begin = counted.begin() + std::ptrdiff_t(quiet[gap]);
      const auto end = counted.begin() + std::ptrdiff_t(std::max(quiet[gap], quiet_end[gap]));
      const bool last_fits = begin <= last && last <= end && (last == begin || precedes(*(last - 1), key)) &&
                             (last == end || !precedes(*last, key));
      const auto e = last = last_fits ? last : std::lower_bound(begin, end, key, precedes);
      if (e == end) {
        ++tails[gap];
      } else if (cracker_same_xy(e->key, key)) {
        // A vertex shared with a swept segment (no other vertex lies on one
        // of those, see choose_swept_): of two segments starting at
        // one vertex, the second in the vertex's ring of the whole set-up is
        // made first. A path's first vertex rings its first segment first,
        // every other vertex the segment ending there.
        const bool second = start_lower ? ghost_start != run_first : ghost_end == run_first;
        ++(second ? e->before : e->after);
      } else {
        ++e->before;
      }
    };
    // The chunk after `before` goes on along the same run.
    const auto goes_on = [&](size_t before) {
      return ghosts_[before].offset + ghosts_[before].count == ghosts_[before + 1].offset;
    };
    for (size_t k = 0; k < ghosts_.size(); ++k) {
      const Ghost_chunk& chunk = ghosts_[k];
      // A run's ends may be a swept segment's vertices, which the first pass
      // may have moved since the bounds were taken; the others stay.
      if (whole && k > 0 && goes_on(k - 1) && k + 1 < ghosts_.size() && goes_on(k)) {
        // A chunk lies in one stretch (its segments meet no window, and
        // each shares a vertex with the next); every lower end in it is
        // after the events below lo and before those above hi.
        const double lo = chunk.lo[pass_], hi = chunk.hi[pass_];
        const size_t gap = hint = window_from(windows_, lo, hint);
        const auto begin = counted.begin() + std::ptrdiff_t(quiet[gap]);
        const auto end = counted.begin() + std::ptrdiff_t(std::max(quiet[gap], quiet_end[gap]));
        const auto e = std::lower_bound(begin, end, lo, [](const Ghost_mark& m, double y) { return m.key.y < y; });
        if (e == end) {
          tails[gap] += chunk.count;
          continue;
        }
        if (e->key.y > hi) {
          e->before += chunk.count;
          continue;
        }
      }
      run_first = chunk.first;
      const int* vertices = &ghost_vertices_[size_t(chunk.offset)];
      ghost_end = vertices[0];
      previous_end_xy = shape_->get_xy(ghost_end);
      for (int k = 0; k < chunk.count; ++k) {
        ghost_start = ghost_end;
        ghost_end = vertices[k + 1];
        const Point_2D start = previous_end_xy;
        previous_end_xy = shape_->get_xy(ghost_end);
        visit(start);
      }
    }
  };
  std::vector<int> tails;
#ifndef NDEBUG
  std::vector<Ghost_mark> one_by_one = events;
  std::vector<int> tails_one_by_one;
  count_ghosts(one_by_one, tails_one_by_one, false);
#endif
  count_ghosts(events, tails, true);
#ifndef NDEBUG
  assert(tails == tails_one_by_one);
  for (size_t k = 0; k < events.size(); ++k)
    assert(events[k].before == one_by_one[k].before && events[k].after == one_by_one[k].after);
#endif
  constexpr double infinity = std::numeric_limits<double>::infinity();
  // In event order, a window's tail before the window's first event.
  w = 0;
  const auto add_tails_before = [&](const Point_2D& p) {
    for (; w < windows_.size() && windows_[w].first <= p.y; ++w) {
      if (tails[w] > 0)
        marks_.push_back({Point_2D(-infinity, windows_[w].first), -1, tails[w], 0});
    }
  };
  for (const Ghost_mark& m : events) {
    if (m.before == 0 && m.after == 0) continue;
    add_tails_before(m.key);
    marks_.push_back(m);
  }
  add_tails_before(Point_2D(infinity, infinity));
  // After the last window: the end of the pass counts them.
  if (tails[windows_.size()] > 0) marks_.push_back({Point_2D(infinity, infinity), -1, tails[windows_.size()], 0});
}

// The ghosts' nodes the pass would have made before the event at p (p
// null: all that are left).
void Plane_sweep_cracker_helper::count_ghosts_before_(const Point_2D* p) {
  for (; mark_ < marks_.size() && (!p || compare_positions(marks_[mark_].key, *p) < 0); ++mark_)
    created_ += marks_[mark_].before + marks_[mark_].after;
}

// An event away from every contact: the edges ending here leave the status
// (or the count of unplaced ones), those starting here are counted as the
// nodes the status would make for them, in the order it would make them.
void Plane_sweep_cracker_helper::pass_quietly_(int cluster) {
  const int first = clusters_.get_field(cluster, c_first_edge_);
  if (first == -1) return;
  int e = first;
  do {
    const int node = edges_.get_field(e, e_sweep_node_);
    if (node == -1) {
      pending_edges_.add(e);
    } else if (node <= unplaced_) {
      edges_.set_field(e, e_sweep_node_, -1);
      --unplaced_count_;
    } else {
      sweep_structure_.delete_node(node, -1);
      edges_.set_field(e, e_sweep_node_, -1);
    }
    e = next_edge_(e, cluster);
  } while (e != first);
  while (!pending_edges_.empty()) {
    const int p = pending_edges_.back();
    pending_edges_.resize(pending_edges_.size() - 1);
    if (!is_edge_on_sweep_line_(p)) continue;
    edges_.set_field(p, e_sweep_node_, unplaced_ - created_++);
    unplaced_edges_.push_back(p);
    ++unplaced_count_;
  }
}

// At a contact after a quiet stretch: the unplaced edges get their nodes in
// the order the status would have made them, the other nodes it would have
// made (for edges that ended before) drawn and dropped between them.
void Plane_sweep_cracker_helper::place_unplaced_() {
  std::vector<std::pair<int, int>> order;
  order.reserve(size_t(unplaced_count_));
  for (const int e : unplaced_edges_)
    if (edges_.get_field(e, e_sweep_node_) <= unplaced_)
      order.emplace_back(unplaced_ - edges_.get_field(e, e_sweep_node_), e);
  unplaced_edges_.clear();
  unplaced_count_ = 0;
  std::sort(order.begin(), order.end());
  for (const std::pair<int, int>& o : order) {
    sweep_structure_.skip_priorities(o.first - drawn_);
    drawn_ = std::max(drawn_, o.first);
    // The edges alive where contacts begin are apart from each other (the
    // insertion meets no contact), and each node takes the next priority.
    edges_.set_field(o.second, e_sweep_node_, -1);
    pass_through_ = false;
    --created_;  // counted when it was met; the insertion counts it again
    insert_new_edge_to_sweep_structure_(o.second);
  }
  sweep_structure_.skip_priorities(created_ - drawn_);
  drawn_ = std::max(drawn_, created_);
}

void Plane_sweep_cracker_helper::insert_new_edges_() {
  while (!pending_edges_.empty()) {
    if (pending_edges_.size() > std::max(shape_->get_total_point_count(), 100)) {
      for (const int e : pending_edges_) edges_.set_field(e, e_sweep_node_, -1);
      pending_edges_.clear();
      needs_crack_and_cluster_ = true;
      return;
    }
    const int e = pending_edges_.back();
    pending_edges_.resize(pending_edges_.size() - 1);
    edges_.set_field(e, e_sweep_node_, -1);
    if (is_edge_on_sweep_line_(e)) insert_new_edge_to_sweep_structure_(e);
    pass_through_ = false;  // only the first insertion after a deletion can use the gap
  }
}

bool Plane_sweep_cracker_helper::is_edge_on_sweep_line_(int edge) {
  const int* f = edges_.fields(edge);
  const Point_2D a = position_(f[e_first_]);
  const Point_2D b = position_(f[e_second_]);
  const double dx = a.x - b.x, dy = a.y - b.y;
  if (tolerance_squared_ >= dx * dx + dy * dy) {
    needs_crack_and_cluster_ = true;  // collapsed within the tolerance
    return false;
  }
  // Exactly the edges that span the current sweep position.
  const int sa = sign_against_event_(a);
  const int sb = sign_against_event_(b);
  return sb <= 0 ? sa > 0 : sa <= 0;
}

void Plane_sweep_cracker_helper::insert_new_edge_to_sweep_structure_(int edge) {
  int node;
  if (pass_through_) {
    node = sweep_structure_.add_element_at_position(prev_node_, next_node_, edge, true, true, -1);
    pass_through_ = false;
  } else {
    node = sweep_structure_.add_unique_element(edge, -1);
  }
  if (node == -1) {
    // An exactly coincident edge is already there.
    merge_edges_(sweep_structure_.get_element(sweep_structure_.get_duplicate_element(-1)), edge);
    return;
  }
  edges_.set_field(edge, e_sweep_node_, node);
  if (!windows_.empty()) {
    ++created_;
    ++drawn_;
  }
  if (trace_) {
    const Point_2D& a = position_(edges_.get_field(edge, e_first_));
    const Point_2D& b = position_(edges_.get_field(edge, e_second_));
    trace_->push_back({pass_, a, b, sweep_structure_.get_priority(node)});
  }
  if (sweep_comparator_->intersection_detected()) {
    sweep_comparator_->clear_intersection_detected();
    fix_intersection_(sweep_comparator_->get_last_node(), node);
  }
}

// --- fixing intersections --------------------------------------------------------------

bool Plane_sweep_cracker_helper::check_and_fix_intersection_(int node_a, int node_b) {
  if (!sweep_comparator_->intersection_detected()) {
    sweep_comparator_->set_last_node(node_b);
    const int a = sweep_structure_.get_element(node_a);
    const int b = sweep_structure_.get_element(node_b);
    sweep_comparator_->compare_segments(a, -1, b, -1);
  }
  if (!sweep_comparator_->intersection_detected()) return false;
  sweep_comparator_->clear_intersection_detected();
  fix_intersection_(node_a, node_b);
  return true;
}

void Plane_sweep_cracker_helper::fix_intersection_(int node_a, int node_b) {
  const int ea = sweep_structure_.get_element(node_a);
  const int eb = sweep_structure_.get_element(node_b);
  shape_->query_line_connector(first_vertex_of_edge_(ea), scratch_line_1_);
  shape_->query_line_connector(first_vertex_of_edge_(eb), scratch_line_2_);
  intersector_.push_segment(scratch_line_1_);
  intersector_.push_segment(scratch_line_2_);
  if (intersector_.intersect(tolerance_, true)) needs_crack_and_cluster_ = true;
  if (cuts_nothing(intersector_, 0, scratch_line_1_) && cuts_nothing(intersector_, 1, scratch_line_2_)) {
    // The sweep saw the two meet but the intersector finds no more than
    // what they already share (a parameter along a segment far longer than
    // the other rounds to its end): splitting would queue the same pair
    // again, for ever, so it stays as it is.
    intersector_.clear();
    return;
  }
  changed_ = true;
  split_edge_(ea, eb, -1);
  intersector_.clear();
}

void Plane_sweep_cracker_helper::fix_intersection_point_segment_(int cluster, int node) {
  changed_ = true;
  const int e = sweep_structure_.get_element(node);
  shape_->query_line_connector(first_vertex_of_edge_(e), scratch_line_1_);
  const int w = cluster_vertices_.get_first_element(clusters_.get_field(cluster, c_vertices_));
  intersector_.push_segment(scratch_line_1_);
  shape_->query_point(w, scratch_point_);
  intersector_.intersect(tolerance_, scratch_point_, 0, 1.0, true);
  split_edge_(e, -1, cluster);
  intersector_.clear();
}

void Plane_sweep_cracker_helper::split_edge_(int edge_a, int edge_b, int cluster) {
  disconnect_edge_(edge_a);
  if (edge_b != -1) disconnect_edge_(edge_b);
  process_split_helper_1_(0, edge_a);
  if (edge_b != -1) process_split_helper_1_(1, edge_b);
  if (cluster != -1) {
    // The point moves onto the segment with the vertex made there.
    const Point_2D x = intersector_.get_result_point().get_xy();
    if (!cracker_same_xy(x, position_(cluster))) {
      update_cluster_xy(cluster, x);
      modified_clusters_.add(cluster);
    }
  }
  for (const int c : modified_clusters_) remove_from_event_queue_(c);
  apply_intersector_to_edit_shape_(edges_.get_field(edge_a, e_vertices_), 0);
  if (edge_b != -1) apply_intersector_to_edit_shape_(edges_.get_field(edge_b, e_vertices_), 1);
  create_edges_and_clusters_from_split_edge_(edge_a, 0);
  if (edge_b != -1) create_edges_and_clusters_from_split_edge_(edge_b, 1);
  delete_edge_(edge_a);
  if (edge_b != -1) delete_edge_(edge_b);
  for (int i = 0; i < modified_clusters_.size(); ++i) {
    const int c = modified_clusters_[i];
    // A crossing rounded to a position the pass has left (just below the
    // sweep line, or on it to the left of the event) never becomes an
    // event: its pieces that reach it from behind are looked at no more.
    if (sign_against_event_(position_(c)) < 0) needs_crack_and_cluster_ = true;
    if (clusters_.get_field(c, c_event_node_) == -1) requeue_cluster_(c);
  }
  modified_clusters_.clear();
}

void Plane_sweep_cracker_helper::requeue_cluster_(int cluster) {
  const int v = cluster_vertices_.get_first_element(clusters_.get_field(cluster, c_vertices_));
  // New events go into the tree, unless one is queued at the position.
  int duplicate = array_event_at_(shape_->get_xy(v));
  int node = -1;
  if (duplicate == -1) node = queue_near_event_(v, duplicate);
  if (node == -1 && duplicate == -1) {
    node = event_queue_.add_unique_element(v, -1);
    if (node == -1) duplicate = event_queue_.get_duplicate_element(-1);
  }
  if (node != -1) tree_event_added_(node);
  if (node == -1) {
    const int queued = cluster_of_(event_vertex_(duplicate));
    if (cluster == current_cluster_) requeue_ = true;
    merge_clusters_(queued, cluster);
    return;
  }
  clusters_.set_field(cluster, c_event_node_, node);
  if (cluster == current_cluster_) requeue_ = true;
}

// Most crossings lie just ahead of the event: a position a few events after
// it goes in beside them, into the leaf a search from the root would reach
// (the queue's order is total: the same tree). The node, or -1 with the
// queued node at that position in duplicate, or -1 alone where it lies
// elsewhere.
int Plane_sweep_cracker_helper::queue_near_event_(int vertex, int& duplicate) {
  constexpr int most_steps = 16;
  duplicate = -1;
  if (event_node_ == -1 || is_array_handle_(event_node_) || event_queue_.size(-1) == 0) return -1;
  const Point_2D& p = shape_->get_xy(vertex);
  if (compare_positions(p, event_point_) <= 0) return -1;
  int previous = event_node_;
  int next = event_queue_.get_next(previous);
  for (int step = 0; next != -1; ++step) {
    if (step == most_steps) return -1;
    const int c = compare_positions(p, shape_->get_xy(event_queue_.get_element(next)));
    if (c == 0) {
      duplicate = next;
      return -1;
    }
    if (c < 0) break;
    previous = next;
    next = event_queue_.get_next(next);
  }
  return event_queue_.add_element_at_position(previous, next, vertex, false, false, -1);
}

void Plane_sweep_cracker_helper::remove_from_event_queue_(int cluster) {
  const int node = clusters_.get_field(cluster, c_event_node_);
  if (node == -1) return;
  if (node == event_node_) event_node_ = -1;
  if (is_array_handle_(node)) {
    events_[array_index_(node)].vertex = -1;
  } else {
    if (node == tree_next_) tree_next_ = event_queue_.get_next(node);
    event_queue_.delete_node(node, -1);
  }
  clusters_.set_field(cluster, c_event_node_, -1);
  if (cluster == current_cluster_) requeue_ = true;
}

void Plane_sweep_cracker_helper::get_affected_edges(int cluster) {
  const int first = clusters_.get_field(cluster, c_first_edge_);
  if (first == -1) return;
  int e = first;
  do {
    if (is_node(edges_.get_field(e, e_sweep_node_))) affected_edges_.add(e);
    e = next_edge_(e, cluster);
  } while (e != first);
}

void Plane_sweep_cracker_helper::process_split_helper_1_(int input, int edge) {
  const int count = intersector_.get_result_segment_count(input);
  const Point_2D s0 = intersector_.get_result_segment(input, 0).get_start_xy();
  const Point_2D s1 = intersector_.get_result_segment(input, count - 1).get_end_xy();
  const int ends[2] = {edges_.get_field(edge, e_first_), edges_.get_field(edge, e_second_)};
  const Point_2D* moved_to[2] = {&s0, &s1};
  for (int k = 0; k < 2; ++k) {
    const int c = ends[k];
    const Point_2D& p = position_(c);
    if (cracker_same_xy(*moved_to[k], p)) continue;
    // A moving end drags its edges along, and the split edge spans the
    // sweep position: its other end, or this one, lies at or behind it, so
    // the edge swings through what the pass has left (as do the cluster's
    // other edges in the sweep). Near-level edges closer than the tolerance
    // lie there unsplit (the pass orders them by x; their closeness is the
    // transposed pass's), and a move far below the tolerance can make them
    // cross.
    needs_crack_and_cluster_ = true;
    get_affected_edges(c);
    modified_clusters_.add(c);
  }
  affected_edges_.add(edge);
  for (const int e : affected_edges_) {
    const int node = edges_.get_field(e, e_sweep_node_);
    if (is_node(node)) {
      sweep_structure_.delete_node(node, -1);
      edges_.set_field(e, e_sweep_node_, -1);
    }
    if (e != edge && edges_.get_field(e, e_sweep_node_) != queued_) {
      pending_edges_.add(e);
      edges_.set_field(e, e_sweep_node_, queued_);
    }
  }
  affected_edges_.clear();
}

void Plane_sweep_cracker_helper::update_cluster_xy(int cluster, const Point_2D& p) {
  const int list = clusters_.get_field(cluster, c_vertices_);
  for (int node = cluster_vertices_.get_first(list); node != -1; node = cluster_vertices_.get_next(node)) {
    const int v = cluster_vertices_.get_element(node);
    shape_->set_xy(v, p);
    note_touched_(v);
  }
  if (has_position_(cluster)) copy_position_(cluster);
}

void Plane_sweep_cracker_helper::apply_intersector_to_edit_shape_(int vertex_list, int input) {
  const int first_node = edge_vertices_.get_first(vertex_list);
  const int p = edge_vertices_.get_element(first_node);
  const int ca = cluster_of_(p);
  const int cb = cluster_of_(shape_->get_next_vertex(p));
  const int count = intersector_.get_result_segment_count(input);
  // A split sets the segment's ends and adds count - 1 vertices between.
  const auto note_split = [&](int v) {
    if (!touched_ || count <= 0) return;
    for (int i = 0; i <= count; ++i, v = shape_->get_next_vertex(v)) note_touched_(v);
  };
  shape_->split_segment_(p, intersector_, input, true);
  note_split(p);
  for (int node = edge_vertices_.get_next(first_node); node != -1; node = edge_vertices_.get_next(node)) {
    const int d = edge_vertices_.get_element(node);
    shape_->split_segment_(d, intersector_, input, cluster_of_(d) == ca);
    note_split(d);
  }
  update_cluster_xy(ca, intersector_.get_result_segment(input, 0).get_start_xy());
  update_cluster_xy(cb, intersector_.get_result_segment(input, count - 1).get_end_xy());
}

void Plane_sweep_cracker_helper::create_edges_and_clusters_from_split_edge_(int edge, int input) {
  const int k = intersector_.get_result_segment_count(input);
  const int a = edges_.get_field(edge, e_first_);
  const int b = edges_.get_field(edge, e_second_);
  Dynamic_array<int, 10> chain_edges;
  Dynamic_array<int, 10> chain_clusters;
  for (int j = 0; j < k; ++j) {
    const int e = new_edge_();
    pending_edges_.add(e);
    edges_.set_field(e, e_sweep_node_, queued_);
    chain_edges.add(e);
    if (j + 1 < k) {
      const int c = new_cluster_(-1);
      modified_clusters_.add(c);
      chain_clusters.add(c);
    }
  }
  for (int j = 0; j < k; ++j) {
    attach_edge_(chain_edges[j], j == 0 ? a : chain_clusters[j - 1]);
    attach_edge_(chain_edges[j], j == k - 1 ? b : chain_clusters[j]);
  }
  auto join_cluster = [this](int c, int v) {
    cluster_vertices_.add_element(clusters_.get_field(c, c_vertices_), v);
    shape_->set_user_index(v, cluster_index_, c);
    if (!has_position_(c)) {
      clusters_.set_field(c, c_position_, v);
      copy_position_(c);
    }
  };
  auto join_edge = [this](int e, int v) { edge_vertices_.add_element(edges_.get_field(e, e_vertices_), v); };
  const int list = edges_.get_field(edge, e_vertices_);
  for (int node = edge_vertices_.get_first(list); node != -1; node = edge_vertices_.get_next(node)) {
    const int l = edge_vertices_.get_element(node);
    const bool forward = cluster_of_(l) == a;
    join_edge(chain_edges[forward ? 0 : k - 1], l);
    int v = shape_->get_next_vertex(l);
    for (int j = 0; j + 1 < k; ++j, v = shape_->get_next_vertex(v)) {
      const int c = forward ? j : k - 2 - j;
      join_cluster(chain_clusters[c], v);
      join_edge(chain_edges[forward ? c + 1 : c], v);
    }
  }
}

// --- merging ---------------------------------------------------------------------------

void Plane_sweep_cracker_helper::merge_clusters_(int keep, int gone) {
  remove_from_event_queue_(gone);
  // The event's walk of its edges is over: the edges of a cluster merged
  // into it that waited for that cluster's own event would wait for ever.
  const bool walked = keep == current_cluster_;
  if (gone == current_cluster_) current_cluster_ = keep;
  Dynamic_array<int, 10> remaining;
  const int first = clusters_.get_field(gone, c_first_edge_);
  if (first != -1) {
    int e = first;
    do {
      remaining.add(e);
      e = next_edge_(e, gone);
    } while (e != first);
  }
  for (const int e : remaining) {
    const int other =
        edges_.get_field(e, e_first_) == gone ? edges_.get_field(e, e_second_) : edges_.get_field(e, e_first_);
    if (other == keep) {
      // The edge has collapsed.
      disconnect_edge_(e);
      delete_edge_(e);
      continue;
    }
    disconnect_edge_from_cluster_(e, gone);
    // keep takes gone's place at that end; the edge keeps its direction.
    edges_.set_field(e, edges_.get_field(e, e_first_) == gone ? e_first_ : e_second_, keep);
    insert_into_ring_(e, keep);
    if (walked && edges_.get_field(e, e_sweep_node_) == -1) {
      pending_edges_.add(e);
      edges_.set_field(e, e_sweep_node_, queued_);
    }
  }
  const int gone_list = clusters_.get_field(gone, c_vertices_);
  for (int node = cluster_vertices_.get_first(gone_list); node != -1; node = cluster_vertices_.get_next(node))
    shape_->set_user_index(cluster_vertices_.get_element(node), cluster_index_, keep);
  cluster_vertices_.concatenate_lists(clusters_.get_field(keep, c_vertices_), gone_list);
  if (!has_position_(keep)) {
    clusters_.set_field(keep, c_position_, clusters_.get_field(gone, c_position_));
    copy_position_(keep);
  }
  for (int i = 0; i < modified_clusters_.size(); ++i) {
    if (modified_clusters_[i] == gone) modified_clusters_[i] = keep;
  }
  clusters_.delete_element(gone);
}

void Plane_sweep_cracker_helper::merge_edges_(int keep, int gone) {
  edge_vertices_.concatenate_lists(edges_.get_field(keep, e_vertices_), edges_.get_field(gone, e_vertices_));
  edges_.set_field(gone, e_vertices_, edge_vertices_.create_list());
  const int gone_first = edges_.get_field(gone, e_first_);
  const int gone_second = edges_.get_field(gone, e_second_);
  disconnect_edge_(gone);
  delete_edge_(gone);
  const int keep_first = edges_.get_field(keep, e_first_);
  const int keep_second = edges_.get_field(keep, e_second_);
  const bool same_direction = cracker_same_xy(position_(keep_first), position_(gone_first));
  const int first_pair[2] = {same_direction ? keep_first : keep_second, gone_first};
  int second_pair[2] = {same_direction ? keep_second : keep_first, gone_second};
  if (first_pair[0] != first_pair[1]) {
    merge_clusters_(first_pair[0], first_pair[1]);
    for (int& c : second_pair) {
      if (c == first_pair[1]) c = first_pair[0];
    }
  }
  if (second_pair[0] != second_pair[1]) merge_clusters_(second_pair[0], second_pair[1]);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
