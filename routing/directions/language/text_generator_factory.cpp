/*
 * Compiles the language's template strings into trees of generators. create fetches the template
 * of a string id and parses it into a sequence; parse_token_ handles one token and recurses into
 * groups, references and lookups, while functions go to the builder table or the style's tokens,
 * which call back through Parse_context. The calls share a cache of finished generators and a
 * record of how far each node expands, and carry the nesting depth in the context. Depth and
 * expansion are both bounded, because the cache lets a few short strings describe an enormous
 * text. Errors leave as std::runtime_error.
 */
#include "routing/directions/language/text_generator_factory.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "routing/directions/core/recognition_data.h"
#include "routing/directions/core/recognition_result.h"
#include "routing/directions/language/enums_converter.h"
#include "routing/directions/language/position_token.h"
#include "routing/directions/language/sector_tokens.h"
#include "routing/directions/language/text_function_table.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Template_kind = Resource_tokenizer::Token_type;

constexpr char s_failed_to_parse[] = "Failed to parse string: ";
constexpr char s_unexpected_expression[] = "Unexpected expression in the parameters list";

// The cache identity of a token: its kind and text, and for a lookup the
// key argument's text; each part is prefixed by its length, so two
// different tokens never share an identity.
std::string cache_identity(Template_kind kind, const std::string& text, const std::string& argument = {}) {
  // With k for the kind's number, the text "ab" gives "k:2:ab:0:", and with the argument "x" it
  // gives "k:2:ab:1:x". Without the lengths the pairs "a:b", "c" and "a", "b:c" would read alike.
  std::string identity = std::to_string(static_cast<std::int64_t>(kind));
  identity += ':' + std::to_string(text.size()) + ':' + text;
  identity += ':' + std::to_string(argument.size()) + ':' + argument;
  return identity;
}

}  // namespace

Text_generator_factory::Text_generator_factory(const Directions_configuration::Style& style,
                                               const Directions_resources::Language& language)
    : style_(style), language_(language) {}

std::shared_ptr<Text_generator> Text_generator_factory::create(const std::string& string_id,
                                                               const Recognition_data& data) {
  // Starts at depth 0 with no tokenizer and no counter. The cache does not take data into account:
  // a string built before comes back with the key indexes of the data it was built from, so the
  // data given to one factory must agree on them. The call changes the cache and the expansions
  // and takes no lock.
  return create_(string_id, Parse_context{nullptr, data, 0, this, nullptr});
}

std::shared_ptr<Text_generator> Text_generator_factory::create_(const std::string& string_id,
                                                                const Parse_context& context) {
  // The hash finds the cache slot, the identity decides within it. Lookups are not consulted here,
  // so string_id is taken as the id of a string even if a lookup bears the same id.
  const std::int64_t key = Resource_tokenizer::calculate_hash(Template_kind::reference, string_id);
  const std::string identity = cache_identity(Template_kind::reference, string_id);
  if (auto cached = find_cached_(key, identity)) return cached;
  auto generator = parse_sequence_text_(template_of_(string_id), context, false);
  // Stored once the whole string is parsed. A string that leads back to itself is thus not found
  // half built; it recurses until the depth bound throws.
  store_(key, identity, generator);
  return generator;
}

std::shared_ptr<Text_generator> Text_generator_factory::parse_text_(const std::string& text,
                                                                    const Parse_context& context) {
  // A fresh tokenizer stands on one group token over the whole text.
  Resource_tokenizer tokenizer(text.data(), text.data() + text.size());
  // Going through parse_token_ gets the text cached as a group. The depth is passed on unchanged
  // because Parse_context::parse_text has already raised it.
  return parse_token_(Parse_context{&tokenizer, context.data, context.depth, this, nullptr});
}

std::shared_ptr<Text_generator> Text_generator_factory::parse_sequence_(const Parse_context& context,
                                                                        bool restrict_empty) {
  // The local copy has to outlive the nested parse, whose tokenizer reads it through raw pointers.
  const std::string text = context.tokenizer->get_token_text();
  return parse_sequence_text_(text, context, restrict_empty);
}

