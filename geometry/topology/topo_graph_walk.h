// for_each_outgoing_half_edge: the visiting order that the topological
// operations share: clusters in list order, each cluster's outgoing
// half-edges counter-clockwise from its first one. Borrows the graph for the
// call; the visitor must not delete edges.
#pragma once

#include "geometry/topology/topo_graph.h"

namespace Kaldo_pelltide {
namespace Geometry {

/// Calls visit(cluster, half_edge) once for every half-edge of the graph, as
/// an outgoing half-edge of its origin cluster.
template <class Visit>
void for_each_outgoing_half_edge(const Topo_graph& graph, Visit&& visit) {
  for (int cluster = graph.get_first_cluster(); cluster != -1; cluster = graph.get_next_cluster(cluster)) {
    const int first = graph.get_cluster_half_edge(cluster);
    if (first == -1) continue;
    int h = first;
    do {
      visit(cluster, h);
      h = graph.get_half_edge_next(graph.get_half_edge_twin(h));
    } while (h != first);
  }
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
