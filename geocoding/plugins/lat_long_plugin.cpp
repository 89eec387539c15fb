// The latitude-longitude plugin of lat_long_plugin.h.
#include "geocoding/plugins/lat_long_plugin.h"

#include <cmath>
#include <memory>

#include "common/string_utils.h"
#include "geocoding/expressions/candidate.h"
#include "geocoding/plugins/point_plugins.h"
#include "geocoding/expressions/value_buffer.h"
#include "geocoding/values/gc_string.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/variant.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

constexpr wchar_t lat_long_degree_sign_ = L'\u00B0';

// A text of nothing but white space gives an empty string, since substr accepts a start equal to
// the size.
std::wstring lat_long_trim_front_(const std::wstring& s) {
  std::size_t first = 0;
  while (first < s.size() && gc_is_white(s[first])) ++first;
  return s.substr(first);
}

// Splits `text` at the first `mark`, or else at its first blank: `head` is
// the text before it, the answer the text after it. No mark and no blank:
// `head` is the whole text and there is no rest (false).
bool lat_long_split_(const std::wstring& text, wchar_t mark, std::wstring& head, std::wstring& rest) {
  std::size_t at = text.find(mark);
  if (at == std::wstring::npos) at = text.find(L' ');
  if (at == std::wstring::npos) {
    head = text;
    // Here rest keeps the caller's value, while head is filled in both outcomes; parse_coordinate
    // relies on that.
    return false;
  }
  head = text.substr(0, at);
  rest = text.substr(at + 1);
  return true;
}

// value starts at 0 and the outcome of the conversion is not tested, so a part such as a lone
// hemisphere letter adds nothing to the sum.
double lat_long_part_value_(const std::wstring& part) {
  if (part.empty()) return 0.0;
  std::string narrow;
  Common::String_utils::wstring_to_string(part, narrow);
  double value = 0.0;
  Common::String_utils::str_to_double(narrow.c_str(), static_cast<unsigned>(narrow.size()), value);
  return value;
}

}  // namespace

double Plugin_lat_long::parse_coordinate(Value_buffer* inputs, unsigned index, bool is_latitude) {
  Variant v;
  inputs->get_value(index, v);
  std::wstring text = static_cast<std::wstring>(v);
  if (text.empty()) throw Geocode_exception(Geocode_error::cannot_compute);

  text = gc_trim(text);
  // Upper case first, so the tests for E, S and W below need only one form of each letter.
  for (wchar_t& c : text) c = gc_upper(c);
  // A leading E would stand before the digits and keep the degrees from being read as a number.
  if (!text.empty() && text[0] == L'E') text.erase(0, 1);

  std::wstring degrees;
  std::wstring minutes;
  std::wstring seconds;
  std::wstring rest;
  // For "40°26'46" the parts are 40, 26 and 46, giving 40 + 26/60 + 46/3600, about 40.4461; "40 26
  // 46" splits the same way at its blanks. For "40.5" the split returns false with degrees already
  // holding the whole text.
  if (lat_long_split_(text, lat_long_degree_sign_, degrees, rest)) {
    std::wstring remainder;
    // The blank after a degree sign must go first: in "40° 26 46" it would otherwise be taken as
    // the separator and leave the minutes empty. If the rest is only "26", minutes is still set
    // and seconds stays empty.
    if (lat_long_split_(lat_long_trim_front_(rest), L'\'', minutes, remainder)) {
      remainder = lat_long_trim_front_(remainder);
      seconds = remainder.substr(0, remainder.find(L'"'));
    }
  }

  // Searches the whole text, not one part, because the letter may follow any of the numbers or
  // stand by itself.
  double sign = text.find_first_of(L"SW") != std::wstring::npos ? -1.0 : 1.0;
  const double d = lat_long_part_value_(degrees);
  const double m = lat_long_part_value_(minutes);
  const double s = lat_long_part_value_(seconds);
  if (d < 0.0) sign = -sign;
  // The magnitude is summed first and the sign applied last, so minutes and seconds move away from
  // zero: "-40 30" is -40.5, not -39.5.
  const double value = sign * (std::fabs(d) + m / 60.0 + s / 3600.0);
  const double limit = is_latitude ? 90.0 : 180.0;
  // The limits themselves are accepted: 90 is a valid latitude, 90.1 is not.
  if (value < -limit || value > limit) throw Geocode_exception(Geocode_error::cannot_compute);
  return value;
}

void Plugin_lat_long::calculate(Value_buffer* inputs, Property_set*, Variant& result) {
  result = Variant();
  if (!inputs || inputs->size() != 3) throw Geocode_exception(Geocode_error::invalid_configuration);
  // Longitude comes first and becomes x; the candidate's text keeps the same order.
  const double x = parse_coordinate(inputs, 0, false);
  const double y = parse_coordinate(inputs, 2, true);
  std::string text;
  // 17 significant digits are enough to read back exactly the same double.
  Common::String_utils::append_double(x, 17, text);
  text += ' ';
  Common::String_utils::append_double(y, 17, text);
  result = Variant(make_point_candidate(x, y, text));
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
