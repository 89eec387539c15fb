/*
 * Turns lengths and times of a leg, a maneuver or a stop into text. A token's get_text_ reads its
 * total from the evaluators in context.data, and the threshold tokens store it in their shared
 * Threshold_token_base, which compares it with the threshold and renders one of two templates. The
 * chosen number travels on as additional number 0 of a sub context, where the number tokens at the
 * end of the file pick it up, convert it if needed and format it. The total must therefore be set
 * before the part is generated, and lengths stay in the network's unit until the number is
 * printed.
 */
#include "routing/directions/language/distance_tokens.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <utility>

#include "routing/directions/core/attribute_units_converter.h"
#include "routing/directions/core/recognition_data.h"
#include "routing/directions/language/text_tokens.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Extra_distance_ = Recognition_result::Extra_data_type;

// A length threshold counts as reached this much before it.
constexpr double s_threshold_length_tolerance = 0.00001;

// A depart result counts as leaving an intermediate stop; the first stop of a route has its own
// type, start_stop, which still gets its stop values.
bool is_intermediate_departure_(const Recognition_result& result) {
  return result.type == Recognition_result::Result_type::depart;
}

// The stop value of a key, 0 when the key has no evaluator.
double stop_value_of_(const Recognition_data& data, const std::string& key_name, int stop) {
  // The key is looked up before the evaluator is fetched, so an absent key adds 0 to a sum instead
  // of asking for an evaluator under the invalid index.
  const int key = data.find_key(key_name);
  if (key == Recognition_data::s_invalid_key_index) return 0.0;
  double value = 0.0;
  data.get_evaluator(key).get_stop_info(stop, value);
  return value;
}

// The stop a stop total is about; false for a departure from an
// intermediate stop or a result without a stop.
bool stop_of_(const Recognition_result& result, int& stop) {
  // The type test comes first, so a departure is refused even when it carries a stop index. `stop`
  // is to be used only after true; the callers preset it to -1.
  return !is_intermediate_departure_(result) && result.get_extra(Extra_distance_::stop_index, stop);
}

// The count is a value of the whole table, not of one record. Callers use it as the exclusive end
// of the leg and test it for 0 before reading record 0.
int records_count_(const Recognition_data& data) {
  int count = 0;
  data.get_evaluator(Recognition_data::s_records_count_key).get_table_info(count);
  return count;
}

}  // namespace

// --- Accumulated_token_data

double Accumulated_token_data::get_value(const Recognition_data& data, const Recognition_result::Position& start,
                                         const Recognition_result::Position& end) const {
  // The key is not checked here as stop_value_of_ does: the sum relies on LENGTH and TIME being
  // present.
  Recognition_data::Evaluator_base& evaluator = data.get_evaluator(data.find_key(key_name_));
  double sum = 0.0;
  // The start record is read outside the loop, so it counts even when start and end lie in the
  // same record.
  evaluator.get_edge_info(start.record, sum);
  // Truncation makes the end exclusive unless it sits at the end of its record: an end of (5, 0.7)
  // gives 5 and stops after record 4, while (5, 1.0) gives 6 and includes record 5.
  const int last = static_cast<int>(end.value());
  for (int r = start.record + 1; r < last; ++r) {
    double value = 0.0;
    evaluator.get_edge_info(r, value);
    sum += value;
  }
  return sum;
}

// Called with (0, count) for a whole leg: with 3 records the end is (3, 0.0), a position just past
// the leg, and records 0, 1 and 2 are added. Record 3 is never read.
double Accumulated_token_data::get_value(const Recognition_data& data, int first_record, int last_record) const {
  return get_value(data, Recognition_result::Position(first_record, Recognition_result::Position::s_feature_begin),
                   Recognition_result::Position(last_record, Recognition_result::Position::s_feature_begin));
}

// --- Threshold_token_base

