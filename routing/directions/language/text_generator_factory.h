// Ruvalo::Text_generator_factory: turns the template of a language string id
// into a tree of text generators, parsing each distinct template, group,
// reference and lookup once and sharing the result through its cache. The
// style and the language must outlive the factory; one thread at a time.
// Templates come from outside documents: malformed ones, nesting deeper than
// s_max_nesting_level and references that lead back to themselves throw
// std::runtime_error, so neither parsing nor rendering can loop; a template
// whose shared parts would expand to more than s_max_expansion nodes and
// constant bytes when rendered (references that double at every level) is
// refused as well.
//
// Attribute names and "#" functions need the text tokens, which this factory
// does not build yet: both fail ("Unknown token", "Unknown function: ").
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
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

  Text_generator_factory(const Directions_configuration::Style& style, const Directions_resources::Language& language);

  /// Never empty; throws std::runtime_error for a missing or malformed
  /// template. A second call for the same id returns the same generator.
  std::shared_ptr<Text_generator> create(const std::string& string_id, const Recognition_data& data);

 private:
  // The cache is keyed by the token hash; every entry also keeps the text
  // that made it (kind and token texts), so a hash collision never hands
  // one token's generator to another.
  struct Cache_entry {
    std::string identity;
    std::shared_ptr<Text_generator> generator;
  };
  using Cache = std::map<std::int64_t, std::vector<Cache_entry>>;

  struct Parse_context {
    Resource_tokenizer* tokenizer;
    const Recognition_data& data;
    int depth;
  };

  std::shared_ptr<Text_generator> parse_token_(const Parse_context& context);
  std::shared_ptr<Text_generator> parse_sequence_(const Parse_context& context, bool restrict_empty);
  std::shared_ptr<Text_generator> make_lookup_(const Directions_resources::Lookup& lookup, const std::string& argument,
                                               const Parse_context& context);
  std::shared_ptr<Text_generator> parse_sequence_text_(const std::string& text, const Parse_context& context,
                                                       bool restrict_empty);

  std::string find_resource_text_(const std::string& string_id) const;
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
