// Ruvalo::Text_generator_factory: turns the template of a language string id
// into a tree of text generators, parsing each distinct template, group,
// reference, lookup and function once and sharing the result through its
// cache. The style and the language must outlive the factory; one thread at
// a time. Templates come from outside documents: malformed ones, nesting
// deeper than s_max_nesting_level (functions and their arguments included)
// and references that lead back to themselves throw std::runtime_error, so
// neither parsing nor rendering can loop; a template whose shared parts
// would expand to more than s_max_expansion nodes and constant bytes when
// rendered (references that double at every level) is refused as well.
//
// "#" functions are looked up in the built-in function table
// (text_function_table.h), whose builders read their argument and the
// style's system tokens through the Parse_context below, and then among the
// style's sector, select and position tokens.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "routing/directions/language/directions_configuration.h"
#include "routing/directions/language/directions_resources.h"
#include "routing/directions/language/resource_tokenizer.h"
#include "routing/directions/language/text_generator.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

class Recognition_data;

class Text_generator_factory {
 public:
  /// Templates, groups and references nested deeper than this are refused.
  static constexpr int s_max_nesting_level = 64;
  /// Rendered nodes plus constant bytes one text may expand to, shared
  /// parts counted each time.
  static constexpr std::uint64_t s_max_expansion = 1u << 20;
  /// Followed by the string id of a system token's template the language
  /// lacks.
  static constexpr char s_missing_resource_message[] = "Resources doesn't contain key: ";

  Text_generator_factory(const Directions_configuration::Style& style, const Directions_resources::Language& language);

  /// Never empty; throws std::runtime_error for a missing or malformed
  /// template ("Failed to parse string: the language "en" has no string
  /// "X"" for an id the language lacks, here or referenced with "@"). A
  /// second call for the same id returns the same generator.
  std::shared_ptr<Text_generator> create(const std::string& string_id, const Recognition_data& data);

  /// What a threshold system token gives its token: the generators of its
  /// "Standard" and "BelowThreshold" templates (each may be empty) and its
  /// threshold.
  struct Threshold_parts {
    std::shared_ptr<Text_generator> standard;
    std::shared_ptr<Text_generator> below;
    double threshold = 0.0;
  };

  /// What a parse step, and a builder of the built-in function table, works
  /// on: the tokenizer whose current token is being built (for a builder:
  /// the function's argument, or the function itself when it takes none),
  /// the run's recognition data and the factory. The operations build
  /// nested generators one level deeper, so builders are bounded like
  /// every other nesting, and count what those render into the new
  /// generator's expansion. Every one throws std::runtime_error as the
  /// template language says.
  struct Parse_context {
    Resource_tokenizer* tokenizer;
    const Recognition_data& data;
    int depth;
    Text_generator_factory* factory;
    /// The expansion of what the step has built so far; may be null.
    std::uint64_t* expansion;

    const Directions_configuration::Style& style() const { return factory->style_; }
    const Directions_resources::Language& language() const { return factory->language_; }
    /// The current token's text (a function's argument).
    std::string argument_text() const { return tokenizer->get_token_text(); }
    /// The generator of the current token itself (a group gives its whole
    /// text's).
    std::shared_ptr<Text_generator> parse_argument() const;
    /// The two items of the current token's text, "first, second".
    std::pair<std::shared_ptr<Text_generator>, std::shared_ptr<Text_generator>> parse_argument_pair() const;
    /// The generator of a whole text, keyed by the text.
    std::shared_ptr<Text_generator> parse_text(const std::string& text) const;
    /// The generator of a string id, shared with `create` and "@" id.
    std::shared_ptr<Text_generator> create(const std::string& string_id) const;
    /// The language's template of a string id; empty when it has none.
    std::string find_resource_text(const std::string& string_id) const {
      return factory->find_resource_text_(string_id);
    }
    /// The same, a string the language lacks (or holds empty) refused as
    /// "Failed to parse string: " naming it.
    std::string template_of(const std::string& string_id) const { return factory->template_of_(string_id); }
    /// The style's system token `id`; throws "No system token: " id.
    Directions_configuration::System_token system_token(const std::string& id) const;
    /// The parts of the threshold system token `id`.
    Threshold_parts make_threshold_parts(const std::string& id) const;

   private:
    friend class Text_generator_factory;

    Parse_context deeper_(Resource_tokenizer* tokenizer, const std::string& text) const;
    std::shared_ptr<Text_generator> counted_(std::shared_ptr<Text_generator> generator) const;
  };

 private:
  // The cache is keyed by the token hash; every entry also keeps the text
  // that made it (kind and token texts), so a hash collision never hands
  // one token's generator to another.
  struct Cache_entry {
    std::string identity;
    std::shared_ptr<Text_generator> generator;
  };
  using Cache = std::map<std::int64_t, std::vector<Cache_entry>>;

  std::shared_ptr<Text_generator> parse_token_(const Parse_context& context);
  std::shared_ptr<Text_generator> parse_function_(const Parse_context& context);
  /// The style's sector, select or position token `name` (a new generator
  /// at every reference); null when the style has none of that id.
  std::shared_ptr<Text_generator> make_style_token_(const std::string& name, const Parse_context& context);
  std::shared_ptr<Text_generator> make_sector_token_(const Directions_configuration::Sector_token& token,
                                                     const Parse_context& context);
  std::shared_ptr<Text_generator> make_select_token_(const Directions_configuration::Select_token& token,
                                                     const Parse_context& context);
  std::shared_ptr<Text_generator> make_position_token_(const Directions_configuration::Position_token_definition& token,
                                                       const Parse_context& context);
  std::shared_ptr<Text_generator> parse_text_(const std::string& text, const Parse_context& context);
  std::shared_ptr<Text_generator> create_(const std::string& string_id, const Parse_context& context);
  std::shared_ptr<Text_generator> parse_sequence_(const Parse_context& context, bool restrict_empty);
  std::shared_ptr<Text_generator> make_lookup_(const Directions_resources::Lookup& lookup, const std::string& argument,
                                               const Parse_context& context);
  std::shared_ptr<Text_generator> parse_sequence_text_(const std::string& text, const Parse_context& context,
                                                       bool restrict_empty);

  std::string find_resource_text_(const std::string& string_id) const;
  /// The template of a string id; throws "Failed to parse string: " naming
  /// the id when the language has none, or an empty one.
  std::string template_of_(const std::string& string_id) const;
  /// The first system token of the style bearing `id`, copied into `token`.
  bool find_system_token_(const std::string& id, Directions_configuration::System_token& token) const;
  Threshold_parts make_threshold_parts_(const std::string& id, const Parse_context& context);
  const Directions_resources::Lookup* find_lookup_(const std::string& id) const;
  std::shared_ptr<Text_generator> find_cached_(std::int64_t key, const std::string& identity) const;
  /// The nodes and constant bytes `generator` renders.
  std::uint64_t expansion_of_(const Text_generator* generator) const;
  /// Records a new node's expansion, refusing it past s_max_expansion.
  void set_expansion_(const Text_generator* generator, std::uint64_t expansion, const std::string& text);
  void store_(std::int64_t key, const std::string& identity, const std::shared_ptr<Text_generator>& generator);

  const Directions_configuration::Style& style_;
  const Directions_resources::Language& language_;
  Cache cache_;
  std::map<const Text_generator*, std::uint64_t> expansions_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