std::shared_ptr<Text_generator> Text_generator_factory::parse_sequence_text_(const std::string& text,
                                                                             const Parse_context& context,
                                                                             bool restrict_empty) {
  // Every nested text passes here (groups, references), so this bound also
  // ends references that lead back to themselves.
  if (context.depth >= s_max_nesting_level) throw std::runtime_error(s_failed_to_parse + text);
  Resource_tokenizer tokenizer(text.data(), text.data() + text.size());
  // Tokens inside the text are one level deeper. They get no counter, since their expansions are
  // summed from the finished elements below.
  const Parse_context inner{&tokenizer, context.data, context.depth + 1, this, nullptr};
  std::vector<std::shared_ptr<Text_generator>> elements;
  while (tokenizer.move_next()) elements.push_back(parse_token_(inner));
  // A text without tokens is an error, so a finished sequence has at least one element.
  if (elements.empty()) throw std::runtime_error(s_failed_to_parse + text);
  // One for the sequence plus the full expansion of its elements; a shared generator counts again
  // at each place it is used, as rendering visits it again. A constant "Turn " has 1 + 5 = 6 and
  // an attribute 1, so a sequence of the two has 8. Strings that each refer twice to the one
  // before double the count at each step, however small the cache stays.
  std::uint64_t expansion = 1;
  for (const auto& element : elements) expansion += expansion_of_(element.get());
  std::shared_ptr<Text_generator> sequence;
  if (restrict_empty) {
    sequence = std::make_shared<Sequence_generator<Restrict_empty>>(std::move(elements));
  } else {
    sequence = std::make_shared<Sequence_generator<Allow_empty>>(std::move(elements));
  }
  set_expansion_(sequence.get(), expansion, text);
  return sequence;
}

std::shared_ptr<Text_generator> Text_generator_factory::parse_token_(const Parse_context& context) {
  Resource_tokenizer& tokenizer = *context.tokenizer;
  const Template_kind kind = tokenizer.get_token_type();
  // Functions go their own way before the cache is asked, because whether an argument belongs to
  // their identity depends on the function.
  if (kind == Template_kind::function) return parse_function_(context);
  const std::string text = tokenizer.get_token_text();

  // Taken before a lookup moves the tokenizer on to its argument, after which the hash would be
  // that of another token.
  std::int64_t key = tokenizer.get_token_hash();
  const Directions_resources::Lookup* lookup = nullptr;
  std::string argument;
  const bool is_reference = kind == Template_kind::reference || kind == Template_kind::required_reference;
  if (is_reference) {
    // A lookup hides a string of the same id.
    lookup = find_lookup_(text);
    if (lookup != nullptr) {
      // The argument is consumed before the cache is asked, so a hit too leaves the tokenizer
      // behind it. Otherwise the caller would parse the argument a second time as text of its own.
      if (!tokenizer.move_next()) throw std::runtime_error(s_failed_to_parse + text);
      argument = tokenizer.get_token_text();
      // Different pairs can end up with the same combined hash, which is harmless since
      // find_cached_ also compares the identity.
      key ^= Resource_tokenizer::calculate_hash(Template_kind::group, argument);
    }
  }
  // The kind is part of the identity, which keeps a plain and a required reference to one string
  // apart: their sequences have different policies.
  const std::string identity = cache_identity(kind, text, argument);
  if (auto cached = find_cached_(key, identity)) return cached;

  std::shared_ptr<Text_generator> generator;
  switch (kind) {
    case Template_kind::constant:
    case Template_kind::number:
      generator = std::make_shared<Constant_generator>(text);
      // Its bytes count, so the bound also caps the rendered text's length;
      // set even at 1, as the address may be a freed node's.
      set_expansion_(generator.get(), 1 + text.size(), text);
      break;
    case Template_kind::reference:
    case Template_kind::required_reference:
      if (lookup != nullptr) {
        // Required or not makes no difference here, as a Lookup_generator fails on the empty text
        // in either case.
        generator = make_lookup_(*lookup, argument, context);
      } else {
        // A required reference gives a Restrict_empty sequence, whose failure empties the sequence
        // holding it. A plain one succeeds with the empty text, and the rest of the phrase stays.
        generator = parse_sequence_text_(template_of_(text), context, kind == Template_kind::required_reference);
      }
      break;
    case Template_kind::group:
      // A group is Allow_empty, so a failing element inside it empties the group and not the text
      // around it.
      generator = parse_sequence_(context, false);
      break;
    case Template_kind::attribute:
      generator = make_attribute_token(text, Geodatabase::Transportation_network_definition::Element_type::edge);
      set_expansion_(generator.get(), 1, text);
      break;
    default:
      // A comma outside an argument list.
      throw std::runtime_error("Unknown token");
  }
  store_(key, identity, generator);
  return generator;
}

