// Ruvalo::Route_task_network_description and Ruvalo::Route_task_attribute_helper:
// what a network offers before route settings are filled (its cost and
// restriction attributes with units, parameters and defaults), and a list of
// cost attributes completed with a time and a distance attribute and the
// factors of their units. Plain values built on the caller's thread; they
// keep nothing of the network.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geodatabase/network/transportation_network_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
class Transportation_network;
}
namespace Ruvalo {

class Route_task;

struct Route_task_attribute_parameter {
  std::string name;
  Geodatabase::Transportation_network_definition::Attribute_value default_value;
};

struct Route_task_cost_attribute {
  std::string name;
  Geodatabase::Transportation_network_definition::Attribute_units units =
      Geodatabase::Transportation_network_definition::Attribute_units::unknown;
  std::vector<Route_task_attribute_parameter> parameters;  // definition order
};

struct Route_task_restriction_attribute {
  std::string name;
  std::string usage_parameter_name;  // the last restriction-usage parameter; empty for none
  std::vector<Route_task_attribute_parameter> parameters;
};

/// The network's name and its cost and restriction attributes in definition
/// order (descriptors and hierarchies left out).
struct Route_task_network_description {
  explicit Route_task_network_description(const std::shared_ptr<Geodatabase::Transportation_network>& network);

  /// "Prohibited", "Avoid_High", "Avoid_Medium", "Avoid_Low", "Prefer_Low",
  /// "Prefer_Medium", "Prefer_High".
  static std::vector<std::string> get_restriction_usage_parameter_values();

  std::string network_name;
  std::vector<Route_task_cost_attribute> cost_attributes;
  std::vector<Route_task_restriction_attribute> restriction_attributes;
};

/// Cost attributes with a time and a distance attribute among them; factors
/// -1 and names empty where the network offers none.
struct Route_task_augmented_attributes {
  std::string impedance_attribute_name;
  std::vector<std::string> accumulate_attribute_names;
  std::string time_attribute_name;
  double minutes_per_time_unit = -1.0;
  std::string distance_attribute_name;
  double miles_per_distance_unit = -1.0;
  double kilometers_per_distance_unit = -1.0;
};

class Route_task_attribute_helper {
 public:
  using Attribute_units = Geodatabase::Transportation_network_definition::Attribute_units;

  /// Requires: units parallel to names.
  Route_task_attribute_helper(const std::vector<std::string>& names, const std::vector<Attribute_units>& units,
                              const std::string& impedance, const std::vector<std::string>& accumulate,
                              const std::string& time_attribute);
  /// The cost attributes of the task's network, the fallback from its
  /// default settings.
  explicit Route_task_attribute_helper(const Route_task& task);

  /// Fills `fallback`: offers the impedance, the accumulate names, the time
  /// attribute, then every candidate, until both slots are filled (true).
  bool initialize_fallback(const std::string& impedance, const std::vector<std::string>& accumulate,
                           const std::string& time_attribute);
  /// Fills the empty time slot, else the empty distance slot, with a
  /// candidate of that kind of units; true when both slots are filled. A
  /// name that is no candidate changes nothing (false).
  bool update_time_distance_attributes(const std::string& name, Route_task_augmented_attributes& target) const;
  /// The given attributes (the fallback's when both are empty) with the
  /// fallback's time and distance attributes added where they lack one.
  Route_task_augmented_attributes augment_attributes(const std::string& impedance,
                                                     const std::vector<std::string>& accumulate) const;

  std::vector<std::string> attribute_names;
  std::vector<Attribute_units> attribute_units;
  Route_task_augmented_attributes fallback;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
