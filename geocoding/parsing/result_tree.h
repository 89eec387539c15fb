// The parse result tree: a complete parse as one node per parse stack entry,
// linked to parent, first child and next, each address component carrying
// its matched text cleaned by the character set in force, its dictionary
// entries or its written forms (synonym variants). Built once per parse for
// the result matchers, which walk it once per candidate record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geocoding/grammar/grammar_dictionary.h"
#include "geocoding/parsing/parser.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Charset;

// One written form of a node's text with the input's flag byte per character.
struct Input_value_struct {
  std::wstring text;
  std::vector<std::uint8_t> flags;
};

class Result_node {
 public:
  explicit Result_node(const Parse_state& state) : parse_state(state) {}
  // Fills the text, dictionary entries and variants of a component node;
  // `separators` is the set in force for it (may be null).
  void initialize(const Charset* separators);

  Parse_state parse_state;
  bool result_fetched = false;
  std::uint32_t node_index = 0;
  const wchar_t* text_end = nullptr;
  Result_node* parent = nullptr;
  Result_node* first_child = nullptr;
  Result_node* next = nullptr;
  std::wstring text;
  std::vector<Input_value_struct> text_variants;
  const Grammar_dictionary<Symbol>* dictionary = nullptr;
  const Grammar_dictionary<Symbol>::Value* dictionary_entries = nullptr;
};

// Visits the tree depth first from the root's first child: `descend` false
// keeps a node's children out; each level of children is opened and closed
// on the matcher.
template <class Matcher>
void walk_result_tree(std::vector<Result_node>& nodes, Matcher& matcher) {
  if (nodes.size() < 2) return;
  const Result_node* root = &nodes[1];
  Result_node* current = nodes[1].first_child;
  while (current) {
    bool descend = true;
    matcher.process_result_node(*current, descend);
    if (descend && current->first_child) {
      matcher.start_siblings(*current);
      current = current->first_child;
      continue;
    }
    for (;;) {
      if (current->next) {
        current = current->next;
        break;
      }
      Result_node* parent = current->parent;
      if (!parent || parent == root || parent == &nodes[0]) return;
      matcher.finish_siblings(*parent);
      current = parent;
    }
  }
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
