// The texts of Geometry_exception's reasons, and its throwers, kept out of
// line so callers stay small.
#include "geometry/core/geometry_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {

// Gives each reason a fixed text and throws exceptions that carry a reason, a detail value and
// optionally the thrower's own text, which takes precedence here. Nothing is formatted or
// allocated, so the call can be noexcept and the detail value does not appear in the result. The
// throwers differ only in which of the constructor's arguments they let the caller choose.
const char* Geometry_exception::what() const noexcept {
  if (text_) return text_;
  switch (reason) {
    case internal_error:
      return "Geometry_exception 0 internal_error: an internal consistency check failed";
    case invalid_state:
      return "Geometry_exception 1 invalid_state: the data is not in the state the algorithm expects";
    case bad_argument:
      return "Geometry_exception 2 bad_argument: an argument or call is not valid for the object in its present "
             "state";
    case empty_geometry:
      return "Geometry_exception 3 empty_geometry: an operation that needs vertices met an empty geometry";
    case buffer_too_small:
      return "Geometry_exception 5 buffer_too_small: an output buffer of a binary format is too small";
    case notation_conversion_failed:
      return "Geometry_exception 8 notation_conversion_failed: a notation conversion converted fewer items than "
             "it was given";
    case not_implemented:
      return "Geometry_exception 9 not_implemented: the case is not supported";
    case io_error:
      return "Geometry_exception 12 io_error: a file cannot be opened, read or written";
  }
  // Reached by an integer cast to Reason that matches no case; the codes have gaps, for example at
  // 4.
  return "Geometry_exception: unknown reason";
}

void throw_geometry_exception(Geometry_exception::Reason reason) { throw Geometry_exception(reason, 0); }

void throw_geometry_exception(Geometry_exception::Reason reason, int value) { throw Geometry_exception(reason, value); }

// Only the pointer is kept in the exception, so a text built in a local buffer would dangle by the
// time what() is called in a handler.
void throw_geometry_exception(Geometry_exception::Reason reason, int value, const char* text) {
  throw Geometry_exception(reason, value, text);
}

void geometry_release_assert_impl() { throw Geometry_exception(Geometry_exception::internal_error, 0); }

}  // namespace Geometry
}  // namespace Kaldo_pelltide