std::shared_ptr<Text_generator> Text_generator_factory::make_lookup_(const Directions_resources::Lookup& lookup,
                                                                     const std::string& argument,
                                                                     const Parse_context& context) {
  // Lookup values are parsed without passing through parse_sequence_text_, so a lookup whose value
  // leads back to it needs this check of its own to end.
  if (context.depth >= s_max_nesting_level) throw std::runtime_error(s_failed_to_parse + argument);
  const Parse_context deeper{context.tokenizer, context.data, context.depth + 1, this, nullptr};
  // Builds a generator from the first token of the text. What follows that token is not read, so a
  // value of several parts has to be a single group or reference to be taken whole.
  const auto first_token_of = [&](const std::string& text) {
    Resource_tokenizer tokenizer(text.data(), text.data() + text.size());
    if (!tokenizer.move_next()) throw std::runtime_error(s_failed_to_parse + text);
    return parse_token_(Parse_context{&tokenizer, context.data, deeper.depth, this, nullptr});
  };
  auto key_generator = first_token_of(argument);
  std::vector<std::pair<std::string, std::shared_ptr<Text_generator>>> pairs;
  // All values are parsed now, whichever key turns up later, so a malformed value fails the lookup
  // at once and not during rendering.
  for (const auto& value : lookup.values) pairs.emplace_back(value.first, first_token_of(value.second));
  if (pairs.empty()) throw std::runtime_error("Failed to create lookup map: " + lookup.id);
  // Rendering uses one value at most, but which one is not known yet. Adding them all gives an
  // upper bound.
  std::uint64_t expansion = 1 + expansion_of_(key_generator.get());
  for (const auto& pair : pairs) expansion += expansion_of_(pair.second.get());
  // The key's expansion was read above because the move leaves key_generator null.
  auto generator = std::make_shared<Lookup_generator>(pairs, std::move(key_generator));
  set_expansion_(generator.get(), expansion, argument);
  return generator;
}

std::shared_ptr<Text_generator> Text_generator_factory::parse_function_(const Parse_context& context) {
  Resource_tokenizer& tokenizer = *context.tokenizer;
  const std::string name = tokenizer.get_token_text();
  // The hash of the name alone; a row that takes an argument mixes the argument's hash in below.
  std::int64_t key = Resource_tokenizer::calculate_hash(Template_kind::function, name);
  if (const Function_entry* entry = find_function_entry(name)) {
    std::string argument;
    std::string argument_identity;
    if (entry->takes_argument) {
      // A builder would otherwise take the function itself as its argument.
      if (!tokenizer.move_next()) throw std::runtime_error(s_failed_to_parse + name);
      // The tokenizer now stands on the argument, which is where the builder expects it. As with
      // lookups, a cache hit leaves it there too.
      argument = tokenizer.get_token_text();
      key ^= Resource_tokenizer::calculate_hash(Template_kind::group, argument);
      // The key leaves the argument's kind out, but a builder may read the
      // argument token itself ("(x)" is the attribute x, "{x}" the text x).
      argument_identity = std::to_string(static_cast<std::int64_t>(tokenizer.get_token_type())) + ':' + argument;
    }
    const std::string identity = cache_identity(Template_kind::function, name, argument_identity);
    if (auto cached = find_cached_(key, identity)) return cached;
    // The builder adds to this through counted_ whenever it gets a generator from the context. A
    // pointer is passed because the context itself is read-only for the builder.
    std::uint64_t nested = 0;
    auto generator = entry->builder(Parse_context{context.tokenizer, context.data, context.depth, this, &nested});
    // One for the token plus what it was built from: a "Select" of the constants "a" and "bc" has
    // 1 + 2 + 3 = 6.
    set_expansion_(generator.get(), 1 + nested, name);
    store_(key, identity, generator);
    return generator;
  }
  // Not consulted first: a style token is built anew at every reference.
  std::uint64_t nested = 0;
  // The argument of a position token is not part of the name, so the name alone could not tell two
  // references apart; a position token also has to move the tokenizer past its argument.
  auto generator = make_style_token_(name, Parse_context{context.tokenizer, context.data, context.depth, this, &nested});
  if (!generator) throw std::runtime_error("Unknown function: " + name);
  set_expansion_(generator.get(), 1 + nested, name);
  // The identity is the bare name, so store_ replaces the generator of an earlier reference
  // instead of adding an entry.
  store_(key, cache_identity(Template_kind::function, name), generator);
  return generator;
}

