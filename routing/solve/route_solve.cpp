// Route_task::solve: every step of a route solve in its fixed order, under
// the database use lock. The set-up steps all run and report before the
// solve throws once with every error; the sequencing and the legs follow.
// After sums of costs that pass the largest double, the solve tells whose
// costs they are: the weight file's refusal where the network's own costs
// overflow, the caller's where its own terms make them so (parameter values
// that raise costs, point barriers' added costs, line and polygon barriers'
// scale factors, stops' added costs), by solving again without the
// caller's terms, then with one kind of them at a time: only after a solve
// has overflowed, never on the way of one that answers. Terms that are no
// costs at all (NaN, infinite, negative where Cost_term_rule says so) the
// set-up steps refuse before any search, and the refusal's text names each
// with its value. Caller's thread; the view and every list are per call.
#include <algorithm>
#include <cstdint>
#include <map>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/mutex.h"
#include "geodatabase/network/network_file_error.h"
#include "geodatabase/network/transportation_network.h"
#include "geodatabase/network/transportation_network_view.h"
#include "geodatabase/storage/database.h"
#include "routing/solve/route_result.h"
#include "routing/solve/route_task.h"
#include "routing/solve/unsummable_costs.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

constexpr std::size_t route_solve_detour_bucket_hint_ = 10;

using Cost_terms_definition_ = Geodatabase::Transportation_network_definition;

// The kinds of the caller's cost terms, in the order the solve reads them.
enum class Cost_term_kind_ { parameter_values, point_barriers, line_barriers, polygon_barriers, stops };
constexpr Cost_term_kind_ cost_term_kinds_[] = {Cost_term_kind_::parameter_values, Cost_term_kind_::point_barriers,
                                                Cost_term_kind_::line_barriers, Cost_term_kind_::polygon_barriers,
                                                Cost_term_kind_::stops};

// Per kind, in that order: how its terms are named, one or several, and
// the condition that names them.
struct Cost_term_kind_text_ {
  const char* one;
  const char* several;
  Solve_code code;
};
constexpr Cost_term_kind_text_ cost_term_kind_texts_[] = {
    {"the value of parameter ", "the values of parameters ", Solve_code::parameter_invalid_value},
    {"the added cost of point barrier ", "the added costs of point barriers ",
     Solve_code::point_barrier_invalid_added_cost},
    {"the scale factor of line barrier ", "the scale factors of line barriers ",
     Solve_code::line_barrier_invalid_scale_factor},
    {"the scale factor of polygon barrier ", "the scale factors of polygon barriers ",
     Solve_code::polygon_barrier_invalid_scale_factor},
    {"the added cost of stop ", "the added costs of stops ", Solve_code::stop_invalid_added_cost}};

// One of the caller's terms: the index in its settings list, the attribute
// it is given for, its value, and for a parameter value its parameter.
struct Cost_term_ {
  std::int32_t index;
  std::string attribute;
  double value;
  std::string parameter;
};

// Whether a parameter value can raise a cost: any of a cost or descriptor
// attribute (the functions of costs read them), and a restriction usage
// above 1 (an avoiding factor, multiplying the searches' costs). The other
// values of restrictions only choose what is restricted.
bool raises_costs_(const Cost_terms_definition_& definition, const std::string& attribute_name,
                   const std::string& parameter_name, double value) {
  const int a = definition.find_attribute(attribute_name);
  if (a < 0) return false;
  const Cost_terms_definition_::Attribute& attribute = definition.get_attributes()[static_cast<std::size_t>(a)];
  if (attribute.usage_type != Cost_terms_definition_::Attribute_type::restriction) return true;
  for (const Cost_terms_definition_::Attribute::Parameter& p : attribute.parameters) {
    if (p.name == parameter_name)
      return p.usage_type == Cost_terms_definition_::Parameter_usage_type::restriction && value > 1.0;
  }
  return false;
}

