// Geometry_exception: the one exception type of the geometry engine, with a
// reason and a detail value, and the functions that throw it.
#pragma once

#include <exception>

namespace Kaldo_pelltide {
namespace Geometry {

/// A condition of geometry itself, with the reason's code and a detail value;
/// copied freely, thrown by value. what() names the reason and says when it
/// is raised, e.g. "Geometry_exception 3 empty_geometry: an operation that
/// needs vertices met an empty geometry" (a static text; the value is not in
/// it), or is the thrower's own text where one was given.
class Geometry_exception : public std::exception {
 public:
  enum Reason : int {
    internal_error = 0,              // a consistency check failed; iteration limits
    invalid_state = 1,               // data not in the state an algorithm expects
    bad_argument = 2,                // an argument or call not valid in the present state
    empty_geometry = 3,              // an operation that needs vertices met an empty geometry
    buffer_too_small = 5,            // an output buffer of a binary format is too small
    notation_conversion_failed = 8,  // a notation conversion converted fewer items than given
    not_implemented = 9,             // the case is not supported
    io_error = 12,                   // a file cannot be opened, read or written
  };

  /// text: null, or the whole what() text, a string of static storage that
  /// starts "Geometry_exception <code> <name>: " as the reason's own does.
  explicit Geometry_exception(Reason reason_, int value_ = 0, const char* text = nullptr) noexcept
      : reason(reason_), value(value_), text_(text) {}

  /// The thrower's text when one was given; else "Geometry_exception <code>
  /// <name>: <when it is raised>", and for a code no reason has,
  /// "Geometry_exception: unknown reason".
  const char* what() const noexcept override;

  Reason reason;
  int value;  // detail code chosen by the thrower, 0 unless given

 private:
  const char* text_;  // set once in the constructor; not owned
};

/// Throws a Geometry_exception with that reason and value 0.
[[noreturn]] void throw_geometry_exception(Geometry_exception::Reason reason);
/// Throws a Geometry_exception with that reason and value.
[[noreturn]] void throw_geometry_exception(Geometry_exception::Reason reason, int value);
/// Throws a Geometry_exception with that reason, value and what() text (of
/// static storage, as the constructor takes it).
[[noreturn]] void throw_geometry_exception(Geometry_exception::Reason reason, int value, const char* text);
/// The failure of a check that stays active in release builds: reason
/// internal_error, value 0.
[[noreturn]] void geometry_release_assert_impl();

}  // namespace Geometry
}  // namespace Kaldo_pelltide
