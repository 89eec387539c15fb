/*
 * Reads the text of a style document into owned Style objects in one forward pass, descending
 * level by level from the root to the single records. At each object a lambda gets the member's
 * name: it either reads that member's value completely and returns true, or returns false with the
 * value still unread. Enumeration texts go through Enums_converter, and a text that fails the
 * strict conversion ends the whole parse by an exception. Members may stand in nearly any order,
 * so required items are mostly checked once their object has been read. The methods share no state
 * beyond their arguments: the parser, whose position each call moves on, and the containers being
 * filled.
 */
#include "routing/directions/language/json_directions_parser.h"


#include "common/json_parser.h"
#include "common/string_utils.h"
#include "routing/directions/language/directions_json_reading.h"
#include "routing/directions/language/enums_converter.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Style_parser_ = Common::JSON_parser;

// The value kinds of a style document's members (each reads the member's
// value, its first token not yet read).

// A text read whatever the value is: the JSON parser refuses a value that is
// not a string with its wrong-token exception.
std::string read_style_text_unchecked(Style_parser_& parser) {
  parser.next_token();
  return parser.current_string();
}

// The value's text as a number; NaN for a value that is not one.
double read_style_number(Style_parser_& parser) {
  parser.next_token();
  // The number is taken before the value is passed by, since passing a value that is an object or
  // array moves the parser off its first token.
  const double value = parser.current_double_value();
  pass_directions_value(parser);
  return value;
}

// A 32-bit integer value, else `out` kept.
void read_style_integer(Style_parser_& parser, int& out) {
  // A value of another kind is no error here. A "priority" written as a text, for instance, leaves
  // the 0 that parse_single_conflict_ has preset.
  if (parser.next_token() == Style_parser_::int32_value) {
    out = parser.current_int32_value();
  } else {
    pass_directions_value(parser);
  }
}

// The strict conversion: a text that equals no row throws, with the text handed to the exception,
// so a misspelt word in a document cannot pass as the preset value. The match is byte for byte, so
// a difference in case or a trailing blank is enough to fail. Origin_type is the exception, as its
// conversion takes every text.
template <class Enum>
void convert_style_text(const std::string& text, Enum& out) {
  if (!Enums_converter::convert(text, out)) throw_failed_enum_conversion(text);
}

// An enumeration text: a string converts at once (or fails); any other value
// is passed by and `out` kept.
template <class Enum>
void read_style_enum(Style_parser_& parser, Enum& out) {
  std::string text;
  if (read_directions_text(parser, text)) convert_style_text(text, out);
}

// The "stringId" of the resources of a sector or case: the last one met.
void read_style_sector_resources(Style_parser_& parser, std::string& string_id) {
  // Each item writes to the same string. Items with the ids "A" and "B" leave "B", an item without
  // "stringId" leaves what the item before it gave, and an empty list leaves the caller's text as
  // it was.
  read_directions_list(parser, [&] {
    read_directions_members(parser, [&](std::string_view name) {
      if (name != "stringId") return false;
      string_id = read_style_text_unchecked(parser);
      return true;
    });
  });
}

}  // namespace

// The styles are gathered in a local list and returned only at the end. An exception from any
// depth therefore frees the styles already read, and the caller gets no partial result. A document
// that lacks the path down to "styles" gives an empty list, not an error.
std::vector<std::unique_ptr<JSON_directions_parser::Style>> JSON_directions_parser::parse_directions(
    const std::string& text) const {
  Common::JSON_parser parser;
  read_directions_root(parser, text);
  std::vector<std::unique_ptr<Style>> styles;
  parse_JSON_(parser, styles);
  return styles;
}

// First step of the path {"directions": {"settings": {"styles": [...]}}}. True is returned
// whatever the section held, because parse_directions_section_ has by then used up the member's
// value.
void JSON_directions_parser::parse_JSON_(Parser_& parser, std::vector<std::unique_ptr<Style>>& styles) {
  read_directions_members(parser, [&](std::string_view name) {
    if (name != "directions") return false;
    parse_directions_section_(parser, styles);
    return true;
  });
}

