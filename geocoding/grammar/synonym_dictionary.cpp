#include "geocoding/grammar/synonym_dictionary.h"

namespace Kaldo_pelltide {
namespace Geocoding {

Synonym_dictionary::~Synonym_dictionary() {
  for (Synonym* s : all_synonyms_) delete s;
}

Synonym* Synonym_dictionary::new_synonym(const std::wstring& text) {
  if (all_synonyms_.size() == all_synonyms_.capacity()) {
    all_synonyms_.reserve(all_synonyms_.size() + 1000);
    memory_size_ += 4000;
  }
  Synonym* s = new Synonym{text, nullptr};
  memory_size_ += 8 + 4 * static_cast<std::uint32_t>(s->text.capacity());
  all_synonyms_.push_back(s);
  return s;
}

void Synonym_dictionary::add_synonym(const std::wstring& text) {
  Synonym* s = new_synonym(text);
  memory_size_ += 4 * static_cast<std::uint32_t>(s->text.capacity()) + 8;
  if (!current_group_) {
    current_group_ = s;
  } else {
    s->next = current_group_->next;
    current_group_->next = s;
  }
  add_string(text.c_str(), current_group_);
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
