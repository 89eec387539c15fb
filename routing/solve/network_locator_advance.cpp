// Advancing the first stop along the network: forward by a distance in
// meters from its snapped location, at every junction onto the traversable
// street that continues most straight; a dead end stops the advance.
#include <limits>
#include <stdexcept>

#include "routing/solve/network_locator.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

// True when the edge's digitized direction agrees with the wanted one, so a false forward picks
// the edge running against digitization.
bool advance_wanted_edge_(const Geodatabase::Transportation_network_view& view, std::int64_t edge, bool forward) {
  return (view.get_edge_direction(edge) == Geodatabase::Transportation_network_view::Edge_direction::along_digitized) ==
         forward;
}

}  // namespace

// Walks edge by edge, using up the distance, and returns a new location. The location comes back
// unmoved when it does not resolve to two edge positions or when its start edge is not traversable
// from 0 to 1.
Network_location Network_locator::traverse_forward(Network_location location, bool forward, double distance) {
  const std::vector<View::Edge_position> positions = edges_under_(location);
  if (positions.size() < 2) return location;  // not a position under one edge per direction
  const View::Edge_position& start = advance_wanted_edge_(*view_, positions[0].eid, forward) ? positions[0] : positions[1];
  const View::Traversable_edge_range r = view_->get_traversable_edge_range({start.eid, 0.0});
  if (r.range.from_position != 0.0 || r.range.to_position != 1.0) return location;
  std::int64_t edge = -1;
  double position = 0.0;
  get_edge_eid(location, forward, edge, position);
  double remaining = distance;
  for (;;) {
    // The first edge counts only from the start position on, later edges in full. On a 100 m edge
    // at position 0.4, 60 m are left: a distance of 30 ends here at 30 / 100 + 0.4 = 0.7, while 80
    // carries 20 m over to the next edge.
    const double length = get_edge_length_in_meters(edge, position);
    if (length >= remaining) {
      return get_network_location(edge, remaining / get_edge_length_in_meters(edge, 0.0) + position);
    }
    remaining -= length;
    const std::int64_t next = get_forward_edge_eid(edge);
    if (next < 0) return get_network_location(edge, 1.0);
    edge = next;
    position = 0.0;
  }
}

void Network_locator::get_edge_eid(Network_location location, bool forward, std::int64_t& edge,
                                   double& edge_position) const {
  // With no edge under the location both outputs keep the values they came with, so a caller sets
  // them beforehand, as traverse_forward does with -1 and 0.0.
  const std::vector<View::Edge_position> positions = edges_under_(location);
  if (positions.empty()) return;
  const bool odd = positions[0].eid % 2 == 1;
  const View::Edge_position& p = (odd == forward) || positions.size() < 2 ? positions[0] : positions[1];
  edge = p.eid;
  edge_position = p.position;
}

Network_location Network_locator::get_network_location(std::int64_t edge, double edge_position) const {
  const View::Source_object_position s = view_->get_source_object_for_edge(View::Edge_position{edge, edge_position});
  return Network_location{s.source_object.source_id, s.source_object.object_id, s.position, edge % 2 == 1};
}

// Length of the part of the edge from edge_position to its end. The length attribute's cost is in
// its own units, hence the division; -1 in length_units_per_meter marks a network without such an
// attribute and throws.
double Network_locator::get_edge_length_in_meters(std::int64_t edge, double edge_position) const {
  if (length_units_per_meter == -1.0) throw std::runtime_error("Transportation network has no length attribute");
  return view_->get_edge_cost(edge, length_attribute_index) * (1.0 - edge_position) / length_units_per_meter;
}

std::int64_t Network_locator::get_forward_edge_eid(std::int64_t edge) const {
  // Azimuth at the end of the edge, to be compared with the azimuth at the start of each
  // candidate: the smallest difference is the straightest way on.
  const double arrival = view_->get_from_to_azimuths(edge).second;
  const std::int64_t junction = view_->get_from_to_junctions(edge).second;
  std::vector<View::Adjacency> adjacencies;
  view_->query_traversable_adjacencies(junction, edge, -1, true, std::numeric_limits<std::int32_t>::max(),
                                       adjacencies);
  std::int64_t winner = -1;
  double smallest = 0.0;
  for (const View::Adjacency& a : adjacencies) {
    const View::Traversable_edge_range r = view_->get_traversable_edge_range({a.edge.eid, 0.0});
    if (r.range.from_position == r.range.to_position) continue;
    if (r.range.to_position != 1.0 && r.range.from_position != 0.0) continue;
    // A negative impedance cost marks an edge that cannot be used, even though the query returned
    // it.
    if (view_->get_edge_cost(a.edge, impedance_attribute_index) < 0) continue;
    const double d = get_angular_delta(view_->get_from_to_azimuths(a.edge.eid).first, arrival);
    // The strict comparison keeps the first of two equally straight edges. If no candidate passes
    // the tests, -1 goes back and traverse_forward stops at the end of its edge.
    if (winner == -1 || d < smallest) {
      winner = a.edge.eid;
      smallest = d;
    }
  }
  return winner;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
