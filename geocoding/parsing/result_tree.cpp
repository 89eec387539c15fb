/*
 * Turns the parser's state stack into a linked tree and gives the component nodes their text,
 * dictionary entries or written forms. generate_parse_result_tree copies the stack entries into
 * `nodes`, replaces stack indexes by pointers, then walks depth first from the first child of node
 * 1, calling initialize with the separator set in force. The links point into `nodes` itself, so
 * the vector must not grow or be copied while the tree is in use.
 */
#include "geocoding/parsing/result_tree.h"

#include <cwctype>

#include "geocoding/grammar/charset.h"
#include "geocoding/grammar/symbol.h"
#include "geocoding/grammar/synonym_dictionary.h"
#include "geocoding/parsing/parser_input.h"
#include "geocoding/parsing/text_variants.h"

namespace Kaldo_pelltide {
namespace Geocoding {

// A node whose symbol has no data field is left untouched. With `-` as a separator, "12 - B -"
// becomes "12 B": separators turn into spaces, runs shrink to one and the closing space is
// dropped. Without a set the text is copied unchanged.
void Result_node::initialize(const Charset* separators) {
  const State* state = parse_state.state;
  const Symbol* symbol = state ? state->symbol : nullptr;
  if (!symbol || symbol->field_index < 0) return;
  text.clear();
  const wchar_t* p = parse_state.position;
  if (p) {
    for (; p < text_end && *p; ++p) {
      wchar_t ch = *p;
      if (separators && separators->contains(ch)) ch = L' ';
      if (separators && ch == L' ' && !text.empty() && text.back() == L' ') continue;
      text.push_back(ch);
    }
    if (separators && text.size() > 1 && text.back() == L' ') text.pop_back();
  }
  dictionary = symbol->dictionary;
  if (!dictionary && symbol->base_symbol) dictionary = symbol->base_symbol->dictionary;
  // A dictionary settles the node: text it does not hold leaves the entries null, and no variants
  // are built either way.
  if (dictionary) {
    const Grammar_dictionary<Symbol>::Value* entries = nullptr;
    dictionary_entries = dictionary->find(text.c_str(), &entries) ? entries : nullptr;
    return;
  }
  if (!symbol->synonyms) return;
  Parser_input input(256);
  input.set(text.c_str(), true);
  Text_variants variants(&input, input.begin(), symbol->synonyms, separators, Synonym_items_enumerator::all_forms);
  unsigned length = 0;
  while (variants.get_next(&length)) {
    Input_value_struct form;
    const wchar_t* at = input.text[1];
    form.text.assign(at, length);
    for (unsigned i = 0; i < length; ++i) form.flags.push_back(*input.flags[1 + i]);
    text_variants.push_back(std::move(form));
  }
}

void Parser::generate_parse_result_tree(std::vector<Result_node>& nodes) {
  nodes.clear();
  nodes.reserve(states_.size());
  for (std::size_t i = 0; i < states_.size(); ++i) {
    nodes.emplace_back(states_[i]);
    nodes.back().node_index = static_cast<std::uint32_t>(i);
  }
  if (nodes.size() < 2) return;
  const std::size_t count = nodes.size();
  for (std::size_t k = 1; k < count; ++k) {
    Result_node& node = nodes[k];
    const Parse_state& st = node.parse_state;
    // An index at or past the end of the stack means there is no such node, and the link stays
    // null.
    if (st.first_child < count) node.first_child = &nodes[st.first_child];
    if (st.end_index < count) node.next = &nodes[st.end_index];
    if (st.frame < count) node.parent = &nodes[st.frame];
    const wchar_t*& start = node.parse_state.position;
    if (start)
      while (*start && std::iswspace(static_cast<std::wint_t>(*start))) ++start;
    // The text is empty unless a next node of the same input begins after `start`.
    node.text_end = start;
    // Positions of different inputs do not compare.
    if (node.next && node.next->parse_state.input == st.input && node.next->parse_state.position > start)
      node.text_end = node.next->parse_state.position;
  }
  std::vector<const Charset*> sets{nullptr};
  const Result_node* root = &nodes[1];
  Result_node* current = nodes[1].first_child;
  while (current) {
    current->initialize(sets.back());
    // A node's own set applies to its descendants, not to itself or its siblings, so it is pushed
    // on the way down and popped under the same condition on the way up. The null at the bottom
    // keeps back() valid.
    if (current->first_child) {
      const State* s = current->parse_state.state;
      if (s && s->separators) sets.push_back(s->separators);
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
      const State* s = parent->parse_state.state;
      if (s && s->separators && sets.size() > 1) sets.pop_back();
      current = parent;
    }
  }
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
