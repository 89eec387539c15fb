/*
 * Builds recognizers from style entries through a table that maps each entry type to a member
 * function. create looks up the builder for an entry, calls it and keeps what it returns, in entry
 * order. Builders read their parameters as text and convert thresholds from miles to the network's
 * units. A missing parameter is handled in one of three ways, depending on the builder: a default
 * is used, null is returned and the entry is dropped, or an exception ends the whole create call.
 */
#include "routing/directions/recognition/recognizers_factory.h"

#include <cstdlib>
#include <stdexcept>

#include "routing/directions/core/attribute_units_converter.h"
#include "routing/directions/language/enums_converter.h"
#include "routing/directions/recognition/frame_recognizers.h"
#include "routing/directions/recognition/passage_recognizers.h"
#include "routing/directions/recognition/restriction_recognizer.h"
#include "routing/directions/recognition/turn_recognizers.h"
#include "routing/directions/recognition/uturn_recognizer.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {
using Type = Directions_configuration::Recognizer_type;
using Parameter = Directions_configuration::Recognizer_parameter;
using Entry = Directions_configuration::Recognizer;

// The pointer leads into the entry's own map, so it must not outlive the entry. Null means the
// parameter is absent; a parameter present with empty text still gives a pointer, which matters to
// the builders that test only for null.
const std::string* find_parameter(const Entry& entry, Parameter parameter) {
  const auto found = entry.parameters.find(parameter);
  return found == entry.parameters.end() ? nullptr : &found->second;
}

// A threshold in miles, in the network's length units; a text that does not
// start with a number is 0.
double threshold_in_units(const std::string& text, Recognizers_factory::Attribute_units units) {
  // strtod reads the leading number and ignores what follows: "0.25 miles" gives 0.25, and "far"
  // gives 0. No error is reported for such text.
  return Attribute_units_converter(true, std::strtod(text.c_str(), nullptr)).to(units);
}
}  // namespace

// A new recognizer type needs a line here as well as a builder, since create skips types that the
// table lacks. Some names differ between the two sides: complex builds the double-turn recognizer
// and area_passage the door-transition one.
Recognizers_factory::Recognizers_factory()
    : builders_{
          {Type::stop, &Recognizers_factory::create_stop_recognizer_},
          {Type::depart, &Recognizers_factory::create_depart_recognizer_},
          {Type::simple, &Recognizers_factory::create_simple_recognizer_},
          {Type::sequence, &Recognizers_factory::create_sequence_recognizer_},
          {Type::fork, &Recognizers_factory::create_fork_recognizer_},
          {Type::u_turn, &Recognizers_factory::create_uturn_recognizer_},
          {Type::event, &Recognizers_factory::create_event_recognizer_},
          {Type::restriction_violation, &Recognizers_factory::create_restriction_recognizer_},
          {Type::complex, &Recognizers_factory::create_double_turn_recognizer_},
          {Type::area_passage, &Recognizers_factory::create_door_transition_recognizer_},
          {Type::elevation, &Recognizers_factory::create_elevation_recognizer_},
          {Type::turning_arc, &Recognizers_factory::create_turning_arc_recognizer_},
          {Type::time_zone, &Recognizers_factory::create_time_zone_recognizer_},
      } {}

// The list is local until returned, so an exception from a builder discards the recognizers made
// so far. The launcher calls this before it changes its own members, which is how its old
// configuration survives a failing style.
Recognizers_factory::Recognizer_list Recognizers_factory::create(const std::vector<Entry>& entries,
                                                                 const Recognition_data& data,
                                                                 Attribute_units units) const {
  Recognizer_list recognizers;
  for (const Entry& entry : entries) {
    const auto builder = builders_.find(entry.type);
    if (builder == builders_.end()) continue;
    // The outer parentheses are required because a call binds tighter than ->*; inside them,
    // builder->second is evaluated first and gives the member pointer.
    std::shared_ptr<Maneuver_recognizer> recognizer = (this->*builder->second)(entry, data, units);
    // A null recognizer leaves no gap, so list positions need not match entry positions: five
    // entries with one dropped give four pairs. Two entries of the same type both stay, which is
    // why the result is a list of pairs and not a map.
    if (recognizer) recognizers.emplace_back(entry.type, std::move(recognizer));
  }
  return recognizers;
}

