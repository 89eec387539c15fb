// What the reading routines of the CIM symbol JSON reader share: the member
// walk of one object, the look-ahead for its "type", the reader's fixed
// messages and the parser error for a token of the wrong kind. Internal to
// the reader; plain functions of the parser they are given.
#pragma once

#include <string>
#include <string_view>

#include "common/json_parser.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {
namespace Json_cim_reading {

inline constexpr const char* k_not_start_object = "Invalid JSON. Current token is not a start object";
inline constexpr const char* k_invalid_property_set = "Invalid JSON. invalid propertySet";
inline constexpr const char* k_property_not_string = "Invalid JSON. Property type should be a string";
inline constexpr const char* k_unknown_property_type = "Invalid JSON. Unknown property type";
inline constexpr const char* k_invalid_symbol = "Invalid JSON. Invalid symbol";

/// Throws the parser's error for a token that is not what the reader needs
/// there (an array element that is not an object).
[[noreturn]] void fail_token(const Common::JSON_parser& parser);

/// Walks the members of an object: from its opening brace, or, where
/// find_type left the parser inside it, from the member whose name is the
/// current token or after the value that is. For each member whose value is
/// not null, calls member(key) with the parser on the value (key a view of
/// the member's name, valid during the call); member leaves the parser on the
/// value's last token. Returns true at the closing brace, false as soon as
/// member does.
template <class Member>
bool walk_object(Common::JSON_parser& parser, Member&& member) {
  Common::JSON_iterator::JSON_token token = parser.current_token();
  if (token != Common::JSON_iterator::field_name) token = parser.next_token();
  // A name the parser shows outside its text is copied, as the member may
  // ask for other views; one buffer serves the walk.
  std::string kept;
  for (;; token = parser.next_token()) {
    if (token != Common::JSON_iterator::field_name) return token == Common::JSON_iterator::end_object;
    std::string_view key = parser.current_string_view();
    if (!parser.current_string_in_text()) key = kept.assign(key);
    if (parser.next_token() == Common::JSON_iterator::null_value) continue;
    if (!member(key)) return false;
  }
}

/// The string value of the first non-null "type" member of the object the
/// parser stands on; empty when there is none or the parser is not on an
/// object (an empty type names no kind either). The parser is left where
/// walk_object goes on: on the type's value when it is the first member;
/// else, after a look-ahead over a saved and restored position, on the first
/// member's name (or on the value of a first "type" that is null, which any
/// walk passes over); on the closing brace of an empty object. So a walk
/// that follows meets the "type" member only when it was not first; every
/// walk passes over it. Throws the parser's error for a "type" that is not a
/// string. The view is valid until the parser reads on; a type found by the
/// look-ahead is kept in kept.
std::string_view find_type(Common::JSON_parser& parser, std::string& kept);

}  // namespace Json_cim_reading
}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