Threshold_token_base::Threshold_token_base(double threshold, std::shared_ptr<Text_generator> below,
                                           std::shared_ptr<Text_generator> standard)
    : threshold_(threshold), below_(std::move(below)), standard_(std::move(standard)) {}

// The type of the unit argument picks the overload. Clearing the length flag makes the later
// comparison use the threshold as it is, without conversion.
void Threshold_token_base::set_total_value(double value, Attribute_units units) {
  total_ = value;
  total_is_length_ = false;
  time_units_ = units;
}

// Setting the flag sends the threshold through a unit conversion before it is compared, since it
// is given in the output unit and the total in the network's.
void Threshold_token_base::set_total_value(double value, Distance_units units) {
  total_ = value;
  total_is_length_ = true;
  distance_units_ = units;
}

// With a threshold of 0.5 miles and a network in feet, the threshold becomes 2640: a total of
// 2639.9 lies below it, while 2639.999995 is within the tolerance and counts as reached. Times
// have no tolerance, and a time equal to the threshold is not below it.
bool Threshold_token_base::get_threshold_condition_(const Context& context) const {
  if (!total_is_length_) return total_ < threshold_;
  const double threshold =
      Attribute_units_converter(network_units_of(context.distance_units), threshold_).to(context.length_units);
  return threshold - s_threshold_length_tolerance > total_;
}

std::string Threshold_token_base::get_text_(const Context& context) const {
  // Without a "BelowThreshold" template no comparison is made, so the units are not converted here
  // either.
  if (!below_) return generate_by_standard_text_generator_(context);
  Context sub = Text_tokens::sub_context(context, context.distance_units, context.time_units, context.length_units);
  const bool below = get_threshold_condition_(context);
  // The two numbers of a length differ in unit: the threshold is already in the output unit and
  // suits "MinDistance", the total is in the network's unit and suits "Distance". Swapping the
  // templates would print wrongly scaled numbers.
  sub.add_additional_data(below ? threshold_ : total_);
  const Text_generator* generator = below ? below_.get() : standard_.get();
  std::string text;
  if (generator != nullptr) generator->generate(sub, text);
  return text;
}

std::string Threshold_token_base::generate_by_standard_text_generator_(const Context& context) const {
  std::string text;
  if (!standard_) return text;
  Context sub = Text_tokens::sub_context(context, context.distance_units, context.time_units, context.length_units);
  sub.add_additional_data(total_);
  standard_->generate(sub, text);
  return text;
}

// --- the threshold tokens

Threshold_part_token::Threshold_part_token(double threshold, std::shared_ptr<Text_generator> below,
                                           std::shared_ptr<Text_generator> standard)
    : threshold_part_(std::make_shared<Threshold_token_base>(threshold, std::move(below), std::move(standard))) {}

// The threshold part is written here, inside a const rendering: safe only
// because one language's generators render for one leg at a time (the route
// task's directions mutex).
std::string Threshold_part_token::render_length_(const Context& context, double total) const {
  // The total has to be stored first, because generate reads it from the part and would otherwise
  // render the one left by the previous call.
  threshold_part_->set_total_value(total, context.distance_units);
  std::string text;
  threshold_part_->generate(context, text);
  return text;
}

// The total is passed on in the unit of the TIME values; the unit given here does not convert it.
std::string Threshold_part_token::render_time_(const Context& context, double total, Attribute_units units) const {
  threshold_part_->set_total_value(total, units);
  std::string text;
  threshold_part_->generate(context, text);
  return text;
}

std::string Total_length_token::get_text_(const Context& context) const {
  // A leg without records has no record 0 to read.
  const int count = records_count_(context.data);
  const double total = count > 0 ? data_.get_value(context.data, 0, count) : 0.0;
  return render_length_(context, total);
}

// No record count is checked, unlike for the whole leg: the result's start record is read in any
// case and must exist.
std::string Item_length_token::get_text_(const Context& context) const {
  const Recognition_result& result = *context.result;
  return render_length_(context, data_.get_value(context.data, result.start, result.end));
}

