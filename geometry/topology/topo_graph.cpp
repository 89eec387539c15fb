#include "geometry/topology/topo_graph.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "geometry/model/line.h"
#include "geometry/model/point.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/model/segment_buffer.h"
#include "geometry/storage/bucket_sort.h"
#include "geometry/storage/kahan_summator.h"
#include "geometry/storage/scratch_memory.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {
constexpr double nan_ = std::numeric_limits<double>::quiet_NaN();
}  // namespace

Topo_graph::Topo_graph() = default;

Topo_graph::~Topo_graph() { remove_shape(); }

void Topo_graph::set_edit_shape(std::shared_ptr<Edit_shape> shape, Progress_tracker* tracker, bool sweep) {
  set_edit_shape_impl_(std::move(shape), input_mode_plain, nullptr, tracker, sweep);
}

void Topo_graph::set_and_simplify_edit_shape_alternate(std::shared_ptr<Edit_shape> shape, int geometry,
                                                       Progress_tracker* tracker) {
  Dynamic_array<int, 10> geometries;
  geometries.add(geometry);
  const bool sweep = shape->get_geometry_type(geometry) == Geometry::polygon;
  set_edit_shape_impl_(std::move(shape), input_mode_alternate, &geometries, tracker, sweep);
}

void Topo_graph::set_and_simplify_edit_shape_winding(std::shared_ptr<Edit_shape> shape, int geometry,
                                                     Progress_tracker* tracker) {
  Dynamic_array<int, 10> geometries;
  geometries.add(geometry);
  set_edit_shape_impl_(std::move(shape), input_mode_winding, &geometries, tracker, true);
}

void Topo_graph::remove_shape() {
  if (!shape_) return;
  if (geometry_id_index_ != -1) shape_->remove_geometry_user_index(geometry_id_index_);
  if (vertex_to_cluster_index_ != -1) shape_->remove_user_index(vertex_to_cluster_index_);
  if (vertex_to_half_edge_index_ != -1) shape_->remove_user_index(vertex_to_half_edge_index_);
  geometry_id_index_ = vertex_to_cluster_index_ = vertex_to_half_edge_index_ = -1;
  face_parentage_index_ = winding_index_ = alternate_index_ = -1;
  shape_.reset();
  clusters_.delete_all();
  cluster_xy_.clear();
  vertex_nodes_.delete_all();
  half_edges_.delete_all();
  chains_.delete_all();
  half_edge_indices_.clear();
  cluster_indices_.clear();
  chain_indices_.clear();
  chain_areas_.reset();
  chain_perimeters_.reset();
  ranks_.clear();
  origins_by_rank_.clear();
  first_cluster_ = last_cluster_ = -1;
  exterior_chain_ = newest_chain_ = -1;
  next_free_id_ = -1;
  vertex_count_ = 0;
  isolated_clusters_ = 0;
}

