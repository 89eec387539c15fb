// Topological_operations, polyline results: runs of result edges are
// followed through nodes where the result goes on in exactly one way,
// oriented by a length-weighted vote of the input segments along them, and
// emitted as open paths of the result geometry.
#include "geometry/core/geometry_exception.h"
#include "geometry/model/geometry.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/topo_graph.h"
#include "geometry/topology/topological_operations.h"

namespace Kaldo_pelltide {
namespace Geometry {

int Topological_operations::get_combined_half_edge_parentage_(int half_edge) const {
  const Topo_graph& graph = *topo_graph_;
  return (graph.get_half_edge_parentage(half_edge) & graph.get_edge_parentage_mask()) |
         graph.get_half_edge_face_parentage(half_edge) |
         graph.get_half_edge_face_parentage(graph.get_half_edge_twin(half_edge));
}

bool Topological_operations::end_has_at_most_two_edges_(int half_edge) const {
  const Topo_graph& graph = *topo_graph_;
  return graph.get_half_edge_twin(graph.get_half_edge_next(half_edge)) ==
         graph.get_half_edge_prev(graph.get_half_edge_twin(half_edge));
}

bool Topological_operations::origin_has_at_most_two_edges_(int half_edge) const {
  const Topo_graph& graph = *topo_graph_;
  return graph.get_half_edge_next(graph.get_half_edge_twin(half_edge)) ==
         graph.get_half_edge_twin(graph.get_half_edge_prev(half_edge));
}

int Topological_operations::try_move_through_crossroad_(int half_edge, bool forward) const {
  const Topo_graph& graph = *topo_graph_;
  // Backwards: the other outgoing half-edges around the origin; forward: the
  // other incoming ones around the end.
  const auto around = [&](int h) {
    return graph.get_half_edge_twin(forward ? graph.get_half_edge_next(h) : graph.get_half_edge_prev(h));
  };
  int k = around(half_edge);
  if (k == half_edge) return -1;
  int found = -1;
  do {
    if (accepts_(get_combined_half_edge_parentage_(k))) {
      if (found != -1) return -1;
      found = k;
    }
    k = around(k);
  } while (k != half_edge);
  return found == -1 ? -1 : graph.get_half_edge_twin(found);
}

double Topological_operations::prevailing_direction_(const Edit_shape& shape, int half_edge) {
  const Topo_graph& graph = *topo_graph_;
  const int o = graph.get_half_edge_origin(half_edge);
  const int t = graph.get_half_edge_to(half_edge);
  // A path starting at the end of the edge is recorded on the result edge
  // that leaves there, so that a loop started from the hint stays on the
  // result also where the end is a crossroad.
  auto record_start_at_end = [&]() {
    int const next = end_has_at_most_two_edges_(half_edge) ? graph.get_half_edge_next(half_edge)
                                                           : try_move_through_crossroad_forward_(half_edge);
    if (next != -1) polyline_start_hint_ = next;
  };
  int n_all = 0, n_accepted = 0;
  for (int node = graph.get_cluster_vertex_iterator(o); node != -1; node = graph.increment_vertex_iterator(node)) {
    const int v = graph.get_vertex_from_vertex_iterator(node);
    const int path = shape.get_path_from_vertex(v);
    const int geometry = shape.get_geometry_from_path(path);
    // The points of a multipoint are linked in the shape but have no segments.
    if (shape.get_geometry_type(geometry) == Geometry::multi_point) continue;
    const bool accepted = accepts_(graph.get_geometry_id(geometry));
    const int first = shape.get_first_vertex(path);
    if (v == first) polyline_start_hint_ = half_edge;
    const int w = shape.get_next_vertex(v);
    if (w != -1 && graph.get_cluster_from_vertex(w) == t) {
      ++n_all;
      if (accepted) {
        ++n_accepted;
        if (w == first) record_start_at_end();
      }
      continue;
    }
    const int u = shape.get_prev_vertex(v);
    if (u != -1 && graph.get_cluster_from_vertex(u) == t) {
      --n_all;
      if (accepted) {
        --n_accepted;
        if (u == first) record_start_at_end();
      }
    }
  }
  graph.get_xy(o, from_point_);
  graph.get_xy(t, to_point_);
  const double length = Point_2D::distance(from_point_, to_point_);
  return length * (n_accepted != 0 ? n_accepted : n_all);
}

void Topological_operations::restore_polyline_parts_(int half_edge, int result, int half_edge_index, int cluster_index,
                                                     int preferred) {
  Topo_graph& graph = *topo_graph_;
  Edit_shape& shape = shape_();
  auto take = [&](int h) {
    graph.set_half_edge_user_index(h, half_edge_index, taken_);
    graph.set_half_edge_user_index(graph.get_half_edge_twin(h), half_edge_index, taken_);
  };
  auto starts_at_dead_end = [&](int h) { return graph.get_half_edge_prev(h) == graph.get_half_edge_twin(h); };
  auto ends_at_dead_end = [&](int h) { return graph.get_half_edge_next(h) == graph.get_half_edge_twin(h); };
  auto before = [&](int h) {
    return origin_has_at_most_two_edges_(h) ? graph.get_half_edge_prev(h) : try_move_through_crossroad_backwards_(h);
  };

  const int e0 = half_edge;
  take(e0);
  double sum = prevailing_direction_(shape, e0);
  polyline_start_hint_ = -1;
  int count = 1;
  bool crossed = false;
  bool loop = false;
  int first = e0, last = e0;

  // Backwards as far as the result goes on in one way.
  if (!starts_at_dead_end(e0)) {
    for (int cur = e0;;) {
      const int c = before(cur);
      if (c == -1) {
        first = cur;
        break;
      }
      if (!origin_has_at_most_two_edges_(cur)) crossed = true;
      if (c == e0) {
        loop = true;
        if (polyline_start_hint_ != -1) {
          first = polyline_start_hint_;
          last = before(first);
          if (last == -1) throw_geometry_exception(Geometry_exception::internal_error);
        } else {
          first = cur;
          last = e0;
        }
        break;
      }
      if (!accepts_(get_combined_half_edge_parentage_(c))) {
        first = cur;
        break;
      }
      take(c);
      sum += prevailing_direction_(shape, c);
      ++count;
      if (starts_at_dead_end(c)) {
        first = c;
        break;
      }
      cur = c;
    }
  }

  // Then forwards.
  if (!loop && !ends_at_dead_end(e0)) {
    for (;;) {
      const int c =
          end_has_at_most_two_edges_(last) ? graph.get_half_edge_next(last) : try_move_through_crossroad_forward_(last);
      if (c == -1) {
        crossed = true;
        break;
      }
      if (!accepts_(get_combined_half_edge_parentage_(c))) break;
      take(c);
      sum += prevailing_direction_(shape, c);
      ++count;
      last = c;
      if (ends_at_dead_end(c)) break;
    }
  }

  // The way most input segments run wins; a tie keeps the walk's direction.
  if (!(sum >= 0)) {
    const int reversed_first = graph.get_half_edge_twin(last);
    last = graph.get_half_edge_twin(first);
    first = reversed_first;
  }

  emit_polyline_run_(first, last, count, crossed, result, cluster_index, preferred);
}

// Adds the run of `count` half-edges from first to last as a path of result
// (two paths for a closed run through a crossroad), marking its clusters
// taken when cluster_index is not -1.
void Topological_operations::emit_polyline_run_(int first, int last, int count, bool crossed, int result,
                                                int cluster_index, int preferred) {
  Topo_graph& graph = *topo_graph_;
  Edit_shape& shape = shape_();
  int path = shape.insert_path(result, -1);
  const int start = graph.get_half_edge_origin(first);
  // A closed run through a crossroad is emitted as two paths.
  const bool split = graph.get_half_edge_to(last) == start && crossed;
  const int split_at = split ? (count + 1) >> 1 : -1;
  shape.add_vertex(path, get_vertex_by_id_(select_vertex_(start, shape), preferred));
  if (cluster_index != -1) graph.set_cluster_user_index(start, cluster_index, taken_);
  for (int h = first, i = 1;; ++i) {
    const int t = graph.get_half_edge_to(h);
    const int x = get_vertex_by_id_(select_vertex_(t, shape), preferred);
    shape.add_vertex(path, x);
    if (cluster_index != -1) graph.set_cluster_user_index(t, cluster_index, taken_);
    if (split && i == split_at) {
      path = shape.insert_path(result, -1);
      shape.add_vertex(path, x);
    }
    if (h == last) break;
    // The run has count edges; going past them would be a walk off it.
    if (i == count) throw_geometry_exception(Geometry_exception::internal_error);
    h = end_has_at_most_two_edges_(h) ? graph.get_half_edge_next(h) : try_move_through_crossroad_forward_(h);
    if (h == -1) throw_geometry_exception(Geometry_exception::internal_error);
  }
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