// Needs nothing but the id. The unused parameters stay in the signature because every builder must
// match the Builder pointer type to fit in the table.
std::shared_ptr<Maneuver_recognizer> Recognizers_factory::create_stop_recognizer_(const Entry& entry,
                                                                                  const Recognition_data&,
                                                                                  Attribute_units) const {
  return std::make_shared<Stop_recognizer>(entry.id);
}

std::shared_ptr<Maneuver_recognizer> Recognizers_factory::create_depart_recognizer_(const Entry& entry,
                                                                                    const Recognition_data&,
                                                                                    Attribute_units units) const {
  // Both values are optional; without the connection road fact the recognizer is still built, with
  // an empty fact and a zero threshold.
  std::string fact;
  double threshold = 0.0;
  if (const std::string* connection = find_parameter(entry, Parameter::fact_connection_road)) {
    fact = *connection;
    // The toward threshold is read only when the connection road fact is given; on its own it has
    // no effect.
    if (const std::string* toward = find_parameter(entry, Parameter::depart_toward_threshold))
      threshold = threshold_in_units(*toward, units);
  }
  return std::make_shared<Depart_recognizer>(entry.id, fact, threshold);
}

std::shared_ptr<Maneuver_recognizer> Recognizers_factory::create_simple_recognizer_(const Entry& entry,
                                                                                    const Recognition_data& data,
                                                                                    Attribute_units) const {
  // An entry without a rule has nothing to match by and is dropped quietly, unlike the double-turn
  // entry, which throws in the same case.
  if (entry.rule.empty()) return nullptr;
  // The same class serves event entries; only the result type differs. It matters later, because
  // the launcher links maneuver results to one another but leaves event results their own
  // positions. A syntax error in the rule passes out through create.
  return std::make_shared<Rule_based_recognizer>(entry.id, entry.rule, data, Recognition_result::Result_type::maneuver);
}

std::shared_ptr<Maneuver_recognizer> Recognizers_factory::create_sequence_recognizer_(const Entry& entry,
                                                                                      const Recognition_data&,
                                                                                      Attribute_units) const {
  const std::string* class_value = find_parameter(entry, Parameter::class_value);
  Recognition_data::Road_class road_class = Recognition_data::Road_class::unknown;
  // The null test must come first, as the conversion dereferences the pointer. road_class is used
  // only after the conversion reports success, so an unrecognized class name drops the entry
  // instead of building a recognizer for the initial unknown value.
  if (class_value == nullptr || !Enums_converter::convert(*class_value, road_class)) return nullptr;
  return std::make_shared<Sequence_recognizer>(entry.id, road_class);
}

std::shared_ptr<Maneuver_recognizer> Recognizers_factory::create_event_recognizer_(const Entry& entry,
                                                                                   const Recognition_data& data,
                                                                                   Attribute_units) const {
  // Same condition as for simple entries: no rule, no recognizer.
  if (entry.rule.empty()) return nullptr;
  return std::make_shared<Rule_based_recognizer>(entry.id, entry.rule, data, Recognition_result::Result_type::event);
}

std::shared_ptr<Maneuver_recognizer> Recognizers_factory::create_fork_recognizer_(const Entry& entry,
                                                                                  const Recognition_data&,
                                                                                  Attribute_units) const {
  const std::string* fact = find_parameter(entry, Parameter::fact_intersection);
  // Only absence drops the entry; a fact given as empty text is passed on.
  if (fact == nullptr) return nullptr;
  return std::make_shared<Fork_recognizer>(entry.id, *fact);
}