template <typename Map>
void append_map_terms_(std::int32_t index, const Map& map, double neutral, std::vector<Cost_term_>& terms) {
  for (const auto& [attribute, value] : map) {
    if (value != neutral) terms.push_back({index, attribute, value, {}});
  }
}

// A barrier's terms, unless it blocks (and does not read them).
template <typename Barrier, typename Member, typename Map>
void append_barrier_terms_(const std::vector<Barrier>& barriers, Map Member::*map, double neutral,
                           std::vector<Cost_term_>& terms) {
  for (std::size_t i = 0; i < barriers.size(); ++i) {
    if (barriers[i].barrier_type != 0)
      append_map_terms_(static_cast<std::int32_t>(i), barriers[i].*map, neutral, terms);
  }
}

// The caller's terms of one kind that differ from their neutral value (an
// added cost 0, a scale factor 1; a blocking barrier's are not read).
std::vector<Cost_term_> cost_terms_(const Route_settings& settings, Cost_term_kind_ kind,
                                    const Cost_terms_definition_& definition,
                                    double (*as_double)(const Attribute_value&)) {
  std::vector<Cost_term_> terms;
  const auto index = [](std::size_t i) { return static_cast<std::int32_t>(i); };
  switch (kind) {
    case Cost_term_kind_::parameter_values:
      for (std::size_t i = 0; i < settings.attribute_parameter_values.size(); ++i) {
        const auto& [attribute, parameter, value] = settings.attribute_parameter_values[i];
        const double v = as_double(value);
        if (raises_costs_(definition, attribute, parameter, v)) terms.push_back({index(i), attribute, v, parameter});
      }
      break;
    case Cost_term_kind_::point_barriers:
      append_barrier_terms_(settings.point_barriers, &Point_barrier::added_costs, 0.0, terms);
      break;
    case Cost_term_kind_::line_barriers:
      append_barrier_terms_(settings.line_barriers, &Line_barrier::scale_factors, 1.0, terms);
      break;
    case Cost_term_kind_::polygon_barriers:
      append_barrier_terms_(settings.polygon_barriers, &Polygon_barrier::scale_factors, 1.0, terms);
      break;
    case Cost_term_kind_::stops:
      for (std::size_t i = 0; i < settings.stops.size(); ++i)
        append_map_terms_(index(i), settings.stops[i].added_costs, 0.0, terms);
      break;
  }
  return terms;
}

// The settings without the caller's terms of one kind.
void drop_cost_terms_(Route_settings& settings, Cost_term_kind_ kind, const Cost_terms_definition_& definition,
                      double (*as_double)(const Attribute_value&)) {
  switch (kind) {
    case Cost_term_kind_::parameter_values: {
      auto& values = settings.attribute_parameter_values;
      values.erase(std::remove_if(values.begin(), values.end(),
                                  [&](const auto& v) {
                                    return raises_costs_(definition, std::get<0>(v), std::get<1>(v),
                                                         as_double(std::get<2>(v)));
                                  }),
                   values.end());
      break;
    }
    case Cost_term_kind_::point_barriers:
      for (Point_barrier& b : settings.point_barriers) b.added_costs.clear();
      break;
    case Cost_term_kind_::line_barriers:
      for (Line_barrier& b : settings.line_barriers) b.scale_factors.clear();
      break;
    case Cost_term_kind_::polygon_barriers:
      for (Polygon_barrier& b : settings.polygon_barriers) b.scale_factors.clear();
      break;
    case Cost_term_kind_::stops:
      for (Stop& s : settings.stops) s.added_costs.clear();
      break;
  }
}

