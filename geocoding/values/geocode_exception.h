// Geocode_exception: the one exception type geocoding code throws for its own
// failures, thrown by value, with a numeric failure code and a normally empty
// message. Immutable once made; may be read from any thread.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace Kaldo_pelltide {
namespace Geocoding {

// The failure codes geocoding raises. A code is a plain number to callers (the
// Java bridge passes it on unchanged); these names only say where it comes from.
namespace Geocode_error {
// A locator file or a file of a locator's data cannot be opened, or a
// composite locator is given an empty path.
constexpr std::uint8_t cannot_open = 0;
// A structural fault of a locator file or data item (out-of-range offsets,
// counts, links or codes; cycles of links; a prefix code that is no tree).
constexpr std::uint8_t bad_format = 1;
// A locator without a spatial reference.
constexpr std::uint8_t no_spatial_reference = 2;
// A transformation between two spatial references that lacks an end.
constexpr std::uint8_t bad_transformation = 3;
// A locator that cannot reverse-geocode to intersections.
constexpr std::uint8_t no_intersections = 5;
// An invalid configuration: an unknown plugin, a missing mapping, a missing
// data field, a sub-locator that cannot be loaded, field lists of unequal length.
constexpr std::uint8_t invalid_configuration = 7;
// An empty address.
constexpr std::uint8_t empty_address = 8;
// A value or geometry that cannot be computed.
constexpr std::uint8_t cannot_compute = 10;
// A reverse geocoding of a kind the locator definition does not define.
constexpr std::uint8_t no_reverse_geocoding = 11;
}  // namespace Geocode_error

// What a failure code says, in the messages that name the file at fault.
inline const char* geocode_failure_text(std::uint8_t code) {
  switch (code) {
    case Geocode_error::cannot_open: return "cannot be opened";
    case Geocode_error::bad_format: return "damaged";
    case Geocode_error::no_spatial_reference: return "no spatial reference";
    case Geocode_error::invalid_configuration: return "invalid configuration";
    case Geocode_error::empty_address: return "empty address";
    case Geocode_error::cannot_compute: return "a value cannot be computed";
    case Geocode_error::no_reverse_geocoding: return "no reverse geocoding definition";
    default: return "failed";
  }
}

// A geocoding failure. `what()` is the standard exception's own text; the
// code says what failed. `message` is empty where the failure is thrown; a
// locator names in it the file it was reading when the failure passed,
// followed by `detail` when the thrower said what is wrong.
class Geocode_exception : public std::exception {
 public:
  explicit Geocode_exception(std::uint8_t failure_code, std::string failure_message = std::string())
      : code(failure_code), message(std::move(failure_message)) {}

  // A failure of `failure_code` with its detail.
  static Geocode_exception with_detail(std::uint8_t failure_code, std::string what_is_wrong) {
    Geocode_exception e(failure_code);
    e.detail = std::move(what_is_wrong);
    return e;
  }
  // A structural fault (code 1) of bytes being read, `what_is_wrong` saying
  // which record, count or offset failed ("grammar, byte 612: a state names
  // symbol 12 of 9").
  static Geocode_exception damaged(std::string what_is_wrong) {
    return with_detail(Geocode_error::bad_format, std::move(what_is_wrong));
  }

  // The failure `failure_code` of what the locator definition asks for
  // (a value of a search the parse did not make, an output field that maps
  // no value), whichever file was being read.
  static Geocode_exception of_definition(std::uint8_t failure_code, std::string what_is_wrong) {
    Geocode_exception e = with_detail(failure_code, std::move(what_is_wrong));
    e.definition_fault = true;
    return e;
  }

  std::uint8_t code;
  std::string message;
  // What is wrong, in words for the message; may be empty.
  std::string detail;
  // The definition is at fault: the locator names it in the message.
  bool definition_fault = false;
};

// A name read from a damaged file, for a detail: in double quotes, every
// byte but printable ASCII as \xNN (the message stays valid text), cut
// after 60 bytes.
std::string quoted_name(const std::string& name);

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
