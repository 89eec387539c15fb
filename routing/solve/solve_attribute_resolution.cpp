// The route task's attribute resolution: the attribute names and parameter
// values of the settings checked against the network definition, names
// compared byte for byte.
#include "routing/solve/route_task.h"

#include <cstdint>

#include "geodatabase/network/transportation_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Resolution_definition_ = Geodatabase::Transportation_network_definition;

// The attribute of that name when it has the usage, else null.
const Resolution_definition_::Attribute* resolved_attribute_(const Resolution_definition_& definition,
                                                             const std::string& name,
                                                             Resolution_definition_::Attribute_type usage,
                                                             int& id) {
  // The id is written before the usage is checked, so after a null return it may still be the
  // index of an attribute of another usage. It is meaningful only together with a non-null result.
  id = definition.find_attribute(name);
  if (id < 0) return nullptr;
  // The id doubles as the index into the definition's attributes. A negative one has to be ruled
  // out first, because the cast would turn it into a huge index.
  const Resolution_definition_::Attribute& a = definition.get_attributes()[static_cast<std::size_t>(id)];
  return a.usage_type == usage ? &a : nullptr;
}

// Grows three parallel lists in one step, so that the same position in names, ids and
// seconds_per_unit describes the same attribute. Appending to one of them alone would shift every
// later entry.
void append_cost_attribute_(const Resolution_definition_::Attribute& a, const std::string& name, int id,
                            std::vector<std::string>& names, std::vector<int>& ids,
                            std::vector<double>& seconds_per_unit) {
  names.push_back(name);
  ids.push_back(id);
  seconds_per_unit.push_back(Resolution_definition_::convert_units_to_seconds(a.units));
}

}  // namespace

// Puts a parameter value on the one scale that the rule check and the restriction usage check
// compare on: true becomes 1.0, false 0.0, and the numbers widen to double. A type outside the
// four cases gives 0.0 and no failure, so the result alone cannot tell it from a real zero.
double Route_task::parameter_value_as_double_(const Attribute_value& value) {
  switch (value.type) {
    case Resolution_definition_::Attribute_value_type::boolean:
      return value.value.boolean ? 1.0 : 0.0;
    case Resolution_definition_::Attribute_value_type::int32:
      return value.value.int32;
    case Resolution_definition_::Attribute_value_type::float32:
      return value.value.float32;
    case Resolution_definition_::Attribute_value_type::float64:
      return value.value.float64;
    default:
      return 0.0;
  }
}

// Sends each setting through a chain of checks in which the first failure decides: the entry's
// position goes into one list and the rest is skipped. An entry therefore causes at most one
// condition, and only entries that pass everything reach values. The lists hold positions in
// settings.attribute_parameter_values, not attribute ids.
void Route_task::initialize_attribute_parameter_values_(const Route_settings& settings, Parameter_values& values,
                                                        std::vector<Solve_condition>& errors,
                                                        std::vector<Solve_condition>& warnings) const {
  const Resolution_definition_& definition = network->get_definition();
  std::vector<std::int32_t> unknown_attribute, unknown_parameter, type_mismatch, invalid_value, usage_zero, usage_one;
  for (std::size_t i = 0; i < settings.attribute_parameter_values.size(); ++i) {
    const auto index = static_cast<std::int32_t>(i);
    const auto& [attribute_name, parameter_name, value] = settings.attribute_parameter_values[i];
    const int a = definition.find_attribute(attribute_name);
    if (a < 0) {
      unknown_attribute.push_back(index);
      continue;
    }
    const Resolution_definition_::Attribute& attribute = definition.get_attributes()[static_cast<std::size_t>(a)];
    const Resolution_definition_::Attribute::Parameter* parameter = nullptr;
    for (const auto& p : attribute.parameters) {
      if (p.name == parameter_name) {
        parameter = &p;
        break;
      }
    }
    if (parameter == nullptr) {
      unknown_parameter.push_back(index);
      continue;
    }
    // Types must match exactly; nothing is converted. An int32 value of 5 given for a float64
    // parameter is refused here, before its number is looked at.
    if (value.type != parameter->value.type) {
      type_mismatch.push_back(index);
      continue;
    }
    // Runs before the usage check below, so a value that breaks the parameter's rule is listed as
    // invalid even where it is also a 0 or 1 usage.
    if (!keeps_cost_term_rule(parameter_value_rule(attribute, parameter_name), parameter_value_as_double_(value))) {
      invalid_value.push_back(index);
      continue;
    }
    // Both the attribute and the parameter must be of restriction usage. Any other parameter of a
    // restriction attribute may be 0 or 1 and is passed on like an ordinary value.
    if (attribute.usage_type == Resolution_definition_::Attribute_type::restriction &&
        parameter->usage_type == Resolution_definition_::Parameter_usage_type::restriction) {
      // 0 would make the restricted elements free of cost; 1 is no usage
      // at all, so the network's default stays.
      const double usage = parameter_value_as_double_(value);
      if (usage == 0.0) {
        usage_zero.push_back(index);
        continue;
      }
      if (usage == 1.0) {
        usage_one.push_back(index);
        continue;
      }
    }
    // Repeated settings for the same parameter are all appended, in the order of the settings;
    // nothing is merged here.
    values.emplace_back(a, parameter_name, value);
  }
  append_indexed_condition(errors, Solve_code::parameter_attribute_unknown, std::move(unknown_attribute));
  append_indexed_condition(errors, Solve_code::parameter_unknown, std::move(unknown_parameter));
  append_indexed_condition(errors, Solve_code::parameter_type_mismatch, std::move(type_mismatch));
  append_indexed_condition(errors, Solve_code::restriction_usage_zero, std::move(usage_zero));
  append_indexed_condition(errors, Solve_code::parameter_invalid_value, std::move(invalid_value));
  // The one list that goes to the warnings: its entries are left out of values, yet they add no
  // error.
  append_indexed_condition(warnings, Solve_code::restriction_usage_one, std::move(usage_one));
}