void Topo_graph::set_edit_shape_impl_(std::shared_ptr<Edit_shape> shape, Enum_input_mode mode,
                                      const Dynamic_array<int, 10>* geometries, Progress_tracker* tracker, bool sweep) {
  remove_shape();
  sweep_requested_ = sweep;
  shape_ = std::move(shape);
  Edit_shape& s = *shape_;
  assert(s.check_invariants_());

  Dynamic_array<int, 10> order;
  if (geometries) {
    order.add_all(*geometries);
  } else {
    for (int g = s.get_first_geometry(); g != -1; g = s.get_next_geometry(g)) order.add(g);
  }
  // The top bit marks polygon edges, so 31 geometries is the most the
  // parentage can tell apart.
  if (order.size() > 31) {
    shape_.reset();
    throw std::invalid_argument("");
  }

  geometry_id_index_ = s.create_geometry_user_index();
  // Counted as the gather below counts them: the sorted records are
  // written in place.
  int point_count = 0;
  for (int g : order) {
    for (int p = s.get_first_path(g); p != -1; p = s.get_next_path(p)) point_count += s.get_path_size(p);
  }
  // Each vertex is read once, in path order, where the shape's records lie
  // near each other: its position, row, path and geometry, and which vertex
  // (by its place here) follows it. The sort and every later pass read these
  // instead of the shape's records, which the order by position scatters.
  std::vector<Vertex_key> keys;
  keys.reserve(size_t(point_count));
  // The rows apart from the keys: the pass that indexes the clusters by row
  // then reads four bytes a vertex, not every key's line.
  Scratch_vector<int> rows;
  rows.reserve(size_t(point_count));
  constexpr size_t sorted_align = 32;
  static_assert(sizeof(Sorted_vertex) == sorted_align, "a record to half a cache line");
  Unfilled_scratch<Sorted_vertex> sorted_block = unfilled_scratch<Sorted_vertex>(size_t(point_count) + 1);
  Sorted_vertex* const sorted = reinterpret_cast<Sorted_vertex*>(
      (reinterpret_cast<std::uintptr_t>(sorted_block.data()) + sorted_align - 1) & ~std::uintptr_t(sorted_align - 1));
  origins_by_rank_.reserve(2 * size_t(point_count));
  // Each geometry's first place in path order and its slot: a geometry
  // listed twice takes its first place, as a search of the list would.
  Dynamic_array<int, 10> geometry_first, slot_of;
  int id = 1;
  int segment_path_count = 0;
  for (int k = 0; k < order.size(); ++k) {
    const int g = order[k];
    s.set_geometry_user_index(g, geometry_id_index_, id);
    id = int(unsigned(id) << 1);
    if (!Geometry::is_point_like(s.get_geometry_type(g))) segment_path_count += s.get_path_count(g);
    int slot = 0;
    while (order[slot] != g) ++slot;
    geometry_first.add(int(keys.size()));
    slot_of.add(slot);
    for (int p = s.get_first_path(g); p != -1; p = s.get_next_path(p)) {
      const int first = int(keys.size());
      const int n = s.get_path_size(p);
      const int first_vertex = s.get_first_vertex(p);
      int v = first_vertex;
      for (int i = 0; i < n; ++i, v = s.get_next_vertex(v)) {
        // The origins of the half-edges of ranks 2 × place and, for the
        // vertex before, 2 × place + 1.
        origins_by_rank_.push_back(v);
        origins_by_rank_.push_back(-1);
        if (i > 0) origins_by_rank_[origins_by_rank_.size() - 3] = v;
        // Field by field from locals: a key built whole aside and copied in,
        // or one field read back from the other, would wait for its stores.
        const Point_2D xy = s.get_xy(v);
        rows.push_back(s.get_vertex_index(v));
        Vertex_key& key = keys.emplace_back();
        key.xy = xy;
        key.next = first + i + 1;
        Sorted_vertex& vertex = sorted[first + i];
        vertex.x = xy.x;
        vertex.y = xy.y;
        vertex.path = p;
        vertex.place = first + i;
        vertex.vertex = v;
        vertex.next = first + i + 1;
      }
      if (n > 0 && s.is_closed_path(p)) {
        keys.back().next = sorted[first + n - 1].next = first;
        origins_by_rank_.back() = first_vertex;
      } else if (n > 0) {
        keys.back().next = sorted[first + n - 1].next = -1;
      }
    }
  }
  next_free_id_ = id;
  vertex_count_ = int(keys.size());
  assert(vertex_count_ == point_count);
  geometry_first.add(vertex_count_);
  // The slot of the geometry a place lies in, without a branch: the
  // geometries of vertices side by side by position alternate at random.
  const auto slot_of_place = [&geometry_first, &slot_of](int place) {
    int k = 0;
    for (int j = 1; j < slot_of.size(); ++j) k += place >= geometry_first[j] ? 1 : 0;
    return slot_of[k];
  };

  // Sorted as Edit_shape::sort_vertices_simple_by_y_ sorts the vertices:
  // the same buckets, and the same comparison sort given the same answers,
  // so ties between vertices of one path at one position come out alike too.
  Bucket_sort::sort_records(
      sorted, vertex_count_, [](const Sorted_vertex& v) { return v.y; },
      [](const Sorted_vertex& a, const Sorted_vertex& b) {
        return Edit_shape::precedes_by_y(Point_2D(a.x, a.y), a.path, Point_2D(b.x, b.y), b.path);
      });
  Dynamic_array<int, 10> vertices;
  vertices.reserve(vertex_count_);

  // A node per vertex for its cluster's list, and one per half-edge pair
  // (at most one a vertex): the pool never grows, which would copy it.
  vertex_nodes_.set_capacity(int(std::min<long long>(2LL * vertex_count_, INT_MAX / 2)));
  geometry_progress(tracker);
  clusters_.set_capacity(vertex_count_ + 10);
  cluster_xy_.reserve(size_t(vertex_count_));
  half_edges_.set_capacity(2 * vertex_count_ + 32);
  chains_.set_capacity(std::max(32, segment_path_count));

  vertex_to_cluster_index_ = s.create_user_index();
  vertex_to_half_edge_index_ = s.create_user_index();
  // Each vertex's geometry (its place in order), cluster and the cluster of
  // the vertex after it, by its place in vertices, for the half-edges.
  // Both are written in full below, so neither is filled first.
  Unfilled_scratch<Vertex_place> places = unfilled_scratch<Vertex_place>(size_t(vertex_count_));
  Unfilled_scratch<int> cluster_of = unfilled_scratch<int>(size_t(vertex_count_));  // by place in path order
  Outgoing outgoing;
  // xy is the first position of the run, last its last (equal, but for the
  // sign of a zero).
  for (int i = 0; i < vertex_count_;) {
    const double x = sorted[i].x, y = sorted[i].y;
    int end = i + 1;
    // NaN never equals anything, so each NaN vertex is a cluster of its own.
    for (; end < vertex_count_; ++end) {
      const Sorted_vertex& next = sorted[end];
      if (!(next.x == x && next.y == y)) break;
    }
    // Read again from the record, not kept aside: a copy stored in halves
    // and read back whole would wait for every store before it.
    const Sorted_vertex& tail = sorted[end - 1];
    const int cluster = new_cluster_();
    assert(clusters_.element_to_index(cluster) == int(cluster_xy_.size()));
    cluster_xy_.emplace_back(tail.x, tail.y);  // the head of its vertex list, as listed below
    const Point_2D last = cluster_xy_.back();
    const int position = int(cluster_xy_.size()) - 1;
    int list = -1, parentage = 0;
    for (int k = i; k < end; ++k) {
      const Sorted_vertex& vertex = sorted[k];
      const int slot = slot_of_place(vertex.place);
      cluster_of[vertex.place] = cluster;
      vertices.add(vertex.vertex);
      const int node = vertex_nodes_.new_element();
      vertex_nodes_.set_field(node, 0, vertex.vertex);
      vertex_nodes_.set_field(node, 1, list);
      list = node;
      // The next vertex's place in path order, made its cluster below.
      Vertex_place& place = places[k];  // places follow the sorted order
      place.slot = slot;
      place.position = position;
      place.next_cluster = vertex.next;
      place.path_place = vertex.place;
      parentage |= 1 << slot;  // the ids given above
      // The key takes the cluster's position, which the half-edges' ends
      // have. The last key of the run has it already, and left as it is its
      // line need not be written back.
      if (k != end - 1) keys[size_t(vertex.place)].xy = last;
    }
    clusters_.set_field(cluster, c_vertex_list_, list);
    clusters_.set_field(cluster, c_parentage_, parentage);
    i = end;
  }
  sorted_block = Unfilled_scratch<Sorted_vertex>();
  for (Vertex_place& place : places) {
    if (place.next_cluster != -1) place.next_cluster = cluster_of[place.next_cluster];
  }
  // By row, in path order. (A shape without vertices has no rows.)
  if (vertex_count_ > 0) {
    Attribute_stream_of_int32& clusters_by_row = s.get_user_index_rows(vertex_to_cluster_index_);
    for (int i = 0; i < vertex_count_; ++i) clusters_by_row.write(rows[i], cluster_of[i]);
  }
  Scratch_vector<int>().swap(rows);
  if (sweep_requested_)
    outgoing.ends = std::move(keys);
  else
    std::vector<Vertex_key>().swap(keys);
  cluster_of = Unfilled_scratch<int>();
  geometry_progress(tracker);

  face_parentage_index_ = create_user_index_for_half_edges();
  if (mode == input_mode_winding) winding_index_ = create_user_index_for_half_edges();
  if (mode == input_mode_alternate) alternate_index_ = create_user_index_for_half_edges();

  std::vector<int> types;
  for (int g : order) types.push_back(s.get_geometry_type(g));
  create_half_edges_(mode, vertices, places, types, outgoing);
  assert(check_invariants_(false));
  sort_half_edges_by_angle_(mode, outgoing);
  assert(check_invariants_(true));
  build_chains_(outgoing);
  assert(check_invariants_(true));
  ranks_ = std::move(outgoing.ranks);

  if (sweep_requested_) set_parentage_(mode, tracker);
  delete_user_index_for_half_edges(face_parentage_index_);
  face_parentage_index_ = -1;
  simplify_(mode);
  assert(check_invariants_(true));
}