std::string cost_terms_number_(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

std::string cost_terms_quoted_(const std::string& text) { return "\"" + text + "\""; }

// "the added cost of point barrier 0 for "Minutes" (1e+308)", "the scale
// factors of line barriers 0, 1 for "Minutes"", "the added costs of stops 1
// "b", 2 "c" for "Minutes"", "the value of parameter "P" of "A" (5)": the
// terms of `attribute` when there are any, else every term.
std::string describe_cost_terms_(Cost_term_kind_ kind, std::vector<Cost_term_> terms, const std::string& attribute,
                                 const Route_settings& settings, std::vector<std::int32_t>& indices) {
  if (kind != Cost_term_kind_::parameter_values &&
      std::any_of(terms.begin(), terms.end(), [&](const Cost_term_& t) { return t.attribute == attribute; })) {
    terms.erase(
        std::remove_if(terms.begin(), terms.end(), [&](const Cost_term_& t) { return t.attribute != attribute; }),
        terms.end());
  }
  for (const Cost_term_& t : terms) {
    if (indices.empty() || indices.back() != t.index) indices.push_back(t.index);
  }
  const bool one = terms.size() == 1;
  std::string list;
  for (std::size_t k = 0; k < terms.size(); ++k) {
    const Cost_term_& t = terms[k];
    if (kind != Cost_term_kind_::parameter_values && k > 0 && t.index == terms[k - 1].index) continue;
    if (!list.empty()) list += ", ";
    if (kind == Cost_term_kind_::parameter_values) {
      list += cost_terms_quoted_(t.parameter) + " of " + cost_terms_quoted_(t.attribute);
      continue;
    }
    list += std::to_string(t.index);
    if (kind == Cost_term_kind_::stops && !settings.stops[static_cast<std::size_t>(t.index)].name.empty()) {
      list += " " + cost_terms_quoted_(settings.stops[static_cast<std::size_t>(t.index)].name);
    }
  }
  const Cost_term_kind_text_& names = cost_term_kind_texts_[static_cast<std::size_t>(kind)];
  std::string text = one ? names.one : names.several;
  text += list;
  const bool one_attribute =
      std::all_of(terms.begin(), terms.end(), [&](const Cost_term_& t) { return t.attribute == terms[0].attribute; });
  if (kind != Cost_term_kind_::parameter_values && one_attribute)
    text += " for " + cost_terms_quoted_(terms[0].attribute);
  if (one) text += " (" + cost_terms_number_(terms[0].value) + ")";
  return text;
}

// "The added cost of stop 2 "c" for "Minutes" is -inf, not a finite number
// of 0 or more.": a sentence for each of the caller's terms that the set-up
// conditions 5, 6, 8, 35 and 36 among `errors` refuse for its value (the
// other indices of 5, 6 and 8 name attributes that are no costs).
std::string refused_cost_terms_text_(const Route_settings& settings, const std::vector<Solve_condition>& errors,
                                     const Cost_terms_definition_& definition,
                                     double (*as_double)(const Attribute_value&)) {
  std::string text;
  const auto say = [&](Cost_term_kind_ kind, const std::string& term, double value, Cost_term_rule rule) {
    if (keeps_cost_term_rule(rule, value)) return;
    std::string sentence = cost_term_kind_texts_[static_cast<std::size_t>(kind)].one + term;
    sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
    text += " " + sentence + " is " + cost_terms_number_(value) + ", not " + cost_term_rule_text(rule) + ".";
  };
  const auto say_map = [&](Cost_term_kind_ kind, std::int32_t index, const std::string& name,
                           const std::map<std::string, double>& terms) {
    const std::string item = std::to_string(index) + (name.empty() ? std::string() : " " + cost_terms_quoted_(name));
    for (const auto& [attribute, value] : terms) {
      say(kind, item + " for " + cost_terms_quoted_(attribute), value, Cost_term_rule::finite_not_negative);
    }
  };
  for (const Solve_condition& c : errors) {
    for (const std::int32_t i : c.details) {
      const auto k = static_cast<std::size_t>(i);
      switch (c.code) {
        case Solve_code::parameter_invalid_value: {
          const auto& [attribute, parameter, value] = settings.attribute_parameter_values.at(k);
          const int a = definition.find_attribute(attribute);
          if (a < 0) break;
          say(Cost_term_kind_::parameter_values, cost_terms_quoted_(parameter) + " of " + cost_terms_quoted_(attribute),
              as_double(value),
              parameter_value_rule(definition.get_attributes()[static_cast<std::size_t>(a)], parameter));
          break;
        }
        case Solve_code::point_barrier_invalid_added_cost:
          say_map(Cost_term_kind_::point_barriers, i, {}, settings.point_barriers.at(k).added_costs);
          break;
        case Solve_code::line_barrier_invalid_scale_factor:
          say_map(Cost_term_kind_::line_barriers, i, {}, settings.line_barriers.at(k).scale_factors);
          break;
        case Solve_code::polygon_barrier_invalid_scale_factor:
          say_map(Cost_term_kind_::polygon_barriers, i, {}, settings.polygon_barriers.at(k).scale_factors);
          break;
        case Solve_code::stop_invalid_added_cost:
          say_map(Cost_term_kind_::stops, i, settings.stops.at(k).name, settings.stops.at(k).added_costs);
          break;
        default:
          break;
      }
    }
  }
  return text;
}

}  // namespace