void Route_task::initialize_impedance_attribute_(const Route_settings& settings, std::vector<std::string>& names,
                                                 std::vector<int>& ids, std::vector<double>& seconds_per_unit,
                                                 std::vector<Solve_condition>& errors) const {
  int id = -1;
  const auto* a = resolved_attribute_(network->get_definition(), settings.impedance_attribute_name,
                                      Resolution_definition_::Attribute_type::cost, id);
  // On failure the three output lists stay as they were, so a caller must look at errors before
  // counting on an impedance entry.
  if (a == nullptr) {
    errors.emplace_back(Solve_code::invalid_impedance_attribute);
    return;
  }
  append_cost_attribute_(*a, settings.impedance_attribute_name, id, names, ids, seconds_per_unit);
}

// Appends the accumulate attributes first, then the directions time and length attributes where
// they are not covered yet. With impedance "Minutes", accumulate names {"Meters"}, directions time
// "Minutes" and directions length "Meters", only "Meters" is appended, once: the time is already
// the impedance and the length came with the accumulate names.
void Route_task::initialize_accumulate_attributes_(const Route_settings& settings, std::vector<std::string>& names,
                                                   std::vector<int>& ids, std::vector<double>& seconds_per_unit,
                                                   std::vector<Solve_condition>& errors) const {
  using Units = Resolution_definition_::Attribute_units;
  const Resolution_definition_& definition = network->get_definition();
  std::string time_name, length_name;
  // The flags say whether a directions attribute still has to be appended. They start false when
  // it is the impedance itself, and the loop below clears them when an accumulate name matches.
  // Without directions both stay false.
  bool add_time = false, add_length = false;
  if (settings.return_directions) {
    time_name = settings.directions_time_attribute_name;
    length_name = definition.get_directions().length_attribute_name;
    add_time = !time_name.empty() && time_name != settings.impedance_attribute_name;
    add_length = length_name != settings.impedance_attribute_name;
  }
  std::vector<std::int32_t> invalid;
  for (std::size_t i = 0; i < settings.accumulate_attribute_names.size(); ++i) {
    const std::string& name = settings.accumulate_attribute_names[i];
    int id = -1;
    const auto* a = resolved_attribute_(definition, name, Resolution_definition_::Attribute_type::cost, id);
    if (a == nullptr) {
      invalid.push_back(static_cast<std::int32_t>(i));
      continue;
    }
    append_cost_attribute_(*a, name, id, names, ids, seconds_per_unit);
    // Reached only for a name that resolved, so an invalid accumulate name never counts as having
    // supplied a directions attribute.
    if (name == time_name) add_time = false;
    if (name == length_name) add_length = false;
  }
  append_indexed_condition(errors, Solve_code::invalid_accumulate_attributes, std::move(invalid));
  if (!settings.return_directions) return;
  // An empty time name means that no time attribute is wanted and is no error. The length name has
  // no such exemption and is always resolved when directions are returned.
  if (!time_name.empty()) {
    int id = -1;
    const auto* a = resolved_attribute_(definition, time_name, Resolution_definition_::Attribute_type::cost, id);
    // Validity is checked even when add_time is false, so a directions time attribute that is also
    // the impedance or an accumulate attribute must still be in minutes or hours.
    if (a == nullptr || (a->units != Units::minutes && a->units != Units::hours)) {
      errors.emplace_back(Solve_code::invalid_directions_time_attribute);
    } else if (add_time) {
      append_cost_attribute_(*a, time_name, id, names, ids, seconds_per_unit);
    }
  }
  int id = -1;
  const auto* a = resolved_attribute_(definition, length_name, Resolution_definition_::Attribute_type::cost, id);
  // The null test has to come first, since the others read through the pointer. Units are refused
  // by exclusion: unknown and the two time units fail, and every other unit counts as a length.
  if (a == nullptr || a->units == Units::unknown || a->units == Units::minutes || a->units == Units::hours) {
    errors.emplace_back(Solve_code::invalid_directions_length_attribute);
  } else if (add_length) {
    append_cost_attribute_(*a, length_name, id, names, ids, seconds_per_unit);
  }
}

// Keeps names and ids in step, in the order of the settings. A name that is unknown or belongs to
// an attribute of another usage is left out of both lists, and its position in the settings is
// reported.
void Route_task::initialize_restriction_attributes_(const Route_settings& settings, std::vector<std::string>& names,
                                                    std::vector<int>& ids,
                                                    std::vector<Solve_condition>& errors) const {
  const Resolution_definition_& definition = network->get_definition();
  std::vector<std::int32_t> invalid;
  for (std::size_t i = 0; i < settings.restriction_attribute_names.size(); ++i) {
    const std::string& name = settings.restriction_attribute_names[i];
    int id = -1;
    if (resolved_attribute_(definition, name, Resolution_definition_::Attribute_type::restriction, id) == nullptr) {
      invalid.push_back(static_cast<std::int32_t>(i));
      continue;
    }
    names.push_back(name);
    ids.push_back(id);
  }
  append_indexed_condition(errors, Solve_code::invalid_restriction_attributes, std::move(invalid));
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
