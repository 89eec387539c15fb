#include "routing/directions/language/json_resources_parser.h"

#include "common/json_parser.h"
#include "routing/directions/language/directions_json_reading.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

std::unique_ptr<JSON_resources_parser::Language> JSON_resources_parser::parse_resources(
    const std::string& text) const {
  Common::JSON_parser parser;
  read_directions_root(parser, text);
  std::unique_ptr<Language> language;
  read_directions_members(parser, [&](std::string_view name) {
    if (name != "directions") return false;
    read_directions_section(parser, "settings", [&] { parse_settings_(parser, language); });
    return true;
  });
  refuse_directions_text_after_root(parser, text);
  return language;
}

// "settings": an object, or an array of objects, whose "style" members hold
// the style objects.
void JSON_resources_parser::parse_settings_(Parser_& parser, std::unique_ptr<Language>& language) {
  read_directions_objects(parser, [&] {
    read_directions_members(parser, [&](std::string_view name) {
      if (name != "style") return false;
      parse_styles_(parser, language);
      return true;
    });
  });
}

// "style": an array of style objects, or one style object. Each style object
// with a non-empty "id" makes a language that replaces the one kept before.
void JSON_resources_parser::parse_styles_(Parser_& parser, std::unique_ptr<Language>& language) {
  read_directions_objects(parser, [&] {
    auto candidate = std::make_unique<Language>();
    std::string style_id;
    read_directions_members(parser, [&](std::string_view name) {
      if (name == "id") {
        parser.next_token();
        style_id = parser.current_string();  // a style id that is no string is refused by the JSON parser
      } else if (name == "language") {
        if (parser.next_token() == Parser_::start_object) {
          parse_language_(parser, *candidate);
        } else {
          pass_directions_value(parser);
        }
      } else {
        return false;
      }
      return true;
    });
    if (style_id.empty()) return;
    // A language is never without its id, also when its style object holds
    // no language object at all.
    if (candidate->language.empty()) throw_required_item_empty("language", "id");
    candidate->style_id = std::move(style_id);
    language = std::move(candidate);
  });
}

void JSON_resources_parser::parse_language_(Parser_& parser, Language& language) {
  read_directions_members(parser, [&](std::string_view name) {
    if (name == "id") {
      read_directions_text(parser, language.language);
    } else if (name == "description") {
      read_directions_text(parser, language.description);
    } else if (name == "strings") {
      parse_language_strings_(parser, language.strings);
    } else if (name == "lookupMapping") {
      parse_config_lookup_(parser, language.lookups);
    } else {
      return false;
    }
    return true;
  });
  if (language.language.empty()) throw_required_item_empty("language", "id");
}

void JSON_resources_parser::parse_language_strings_(Parser_& parser,
                                                    std::vector<std::pair<std::string, std::string>>& strings) {
  read_directions_list(parser, [&] {
    std::pair<std::string, std::string> entry;
    read_directions_members(parser, [&](std::string_view name) {
      if (name == "id") {
        read_directions_text(parser, entry.first);
      } else if (name == "rule") {
        read_directions_text(parser, entry.second);
      } else {
        return false;
      }
      return true;
    });
    if (entry.first.empty()) throw_required_item_empty("strings", "id");
    strings.push_back(std::move(entry));
  });
}

// Every element makes a lookup, an element that is no object an empty one.
void JSON_resources_parser::parse_config_lookup_(Parser_& parser, std::vector<std::unique_ptr<Lookup>>& lookups) {
  if (parser.next_token() != Parser_::start_array) return pass_directions_value(parser);
  for (Parser_::JSON_token element = parser.next_token();
       element != Parser_::end_array && element != Parser_::end_of_data; element = parser.next_token()) {
    auto lookup = std::make_unique<Lookup>();
    if (element == Parser_::start_object) {
      read_directions_members(parser, [&](std::string_view name) {
        if (name == "id") {
          read_directions_text(parser, lookup->id);
        } else if (name == "value") {
          parse_lookup_values_(parser, *lookup);
        } else {
          return false;
        }
        return true;
      });
    } else {
      pass_directions_value(parser);
    }
    lookups.push_back(std::move(lookup));
  }
}

// Every object of the array gives a pair, also one that holds only
// "defaultValue".
void JSON_resources_parser::parse_lookup_values_(Parser_& parser, Lookup& lookup) {
  read_directions_list(parser, [&] {
    std::pair<std::string, std::string> pair;
    read_directions_members(parser, [&](std::string_view name) {
      if (name == "defaultValue") {
        read_directions_text(parser, lookup.default_value);
      } else if (name == "key") {
        read_directions_text(parser, pair.first);
      } else if (name == "value") {
        read_directions_text(parser, pair.second);
      } else {
        return false;
      }
      return true;
    });
    lookup.values.push_back(std::move(pair));
  });
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
