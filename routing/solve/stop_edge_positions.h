// Ruvalo::stop_edge_positions: the two directed edges a stop on an edge
// source starts and ends its legs on, one along the feature's digitized
// direction and one against it. Asked once per stop while a solve or a
// search is set up, never per label. On the thread that uses the view.
#pragma once

#include <stdexcept>
#include <vector>

#include "geodatabase/network/transportation_network_view.h"
#include "routing/solve/route_settings.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

struct Stop_edge_positions {
  Geodatabase::Transportation_network_view::Edge_position along, against;
};

/// The stop's position on the first edge element the view lists under it,
/// in both directions. A position exactly on a junction inside the feature
/// lies under the edge ending there and the one starting there: the first
/// (the one ending there, as the locator also takes it) stands for the
/// stop, which reaches the junction through it at no cost. Throws
/// std::runtime_error when the view lists no whole pair; the view's own
/// failures propagate.
inline Stop_edge_positions stop_edge_positions(const Geodatabase::Transportation_network_view& view,
                                               const Network_location& location) {
  using View = Geodatabase::Transportation_network_view;
  const std::vector<View::Edge_position> positions = view.get_edges_for_source_object(
      View::Source_object_position{{location.source_index, location.object_id}, location.position}, false);
  if (positions.size() < 2 || positions.size() % 2 != 0) {
    throw std::runtime_error(
        "Transportation_network_view::get_edges_for_source_object returned an invalid number of Edge_position "
        "values");
  }
  const bool first_along = view.get_edge_direction(positions[0].eid) == View::Edge_direction::along_digitized;
  return first_along ? Stop_edge_positions{positions[0], positions[1]}
                     : Stop_edge_positions{positions[1], positions[0]};
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
