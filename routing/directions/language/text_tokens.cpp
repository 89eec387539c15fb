/*
 * Supplies helpers for text generators: shared constant strings handed out by reference, a derived
 * context for nested rendering, rendering into a fresh string, and a stop count read from the
 * recognition data. The strings are the only state kept here.
 */
#include "routing/directions/language/text_tokens.h"

#include "routing/directions/core/recognition_data.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace Text_tokens {

namespace {

// Made when the library loads, as the tokens' contract says; the functions
// below also serve a first use from another static initializer.
const std::string& shared_empty_text() {
  static const std::string text;
  return text;
}
const std::string& shared_plus_text() {
  static const std::string text = "+";
  return text;
}
const std::string& shared_minus_text() {
  static const std::string text = "-";
  return text;
}
// Taking the addresses calls all three functions, which builds their statics during this file's
// initialization; an entry left out would put off its string to the first call.
const std::string* const s_text_tokens_loaded[] = {&shared_empty_text(), &shared_plus_text(), &shared_minus_text()};

}  // namespace

const std::string& empty_text() { return shared_empty_text(); }
const std::string& plus_text() { return shared_plus_text(); }
const std::string& minus_text() { return shared_minus_text(); }

Text_generator::Context sub_context(const Text_generator::Context& outer, Distance_units distance_units,
                                    Text_generator::Attribute_units time_units,
                                    Text_generator::Attribute_units length_units) {
  // Units come from the arguments, while result, data and first_flag carry over; the final false
  // is fixed, whatever the outer context holds.
  return Text_generator::Context(outer.result, outer.data, distance_units, time_units, length_units,
                                 outer.first_flag, false);
}

std::string render(const Text_generator& generator, const Text_generator::Context& context) {
  std::string text;
  generator.generate(context, text);
  return text;
}

int route_stop_count(const Recognition_data& data) {
  // Index k needs at least k + 1 evaluators, so a size equal to the key already returns 0 instead
  // of reaching get_evaluator.
  if (static_cast<int>(data.get_evaluators().size()) <= Recognition_data::s_stops_key) return 0;
  int count = 0;
  data.get_evaluator(Recognition_data::s_stops_key).get_table_info(count);
  return count;
}

}  // namespace Text_tokens
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
