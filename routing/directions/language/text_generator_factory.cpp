#include "routing/directions/language/text_generator_factory.h"

#include <stdexcept>
#include <utility>

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Template_kind = Resource_tokenizer::Token_type;

constexpr char s_failed_to_parse[] = "Failed to parse string: ";

// The cache identity of a token: its kind and text, and for a lookup the
// key argument's text; each part is prefixed by its length, so two
// different tokens never share an identity.
std::string cache_identity(Template_kind kind, const std::string& text, const std::string& argument = {}) {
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
  const std::int64_t key = Resource_tokenizer::calculate_hash(Template_kind::reference, string_id);
  const std::string identity = cache_identity(Template_kind::reference, string_id);
  if (auto cached = find_cached_(key, identity)) return cached;
  const std::string text = find_resource_text_(string_id);
  Resource_tokenizer tokenizer(text.data(), text.data() + text.size());
  const Parse_context context{&tokenizer, data, 0};
  auto generator = parse_sequence_(context, false);
  store_(key, identity, generator);
  return generator;
}

std::shared_ptr<Text_generator> Text_generator_factory::parse_sequence_(const Parse_context& context,
                                                                        bool restrict_empty) {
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
  const Parse_context inner{&tokenizer, context.data, context.depth + 1};
  std::vector<std::shared_ptr<Text_generator>> elements;
  while (tokenizer.move_next()) elements.push_back(parse_token_(inner));
  if (elements.empty()) throw std::runtime_error(s_failed_to_parse + text);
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
  const std::string text = tokenizer.get_token_text();
  if (kind == Template_kind::function) throw std::runtime_error("Unknown function: " + text);

  std::int64_t key = tokenizer.get_token_hash();
  const Directions_resources::Lookup* lookup = nullptr;
  std::string argument;
  const bool is_reference = kind == Template_kind::reference || kind == Template_kind::required_reference;
  if (is_reference) {
    lookup = find_lookup_(text);
    if (lookup != nullptr) {
      if (!tokenizer.move_next()) throw std::runtime_error(s_failed_to_parse + text);
      argument = tokenizer.get_token_text();
      key ^= Resource_tokenizer::calculate_hash(Template_kind::group, argument);
    }
  }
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
        generator = make_lookup_(*lookup, argument, context);
      } else {
        const std::string resource = find_resource_text_(text);
        if (resource.empty()) throw std::runtime_error(s_failed_to_parse + resource);
        generator = parse_sequence_text_(resource, context, kind == Template_kind::required_reference);
      }
      break;
    case Template_kind::group:
      generator = parse_sequence_(context, false);
      break;
    default:
      // Commas outside an argument list; attribute names wait for the
      // attribute token.
      throw std::runtime_error("Unknown token");
  }
  store_(key, identity, generator);
  return generator;
}

std::shared_ptr<Text_generator> Text_generator_factory::make_lookup_(const Directions_resources::Lookup& lookup,
                                                                     const std::string& argument,
                                                                     const Parse_context& context) {
  if (context.depth >= s_max_nesting_level) throw std::runtime_error(s_failed_to_parse + argument);
  const Parse_context deeper{context.tokenizer, context.data, context.depth + 1};
  const auto first_token_of = [&](const std::string& text) {
    Resource_tokenizer tokenizer(text.data(), text.data() + text.size());
    if (!tokenizer.move_next()) throw std::runtime_error(s_failed_to_parse + text);
    return parse_token_(Parse_context{&tokenizer, context.data, deeper.depth});
  };
  auto key_generator = first_token_of(argument);
  std::vector<std::pair<std::string, std::shared_ptr<Text_generator>>> pairs;
  for (const auto& value : lookup.values) pairs.emplace_back(value.first, first_token_of(value.second));
  if (pairs.empty()) throw std::runtime_error("Failed to create lookup map: " + lookup.id);
  std::uint64_t expansion = 1 + expansion_of_(key_generator.get());
  for (const auto& pair : pairs) expansion += expansion_of_(pair.second.get());
  auto generator = std::make_shared<Lookup_generator>(pairs, std::move(key_generator));
  set_expansion_(generator.get(), expansion, argument);
  return generator;
}

std::string Text_generator_factory::find_resource_text_(const std::string& string_id) const {
  for (const auto& pair : language_.strings)
    if (pair.first == string_id) return pair.second;
  return {};
}

const Directions_resources::Lookup* Text_generator_factory::find_lookup_(const std::string& id) const {
  for (const auto& lookup : language_.lookups)
    if (lookup->id == id) return lookup.get();
  return nullptr;
}

std::shared_ptr<Text_generator> Text_generator_factory::find_cached_(std::int64_t key,
                                                                     const std::string& identity) const {
  const auto found = cache_.find(key);
  if (found == cache_.end()) return nullptr;
  for (const auto& entry : found->second)
    if (entry.identity == identity) return entry.generator;
  return nullptr;
}

std::uint64_t Text_generator_factory::expansion_of_(const Text_generator* generator) const {
  const auto found = expansions_.find(generator);
  return found == expansions_.end() ? 1 : found->second;
}

void Text_generator_factory::set_expansion_(const Text_generator* generator, std::uint64_t expansion,
                                            const std::string& text) {
  // Each part is at most s_max_expansion, and a sequence has fewer elements
  // than its text has bytes, so the sum cannot overflow.
  if (expansion > s_max_expansion) throw std::runtime_error(s_failed_to_parse + text);
  expansions_[generator] = expansion;
}

void Text_generator_factory::store_(std::int64_t key, const std::string& identity,
                                    const std::shared_ptr<Text_generator>& generator) {
  auto& entries = cache_[key];
  for (auto& entry : entries) {
    if (entry.identity == identity) {
      entry.generator = generator;
      return;
    }
  }
  entries.push_back(Cache_entry{identity, generator});
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
