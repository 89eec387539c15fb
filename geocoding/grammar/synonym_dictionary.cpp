/*
 * Stores synonym groups and lists the replacement texts for a looked-up segment. add_synonym()
 * files each text under the head of the current group, so looking up one member leads through the
 * head's links to the others. The enumerator walks the looked-up values, one group per value, and
 * yields either whole groups or only their heads.
 */
#include "geocoding/grammar/synonym_dictionary.h"

#include <algorithm>

#include "geocoding/values/gc_string.h"

namespace Kaldo_pelltide {
namespace Geocoding {

Synonym_dictionary::~Synonym_dictionary() {
  // The group links own nothing, so this flat list frees each synonym exactly once.
  for (Synonym* s : all_synonyms_) delete s;
}

Synonym* Synonym_dictionary::new_synonym(const std::wstring& text) {
  if (all_synonyms_.size() == all_synonyms_.capacity()) {
    // Room is made before the allocation below, so push_back cannot throw and leak the new
    // synonym.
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
    // New members go right behind the head: adding a, b, c links a, c, b.
    s->next = current_group_->next;
    current_group_->next = s;
  }
  add_string(text.c_str(), current_group_);
}

namespace {

bool synonym_items_same(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && gc_upper(a[i]) != gc_upper(b[i])) return false;
  return true;
}

}  // namespace

Synonym_items_enumerator::Synonym_items_enumerator(const wchar_t* first, const wchar_t* last, const wchar_t* tail,
                                                   bool substituted, const Value* values, Option option)
    : values_(values), own_text_(first, last), tail_(tail), option_(option), substituted_(substituted) {
  reset();
  // The maximum covers the own text and all group members whatever the option, so it still holds
  // after reset() with another option.
  max_length_ = static_cast<unsigned>(own_text_.size());
  for (const Value* v = values_; v; v = v->next)
    for (const Synonym* s = v->item; s; s = s->next)
      max_length_ = std::max(max_length_, static_cast<unsigned>(s->text.size()));
}

void Synonym_items_enumerator::reset() {
  if (values_) {
    next_value_ = values_->next;
    current_ = values_->item;
    yield_own_ = option_ == own_and_canonical;
  } else {
    next_value_ = nullptr;
    current_ = nullptr;
    yield_own_ = option_ == all_forms || option_ == own_and_canonical;
  }
}

const wchar_t* Synonym_items_enumerator::get_next(bool* is_own) {
  if (yield_own_) {
    yield_own_ = false;
    if (is_own) *is_own = true;
    return own_text_.c_str();
  }
  for (;;) {
    if (!current_) {
      if (!next_value_) return nullptr;
      current_ = next_value_->item;
      next_value_ = next_value_->next;
      continue;
    }
    const Synonym* s = current_;
    if (option_ != own_and_canonical) {
      current_ = s->next;
      if (is_own) *is_own = false;
      return s->text.c_str();
    }
    // Only the head counts in this mode. Clearing the cursor makes the next turn move to the
    // following value, also when the head is skipped as equal to the own text.
    current_ = nullptr;
    if (!synonym_items_same(s->text, own_text_)) {
      if (is_own) *is_own = false;
      return s->text.c_str();
    }
  }
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