void refuse_unsummable_costs(const Geodatabase::Transportation_network_view& view, std::int32_t attribute) {
  try {
    view.refuse_unsummable_costs(attribute);
  } catch (const Geodatabase::Network_file_error& refusal) {
    throw Unsummable_costs(refusal, attribute);
  }
}

Route_result Route_task::solve(Route_settings& settings, const Route_cancel& cancel) {
  // The whole solve: the locator, the traversal's field reads, the shapes
  // and the directions' signposts and landmarks all query the database,
  // and one connection serves one thread at a time.
  Common::Mutex_lock use(database_use_mutex_);
  try {
    try {
      return solve_steps_(settings, cancel);
    } catch (const Unsummable_costs& refusal) {
      // The network's costs, or the caller's own terms.
      refuse_unsummable_costs_(settings, cancel, refusal);
    }
  } catch (const Geodatabase::geodatabase_error&) {
    // What the network's geodatabase fails on names the file, as the index
    // files' failures do.
    const std::shared_ptr<Geodatabase::Database> db = network->get_database();
    Geodatabase::rethrow_naming_geodatabase(db ? db->get_file() : std::string());
  }
}

Route_result Route_task::solve_steps_(Route_settings& settings, const Route_cancel& cancel) {
  std::vector<Solve_condition> errors, warnings;
  Parameter_values parameter_values;
  Shortest_path_search::Search_settings search_settings;
  search_settings.use_hierarchy = settings.use_hierarchy;
  search_settings.return_directions = settings.return_directions;

  initialize_attribute_parameter_values_(settings, parameter_values, errors, warnings);
  initialize_impedance_attribute_(settings, search_settings.cost_attribute_names, search_settings.cost_attribute_ids,
                                  search_settings.seconds_per_unit, errors);
  initialize_accumulate_attributes_(settings, search_settings.cost_attribute_names,
                                    search_settings.cost_attribute_ids, search_settings.seconds_per_unit, errors);
  initialize_restriction_attributes_(settings, search_settings.restriction_attribute_names,
                                     search_settings.restriction_attribute_ids, errors);

  std::unordered_set<std::int64_t> detour_junctions;
  detour_junctions.reserve(route_solve_detour_bucket_hint_);
  View::Network_barriers barriers;
  View::Network_cost_adjustments adjustments;
  initialize_barriers_(settings, barriers, adjustments, detour_junctions, errors, warnings, &cancel);

  const View view(network, settings.backtrack_policy, &search_settings.restriction_attribute_ids, &parameter_values,
                  &barriers, &adjustments);
  initialize_stops_(settings, view, errors, warnings);
  Time_window_info time_windows;
  const double f = search_settings.seconds_per_unit.empty() ? -1.0 : search_settings.seconds_per_unit[0];
  initialize_time_window_information_(settings, view, f, time_windows, errors);
  if (!errors.empty()) {
    Ruvalo_exception failure = failure_naming_stops_(Exception_value::set_up_errors, errors, settings);
    failure.message +=
        refused_cost_terms_text_(settings, errors, network->get_definition(), parameter_value_as_double_);
    throw failure;
  }

  std::vector<int> sequence;
  get_stop_sequence_and_assign_curb_approach_(settings, view, detour_junctions, time_windows, cancel, sequence);
  return construct_and_output_path_(settings, view, detour_junctions, time_windows, cancel, sequence, warnings,
                                    search_settings);
}