bool Topo_graph::check_invariants_(bool linked) const {
  const int bound = half_edges_.size() + 1;  // no rotation is longer
  int previous = -1;
  for (int c = first_cluster_; c != -1; previous = c, c = get_next_cluster(c)) {
    if (get_prev_cluster(c) != previous || get_cluster_vertex_iterator(c) == -1) return false;
    const int first = get_cluster_half_edge(c);
    if (first == -1 || !linked) continue;
    int h = first;
    for (int n = 0;; ++n) {
      const int t = get_half_edge_twin(h);
      if (n > bound || get_half_edge_origin(h) != c || t == h || get_half_edge_twin(t) != h) return false;
      const int next = get_half_edge_next(h);
      if (get_half_edge_prev(next) != h || get_half_edge_next(get_half_edge_prev(h)) != h) return false;
      if (get_half_edge_origin(next) != get_half_edge_origin(t) || get_half_edge_chain(next) != get_half_edge_chain(h))
        return false;
      h = get_half_edge_next(t);
      if (h == first) break;
    }
  }
  if (previous != last_cluster_) return false;
  for (int ch = exterior_chain_, n = 0; ch != -1; ch = get_next_chain(ch), ++n) {
    if (n > chains_.size()) return false;
    const int h = get_chain_half_edge(ch);
    if (h != -1 && get_half_edge_chain(h) != ch) return false;
  }
  return true;
}

inline int Topo_graph::new_cluster_() {
  const int c = clusters_.new_element();
  clusters_.set_field(c, c_parentage_, 0);
  clusters_.set_field(c, c_prev_, last_cluster_);
  if (last_cluster_ != -1)
    clusters_.set_field(last_cluster_, c_next_, c);
  else
    first_cluster_ = c;
  last_cluster_ = c;
  return c;
}

inline int Topo_graph::new_half_edge_pair_(int origin, int end) {
  const int e = half_edges_.new_element();
  const int t = half_edges_.new_element();
  half_edges_.set_field(e, h_origin_, origin);
  half_edges_.set_field(t, h_origin_, end);
  half_edges_.set_field(e, h_twin_, t);
  half_edges_.set_field(t, h_twin_, e);
  half_edges_.set_field(e, h_chain_, 0);
  half_edges_.set_field(t, h_chain_, 0);
  return e;
}

int Topo_graph::new_chain_() {
  const int ch = chains_.new_element();
  chains_.set_field(ch, ch_parentage_, 0);
  chains_.set_field(ch, ch_earlier_, newest_chain_);
  if (newest_chain_ != -1) chains_.set_field(newest_chain_, ch_later_, ch);
  newest_chain_ = ch;
  return ch;
}

int Topo_graph::delete_chain_(int chain) {
  const int earlier = chains_.get_field(chain, ch_earlier_);
  const int later = chains_.get_field(chain, ch_later_);
  if (earlier != -1) chains_.set_field(earlier, ch_later_, later);
  if (later != -1) chains_.set_field(later, ch_earlier_, earlier);
  if (newest_chain_ == chain) newest_chain_ = earlier;
  if (exterior_chain_ == chain) exterior_chain_ = earlier;
  chains_.delete_element(chain);
  return earlier;
}

void Topo_graph::create_half_edges_(Enum_input_mode mode, const Dynamic_array<int, 10>& vertices,
                                    const Unfilled_scratch<Vertex_place>& places, const std::vector<int>& types,
                                    Outgoing& outgoing) {
  // Each pair made, by its two half-edges and their origins' positions: at
  // most one a vertex.
  struct Pair {
    int e, t, from, to;
  };
  Unfilled_scratch<Pair> pairs = unfilled_scratch<Pair>(size_t(vertices.size()));
  int pair_count = 0;
  std::vector<int>& begin = outgoing.begin;
  begin.assign(cluster_xy_.size() + 1, 0);
  outgoing.ranks.assign(size_t(half_edges_.capacity()), -1);
  // The indices are as long as the pool's capacity, which holds a pair per
  // vertex: the values are written in place.
  std::vector<int>& face_parentage = *half_edge_indices_[face_parentage_index_];
  std::vector<int>* const counts = mode == input_mode_winding     ? half_edge_indices_[winding_index_].get()
                                   : mode == input_mode_alternate ? half_edge_indices_[alternate_index_].get()
                                                                  : nullptr;
  auto set = [](std::vector<int>& values, int position, int value) {
    if (size_t(position) >= values.size()) values.resize(size_t(position) + 1, -1);
    values[size_t(position)] = value;
  };
  for (int i = 0; i < vertices.size(); ++i) {
    const Vertex_place place = places[i];
    const int type = types[size_t(place.slot)];
    if (!Geometry::is_multi_path(type)) continue;
    const int v = vertices[i];
    const int from = clusters_.index_to_element(place.position), to = place.next_cluster;
    if (to == -1) continue;
    // A zero-length segment would make a loop that the angle sort would merge
    // with its own twin; it bounds no face, so it is left out.
    if (from == to) continue;
    half_edges_.prefetch_for_writing(half_edges_.positions() + 32);
    const int e = new_half_edge_pair_(from, to);
    const int t = get_half_edge_twin(e);
    const int node = vertex_nodes_.new_element();
    vertex_nodes_.set_field(node, 0, v);
    half_edges_.set_field(e, h_vertex_list_, node);
    const int to_position = clusters_.element_to_index(to);
    pairs[pair_count++] = {e, t, place.position, to_position};
    ++begin[size_t(place.position) + 1];
    ++begin[size_t(to_position) + 1];

    const int id = 1 << place.slot;
    const bool polygon = type == Geometry::polygon;
    const int pe = half_edges_.element_to_index(e), pt = half_edges_.element_to_index(t);
    if (size_t(pt) >= outgoing.ranks.size()) outgoing.ranks.resize(size_t(pt) + 1, -1);
    outgoing.ranks[size_t(pe)] = 2 * place.path_place;
    outgoing.ranks[size_t(pt)] = 2 * place.path_place + 1;
    set(face_parentage, pt, 0);
    set(face_parentage, pe, mode == input_mode_plain && polygon ? id : 0);
    if (mode == input_mode_winding) {
      // The positions of the two clusters equal the vertices' (the sign of a
      // zero aside, which no comparison here sees).
      const Point_2D& a = cluster_xy_[size_t(place.position)];
      const Point_2D& b = cluster_xy_[size_t(to_position)];
      const bool up = b.y > a.y || (b.y == a.y && b.x > a.x);
      set(*counts, pe, up ? 1 : 0);
      set(*counts, pt, up ? 0 : -1);
    } else if (mode == input_mode_alternate) {
      set(*counts, pe, 1);
      set(*counts, pt, 1);
    }
    const int parentage = int(unsigned(id) | (polygon ? polygon_edge_flag_ : 0u));
    half_edges_.set_field(e, h_parentage_, parentage);
    half_edges_.set_field(t, h_parentage_, parentage);
  }
  for (size_t p = 1; p < begin.size(); ++p) begin[p] += begin[p - 1];
  Unfilled_scratch<int> next_slot = unfilled_scratch<int>(begin.size() - 1);
  std::copy(begin.begin(), begin.end() - 1, next_slot.begin());
  outgoing.edges = unfilled_scratch<int>(2 * size_t(pair_count));
  outgoing.edge_ends = unfilled_scratch<int>(2 * size_t(pair_count));
  for (int k = 0; k < pair_count; ++k) {
    const Pair& pair = pairs[k];
    const int from_slot = next_slot[pair.from]++;
    const int to_slot = next_slot[pair.to]++;
    outgoing.edges[from_slot] = pair.e;
    outgoing.edge_ends[from_slot] = pair.to;
    outgoing.edges[to_slot] = pair.t;
    outgoing.edge_ends[to_slot] = pair.from;
  }
}