std::shared_ptr<Text_generator> Text_generator_factory::make_style_token_(const std::string& name,
                                                                          const Parse_context& context) {
  // The first match wins, sector tokens before select tokens before position tokens. Null means no
  // style token has the name, and the caller turns that into an error.
  for (const auto& token : style_.sector_tokens)
    if (token.id == name) return make_sector_token_(token, context);
  for (const auto& token : style_.select_tokens)
    if (token.id == name) return make_select_token_(token, context);
  for (const auto& token : style_.position_tokens)
    if (token.id == name) return make_position_token_(token, context);
  return nullptr;
}

namespace {

std::runtime_error unsupported_feed_type(Directions_configuration::Token_feed_type feed_type) {
  std::string text;
  // A feed type the converter has no name for is reported by its number.
  if (!Enums_converter::convert(feed_type, text)) text = std::to_string(static_cast<int>(feed_type));
  return std::runtime_error("Unsupported feed type: " + text);
}

// A case value of a select token as the number of its feed type's
// enumeration; false when the text names none of its values.
template <typename Value>
bool select_case_value(const std::string& text, int& value) {
  Value converted{};
  if (!Enums_converter::convert(text, converted)) return false;
  value = static_cast<int>(converted);
  return true;
}

}  // namespace

std::shared_ptr<Text_generator> Text_generator_factory::make_sector_token_(
    const Directions_configuration::Sector_token& token, const Parse_context& context) {
  using Feed = Directions_configuration::Token_feed_type;
  // Checked before any sector is created, so a wrong feed type is reported ahead of a fault in the
  // sectors' strings.
  if (token.feed_type != Feed::azimuth && token.feed_type != Feed::turn_angle)
    throw unsupported_feed_type(token.feed_type);
  std::vector<Sector_token::Sector_description> sectors;
  const auto add = [&](const Directions_configuration::Sector& sector) {
    sectors.push_back({sector.span_type, sector.from, sector.to, sector.maneuver_type, context.create(sector.string_id)});
  };
  for (const auto& sector : token.sectors) add(sector);
  // An empty string id means that the style does not define this sector. The two special sectors
  // follow the ordinary ones in the list, this one first.
  if (!token.other_sector.string_id.empty()) add(token.other_sector);
  if (!token.none_sector.string_id.empty()) add(token.none_sector);
  if (token.feed_type == Feed::azimuth) return std::make_shared<Azimuth_token>(sectors);
  return std::make_shared<Turn_angle_token>(sectors);
}

