// The refusals of a caller's JSON text.
#include "jni/bridge/caller_json.h"

#include "common/json_value.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

namespace {

bool is_json_white_space_(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// What a valid JSON text whose root is a single value (which the parser
// refuses as a root) is, as the refusal names it; null when the text is no
// such value.
const char* single_value_root_(std::string_view text) {
  try {
    std::string wrapped;
    wrapped.reserve(text.size() + 2);
    wrapped.append(1, '[').append(text).append(1, ']');
    Common::JSON_parser parser(std::move(wrapped));
    parser.next_token();
    const Common::JSON_parser::JSON_token token = parser.next_token();
    if (token == Common::JSON_parser::start_object || token == Common::JSON_parser::start_array) return nullptr;
    const char* kind = json_value_kind(token);
    if (kind == nullptr || parser.next_token() != Common::JSON_parser::end_array) return nullptr;
    refuse_text_after_root(parser, parser.JSON_string());
    return kind;
  } catch (const std::shared_ptr<Common::JSON_exception>&) {
    return nullptr;
  }
}

}  // namespace

const char* json_value_kind(Common::JSON_parser::JSON_token token) {
  switch (token) {
    case Common::JSON_parser::start_object: return "an object.";
    case Common::JSON_parser::start_array: return "an array.";
    case Common::JSON_parser::string_value: return "a string.";
    case Common::JSON_parser::double_value:
    case Common::JSON_parser::int32_value:
    case Common::JSON_parser::int64_value: return "a number.";
    case Common::JSON_parser::null_value: return "null.";
    case Common::JSON_parser::true_value:
    case Common::JSON_parser::false_value: return "a boolean.";
    default: return nullptr;
  }
}

namespace {

// The refusal of anything but white space in the text from `i` on.
void refuse_text_from_(std::string_view text, std::size_t i) {
  while (i < text.size() && is_json_white_space_(text[i])) ++i;
  if (i < text.size())
    Common::throw_JSON_parser_exception(Common::JSON_parser_exception::invalid_character, std::string(text.substr(i)),
                                        static_cast<unsigned>(i));
}

}  // namespace

void refuse_text_after_root(const Common::JSON_parser& parser, std::string_view text) {
  refuse_text_from_(text, parser.current_token_end_index());
}

void finish_caller_root(Common::JSON_parser& parser, std::string_view text) {
  // Once the root has closed the parser answers end_of_data, which stands
  // where the root ended.
  while (parser.current_token() != Common::JSON_parser::end_of_data) parser.next_token();
  refuse_text_from_(text, parser.current_token_start_index());
}

std::shared_ptr<Common::JSON_object> read_caller_json_object(const Caller_json& what, const std::string& text) {
  std::shared_ptr<Common::JSON_object> object;
  read_caller_json(what, Common::JSON_parser::start_object, text,
                   [&](Common::JSON_parser& parser) { object = std::make_shared<Common::JSON_object>(parser); });
  return object;
}

void refuse_caller_json_kind(const Caller_json& what, const std::string& kind) {
  throw Caller_json_refusal(std::string(what.name) + " must be " + what.expected + ", not " + kind);
}

void refuse_parsed_caller_json(const Caller_json& what, std::string_view text, const std::string& kind) {
  Common::JSON_parser parser{std::string(text)};
  parser.next_token();
  parser.skip_children();
  refuse_text_after_root(parser, text);
  refuse_caller_json_kind(what, kind);
}

void refuse_caller_json(const Caller_json& what, std::string_view text,
                        const std::shared_ptr<Common::JSON_exception>& error) {
  // The parser takes only an object or an array as a root: a valid text of
  // one value is refused for what it is, not as broken JSON.
  if (const char* kind = single_value_root_(text)) refuse_caller_json_kind(what, kind);
  const std::string message = error ? error->get_message() : std::string();
  // A document error (a member missing or of another type) is of a text
  // that parsed.
  if (std::dynamic_pointer_cast<Common::JSON_object_exception>(error))
    throw Caller_json_refusal(std::string(what.name) + (what.verb == std::string_view("are") ? " do" : " does") +
                              " not read: " + message);
  throw Caller_json_refusal(std::string(what.name) + " " + what.verb + " not valid JSON: " + message);
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
