// The route task's stop initialization: the stops located over the solve's
// view and checked for an allowed, traversable way in; and the common exit
// of a solve that finds two consecutive stops no path joins.
#include "routing/solve/route_task.h"

#include <cstdint>

#include "geodatabase/network/transportation_network.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "routing/solve/network_locator.h"
#include "routing/solve/stop_edge_positions.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Stop_definition_ = Geodatabase::Transportation_network_definition;

// A missing reference and one whose ID is 0 are treated alike.
bool stop_spatial_reference_unknown_(const std::shared_ptr<Geometry::Spatial_reference>& sr) {
  return sr == nullptr || sr->get_ID() == 0;
}

// The directions the curb approach lets a vehicle arrive in: along the
// digitized direction and against it.
void stop_allowed_directions_(Curb_approach approach, bool right_side, bool& along, bool& against) {
  // The side is meant as the vehicle sees it, while right_side is relative to the digitized
  // direction. A stop on the right of the edge with a left_side approach is therefore reached
  // against the digitized direction: along becomes false and against true.
  switch (approach) {
    case Curb_approach::left_side:
      along = !right_side;
      against = right_side;
      break;
    case Curb_approach::right_side:
      along = right_side;
      against = !right_side;
      break;
    default:  // either side, no U-turn
      along = against = true;
      break;
  }
}

}  // namespace

// Collects conditions instead of stopping at the first one, so a single stop is reported as too
// few and is still located and checked. Only an empty stop list or an unusable impedance attribute
// ends the step early.
void Route_task::initialize_stops_(Route_settings& settings, const View& view, std::vector<Solve_condition>& errors,
                                   std::vector<Solve_condition>& warnings) const {
  if (settings.stops.size() < 2) errors.emplace_back(Solve_code::too_few_stops);
  std::vector<std::int32_t> invalid_added_cost;
  for (std::size_t i = 0; i < settings.stops.size(); ++i) {
    for (const auto& [attribute, cost] : settings.stops[i].added_costs) {
      if (!keeps_cost_term_rule(Cost_term_rule::finite_not_negative, cost)) {
        invalid_added_cost.push_back(static_cast<std::int32_t>(i));
        // One bad cost is enough; going on would list the same stop several times.
        break;
      }
    }
  }
  append_indexed_condition(errors, Solve_code::stop_invalid_added_cost, std::move(invalid_added_cost));
  if (settings.stops.empty()) return;
  if (stop_spatial_reference_unknown_(settings.input_spatial_reference)) {
    warnings.emplace_back(Solve_code::input_spatial_reference_unknown);
  }
  if (stop_spatial_reference_unknown_(settings.output_spatial_reference)) {
    warnings.emplace_back(Solve_code::output_spatial_reference_unknown);
  }
  // The impedance is tested again here because the locator below is built from its name. Returning
  // leaves the stops unlocated, with the conditions gathered so far in place.
  const Stop_definition_& definition = view.get_network()->get_definition();
  const int impedance = definition.find_attribute(settings.impedance_attribute_name);
  if (impedance < 0 ||
      definition.get_attributes()[static_cast<std::size_t>(impedance)].usage_type !=
          Stop_definition_::Attribute_type::cost) {
    return;  // condition 10 came from the impedance step
  }
  {
    Network_locator locator(view, settings.impedance_attribute_name, settings.restriction_attribute_names,
                            settings.input_spatial_reference, settings.output_spatial_reference, settings.heading,
                            settings.heading_tolerance, settings.advance_speed, settings.advance_time);
    locator.locate_route_stops(settings.stops, settings.relocate_stops);
  }
  const auto& sources = definition.get_sources();
  std::vector<std::int32_t> not_located, not_traversable, penalized;
  for (std::size_t i = 0; i < settings.stops.size(); ++i) {
    const Stop& stop = settings.stops[i];
    const auto index = static_cast<std::int32_t>(i);
    // Must come before the location is used: a stop that was not located is listed once and takes
    // no part in the traversability checks.
    if (stop.status == Location_status::not_located) {
      not_located.push_back(index);
      continue;
    }
    const Network_location& location = stop.network_location;
    const View::Source_object object{location.source_index, location.object_id};
    if (sources.at(static_cast<std::size_t>(location.source_index)).element_type ==
        Stop_definition_::Element_type::edge) {
      const Stop_edge_positions positions = stop_edge_positions(view, location);
      const View::Edge_position& along_position = positions.along;
      const View::Edge_position& against_position = positions.against;
      bool along = false, against = false;
      stop_allowed_directions_(stop.curb_approach, location.right_side_of_edge, along, against);
      // One allowed direction with a factor of 0 or more makes the stop traversable; any such
      // factor other than 1 makes it penalized as well. With both directions allowed and factors
      // of -1 and 1.3, the stop is traversable and penalized; with -1 and 1 it is only
      // traversable; with -1 twice it is an error.
      bool traversable = false, soft = false;
      for (const auto& [allowed, position] : {std::make_pair(along, &along_position),
                                              std::make_pair(against, &against_position)}) {
        if (!allowed) continue;
        const double f = view.get_traversable_edge_range(*position).penalty_factor;
        if (f < 0) continue;
        traversable = true;
        if (f != 1.0) soft = true;
      }
      if (!traversable) not_traversable.push_back(index);
      // soft is set only after traversable, so a stop never lands in both lists.
      if (soft) penalized.push_back(index);
    } else {
      // A feature the network holds no junction for cannot be traversed.
      const std::int64_t j = view.get_junction_for_source_object(object);
      // A missing junction is given the same negative factor that marks a closed one, so both end
      // as not traversable and the view is not asked about an invalid id.
      const double f = j < 0 ? -1.0 : view.check_traversable_junction(j);
      if (f < 0) {
        not_traversable.push_back(index);
      } else if (f != 1.0) {
        penalized.push_back(index);
      }
    }
  }
  append_indexed_condition(errors, Solve_code::stops_not_located, std::move(not_located));
  append_indexed_condition(errors, Solve_code::stops_not_traversable, std::move(not_traversable));
  append_indexed_condition(warnings, Solve_code::stops_soft_restricted, std::move(penalized));
}

// Does not return: it clears the output properties of every stop, then throws with the two stop
// positions. The clearing comes first so that no partial results remain in the settings when the
// exception leaves.
void Route_task::report_invalid_path_(Route_settings& settings, int from_stop, int to_stop) {
  for (Stop& stop : settings.stops) clear_stop_output_properties_(stop);
  throw failure_naming_stops_(Exception_value::invalid_path,
                              {Solve_condition(Solve_code::no_path_between_stops, {from_stop, to_stop})}, settings);
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