std::shared_ptr<Text_generator> Text_generator_factory::make_select_token_(
    const Directions_configuration::Select_token& token, const Parse_context& context) {
  using Feed = Directions_configuration::Token_feed_type;
  // Case values are texts, and the feed type decides which enumeration they name. This switch
  // picks the matching converter, so the loop below can be the same for all feed types; the second
  // switch picks the token class. A new feed type needs a branch in both.
  bool (*convert)(const std::string&, int&) = nullptr;
  switch (token.feed_type) {
    case Feed::fork_side:
      convert = select_case_value<Recognition_result::Fork_side>;
      break;
    case Feed::landmark_position:
      convert = select_case_value<Recognition_result::Landmark_position>;
      break;
    case Feed::class_value:
      convert = select_case_value<Recognition_data::Road_class>;
      break;
    case Feed::door_transition:
      convert = select_case_value<Recognition_result::Door_transition_type>;
      break;
    case Feed::elevation_course:
      convert = select_case_value<Recognition_result::Elevation_course>;
      break;
    default:
      throw unsupported_feed_type(token.feed_type);
  }
  std::vector<Switch_token::Case_description> cases;
  for (const auto& style_case : token.cases) {
    int value = 0;
    // A case naming no value of its feed type could only match by accident:
    // left out.
    if (!convert(style_case.value, value)) continue;
    // Created after the check, so the template of a left-out case is not parsed and cannot fail.
    cases.push_back({value, style_case.maneuver_type, context.create(style_case.string_id)});
  }
  switch (token.feed_type) {
    case Feed::fork_side:
      return std::make_shared<Fork_side_token>(std::move(cases));
    case Feed::landmark_position:
      return std::make_shared<Landmark_position_token>(std::move(cases));
    case Feed::class_value: {
      const int key = context.data.find_key(Recognition_data::s_road_class_evaluator);
      // Without road classes the token has nothing to tell: its phrase goes.
      if (key == Recognition_data::s_invalid_key_index) return make_empty_placeholder();
      return std::make_shared<Road_class_token>(key, std::move(cases));
    }
    case Feed::door_transition:
      return std::make_shared<Door_transition_token>(std::move(cases));
    // Stands for elevation_course: the first switch has thrown for any feed type without a
    // converter.
    default:
      return std::make_shared<Elevation_course_token>(std::move(cases));
  }
}

std::shared_ptr<Text_generator> Text_generator_factory::make_position_token_(
    const Directions_configuration::Position_token_definition& token, const Parse_context& context) {
  using Parameter_type = Directions_configuration::Token_parameter_type;
  // Style tokens have no row to say that they take an argument, so this one moves on to it itself.
  if (!context.tokenizer->move_next()) throw std::runtime_error(s_unexpected_expression);
  const std::string argument = context.argument_text();
  // Reads from argument through raw pointers, so that string must stay in scope until the parse
  // below is done.
  Resource_tokenizer items(argument.data(), argument.data() + argument.size());
  const Parse_context inner = context.deeper_(&items, argument);
  if (!items.move_next()) throw std::runtime_error(s_unexpected_expression);
  // The first item of the argument is the part to be wrapped. It is counted on context, as inner
  // comes from deeper_ and has no counter.
  auto generator = context.counted_(parse_token_(inner));
  const auto& parameters = token.parameters;
  // A position token has two forms: a single system key, or an origin together with a position.
  // Any other count of parameters is an error.
  if (parameters.size() == 1 && parameters[0].first == Parameter_type::system_key) {
    Position_token::System_key key = Position_token::s_no_system_key;
    // The starting value stands for a text that gives no system key.
    Enums_converter::convert(parameters[0].second, key);
    return std::make_shared<Position_token>(key, std::move(generator));
  }
  if (parameters.size() != 2) throw std::runtime_error(s_failed_to_parse + argument);
  // The two parameters may come in either order. The kind of the first decides; the second is
  // taken to be the other one.
  const bool origin_first = parameters[0].first == Parameter_type::origin;
  Position_token::Origin_type origin = Position_token::Origin_type::other;
  Enums_converter::convert(parameters[origin_first ? 0 : 1].second, origin);
  // A position text naming neither position keeps the maneuver where it is.
  Position_token::Position_type position = Position_token::Position_type::current;
  Enums_converter::convert(parameters[origin_first ? 1 : 0].second, position);
  return std::make_shared<Position_token>(origin, position, std::move(generator));
}

