#include <algorithm>
#include <utility>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/model/geometry.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/topo_graph.h"
#include "geometry/topology/topo_graph_walk.h"
#include "geometry/topology/topological_operations.h"

namespace Kaldo_pelltide {
namespace Geometry {

// Orders cut pieces by the signed area of their first ring, smaller first.
class Topological_operations::CompareCuts {
 public:
  explicit CompareCuts(Edit_shape& shape) : shape_(&shape) {}
  bool operator()(int a, int b) const { return area_(a) < area_(b); }

 private:
  // A geometry the caller left in the shape may have no path.
  double area_(int geometry) const {
    const int path = shape_->get_first_path(geometry);
    return path == -1 ? 0.0 : shape_->get_ring_area(path);
  }

  Edit_shape* shape_;
};

// --- cut -------------------------------------------------------------------

void Topological_operations::cut(int side_index, int cuttee, int cutter, Dynamic_array<int, 10>& cuts) {
  const Edit_shape& shape = shape_();
  const int cuttee_type = shape.get_geometry_type(cuttee);
  const int cutter_type = shape.get_geometry_type(cutter);
  // An area cut by a line: both dimension bits on the cuttee, the line bit
  // alone on the cutter.
  if (((cuttee_type >> 10) & 3) != 3 || (((cutter_type >> 10) - 1) & 2) != 0)
    throw_geometry_exception(Geometry_exception::internal_error);
  cut_polygon_polyline_(side_index, cuttee, cutter, cuts);
}

void Topological_operations::cut_polygon_polyline_(int side_index, int cuttee, int cutter,
                                                   Dynamic_array<int, 10>& cuts) {
  remove_spikes_();
  if (side_index != -1) {
    const Scratch_index orientation(*topo_graph_, Scratch_index::half_edges);
    set_half_edge_orientations_(orientation.id(), cutter);
    process_polygon_cuts_(orientation.id(), side_index, cuttee, cutter);
  } else {
    process_polygon_cuts_(-1, side_index, cuttee, cutter);
  }

  Edit_shape& shape = shape_();
  const int first = cuts.size();
  for (int g = shape.get_first_geometry(); g != -1; g = shape.get_next_geometry(g)) {
    if (g != cuttee && g != cutter) cuts.add(g);
  }
  std::sort(cuts.begin() + first, cuts.end(), CompareCuts(shape));
}

void Topological_operations::remove_spikes_() {
  Topo_graph& graph = *topo_graph_;
  // A cluster with a single edge is a dead end: the edge goes, and its other
  // end may become one in turn. Only the clusters' own fields are read, never
  // a half-edge saved before a removal, and clusters are never removed, so
  // the walk cannot step on a freed record.
  for (int cluster = graph.get_first_cluster(); cluster != -1; cluster = graph.get_next_cluster(cluster)) {
    int c = cluster;
    for (;;) {
      const int h = graph.get_cluster_half_edge(c);
      if (h == -1 || graph.get_half_edge_prev(h) != graph.get_half_edge_twin(h)) break;
      const int end = graph.get_half_edge_to(h);
      graph.delete_edge_internal_(h);
      c = end;
    }
  }
}

void Topological_operations::set_half_edge_orientations_(int orientation_index, int cutter) {
  Topo_graph& graph = *topo_graph_;
  const Edit_shape& shape = shape_();
  for (int path = shape.get_first_path(cutter); path != -1; path = shape.get_next_path(path)) {
    int v = shape.get_first_vertex(path);
    for (int i = 0, n = shape.get_path_size(path); i < n && v != -1; ++i) {
      const int w = shape.get_next_vertex(v);
      if (w == -1) break;
      // Segments whose edge was removed as a spike find no connector.
      const int h = graph.get_half_edge_connector(graph.get_cluster_from_vertex(v), graph.get_cluster_from_vertex(w));
      if (h != -1) {
        graph.set_half_edge_user_index(h, orientation_index, 1);
        graph.set_half_edge_user_index(graph.get_half_edge_twin(h), orientation_index, 2);
      }
      v = w;
    }
  }
}

void Topological_operations::process_polygon_cuts_(int orientation_index, int side_index, int cuttee, int cutter) {
  Topo_graph& graph = *topo_graph_;
  Edit_shape& shape = shape_();
  const int idc = graph.get_geometry_id(cuttee), idp = graph.get_geometry_id(cutter);
  const int edge_mask = graph.get_edge_parentage_mask();
  auto on_cutter = [&](int h) { return (graph.get_half_edge_parentage(h) & edge_mask & idp) != 0; };
  Dynamic_array<int, 10> vertices;
  const Scratch_index visited(graph, Scratch_index::half_edges);
  const int V = visited.id();

  for_each_outgoing_half_edge(graph, [&](int, int r) {
    if (graph.get_half_edge_user_index(r, V) == taken_) return;
    // A face inside the cuttee that the cutter bounds somewhere.
    int s = -1, h = r;
    do {
      graph.set_half_edge_user_index(h, V, taken_);
      if (on_cutter(h) && (graph.get_half_edge_face_parentage(h) & idc) != 0) {
        s = h;
        break;
      }
      h = graph.get_half_edge_next(h);
    } while (h != r);
    if (s == -1) return;

    int side = 0;
    h = s;
    do {
      graph.set_half_edge_user_index(h, V, taken_);
      vertices.add(
          graph.get_vertex_from_vertex_iterator(graph.get_cluster_vertex_iterator(graph.get_half_edge_origin(h))));
      if (orientation_index != -1 && on_cutter(h)) {
        int const o = graph.get_half_edge_user_index(h, orientation_index);
        if (o > 0) side |= o;
      }
      h = graph.get_half_edge_next(h);
    } while (h != s);

    // Positive area: the cycle bounds its face from outside, not a hole's rim.
    if (graph.get_chain_area(graph.get_half_edge_chain(s)) > 0) {
      int const piece = new_geometry_(Geometry::polygon);
      flush_vertices_(piece, vertices);
      if (side_index != -1) shape.set_geometry_user_index(piece, side_index, side);
    }
    vertices.clear();
  });
}

void Topological_operations::flush_vertices_(int geometry, const Dynamic_array<int, 10>& vertices) {
  Edit_shape& shape = shape_();
  const int path = shape.insert_path(geometry, -1);
  for (int v : vertices) shape.add_vertex(path, v);
  shape.set_closed_path(path, true);
}

// --- auto-complete -----------------------------------------------------------

std::shared_ptr<Geometry_cursor> Topological_operations::auto_complete(const std::shared_ptr<Edit_shape>& shape,
                                                                       int polyline, double tolerance,
                                                                       Progress_tracker* tracker) {
  Topological_operations ops;
  return ops.auto_complete_impl_(shape, polyline, tolerance, tracker);
}

std::shared_ptr<Geometry_cursor> Topological_operations::auto_complete_impl_(const std::shared_ptr<Edit_shape>& shape,
                                                                             int polyline, double tolerance,
                                                                             Progress_tracker* tracker) {
  set_edit_shape_crack_and_cluster(shape, tolerance, tracker);
  Topo_graph& graph = *topo_graph_;
  const int p = graph.get_geometry_id(polyline);
  const int edge_mask = graph.get_edge_parentage_mask();
  Simple_geometry_cursor::Geometry_vector gaps;
  {
    const Scratch_index marks(graph, Scratch_index::chains);
    const int M = marks.id();
    // The islands of the outside and the holes of a face (the islands of a
    // chain of positive area) are the outer rims of what lies there, seen
    // from around it: never a gap of their own. All are marked before the
    // walk, because the chain list may reach a hole before its face.
    for (int c = graph.get_first_chain(); c != -1; c = graph.get_next_chain(c)) {
      if (c != graph.get_first_chain() && !(graph.get_chain_area(c) > 0)) continue;
      for (int i = graph.get_chain_first_island(c); i != -1; i = graph.get_chain_next_in_parent(i))
        graph.set_chain_user_index(i, M, 1);
    }
    for (int c = graph.get_first_chain(); c != -1; c = graph.get_next_chain(c)) {
      // The outside is never a gap either; it heads the chain list.
      if (c == graph.get_first_chain() || graph.get_chain_user_index(c, M) == 1) continue;
      if (graph.get_chain_parentage(c) != 0) continue;  // a polygon covers it
      const int first = graph.get_chain_half_edge(c);
      if (first == -1) continue;
      int h = first;
      do {
        if (graph.get_half_edge_chain(graph.get_half_edge_twin(h)) != c &&
            (graph.get_half_edge_parentage(h) & edge_mask & p) != 0) {
          // A face of no area closes nothing.
          if (graph.get_chain_area(c) != 0) gaps.push_back(graph.extract_polygon_from_chain_and_islands(c, -1));
          break;
        }
        h = graph.get_half_edge_next(h);
      } while (h != first);
    }
  }
  return std::make_shared<Simple_geometry_cursor>(std::move(gaps));
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
