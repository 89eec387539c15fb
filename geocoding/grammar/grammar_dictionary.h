// Grammar_dictionary<T>: a case-insensitive character trie in one flat vector
// mapping texts to lists of items (grammar symbols for Terminal_dictionary,
// synonym group heads for Synonym_dictionary). Texts are folded (below 128
// through ascii_upper, above through towupper); each sibling list is sorted by
// folded character, the end-of-text node (character 0) first. Filled while
// the definition loads, read-only afterwards; lookups are const.
// With a search strategy set, lookups are fuzzy: a depth-first walk in which
// every text position may be matched by any candidate character (or any
// character of a substitution text) the strategy proposes for it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "geocoding/store/search_strategy.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Symbol;

constexpr std::uint32_t grammar_no_node = 0xFFFFFFFFu;

template <class T>
class Grammar_dictionary {
 public:
  struct Value {
    Value(const T* value_item, Value* rest) : item(value_item), next(rest) {}
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;
    ~Value() {
      // Iterative, so a long list does not deepen the stack.
      Value* rest = next;
      while (rest) {
        Value* following = rest->next;
        rest->next = nullptr;
        delete rest;
        rest = following;
      }
    }
    const T* item;
    Value* next;
  };

  struct Node {
    std::int32_t ch;
    Value* values;
    std::uint32_t first_child;
    std::uint32_t next_sibling;
  };

  // One level of a fuzzy walk: the candidates for one text position and the
  // sibling node compared next. The candidate cursor is an index (candidate
  // characters first, then each substitution text), so handles copy safely.
  struct Search_state {
    Search_strategy::Vector candidates;
    // -1: before the first step; 0: in the candidate characters; k > 0: in
    // the text of substitution k - 1.
    int cursor_text = -1;
    std::size_t cursor = 0;
    const wchar_t* text_position = nullptr;
    std::uint32_t node = grammar_no_node;
    // Moves to the next candidate character; false when there is none.
    bool next();
    // The candidate character under the cursor (0 when none).
    wchar_t current() const;
  };

  // The resumable state of one prefix match.
  struct Match_handle {
    std::deque<Search_state> search_stack;
    bool done = false;
    const wchar_t* text_start = nullptr;
    const wchar_t* text_position = nullptr;
    std::uint32_t resume_node = 0;
    const Node* result = nullptr;
    bool started = false;
  };

  Grammar_dictionary() = default;
  Grammar_dictionary(const Grammar_dictionary&) = delete;
  Grammar_dictionary& operator=(const Grammar_dictionary&) = delete;
  virtual ~Grammar_dictionary() {
    for (Node& node : nodes_) delete node.values;
  }

  // Stores the zero-terminated text with `item` (kept once per text).
  void add_string(const wchar_t* text, const T* item);
  // The items of the whole text, most recent first; false, `out` untouched,
  // when the text is not stored.
  bool find(const wchar_t* text, const Value** out) const;
  // Reports, one per call, the stored texts that are prefixes of the text at
  // the handle's position in increasing length, then the empty text when it
  // is stored; false when there is none left.
  bool match(Match_handle& handle) const;
  bool empty_match(Match_handle& handle) const;
  // The fuzzy forms under `search` (what find and match call when `strategy`
  // is set). The empty text is never found this way.
  bool _find(const wchar_t* text, const std::shared_ptr<Search_strategy>& search, const Value** out) const;
  bool _match(Match_handle& handle, const std::shared_ptr<Search_strategy>& search) const;

  const std::vector<Node>& get_nodes() const { return nodes_; }
  std::uint32_t get_root() const { return root_; }
  std::uint32_t get_memory_size() const { return memory_size_; }

  std::shared_ptr<Search_strategy> strategy;

 protected:
  static std::int32_t fold_(wchar_t c);
  const Node* node_(std::uint32_t index) const { return index < nodes_.size() ? &nodes_[index] : nullptr; }
  // The top-level sibling list without the empty text.
  std::uint32_t first_word_node_() const;
  void push_level_(std::deque<Search_state>& stack, const wchar_t* position, std::uint32_t node,
                   Search_strategy& search) const;
  // Walks on until a stored word ends; returns its end node and leaves the
  // level it ends in on top of the stack; null when the walk is exhausted.
  const Node* walk_(std::deque<Search_state>& stack, Search_strategy& search) const;

  std::vector<Node> nodes_;
  std::uint32_t root_ = grammar_no_node;
  std::uint32_t memory_size_ = 32;
  // Nodes the memory estimate already counts.
  std::size_t counted_nodes_ = 0;
  // The items of the end nodes with long item lists (while filling).
  std::unordered_map<std::uint32_t, std::unordered_set<const T*>> long_lists_;
};

// The values a grammar symbol derives, each with the value-owner symbol it was
// generated through.
class Terminal_dictionary : public Grammar_dictionary<Symbol> {
 public:
  // Throws what value generation throws (a pattern terminal, a symbol that
  // derives itself, a grammar past the generation budget).
  void initialize(Symbol& symbol, std::uint64_t* step_budget = nullptr);
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide

#include "geocoding/grammar/grammar_dictionary_impl.h"
