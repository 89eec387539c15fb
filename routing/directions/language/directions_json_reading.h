// What the readers of the directions documents (style documents, language
// resources) share: their fixed failure messages and the steps over the pull
// parser that pass a value by, take a text or walk a list. Stateless; any
// thread, each with its own parser.
#pragma once

#include <string>
#include <string_view>

#include "common/json_parser.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// std::runtime_error "Start object not found " (with its trailing blank).
[[noreturn]] void throw_start_object_not_found();
/// std::runtime_error "Required item is empty: <section>.<item>".
[[noreturn]] void throw_required_item_empty(std::string_view section, std::string_view item);
/// std::runtime_error "Failed enum-conversion: <text>".
[[noreturn]] void throw_failed_enum_conversion(const std::string& text);

/// Sets the parser over the text (not copied: it must outlive the reading)
/// and reads its first token; throws "Start object not found " unless it
/// starts an object.
void read_directions_root(Common::JSON_parser& parser, const std::string& text);

/// Throws the parser's syntax error (an invalid character, with the text
/// from there and its position) for anything but white space in `text`
/// after the root, whose end token is the parser's current one: the parser
/// stops at the root's end and would pass over what follows it.
void refuse_directions_text_after_root(const Common::JSON_parser& parser, const std::string& text);

/// Passes by the value whose first token is current: a whole object or
/// array (however deep), or the scalar itself.
inline void pass_directions_value(Common::JSON_parser& parser) { parser.skip_children(); }

/// Reads a member's value: a string is stored in `out` (true); any other
/// value is passed by whole and `out` kept (false).
inline bool read_directions_text(Common::JSON_parser& parser, std::string& out) {
  if (parser.next_token() == Common::JSON_parser::string_value) {
    out = parser.current_string();
    return true;
  }
  pass_directions_value(parser);
  return false;
}

/// Reads the members of the object whose opening brace is current, up to
/// its end (or the end of the text). For each member name, `member(name)`
/// either reads the value itself and answers true, or answers false and
/// the value is passed by whole: members the reader does not know are
/// skipped at any depth, so nesting is bounded by the readers' own levels.
template <class Member>
void read_directions_members(Common::JSON_parser& parser, Member&& member) {
  for (;;) {
    const Common::JSON_parser::JSON_token token = parser.next_token();
    if (token == Common::JSON_parser::end_object || token == Common::JSON_parser::end_of_data) return;
    if (token != Common::JSON_parser::field_name) {
      pass_directions_value(parser);
      continue;
    }
    if (!member(parser.current_string_view())) {
      parser.next_token();
      pass_directions_value(parser);
    }
  }
}

/// Reads a member's value as a list: when it is an array, `element()` runs
/// for each element that is an object, with its opening brace current, and
/// must read it through its end; other elements are passed by whole. A
/// value that is not an array is passed by whole and gives no element.
template <class Element>
void read_directions_list(Common::JSON_parser& parser, Element&& element) {
  if (parser.next_token() != Common::JSON_parser::start_array) {
    pass_directions_value(parser);
    return;
  }
  for (;;) {
    const Common::JSON_parser::JSON_token token = parser.next_token();
    if (token == Common::JSON_parser::end_array || token == Common::JSON_parser::end_of_data) return;
    if (token == Common::JSON_parser::start_object) {
      element();
    } else {
      pass_directions_value(parser);
    }
  }
}

/// Reads a member's value as an object (`object()` runs with its opening
/// brace current and reads it through its end) or an array of objects
/// (`object()` for each; other elements passed by whole); any other value is
/// passed by whole.
template <class Object>
void read_directions_objects(Common::JSON_parser& parser, Object&& object) {
  const Common::JSON_parser::JSON_token token = parser.next_token();
  if (token == Common::JSON_parser::start_object) return object();
  if (token != Common::JSON_parser::start_array) return pass_directions_value(parser);
  for (;;) {
    const Common::JSON_parser::JSON_token element = parser.next_token();
    if (element == Common::JSON_parser::end_array || element == Common::JSON_parser::end_of_data) return;
    if (element == Common::JSON_parser::start_object) {
      object();
    } else {
      pass_directions_value(parser);
    }
  }
}

/// Reads a member's value as an outer level of a document: when it is an
/// object, `inner()` reads the value of its member `name` (each time it
/// occurs); everything else is passed by whole.
template <class Inner>
void read_directions_section(Common::JSON_parser& parser, std::string_view name, Inner&& inner) {
  if (parser.next_token() != Common::JSON_parser::start_object) return pass_directions_value(parser);
  read_directions_members(parser, [&](std::string_view member) {
    if (member != name) return false;
    inner();
    return true;
  });
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
