// Search results as the dictionaries, relationships and the parser pass them
// around: key or record ids with a preferred flag and a score, grouped by
// the length of input they cover for prefix matches, each list behind a
// browser with its own cursor. A browser is used by one thread at a time;
// clones share the items.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Kaldo_pelltide {
namespace Geocoding {

// One key id (or record id) found by a search; `preferred` (set by the
// dictionaries for a match without a penalty) wins among equal scores.
struct Search_result_item {
  unsigned id = 0;
  bool preferred = false;
  double score = 0.0;
};

template <typename T>
class Results_browser;

// The keys whose match covers the first `length` input characters.
struct Match_result_item {
  unsigned length = 0;
  std::shared_ptr<Results_browser<Search_result_item>> browser;
};

// A cursor over items of type T.
template <typename T>
class Results_browser {
 public:
  virtual ~Results_browser() = default;
  // Moves the cursor back before the first item.
  virtual void reset() = 0;
  // The next item into *item; false at the end (item untouched).
  virtual bool next(T* item) = 0;
  // Whether the browser holds any item; the cursor does not move.
  virtual bool has_results() = 0;
  // A browser over the same items with its own cursor, reset.
  virtual std::shared_ptr<Results_browser<T>> clone() = 0;
};

// Every id of each inclusive range (first, last), range by range in the
// given order, with preferred false and score 0. Ranges with first > last
// are empty. `create` moves the caller's ranges in.
class Search_browser_range {
 public:
  static std::shared_ptr<Results_browser<Search_result_item>> create(
      std::vector<std::pair<unsigned, unsigned>>& ranges);
};

// Items with one entry per id (the best-scored one is kept), ordered best
// first: by descending score, preferred before not preferred, then by
// ascending id.
class Search_browser_vector {
 public:
  static std::shared_ptr<Results_browser<Search_result_item>> create(std::vector<Search_result_item>&& items);
  // Items (id, false, 0) of the ids.
  static std::shared_ptr<Results_browser<Search_result_item>> create(std::vector<unsigned>& ids);
};

// Record ids gathered one by one (by a search context): each reset sorts
// them and drops repeats first when ids came since. `next` writes only the
// id (the caller's preferred flag and score stay).
class Search_browser_simple : public Results_browser<Search_result_item> {
 public:
  static std::shared_ptr<Search_browser_simple> create() { return std::make_shared<Search_browser_simple>(); }
  void append(unsigned id) {
    ids_.push_back(id);
    sorted_ = false;
  }
  // Drops every id.
  void clear() {
    ids_.clear();
    next_ = 0;
    sorted_ = false;
  }
  void sort_array();
  void reset() override;
  bool next(Search_result_item* item) override;
  bool has_results() override { return !ids_.empty(); }
  std::shared_ptr<Results_browser<Search_result_item>> clone() override;
  const std::vector<unsigned>& get_ids() const { return ids_; }

 private:
  std::vector<unsigned> ids_;
  std::size_t next_ = 0;
  bool sorted_ = false;
};

// Matches ordered longest first (stable among equal ends).
class Match_browser_vector {
 public:
  static std::shared_ptr<Results_browser<Match_result_item>> create(std::vector<Match_result_item>&& items);
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