int Topo_graph::compare_edge_angles_(int a, int b) const {
  if (a == b) return 0;
  Point_2D end_a, end_b, origin;
  get_half_edge_to_xy(a, end_a);
  get_half_edge_to_xy(b, end_b);
  get_half_edge_from_xy(a, origin);
  return compare_angles_(origin, end_a, end_b);
}

int Topo_graph::compare_angles_(const Point_2D& origin, const Point_2D& end_a, const Point_2D& end_b) {
  if (end_a.x == end_b.x && end_a.y == end_b.y) return 0;
  return Point_2D::compare_vectors(Point_2D(end_a.x - origin.x, end_a.y - origin.y),
                                   Point_2D(end_b.x - origin.x, end_b.y - origin.y));
}

void Topo_graph::merge_vertex_lists_of_edges_(int into, int from) {
  const int head = get_half_edge_vertex_iterator(from);
  if (head == -1) return;
  int tail = head;
  while (increment_vertex_iterator(tail) != -1) tail = increment_vertex_iterator(tail);
  vertex_nodes_.set_field(tail, 1, get_half_edge_vertex_iterator(into));
  half_edges_.set_field(into, h_vertex_list_, head);
  half_edges_.set_field(from, h_vertex_list_, -1);
}

void Topo_graph::update_origin_vertices_(int h, const std::vector<int>& ranks) {
  const int t = get_half_edge_twin(h);
  const int from_h = get_half_edge_vertex_iterator(h), from_t = get_half_edge_vertex_iterator(t);
  // An edge keeps a segment on one side at least.
  const int v = from_h != -1 ? get_vertex_from_vertex_iterator(from_h) : -1;
  const int w = from_t != -1 ? get_vertex_from_vertex_iterator(from_t) : -1;
  origins_by_rank_[size_t(ranks[size_t(half_edges_.element_to_index(h))])] = v != -1 ? v : shape_->get_next_vertex(w);
  origins_by_rank_[size_t(ranks[size_t(half_edges_.element_to_index(t))])] = w != -1 ? w : shape_->get_next_vertex(v);
}

void Topo_graph::update_vertex_to_half_edge_connection_(int h, bool set) {
  const int t = get_half_edge_twin(h);
  if (!set) {
    // A vertex's half-edge is set only where edges were merged, which left
    // two vertices or more on the two lists, and a vertex keeps to its
    // edge: on an edge of one vertex it was never set, and reading it, far
    // apart in the shape, is spared.
    const int from_h = get_half_edge_vertex_iterator(h), from_t = get_half_edge_vertex_iterator(t);
    const int only = from_h == -1 ? from_t : from_t == -1 ? from_h : -1;
    if (only != -1 && increment_vertex_iterator(only) == -1) return;
  }
  for (int x : {h, t}) {
    for (int node = get_half_edge_vertex_iterator(x); node != -1; node = increment_vertex_iterator(node)) {
      const int v = get_vertex_from_vertex_iterator(node);
      // Most vertices were never set: clearing them would change nothing.
      if (set || get_half_edge_from_vertex(v) != -1)
        shape_->set_user_index(v, vertex_to_half_edge_index_, set ? x : -1);
    }
  }
}

void Topo_graph::remove_duplicate_edge_(int h, int linked_clusters, Outgoing& outgoing) {
  const int t = get_half_edge_twin(h);
  const int end = get_half_edge_origin(t);
  const int position = clusters_.element_to_index(end);
  if (position < linked_clusters) {
    unlink_twin_at_end_(h);
  } else {
    for (int i = outgoing.begin[size_t(position)];; ++i) {
      if (outgoing.edges[i] == t) {
        outgoing.edges[i] = -1;
        break;
      }
    }
  }
  outgoing.ranks[size_t(half_edges_.element_to_index(h))] = -1;
  outgoing.ranks[size_t(half_edges_.element_to_index(t))] = -1;
  half_edges_.delete_element(h);
  half_edges_.delete_element(t);
}