std::optional<Unsummable_costs> Route_task::overflow_of_(Route_settings settings, const Route_cancel& cancel) {
  try {
    solve_steps_(settings, cancel);
  } catch (const Unsummable_costs& refusal) {
    return refusal;
  } catch (const Ruvalo_exception& e) {
    if (e.value == Exception_value::cancelled_by_caller) throw;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    // Another failure, past the point where the sums overflowed before.
  }
  return std::nullopt;
}

void Route_task::refuse_unsummable_costs_(const Route_settings& settings, const Route_cancel& cancel,
                                          const Unsummable_costs& refusal) {
  const Cost_terms_definition_& definition = network->get_definition();
  std::vector<Cost_term_kind_> kinds;
  for (Cost_term_kind_ kind : cost_term_kinds_) {
    if (!cost_terms_(settings, kind, definition, parameter_value_as_double_).empty()) kinds.push_back(kind);
  }
  if (kinds.empty()) throw refusal;
  // The solves of the test: what the one that overflowed located, no shape,
  // no directions (the generator keeps state between solves) but their
  // attributes summed all the same.
  Route_settings probe = settings;
  probe.relocate_stops = probe.relocate_barriers = false;
  probe.output_lines = Route_shape_type::none;
  if (probe.return_directions) {
    probe.return_directions = false;
    for (const std::string& name :
         {settings.directions_time_attribute_name, definition.get_directions().length_attribute_name}) {
      auto& accumulate = probe.accumulate_attribute_names;
      if (!name.empty() && name != probe.impedance_attribute_name &&
          std::find(accumulate.begin(), accumulate.end(), name) == accumulate.end()) {
        accumulate.push_back(name);
      }
    }
  }
  // The caller's terms of the kind `kept` alone, or none.
  const auto keeping = [&](std::optional<Cost_term_kind_> kept) {
    Route_settings s = probe;
    for (Cost_term_kind_ kind : kinds) {
      if (kind != kept) drop_cost_terms_(s, kind, definition, parameter_value_as_double_);
    }
    return s;
  };
  if (std::optional<Unsummable_costs> own = overflow_of_(keeping(std::nullopt), cancel)) throw *own;
  std::vector<Cost_term_kind_> culprits;
  if (kinds.size() > 1) {
    for (Cost_term_kind_ kind : kinds) {
      if (overflow_of_(keeping(kind), cancel)) culprits.push_back(kind);
    }
  }
  if (culprits.empty()) culprits = kinds;

  const std::vector<Geodatabase::Transportation_network_definition::Attribute>& attributes =
      definition.get_attributes();
  const std::string attribute =
      refusal.attribute >= 0 && static_cast<std::size_t>(refusal.attribute) < attributes.size()
          ? attributes[static_cast<std::size_t>(refusal.attribute)].name
          : std::to_string(refusal.attribute);
  std::vector<Solve_condition> conditions;
  std::string terms;
  for (std::size_t k = 0; k < culprits.size(); ++k) {
    std::vector<std::int32_t> indices;
    if (k > 0) terms += " and ";
    terms +=
        describe_cost_terms_(culprits[k], cost_terms_(settings, culprits[k], definition, parameter_value_as_double_),
                             attribute, settings, indices);
    conditions.emplace_back(cost_term_kind_texts_[static_cast<std::size_t>(culprits[k])].code, std::move(indices));
  }
  throw Ruvalo_exception(Exception_value::set_up_errors, conditions,
                         std::string(failure_text(Exception_value::set_up_errors)) + ": with " + terms +
                             ", a sum of the costs of " + cost_terms_quoted_(attribute) +
                             " passes the largest finite number (1.8e+308).");
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
