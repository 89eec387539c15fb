/*
 * Stores and looks up the inputs of a route solve: per-attribute costs and factors, network
 * locations, where clauses and attribute parameter values. Lookups fall back to a neutral value
 * when an entry is absent, except cumulative costs, which throw because the solve has to fill them
 * first. Setters of costs, factors and parameter values store what they are given without checking
 * it; the rule chosen by parameter_value_rule is what a parameter value can later be tested
 * against. Changing a where clause also raises a flag, and overriding a location resets its
 * status, so that the next solve locates again.
 */
#include "routing/solve/route_settings.h"

#include <stdexcept>

#include "common/string_utils.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

// Uses find, not operator[], so that asking for an unknown key neither adds an entry nor needs a
// mutable map. The solve walks these maps entry by entry, so a stray entry would become a term of
// its own.
template <typename Map>
double value_or_route_settings_(const Map& map, const std::string& key, double fallback) {
  const auto it = map.find(key);
  return it == map.end() ? fallback : it->second;
}

// The next solve resolves the location from the source; the source index
// is left alone.
template <typename Located>
void override_route_location_(Located& element, const std::string& source_name, long long object_id,
                              double position, bool right_side) {
  element.override_source_name = source_name;
  element.network_location.object_id = object_id;
  element.network_location.position = position;
  element.network_location.right_side_of_edge = right_side;
  // Resetting the status is what marks the location just written as still to be resolved; it would
  // otherwise keep counting as located with the old result.
  element.status = Location_status::not_located;
}

}  // namespace

const std::vector<std::pair<std::string, double>>& restriction_usage_names() {
  // Built on the first call and kept until the program ends, so callers may hold the returned
  // reference.
  static const std::vector<std::pair<std::string, double>> names = {
      {"Prohibited", -1.0},  {"Avoid_High", 5.0},    {"Avoid_Medium", 2.0}, {"Avoid_Low", 1.3},
      {"Prefer_Low", 0.8},   {"Prefer_Medium", 0.5}, {"Prefer_High", 0.2}};
  return names;
}

const char* cost_term_rule_text(Cost_term_rule rule) {
  switch (rule) {
    case Cost_term_rule::finite: return "a finite number";
    case Cost_term_rule::finite_not_negative: return "a finite number of 0 or more";
    default: return "";
  }
}

Cost_term_rule parameter_value_rule(const Geodatabase::Transportation_network_definition::Attribute& attribute,
                                    const std::string& parameter_name) {
  using Definition = Geodatabase::Transportation_network_definition;
  // For a cost attribute the parameter's name is not looked up: even an unknown name gets the
  // strict rule.
  if (attribute.usage_type == Definition::Attribute_type::cost) return Cost_term_rule::finite_not_negative;
  if (attribute.usage_type != Definition::Attribute_type::restriction) return Cost_term_rule::any_number;
  // In a restriction attribute only the parameter whose usage is restriction carries a factor and
  // must be finite. Its other parameters, and names it does not have, accept any number.
  for (const Definition::Attribute::Parameter& p : attribute.parameters) {
    if (p.name == parameter_name)
      return p.usage_type == Definition::Parameter_usage_type::restriction ? Cost_term_rule::finite
                                                                           : Cost_term_rule::any_number;
  }
  return Cost_term_rule::any_number;
}

// Cloning keeps later changes of the caller's point out of the stop. Copying a Stop copies the
// pointer, however, so such copies share one point.
Stop::Stop(const std::string& stop_name, const std::shared_ptr<Geometry::Point>& input)
    : name(stop_name), point(std::make_shared<Geometry::Point>(*input)) {
  network_location.position = 0.0;
}

void Stop::override_network_location(const std::string& source_name, long long object_id, double position,
                                     bool right_side) {
  override_route_location_(*this, source_name, object_id, position, right_side);
}

void Stop::get_network_location(std::string& source_name, long long& object_id, double& position,
                                bool& right_side) const {
  object_id = network_location.object_id;
  position = network_location.position;
  right_side = network_location.right_side_of_edge;
  // The source index alone decides whether a name is given; object id, position and side are
  // written either way. After an override on a stop whose index is still -1, the name therefore
  // comes back empty while the other three hold the override.
  if (network_location.source_index == -1) {
    source_name.clear();
  } else {
    // An override name wins over the name the stop was located on.
    source_name = !override_source_name.empty() ? override_source_name : located_source_name;
  }
}

double Stop::get_added_cost(const std::string& attribute) const {
  return value_or_route_settings_(added_costs, attribute, 0.0);
}

void Stop::set_added_cost(const std::string& attribute, double cost) { added_costs[attribute] = cost; }