void Topo_graph::sort_half_edges_by_angle_(Enum_input_mode mode, Outgoing& outgoing) {
  Dynamic_array<int, 10> edges;
  int position = 0;
  for (int cluster = first_cluster_; cluster != -1; cluster = get_next_cluster(cluster), ++position) {
    const int first = outgoing.begin[size_t(position)], last = outgoing.begin[size_t(position) + 1];
    if (last - first != 2) outgoing.turns += last - first;
    // Most clusters are the inner vertices of a ring: two half-edges, to
    // two other clusters, linked as below without the list. Their ends and
    // twins are known without reading their records, which lie far apart.
    if (last - first == 2) {
      int a = outgoing.edges[first], b = outgoing.edges[first + 1];
      const int to_a = outgoing.edge_ends[first], to_b = outgoing.edge_ends[first + 1];
      if (a != -1 && b != -1 && to_a != to_b) {
        assert(clusters_.element_to_index(cluster) == position && clusters_.index_to_element(to_a) == get_half_edge_to(a) &&
               clusters_.index_to_element(to_b) == get_half_edge_to(b));
        // Each one's twin leads to the other, whichever comes first: the
        // angles choose only the cluster's half-edge, taken without a
        // branch, which would go either way at random.
        const int ta = twin_as_made_(a), tb = twin_as_made_(b);
        half_edges_.set_field(ta, h_next_, b);
        half_edges_.set_field(b, h_prev_, ta);
        half_edges_.set_field(tb, h_next_, a);
        half_edges_.set_field(a, h_prev_, tb);
        const bool b_first =
            compare_angles_(cluster_xy_[size_t(position)], cluster_xy_[size_t(to_a)], cluster_xy_[size_t(to_b)]) > 0;
        clusters_.set_field(cluster, c_half_edge_, b_first ? b : a);
        continue;
      }
    }
    edges.clear();
    for (int i = first; i < last; ++i) {
      const int h = outgoing.edges[i];
      if (h != -1) edges.add(h);
    }
    if (edges.size() == 0) {
      ++isolated_clusters_;
      continue;
    }

    // One half-edge, or two to different clusters, need no merging: only the
    // first (the least angle) is to choose.
    if (edges.size() == 1 || (edges.size() == 2 && get_half_edge_to(edges[0]) != get_half_edge_to(edges[1]))) {
      if (edges.size() == 2 && compare_edge_angles_(edges[0], edges[1]) > 0) std::swap(edges[0], edges[1]);
      link_rotation_(cluster, edges, edges.size());
      continue;
    }
    if (edges.size() == 2) {
      if (compare_edge_angles_(edges[0], edges[1]) > 0) std::swap(edges[0], edges[1]);
    } else {
      std::sort(edges.begin(), edges.end(), TopoGraphAngleComparer(*this));
      edges.add(edges[0]);
    }

    int k = edges[0];
    bool merged = false;
    for (int i = 1; i < edges.size(); ++i) {
      const int e = edges[i];
      if (e != k && get_half_edge_to(e) == get_half_edge_to(k)) {
        const int tk = get_half_edge_twin(k), te = get_half_edge_twin(e);
        switch (mode) {
          case input_mode_plain: {
            const int parentage = get_half_edge_parentage(k) | get_half_edge_parentage(e);
            half_edges_.set_field(k, h_parentage_, parentage);
            half_edges_.set_field(tk, h_parentage_, parentage);
            set_half_edge_user_index(k, face_parentage_index_,
                                     get_half_edge_user_index(k, face_parentage_index_) |
                                         get_half_edge_user_index(e, face_parentage_index_));
            set_half_edge_user_index(tk, face_parentage_index_,
                                     get_half_edge_user_index(tk, face_parentage_index_) |
                                         get_half_edge_user_index(te, face_parentage_index_));
            break;
          }
          case input_mode_winding:
          case input_mode_alternate: {
            const int index = mode == input_mode_winding ? winding_index_ : alternate_index_;
            set_half_edge_user_index(k, index, get_half_edge_user_index(k, index) + get_half_edge_user_index(e, index));
            set_half_edge_user_index(tk, index,
                                     get_half_edge_user_index(tk, index) + get_half_edge_user_index(te, index));
            break;
          }
        }
        merge_vertex_lists_of_edges_(k, e);
        merge_vertex_lists_of_edges_(tk, te);
        update_origin_vertices_(k, outgoing.ranks);
        remove_duplicate_edge_(e, position, outgoing);
        edges[i] = -1;
        if (e == edges[0]) edges[0] = -1;
        merged = true;
      } else if (e != -1 && e != k) {
        if (merged) update_vertex_to_half_edge_connection_(k, true);
        k = e;
        merged = false;
      }
    }
    if (merged) update_vertex_to_half_edge_connection_(k, true);

    // The repeated first entry is skipped.
    link_rotation_(cluster, edges, edges.size() > 2 ? edges.size() - 1 : edges.size());
  }
}

void Topo_graph::link_rotation_(int cluster, const Dynamic_array<int, 10>& edges, int count) {
  int head = -1, previous = -1;
  for (int i = 0; i < count; ++i) {
    const int e = edges[i];
    if (e == -1) continue;
    if (head == -1) {
      head = e;
    } else {
      half_edges_.set_field(get_half_edge_twin(previous), h_next_, e);
      half_edges_.set_field(e, h_prev_, get_half_edge_twin(previous));
    }
    previous = e;
  }
  half_edges_.set_field(get_half_edge_twin(previous), h_next_, head);
  half_edges_.set_field(head, h_prev_, get_half_edge_twin(previous));
  clusters_.set_field(cluster, c_half_edge_, head);
}

void Topo_graph::build_chains_(const Outgoing& outgoing) {
  newest_chain_ = -1;
  // The parentage to settle reads the area of nearly every chain: each is
  // summed here from its cycle.
  std::vector<double> areas;
  // A cycle mostly runs along a path, turning off it only at clusters of
  // another degree than two.
  if (first_cluster_ != -1 && outgoing.turns < half_edges_.size() / 16) {
    build_chains_by_rank_(outgoing, areas);
    assert(chains_as_walked_(areas));
  } else if (first_cluster_ != -1) {
    build_chains_by_position_(areas);
  }
  exterior_chain_ = new_chain_();
  const int count = chains_.size();
  chain_areas_ = std::make_shared<Attribute_stream_of_dbl>(count, nan_);
  chain_perimeters_ = std::make_shared<Attribute_stream_of_dbl>(count, nan_);
  for (size_t i = 0; i < areas.size(); ++i) chain_areas_->write(int(i), areas[i]);
  set_chain_area_(exterior_chain_, std::numeric_limits<double>::infinity());
  set_chain_perimeter_(exterior_chain_, std::numeric_limits<double>::infinity());
}