// The outer levels each take the one member they know when its value is an
// object (an array for "styles"); everything else is passed by.
void JSON_directions_parser::parse_directions_section_(Parser_& parser, std::vector<std::unique_ptr<Style>>& styles) {
  read_directions_section(parser, "settings", [&] { parse_settings_section_(parser, styles); });
}

void JSON_directions_parser::parse_settings_section_(Parser_& parser, std::vector<std::unique_ptr<Style>>& styles) {
  read_directions_section(parser, "styles", [&] { parse_styles_section_(parser, styles); });
}

// Styles keep the order of the document. Ids are not compared, so two styles with the same id both
// stay in the list, and an empty id is accepted too.
void JSON_directions_parser::parse_styles_section_(Parser_& parser, std::vector<std::unique_ptr<Style>>& styles) {
  read_directions_list(parser, [&] { styles.push_back(parse_style_(parser)); });
}

// Absent members keep the values a new Style starts with. Every branch must use up the value of
// its member before true is returned; a branch that left tokens unread would make the next member
// be read from the wrong place.
std::unique_ptr<JSON_directions_parser::Style> JSON_directions_parser::parse_style_(Parser_& parser) {
  auto style = std::make_unique<Style>();
  read_directions_members(parser, [&](std::string_view name) {
    if (name == "id") {
      read_directions_text(parser, style->id);
    } else if (name == "default") {
      std::string text;
      // Just the exact text "yes" sets the flag; any other string, "Yes" or "true" included,
      // clears it. A value that is not a string leaves the flag as Style initialises it.
      if (read_directions_text(parser, text)) style->is_default = text == "yes";
    } else if (name == "facts") {
      parse_facts_(parser, style->facts);
    } else if (name == "recognition") {
      parse_recognizers_(parser, style->recognizers);
    } else if (name == "conflictResolver") {
      parse_conflict_resolver_(parser, style->conflicts);
    } else if (name == "evaluators") {
      parse_evaluators_(parser, style->evaluators);
    } else if (name == "tokens") {
      // The tokens are gathered in fresh lists and then moved over the style's four. A second
      // "tokens" member would thus replace the tokens of the first, while a list such as "facts"
      // is appended to.
      Tokens_lists tokens;
      parse_tokens_(parser, tokens);
      style->sector_tokens = std::move(tokens.sector_tokens);
      style->select_tokens = std::move(tokens.select_tokens);
      style->system_tokens = std::move(tokens.system_tokens);
      style->position_tokens = std::move(tokens.position_tokens);
    } else if (name == "formatting") {
      parse_formatting_(parser, style->formatting);
    } else if (name == "network") {
      parse_network_configuration_(parser, style->network);
    } else if (name == "landmarks") {
      parse_landmarks_(parser, style->landmarks);
    } else {
      return false;
    }
    return true;
  });
  return style;
}

void JSON_directions_parser::parse_facts_(Parser_& parser, std::vector<Config_::Fact>& facts) {
  read_directions_list(parser, [&] { facts.push_back(parse_single_fact_(parser)); });
}

Directions_configuration::Fact JSON_directions_parser::parse_single_fact_(Parser_& parser) {
  Config_::Fact fact{std::string(), std::string()};
  read_directions_members(parser, [&](std::string_view name) {
    if (name == "id") {
      read_directions_text(parser, fact.id);
    } else if (name == "rule") {
      read_directions_text(parser, fact.rule);
    } else {
      return false;
    }
    return true;
  });
  // Checked after all members, as "id" may follow "rule". An id that is absent, empty or not a
  // string ends here alike, since each leaves the text empty. A missing rule is accepted and stays
  // empty.
  if (fact.id.empty()) throw_required_item_empty("fact", "id");
  return fact;
}

void JSON_directions_parser::parse_recognizers_(Parser_& parser, std::vector<Config_::Recognizer>& recognizers) {
  read_directions_list(parser, [&] { recognizers.push_back(parse_single_recognizer_(parser)); });
}

