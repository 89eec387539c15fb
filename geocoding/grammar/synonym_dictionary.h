// Synonym_dictionary: groups of interchangeable words or phrases of a locator
// definition. Every text of a group is stored with the group's head as its
// item; the head links the members (the most recent after the head). Filled
// while the definition loads, read-only afterwards.
#pragma once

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

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
