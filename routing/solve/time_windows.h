// Ruvalo::Time_window_info and the conversions between local time and UTC
// at a stop's network location. The information is filled by the route
// task's time-window step and read by stop sequencing and scheduling; a
// plain value owned by one solve. The conversions only read the view.
#pragma once

#include <vector>

#include "common/date_time.h"
#include "geodatabase/network/transportation_network_view.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// Per-stop times of a solve, indexed by the stop's index in the settings,
/// in impedance units since the Unix epoch, UTC. Either all four lists are
/// empty (windows play no part), or the last three hold one entry per stop
/// and stop_start_times one entry per stop when the settings carry a route
/// start time and none otherwise.
struct Time_window_info {
  std::vector<double> stop_start_times;    // the route start time taken as local time at the stop
  std::vector<double> time_window_starts;  // 0 for a stop without a window start
  std::vector<double> time_window_ends;    // the largest finite double without a window end
  std::vector<double> stop_added_costs;    // the stop's added impedance cost
};

/// A local time at the source position as UTC (and back), through the
/// time-zone attribute of the element under the position: the first edge
/// position of an edge source, the junction of a junction source. The time
/// comes back unchanged on a network without a time-zone attribute and for
/// a position whose source is not one of the network's (an unlocated
/// stop). Errors of the view pass through.
Common::Date_time convert_source_object_local_time_to_utc_time(
    const Geodatabase::Transportation_network_view& view,
    const Geodatabase::Transportation_network_view::Source_object_position& position, Common::Date_time time);
Common::Date_time convert_source_object_utc_time_to_local_time(
    const Geodatabase::Transportation_network_view& view,
    const Geodatabase::Transportation_network_view::Source_object_position& position, Common::Date_time time);

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