Directions_configuration::Recognizer JSON_directions_parser::parse_single_recognizer_(Parser_& parser) {
  // These presets are what an incomplete recognizer keeps: without a "type" it is a stop
  // recognizer, and an empty id or rule raises no error here.
  Config_::Recognizer recognizer{std::string(), Config_::Recognizer_type::stop, std::string(), {}};
  read_directions_members(parser, [&](std::string_view name) {
    if (name == "id") {
      read_directions_text(parser, recognizer.id);
    } else if (name == "type") {
      read_style_enum(parser, recognizer.type);
    } else if (name == "rule") {
      read_directions_text(parser, recognizer.rule);
    } else if (name == "params") {
      read_directions_list(parser, [&] {
        // Both locals start anew for each item, so nothing carries over from the item before. An
        // item without "name" is filed under this preset, whereas a name that matches no row
        // throws, unlike in parse_params_, which tolerates it.
        auto parameter = Config_::Recognizer_parameter::fact_class_change;
        std::string value;
        read_directions_members(parser, [&](std::string_view member) {
          if (member == "name") {
            convert_style_text(read_style_text_unchecked(parser), parameter);
          } else if (member == "value") {
            value = read_style_text_unchecked(parser);
          } else {
            return false;
          }
          return true;
        });
        // Stored once the item is complete, because "value" may come before "name".
        recognizer.parameters.emplace(parameter, std::move(value));  // the first of a parameter stays
      });
    } else {
      return false;
    }
    return true;
  });
  return recognizer;
}

void JSON_directions_parser::parse_conflict_resolver_(Parser_& parser, std::vector<Config_::Conflict>& conflicts) {
  read_directions_list(parser, [&] { conflicts.push_back(parse_single_conflict_(parser)); });
}

Directions_configuration::Conflict JSON_directions_parser::parse_single_conflict_(Parser_& parser) {
  // Without "action" a conflict restricts, and without a usable "priority" it has 0. No member
  // read below sets the last field, so each conflict leaves here with
  // s_invalid_distance_threshold.
  Config_::Conflict conflict{std::string(), std::string(), Config_::Conflict_resolve_action::restrict, 0,
                             std::string(), std::string(),  Config_::Conflict::s_invalid_distance_threshold};
  read_directions_members(parser, [&](std::string_view name) {
    if (name == "primary") {
      read_directions_text(parser, conflict.primary);
    } else if (name == "secondary") {
      read_directions_text(parser, conflict.secondary);
    } else if (name == "action") {
      read_style_enum(parser, conflict.action);
    } else if (name == "priority") {
      read_style_integer(parser, conflict.priority);
    } else if (name == "result") {
      read_directions_text(parser, conflict.result);
    } else if (name == "origin") {
      read_directions_text(parser, conflict.origin);
    } else {
      return false;
    }
    return true;
  });
  return conflict;
}

void JSON_directions_parser::parse_evaluators_(Parser_& parser, std::vector<Config_::Evaluator>& evaluators) {
  read_directions_list(parser, [&] { evaluators.push_back(parse_single_evaluator_(parser)); });
}

Directions_configuration::Evaluator JSON_directions_parser::parse_single_evaluator_(Parser_& parser) {
  Config_::Evaluator evaluator{std::string(), Config_::Evaluator_type::single, {}};
  std::string type;
  read_directions_members(parser, [&](std::string_view name) {
    if (name == "recognizerId") {
      read_directions_text(parser, evaluator.recognizer_id);
    } else if (name == "type") {
      read_directions_text(parser, type);
    } else if (name == "instruction") {
      read_directions_list(parser, [&] { evaluator.instructions.push_back(parse_single_instruction_(parser)); });
    } else {
      return false;
    }
    return true;
  });
  // The id is checked before the type is converted, so an evaluator with both wrong is reported
  // for its id.
  if (evaluator.recognizer_id.empty()) throw_required_item_empty("evaluators", "recognizerId");
  // The conversion runs for each evaluator, whether or not "type" was given. The preset single is
  // therefore not a silent default, as the presets of members read by read_style_enum are.
  convert_style_text(type, evaluator.type);
  return evaluator;
}

