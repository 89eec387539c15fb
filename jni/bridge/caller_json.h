// A Java caller's JSON text, and the one form its refusals take: a text that
// does not parse is "<name> is not valid JSON: <the parser's message and
// position>", a valid text of a root the call does not take "<name> must be
// <what the call takes>, not <what it is>.". Every native that hands a
// caller's text to a parser goes through here, so that none raises the
// parser's own exception, which reaches Java without a message, and none
// takes text after the root (the parser stops at the root's end and would
// pass over it). Pure functions of their arguments; any thread.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "common/json_exception.h"
#include "common/json_parser.h"

namespace Kaldo_pelltide {
namespace Common {
class JSON_object;
}
namespace Pelltide_java {

/// The refusal of a caller's text: a std::invalid_argument of its own type,
/// so that a native whose other failures take a fixed text passes it on.
class Caller_json_refusal : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

/// What a caller's text is, as its refusals name it: `name` starts the
/// sentence ("The popup"), `expected` says what the call takes ("a JSON
/// object with "title" and "content""), `verb` agrees with the name ("is",
/// or "are" for a plural name).
struct Caller_json {
  const char* name;
  const char* expected;
  const char* verb = "is";
};

/// The refusal of the JSON error in flight, as Caller_json_refusal. Call
/// only inside a catch block of std::shared_ptr<Common::JSON_exception>.
/// A text that is valid JSON of one value (a number, a string, null, a
/// boolean: roots the parser refuses) is refused as "<name> must be
/// <expected>, not a number." (and so on); any other text as not valid JSON
/// with the parser's message; a document error (Common::JSON_object_exception:
/// a member missing or of another type) as "<name> does not read:
/// <message>".
[[noreturn]] void refuse_caller_json(const Caller_json& what, std::string_view text,
                                     const std::shared_ptr<Common::JSON_exception>& error);

/// "<name> must be <expected>, not <kind>" (kind ends the sentence, as "an
/// array."), as Caller_json_refusal.
[[noreturn]] void refuse_caller_json_kind(const Caller_json& what, const std::string& kind);

/// The same for a text the caller's reader found of another kind midway:
/// the whole text is parsed first, so that a text that does not parse
/// throws the parser's error (for reading_caller_json to refuse as such)
/// before it is refused for what it holds.
[[noreturn]] void refuse_parsed_caller_json(const Caller_json& what, std::string_view text, const std::string& kind);

/// The kind of a value token as the refusals name it ("an object.", "an
/// array.", "a string.", "a number.", "null.", "a boolean."); null for a
/// token that is no value.
const char* json_value_kind(Common::JSON_parser::JSON_token token);

/// Throws the parser's syntax error for anything but white space in the text
/// after the root that ended at the parser's current token: the parser stops
/// at the root's end and would pass over what follows it.
void refuse_text_after_root(const Common::JSON_parser& parser, std::string_view text);

/// The same after a reader that may stop anywhere inside the root (or read
/// past its end): the parser reads on through the root's end token, its
/// syntax errors thrown on the way, and anything but white space after the
/// root is then refused as above. The parser must have read the root's
/// first token.
void finish_caller_root(Common::JSON_parser& parser, std::string_view text);

/// read()'s result, a JSON error it throws refused by refuse_caller_json:
/// for readers whose parser is not the bridge's own (the symbol, renderer
/// and transformation readers).
template <class Read>
auto reading_caller_json(const Caller_json& what, std::string_view text, Read&& read) -> decltype(read()) {
  try {
    return std::forward<Read>(read)();
  } catch (const std::shared_ptr<Common::JSON_exception>& error) {
    refuse_caller_json(what, text, error);
  }
}

/// Reads a caller's text whole with the bridge's own reader: a parser over
/// the text, its root `root` (an object or an array start), read(parser)
/// reading that root through its end token, then nothing but white space.
/// A root of another kind is refused, once the whole text has parsed, by
/// refuse_caller_json_kind; the JSON errors by refuse_caller_json.
template <class Read>
void read_caller_json(const Caller_json& what, Common::JSON_parser::JSON_token root, const std::string& text,
                      Read&& read) {
  reading_caller_json(what, text, [&] {
    // Over the caller's text without a copy: it outlives the reading.
    Common::JSON_parser parser(std::shared_ptr<const std::string>(std::shared_ptr<const void>(), &text));
    const Common::JSON_parser::JSON_token first = parser.next_token();
    if (first != root) {
      const char* kind = json_value_kind(first);
      refuse_parsed_caller_json(what, text, kind != nullptr ? kind : "nothing.");
    }
    read(parser);
    refuse_text_after_root(parser, text);
  });
}

/// A caller's text that must be a JSON object, read whole into a document
/// as read_caller_json reads (its refusals those of the text, "<name> must
/// be <expected>, not an array." for another root). The document's own
/// errors, met as the caller reads its members, are the caller's.
std::shared_ptr<Common::JSON_object> read_caller_json_object(const Caller_json& what, const std::string& text);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
