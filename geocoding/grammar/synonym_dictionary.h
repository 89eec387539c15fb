// Synonym_dictionary: groups of interchangeable words or phrases of a locator
// definition. Every text of a group is stored with the group's head as its
// item; the head links the members (the most recent after the head). Filled
// while the definition loads, read-only afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geocoding/grammar/grammar_dictionary.h"

namespace Kaldo_pelltide {
namespace Geocoding {

struct Synonym {
  std::wstring text;
  // The following member of the same group; not owned.
  Synonym* next = nullptr;
};

class Synonym_dictionary : public Grammar_dictionary<Synonym> {
 public:
  Synonym_dictionary() = default;
  ~Synonym_dictionary() override;

  // A new synonym holding a copy of `text`, owned by the dictionary.
  Synonym* new_synonym(const std::wstring& text);
  // Adds `text` to the current group (a new group when there is none).
  void add_synonym(const std::wstring& text);
  // Closes the current group: the next synonym starts a new one.
  void start_group() { current_group_ = nullptr; }
  const std::vector<Synonym*>& get_all_synonyms() const { return all_synonyms_; }

  // Variants are built word by word (the dictionary's first flag).
  bool word_mode = false;

 private:
  Synonym* current_group_ = nullptr;
  std::vector<Synonym*> all_synonyms_;
};

// Walks the replacement texts of one looked-up text segment: its own text
// and the members of the groups its items name, as the option says.
class Synonym_items_enumerator {
 public:
  enum Option : std::uint8_t {
    // Every member of every group, each head first (the own text once when
    // there are no groups).
    all_forms = 0,
    // The own text, then each group's head unless it equals the own text
    // ignoring case.
    own_and_canonical = 1,
  };
  using Value = Grammar_dictionary<Synonym>::Value;

  // The segment is [first, last); `tail` follows it in every variant.
  Synonym_items_enumerator(const wchar_t* first, const wchar_t* last, const wchar_t* tail, bool substituted,
                           const Value* values, Option option);
  void reset();
  void reset(Option option) {
    option_ = option;
    reset();
  }
  // The next text (pointer valid while the dictionary and this object live),
  // null at the end; *is_own (when given) whether it is the own text.
  const wchar_t* get_next(bool* is_own);

  const std::wstring& get_own_text() const { return own_text_; }
  const wchar_t* get_tail() const { return tail_; }
  void set_tail(const wchar_t* tail) { tail_ = tail; }
  unsigned get_max_length() const { return max_length_; }
  bool is_substituted() const { return substituted_; }

 private:
  const Value* values_;
  const Value* next_value_ = nullptr;
  const Synonym* current_ = nullptr;
  std::wstring own_text_;
  const wchar_t* tail_;
  unsigned max_length_ = 0;
  Option option_;
  bool substituted_;
  bool yield_own_ = false;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
