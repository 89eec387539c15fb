// Variant's conversions, copies and comparison.
#include "geocoding/values/variant.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "common/string_utils.h"
#include "geocoding/values/gc_string.h"

namespace Kaldo_pelltide {
namespace Geocoding {

const char* const variant_casting_issue = "Variant casting issue";
const Variant s_null;

namespace {

using Type = Variant::Variant_type;

[[noreturn]] void casting_issue_() { throw std::runtime_error(variant_casting_issue); }


template <class T>
std::wstring format_(T v) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << v;
  std::wstring wide;
  Common::String_utils::string_to_wstring(out.str(), wide);
  return wide;
}

std::string narrow_(const std::wstring& w) {
  std::string s;
  Common::String_utils::wstring_to_string(w, s);
  return s;
}

// Moves the payload of `from`'s kind into `to`: text, items and geometry are
// given up, the other pointers shared.
void take_payload_(Variant& to, Variant& from) {
  switch (from.type) {
    case Type::text: to.text = std::move(from.text); from.text.clear(); break;
    case Type::array: to.items = std::move(from.items); from.items.clear(); break;
    case Type::geometry: to.geometry = std::move(from.geometry); break;
    case Type::spatial_reference: to.spatial_reference = from.spatial_reference; break;
    case Type::candidate: to.candidate = from.candidate; break;
    default: break;
  }
}

}  // namespace

Variant::Variant() : type(Type::empty), value() {}
Variant::Variant(bool b) : type(Type::boolean), value() { value.b = b; }
Variant::Variant(int i) : type(Type::integer), value() { value.i = i; }
Variant::Variant(double d) : type(Type::real), value() { value.d = d; }
Variant::Variant(std::wstring s) : type(Type::text), value(), text(std::move(s)) {}
Variant::Variant(const wchar_t* s) : type(Type::text), value(), text(s) {}
Variant::Variant(std::shared_ptr<Geometry::Geometry> g) : type(Type::geometry), value(), geometry(std::move(g)) {}
Variant::Variant(std::shared_ptr<Geometry::Spatial_reference> sr)
    : type(Type::spatial_reference), value(), spatial_reference(std::move(sr)) {}
Variant::Variant(std::shared_ptr<Candidate> c) : type(Type::candidate), value(), candidate(std::move(c)) {}
Variant::Variant(std::vector<Variant> a) : type(Type::array), value(), items(std::move(a)) {}

Variant::Variant(const Variant& other) = default;

Variant::Variant(Variant&& other) noexcept : type(other.type), value(other.value) { take_payload_(*this, other); }

Variant& Variant::operator=(const Variant& other) {
  if (this == &other) return *this;
  type = Type::empty;
  value = other.value;
  switch (other.type) {
    case Type::text: text = other.text; break;
    case Type::array: items = other.items; break;
    case Type::geometry: geometry = other.geometry; break;
    case Type::spatial_reference: spatial_reference = other.spatial_reference; break;
    case Type::candidate: candidate = other.candidate; break;
    default: break;
  }
  type = other.type;
  return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
  if (this == &other) return *this;
  type = other.type;
  value = other.value;
  take_payload_(*this, other);
  return *this;
}

Variant::~Variant() = default;

Variant::operator bool() const {
  switch (type) {
    case Type::empty: return false;
    case Type::boolean: return value.b;
    case Type::integer: return value.i > 0;
    case Type::real: return value.d > 0.0;
    case Type::text: return gc_stricmp(text, L"true") == 0 || gc_stricmp(text, L"1") == 0 || gc_stricmp(text, L"-1") == 0;
    default: casting_issue_();
  }
}

Variant::operator int() const {
  switch (type) {
    case Type::empty: return 0;
    case Type::boolean: return value.b ? 1 : 0;
    case Type::integer: return value.i;
    case Type::real: {
      const double d = value.d;
      // Truncation is defined only inside the 32-bit range; NaN and the rest
      // take the integer indefinite value, as hardware conversion gives.
      if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
      return static_cast<int>(d);
    }
    case Type::text: {
      const std::string s = narrow_(text);
      long long n = 0;
      Common::String_utils::str_to_int64(s.c_str(), static_cast<unsigned>(s.size()), n);
      return static_cast<int>(static_cast<std::uint32_t>(static_cast<unsigned long long>(n)));
    }
    default: casting_issue_();
  }
}

Variant::operator double() const {
  switch (type) {
    case Type::empty: return 0.0;
    case Type::boolean: return value.b ? 1.0 : 0.0;
    case Type::integer: return value.i;
    case Type::real: return value.d;
    case Type::text: {
      const std::string s = narrow_(text);
      double d = 0.0;
      Common::String_utils::str_to_double(s.c_str(), static_cast<unsigned>(s.size()), d);
      return d;
    }
    default: casting_issue_();
  }
}

Variant::operator std::wstring() const {
  switch (type) {
    case Type::empty: return std::wstring();
    case Type::boolean: return value.b ? L"true" : L"false";
    case Type::integer: return format_(value.i);
    case Type::real: return format_(value.d);
    case Type::text: return text;
    default: casting_issue_();
  }
}

Variant::operator Unit_type() const {
  if (type != Type::text) return Unit_type::none;
  std::size_t i = 0;
  auto blank = [](wchar_t c) {
    const auto u = static_cast<std::uint32_t>(c);
    return u < 128 ? (g_alphanumdot[u] & gc_class_blank) != 0 : std::iswspace(static_cast<std::wint_t>(c)) != 0;
  };
  while (i < text.size() && blank(text[i])) ++i;
  if (i < text.size()) {
    const auto u = static_cast<std::uint32_t>(text[i]);
    const bool digit = u < 128 ? (g_alphanumdot[u] & gc_class_digit) != 0 : std::iswdigit(static_cast<std::wint_t>(text[i])) != 0;
    if (digit) return Unit_type::none;
  }
  static const struct {
    const wchar_t* name;
    Unit_type unit;
  } names[] = {
      {L"Feet", Unit_type::feet},
      {L"Yards", Unit_type::yards},
      {L"Meters", Unit_type::meters},
      {L"Inches", Unit_type::inches},
      {L"Points", Unit_type::points},
      {L"Miles", Unit_type::miles},
      {L"NauticalMiles", Unit_type::nautical_miles},
      {L"Millimeters", Unit_type::millimeters},
      {L"Centimeters", Unit_type::centimeters},
      {L"Kilometers", Unit_type::kilometers},
      {L"DecimalDegrees", Unit_type::decimal_degrees},
      {L"ReferenceDataUnits", Unit_type::none},
      {L"Decimeters", Unit_type::decimeters},
  };
  for (const auto& n : names)
    if (gc_stricmp(text, n.name) == 0) return n.unit;
  return Unit_type::none;
}

void Variant::change_type(Variant_type target) {
  if (target == type || target == Type::empty) return;
  switch (target) {
    case Type::boolean: value.b = static_cast<bool>(*this); break;
    case Type::integer: value.i = static_cast<int>(*this); break;
    case Type::real: value.d = static_cast<double>(*this); break;
    case Type::text: text = static_cast<std::wstring>(*this); break;
    case Type::geometry: geometry.reset(); break;
    case Type::spatial_reference: spatial_reference.reset(); break;
    case Type::candidate: candidate.reset(); break;
    case Type::array: {
      std::vector<Variant> one;
      if (type != Type::empty) one.push_back(*this);
      items = std::move(one);
      break;
    }
    default: break;
  }
  type = target;
}

bool to_numeric(Variant& value, bool keep) {
  switch (value.type) {
    case Type::empty: value = Variant(0); return true;
    case Type::integer:
    case Type::real: return true;
    case Type::text: {
      const std::string s = narrow_(value.text);
      std::size_t first = 0;
      std::size_t last = s.size();
      while (first < last && std::isspace(static_cast<unsigned char>(s[first]))) ++first;
      while (last > first && std::isspace(static_cast<unsigned char>(s[last - 1]))) --last;
      if (first == last) break;
      // strtol and strtod stop at a NUL, and the trimmed text ends at `last`.
      const std::string t = s.substr(first, last - first);
      char* end = nullptr;
      const long n = std::strtol(t.c_str(), &end, 10);
      if (end == t.c_str() + t.size()) {
        value = Variant(static_cast<int>(n < INT_MIN ? INT_MIN : n > INT_MAX ? INT_MAX : n));
        return true;
      }
      const double d = std::strtod(t.c_str(), &end);
      if (end == t.c_str() + t.size()) {
        value = Variant(d);
        return true;
      }
      break;
    }
    default: break;
  }
  if (keep) return false;
  value = Variant(0);
  return true;
}

std::shared_ptr<Candidate> Variant::get_candidate() const {
  if (type != Type::candidate) casting_issue_();
  return candidate;
}

bool Variant::operator==(const Variant& other) const {
  if (this == &other) return true;
  if (type != other.type) return false;
  switch (type) {
    case Type::empty: return true;
    case Type::boolean: return value.b == other.value.b;
    case Type::integer: return value.i == other.value.i;
    case Type::real: return value.d == other.value.d;
    case Type::text: return text == other.text;
    case Type::geometry: return geometry == other.geometry;
    case Type::spatial_reference: return spatial_reference == other.spatial_reference;
    case Type::candidate: return candidate == other.candidate;
    case Type::array: return items == other.items;
  }
  return false;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