std::string Travel_time_token::get_text_(const Context& context) const {
  const int count = records_count_(context.data);
  const double total = count > 0 ? data_.get_value(context.data, 0, count) : 0.0;
  return render_time_(context, total, context.time_units);
}

std::string Item_time_token::get_text_(const Context& context) const {
  // Returns before any total is set or template rendered. Travel_time_token has no such test and
  // renders whatever the time unit.
  if (context.time_units == Attribute_units::unknown) return std::string();
  const Recognition_result& result = *context.result;
  return render_time_(context, data_.get_value(context.data, result.start, result.end), context.time_units);
}

// A result without a stop still renders, with total 0: given a threshold of 1 and a
// "BelowThreshold" template, that template is used.
std::string Stop_length_token::get_text_(const Context& context) const {
  double total = 0.0;
  int stop = -1;
  if (stop_of_(*context.result, stop)) {
    total = stop_value_of_(context.data, std::string(Recognition_data::s_length_evaluator), stop);
  }
  return render_length_(context, total);
}

std::string Stop_full_time_token::get_text_(const Context& context) const {
  double total = 0.0;
  int stop = -1;
  if (stop_of_(*context.result, stop)) {
    // A stay of 10 and a wait of 5 give 15; without the wait key the total is 10.
    total = stop_value_of_(context.data, std::string(Recognition_data::s_stop_stay_time_evaluator), stop) +
            stop_value_of_(context.data, std::string(Recognition_data::s_stop_wait_time_evaluator), stop);
  }
  return render_time_(context, total, context.time_units);
}

Stop_time_span_token::Stop_time_span_token(std::string key_name, double threshold,
                                           std::shared_ptr<Text_generator> below,
                                           std::shared_ptr<Text_generator> standard)
    : Threshold_part_token(threshold, std::move(below), std::move(standard)), key_name_(std::move(key_name)) {}

// The key name chosen at construction is what tells the stay, wait and violation tokens apart.
std::string Stop_time_span_token::get_text_(const Context& context) const {
  double total = 0.0;
  int stop = -1;
  if (stop_of_(*context.result, stop)) total = stop_value_of_(context.data, key_name_, stop);
  return render_time_(context, total, context.time_units);
}

Stop_total_time_span_token::Stop_total_time_span_token(std::string key_name, double threshold,
                                                       std::shared_ptr<Text_generator> below,
                                                       std::shared_ptr<Text_generator> standard)
    : Threshold_part_token(threshold, std::move(below), std::move(standard)), key_name_(std::move(key_name)) {}

std::string Stop_total_time_span_token::get_text_(const Context& context) const {
  double total = 0.0;
  int stop = -1;
  if (stop_of_(*context.result, stop) && context.data.find_key(key_name_) != Recognition_data::s_invalid_key_index) {
    // Stops 0 and 1 are read whatever the result's stop; the stop
    // evaluators do not check their index, so a shorter stop list is
    // refused here.
    if (Text_tokens::route_stop_count(context.data) >= 2)
      total = stop_value_of_(context.data, key_name_, 0) + stop_value_of_(context.data, key_name_, 1);
  }
  return render_time_(context, total, context.time_units);
}

// --- Cumulative_distance_token

Cumulative_distance_token::Cumulative_distance_token(std::shared_ptr<Text_generator> generator)
    : generator_(std::move(generator)) {}

