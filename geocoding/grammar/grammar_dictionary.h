// Grammar_dictionary<T>: a case-insensitive character trie in one flat vector
// mapping texts to lists of items (grammar symbols for Terminal_dictionary,
// synonym group heads for Synonym_dictionary). Texts are folded (below 128
// through ascii_upper, above through towupper); each sibling list is sorted by
// folded character, the end-of-text node (character 0) first. Filled while
// the definition loads, read-only afterwards; lookups are const.
// Exact lookups only: the fuzzy answers through `strategy` come with the
// parser's search strategies.
#pragma once

#include <cstdint>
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

  // The resumable state of one exact prefix match.
  struct Match_handle {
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

  const std::vector<Node>& get_nodes() const { return nodes_; }
  std::uint32_t get_root() const { return root_; }
  std::uint32_t get_memory_size() const { return memory_size_; }

  std::shared_ptr<Search_strategy> strategy;

 protected:
  static std::int32_t fold_(wchar_t c);
  const Node* node_(std::uint32_t index) const { return index < nodes_.size() ? &nodes_[index] : nullptr; }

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
