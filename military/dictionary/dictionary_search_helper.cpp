// Dictionary_search_helper: conditions with bound values over SymbolInfo,
// paging and keyword ranking.
#include "military/dictionary/dictionary_search_helper.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "military/dictionary/dictionary_database.h"
#include "military/dictionary/military_constants.h"

namespace Kaldo_pelltide {
namespace Cim_rule_engine {

namespace {

// A LIKE pattern matching `text` anywhere, its wildcards taken literally.
std::string search_helper_contains_pattern_(const std::string& text) {
  // The backslash is escaped too because it is the escape character the condition names; otherwise
  // a typed backslash would change the meaning of the character after it. The text 50%_a gives
  // %50\%\_a%.
  std::string pattern = "%";
  for (const char c : text) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  pattern += '%';
  return pattern;
}

// Parts are joined without parentheses, so a part holding an OR must bring its own. The values are
// appended together with the text, which keeps the nth value matched to the nth "?".
void search_helper_and_(Sql_condition& into, const Sql_condition& part) {
  if (part.text.empty()) return;
  if (!into.text.empty()) into.text += " AND ";
  into.text += part.text;
  into.values.insert(into.values.end(), part.values.begin(), part.values.end());
}

Sql_condition search_helper_contains_(const char* column, const std::string& text) {
  // `column` goes into the SQL unquoted, so it has to be a fixed name from this code, as Tags and
  // Name are.
  return Sql_condition{std::string(column) + " LIKE ? ESCAPE '\\'", {search_helper_contains_pattern_(text)}};
}

}  // namespace

Sql_condition Search_parameters::get_where_clause(std::string name, std::string value) {
  if (value.empty()) return {};
  // A geometry filter holds a display name, while the column is compared with a one-letter code:
  // "Line" gives "GeometryType" = ? with the value L.
  if (name == Military::geometry_type_field) {
    if (value == Military::point_geometry) value = "P";
    else if (value == Military::line_geometry) value = "L";
    else if (value == Military::area_geometry) value = "A";
    else return {};
  }
  return Sql_condition{Database::quote_identifier(name) + " = ?", {value}};
}

Sql_condition Search_parameters::get_where_clause() const {
  Sql_condition all;
  for (const auto& filter : filters) {
    Sql_condition group;
    for (const auto& value : filter.second) {
      const Sql_condition one = get_where_clause(filter.first, value);
      if (one.text.empty()) continue;
      if (!group.text.empty()) group.text += " OR ";
      group.text += one.text;
      group.values.insert(group.values.end(), one.values.begin(), one.values.end());
    }
    if (group.text.empty()) continue;
    // AND binds tighter than OR, so the group needs its parentheses before it is joined. Category
    // with A and B plus the keyword x gives ("Category" = ? OR "Category" = ?) AND Tags LIKE ?
    // ESCAPE '\', with the values A, B and %x%.
    group.text = "(" + group.text + ")";
    search_helper_and_(all, group);
  }
  for (const auto& keyword : keywords) search_helper_and_(all, search_helper_contains_("Tags", keyword));
  return all;
}

void Search_parameters::clear() {
  filters.clear();
  keywords.clear();
}

Dictionary_search_helper::Dictionary_search_helper(Dictionary_data_provider* provider)
    : data_provider_(provider),
      available_filters_{Military::style_file_field, Military::category_field, Military::geometry_type_field},
      geometry_values_{Military::point_geometry, Military::line_geometry, Military::area_geometry} {}

void Dictionary_search_helper::search(const std::string& text, std::vector<std::string>& names) {
  // The length test keeps the condition from being empty, so the "WHERE " added below always has
  // something after it.
  Sql_condition where{"length(ID) = 10", {}};
  search_helper_and_(where, search_parameters_.get_where_clause());
  if (!text.empty()) search_helper_and_(where, search_helper_contains_("Name", text));
  names.clear();
  if (data_provider_ != nullptr) data_provider_->get_symbol_names("WHERE " + where.text, where.values, names);
}

bool Dictionary_search_helper::search(const std::string& text, int start, int count, std::vector<std::string>& page) {
  // The whole result list is kept between pages. The text is compared as well because a new one
  // changes the result without passing through changed_.
  if (needs_refresh_ || text != last_search_text_) {
    search_results_.clear();
    search(text, search_results_);
    needs_refresh_ = false;
    last_search_text_ = text;
  }
  page.clear();
  const int n = static_cast<int>(search_results_.size());
  if (n == 0 || start >= n) return false;
  if (count <= 0) return true;
  if (start < 0) throw std::out_of_range("Dictionary_search_helper::search: negative start");
  for (int i = start; i < n; ++i) {
    page.push_back(search_results_.at(static_cast<std::size_t>(i)));
    // A full page returns true even when it ends on the last result. With 5 results and a count of
    // 2, start 3 gives two names and true, start 4 gives one name and false.
    if (static_cast<int>(page.size()) == count) return true;
  }
  return false;
}

void Dictionary_search_helper::changed_() {
  needs_refresh_ = true;
  keywords_need_refresh_ = true;
}

void Dictionary_search_helper::clear() {
  search_parameters_.clear();
  changed_();
}

const std::vector<std::string>& Dictionary_search_helper::available_filters() const { return available_filters_; }

const std::map<std::string, std::vector<std::string>>& Dictionary_search_helper::applied_filters() const {
  return search_parameters_.filters;
}

void Dictionary_search_helper::valid_values_for_filter(const std::string& name, std::vector<std::string>& values) {
  values.clear();
  if (name.find(Military::geometry_type_field) != std::string::npos) {
    values = geometry_values_;
  } else if (name.find(Military::style_file_field) != std::string::npos) {
    if (data_provider_ != nullptr) data_provider_->get_unique_attribute_list(Military::style_file_field, values);
  } else if (name.find(Military::category_field) != std::string::npos) {
    if (data_provider_ != nullptr) data_provider_->get_unique_attribute_list(Military::category_field, values);
  }
}

void Dictionary_search_helper::add_filter(const std::string& name, const std::string& value) {
  if (value.empty() || !contains(available_filters_, name)) return;
  changed_();
  std::vector<std::string> valid;
  valid_values_for_filter(name, valid);
  // The list is created just when a valid value goes into it, which keeps empty lists out of the
  // map. Without a provider no value of StyleFile or Category is valid, so those filters cannot be
  // added.
  if (contains(valid, value)) search_parameters_.filters[name].push_back(value);
}

void Dictionary_search_helper::remove_filter(const std::string& name, const std::string& value) {
  if (!contains(available_filters_, name)) return;
  changed_();
  const auto found = search_parameters_.filters.find(name);
  if (found == search_parameters_.filters.end()) return;
  if (!value.empty()) {
    auto& list = found->second;
    // Removes every copy, since add_filter stores a value as often as it is added. The entry stays
    // while other values are left; an emptied list goes on to the erase below.
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
    if (!list.empty()) return;
  }
  search_parameters_.filters.erase(found);
}

std::vector<std::string> Dictionary_search_helper::available_keywords(int start, int count) {
  if (keywords_need_refresh_) get_top_keywords();
  const int n = static_cast<int>(top_keywords_.size());
  std::vector<std::string> page;
  if (n == 0 || start >= n || count <= 0) return page;
  if (start < 0) throw std::out_of_range("Dictionary_search_helper::available_keywords: negative start");
  // The sum is taken in long long so that a large count cannot overflow int. With 5 keywords,
  // start 3 and count 10 give end = min(5, 13) = 5, so two are returned.
  const long long end = std::min<long long>(n, static_cast<long long>(start) + count);
  for (long long i = start; i < end; ++i) page.push_back(top_keywords_.at(static_cast<std::size_t>(i)));
  return page;
}

std::vector<std::string> Dictionary_search_helper::all_available_keywords() {
  // An empty list doubles as the sign of not yet read, so an empty answer is asked for again on
  // the next call.
  if (all_keywords_.empty() && data_provider_ != nullptr)
    data_provider_->get_unique_query_list("SELECT Name from Keywords", {}, all_keywords_);
  return all_keywords_;
}

const std::set<std::string>& Dictionary_search_helper::applied_keywords() const { return search_parameters_.keywords; }

void Dictionary_search_helper::add_keyword(const std::string& keyword) {
  // An empty keyword would become the pattern %%, which matches any Tags that is not NULL.
  if (keyword.empty()) return;
  search_parameters_.keywords.insert(keyword);
  changed_();
}

void Dictionary_search_helper::remove_keyword(const std::string& keyword) {
  search_parameters_.keywords.erase(keyword);
  changed_();
}

void Dictionary_search_helper::get_top_keywords() {
  // Ranks by the filters and applied keywords alone; neither the search text nor the ten-character
  // ID test of search takes part.
  const Sql_condition where = search_parameters_.get_where_clause();
  std::string sql = "SELECT Tags FROM SymbolInfo";
  if (!where.text.empty()) sql += " WHERE " + where.text;
  std::vector<std::string> tags;
  if (data_provider_ != nullptr) data_provider_->get_unique_query_list(sql, where.values, tags);
  std::vector<std::string> pieces;
  for (const auto& text : tags) {
    for (const auto& piece : split(text, ';')) {
      // Tags written as "a; b" split into "a" and " b"; cutting the leading blank lets the second
      // count together with a "b" from elsewhere. A blank piece becomes empty, which the ranking
      // drops when there are at least two pieces.
      const std::size_t first = piece.find_first_not_of(" \t\n\v\f\r");
      pieces.push_back(first == std::string::npos ? std::string() : piece.substr(first));
    }
  }
  top_keywords_ = quash_like_lucene(pieces);
  keywords_need_refresh_ = false;
}

std::vector<std::string> Dictionary_search_helper::quash_like_lucene(const std::vector<std::string>& words) {
  if (words.size() < 2) return words;
  std::map<std::string, int> counts;
  for (const auto& word : words) {
    if (!word.empty()) ++counts[word];
  }
  std::vector<std::pair<int, std::string>> ranked;
  // Negated counts let a plain ascending sort put the most frequent first and break ties by word:
  // b, a, b, c gives (-2, b), (-1, a), (-1, c), so b, a, c.
  for (const auto& entry : counts) ranked.emplace_back(-entry.second, entry.first);
  std::sort(ranked.begin(), ranked.end());
  std::vector<std::string> out;
  for (auto& entry : ranked) out.push_back(std::move(entry.second));
  return out;
}

std::vector<std::string>& Dictionary_search_helper::split(const std::string& text, char delimiter,
                                                          std::vector<std::string>& pieces) {
  // getline yields an empty piece between two delimiters but none after a trailing one: "a;;b;"
  // gives "a", "", "b", and an empty text gives nothing.
  std::istringstream stream(text);
  std::string piece;
  while (std::getline(stream, piece, delimiter)) pieces.push_back(piece);
  return pieces;
}

std::vector<std::string> Dictionary_search_helper::split(const std::string& text, char delimiter) {
  std::vector<std::string> pieces;
  split(text, delimiter, pieces);
  return pieces;
}

bool Dictionary_search_helper::contains(const std::vector<std::string>& list, std::string text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

bool Dictionary_search_helper::contains(const std::set<std::string>& set, std::string text) {
  return set.count(text) != 0;
}

}  // namespace Cim_rule_engine
}  // namespace Kaldo_pelltide
