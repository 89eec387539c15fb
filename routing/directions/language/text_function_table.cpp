#include "routing/directions/language/text_function_table.h"

#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "routing/directions/core/recognition_data.h"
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

Function_generator_ function_empty_placeholder(const Function_context_&) { return make_empty_placeholder(); }

Function_generator_ function_junction_attribute(const Function_context_& context) {
  return make_attribute_token(context.argument_text(),
                              Geodatabase::Transportation_network_definition::Element_type::junction);
}

Function_generator_ function_stop_side(const Function_context_& context) {
  const auto token = context.system_token("StopSide");
  // The first two resources, whatever their keys, both needed.
  std::string ids[2];
  std::string texts[2];
  for (std::size_t i = 0; i < 2; ++i) {
    if (i < token.resources.size()) ids[i] = token.resources[i].second;
    texts[i] = context.find_resource_text(ids[i]);
  }
  for (std::size_t i = 0; i < 2; ++i)
    if (texts[i].empty()) throw std::runtime_error(Text_generator_factory::s_missing_resource_message + ids[i]);
  auto left = context.parse_text(texts[0]);
  return std::make_shared<Stop_side>(std::move(left), context.parse_text(texts[1]));
}

Function_generator_ function_time_zone_change(const Function_context_& context) {
  const auto token = context.system_token("TZChange");
  const int key = context.data.find_key(Recognition_data::s_UTC_shift_evaluator);
  return std::make_shared<Time_zone_change_token>(key, context.create(function_first_resource_id(token)));
}

// One row per function, in the order of the language's function list; a
// name found here hides a style token of the same id.
const std::vector<Function_entry>& function_table() {
  static const std::vector<Function_entry> table = {
      {true,
       [](const Function_context_& c) -> Function_generator_ {
         auto items = c.parse_argument_pair();
         return std::make_shared<Select_token>(std::move(items.first), std::move(items.second));
       },
       "Select"},
      {true, [](const Function_context_& c) -> Function_generator_ {
         return std::make_shared<First_upper_token>(c.parse_argument());
       },
       "FirstUpper"},
      {false, [](const Function_context_&) -> Function_generator_ { return std::make_shared<Stop_name>(); },
       "StopName"},
      {true,
       [](const Function_context_& c) -> Function_generator_ {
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
      {true, function_junction_attribute, "Intersection"},
      {true, function_junction_attribute, "Door"},
      {false, function_time_zone_change, "TZChange"},
      {false, [](const Function_context_&) -> Function_generator_ { return std::make_shared<Restriction_token>(); },
       "Restriction"},
      {true,
       [](const Function_context_& c) -> Function_generator_ {
         return std::make_shared<Total_hours>(function_integer_argument(c));
       },
       "TotalHours"},
      {false, [](const Function_context_&) -> Function_generator_ { return std::make_shared<Days_token>(0); },
       "Days"},
      {false, [](const Function_context_&) -> Function_generator_ { return std::make_shared<Total_ETA_end_token>(); },
       "TotalETAEnd"},
      {false,
       [](const Function_context_&) -> Function_generator_ {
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
      {true,  // the argument is read and ignored
       [](const Function_context_&) -> Function_generator_ { return std::make_shared<Rounded_minutes_of_hour>(); },
       "RoundedMinutesOfHour"},
      {false, function_empty_placeholder, "HoursOfDay"},
      {false, function_empty_placeholder, "TotalTimeStart"},
      {false, function_empty_placeholder, "TotalTimeEnd"},
      {false, function_empty_placeholder, "TotalTimeSpan"},
  };
  return table;
}

}  // namespace

const Function_entry* find_function_entry(std::string_view name) {
  for (const auto& entry : function_table())
    if (name == entry.name) return &entry;
  return nullptr;
}

std::shared_ptr<Text_generator> make_empty_placeholder() {
  // A sequence that fails on its one empty constant.
  std::vector<Function_generator_> elements{std::make_shared<Constant_generator>(std::string())};
  return std::make_shared<Sequence_generator<Restrict_empty>>(std::move(elements));
}

std::shared_ptr<Text_generator> make_attribute_token(
    const std::string& name, Geodatabase::Transportation_network_definition::Element_type element_type) {
  return std::make_shared<Attribute_token>(name, element_type);
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