Directions_configuration::Instruction JSON_directions_parser::parse_single_instruction_(Parser_& parser) {
  Config_::Instruction instruction{Config_::Instruction_type::turn, std::string(), std::string(), std::string()};
  read_directions_members(parser, [&](std::string_view name) {
    if (name == "type") {
      read_style_enum(parser, instruction.type);
    } else if (name == "rule") {
      read_directions_text(parser, instruction.rule);
    } else if (name == "resource") {
      read_directions_list(parser, [&] {
        // Only whether the key is empty matters; its text is then dropped. In both targets the
        // last resource wins: ids "A" without key, "B" with a key and "C" without key give
        // string_id "C" and keyed_string_id "B".
        auto resource = parse_single_resource_(parser);
        (resource.first.empty() ? instruction.string_id : instruction.keyed_string_id) = std::move(resource.second);
      });
    } else {
      return false;
    }
    return true;
  });
  return instruction;
}

// Gives the pair of key and string id shared by instructions, units and groups. The key may be
// empty, and what that means is left to the caller: an instruction takes it as the plain text,
// while units and groups convert it to an enumeration. The string id is required, so callers may
// rely on a second that is not empty.
std::pair<std::string, std::string> JSON_directions_parser::parse_single_resource_(Parser_& parser) {
  std::pair<std::string, std::string> resource;
  read_directions_members(parser, [&](std::string_view name) {
    if (name == "key") {
      read_directions_text(parser, resource.first);
    } else if (name == "stringId") {
      read_directions_text(parser, resource.second);
    } else {
      return false;
    }
    return true;
  });
  if (resource.second.empty()) throw_required_item_empty("resources", "stringId");
  return resource;
}

void JSON_directions_parser::parse_tokens_(Parser_& parser, Tokens_lists& tokens) {
  read_directions_list(parser, [&] { parse_single_token_(parser, tokens); });
}

// The kind of record is known only once "type" has been met, which may be after the members that
// depend on it. All members are therefore collected in locals first, and the record is built at
// the end and put in one of the four lists. A token without "type" becomes a system token; the
// order within each list is that of the document.
void JSON_directions_parser::parse_single_token_(Parser_& parser, Tokens_lists& tokens) {
  std::string id;
  auto type = Config_::Token_type::system;
  auto feed_type = Config_::Token_feed_type::azimuth;
  Config_::Sector none_sector;
  Config_::Sector other_sector;
  std::vector<Config_::Sector> sectors;
  std::vector<Config_::Case> cases;
  std::vector<Config_::Token_parameter> parameters;
  std::vector<Config_::Token_resource> resources;
  read_directions_members(parser, [&](std::string_view name) {
    if (name == "id") {
      read_directions_text(parser, id);
    } else if (name == "type") {
      read_style_enum(parser, type);
    } else if (name == "feedType") {
      read_style_enum(parser, feed_type);
    } else if (name == "sectors") {
      parse_sectors_(parser, sectors, none_sector, other_sector);
    } else if (name == "cases") {
      parse_cases_(parser, cases);
    } else if (name == "params") {
      parse_params_(parser, parameters);
    } else if (name == "resources") {
      parse_resources_(parser, resources);
    } else {
      return false;
    }
    return true;
  });
  // The members the token's record does not hold were read (and checked)
  // all the same; they are dropped here.
  switch (type) {
    case Config_::Token_type::system: {
      Config_::System_token token;
      token.id = std::move(id);
      token.parameters = std::move(parameters);
      token.resources = std::move(resources);
      tokens.system_tokens.push_back(std::move(token));
      break;
    }
    case Config_::Token_type::sector: {
      // The none and other sectors are copied over even when the document had none; they are then
      // as Config_::Sector initialises them, with an empty string id unless that type sets one.
      Config_::Sector_token token;
      token.id = std::move(id);
      token.feed_type = feed_type;
      token.none_sector = std::move(none_sector);
      token.other_sector = std::move(other_sector);
      token.sectors = std::move(sectors);
      tokens.sector_tokens.push_back(std::move(token));
      break;
    }
    case Config_::Token_type::select: {
      Config_::Select_token token;
      token.id = std::move(id);
      token.feed_type = feed_type;
      token.cases = std::move(cases);
      tokens.select_tokens.push_back(std::move(token));
      break;
    }
    case Config_::Token_type::position: {
      Config_::Position_token_definition token;
      token.id = std::move(id);
      token.parameters = std::move(parameters);
      tokens.position_tokens.push_back(std::move(token));
      break;
    }
  }
}

