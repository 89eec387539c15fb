/*
 * Turns a function name of the template language into the token that renders it. The factory asks
 * find_function_entry for the row and calls its builder with the Parse_context of the reference. A
 * builder takes its input from the argument token, from the style's system token of a given id, or
 * from neither, and gets nested templates through the context, which counts their expansion for
 * the factory. Evaluator keys and templates are resolved while the builder runs, so a missing
 * system token or resource is thrown at parse time and not when a text is rendered.
 */
#include "routing/directions/language/text_function_table.h"

#include <climits>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "routing/directions/core/recognition_data.h"
#include "routing/directions/language/distance_tokens.h"
#include "routing/directions/language/name_tokens.h"
#include "routing/directions/language/simple_tokens.h"
#include "routing/directions/language/time_tokens.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Function_context_ = Text_generator_factory::Parse_context;
using Function_generator_ = std::shared_ptr<Text_generator>;

// A function's argument read as a decimal integer as atoi reads it (blanks,
// a sign, digits up to the first other character, 0 without any), held to
// the range of int instead of overflowing.
int function_integer_argument(const Function_context_& context) {
  // The named string keeps the characters alive while strtol reads them. strtol holds its result
  // to the range of long, so the two comparisons matter where long is wider than int: there
  // "99999999999" gives INT_MAX. " 12abc" gives 12.
  const std::string text = context.argument_text();
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// The string id of a system token's first resource, whatever its key; empty
// when it has none (which then fails as a string id without a template).
std::string function_first_resource_id(const Directions_configuration::System_token& token) {
  return token.resources.empty() ? std::string() : token.resources.front().second;
}

// Gives make_empty_placeholder, which takes no context, the signature that a table row needs.
Function_generator_ function_empty_placeholder(const Function_context_&) { return make_empty_placeholder(); }

// Serves two rows, so "Intersection" and "Door" with the same argument build equal tokens.
Function_generator_ function_junction_attribute(const Function_context_& context) {
  return make_attribute_token(context.argument_text(),
                              Geodatabase::Transportation_network_definition::Element_type::junction);
}

Function_generator_ function_stop_side(const Function_context_& context) {
  const auto token = context.system_token("StopSide");
  // The first two resources, whatever their keys, both needed.
  std::string ids[2];
  std::string texts[2];
  // With fewer than two resources the id stays empty, and the empty text found for it is reported
  // below.
  for (std::size_t i = 0; i < 2; ++i) {
    if (i < token.resources.size()) ids[i] = token.resources[i].second;
    texts[i] = context.find_resource_text(ids[i]);
  }
  // Both texts are checked before either is parsed, so a missing resource is reported by its id
  // and not as a text that failed to parse.
  for (std::size_t i = 0; i < 2; ++i)
    if (texts[i].empty()) throw std::runtime_error(Text_generator_factory::s_missing_resource_message + ids[i]);
  // Parsed in a statement of its own so that the left text comes first. Were both calls arguments
  // of make_shared, their order would be unspecified, and with it which of two faulty texts gets
  // reported.
  auto left = context.parse_text(texts[0]);
  return std::make_shared<Stop_side>(std::move(left), context.parse_text(texts[1]));
}

Function_generator_ function_time_zone_change(const Function_context_& context) {
  const auto token = context.system_token("TZChange");
  // Looked up once, while the template is parsed; the token is given the index, not the
  // evaluator's name.
  const int key = context.data.find_key(Recognition_data::s_UTC_shift_evaluator);
  return std::make_shared<Time_zone_change_token>(key, context.create(function_first_resource_id(token)));
}

// A threshold token over the parts of the system token `id`.
template <typename Token>
Function_generator_ function_threshold(const Function_context_& context, const char* id) {
  // Either part may be null: make_threshold_parts leaves out a part that the system token does not
  // name, or whose text is missing while the other part is not named at all. The token class has
  // to cope with that.
  auto parts = context.make_threshold_parts(id);
  return std::make_shared<Token>(parts.threshold, std::move(parts.below), std::move(parts.standard));
}

// A stop time token of the key `key` over the parts of the system token
// `id`.
template <typename Token>
Function_generator_ function_stop_time(const Function_context_& context, const char* id, std::string_view key) {
  // A string_view does not convert to std::string by itself, hence the explicit copy of the key.
  auto parts = context.make_threshold_parts(id);
  return std::make_shared<Token>(std::string(key), parts.threshold, std::move(parts.below), std::move(parts.standard));
}

// A signpost list token (BRANCH, DESTINATION) with the template of the
// system token `id`'s first resource.
template <typename Token>
Function_generator_ function_signpost_list(const Function_context_& context, const char* id, std::string_view key) {
  const auto token = context.system_token(id);
  // create caches by string id, so functions that name the same resource share one generator.
  return std::make_shared<Token>(context.data.find_key(key), context.create(function_first_resource_id(token)));
}

Function_generator_ function_cross_names(const Function_context_& context) {
  const auto token = context.system_token("CrossNames");
  return std::make_shared<Cross_names>(context.create(function_first_resource_id(token)));
}

Function_generator_ function_cumulative_distance(const Function_context_& context) {
  const auto token = context.system_token("CumulativeDistance");
  // The template is fetched first and parsed as a text, so it is cached as a group under its own
  // characters, not under the string id as create would do. A missing string is still an error,
  // thrown by template_of.
  return std::make_shared<Cumulative_distance_token>(
      context.parse_text(context.template_of(function_first_resource_id(token))));
}

// The templates of every resource of the style's units, by string id (the
// first of a repeated id).
Function_generator_ function_distance_units(const Function_context_& context) {
  const auto& units = context.style().formatting.units;
  std::map<std::string, Function_generator_> generators;
  for (const auto& unit : units) {
    for (const auto& resource : unit.resources) {
      // emplace would keep the first generator anyway, but without this check a repeated id would
      // be added to the function's expansion again, bringing it closer to the bound for no extra
      // output.
      if (generators.count(resource.second) != 0) continue;
      generators.emplace(resource.second, context.parse_text(context.template_of(resource.second)));
    }
  }
  return std::make_shared<Distance_units_token>(units, std::move(generators));
}

// One row per function, in the order of the language's function list; a
// name found here hides a style token of the same id.
const std::vector<Function_entry>& function_table() {
  // Builder is a plain function pointer, so the lambdas must capture nothing. Those that call
  // make_shared spell out their return type: they would otherwise return a pointer to the derived
  // token, and such a lambda does not convert to Builder. The lambdas without it call helpers that
  // already return Function_generator_.
  static const std::vector<Function_entry> table = {
      {true,
       [](const Function_context_& c) -> Function_generator_ {
         // An argument that does not hold two items with a comma between them throws here.
         auto items = c.parse_argument_pair();
         return std::make_shared<Select_token>(std::move(items.first), std::move(items.second));
       },
       "Select"},
      {true,
       [](const Function_context_& c) -> Function_generator_ {
         // The argument token is parsed as it stands, whatever its kind, and is not split at
         // commas.
         return std::make_shared<First_upper_token>(c.parse_argument());
       },
       "FirstUpper"},
      {false, [](const Function_context_&) -> Function_generator_ { return std::make_shared<Stop_name>(); },
       "StopName"},
      {true,
       [](const Function_context_& c) -> Function_generator_ {
         // The parts are not rendered, but parsing them still rejects a malformed argument and
         // counts both towards the expansion.
         auto items = c.parse_argument_pair();
         return std::make_shared<Stop_arrival>(std::move(items.first), std::move(items.second));
       },
       "StopArrival"},
      {false, function_stop_side, "StopSide"},
      {true,
       [](const Function_context_& c) -> Function_generator_ {
         // A negative index names no additional text.
         return std::make_shared<String_paramater>(static_cast<unsigned>(function_integer_argument(c)));
       },
       "String"},
      {false,
       [](const Function_context_& c) -> Function_generator_ {
         return std::make_shared<Signpost_exit_token>(c.data.find_key(Recognition_data::s_exit_name_evaluator));
       },
       "SignpostExit"},
      {true, function_junction_attribute, "Intersection"},
      {true, function_junction_attribute, "Door"},
      {false, function_time_zone_change, "TZChange"},
      {false, [](const Function_context_&) -> Function_generator_ { return std::make_shared<Restriction_token>(); },
       "Restriction"},
      {true,
       [](const Function_context_& c) -> Function_generator_ {
         // No argument is rejected as a number: "25" gives 25, "abc" gives 0.
         return std::make_shared<Min_distance_parameter>(function_integer_argument(c));
       },
       "MinDistance"},
      {true,
       [](const Function_context_& c) -> Function_generator_ {
         return std::make_shared<Distance_paramater>(function_integer_argument(c));
       },
       "Distance"},
      {true,
       [](const Function_context_& c) -> Function_generator_ {
         return std::make_shared<Total_hours>(function_integer_argument(c));
       },
       "TotalHours"},
      {false, [](const Function_context_&) -> Function_generator_ { return std::make_shared<Sign_token>(); }, "Sign"},
      {false, [](const Function_context_&) -> Function_generator_ { return std::make_shared<Days_token>(0); }, "Days"},
      {false, [](const Function_context_&) -> Function_generator_ { return std::make_shared<Total_ETA_end_token>(); },
       "TotalETAEnd"},
      {false,
       [](const Function_context_&) -> Function_generator_ {
         // The two ends of the time window share one token class and differ in the key passed
         // here.
         return std::make_shared<Stop_time_stamp_token>(std::string(Recognition_data::s_stop_time_window_start));
       },
       "StopTimeWindowStart"},
      {false, [](const Function_context_&) -> Function_generator_ { return std::make_shared<Arrive_time_token>(); },
       "ArriveTime"},
      {false, [](const Function_context_&) -> Function_generator_ { return std::make_shared<Depart_time_token>(); },
       "DepartTime"},
      {false,
       [](const Function_context_&) -> Function_generator_ {
         return std::make_shared<Stop_time_stamp_token>(std::string(Recognition_data::s_stop_time_window_end));
       },
       "StopTimeWindowEnd"},
      {false, function_distance_units, "DistanceUnits"},
      {true,  // the argument is read and ignored
       [](const Function_context_&) -> Function_generator_ { return std::make_shared<Rounded_minutes_of_hour>(); },
       "RoundedMinutesOfHour"},
      {false, function_empty_placeholder, "HoursOfDay"},
      {false, function_empty_placeholder, "TotalTimeStart"},
      {false, function_empty_placeholder, "TotalTimeEnd"},
      {false, [](const Function_context_& c) { return function_threshold<Total_length_token>(c, "TotalLength"); },
       "TotalLength"},
      {false, [](const Function_context_& c) { return function_threshold<Travel_time_token>(c, "TravelTime"); },
       "TravelTime"},
      {false, [](const Function_context_& c) { return function_threshold<Item_length_token>(c, "ItemLength"); },
       "ItemLength"},
      {false, [](const Function_context_& c) { return function_threshold<Item_time_token>(c, "ItemTime"); },
       "ItemTime"},
      {false, [](const Function_context_& c) { return function_threshold<Stop_length_token>(c, "StopLength"); },
       "StopLength"},
      {false,
       [](const Function_context_& c) {
         // The stay, wait and violation times share one token class; a row pairs the system token
         // that holds its threshold and templates with the evaluator key of its value.
         return function_stop_time<Stop_time_span_token>(c, "StopStayTime",
                                                         Recognition_data::s_stop_stay_time_evaluator);
       },
       "StopStayTime"},
      {false, function_cumulative_distance, "CumulativeDistance"},
      {false,
       [](const Function_context_& c) {
         return function_stop_time<Stop_time_span_token>(c, "StopWaitTime",
                                                         Recognition_data::s_stop_wait_time_evaluator);
       },
       "StopWaitTime"},
      {false,
       [](const Function_context_& c) {
         return function_stop_time<Stop_time_span_token>(c, "StopViolationTime",
                                                         Recognition_data::s_stop_violation_time_evaluator);
       },
       "StopViolationTime"},
      {false, [](const Function_context_& c) { return function_threshold<Stop_full_time_token>(c, "StopFullTime"); },
       "StopFullTime"},
      {false,
       [](const Function_context_& c) {
         return function_signpost_list<Destination_token>(c, "Destination", Recognition_data::s_destination_evaluator);
       },
       "Destination"},
      {false,
       [](const Function_context_& c) {
         return function_signpost_list<Branch_token>(c, "Branch", Recognition_data::s_branch_evaluator);
       },
       "Branch"},
      {false, function_cross_names, "CrossNames"},
      {false,
       [](const Function_context_& c) -> Function_generator_ {
         return std::make_shared<Exit_number>(c.data.find_key(Recognition_data::s_adjacencies_evaluator));
       },
       "ExitNumber"},
      {false, function_empty_placeholder, "TotalTimeSpan"},
      // Both totals read the system token "StopStayTime".
      {false,
       [](const Function_context_& c) {
         // The threshold and templates are those of the stay time, while the key selects the
         // violation times. An edit of "StopStayTime" in a style therefore changes this total and
         // the next one along with the stay time itself.
         return function_stop_time<Stop_total_time_span_token>(c, "StopStayTime",
                                                               Recognition_data::s_stop_violation_time_evaluator);
       },
       "TotalStopViolationTime"},
      {false,
       [](const Function_context_& c) {
         return function_stop_time<Stop_total_time_span_token>(c, "StopStayTime",
                                                               Recognition_data::s_stop_wait_time_evaluator);
       },
       "TotalStopWaitTime"},
      {false, [](const Function_context_&) -> Function_generator_ { return std::make_shared<Landmark_name>(); },
       "LandmarkName"},
  };
  return table;
}

}  // namespace

// Scans the rows in order and compares whole names. The pointer leads into the static table, which
// is not changed after it is built, so a caller may keep it without owning anything.
const Function_entry* find_function_entry(std::string_view name) {
  for (const auto& entry : function_table())
    if (name == entry.name) return &entry;
  return nullptr;
}

std::shared_ptr<Text_generator> make_empty_placeholder() {
  // A sequence that fails on its one empty constant.
  std::vector<Function_generator_> elements{std::make_shared<Constant_generator>(std::string())};
  // The constant itself succeeds and, not being a token, leaves the sequence's token flags alone.
  // The joined text is then empty, and Restrict_empty turns that into the failure.
  return std::make_shared<Sequence_generator<Restrict_empty>>(std::move(elements));
}

std::shared_ptr<Text_generator> make_attribute_token(
    const std::string& name, Geodatabase::Transportation_network_definition::Element_type element_type) {
  // The expansion is not recorded here: parse_token_ does it for an edge attribute,
  // parse_function_ for a junction one.
  return std::make_shared<Attribute_token>(name, element_type);
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
