#include "geometry/topology/topological_operations.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/model/geometry.h"
#include "geometry/storage/scratch_memory.h"
#include "geometry/topology/crack_and_cluster.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/simplificator.h"
#include "geometry/topology/topo_graph.h"
#include "geometry/topology/topo_graph_walk.h"

namespace Kaldo_pelltide {
namespace Geometry {

bool Topological_operations::is_marked_(int mark) { return mark == taken_ || mark == rejected_; }

Topological_operations::Scratch_index::Scratch_index(Topo_graph& graph, Kind kind)
    : graph_(graph),
      kind_(kind),
      id_(kind == half_edges ? graph.create_user_index_for_half_edges()
          : kind == clusters ? graph.create_user_index_for_clusters()
                             : graph.create_user_index_for_chains()) {}

Topological_operations::Scratch_index::~Scratch_index() {
  switch (kind_) {
    case half_edges:
      graph_.delete_user_index_for_half_edges(id_);
      break;
    case clusters:
      graph_.delete_user_index_for_clusters(id_);
      break;
    case chains:
      graph_.delete_user_index_for_chains(id_);
      break;
  }
}

Topological_operations::Topological_operations() = default;

Topological_operations::~Topological_operations() = default;

void Topological_operations::set_edit_shape(std::shared_ptr<Edit_shape> shape, Progress_tracker* tracker) {
  if (!topo_graph_) topo_graph_ = std::make_unique<Topo_graph>();
  topo_graph_->set_edit_shape(std::move(shape), tracker, true);
}

void Topological_operations::set_edit_shape_crack_and_cluster(std::shared_ptr<Edit_shape> shape, double tolerance,
                                                              Progress_tracker* tracker) {
  crack_cluster_and_repair_(*shape, tolerance, tracker);
  set_edit_shape(std::move(shape), tracker);
}

bool Topological_operations::crack_cluster_and_repair_(Edit_shape& shape, double tolerance, Progress_tracker* tracker,
                                                       std::vector<int>* coincident) const {
  Crack_and_cluster::Coincident_vertices named;
  if (coincident)
    Crack_and_cluster::execute(shape, tolerance, tracker, named);
  else
    Crack_and_cluster::execute(shape, tolerance, tracker);
  // Where the crack names the vertices that may share a position, two
  // vertices of one polygon at one point are both named: hashing the named
  // ones alone tells what the repair's check over all would.
  std::vector<std::vector<Point_2D>> named_xy;
  if (named.known) {
    std::vector<int> slot;
    for (int g = shape.get_first_geometry(); g != -1; g = shape.get_next_geometry(g)) {
      if (size_t(g) >= slot.size()) slot.resize(size_t(g) + 1, -1);
      slot[size_t(g)] = int(named_xy.size());
      named_xy.emplace_back();
    }
    for (const int v : named.vertices) {
      const int g = shape.get_geometry_from_path(shape.get_path_from_vertex(v));
      named_xy[size_t(slot[size_t(g)])].push_back(shape.get_xy(v));
    }
  }
  // Each polygon is made simple on its own first, so that only the meeting
  // of different geometries is left to the graph.
  bool kept = named.known;
  for (int g = shape.get_first_geometry(), k = 0; g != -1; g = shape.get_next_geometry(g), ++k) {
    if (shape.get_geometry_type(g) != Geometry::polygon) continue;
    std::optional<bool> shared;
    if (named.known) {
      const std::vector<Point_2D>& xy = named_xy[size_t(k)];
      shared = Edit_shape::has_coincident_points(xy.data(), int(xy.size()));
    }
    // One ring, none of its vertices at one point: the repair only turns
    // it, and every vertex stays where it was.
    kept = kept && *shared == false && shape.get_path_count(g) == 1 &&
           shape.get_path_size(shape.get_first_path(g)) >= 3;
    Simplificator::execute(shape, g, -1, ogc_mode_, shared);
  }
  if (!coincident || !kept) return false;
  *coincident = std::move(named.vertices);
  return true;
}

Edit_shape& Topological_operations::shape_() const { return *topo_graph_->get_shape(); }

void Topological_operations::set_result_mask_(int operands, std::initializer_list<int> accepted) {
  mask_operands_ = operands;
  result_mask_.assign(accepted);
  accepted_below_64_ = 0;
  for (const int value : accepted)
    if (value > 0 && value < 64) accepted_below_64_ |= std::uint64_t(1) << value;
}

int Topological_operations::preferred_for_intersection_(int a) const {
  // With attributes beyond x and y, the first operand's z, m and ids win.
  const Vertex_description* description = shape_().get_vertex_description();
  return description != nullptr && description->get_attribute_count() > 1 ? a : -1;
}

int Topological_operations::new_geometry_(int type) const {
  Edit_shape& shape = shape_();
  const Vertex_description* description = shape.get_vertex_description();
  const auto t = Edit_shape::Geometry_type(type);
  return description != nullptr ? shape.create_geometry(t, description) : shape.create_geometry(t);
}

// --- dispatch --------------------------------------------------------------

int Topological_operations::intersection(int a, int b) {
  const Edit_shape& shape = shape_();
  const int ida = topo_graph_->get_geometry_id(a), idb = topo_graph_->get_geometry_id(b);
  set_result_mask_(ida | idb, {ida | idb});
  const int preferred = preferred_for_intersection_(a);
  const int da = dimension_(shape.get_geometry_type(a)), db = dimension_(shape.get_geometry_type(b));
  if (da == 2 && db == 2) return topo_operation_polygon_polygon_(a, b, preferred);
  if (is_line_result_(da, db)) return topo_operation_polyline_polyline_or_polygon_(preferred);
  return topo_operation_multi_point_();
}

int Topological_operations::extract_result_(int dimension, int a, int b) {
  if (dimension == 2) return topo_operation_polygon_polygon_(a, b, -1);
  if (dimension == 1) return topo_operation_polyline_polyline_or_polygon_(-1);
  return topo_operation_multi_point_();
}

int Topological_operations::difference(int a, int b) {
  const Edit_shape& shape = shape_();
  const int da = dimension_(shape.get_geometry_type(a)), db = dimension_(shape.get_geometry_type(b));
  if (db < da) return a;
  const int ida = topo_graph_->get_geometry_id(a), idb = topo_graph_->get_geometry_id(b);
  set_result_mask_(ida | idb, {ida});
  return extract_result_(da, a, b);
}

int Topological_operations::symmetric_difference(int a, int b) {
  const Edit_shape& shape = shape_();
  const int da = dimension_(shape.get_geometry_type(a)), db = dimension_(shape.get_geometry_type(b));
  if (da != db) throw_geometry_exception(Geometry_exception::internal_error);
  const int ida = topo_graph_->get_geometry_id(a), idb = topo_graph_->get_geometry_id(b);
  set_result_mask_(ida | idb, {ida, idb});
  return extract_result_(da, a, b);
}

int Topological_operations::dissolve(int a, int b) {
  const Edit_shape& shape = shape_();
  const int da = dimension_(shape.get_geometry_type(a)), db = dimension_(shape.get_geometry_type(b));
  if (db > da) return b;
  if (db < da) return a;
  const int ida = topo_graph_->get_geometry_id(a), idb = topo_graph_->get_geometry_id(b);
  set_result_mask_(ida | idb, {ida, idb, ida | idb});
  return extract_result_(da, a, b);
}

int Topological_operations::extract_shape(int geometry) {
  const int id = topo_graph_->get_geometry_id(geometry);
  set_result_mask_(id, {id});
  const int d = dimension_(shape_().get_geometry_type(geometry));
  return extract_result_(d, geometry, -1);
}

std::vector<int> Topological_operations::intersection_ex(int a, int b) {
  const Edit_shape& shape = shape_();
  const int ida = topo_graph_->get_geometry_id(a), idb = topo_graph_->get_geometry_id(b);
  set_result_mask_(ida | idb, {ida | idb});
  const int preferred = preferred_for_intersection_(a);
  const int da = dimension_(shape.get_geometry_type(a)), db = dimension_(shape.get_geometry_type(b));
  if (da == 2 && db == 2) return topo_operation_polygon_polygon_ex_(a, b, preferred);
  if (is_line_result_(da, db)) return topo_operation_polyline_polyline_or_polygon_ex_(preferred);
  if (da != 0 && db != 0) throw_geometry_exception(Geometry_exception::internal_error);
  return {topo_operation_multi_point_()};
}

// --- polygon results -------------------------------------------------------

void Topological_operations::dissolve_common_edges_() {
  Topo_graph& graph = *topo_graph_;
  Dynamic_array<int, 10> interior;
  // Only an edge inside on both sides is listed. The graph left after
  // deleting a set of edges is the same in whatever order they go, so they
  // are listed as their records lie.
  graph.for_each_edge_in_record_order([&](int h) {
    if (accepts_(graph.get_half_edge_face_parentage(h)) &&
        accepts_(graph.get_half_edge_face_parentage(graph.get_half_edge_twin(h))))
      interior.add(h);
  });
  // Faces of the result that meet along an edge become one face cycle.
  graph.delete_edges_break_faces_(interior);
}

void Topological_operations::collect_polygon_paths_preserving_from_(int geometry, int result, int half_edge_index,
                                                                    int cluster_index, int preferred,
                                                                    std::vector<Topo_graph_cycle_step>& steps,
                                                                    std::vector<int>& ring, std::vector<int>& ranks) {
  Topo_graph& graph = *topo_graph_;
  Edit_shape& shape = shape_();
  if (shape.get_geometry_type(geometry) != Geometry::polygon) return;

  // The neighbour of v along its path, passing over vertices of cluster cl,
  // and its cluster; -1 when the path has none outside cl (the walk ends
  // back at v or at the end of an open path).
  auto neighbour = [&](int v, int cl, bool forward, int& cluster) {
    for (int w = v;;) {
      w = forward ? shape.get_next_vertex(w) : shape.get_prev_vertex(w);
      if (w == -1 || w == v) return -1;
      cluster = graph.get_cluster_from_vertex(w);
      if (cluster != cl) return w;
    }
  };

  for (int path = shape.get_first_path(geometry); path != -1; path = shape.get_next_path(path)) {
    const int vf = shape.get_first_vertex(path);
    if (vf == -1) continue;
    const int hf = graph.get_half_edge_from_vertex(vf);
    if (hf == -1 || is_marked_(graph.get_half_edge_user_index(hf, half_edge_index))) continue;
    if (!accepts_(graph.get_half_edge_face_parentage(hf))) {
      graph.set_half_edge_user_index(hf, half_edge_index, rejected_);
      continue;
    }
    graph.set_half_edge_user_index(hf, half_edge_index, taken_);
    if (steps.empty()) graph.get_cycle_steps(steps);
    const int out = shape.insert_path(result, -1);
    int v = vf, cl = graph.get_cluster_from_vertex(vf);
    const int start = graph.get_half_edge_rank(hf);
    int x = start;
    bool forward = true;
    ring.clear();
    do {
      ring.push_back(get_vertex_by_id_(v, preferred));
      ranks.push_back(x);
      if (cluster_index != -1) graph.set_cluster_user_index(cl, cluster_index, taken_);
      const int h = steps[size_t(x)].half_edge;
      graph.set_half_edge_user_index(h, half_edge_index, taken_);
      x = steps[size_t(x)].next;
      // The origin's cluster, from the vertex there, which the ring's walk
      // reads beside.
      const int o = graph.get_cluster_from_vertex(graph.get_origin_vertex_of_rank(x));
      assert(steps[size_t(x)].half_edge == graph.get_half_edge_next(h) &&
             o == graph.get_half_edge_origin(steps[size_t(x)].half_edge));
      // Keep to the input ring while the face follows it, in either direction.
      int wc = -1;
      int w = neighbour(v, cl, forward, wc);
      if (w != -1 && wc == o) {
        v = w;
      } else if ((w = neighbour(v, cl, !forward, wc)) != -1 && wc == o) {
        forward = !forward;
        v = w;
      } else {
        v = graph.get_vertex_from_vertex_iterator(graph.get_cluster_vertex_iterator(o));
      }
      cl = o;
    } while (x != start);
    shape.add_vertices(out, ring.data(), int(ring.size()));
    shape.set_closed_path(out, true);
  }
}

bool Topological_operations::topo_operation_polygon_polygon_helper_(int a, int b, int result, int preferred,
                                                                    int half_edge_index, int cluster_index,
                                                                    std::vector<int>& shared) {
  // The cycles are followed by rank, where the next step mostly lies beside
  // the last, not from record to record, each a wait on a far load.
  std::vector<Topo_graph_cycle_step> steps;
  // Each ring's vertices, added to the shape at once.
  std::vector<int> ring;
  // The rank of each vertex of the rings kept from the inputs, in order.
  std::vector<int> kept;
  collect_polygon_paths_preserving_from_(a, result, half_edge_index, cluster_index, preferred, steps, ring, kept);
  if (b != -1)
    collect_polygon_paths_preserving_from_(b, result, half_edge_index, cluster_index, preferred, steps, ring, kept);

  Topo_graph& graph = *topo_graph_;
  Edit_shape& shape = shape_();
  // What needs no order is settled in one pass over the records as they
  // lie: half-edges of faces outside the result are rejected, and each
  // cluster learns which of its outgoing half-edges have rings still to
  // read (below). Each half-edge of a result face gives one vertex at its
  // origin, and the clusters have positions of their own: two result
  // vertices lie at one point only where two result half-edges leave one
  // cluster, or where both are not numbers.
  // A cluster's value: no result half-edge leaves it (-1, unset); some
  // leave, none of them unread (none_unread); exactly one unread leaves,
  // of that rank (>= 0); several unread leave (several_unread).
  constexpr int none_unread = -2, several_unread = -3;
  const Scratch_index leaving(graph, Scratch_index::clusters);
  const int L = leaving.id();
  bool coincident = false;
  int unread = 0;
  // Clusters that a second result half-edge leaves (some more than once).
  std::vector<int> meeting;
  auto count_half_edge = [&](int h) {
    const int mark = graph.get_half_edge_user_index(h, half_edge_index);
    if (mark == rejected_) return;
    const bool fresh = mark != taken_;
    if (fresh && !accepts_(graph.get_half_edge_face_parentage(h))) {
      graph.set_half_edge_user_index(h, half_edge_index, rejected_);
      return;
    }
    const int cluster = graph.get_half_edge_origin(h);
    const int value = graph.get_cluster_user_index(cluster, L);
    int next;
    if (value == -1) {
      // Where two result vertices already lie at one point, the position,
      // far apart for the twins, is not read.
      if (!coincident) {
        Point_2D xy;
        graph.get_xy(cluster, xy);
        coincident = std::isnan(xy.x) || std::isnan(xy.y);
      }
      next = fresh ? graph.get_half_edge_rank(h) : none_unread;
    } else {
      coincident = true;
      meeting.push_back(cluster);
      next = !fresh ? value : value == none_unread ? graph.get_half_edge_rank(h) : several_unread;
    }
    if (fresh) ++unread;
    graph.set_cluster_user_index(cluster, L, next);
  };
  graph.for_each_edge_in_record_order([&](int h) {
    count_half_edge(h);
    count_half_edge(graph.get_half_edge_twin(h));
  });

  // The rings left are read in for_each_outgoing_half_edge's order, which
  // fixes their order and start vertices, passing over the clusters where
  // none of them leaves, and ending with the last. A ring read is marked by
  // rank, along its walk; the half-edge and cluster marks, far apart, are
  // written only where the caller reads them after (cluster_index given).
  if (unread > 0 && steps.empty()) graph.get_cycle_steps(steps);
  // Per rank: read (bit 0); its half-edge leaves a cluster that another
  // result half-edge leaves too (bit 1), where only the result vertices
  // made may share a position.
  constexpr char was_read = 1, meets = 2;
  Scratch_vector<char> read(unread > 0 || !meeting.empty() ? steps.size() : 0, 0);
  for (const int cluster : meeting) {
    const int first = graph.get_cluster_half_edge(cluster);
    int r = first;
    do {
      if (graph.get_half_edge_user_index(r, half_edge_index) != rejected_)
        read[size_t(graph.get_half_edge_rank(r))] = meets;
      r = graph.get_half_edge_next(graph.get_half_edge_twin(r));
    } while (r != first);
  }
  shared.clear();
  if (!meeting.empty())
    for (size_t i = 0; i < kept.size(); ++i)
      if (read[size_t(kept[i])] & meets) shared.push_back(int(i));
  int placed = int(kept.size());
  const bool mark_all = cluster_index != -1;
  auto is_unread = [&](int r) {
    return !is_marked_(graph.get_half_edge_user_index(r, half_edge_index)) &&
           !(read[size_t(graph.get_half_edge_rank(r))] & was_read);
  };
  auto read_ring = [&](int start) {
    int const out = shape.insert_path(result, -1);
    int x = start;
    ring.clear();
    do {
      const Topo_graph_cycle_step& step = steps[size_t(x)];
      const int h = step.half_edge;
      const int v = graph.get_origin_vertex_of_rank(x);
      assert(v == origin_vertex_(h) && steps[size_t(step.next)].half_edge == graph.get_half_edge_next(h));
      assert(graph.get_cluster_from_vertex(v) == graph.get_half_edge_origin(h));
      ring.push_back(get_vertex_by_id_(v, preferred));
      if (read[size_t(x)] & meets) shared.push_back(placed + int(ring.size()) - 1);
      read[size_t(x)] |= was_read;
      if (mark_all) {
        graph.set_half_edge_user_index(h, half_edge_index, taken_);
        // The origin's cluster, from the vertex there, which lie along the
        // ring's paths as the ranks do.
        graph.set_cluster_user_index(graph.get_cluster_from_vertex(v), cluster_index, taken_);
      }
      x = step.next;
    } while (x != start);
    unread -= int(ring.size());
    placed += int(ring.size());
    shape.add_vertices(out, ring.data(), int(ring.size()));
    shape.set_closed_path(out, true);
  };
  for (int cluster = graph.get_first_cluster(); cluster != -1 && unread > 0;
       cluster = graph.get_next_cluster(cluster)) {
    const int value = graph.get_cluster_user_index(cluster, L);
    if (value >= 0) {
      if (!(read[size_t(value)] & was_read)) read_ring(value);
    } else if (value == several_unread) {
      const int first = graph.get_cluster_half_edge(cluster);
      int r = first;
      do {
        if (is_unread(r)) read_ring(graph.get_half_edge_rank(r));
        r = graph.get_half_edge_next(graph.get_half_edge_twin(r));
      } while (r != first);
    }
  }
  return coincident;
}

int Topological_operations::topo_operation_polygon_polygon_(int a, int b, int preferred) {
  dissolve_common_edges_();
  const int result = new_geometry_(Geometry::polygon);
  bool coincident;
  std::vector<int> shared;
  {
    const Scratch_index visited(*topo_graph_, Scratch_index::half_edges);
    coincident = topo_operation_polygon_polygon_helper_(a, b, result, preferred, visited.id(), -1, shared);
  }
  // Face cycles that touch at a node become simple rings, holes follow their
  // exterior rings.
  Simplificator::execute(shape_(), result, 1, ogc_mode_, coincident, &shared);
  return result;
}

std::vector<int> Topological_operations::topo_operation_polygon_polygon_ex_(int a, int b, int preferred) {
  Topo_graph& graph = *topo_graph_;
  Edit_shape& shape = shape_();
  const int polygon = new_geometry_(Geometry::polygon);
  const int polyline = new_geometry_(Geometry::polyline);
  const int multi_point = new_geometry_(Geometry::multi_point);
  dissolve_common_edges_();
  bool coincident;
  std::vector<int> shared;
  {
    const Scratch_index half_edges(graph, Scratch_index::half_edges);
    const Scratch_index clusters(graph, Scratch_index::clusters);
    const int V = half_edges.id(), C = clusters.id();
    coincident = topo_operation_polygon_polygon_helper_(a, b, polygon, preferred, V, C, shared);

    // Every half-edge is now taken or rejected. Edges rejected on both sides
    // whose own parentage the mask takes are where the boundaries meet
    // without bounding a result face.
    auto mark_edge = [&](int h) {
      graph.set_half_edge_user_index(h, V, taken_);
      graph.set_half_edge_user_index(graph.get_half_edge_twin(h), V, taken_);
    };
    auto both_sides_rejected = [&](int h) {
      return (graph.get_half_edge_user_index(h, V) | graph.get_half_edge_user_index(graph.get_half_edge_twin(h), V)) ==
             rejected_;
    };
    auto edge_parentage = [&](int h) { return graph.get_half_edge_parentage(h) & graph.get_edge_parentage_mask(); };
    for_each_outgoing_half_edge(graph, [&](int k, int r) {
      if (!both_sides_rejected(r)) return;
      if (!accepts_(edge_parentage(r))) {
        mark_edge(r);
        return;
      }
      int const out = shape.insert_path(polyline, -1);
      shape.add_vertex(out, get_vertex_by_id_(select_vertex_(k, shape), preferred));
      graph.set_cluster_user_index(k, C, taken_);
      int n = r;
      for (;;) {
        int const t = graph.get_half_edge_to(n);
        shape.add_vertex(out, get_vertex_by_id_(select_vertex_(t, shape), preferred));
        mark_edge(n);
        graph.set_cluster_user_index(t, C, taken_);
        n = graph.get_half_edge_next(n);
        if (!both_sides_rejected(n)) break;
        if (!accepts_(edge_parentage(n))) {
          mark_edge(n);
          break;
        }
      }
    });

    add_isolated_nodes_(multi_point, C, preferred);
  }
  Simplificator::execute(shape, polygon, 1, ogc_mode_, coincident, &shared);
  return {multi_point, polyline, polygon};
}

// --- point results ---------------------------------------------------------

int Topological_operations::topo_operation_multi_point_() {
  const Topo_graph& graph = *topo_graph_;
  Edit_shape& shape = shape_();
  const int result = new_geometry_(Geometry::multi_point);
  const int path = shape.insert_path(result, -1);
  for (int cluster = graph.get_first_cluster(); cluster != -1; cluster = graph.get_next_cluster(cluster)) {
    if (!accepts_(graph.get_cluster_parentage(cluster))) continue;
    const int v = select_vertex_(cluster, shape);
    if (v != -1) shape.add_vertex(path, v);
  }
  return result;
}

void Topological_operations::add_isolated_nodes_(int multi_point, int cluster_index, int preferred) {
  const Topo_graph& graph = *topo_graph_;
  Edit_shape& shape = shape_();
  int path = -1;
  for (int cluster = graph.get_first_cluster(); cluster != -1; cluster = graph.get_next_cluster(cluster)) {
    if (graph.get_cluster_user_index(cluster, cluster_index) == taken_) continue;
    if (!accepts_(graph.get_cluster_parentage(cluster))) continue;
    if (path == -1) path = shape.insert_path(multi_point, -1);
    const int node = graph.get_cluster_vertex_iterator(cluster);
    if (node != -1) shape.add_vertex(path, get_vertex_by_id_(graph.get_vertex_from_vertex_iterator(node), preferred));
  }
}

// --- polyline results ------------------------------------------------------

int Topological_operations::topo_operation_polyline_polyline_or_polygon_(int preferred) {
  const int result = new_geometry_(Geometry::polyline);
  const Scratch_index visited(*topo_graph_, Scratch_index::half_edges);
  collect_polyline_parts_(result, visited.id(), -1, preferred);
  return result;
}

std::vector<int> Topological_operations::topo_operation_polyline_polyline_or_polygon_ex_(int preferred) {
  const int polyline = new_geometry_(Geometry::polyline);
  const int multi_point = new_geometry_(Geometry::multi_point);
  const Scratch_index half_edges(*topo_graph_, Scratch_index::half_edges);
  const Scratch_index clusters(*topo_graph_, Scratch_index::clusters);
  collect_polyline_parts_(polyline, half_edges.id(), clusters.id(), preferred);
  add_isolated_nodes_(multi_point, clusters.id(), preferred);
  return {multi_point, polyline};
}

void Topological_operations::collect_polyline_parts_(int result, int half_edge_index, int cluster_index,
                                                     int preferred) {
  const Topo_graph& graph = *topo_graph_;
  for_each_outgoing_half_edge(graph, [&](int, int r) {
    if (graph.get_half_edge_user_index(r, half_edge_index) != taken_ && accepts_(get_combined_half_edge_parentage_(r)))
      restore_polyline_parts_(r, result, half_edge_index, cluster_index, preferred);
  });
}

// --- vertex choice ---------------------------------------------------------

int Topological_operations::select_vertex_(int cluster, const Edit_shape& shape) const {
  const Topo_graph& graph = *topo_graph_;
  int node = graph.get_cluster_vertex_iterator(cluster);
  if (node == -1) return -1;
  const int first = graph.get_vertex_from_vertex_iterator(node);
  for (; node != -1; node = graph.increment_vertex_iterator(node)) {
    const int v = graph.get_vertex_from_vertex_iterator(node);
    if (accepts_(graph.get_geometry_id(shape.get_geometry_from_path(shape.get_path_from_vertex(v))))) return v;
  }
  return first;
}

int Topological_operations::get_vertex_by_id_impl_(int vertex, int geometry) const {
  const Topo_graph& graph = *topo_graph_;
  const Edit_shape& shape = shape_();
  for (int node = graph.get_cluster_vertex_iterator(graph.get_cluster_from_vertex(vertex)); node != -1;
       node = graph.increment_vertex_iterator(node)) {
    const int v = graph.get_vertex_from_vertex_iterator(node);
    if (shape.get_geometry_from_path(shape.get_path_from_vertex(v)) == geometry) return v;
  }
  return vertex;
}

int Topological_operations::origin_vertex_(int half_edge) const {
  const Topo_graph& graph = *topo_graph_;
  const int node = graph.get_half_edge_vertex_iterator(half_edge);
  if (node != -1) return graph.get_vertex_from_vertex_iterator(node);
  // A segment runs along the twin: its end lies at this half-edge's origin.
  const int twin_node = graph.get_half_edge_vertex_iterator(graph.get_half_edge_twin(half_edge));
  return shape_().get_next_vertex(graph.get_vertex_from_vertex_iterator(twin_node));
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