bool Text_generator_factory::find_system_token_(const std::string& id,
                                                Directions_configuration::System_token& token) const {
  for (const auto& candidate : style_.system_tokens) {
    if (candidate.id == id) {
      token = candidate;
      return true;
    }
  }
  return false;
}

Text_generator_factory::Threshold_parts Text_generator_factory::make_threshold_parts_(const std::string& id,
                                                                                      const Parse_context& context) {
  const Directions_configuration::System_token token = context.system_token(id);
  std::string below_id;
  std::string standard_id;
  // If a key is repeated, its last resource wins.
  for (const auto& resource : token.resources) {
    if (resource.first == Directions_configuration::Token_resource_key::below_threshold) below_id = resource.second;
    if (resource.first == Directions_configuration::Token_resource_key::standard) standard_id = resource.second;
  }
  const std::string below_text = below_id.empty() ? std::string() : find_resource_text_(below_id);
  const std::string standard_text = standard_id.empty() ? std::string() : find_resource_text_(standard_id);
  Threshold_parts parts;
  // The value of the first parameter is the threshold, whatever its key. strtod reads a leading
  // number and gives 0 when there is none; without a value the default of Threshold_parts stays.
  if (!token.parameters.empty() && !token.parameters.front().second.empty())
    parts.threshold = std::strtod(token.parameters.front().second.c_str(), nullptr);
  // A token that names both parts needs both texts. One that names a single part may lack its
  // text, and that part is then left null.
  if (!below_id.empty() && !standard_id.empty()) {
    if (below_text.empty()) throw std::runtime_error(s_missing_resource_message + below_id);
    if (standard_text.empty()) throw std::runtime_error(s_missing_resource_message + standard_id);
  }
  if (!below_text.empty()) parts.below = context.parse_text(below_text);
  if (!standard_text.empty()) parts.standard = context.parse_text(standard_text);
  return parts;
}

Text_generator_factory::Parse_context Text_generator_factory::Parse_context::deeper_(Resource_tokenizer* inner,
                                                                                     const std::string& text) const {
  if (depth >= s_max_nesting_level) throw std::runtime_error(s_failed_to_parse + text);
  // The counter is dropped on purpose: counted_ adds a finished generator's whole expansion, and
  // nested contexts adding to the same counter would count its parts twice.
  return Parse_context{inner, data, depth + 1, factory, nullptr};
}

std::shared_ptr<Text_generator> Text_generator_factory::Parse_context::counted_(
    std::shared_ptr<Text_generator> generator) const {
  // Contexts made outside parse_function_ have no counter, and for them this just hands the
  // generator back.
  if (expansion != nullptr) *expansion += factory->expansion_of_(generator.get());
  return generator;
}

std::shared_ptr<Text_generator> Text_generator_factory::Parse_context::parse_argument() const {
  // Parses the token the tokenizer already stands on, without moving first, so its kind decides
  // the result: a group gives a sequence, an attribute the attribute's token.
  return counted_(factory->parse_token_(deeper_(tokenizer, argument_text())));
}

std::pair<std::shared_ptr<Text_generator>, std::shared_ptr<Text_generator>>
Text_generator_factory::Parse_context::parse_argument_pair() const {
  const std::string text = argument_text();
  // The items are split by a tokenizer of their own, which leaves the outer one on the argument.
  // It reads from text, which therefore has to live until both items are parsed.
  Resource_tokenizer items(text.data(), text.data() + text.size());
  const Parse_context inner = deeper_(&items, text);
  if (!items.move_next()) throw std::runtime_error(s_unexpected_expression);
  auto first = counted_(factory->parse_token_(inner));
  // Asked for after the first item is complete, as that item may have taken further tokens, such
  // as the argument of a lookup or a function.
  if (!items.move_next() || items.get_token_type() != Template_kind::comma)
    throw std::runtime_error("Comma symbol is unexpected at");
  if (!items.move_next()) throw std::runtime_error(s_unexpected_expression);
  auto second = counted_(factory->parse_token_(inner));
  return {std::move(first), std::move(second)};
}

