// The default message of a failed solve: what ended it, then each condition
// with the indices it names (and the names of the stops among them).
#include "routing/solve/ruvalo_exception.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

// Returns string literals, so the pointer stays valid for the whole run and must not be freed. The
// phrases carry no final period, because describe_failure continues them with a colon or closes
// them itself.
const char* failure_text(Exception_value value) {
  switch (value) {
    case Exception_value::set_up_errors: return "The route's inputs are not valid";
    case Exception_value::invalid_path: return "No route was found";
    case Exception_value::cancelled_by_caller: return "The solve was cancelled by the caller";
    case Exception_value::invalid_network: return "The network cannot be solved on: it has no elements";
    case Exception_value::directions_failure: return "The directions could not be generated";
  }
  // Reached only by a value outside the enumeration, such as one cast from an integer. With no
  // default label above, compilers can warn when a new enumerator has no text.
  return "The solve failed";
}

namespace {

// These are fragments that follow a colon or semicolon, hence the lower case and the missing
// period. A new code needs its phrase here and, if its details are stop indices, an entry in
// names_stops_ as well.
const char* condition_text_(Solve_code code) {
  switch (code) {
    case Solve_code::too_few_stops: return "fewer than two stops";
    case Solve_code::stops_not_located: return "stops not located on the network";
    case Solve_code::stops_not_traversable: return "stops on elements that cannot be traversed";
    case Solve_code::stops_soft_restricted: return "stops on soft-restricted elements";
    case Solve_code::point_barriers_not_located: return "point barriers not located on the network";
    case Solve_code::point_barrier_invalid_added_cost: return "point barriers with an invalid added cost";
    case Solve_code::line_barrier_invalid_scale_factor: return "line barriers with an invalid scale factor";
    case Solve_code::line_barriers_cover_nothing: return "line barriers that cover no element";
    case Solve_code::polygon_barrier_invalid_scale_factor: return "polygon barriers with an invalid scale factor";
    case Solve_code::polygon_barriers_cover_nothing: return "polygon barriers that cover no element";
    case Solve_code::invalid_impedance_attribute: return "the impedance attribute is not a cost of the network";
    case Solve_code::invalid_restriction_attributes: return "restriction attributes the network lacks";
    case Solve_code::invalid_accumulate_attributes: return "accumulate attributes the network lacks";
    case Solve_code::invalid_directions_time_attribute: return "the directions time attribute is not valid";
    case Solve_code::invalid_directions_length_attribute: return "the directions length attribute is not valid";
    case Solve_code::parameter_attribute_unknown: return "parameter values of unknown attributes";
    case Solve_code::parameter_unknown: return "unknown parameters";
    case Solve_code::parameter_type_mismatch: return "parameter values of the wrong type";
    case Solve_code::restriction_usage_zero: return "restriction usage values of zero";
    case Solve_code::restriction_usage_one: return "restriction usage values of one";
    case Solve_code::soft_restrictions_used: return "soft restrictions in use";
    case Solve_code::no_hierarchy_attribute: return "the network has no hierarchy";
    case Solve_code::no_path_between_stops: return "no path between the stops";
    case Solve_code::input_spatial_reference_unknown: return "the input spatial reference is unknown";
    case Solve_code::output_spatial_reference_unknown: return "the output spatial reference is unknown";
    case Solve_code::directions_language_invalid: return "the directions language is not valid";
    case Solve_code::directions_road_class_missing: return "the directions road class attribute is missing";
    case Solve_code::start_time_before_epoch: return "the start time is before 1970";
    case Solve_code::stop_start_time_before_epoch: return "stop start times before 1970";
    case Solve_code::window_start_before_epoch: return "time windows starting before 1970";
    case Solve_code::window_start_utc_before_epoch: return "time windows starting before 1970 in UTC";
    case Solve_code::window_end_invalid: return "time windows ending before they start";
    case Solve_code::landmark_classes_missing: return "landmark feature classes missing";
    case Solve_code::stop_invalid_added_cost: return "stops with an invalid added cost";
    case Solve_code::parameter_invalid_value: return "parameter values invalid as costs or factors";
  }
  // The numbers 25 and 27 have no enumerator, so a code cast from either ends up here.
  return "an unknown condition";
}

// The codes whose details are indices into the settings' stops.
bool names_stops_(Solve_code code) {
  // Other codes may carry indices too, but into other lists: detail 2 of parameter_invalid_value
  // is the third parameter value, and putting the third stop's name beside it would mislead.
  switch (code) {
    case Solve_code::stops_not_located:
    case Solve_code::stops_not_traversable:
    case Solve_code::stops_soft_restricted:
    case Solve_code::no_path_between_stops:
    case Solve_code::stop_start_time_before_epoch:
    case Solve_code::window_start_before_epoch:
    case Solve_code::window_start_utc_before_epoch:
    case Solve_code::window_end_invalid:
    case Solve_code::stop_invalid_added_cost: return true;
    default: return false;
  }
}

}  // namespace

// For invalid_path with no_path_between_stops, details {0, 2} and names {"Depot", "", "Shop"}, the
// result is: No route was found: no path between the stops (condition 22: 0 "Depot", 2 "Shop").
// Without conditions it is just the failure text and a period.
std::string describe_failure(Exception_value value, const std::vector<Solve_condition>& conditions,
                             const std::vector<std::string>& stop_names) {
  std::string text = failure_text(value);
  for (std::size_t k = 0; k < conditions.size(); ++k) {
    const Solve_condition& c = conditions[k];
    // The first condition is introduced by a colon and later ones are parted by semicolons, since
    // commas already part the indices inside the parentheses.
    text += k == 0 ? ": " : "; ";
    text += condition_text_(c.code);
    // The enumerator's number is written out, so renumbering Solve_code changes the messages. It
    // also tells apart codes that fall back to the same unknown-condition phrase.
    text += " (condition " + std::to_string(static_cast<std::int32_t>(c.code));
    for (std::size_t i = 0; i < c.details.size(); ++i) {
      const std::int32_t d = c.details[i];
      // Indices are printed as stored, counting from zero. One that is negative, past the end of
      // the names or paired with an empty name is printed alone; this holds for every index when a
      // Ruvalo_exception builds its default message, because it passes no names.
      text += (i == 0 ? ": " : ", ") + std::to_string(d);
      // A user knows a stop by its name, the index only by counting.
      if (names_stops_(c.code) && d >= 0 && static_cast<std::size_t>(d) < stop_names.size() &&
          !stop_names[static_cast<std::size_t>(d)].empty()) {
        text += " \"" + stop_names[static_cast<std::size_t>(d)] + "\"";
      }
    }
    // Closes the parenthesis even for a condition without details, which reads like "(condition
    // 0)".
    text += ")";
  }
  return text + ".";
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
