/*
 * Pulls the keywords and filters out of a search filter's text in one forward pass over a token
 * parser. The public function hands the work to the inner one through reading_caller_json, which
 * also gets the wording for a text that cannot be read. The inner one takes members and elements
 * in text order and steps over what does not fit.
 */
#include "jni/symbol/dictionary_filter_json.h"

#include "common/json_parser.h"
#include "jni/bridge/caller_json.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

namespace {

const Caller_json filter_text{"The symbol filter", "a JSON object with \"keywords\" and \"filters\""};

Dictionary_filter read_dictionary_filter_(const std::string& text) {
  Dictionary_filter result;
  // The shared pointer has no owner and only points at text, so nothing is copied; text must
  // outlive the parser, as it does here.
  Common::JSON_parser parser(std::shared_ptr<const std::string>(std::shared_ptr<const void>(), &text));
  if (parser.next_token() != Common::JSON_parser::start_object) {
    finish_caller_root(parser, text);
    return result;
  }
  while (parser.next_token() == Common::JSON_parser::field_name) {
    const std::string member = parser.current_string();
    const auto value = parser.next_token();
    const bool keywords = member == "keywords", filters = member == "filters";
    // {"keywords":"tank"} adds nothing: the value is no array.
    if ((!keywords && !filters) || value != Common::JSON_parser::start_array) {
      parser.skip_children();
      continue;
    }
    for (auto element = parser.next_token(); element != Common::JSON_parser::end_array; element = parser.next_token()) {
      if (keywords && element == Common::JSON_parser::string_value) {
        result.keywords.push_back(parser.current_string());
      } else if (filters && element == Common::JSON_parser::start_object) {
        while (parser.next_token() == Common::JSON_parser::field_name) {
          // Taken before the parser moves on to the value. An object with two string members gives
          // two pairs, and {"a":5} gives none.
          std::string name = parser.current_string();
          if (parser.next_token() == Common::JSON_parser::string_value)
            result.filters.emplace_back(std::move(name), parser.current_string());
          else
            parser.skip_children();
        }
      } else {
        parser.skip_children();
      }
    }
  }
  finish_caller_root(parser, text);
  return result;
}

}  // namespace

Dictionary_filter read_dictionary_filter(const std::string& text) {
  return reading_caller_json(filter_text, text, [&] { return read_dictionary_filter_(text); });
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