std::shared_ptr<Text_generator> Text_generator_factory::Parse_context::parse_text(const std::string& text) const {
  // The depth rises here because parse_text_ does not raise it. With the level added by
  // parse_sequence_text_, a text nested this way uses up two levels.
  return counted_(factory->parse_text_(text, deeper_(tokenizer, text)));
}

std::shared_ptr<Text_generator> Text_generator_factory::Parse_context::create(const std::string& string_id) const {
  return counted_(factory->create_(string_id, deeper_(tokenizer, string_id)));
}

Directions_configuration::System_token Text_generator_factory::Parse_context::system_token(
    const std::string& id) const {
  Directions_configuration::System_token token;
  if (!factory->find_system_token_(id, token)) throw std::runtime_error("No system token: " + id);
  return token;
}

Text_generator_factory::Threshold_parts Text_generator_factory::Parse_context::make_threshold_parts(
    const std::string& id) const {
  return factory->make_threshold_parts_(id, *this);
}

// The first string of the id wins. The empty result stands both for a missing string and for an
// empty one; template_of_ tells them apart where that matters.
std::string Text_generator_factory::find_resource_text_(const std::string& string_id) const {
  for (const auto& pair : language_.strings)
    if (pair.first == string_id) return pair.second;
  return {};
}

std::string Text_generator_factory::template_of_(const std::string& string_id) const {
  // An empty template fails to parse as any template without a token; the
  // failure names the string, which an empty text cannot.
  std::string text = find_resource_text_(string_id);
  if (!text.empty()) return text;
  const std::string language = "the language \"" + language_.language + "\"";
  if (string_id.empty()) throw std::runtime_error(s_failed_to_parse + std::string("no string id"));
  // Reached with an empty text in hand, so a match here means that the string exists but has
  // nothing in it.
  for (const auto& pair : language_.strings) {
    if (pair.first == string_id) {
      throw std::runtime_error(s_failed_to_parse + ("the string \"" + string_id + "\" of " + language + " is empty"));
    }
  }
  throw std::runtime_error(s_failed_to_parse + (language + " has no string \"" + string_id + "\""));
}

// Returns a pointer into the language's own list, to be used while that list lives, or null when
// the id names no lookup.
const Directions_resources::Lookup* Text_generator_factory::find_lookup_(const std::string& id) const {
  for (const auto& lookup : language_.lookups)
    if (lookup->id == id) return lookup.get();
  return nullptr;
}

std::shared_ptr<Text_generator> Text_generator_factory::find_cached_(std::int64_t key,
                                                                     const std::string& identity) const {
  const auto found = cache_.find(key);
  if (found == cache_.end()) return nullptr;
  // Tokens with equal hashes share a slot, so the identity has to match as well; otherwise a
  // collision would return the generator of another token.
  for (const auto& entry : found->second)
    if (entry.identity == identity) return entry.generator;
  return nullptr;
}

std::uint64_t Text_generator_factory::expansion_of_(const Text_generator* generator) const {
  const auto found = expansions_.find(generator);
  // A node without a record counts as 1, the least that a node is given.
  return found == expansions_.end() ? 1 : found->second;
}

void Text_generator_factory::set_expansion_(const Text_generator* generator, std::uint64_t expansion,
                                            const std::string& text) {
  // Each part is at most s_max_expansion, and a sequence has fewer elements
  // than its text has bytes, so the sum cannot overflow.
  if (expansion > s_max_expansion) throw std::runtime_error(s_failed_to_parse + text);
  // The address is a bare key that does not keep the node alive, and the record outlives the node.
  // A new node at the same address must be set here before expansion_of_ is asked about it.
  expansions_[generator] = expansion;
}

void Text_generator_factory::store_(std::int64_t key, const std::string& identity,
                                    const std::shared_ptr<Text_generator>& generator) {
  auto& entries = cache_[key];
  for (auto& entry : entries) {
    if (entry.identity == identity) {
      // The old generator is released here, but trees that already hold it keep their share and go
      // on rendering with it.
      entry.generator = generator;
      return;
    }
  }
  entries.push_back(Cache_entry{identity, generator});
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
