// Ruvalo::JSON_directions_parser: reads a directions style document (JSON:
// "directions", "settings", then the array "styles") into styles of the
// directions configuration model, in one forward pass over the pull parser.
// Stateless: each call owns its parser; any thread.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "routing/directions/language/directions_configuration.h"

namespace Kaldo_pelltide {
namespace Common {
class JSON_parser;
}
namespace Ruvalo {

class JSON_directions_parser {
 public:
  using Style = Directions_configuration::Style;

  /// The four token lists of one "tokens" member, which a style takes over
  /// whole.
  struct Tokens_lists {
    std::vector<Directions_configuration::Sector_token> sector_tokens;
    std::vector<Directions_configuration::Select_token> select_tokens;
    std::vector<Directions_configuration::System_token> system_tokens;
    std::vector<Directions_configuration::Position_token_definition> position_tokens;
  };

  JSON_directions_parser() = default;
  ~JSON_directions_parser() = default;

  /// The styles of the document, in document order; the caller owns them.
  /// Throws std::runtime_error "Start object not found " for a document that
  /// is not an object, "Required item is empty: <section>.<item>" for a
  /// missing required member, "Failed enum-conversion: <text>" for an
  /// enumeration text that does not convert; the JSON parser's syntax and
  /// wrong-token errors pass as std::shared_ptr<Common::JSON_exception>.
  /// Members the reader does not know are skipped whole, whatever they hold.
  /// Nothing is returned in part.
  std::vector<std::unique_ptr<Style>> parse_directions(const std::string& text) const;

 private:
  using Parser_ = Common::JSON_parser;
  using Config_ = Directions_configuration;

  // One reader per level or object kind; each starts with its object's
  // opening brace current (a list reader at its member's value) and ends at
  // its end.
  static void parse_JSON_(Parser_& parser, std::vector<std::unique_ptr<Style>>& styles);
  static void parse_directions_section_(Parser_& parser, std::vector<std::unique_ptr<Style>>& styles);
  static void parse_settings_section_(Parser_& parser, std::vector<std::unique_ptr<Style>>& styles);
  static void parse_styles_section_(Parser_& parser, std::vector<std::unique_ptr<Style>>& styles);
  static std::unique_ptr<Style> parse_style_(Parser_& parser);
  static void parse_facts_(Parser_& parser, std::vector<Config_::Fact>& facts);
  static Config_::Fact parse_single_fact_(Parser_& parser);
  static void parse_recognizers_(Parser_& parser, std::vector<Config_::Recognizer>& recognizers);
  static Config_::Recognizer parse_single_recognizer_(Parser_& parser);
  static void parse_conflict_resolver_(Parser_& parser, std::vector<Config_::Conflict>& conflicts);
  static Config_::Conflict parse_single_conflict_(Parser_& parser);
  static void parse_evaluators_(Parser_& parser, std::vector<Config_::Evaluator>& evaluators);
  static Config_::Evaluator parse_single_evaluator_(Parser_& parser);
  static Config_::Instruction parse_single_instruction_(Parser_& parser);
  static std::pair<std::string, std::string> parse_single_resource_(Parser_& parser);
  static void parse_tokens_(Parser_& parser, Tokens_lists& tokens);
  static void parse_single_token_(Parser_& parser, Tokens_lists& tokens);
  static void parse_sectors_(Parser_& parser, std::vector<Config_::Sector>& sectors, Config_::Sector& none_sector,
                             Config_::Sector& other_sector);
  static Config_::Sector parse_single_sector_(Parser_& parser);
  static void parse_cases_(Parser_& parser, std::vector<Config_::Case>& cases);
  static Config_::Case parse_single_case_(Parser_& parser);
  static void parse_params_(Parser_& parser, std::vector<Config_::Token_parameter>& parameters);
  static void parse_resources_(Parser_& parser, std::vector<Config_::Token_resource>& resources);
  static void parse_formatting_(Parser_& parser, Config_::Formatting& formatting);
  static Config_::Unit parse_single_unit_(Parser_& parser);
  static std::unique_ptr<Config_::Group> parse_single_group_(Parser_& parser);
  static void parse_network_configuration_(Parser_& parser, Config_::Network& network);
  static void parse_network_attributes_(Parser_& parser, std::vector<Config_::Attribute>& attributes);
  static Config_::Attribute parse_network_single_attribute_(Parser_& parser);
  static void parse_network_plugins_(Parser_& parser, std::vector<Config_::Plugin>& plugins);
  static Config_::Plugin parse_network_single_plugin_(Parser_& parser);
  static void parse_landmarks_(Parser_& parser, std::vector<Config_::Landmark_recognizer>& landmarks);
  static Config_::Landmark_recognizer parse_single_landmark_(Parser_& parser);
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
