// Dictionary_search: the renderer side's facade over one dictionary search,
// which it owns and deletes. One caller at a time: the search's filters,
// keywords and cached results are unguarded.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Cim_rule_engine {
class Dictionary_search_helper;
}

namespace Map_renderer {

class Dictionary_search {
  struct Private_key {};

 public:
  // A facade owning `search`; empty for a null pointer.
  static std::shared_ptr<Dictionary_search> create(Cim_rule_engine::Dictionary_search_helper* search);
  Dictionary_search(Private_key, Cim_rule_engine::Dictionary_search_helper* search);
  virtual ~Dictionary_search();
  Dictionary_search(const Dictionary_search&) = delete;
  Dictionary_search& operator=(const Dictionary_search&) = delete;

  // Those of Cim_rule_engine::Dictionary_search_helper, one for one.
  virtual void search(const std::string& text, std::vector<std::string>& names);
  virtual bool search(const std::string& text, int start, int count, std::vector<std::string>& page);
  virtual void clear();
  virtual const std::vector<std::string>& available_filters() const;
  virtual const std::map<std::string, std::vector<std::string>>& applied_filters() const;
  virtual void valid_values_for_filter(const std::string& name, std::vector<std::string>& values);
  virtual void add_filter(const std::string& name, const std::string& value);
  virtual void remove_filter(const std::string& name, const std::string& value);
  virtual std::vector<std::string> available_keywords(int start, int count);
  virtual std::vector<std::string> all_available_keywords();
  virtual const std::set<std::string>& applied_keywords() const;
  virtual void add_keyword(const std::string& keyword);
  virtual void remove_keyword(const std::string& keyword);

 private:
  std::unique_ptr<Cim_rule_engine::Dictionary_search_helper> search_;  // set once
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
