// The built-in functions of the template language ("#Select", "#StopName",
// "#TotalHours", ...): one process-wide table of rows {takes an argument,
// builder, name}, built on first use (safely against concurrent first use)
// and only read afterwards. A builder turns the function's Parse_context
// (whose current token is the argument, when the row takes one) into the
// function's token.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "geodatabase/network/transportation_network_definition.h"
#include "routing/directions/language/text_generator.h"
#include "routing/directions/language/text_generator_factory.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

struct Function_entry {
  using Builder = std::shared_ptr<Text_generator> (*)(const Text_generator_factory::Parse_context& context);

  bool takes_argument;
  Builder builder;  // never null
  const char* name;
};

/// The row of the function named `name` (exact, case-sensitive); null when
/// no row has it.
const Function_entry* find_function_entry(std::string_view name);

/// A generator that always fails with the empty text, so any sequence
/// holding it gives the empty text (the functions that render nothing).
std::shared_ptr<Text_generator> make_empty_placeholder();

/// The token of the network attribute `name` of the given element (an edge
/// for a bare name in a template, a junction for "#Intersection" and
/// "#Door").
std::shared_ptr<Text_generator> make_attribute_token(
    const std::string& name, Geodatabase::Transportation_network_definition::Element_type element_type);

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