// Sorts the sectors by span type. Ranges are appended in document order; none and other have one
// place each, so a later one replaces an earlier one. The list range, other, range gives two
// entries in `sectors` and one in `other_sector`, and leaves `none_sector` as it came.
void JSON_directions_parser::parse_sectors_(Parser_& parser, std::vector<Config_::Sector>& sectors,
                                            Config_::Sector& none_sector, Config_::Sector& other_sector) {
  read_directions_list(parser, [&] {
    Config_::Sector sector = parse_single_sector_(parser);
    switch (sector.span_type) {
      case Config_::Sector_type::none:
        none_sector = std::move(sector);
        break;
      case Config_::Sector_type::other:
        other_sector = std::move(sector);
        break;
      case Config_::Sector_type::range:
        sectors.push_back(std::move(sector));
        break;
    }
  });
}

Directions_configuration::Sector JSON_directions_parser::parse_single_sector_(Parser_& parser) {
  Config_::Sector sector;
  // A flag is needed because every span type is a valid value, so the field alone cannot tell a
  // sector that stated its type from one that did not. A "spanType" that is not a string leaves
  // the flag false and so counts as missing.
  bool has_span_type = false;
  read_directions_members(parser, [&](std::string_view name) {
    if (name == "from") {
      sector.from = read_style_number(parser);
    } else if (name == "to") {
      sector.to = read_style_number(parser);
    } else if (name == "spanType") {
      std::string text;
      if (read_directions_text(parser, text)) {
        convert_style_text(text, sector.span_type);
        has_span_type = true;
      }
    } else if (name == "maneuverType") {
      read_style_enum(parser, sector.maneuver_type);
    } else if (name == "resources") {
      read_style_sector_resources(parser, sector.string_id);
    } else {
      return false;
    }
    return true;
  });
  // Only the span type is required. A range sector without "from" or "to" is accepted and keeps
  // the initial bounds of Config_::Sector.
  if (!has_span_type) throw_required_item_empty("sectors", "spanType");
  return sector;
}

void JSON_directions_parser::parse_cases_(Parser_& parser, std::vector<Config_::Case>& cases) {
  read_directions_list(parser, [&] { cases.push_back(parse_single_case_(parser)); });
}

Directions_configuration::Case JSON_directions_parser::parse_single_case_(Parser_& parser) {
  // Nothing is required of a case: one without "value" or "resources" is still added to the token,
  // with those fields at their initial values.
  Config_::Case selection_case;
  read_directions_members(parser, [&](std::string_view name) {
    if (name == "value") {
      read_directions_text(parser, selection_case.value);
    } else if (name == "maneuverType") {
      read_style_enum(parser, selection_case.maneuver_type);
    } else if (name == "resources") {
      read_style_sector_resources(parser, selection_case.string_id);
    } else {
      return false;
    }
    return true;
  });
  return selection_case;
}

// A parameter whose name is missing or names no parameter type gets a type
// that has no name, so that it stands for none of them.
void JSON_directions_parser::parse_params_(Parser_& parser, std::vector<Config_::Token_parameter>& parameters) {
  read_directions_list(parser, [&] {
    auto type = static_cast<Config_::Token_parameter_type>(-1);
    std::string value;
    // Tells a value given as the empty text, which is allowed, from a member that is absent, which
    // throws.
    bool has_value = false;
    read_directions_members(parser, [&](std::string_view name) {
      if (name == "name") {
        const std::string text = read_style_text_unchecked(parser);
        auto converted = type;
        // A name that fails to convert raises no error and leaves the type as it was, so an
        // unknown parameter does not stop the document; its value is still required and kept.
        if (Enums_converter::convert(text, converted)) type = converted;
      } else if (name == "value") {
        value = read_style_text_unchecked(parser);
        has_value = true;
      } else {
        return false;
      }
      return true;
    });
    if (!has_value) throw_required_item_empty("param", "value");
    parameters.emplace_back(type, std::move(value));
  });
}

// A resource without "key" has the key of the empty text (none).
void JSON_directions_parser::parse_resources_(Parser_& parser, std::vector<Config_::Token_resource>& resources) {
  read_directions_list(parser, [&] {
    auto key = Config_::Token_resource_key::none;
    std::string string_id;
    read_directions_members(parser, [&](std::string_view name) {
      if (name == "stringId") {
        string_id = read_style_text_unchecked(parser);
      } else if (name == "key") {
        convert_style_text(read_style_text_unchecked(parser), key);
      } else {
        return false;
      }
      return true;
    });
    // The string id is not checked here, so a resource without one is stored with an empty text.
    // parse_single_landmark_, which depends on it, makes the check for itself.
    resources.emplace_back(key, std::move(string_id));
  });
}

