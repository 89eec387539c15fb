// What every text token shares: the shared empty, "+" and "-" texts, the
// sub-context a token renders a nested template in, and reading the current
// result's extra data. Tokens are Token_generator nodes made once per
// template by the text generator factory; they keep no state between renders
// (threshold tokens excepted) and run on the thread that renders the text.
#pragma once

#include <string>
#include <string_view>

#include "routing/directions/core/recognition_result.h"
#include "routing/directions/language/text_generator.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace Text_tokens {

/// The texts every token returns instead of making its own (built when the
/// library loads, never changed).
const std::string& empty_text();
const std::string& plus_text();
const std::string& minus_text();

/// The current result of a token's context. Requires: the context holds a
/// result (the maneuver assembly gives every text one).
inline const Recognition_result& result_of(const Text_generator::Context& context) { return *context.result; }

/// The extra datum `type` of the current result into `out`; false, `out`
/// untouched, when absent (or of another kind).
template <typename Value>
bool read_extra(const Text_generator::Context& context, Recognition_result::Extra_data_type type, Value& out) {
  return context.result->get_extra(type, out);
}

/// A context for a token's nested template: the same result holder and
/// data, the given units, the outer first flag and the second flag false,
/// with no additional texts or numbers.
Text_generator::Context sub_context(const Text_generator::Context& outer, Distance_units distance_units,
                                    Text_generator::Attribute_units time_units,
                                    Text_generator::Attribute_units length_units);

/// Renders `generator` in `context` and returns its text whatever its
/// success.
std::string render(const Text_generator& generator, const Text_generator::Context& context);

/// The number of stops of the route settings, as the "STOPS" evaluator
/// counts them; 0 when the data has no such evaluator. Tokens that read
/// fixed stop indexes check it before asking for a stop.
int route_stop_count(const Recognition_data& data);

}  // namespace Text_tokens

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
