/*
 * Turns raw character costs into a scale that tops out at 100 for replacements and insertions, and
 * collects whole-text substitutions. Changes only append to the raw lists and set dirty_; the next
 * cost query runs initialize, which rebuilds the maps and then the ASCII arrays from them. Queries
 * can therefore modify the table, and any pointer into its rows is tied to the current build.
 */
#include "geocoding/plugins/cost_table.h"

#include <algorithm>

#include "geocoding/grammar/charset.h"
#include "geocoding/values/gc_string.h"

namespace Kaldo_pelltide {
namespace Geocoding {

Cost_table::Cost_table() { initialize(); }

Cost_table::~Cost_table() = default;

void Cost_table::add_item(wchar_t c, const std::wstring& replacements, double cost) {
  items_.push_back({c, replacements, cost});
  dirty_ = true;
}

void Cost_table::add_item(wchar_t c, double cost) {
  insignificant_.emplace_back(c, cost);
  dirty_ = true;
}

void Cost_table::set_double_chars(const std::wstring& characters, double cost) {
  std::shared_ptr<Charset> set;
  if (!characters.empty()) {
    // The set is filled before it replaces the member, so a rejected character leaves the former
    // set and cost in force.
    set = std::make_shared<Charset>();
    set->initialize(characters.c_str(), true);
  }
  double_chars_ = std::move(set);
  double_char_cost_ = cost;
  dirty_ = true;
}

void Cost_table::reset() {
  items_.clear();
  insignificant_.clear();
  replacement_.clear();
  insertion_.clear();
  double_chars_.reset();
  dirty_ = true;
}

void Cost_table::initialize() {
  // Starting from the default cost of 1.0 keeps the divisor above zero even with no items. If the
  // dearest item costs 4, the scale is 25: that item becomes 100 and the default 25.
  double m = default_cost_;
  for (const Item& item : items_) m = std::max(m, item.cost);
  for (const auto& entry : insignificant_) m = std::max(m, entry.second);
  const double scale = max_cost / m;
  normalized_default_cost_ = default_cost_ * scale;
  replacement_.clear();
  // Assignment through the map lets later items overwrite earlier ones, and a character listed as
  // its own replacement stays free.
  for (const Item& item : items_)
    for (wchar_t t : item.replacements) replacement_[item.character][t] = t == item.character ? 0.0 : item.cost * scale;
  insertion_.clear();
  for (const auto& entry : insignificant_) insertion_[entry.first] = entry.second * scale;
  normalized_double_char_cost_ = double_char_cost_ * scale;

  // Order matters: defaults fill the whole matrix, the diagonal is zeroed, and the listed pairs
  // are laid over both.
  ascii_replacement_.assign(std::size_t{ascii_size_} * ascii_size_, normalized_default_cost_);
  for (unsigned a = 0; a < ascii_size_; ++a) ascii_replacement_[std::size_t{a} * ascii_size_ + a] = 0.0;
  for (const auto& row : replacement_) {
    const auto a = static_cast<unsigned>(row.first);
    if (a >= ascii_size_) continue;
    for (const auto& entry : row.second)
      if (static_cast<unsigned>(entry.first) < ascii_size_)
        ascii_replacement_[std::size_t{a} * ascii_size_ + static_cast<unsigned>(entry.first)] = entry.second;
  }
  // Characters without an insertion cost get the same 100 that the map lookup falls back to above
  // ASCII.
  ascii_insertion_.fill(max_cost);
  for (const auto& entry : insertion_)
    if (static_cast<unsigned>(entry.first) < ascii_size_) ascii_insertion_[static_cast<unsigned>(entry.first)] = entry.second;
  dirty_ = false;
}

double Cost_table::replacement_cost_slow_(wchar_t a, wchar_t b) const {
  const auto row = replacement_.find(a);
  if (row == replacement_.end()) return normalized_default_cost_;
  const auto found = row->second.find(b);
  return found == row->second.end() ? normalized_default_cost_ : found->second;
}

double Cost_table::get_double_char_cost(wchar_t c) {
  if (dirty_) initialize();
  if (double_chars_ && double_chars_->contains(c)) return normalized_double_char_cost_;
  return normalized_default_cost_ / 2.0;
}

void Substitutions::add(const std::wstring& from, const std::wstring& to, double cost) {
  if (from.empty()) return;
  for (Substitution& s : items_) {
    // Adding "St" to "Street" at 2 and then "ST" to "Saint" at 5 leaves one entry with both
    // replacements and cost 2.
    if (s.from.size() == from.size() && gc_stricmp(s.from, from) == 0) {
      s.to.push_back(to);
      return;
    }
  }
  items_.push_back({from, {to}, cost, false});
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
