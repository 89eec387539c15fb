#include "routing/directions/language/directions_resources.h"

#include "routing/directions/language/json_resources_parser.h"
#include "routing/solve/ruvalo_exception.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

std::unique_ptr<Directions_resources::Language> Directions_resources::load_from_string(const std::string& text) {
  if (text.empty()) throw_language_not_recognized();
  return JSON_resources_parser().parse_resources(text);
}

void Directions_resources::throw_language_not_recognized() {
  throw Ruvalo_exception(Exception_value::set_up_errors, {Solve_condition(Solve_code::directions_language_invalid)},
                         "Language was not recognized.");
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
