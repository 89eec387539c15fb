/*
 * Implements the cursors behind the result lists and the factories that put items in order before
 * wrapping them. The factories sort once at creation, so their browsers merely step through a
 * fixed list or a few ranges. Search_browser_simple instead collects ids over time and postpones
 * sorting until reset, so a reset belongs between the last append and the first next.
 */
#include "geocoding/store/results_browser.h"

#include <algorithm>

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// Items shared by every clone; each browser keeps its own cursor.
template <typename T>
class Vector_browser_ : public Results_browser<T> {
 public:
  // The items are const, so no clone can change what another one reads.
  explicit Vector_browser_(std::shared_ptr<const std::vector<T>> items) : items_(std::move(items)) {}
  void reset() override { next_ = 0; }
  bool next(T* item) override {
    if (next_ >= items_->size()) return false;
    *item = (*items_)[next_++];
    return true;
  }
  bool has_results() override { return !items_->empty(); }
  std::shared_ptr<Results_browser<T>> clone() override { return std::make_shared<Vector_browser_>(items_); }

 private:
  std::shared_ptr<const std::vector<T>> items_;
  size_t next_ = 0;
};

// Holds its few ranges itself: one allocation fewer per search than sharing
// them, and clones copy them.
class Range_browser_ : public Results_browser<Search_result_item> {
 public:
  // The reset loads the first range's start into id_; without it the walk would begin at id 0.
  explicit Range_browser_(std::vector<std::pair<unsigned, unsigned>> ranges) : ranges_(std::move(ranges)) { reset(); }
  void reset() override {
    range_ = 0;
    id_ = ranges_.empty() ? 0 : ranges_[0].first;
  }
  bool next(Search_result_item* item) override {
    // 64-bit id: a range ending at 0xFFFFFFFF still ends.
    while (range_ < ranges_.size()) {
      // With ranges (3, 4), (7, 6), (9, 9) the ids are 3, 4, 9: id_ reaches 5, moves to 7, which
      // is already past 6, and then moves to 9. Once range_ equals the size, further calls keep
      // returning false.
      const auto& r = ranges_[range_];
      if (id_ <= r.second) {
        *item = Search_result_item{static_cast<unsigned>(id_++), false, 0.0};
        return true;
      }
      if (++range_ < ranges_.size()) id_ = ranges_[range_].first;
    }
    return false;
  }
  bool has_results() override {
    for (const auto& r : ranges_)
      if (r.first <= r.second) return true;
    return false;
  }
  std::shared_ptr<Results_browser<Search_result_item>> clone() override {
    return std::make_shared<Range_browser_>(ranges_);
  }

 private:
  std::vector<std::pair<unsigned, unsigned>> ranges_;
  size_t range_ = 0;
  unsigned long long id_ = 0;
};

// The id breaks the last tie, so among distinct ids the order is fully determined although
// std::sort is not stable.
bool better_(const Search_result_item& a, const Search_result_item& b) {
  if (a.score != b.score) return a.score > b.score;
  if (a.preferred != b.preferred) return a.preferred;
  return a.id < b.id;
}

}  // namespace

std::shared_ptr<Results_browser<Search_result_item>> Search_browser_range::create(
    std::vector<std::pair<unsigned, unsigned>>& ranges) {
  // The caller's vector is left empty, even though it is passed as a plain reference.
  return std::make_shared<Range_browser_>(std::move(ranges));
}

std::shared_ptr<Results_browser<Search_result_item>> Search_browser_vector::create(
    std::vector<Search_result_item>&& items) {
  // Sorting by id with the better item first lets unique, which keeps the first of each run,
  // retain the best. Items (5, false, 0.4), (5, true, 0.4), (2, false, 0.9) become 2, then the
  // preferred 5; the second sort then restores best-first order.
  std::sort(items.begin(), items.end(), [](const Search_result_item& a, const Search_result_item& b) {
    return a.id != b.id ? a.id < b.id : better_(a, b);
  });
  items.erase(std::unique(items.begin(), items.end(),
                          [](const Search_result_item& a, const Search_result_item& b) { return a.id == b.id; }),
              items.end());
  std::sort(items.begin(), items.end(), better_);
  return std::make_shared<Vector_browser_<Search_result_item>>(
      std::make_shared<const std::vector<Search_result_item>>(std::move(items)));
}

std::shared_ptr<Results_browser<Search_result_item>> Search_browser_vector::create(std::vector<unsigned>& ids) {
  std::vector<Search_result_item> items;
  items.reserve(ids.size());
  // Equal scores and flags leave the id to decide, so ids 7, 3, 7 come out as 3, 7.
  for (unsigned id : ids) items.push_back(Search_result_item{id, false, 0.0});
  return create(std::move(items));
}

std::shared_ptr<Results_browser<Match_result_item>> Match_browser_vector::create(
    std::vector<Match_result_item>&& items) {
  std::stable_sort(items.begin(), items.end(), [](const Match_result_item& a, const Match_result_item& b) {
    return a.length > b.length;
  });
  return std::make_shared<Vector_browser_<Match_result_item>>(
      std::make_shared<const std::vector<Match_result_item>>(std::move(items)));
}

// Leaves next_ alone, so a cursor in mid-walk may then point at a different id; reset sorts first
// and rewinds afterwards.
void Search_browser_simple::sort_array() {
  std::sort(ids_.begin(), ids_.end());
  ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
  sorted_ = true;
}

void Search_browser_simple::reset() {
  if (!sorted_) sort_array();
  next_ = 0;
}

bool Search_browser_simple::next(Search_result_item* item) {
  // Reads ids_ in its present order: ids appended since the last reset come unsorted and possibly
  // repeated.
  if (next_ >= ids_.size()) return false;
  item->id = ids_[next_++];
  return true;
}

std::shared_ptr<Results_browser<Search_result_item>> Search_browser_simple::clone() {
  auto copy = std::make_shared<Search_browser_simple>();
  copy->ids_ = ids_;
  // The copy starts with sorted_ false, so this sorts its own ids and leaves this browser's order
  // and cursor untouched.
  copy->reset();
  return copy;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
