/*
 * Copies a network's cost and restriction attributes into plain values, and works out which of a
 * list of cost attributes measures time and which distance. Both helper constructors store the
 * candidate names and units before they call initialize_fallback, which reads them. The shared
 * step is update_time_distance_attributes: it looks a name up among the candidates and puts it
 * into a free time or distance slot. augment_attributes runs that step on the caller's names and
 * takes what is still missing from `fallback`.
 */
#include "routing/solve/route_task_network_description.h"

#include "geodatabase/network/transportation_network.h"
#include "routing/solve/route_task.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {
using Description_definition_ = Geodatabase::Transportation_network_definition;
}  // namespace

// The network pointer must not be null, as it is dereferenced at once.
Route_task_network_description::Route_task_network_description(
    const std::shared_ptr<Geodatabase::Transportation_network>& network) {
  const Description_definition_& definition = network->get_definition();
  network_name = definition.get_name();
  for (const Description_definition_::Attribute& a : definition.get_attributes()) {
    if (a.usage_type != Description_definition_::Attribute_type::cost &&
        a.usage_type != Description_definition_::Attribute_type::restriction) {
      continue;
    }
    std::vector<Route_task_attribute_parameter> parameters;
    std::string usage_parameter;
    for (const auto& p : a.parameters) {
      parameters.push_back({p.name, p.value});
      if (p.usage_type == Description_definition_::Parameter_usage_type::restriction) usage_parameter = p.name;
    }
    if (a.usage_type == Description_definition_::Attribute_type::cost) {
      cost_attributes.push_back({a.name, a.units, std::move(parameters)});
    } else {
      restriction_attributes.push_back({a.name, usage_parameter, std::move(parameters)});
    }
  }
}

std::vector<std::string> Route_task_network_description::get_restriction_usage_parameter_values() {
  std::vector<std::string> names;
  for (const auto& entry : restriction_usage_names()) names.push_back(entry.first);
  return names;
}

Route_task_attribute_helper::Route_task_attribute_helper(const std::vector<std::string>& names,
                                                         const std::vector<Attribute_units>& units,
                                                         const std::string& impedance,
                                                         const std::vector<std::string>& accumulate,
                                                         const std::string& time_attribute)
    : attribute_names(names), attribute_units(units) {
  // The member initialisers have already stored the candidates; with empty lists every lookup
  // would fail and no slot would be filled.
  initialize_fallback(impedance, accumulate, time_attribute);
}

Route_task_attribute_helper::Route_task_attribute_helper(const Route_task& task) {
  for (const Route_task_cost_attribute& a : task.get_network_description().cost_attributes) {
    attribute_names.push_back(a.name);
    attribute_units.push_back(a.units);
  }
  const Route_settings defaults = task.get_default_settings();
  initialize_fallback(defaults.impedance_attribute_name, defaults.accumulate_attribute_names,
                      defaults.directions_time_attribute_name);
}

bool Route_task_attribute_helper::initialize_fallback(const std::string& impedance,
                                                      const std::vector<std::string>& accumulate,
                                                      const std::string& time_attribute) {
  // Starts from a blank value because the slots are only written while empty; a repeated call
  // would otherwise keep the earlier time and distance.
  fallback = Route_task_augmented_attributes();
  fallback.impedance_attribute_name = impedance;
  fallback.accumulate_attribute_names = accumulate;
  // The result can be ignored: one call fills at most one slot, so two empty slots cannot both be
  // full yet.
  update_time_distance_attributes(impedance, fallback);
  for (const std::string& name : accumulate) {
    if (update_time_distance_attributes(name, fallback)) return true;
  }
  if (!time_attribute.empty() && update_time_distance_attributes(time_attribute, fallback)) return true;
  for (const std::string& name : attribute_names) {
    if (update_time_distance_attributes(name, fallback)) return true;
  }
  return false;
}

bool Route_task_attribute_helper::update_time_distance_attributes(const std::string& name,
                                                                  Route_task_augmented_attributes& target) const {
  std::size_t i = 0;
  while (i < attribute_names.size() && attribute_names[i] != name) ++i;
  // A name without a matching units entry counts as unknown, which keeps the index below within
  // both lists.
  if (i == attribute_names.size() || i >= attribute_units.size()) return false;
  const Attribute_units units = attribute_units[i];
  const double seconds = Description_definition_::convert_units_to_seconds(units);
  const double miles = Description_definition_::convert_units_to_miles(units);
  // A filled slot is not overwritten, so the order in which callers offer names is their priority.
  // An attribute in hours, at 3600 seconds per unit, gets 3600 / 60 = 60 minutes per unit.
  if (target.time_attribute_name.empty() && seconds > 0) {
    target.time_attribute_name = name;
    target.minutes_per_time_unit = seconds / 60.0;
  } else if (target.distance_attribute_name.empty() && miles > 0) {
    target.distance_attribute_name = name;
    target.miles_per_distance_unit = miles;
    target.kilometers_per_distance_unit = Description_definition_::convert_units_to_meters(units) / 1000.0;
  }
  return !target.time_attribute_name.empty() && !target.distance_attribute_name.empty();
}

Route_task_augmented_attributes Route_task_attribute_helper::augment_attributes(
    const std::string& impedance, const std::vector<std::string>& accumulate) const {
  Route_task_augmented_attributes answer;
  // One given argument is enough to set both of the fallback's aside: with accumulate names but no
  // impedance, the impedance stays empty here and can be filled further down.
  if (!impedance.empty() || !accumulate.empty()) {
    answer.impedance_attribute_name = impedance;
    answer.accumulate_attribute_names = accumulate;
  } else {
    answer.impedance_attribute_name = fallback.impedance_attribute_name;
    answer.accumulate_attribute_names = fallback.accumulate_attribute_names;
  }
  update_time_distance_attributes(answer.impedance_attribute_name, answer);
  // A copy: offering a name must not walk a list that grows below.
  const std::vector<std::string> offered = answer.accumulate_attribute_names;
  for (const std::string& name : offered) {
    if (update_time_distance_attributes(name, answer)) return answer;
  }
  // The name appended here cannot already be in the list: it is a candidate with time units, so
  // offering it above would have filled the slot.
  if (answer.time_attribute_name.empty() && !fallback.time_attribute_name.empty()) {
    answer.time_attribute_name = fallback.time_attribute_name;
    answer.minutes_per_time_unit = fallback.minutes_per_time_unit;
    if (!answer.impedance_attribute_name.empty()) {
      answer.accumulate_attribute_names.push_back(answer.time_attribute_name);
    } else {
      answer.impedance_attribute_name = answer.time_attribute_name;
    }
  }
  if (answer.distance_attribute_name.empty() && !fallback.distance_attribute_name.empty()) {
    answer.distance_attribute_name = fallback.distance_attribute_name;
    answer.miles_per_distance_unit = fallback.miles_per_distance_unit;
    answer.kilometers_per_distance_unit = fallback.kilometers_per_distance_unit;
    // The time step runs first and may have just set the impedance, in which case distance is
    // accumulated. With accumulate {"Toll"}, no impedance and a fallback of "Minutes" and "Miles",
    // the impedance becomes "Minutes" and the accumulate list {"Toll", "Miles"}, provided "Toll"
    // has neither kind of units.
    if (!answer.impedance_attribute_name.empty()) {
      answer.accumulate_attribute_names.push_back(answer.distance_attribute_name);
    } else {
      answer.impedance_attribute_name = answer.distance_attribute_name;
    }
  }
  return answer;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