void JSON_directions_parser::parse_formatting_(Parser_& parser, Config_::Formatting& formatting) {
  // The value of "formatting" is still unread at this point, so its opening token must be taken
  // before the members can be read. A value of another kind is passed by and leaves the formatting
  // unchanged.
  if (parser.next_token() != Parser_::start_object) return pass_directions_value(parser);
  read_directions_members(parser, [&](std::string_view name) {
    if (name == "unit") {
      read_directions_list(parser, [&] { formatting.units.push_back(parse_single_unit_(parser)); });
    } else if (name == "group") {
      read_directions_list(parser, [&] { formatting.groups.push_back(parse_single_group_(parser)); });
    } else {
      return false;
    }
    return true;
  });
}

Directions_configuration::Unit JSON_directions_parser::parse_single_unit_(Parser_& parser) {
  Config_::Unit unit;
  std::string id;
  std::string base_unit;
  read_directions_members(parser, [&](std::string_view name) {
    if (name == "id") {
      read_directions_text(parser, id);
    } else if (name == "baseUnit") {
      read_directions_text(parser, base_unit);
    } else if (name == "ratio") {
      unit.ratio = read_style_number(parser);
    } else if (name == "resources") {
      read_directions_list(parser, [&] {
        auto resource = parse_single_resource_(parser);
        auto style = Config_::Unit_style_type::singular;
        // The key must be the text of a unit style, else the parse ends; the preset above never
        // reaches the list. Repeated styles are not merged, and each keeps its own entry.
        convert_style_text(resource.first, style);
        unit.resources.emplace_back(style, std::move(resource.second));
      });
    } else {
      return false;
    }
    return true;
  });
  // Both texts are held back and checked before they are converted, so that a missing member is
  // reported by its name and not as a text that failed to convert.
  if (id.empty()) throw_required_item_empty("unit", "id");
  if (base_unit.empty()) throw_required_item_empty("unit", "baseUnit");
  convert_style_text(id, unit.id);
  convert_style_text(base_unit, unit.base_unit);
  return unit;
}

std::unique_ptr<Directions_configuration::Group> JSON_directions_parser::parse_single_group_(Parser_& parser) {
  auto group = std::make_unique<Config_::Group>();
  std::string id;
  read_directions_members(parser, [&](std::string_view name) {
    if (name == "id") {
      read_directions_text(parser, id);
    } else if (name == "resources") {
      read_directions_list(parser, [&] {
        auto resource = parse_single_resource_(parser);
        // The group's id must stand before its resources: each resource's
        // kind depends on the group's type.
        if (id.empty()) throw_required_item_empty("group", "id");
        // Converted anew for each resource, with the same result as long as the id stands; the
        // kind chosen below relies on the type being set by then.
        convert_style_text(id, group->type);
        // The preset stands only for the resource "StopTimeWindow" of a stop group: its key is not
        // looked at, so it may be absent or unknown. In every other case the key must convert to a
        // string type. "StopTimeWindow" in a group of another type is thus treated by its key like
        // any other resource.
        auto kind = Route_result::Direction_string_type::time_window;
        if (group->type != Config_::Output_group_type::stop || resource.second != "StopTimeWindow")
          convert_style_text(resource.first, kind);
        group->resources.emplace_back(kind, std::move(resource.second));
      });
    } else {
      return false;
    }
    return true;
  });
  return group;
}

void JSON_directions_parser::parse_network_configuration_(Parser_& parser, Config_::Network& network) {
  // The object is opened here for the same reason as in parse_formatting_; a value of another kind
  // leaves the network without attributes or plugins from this member.
  if (parser.next_token() != Parser_::start_object) return pass_directions_value(parser);
  read_directions_members(parser, [&](std::string_view name) {
    if (name == "attributes") {
      parse_network_attributes_(parser, network.attributes);
    } else if (name == "plugins") {
      parse_network_plugins_(parser, network.plugins);
    } else {
      return false;
    }
    return true;
  });
}

