// The OGC polygon rules of OperatorSimplifyLocalHelper: no ring passes twice
// through a point, and the rings of one polygon touch without closing a
// cycle, which would split the polygon's interior.
#include <limits>
#include <utility>
#include <vector>

#include "geometry/model/multi_path_impl.h"
#include "geometry/storage/index_multi_dc_list.h"
#include "geometry/topology/operator_simplify_local_helper.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// Touch graph nodes are lists of the neighbour lists' handles. The list data
// holds the kind and the visited mark; a ring node also holds its ring index.
constexpr int visited_mark = 1;
constexpr int ring_node_kind = 2;

int ring_node_data(int ring) { return (ring << 2) | ring_node_kind; }
int ring_of_node_data(int data) { return data >> 2; }

}  // namespace

bool OperatorSimplifyLocalHelper::check_self_intersections_polygons_OGC_() {
  const auto& mp = multi_path_();
  const int rings = mp.get_path_count();

  // Only the rings of polygons with holes get a polygon index: a touch between
  // them can close a cycle. Other rings, and holes before any exterior ring, get -1.
  std::vector<int> ring_polygon(rings, -1);
  int polygon = -1;
  bool with_holes = false;
  for (int ring = 0; ring < rings; ++ring) {
    if (mp.is_exterior_ring(ring)) {
      ++polygon;
      with_holes = ring + 1 < rings && !mp.is_exterior_ring(ring + 1);
    }
    ring_polygon[ring] = with_holes ? polygon : -1;
  }

  // Equal vertices are neighbours in the event order, by ring within a point.
  Dynamic_array<Vertex_info_pg, 10> touches;
  Vertex_info_pg previous{};
  bool has_previous = false;
  for (int k = 0, count = m_event_order.size(); k < count; ++k) {
    const int event = m_events[m_event_order[k]];
    if (event & 1) continue;
    const int v = event >> 1;
    const int ring = m_vertex_path[v];
    const Vertex_info_pg current{x_(v), y_(v), ring, v, ring_polygon[ring]};
    if (has_previous && current.x == previous.x && current.y == previous.y) {
      if (current.ring == previous.ring) {
        set_result_(Non_simple_result::OGC_polygon_self_tangency, v, previous.vertex);
        return false;
      }
      if (current.polygon >= 0 && current.polygon == previous.polygon) {
        if (touches.empty() || !(touches.back() == previous)) touches.add(previous);
        touches.add(current);
      }
    }
    previous = current;
    has_previous = true;
  }
  if (touches.empty()) return true;

  // A bipartite graph of touch points and rings.
  Index_multi_dc_list graph;
  std::vector<int> ring_node(rings, -1);
  int point_node = -1;
  double point_x = std::numeric_limits<double>::quiet_NaN();
  double point_y = point_x;
  for (const Vertex_info_pg& touch : touches) {
    if (!(touch.x == point_x && touch.y == point_y)) {
      point_node = graph.create_list(0);
      point_x = touch.x;
      point_y = touch.y;
    }
    int& node = ring_node[touch.ring];
    if (node == -1) node = graph.create_list(ring_node_data(touch.ring));
    graph.add_element(point_node, node);
    graph.add_element(node, point_node);
  }

  // Depth first from every ring not reached yet: in a forest every node is
  // pushed once, so reaching a visited node again means a cycle.
  std::vector<std::pair<int, int>> stack;  // (node, parent)
  for (int start = graph.get_first_list(); start != -1; start = graph.get_next_list(start)) {
    const int data = graph.get_list_data(start);
    if ((data & ring_node_kind) == 0 || (data & visited_mark) != 0) continue;
    stack.assign(1, {start, -1});
    while (!stack.empty()) {
      const auto [node, parent] = stack.back();
      stack.pop_back();
      const int node_data = graph.get_list_data(node);
      if (node_data & visited_mark) {
        const int ring_list = (node_data & ring_node_kind) ? node : parent;
        if (ring_list == -1) continue;
        set_result_(Non_simple_result::OGC_disconnected_interior, ring_of_node_data(graph.get_list_data(ring_list)),
                    -1);
        return false;
      }
      graph.set_list_data(node, node_data | visited_mark);
      for (int e = graph.get_first(node); e != -1; e = graph.get_next(e)) {
        const int neighbour = graph.get_data(e);
        if (neighbour != parent) stack.emplace_back(neighbour, node);
      }
    }
  }
  return true;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
