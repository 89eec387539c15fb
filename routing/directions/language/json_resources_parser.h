// Ruvalo::JSON_resources_parser: reads a language resources document (JSON:
// "directions", "settings", "style" with its "id" and "language") into one
// Directions_resources::Language. Stateless: each call owns its parser; any
// thread.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "routing/directions/language/directions_resources.h"

namespace Kaldo_pelltide {
namespace Common {
class JSON_parser;
}
namespace Ruvalo {

class JSON_resources_parser {
 public:
  using Language = Directions_resources::Language;
  using Lookup = Directions_resources::Lookup;

  JSON_resources_parser() = default;
  ~JSON_resources_parser() = default;

  /// The language of the last style object with a non-empty "id"; an empty
  /// pointer when there is none. Throws std::runtime_error "Start object not
  /// found " for a document that is not an object, "Required item is empty:
  /// language.id" and "Required item is empty: strings.id" for a language or
  /// string without an id; the JSON parser's syntax and wrong-token errors
  /// (a style "id" that is no string; anything but white space after the
  /// root, an invalid character) pass as
  /// std::shared_ptr<Common::JSON_exception>. Members the reader does not
  /// know are skipped whole; "settings" may be an object or an array of
  /// objects, "style" an array of style objects or one style object.
  std::unique_ptr<Language> parse_resources(const std::string& text) const;

 private:
  using Parser_ = Common::JSON_parser;

  static void parse_settings_(Parser_& parser, std::unique_ptr<Language>& language);
  static void parse_styles_(Parser_& parser, std::unique_ptr<Language>& language);
  static void parse_language_(Parser_& parser, Language& language);
  static void parse_language_strings_(Parser_& parser, std::vector<std::pair<std::string, std::string>>& strings);
  static void parse_config_lookup_(Parser_& parser, std::vector<std::unique_ptr<Lookup>>& lookups);
  static void parse_lookup_values_(Parser_& parser, Lookup& lookup);
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