void Topo_graph::build_chains_by_position_(std::vector<double>& areas) {
  // The cycles run all over the half-edges' records; they are walked on a
  // copy of the next links by position, a int where a record takes a
  // cache line's half, which the caches hold far better. Freed records'
  // entries are never followed.
  const int positions = half_edges_.positions();
  std::vector<int> next_of(size_t(positions), 0);
  for (int p = 0; p < positions; ++p) {
    // A freed record may hold no link (-1): position 0 stands in.
    const int next = get_half_edge_next(half_edges_.index_to_element(p));
    next_of[size_t(p)] = next > 0 ? half_edges_.element_to_index(next) : 0;
  }
  const std::vector<int>& face_parentage = *half_edge_indices_[face_parentage_index_];
  // Half-edges are made with chain 0, which no chain handle is.
  for (int cluster = first_cluster_; cluster != -1; cluster = get_next_cluster(cluster)) {
    const int first = get_cluster_half_edge(cluster);
    if (first == -1) continue;
    int h = first;
    do {
      if (get_half_edge_chain(h) == 0) {
        const int chain = new_chain_();
        chains_.set_field(chain, ch_half_edge_, h);
        int parentage = 0, x = h;
        cycle_.clear();
        do {
          half_edges_.set_field(x, h_chain_, chain);
          const size_t position = size_t(half_edges_.element_to_index(x));
          parentage |= position < face_parentage.size() ? face_parentage[position] : -1;
          cycle_.push_back(x);
          x = half_edges_.index_to_element(next_of[position]);
        } while (x != h);
        chains_.set_field(chain, ch_parentage_, parentage);
        if (sweep_requested_) {
          assert(chains_.element_to_index(chain) == int(areas.size()));
          areas.push_back(cycle_area_(chain));
        }
      }
      h = get_half_edge_next(get_half_edge_twin(h));
    } while (h != first);
  }
}

bool Topo_graph::chains_as_walked_(const std::vector<double>& areas) {
  int made = 0;
  for (int cluster = first_cluster_; cluster != -1; cluster = get_next_cluster(cluster)) {
    const int first = get_cluster_half_edge(cluster);
    if (first == -1) continue;
    int h = first;
    do {
      const int chain = get_half_edge_chain(h);
      const int index = chains_.element_to_index(chain);
      if (index > made) return false;  // met out of order
      if (index == made) {
        ++made;
        if (get_chain_half_edge(chain) != h) return false;
        int parentage = 0, x = h;
        cycle_.clear();
        do {
          if (get_half_edge_chain(x) != chain) return false;
          const size_t position = size_t(half_edges_.element_to_index(x));
          const std::vector<int>& face_parentage = *half_edge_indices_[face_parentage_index_];
          parentage |= position < face_parentage.size() ? face_parentage[position] : -1;
          cycle_.push_back(x);
          x = get_half_edge_next(x);
        } while (x != h);
        if (parentage != get_chain_parentage(chain)) return false;
        // Bit for bit, NaN included.
        const double area = sweep_requested_ ? cycle_area_(chain) : 0.0;
        if (sweep_requested_ && std::memcmp(&area, &areas[size_t(index)], sizeof area) != 0) return false;
      }
      h = get_half_edge_next(get_half_edge_twin(h));
    } while (h != first);
  }
  return made == chains_.size();
}

void Topo_graph::build_chains_by_rank_(const Outgoing& outgoing, std::vector<double>& areas) {
  // Following next links from record to record waits on a far load at every
  // step, as the records lie in the order of the vertices by position. In
  // the ranks' space, a cycle's next half-edge mostly lies beside it: the
  // cycles are walked there, on what one pass over the records gathers (its
  // loads wait on nothing). The chains are then made in the order the walk
  // over the clusters' rotations first meets their cycles, each from the
  // half-edge it meets, with its cycle's parentage, and its area summed in
  // cycle order from that half-edge over the half-edges whose twin lies in
  // another cycle, as the walk by position does.
  const std::vector<int>& ranks = outgoing.ranks;
  const int positions = half_edges_.positions();
  const size_t rank_count = size_t(2 * vertex_count_);
  const std::vector<int>& face_parentage = *half_edge_indices_[face_parentage_index_];
  struct Step {
    int next = -1;  // the rank of the next half-edge of the cycle (-1: no half-edge)
    int value = 0;  // its face parentage, then its cycle
  };
  std::vector<Step> steps(rank_count);
  // The rank after x in its cycle. Along a path it is x + 2 (x - 2 for the
  // twins, which run back): taken as a guess that a branch confirms, the
  // walks go on before each step's load is in. The empty asm hides that
  // the guess equals the loaded rank, which the compiler would return
  // instead, or pick by a conditional move: either waits for the load.
  const auto next_rank = [&steps](size_t x) {
    const size_t next = size_t(steps[x].next);
    size_t along = (x & 1) != 0 ? x - 2 : x + 2;
    if (next != along) return next;
    asm volatile("" : "+r"(along));
    return along;
  };
  for (int p = 0; p < positions; ++p) {
    const int r = ranks[size_t(p)];
    if (r < 0) continue;  // a freed record
    const int h = half_edges_.index_to_element(p);
    steps[size_t(r)] = {ranks[size_t(half_edges_.element_to_index(get_half_edge_next(h)))],
                        size_t(p) < face_parentage.size() ? face_parentage[size_t(p)] : -1};
  }
  // Each cycle is walked from its least rank, and its ranks' parentage
  // becomes the cycle's number.
  std::vector<char> walked(rank_count, 0);
  std::vector<int> cycle_parentage;
  for (size_t r = 0; r < rank_count; ++r) {
    if (steps[r].next == -1 || walked[r] != 0) continue;
    const int cycle = int(cycle_parentage.size());
    int parentage = 0;
    size_t x = r;
    do {
      Step& step = steps[x];
      walked[x] = 1;
      parentage |= step.value;
      step.value = cycle;
      x = next_rank(x);
    } while (x != r);
    cycle_parentage.push_back(parentage);
  }
  std::vector<int> chain_of(cycle_parentage.size(), 0);  // 0: no chain yet
  // The cycle and rank each chain's area is summed from, by chain position.
  std::vector<std::pair<int, int>> area_starts;
  // The walk makes nothing more once every cycle has its chain.
  size_t unmet = cycle_parentage.size();
  for (int cluster = first_cluster_; cluster != -1 && unmet > 0; cluster = get_next_cluster(cluster)) {
    const int first = get_cluster_half_edge(cluster);
    if (first == -1) continue;
    int h = first;
    do {
      const int r = ranks[size_t(half_edges_.element_to_index(h))];
      const int cycle = steps[size_t(r)].value;
      if (chain_of[size_t(cycle)] == 0) {
        const int chain = new_chain_();
        chain_of[size_t(cycle)] = chain;
        --unmet;
        chains_.set_field(chain, ch_half_edge_, h);
        chains_.set_field(chain, ch_parentage_, cycle_parentage[size_t(cycle)]);
        if (sweep_requested_) {
          assert(chains_.element_to_index(chain) == int(area_starts.size()));
          area_starts.emplace_back(cycle, r);
        }
      }
      h = get_half_edge_next(get_half_edge_twin(h));
    } while (h != first);
  }
  for (int p = 0; p < positions; ++p) {
    const int r = ranks[size_t(p)];
    if (r >= 0) half_edges_.set_field(half_edges_.index_to_element(p), h_chain_, chain_of[size_t(steps[size_t(r)].value)]);
  }
  if (!sweep_requested_) return;
  // Each area is one compensated sum in cycle order, a chain of dependent
  // additions: several cycles are summed side by side, each in its order,
  // so that one sum's additions run while another's wait.
  constexpr size_t side_by_side = 4;
  struct Sum {
    Math_utils::Kahan_summator area{0.0};
    Point_2D origin, from;
    int cycle = 0, start = 0, x = 0;
    bool done = true;
  };
  areas.resize(area_starts.size());
  const std::vector<Vertex_key>& ends = outgoing.ends;
  for (size_t first = 0; first < area_starts.size(); first += side_by_side) {
    const size_t count = std::min(side_by_side, area_starts.size() - first);
    Sum sums[side_by_side];
    for (size_t k = 0; k < count; ++k) {
      Sum& sum = sums[k];
      sum.cycle = area_starts[first + k].first;
      sum.start = sum.x = area_starts[first + k].second;
      get_half_edge_from_xy(chains_.get_field(chains_.index_to_element(int(first + k)), ch_half_edge_), sum.origin);
      sum.from = sum.origin;
      sum.done = false;
    }
    for (size_t running = count; running > 0;) {
      for (size_t k = 0; k < count; ++k) {
        Sum& sum = sums[k];
        if (sum.done) continue;
        // The half-edge of rank 2 × place runs along the path from the
        // vertex at place, its twin back to it.
        const int x = sum.x;
        const Vertex_key& end = ends[size_t(x >> 1)];
        const Point_2D& to = (x & 1) != 0 ? end.xy : ends[size_t(end.next)].xy;
        if (steps[size_t(x ^ 1)].value != sum.cycle) sum.area.add(area_term_(sum.origin, sum.from, to));
        sum.from = to;
        sum.x = int(next_rank(size_t(x)));
        if (sum.x == sum.start) {
          sum.done = true;
          areas[first + k] = sum.area.get_result();
          --running;
        }
      }
    }
  }
}