double Stop::get_cumulative_cost(const std::string& attribute) const {
  const auto it = cumulative_costs.find(attribute);
  // A missing entry is an error here, not 0: a silent 0 could not be told from a real cost of 0,
  // as at a first stop.
  if (it == cumulative_costs.end()) throw std::runtime_error(attribute + " is an invalid attribute name.");
  return it->second;
}

Point_barrier::Point_barrier(const std::shared_ptr<Geometry::Point>& input)
    : point(std::make_shared<Geometry::Point>(*input)) {}

void Point_barrier::set_curb_approach(Curb_approach approach) {
  // Checked before the assignment, so a refused value leaves the earlier approach in place. The
  // field is public, and writing it directly bypasses this check.
  if (approach == Curb_approach::no_uturn) {
    throw std::runtime_error("Curb_approach::no_uturn is not supported for point barriers.");
  }
  curb_approach = approach;
}

void Point_barrier::override_network_location(const std::string& source_name, long long object_id, double position,
                                              bool right_side) {
  override_route_location_(*this, source_name, object_id, position, right_side);
}

double Point_barrier::get_added_cost(const std::string& attribute) const {
  return value_or_route_settings_(added_costs, attribute, 0.0);
}

void Point_barrier::set_added_cost(const std::string& attribute, double cost) { added_costs[attribute] = cost; }

double Covering_barrier_location::get_scale_factor_for_cost(const std::string& attribute) const {
  return value_or_route_settings_(scale_factors, attribute, 1.0);
}

void Covering_barrier_location::set_scale_factor_for_cost(const std::string& attribute, double factor) {
  scale_factors[attribute] = factor;
}

Line_barrier::Line_barrier(const std::shared_ptr<Geometry::Polyline>& input)
    : polyline(std::make_shared<Geometry::Polyline>(*input)) {}

Polygon_barrier::Polygon_barrier(const std::shared_ptr<Geometry::Polygon>& input)
    : polygon(std::make_shared<Geometry::Polygon>(*input)) {}

// Keeps one pair per source as long as clauses are added through here. The flag is only ever
// raised, never lowered: setting "A = 1" twice for a new source raises it on the first call and
// leaves it as it is on the second.
void Route_settings::set_search_where_clause(const std::string& source_name, const std::string& where_clause) {
  for (auto& pair : search_where_clauses) {
    if (pair.first != source_name) continue;
    // Compare before overwriting; afterwards the old clause is gone and a change could not be
    // seen.
    if (pair.second != where_clause) relocate_barriers = true;
    pair.second = where_clause;
    return;
  }
  relocate_barriers = true;
  search_where_clauses.emplace_back(source_name, where_clause);
}

std::string Route_settings::get_search_where_clause(const std::string& source_name) const {
  for (const auto& pair : search_where_clauses) {
    if (pair.first == source_name) return pair.second;
  }
  // A source without a clause and one whose clause was set to empty text give the same answer.
  return std::string();
}

void Route_settings::set_attribute_parameter_value(const std::string& attribute, const std::string& parameter,
                                                   const Attribute_value& value) {
  // Both names together are the key, so equally named parameters of two attributes stay apart.
  // Replacing in place keeps the entry's index, by which the solve's conditions refer to it.
  for (auto& entry : attribute_parameter_values) {
    if (std::get<0>(entry) == attribute && std::get<1>(entry) == parameter) {
      std::get<2>(entry) = value;
      return;
    }
  }
  attribute_parameter_values.emplace_back(attribute, parameter, value);
}

// Usage names are tried first and must match exactly, case included: "Avoid_High" stores 5.0 and
// "2.5" stores 2.5, while "avoid_high" goes on to the number reader.
void Route_settings::set_attribute_parameter_value(const std::string& attribute, const std::string& parameter,
                                                   const std::string& text) {
  // Stays 0 when the text is neither a usage name nor a number, since the reader's outcome is not
  // examined.
  double number = 0.0;
  bool named = false;
  for (const auto& usage : restriction_usage_names()) {
    if (usage.first == text) {
      number = usage.second;
      named = true;
      break;
    }
  }
  if (!named) {
    Common::String_utils::str_to_double(text, 0, static_cast<unsigned>(text.size()), number);
  }
  // The Attribute_value argument selects the other overload, which does the replacing or
  // appending.
  set_attribute_parameter_value(attribute, parameter, Attribute_value::of_float64(number));
}

Attribute_value Route_settings::get_attribute_parameter_value(const std::string& attribute,
                                                              const std::string& parameter) const {
  for (const auto& entry : attribute_parameter_values) {
    if (std::get<0>(entry) == attribute && std::get<1>(entry) == parameter) return std::get<2>(entry);
  }
  return Attribute_value();
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
