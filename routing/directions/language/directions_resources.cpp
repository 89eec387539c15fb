// Reading a language resources document, and its refusals.
#include "routing/directions/language/directions_resources.h"

#include <stdexcept>

#include "common/json_exception.h"
#include "routing/directions/language/json_resources_parser.h"
#include "routing/solve/ruvalo_exception.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

std::unique_ptr<Directions_resources::Language> Directions_resources::load_from_string(const std::string& text) {
  if (text.empty()) throw_language_not_recognized();
  try {
    return JSON_resources_parser().parse_resources(text);
  } catch (const std::shared_ptr<Common::JSON_exception>& error) {
    // The parser's own message says neither which document nor that it is
    // no JSON.
    const std::string message = error ? error->get_message() : std::string();
    if (std::dynamic_pointer_cast<Common::JSON_parser_exception>(error))
      throw std::runtime_error(std::string(not_valid_json_message) + message);
    throw std::runtime_error("The directions language document does not read: " + message);
  }
}

void Directions_resources::throw_language_not_recognized() {
  throw Ruvalo_exception(Exception_value::set_up_errors, {Solve_condition(Solve_code::directions_language_invalid)},
                         "Language was not recognized.");
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