void Topo_graph::get_cycle_steps(std::vector<Topo_graph_cycle_step>& steps) const {
  steps.assign(size_t(2 * vertex_count_), Topo_graph_cycle_step{-1, -1});
  const int positions = half_edges_.positions();
  for (int p = 0; p < positions; ++p) {
    const int r = ranks_[size_t(p)];
    if (r < 0) continue;
    const int h = half_edges_.index_to_element(p);
    steps[size_t(r)] = {get_half_edge_rank(get_half_edge_next(h)), h};
  }
}

void Topo_graph::query_segment_xy(int h, Segment_buffer& buffer) const {
  Point_2D from, to;
  get_half_edge_from_xy(h, from);
  get_half_edge_to_xy(h, to);
  Line& line = buffer.create_line();
  line.set_start_xy(from);
  line.set_end_xy(to);
}

int Topo_graph::get_half_edge_connector(int cluster, int other_cluster) const {
  const int first = get_cluster_half_edge(cluster);
  if (first == -1 || get_cluster_half_edge(other_cluster) == -1) return -1;
  int h = first;
  do {
    if (get_half_edge_to(h) == other_cluster) return h;
    h = get_half_edge_next(get_half_edge_twin(h));
  } while (h != first);
  return -1;
}

double Topo_graph::get_chain_area(int chain) {
  const double area = chain_areas_->read(chains_.element_to_index(chain));
  if (!std::isnan(area)) return area;
  update_chain_area_(chain);
  return chain_areas_->read(chains_.element_to_index(chain));
}

double Topo_graph::get_chain_perimeter(int chain) {
  const double perimeter = chain_perimeters_->read(chains_.element_to_index(chain));
  if (!std::isnan(perimeter)) return perimeter;
  update_chain_perimeter_(chain);
  return chain_perimeters_->read(chains_.element_to_index(chain));
}

void Topo_graph::update_chain_area_(int chain) {
  cycle_.clear();
  const int first = get_chain_half_edge(chain);
  if (first != -1) {
    int h = first;
    do {
      cycle_.push_back(h);
      h = get_half_edge_next(h);
    } while (h != first);
  }
  set_chain_area_(chain, cycle_area_(chain));
}

// Each half-edge of a cycle starts where the one before it ends, so every
// cluster's position is read once. The half-edges come from a list, not a
// walk: the loads of one do not wait for those of the one before.
double Topo_graph::cycle_area_(int chain) const {
  Math_utils::Kahan_summator area(0.0);
  if (!cycle_.empty()) {
    Point_2D origin, from, to;
    get_half_edge_from_xy(cycle_[0], origin);
    from = origin;
    for (const int h : cycle_) {
      get_half_edge_to_xy(h, to);
      if (get_half_edge_chain(get_half_edge_twin(h)) != chain)
        area.add(area_term_(origin, from, to));
      from = to;
    }
  }
  return area.get_result();
}

void Topo_graph::update_chain_perimeter_(int chain) {
  Math_utils::Kahan_summator perimeter(0.0);
  const int first = get_chain_half_edge(chain);
  if (first != -1) {
    Point_2D from, to;
    get_half_edge_from_xy(first, from);
    int h = first;
    do {
      get_half_edge_to_xy(h, to);
      perimeter.add(Point_2D::distance(from, to));
      from = to;
      h = get_half_edge_next(h);
    } while (h != first);
  }
  set_chain_perimeter_(chain, perimeter.get_result());
}

int Topo_graph::create_user_index_(Index_array& indices, const Record_pool& pool) {
  auto stream = std::make_shared<std::vector<int>>(size_t(pool.capacity()), -1);
  for (int id = 0; id < indices.size(); ++id) {
    if (!indices[id]) {
      indices[id] = std::move(stream);
      return id;
    }
  }
  indices.add(std::move(stream));
  return indices.size() - 1;
}

void Topo_graph::grow_user_index_(std::vector<int>& values, const Record_pool& pool, int index) {
  values.resize(size_t(std::max(pool.size(), index + 1)), -1);
}

