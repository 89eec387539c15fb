// Variant: the tagged value of the geocoding layer (empty, boolean, integer,
// real, wide text, geometry, spatial reference, candidate, array) with its
// fixed conversions, and s_null, the one process-wide empty variant.
// A variant is a plain value without locks; pointers in it are shared, never
// cloned, when it is copied.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geocoding/values/unit_type.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Spatial_reference;
}  // namespace Geometry

namespace Geocoding {

class Candidate;

// A value of one kind. All payload fields exist side by side and `type` says
// which one holds the value: assigning a value of another kind sets `type` and
// the matching payload and leaves the other payloads as they were.
class Variant {
 public:
  enum class Variant_type : std::uint8_t {
    empty = 0,
    boolean = 1,
    integer = 2,
    real = 3,
    text = 4,
    geometry = 5,
    spatial_reference = 6,
    candidate = 7,
    array = 8,
  };

  // An empty variant: empty text, null pointers, no items.
  Variant();
  explicit Variant(bool b);
  explicit Variant(int i);
  explicit Variant(double d);
  explicit Variant(std::wstring s);
  explicit Variant(const wchar_t* s);
  // Narrow text must be converted to wide text first; without this a literal
  // would silently become a boolean.
  explicit Variant(const char*) = delete;
  explicit Variant(std::shared_ptr<Geometry::Geometry> g);
  explicit Variant(std::shared_ptr<Geometry::Spatial_reference> sr);
  explicit Variant(std::shared_ptr<Candidate> c);
  explicit Variant(std::vector<Variant> a);

  Variant(const Variant& other);
  // A text, array or geometry source gives up its text, items or geometry;
  // other kinds are copied.
  Variant(Variant&& other) noexcept;
  // Self-assignment does nothing; otherwise the kind and its payload are
  // copied, the target's other payloads left as they were.
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept;
  ~Variant();

  // Converts the value in place to `target`; nothing happens when `target` is
  // the current kind or `empty`. To geometry, spatial reference or candidate
  // the pointer of that kind becomes null; to array a non-empty value becomes
  // a one-element array of itself. Throws std::runtime_error "Variant casting
  // issue" for a conversion the table forbids, leaving the variant unchanged.
  void change_type(Variant_type target);

  // The value converted without changing the variant; the same conversions as
  // change_type, the same failure.
  explicit operator std::wstring() const;
  explicit operator bool() const;
  explicit operator int() const;
  explicit operator double() const;
  // The unit a text value names ("Meters", case ignored, blanks included);
  // Unit_type::none for any other kind, a text starting with a digit or an
  // unknown name. Never throws.
  explicit operator Unit_type() const;

  // The candidate of a candidate variant; throws std::runtime_error "Variant
  // casting issue" for any other kind.
  std::shared_ptr<Candidate> get_candidate() const;

  // Same kind and equal values: texts by code point, reals numerically (NaN
  // equals nothing), pointers by identity, arrays element by element.
  bool operator==(const Variant& other) const;
  bool operator!=(const Variant& other) const { return !(*this == other); }

  Variant_type type;
  union Value {
    bool b;
    std::int32_t i;
    double d;
  } value;
  std::wstring text;
  std::shared_ptr<Geometry::Geometry> geometry;
  std::shared_ptr<Candidate> candidate;
  std::shared_ptr<Geometry::Spatial_reference> spatial_reference;
  std::vector<Variant> items;
};

// Makes `value` an integer or a double in place. Empty becomes the integer 0;
// integers and doubles stay; a text trimmed of white space (the global
// locale's) that strtol reads whole becomes that integer (saturated to 32
// bits), else one strtod reads whole becomes that double. Anything else is not
// numeric: with `keep` it stays and the answer is false, without it becomes
// the integer 0. True otherwise. Never throws.
bool to_numeric(Variant& value, bool keep);

// The message of every failed variant conversion.
extern const char* const variant_casting_issue;

// One process-wide empty variant, returned by reference where there is no value.
extern const Variant s_null;

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
