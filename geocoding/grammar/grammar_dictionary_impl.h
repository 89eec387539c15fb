// The template bodies of Grammar_dictionary (included by its header).
#pragma once

#include <algorithm>
#include <cwctype>
#include <utility>
#include <vector>

#include "geocoding/grammar/grammar_dictionary.h"
#include "geocoding/values/gc_string.h"

namespace Kaldo_pelltide {
namespace Geocoding {

template <class T>
std::int32_t Grammar_dictionary<T>::fold_(wchar_t c) {
  const auto u = static_cast<std::uint32_t>(c);
  if (u < 128) return static_cast<std::int32_t>(ascii_upper[u]);
  return static_cast<std::int32_t>(std::towupper(static_cast<std::wint_t>(c)));
}

template <class T>
void Grammar_dictionary<T>::add_string(const wchar_t* text, const T* item) {
  std::uint32_t current = grammar_no_node;
  for (const wchar_t* p = text;; ++p) {
    const std::int32_t c = *p ? fold_(*p) : 0;
    // Grow before taking a pointer into the nodes, so the push below never
    // moves them. The estimate counts 2000 nodes at a time; the vector itself
    // grows geometrically (steps of 2000 would copy the trie quadratically).
    if (nodes_.size() == nodes_.capacity()) nodes_.reserve(std::max<std::size_t>(nodes_.size() + 2000, nodes_.size() * 2));
    if (nodes_.size() == counted_nodes_) {
      counted_nodes_ += 2000;
      memory_size_ += 32000;
    }
    std::uint32_t* link = current == grammar_no_node ? &root_ : &nodes_[current].first_child;
    while (*link < nodes_.size() && nodes_[*link].ch < c) link = &nodes_[*link].next_sibling;
    if (*link < nodes_.size() && nodes_[*link].ch == c) {
      current = *link;
    } else {
      const auto index = static_cast<std::uint32_t>(nodes_.size());
      nodes_.push_back(Node{c, nullptr, grammar_no_node, *link});
      *link = index;
      current = index;
    }
    if (!*p) break;
  }
  Node& end = nodes_[current];
  // A text can carry many items (the empty text of every synonym group, say):
  // past a few cells its items are also kept in a set, so adding stays O(1)
  // instead of a walk over the whole list.
  constexpr std::size_t short_list = 8;
  const auto indexed = long_lists_.find(current);
  if (indexed != long_lists_.end()) {
    if (!indexed->second.insert(item).second) return;
  } else {
    std::size_t cells = 0;
    for (const Value* v = end.values; v; v = v->next, ++cells)
      if (v->item == item) return;
    if (cells + 1 >= short_list) {
      auto& items = long_lists_[current];
      items.insert(item);
      for (const Value* v = end.values; v; v = v->next) items.insert(v->item);
    }
  }
  end.values = new Value(item, end.values);
  memory_size_ += 8;
}

template <class T>
bool Grammar_dictionary<T>::find(const wchar_t* text, const Value** out) const {
  if (strategy) return _find(text, strategy, out);
  std::uint32_t index = root_;
  for (const wchar_t* p = text;; ++p) {
    const std::int32_t c = *p ? fold_(*p) : 0;
    const Node* node = node_(index);
    while (node && node->ch < c) node = node_(node->next_sibling);
    if (!node || node->ch > c) return false;
    if (c == 0) {
      *out = node->values;
      return true;
    }
    index = node->first_child;
  }
}

template <class T>
bool Grammar_dictionary<T>::match(Match_handle& handle) const {
  if (strategy) return _match(handle, strategy);
  if (handle.done) return false;
  std::uint32_t i;
  if (!handle.started) {
    i = root_;
    const Node* top = node_(i);
    if (top && top->ch == 0) i = top->next_sibling;
    handle.resume_node = i;
    handle.started = true;
  } else {
    i = handle.resume_node;
  }
  for (;;) {
    const Node* node = node_(i);
    if (!node) return empty_match(handle);
    if (node->ch == 0) {
      handle.result = node;
      handle.resume_node = node->next_sibling;
      return true;
    }
    // The text's terminator folds to 0, below every stored character but the
    // end node, so the walk never reads past it.
    const std::int32_t c = *handle.text_position ? fold_(*handle.text_position) : 0;
    if (node->ch < c) {
      i = node->next_sibling;
    } else if (node->ch > c) {
      return empty_match(handle);
    } else {
      i = node->first_child;
      ++handle.text_position;
    }
    handle.resume_node = i;
  }
}

template <class T>
bool Grammar_dictionary<T>::empty_match(Match_handle& handle) const {
  const Node* top = node_(root_);
  if (!top || top->ch != 0 || handle.done) return false;
  handle.done = true;
  handle.text_position = handle.text_start;
  handle.result = top;
  return true;
}

template <class T>
wchar_t Grammar_dictionary<T>::Search_state::current() const {
  if (cursor_text < 0) return 0;
  const std::wstring& t = cursor_text == 0 ? candidates.characters
                                           : candidates.substitutions[static_cast<std::size_t>(cursor_text - 1)].first;
  return cursor < t.size() ? t[cursor] : 0;
}

template <class T>
bool Grammar_dictionary<T>::Search_state::next() {
  // The candidate characters, then every character of every substitution
  // text; an empty text (or a terminator among the candidates) is passed
  // over, so the substitutions are always reached.
  if (cursor_text < 0) {
    cursor_text = 0;
    cursor = 0;
  } else {
    ++cursor;
  }
  for (;;) {
    if (current() != 0) return true;
    if (static_cast<std::size_t>(cursor_text) >= candidates.substitutions.size()) {
      cursor = static_cast<std::size_t>(-1) / 2;
      return false;
    }
    ++cursor_text;
    cursor = 0;
  }
}

template <class T>
std::uint32_t Grammar_dictionary<T>::first_word_node_() const {
  const Node* top = node_(root_);
  return top && top->ch == 0 ? top->next_sibling : root_;
}

template <class T>
void Grammar_dictionary<T>::push_level_(std::deque<Search_state>& stack, const wchar_t* position, std::uint32_t node,
                                        Search_strategy& search) const {
  stack.emplace_back();
  Search_state& level = stack.back();
  level.node = node;
  level.text_position = position;
  // The strategy sees only this one character.
  search.get_search_vector(position, 1, 0, level.candidates);
  std::wstring& chars = level.candidates.characters;
  // One candidate per folded character, in folded order: the strategies
  // propose both cases of every letter, and each would walk the same subtree
  // again (2^length walks and reports of one word). Each character is folded
  // once: beyond ASCII folding asks the C library.
  std::vector<std::pair<std::int32_t, wchar_t>> folded;
  folded.reserve(chars.size());
  for (wchar_t c : chars) folded.emplace_back(fold_(c), c);
  std::sort(folded.begin(), folded.end());
  chars.clear();
  for (std::size_t i = 0; i < folded.size(); ++i)
    if (i == 0 || folded[i].first != folded[i - 1].first) chars.push_back(folded[i].second);
  level.next();
}

template <class T>
const typename Grammar_dictionary<T>::Node* Grammar_dictionary<T>::walk_(std::deque<Search_state>& stack,
                                                                       Search_strategy& search) const {
  while (!stack.empty()) {
    for (;;) {
      Search_state& level = stack.back();
      const Node* node = node_(level.node);
      if (!node) break;
      if (node->ch == 0) return node;
      const wchar_t candidate = level.current();
      // A level at the text's terminator has no candidate and never descends.
      if (candidate == 0 || *level.text_position == 0) break;
      const std::int32_t c = fold_(candidate);
      if (node->ch < c) {
        level.node = node->next_sibling;
        continue;
      }
      if (node->ch > c) break;
      // The level stays on the node; a substitution character folding to the
      // same character descends into it again.
      push_level_(stack, level.text_position + 1, node->first_child, search);
    }
    while (!stack.empty() && !stack.back().next()) stack.pop_back();
  }
  return nullptr;
}

template <class T>
bool Grammar_dictionary<T>::_find(const wchar_t* text, const std::shared_ptr<Search_strategy>& search,
                                  const Value** out) const {
  if (!node_(root_) || !search) return false;
  std::deque<Search_state> stack;
  push_level_(stack, text, first_word_node_(), *search);
  const Node* end = walk_(stack, *search);
  if (!end) return false;
  *out = end->values;
  return true;
}

template <class T>
bool Grammar_dictionary<T>::_match(Match_handle& handle, const std::shared_ptr<Search_strategy>& search) const {
  if (handle.done || !search) return false;
  if (!handle.started) {
    push_level_(handle.search_stack, handle.text_position, first_word_node_(), *search);
    handle.started = true;
  }
  const Node* end = walk_(handle.search_stack, *search);
  if (!end) return empty_match(handle);
  Search_state& level = handle.search_stack.back();
  handle.result = end;
  level.node = end->next_sibling;
  handle.resume_node = end->next_sibling;
  handle.text_position = level.text_position;
  return true;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
