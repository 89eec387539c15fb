// Dictionary_search_helper: browses one symbol dictionary: applied filters
// (column -> accepted values) and keywords, the names of the base symbols
// that satisfy them and contain a search text, paged; the values a filter may
// take; the keywords of the matching symbols ranked by frequency. Holds the
// data provider without owning it; an instance serves one caller at a time.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "military/dictionary/dictionary_data_provider.h"

namespace Kaldo_pelltide {
namespace Cim_rule_engine {

// A WHERE condition over SymbolInfo, with the values of its parameters ("?")
// in order of appearance. Every caller value travels in `values`; `text`
// holds only the program's own column names and operators. An empty text
// restricts nothing.
struct Sql_condition {
  std::string text;
  std::vector<std::string> values;
};

struct Search_parameters {
  // Column -> accepted values in the order added; never an empty list.
  std::map<std::string, std::vector<std::string>> filters;
  std::set<std::string> keywords;

  // `name` equal to `value` (GeometryType: the code of "Point", "Line" or
  // "Area"); empty for an empty value or another geometry value.
  static Sql_condition get_where_clause(std::string name, std::string value);
  // Each filter's values joined with OR, the groups and the keywords (Tags
  // containing each) joined with AND; empty with neither.
  Sql_condition get_where_clause() const;
  void clear();
};

class Dictionary_search_helper {
 public:
  explicit Dictionary_search_helper(Dictionary_data_provider* provider);
  virtual ~Dictionary_search_helper() = default;

  // `names` replaced by the Name of every base symbol (ten-character ID)
  // that satisfies the filters and keywords and contains `text`.
  virtual void search(const std::string& text, std::vector<std::string>& names);
  // One page of the results of `text`, computed again after a change or for
  // another text. False when the page reaches the last result or there is
  // none; true when `start` + `count` results were copied (or `count` <= 0).
  // Throws std::out_of_range for a negative `start` with results and a
  // positive `count`.
  virtual bool search(const std::string& text, int start, int count, std::vector<std::string>& page);
  virtual void clear();
  // "StyleFile", "Category", "GeometryType".
  virtual const std::vector<std::string>& available_filters() const;
  virtual const std::map<std::string, std::vector<std::string>>& applied_filters() const;
  // `values` replaced by the values of the filter whose name contains
  // "GeometryType", "StyleFile" or "Category" (first hit); empty otherwise.
  virtual void valid_values_for_filter(const std::string& name, std::vector<std::string>& values);
  virtual void add_filter(const std::string& name, const std::string& value);
  // An empty value drops the whole filter.
  virtual void remove_filter(const std::string& name, const std::string& value);
  // The ranked keywords from `start`, at most `count`. Throws
  // std::out_of_range for a negative `start` with keywords and a positive
  // `count`.
  virtual std::vector<std::string> available_keywords(int start, int count);
  // Every name of the Keywords table, read once.
  virtual std::vector<std::string> all_available_keywords();
  virtual const std::set<std::string>& applied_keywords() const;
  virtual void add_keyword(const std::string& keyword);
  virtual void remove_keyword(const std::string& keyword);

  // Ranks the keywords of the Tags of the matching symbols.
  void get_top_keywords();
  // The distinct non-empty words by descending count, ties ascending; fewer
  // than two words come back unchanged.
  static std::vector<std::string> quash_like_lucene(const std::vector<std::string>& words);
  // The pieces of `text` between `delimiter`s, as a line reader gives them.
  static std::vector<std::string>& split(const std::string& text, char delimiter, std::vector<std::string>& pieces);
  static std::vector<std::string> split(const std::string& text, char delimiter);
  static bool contains(const std::vector<std::string>& list, std::string text);
  static bool contains(const std::set<std::string>& set, std::string text);

 private:
  // Set by every change of filters or keywords: the results of the paged
  // search and the ranked keywords are computed again, each on its next use.
  bool needs_refresh_ = true;
  bool keywords_need_refresh_ = true;
  Dictionary_data_provider* data_provider_;  // not owned
  void changed_();

  Search_parameters search_parameters_;
  std::vector<std::string> available_filters_;
  std::vector<std::string> geometry_values_;
  std::string last_search_text_;
  std::vector<std::string> search_results_;
  std::vector<std::string> top_keywords_;
  std::vector<std::string> all_keywords_;
};

}  // namespace Cim_rule_engine
}  // namespace Kaldo_pelltide
