/*
 * Builds and tears down the task around one shared network, and turns that network's definition
 * into starting settings for a solve. The constructor sets up the directions generator and borrows
 * the database use lock, and the destructor releases the generator under both locks. The remaining
 * members word failures with stop names and reset what a solve wrote into a stop.
 */
#include "routing/solve/route_task.h"

#include "geodatabase/network/transportation_network.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "routing/directions/assembly/directions_generator.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

// The network must not be null, since its lock is fetched through the pointer here.
Route_task::Route_task(const std::shared_ptr<Geodatabase::Transportation_network>& network_value)
    : network(network_value),
      directions_generator(std::make_unique<Directions_generator>(network_value, "")),
      database_use_mutex_(network_value->get_database_use_mutex()) {}

Route_task::~Route_task() {
  // The generator's recognizers may keep cursors, whose statements go back
  // to the database's cache: not while a solve of another task uses it.
  Common::Mutex_lock use(database_use_mutex_);
  // Taken second, as the lock order demands. Both locks end with this body, before the members go,
  // so `network` still keeps the borrowed mutex alive.
  Common::Mutex_lock lock(directions_mutex);
  directions_generator.reset();
}

// Takes the directions mutex alone, so it needs no database use lock.
void Route_task::set_directions_json_content(const std::string& text) {
  Common::Mutex_lock lock(directions_mutex);
  directions_generator->set_directions_json_content(text);
}

Route_task_network_description Route_task::get_network_description() const {
  return Route_task_network_description(network);
}

Route_settings Route_task::get_default_settings() const {
  using Definition = Geodatabase::Transportation_network_definition;
  Route_settings settings;
  const Definition& definition = network->get_definition();
  const Definition::Attribute* impedance = nullptr;
  bool hierarchy = false;
  for (const Definition::Attribute& a : definition.get_attributes()) {
    if (!a.use_by_default) continue;
    switch (a.usage_type) {
      case Definition::Attribute_type::cost:
        // A later default cost replaces an earlier one: defaults A, then B, leave B. Restrictions
        // accumulate instead.
        impedance = &a;
        break;
      case Definition::Attribute_type::restriction:
        settings.restriction_attribute_names.push_back(a.name);
        break;
      case Definition::Attribute_type::hierarchy:
        hierarchy = true;
        break;
      default:
        break;
    }
  }
  // Without a default cost, the name stays as Route_settings initialised it.
  if (impedance != nullptr) settings.impedance_attribute_name = impedance->name;
  if (!settings.impedance_attribute_name.empty()) settings.relocate_stops = true;
  settings.use_hierarchy = hierarchy;
  const int code = definition.get_spatial_reference_code();
  if (code != 0) {
    settings.input_spatial_reference = Geometry::Spatial_reference::create(code);
    settings.output_spatial_reference = Geometry::Spatial_reference::create(code);
  }
  settings.relocate_stops = true;
  settings.directions_time_attribute_name = definition.get_directions().time_attribute_name;
  return settings;
}

Ruvalo_exception Route_task::failure_naming_stops_(Exception_value value,
                                                  const std::vector<Solve_condition>& conditions,
                                                  const Route_settings& settings) {
  std::vector<std::string> names;
  names.reserve(settings.stops.size());
  // Unnamed stops are kept too, so names[i] still belongs to stop i when the conditions' indices
  // are looked up.
  for (const Stop& stop : settings.stops) names.push_back(stop.name);
  return Ruvalo_exception(value, conditions, describe_failure(value, conditions, names));
}

// Resets outputs only; the stop's name and other inputs stay.
void Route_task::clear_stop_output_properties_(Stop& stop) {
  stop.sequence = -1;
  stop.cumulative_costs.clear();
  stop.arrive_time.reset();
  stop.depart_time.reset();
  stop.wait_time = 0.0;
  stop.violation_time = 0.0;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