std::string Cumulative_distance_token::get_text_(const Context& context) const {
  const Recognition_result& result = *context.result;
  double value = 0.0;
  // The start position is cut to a record index: (3, 0.4) reads entry 3, and (3, 1.0) reads entry
  // 4.
  context.data.get_evaluator(Recognition_data::s_cumulative_length_key)
      .get_edge_info(static_cast<int>(result.start.value()), value);
  if (result.type == Recognition_result::Result_type::start_stop) {
    // From the first stop, not from the start of its record.
    std::vector<int> stops;
    // The stops are looked for on record 0 alone. If it holds none, nothing is subtracted.
    context.data.get_evaluator(Recognition_data::s_stops_key).get_edge_info(0, stops);
    if (!stops.empty()) {
      double along = 0.0;
      context.data.get_evaluator(Recognition_data::s_length_key).get_stop_info(stops.front(), along);
      value -= along;
    }
  }
  Context sub = Text_tokens::sub_context(context, context.distance_units, context.time_units, context.length_units);
  // The value stays in the network's length unit, as the "Distance" token of the template expects.
  // The generator is called for each rendering and must not be null.
  sub.add_additional_data(value);
  std::string text;
  generator_->generate(sub, text);
  return text;
}

// --- number and unit tokens

std::string Distance_paramater::get_text_(const Context& context) const {
  double value = 0.0;
  // Outside a template that was handed a number there is nothing to print, and the text is empty.
  if (!context.get_additional_data(0, value)) return std::string();
  // A network length of 2640 feet with output in miles becomes 0.5 and prints "0.5" in a locale
  // with a decimal point.
  return format_distance_number(Attribute_units_converter(context.length_units, value).to(context.distance_units));
}

std::string Min_distance_parameter::get_text_(const Context& context) const {
  double value = 0.0;
  if (!context.get_additional_data(0, value)) return std::string();
  // Printed without conversion, because the threshold is already in the output unit and converting
  // it would scale it a second time.
  return format_distance_number(value);
}

Distance_units_token::Distance_units_token(std::vector<Directions_configuration::Unit> units,
                                           std::map<std::string, std::shared_ptr<Text_generator>> generators)
    : units_(std::move(units)), generators_(std::move(generators)) {}

std::string Distance_units_token::get_text_(const Context& context) const {
  Directions_configuration::Unit unit;
  if (!find_unit(context.distance_units, units_, unit)) return std::string();
  for (const auto& resource : unit.resources) {
    // The first neutral resource decides: if its string id has no generator, the result is empty
    // and later resources are not tried.
    if (resource.first != Directions_configuration::Unit_style_type::neutral) continue;
    const auto found = generators_.find(resource.second);
    if (found == generators_.end() || !found->second) return std::string();
    std::string text;
    found->second->generate(context, text);
    return text;
  }
  return std::string();
}

Text_generator::Attribute_units network_units_of(Distance_units units) {
  switch (units) {
    case Distance_units::feet:
      return Text_generator::Attribute_units::feet;
    case Distance_units::miles:
      return Text_generator::Attribute_units::miles;
    case Distance_units::meters:
      return Text_generator::Attribute_units::meters;
    case Distance_units::kilometers:
      return Text_generator::Attribute_units::kilometers;
  }
  // Reached only by a value outside the four units above.
  return Text_generator::Attribute_units::unknown;
}

bool find_unit(Distance_units distance_units, const std::vector<Directions_configuration::Unit>& units,
               Directions_configuration::Unit& out) {
  const Text_generator::Attribute_units id = network_units_of(distance_units);
  for (const auto& unit : units) {
    if (unit.id == id) {
      out = unit;
      return true;
    }
  }
  return false;
}

std::string format_distance_number(double value) {
  // Rounds to tenths just to decide on the decimal: 7.02 gives 7.0 and prints "7", 3.27 gives 3.3
  // and prints "3.3". The stream rounds the original value, not this one.
  const double tenths = std::trunc(value * 10.0 + 0.5) / 10.0;
  // The fraction of the tenths is either 0 or about 0.1 and more, so comparing against 0.01 keeps
  // floating-point noise from deciding.
  const bool with_decimal = (tenths - std::floor(tenths)) * 100.0 >= 1.0;
  std::ostringstream stream;
  stream.imbue(std::locale());
  stream.setf(std::ios::fixed, std::ios::floatfield);
  stream.precision(with_decimal ? 1 : 0);
  stream << value;
  return stream.str();
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
