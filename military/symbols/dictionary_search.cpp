// Dictionary_search: forwards to its search, or does nothing without one.
#include "military/symbols/dictionary_search.h"

#include "military/dictionary/dictionary_search_helper.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

// Each call goes to the helper the facade owns, or takes a neutral result when there is none: the
// getters hand out empty containers, and void calls do nothing. The factory turns a null pointer
// into a null facade, so an object it makes always holds a helper. All filter, keyword and result
// state stays in that helper.
std::shared_ptr<Dictionary_search> Dictionary_search::create(Cim_rule_engine::Dictionary_search_helper* search) {
  if (search == nullptr) return nullptr;
  // The constructor puts the raw pointer into a unique_ptr, so the caller must neither delete it
  // nor pass it to a second facade.
  return std::make_shared<Dictionary_search>(Private_key{}, search);
}

Dictionary_search::Dictionary_search(Private_key, Cim_rule_engine::Dictionary_search_helper* search)
    : search_(search) {}

// Defined here because deleting the helper needs its complete type, and the header only
// forward-declares it.
Dictionary_search::~Dictionary_search() = default;

void Dictionary_search::search(const std::string& text, std::vector<std::string>& names) {
  if (search_) search_->search(text, names);
}

bool Dictionary_search::search(const std::string& text, int start, int count, std::vector<std::string>& page) {
  if (!search_) {
    // The page is emptied so that a caller reusing the vector does not see the previous page; the
    // unpaged search leaves its vector as it was.
    page.clear();
    return false;
  }
  return search_->search(text, start, count, page);
}

void Dictionary_search::clear() {
  if (search_) search_->clear();
}

const std::vector<std::string>& Dictionary_search::available_filters() const {
  // Made once and not deleted, so the returned reference stays valid even while other statics are
  // destroyed at exit.
  static const auto* empty = new std::vector<std::string>();
  return search_ ? search_->available_filters() : *empty;
}

const std::map<std::string, std::vector<std::string>>& Dictionary_search::applied_filters() const {
  static const auto* empty = new std::map<std::string, std::vector<std::string>>();
  return search_ ? search_->applied_filters() : *empty;
}

void Dictionary_search::valid_values_for_filter(const std::string& name, std::vector<std::string>& values) {
  if (search_) search_->valid_values_for_filter(name, values);
}

void Dictionary_search::add_filter(const std::string& name, const std::string& value) {
  if (search_) search_->add_filter(name, value);
}

void Dictionary_search::remove_filter(const std::string& name, const std::string& value) {
  if (search_) search_->remove_filter(name, value);
}

std::vector<std::string> Dictionary_search::available_keywords(int start, int count) {
  return search_ ? search_->available_keywords(start, count) : std::vector<std::string>();
}

std::vector<std::string> Dictionary_search::all_available_keywords() {
  return search_ ? search_->all_available_keywords() : std::vector<std::string>();
}

const std::set<std::string>& Dictionary_search::applied_keywords() const {
  static const auto* empty = new std::set<std::string>();
  return search_ ? search_->applied_keywords() : *empty;
}

void Dictionary_search::add_keyword(const std::string& keyword) {
  if (search_) search_->add_keyword(keyword);
}

void Dictionary_search::remove_keyword(const std::string& keyword) {
  if (search_) search_->remove_keyword(keyword);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