bool Topo_graph::does_half_edge_belong_to_a_polygon_interioir(int h, int mask) const {
  return (get_half_edge_face_parentage(h) & mask) != 0 &&
         (get_half_edge_face_parentage(get_half_edge_twin(h)) & mask) != 0;
}

bool Topo_graph::does_half_edge_belong_to_a_polygon_exterior(int h, int mask) const {
  return (get_half_edge_face_parentage(h) & mask) == 0 &&
         (get_half_edge_face_parentage(get_half_edge_twin(h)) & mask) == 0;
}

bool Topo_graph::does_half_edge_belong_to_a_polygon_boundary(int h, int mask) const {
  return (unsigned(get_half_edge_parentage(h)) & edge_parentage_mask_ & unsigned(mask)) != 0;
}

bool Topo_graph::does_half_edge_belong_to_a_polyline_interioir(int h, int mask) const {
  return does_half_edge_belong_to_a_polygon_boundary(h, mask);
}

bool Topo_graph::does_half_edge_belong_to_a_polyline_exterior(int h, int mask) const {
  return !does_half_edge_belong_to_a_polygon_boundary(h, mask) &&
         (get_cluster_parentage(get_half_edge_origin(h)) & mask) == 0 &&
         (get_cluster_parentage(get_half_edge_to(h)) & mask) == 0;
}

bool Topo_graph::does_cluster_belong_to_a_polygon_interioir(int cluster, int mask) const {
  const int chain = get_cluster_chain(cluster);
  if (chain != -1) return (get_chain_parentage(chain) & mask) != 0;
  if ((get_cluster_parentage(cluster) & mask) != 0) return false;
  const int h = get_cluster_half_edge(cluster);
  return h != -1 && (get_half_edge_face_parentage(h) & mask) != 0;
}

bool Topo_graph::does_cluster_belong_to_a_polygon_exterior(int cluster, int mask) const {
  return (get_cluster_parentage(cluster) & mask) == 0 && !does_cluster_belong_to_a_polygon_interioir(cluster, mask);
}

bool Topo_graph::does_cluster_belong_to_a_polygon_boundary(int cluster, int mask) const {
  return (get_cluster_parentage(cluster) & mask) != 0;
}

void Topo_graph::extract_polygon_path_from_chain(Polygon& polygon, int chain, int geometry) {
  const int first = get_chain_half_edge(chain);
  if (first == -1) return;
  Point point;
  bool started = false;
  int h = first;
  do {
    if (get_half_edge_chain(get_half_edge_twin(h)) != chain) {
      const int list = get_cluster_vertex_iterator(get_half_edge_origin(h));
      int vertex = get_vertex_from_vertex_iterator(list);
      if (geometry != -1) {
        for (int node = list; node != -1; node = increment_vertex_iterator(node)) {
          const int v = get_vertex_from_vertex_iterator(node);
          if (shape_->get_geometry_from_path(shape_->get_path_from_vertex(v)) == geometry) {
            vertex = v;
            break;
          }
        }
      }
      shape_->query_point(vertex, point);
      if (started) {
        polygon.line_to(point);
      } else {
        polygon.start_path(point);
        started = true;
      }
    }
    h = get_half_edge_next(h);
  } while (h != first);
}

std::shared_ptr<Polygon> Topo_graph::extract_polygon_from_chain_and_islands(int chain, int geometry) {
  auto polygon = std::make_shared<Polygon>(shape_->get_vertex_description());
  extract_polygon_path_from_chain(*polygon, chain, geometry);
  for (int island = get_chain_first_island(chain); island != -1; island = get_chain_next_in_parent(island))
    extract_polygon_path_from_chain(*polygon, island, geometry);
  return polygon;
}

// The graph has no loops, so taking one half-edge out of its rotation
// changes neither link the other's removal reads.
void Topo_graph::delete_edge_impl_(int h) {
  const int t = get_half_edge_twin(h);
  unlink_twin_at_end_(h);
  unlink_twin_at_end_(t);
  ranks_[size_t(half_edges_.element_to_index(h))] = -1;
  ranks_[size_t(half_edges_.element_to_index(t))] = -1;
  half_edges_.delete_element(h);
  half_edges_.delete_element(t);
}

void Topo_graph::unlink_twin_at_end_(int h) {
  const int t = get_half_edge_twin(h);
  const int next_h = get_half_edge_next(h), prev_t = get_half_edge_prev(t);
  if (t != next_h) {
    half_edges_.set_field(prev_t, h_next_, next_h);
    half_edges_.set_field(next_h, h_prev_, prev_t);
  }
  const int end = get_half_edge_origin(t);
  if (get_cluster_half_edge(end) == t) clusters_.set_field(end, c_half_edge_, next_h == t ? -1 : next_h);
}

int Topo_graph::delete_edge_internal_(int h) {
  const int t = get_half_edge_twin(h);
  int result = get_half_edge_next(h);
  if (result == t) {
    result = get_half_edge_next(t);
    if (result == h) result = -1;
  }
  const int chain = get_half_edge_chain(h);
  const int twin_chain = get_half_edge_chain(t);
  // The follower of t in its own cycle, for a twin chain that pointed at t.
  int twin_follower = get_half_edge_next(t);
  if (twin_follower == h) twin_follower = get_half_edge_next(h) == t ? -1 : get_half_edge_next(h);
  update_vertex_to_half_edge_connection_(h, false);
  for (int ch : {chain, twin_chain}) {
    set_chain_area_(ch, nan_);
    set_chain_perimeter_(ch, nan_);
  }
  const int chain_edge = get_chain_half_edge(chain);
  if (chain_edge == h || chain_edge == t) chains_.set_field(chain, ch_half_edge_, result);
  if (twin_chain != chain && get_chain_half_edge(twin_chain) == t)
    chains_.set_field(twin_chain, ch_half_edge_, twin_follower);
  delete_edge_impl_(h);
  return result;
}

void Topo_graph::delete_edges_break_faces_(const Dynamic_array<int, 10>& half_edges) {
  for (int i = 0; i < half_edges.size(); ++i) {
    const int h = half_edges[i];
    chains_.set_field(get_half_edge_chain(h), ch_half_edge_, -1);
    chains_.set_field(get_half_edge_chain(get_half_edge_twin(h)), ch_half_edge_, -1);
    update_vertex_to_half_edge_connection_(h, false);
    delete_edge_impl_(h);
  }
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