void JSON_directions_parser::parse_network_attributes_(Parser_& parser, std::vector<Config_::Attribute>& attributes) {
  read_directions_list(parser, [&] { attributes.push_back(parse_network_single_attribute_(parser)); });
}

Directions_configuration::Attribute JSON_directions_parser::parse_network_single_attribute_(Parser_& parser) {
  Config_::Attribute attribute{std::string(), std::string()};
  read_directions_members(parser, [&](std::string_view name) {
    if (name == "name") {
      read_directions_text(parser, attribute.name);
    } else if (name == "default") {
      read_directions_text(parser, attribute.default_value);
    } else if (name == "origin") {
      std::string origin;
      // An empty origin counts as none given and leaves both origin fields at their initial
      // values; a text that is not empty must hold a dot.
      if (read_directions_text(parser, origin) && !origin.empty()) {
        const std::size_t dot = origin.find('.');
        if (dot == std::string::npos) throw_required_item_empty("attributes", "origin");
        // The split is at the first dot: "a.b.c" gives the type text "a" and the field "b.c". A
        // type text the converter does not know becomes Origin_type::other and does not throw.
        convert_style_text(origin.substr(0, dot), attribute.origin_type);
        // A dot at the very end is within bounds: substr from the text's length gives an empty
        // field.
        attribute.origin_field = origin.substr(dot + 1);
      }
    } else {
      return false;
    }
    return true;
  });
  if (attribute.name.empty()) throw_required_item_empty("attributes", "name");
  return attribute;
}

void JSON_directions_parser::parse_network_plugins_(Parser_& parser, std::vector<Config_::Plugin>& plugins) {
  read_directions_list(parser, [&] { plugins.push_back(parse_network_single_plugin_(parser)); });
}

Directions_configuration::Plugin JSON_directions_parser::parse_network_single_plugin_(Parser_& parser) {
  Config_::Plugin plugin;
  read_directions_members(parser, [&](std::string_view name) {
    if (name == "id") {
      read_directions_text(parser, plugin.id);
    } else if (name == "sensitivity") {
      // An absent sensitivity keeps the initial value of Config_::Plugin, while one that is
      // present but not a number becomes NaN.
      plugin.sensitivity = read_style_number(parser);
    } else {
      return false;
    }
    return true;
  });
  if (plugin.id.empty()) throw_required_item_empty("attributes", "plugin");
  return plugin;
}

void JSON_directions_parser::parse_landmarks_(Parser_& parser, std::vector<Config_::Landmark_recognizer>& landmarks) {
  read_directions_list(parser, [&] { landmarks.push_back(parse_single_landmark_(parser)); });
}

// A landmark recognizer holds one threshold and one string id, so just the first parameter and the
// first resource are used. The others are still read, and an error in them still ends the parse.
Directions_configuration::Landmark_recognizer JSON_directions_parser::parse_single_landmark_(Parser_& parser) {
  auto type = Config_::Landmark_recognizer_type::guidance;
  std::vector<Config_::Token_parameter> parameters;
  std::vector<Config_::Token_resource> resources;
  read_directions_members(parser, [&](std::string_view name) {
    if (name == "type") {
      read_style_enum(parser, type);
    } else if (name == "params") {
      parse_params_(parser, parameters);
    } else if (name == "resources") {
      parse_resources_(parser, resources);
    } else {
      return false;
    }
    return true;
  });
  // The test for an empty list must come first, as front() of an empty vector is undefined. It
  // also covers the front() in the return statement below.
  if (resources.empty() || resources.front().second.empty()) throw_required_item_empty("resources", "stringId");
  double threshold = 0.0;
  // The first parameter gives the threshold whatever its name, so a first value of "25" gives 25.
  // Without parameters the threshold stays 0.
  if (!parameters.empty()) {
    const std::string& value = parameters.front().second;
    Common::String_utils::str_to_double(value, 0, static_cast<unsigned>(value.size()), threshold);
  }
  // The string id can be moved out because `resources` is local and is not read again.
  return Config_::Landmark_recognizer(type, threshold, std::move(resources.front().second));
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