std::shared_ptr<Maneuver_recognizer> Recognizers_factory::create_uturn_recognizer_(const Entry& entry,
                                                                                   const Recognition_data&,
                                                                                   Attribute_units units) const {
  const std::string* fact = find_parameter(entry, Parameter::fact_class_change);
  const std::string* connection = find_parameter(entry, Parameter::connection_threshold);
  const std::string* roundabout = find_parameter(entry, Parameter::roundabout_threshold);
  // All three parameters are required, and lacking one of them drops the entry without an error.
  // The test is for presence only: a threshold whose text is not a number passes it and becomes 0.
  if (fact == nullptr || connection == nullptr || roundabout == nullptr) return nullptr;
  return std::make_shared<UTurn_recognizer>(entry.id, *fact, threshold_in_units(*connection, units),
                                            threshold_in_units(*roundabout, units));
}

// Takes no parameters and no rule, so an entry of this type is never dropped for something it
// lacks.
std::shared_ptr<Maneuver_recognizer> Recognizers_factory::create_restriction_recognizer_(const Entry& entry,
                                                                                         const Recognition_data&,
                                                                                         Attribute_units) const {
  return std::make_shared<Restriction_recognizer>(entry.id);
}

std::shared_ptr<Maneuver_recognizer> Recognizers_factory::create_double_turn_recognizer_(const Entry& entry,
                                                                                         const Recognition_data& data,
                                                                                         Attribute_units units) const {
  const std::string* distance = find_parameter(entry, Parameter::distance_threshold);
  // Both branches give miles, the default included, so the single conversion below serves either.
  // Converting in one branch here would scale that value twice.
  const double miles = distance != nullptr ? std::strtod(distance->c_str(), nullptr)
                                           : Double_turn_recognizer::s_default_distance_threshold;
  const std::string* origin = find_parameter(entry, Parameter::origin);
  // Throwing here, where other builders return null, makes one incomplete double-turn entry fail
  // the whole style. The origin is checked before the rule, so an entry lacking both reports the
  // origin.
  if (origin == nullptr) throw std::runtime_error("Origin parameter was not found");
  if (entry.rule.empty()) throw std::runtime_error("Recognizer rule is empty");
  const double threshold = Attribute_units_converter(true, miles).to(units);
  return std::make_shared<Double_turn_recognizer>(entry.id, entry.rule, threshold, *origin, data);
}

std::shared_ptr<Maneuver_recognizer> Recognizers_factory::create_door_transition_recognizer_(const Entry& entry,
                                                                                             const Recognition_data&,
                                                                                             Attribute_units) const {
  // The attribute name is optional: when it is absent an empty name is passed and the recognizer
  // is still built.
  const std::string* building = find_parameter(entry, Parameter::building_name_attribute);
  return std::make_shared<Door_transition_recognizer>(entry.id, building != nullptr ? *building : std::string());
}

// Built from the id alone; thresholds or rules written in the entry are not read.
std::shared_ptr<Maneuver_recognizer> Recognizers_factory::create_elevation_recognizer_(const Entry& entry,
                                                                                       const Recognition_data&,
                                                                                       Attribute_units) const {
  return std::make_shared<Elevation_recognizer>(entry.id);
}

// Like the elevation builder, this uses only the id, and the length units play no part.
std::shared_ptr<Maneuver_recognizer> Recognizers_factory::create_turning_arc_recognizer_(const Entry& entry,
                                                                                         const Recognition_data&,
                                                                                         Attribute_units) const {
  return std::make_shared<Turning_arc_recognizer>(entry.id);
}

// Also id only, so create keeps a recognizer for each entry of this type.
std::shared_ptr<Maneuver_recognizer> Recognizers_factory::create_time_zone_recognizer_(const Entry& entry,
                                                                                       const Recognition_data&,
                                                                                       Attribute_units) const {
  return std::make_shared<Time_zone_recognizer>(entry.id);
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
