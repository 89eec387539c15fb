// The browser a search context fills id by id: sorted and free of repeats
// at every reset, ids only, independent clones; the dictionaries' scored
// browser, best score first, and their match browser, longest match first.
#include "geocoding/store/results_browser.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

std::vector<unsigned> browser_ids(Results_browser<Search_result_item>& b) {
  std::vector<unsigned> ids;
  Search_result_item item{0, true, 0.75};
  while (b.next(&item)) {
    ids.push_back(item.id);
    EXPECT_TRUE(item.preferred);  // the caller's fields stay
    EXPECT_EQ(item.score, 0.75);
  }
  return ids;
}

TEST(Search_browser_simple, sorted_at_reset) {
  auto b = Search_browser_simple::create();
  EXPECT_FALSE(b->has_results());
  for (unsigned id : {7u, 3u, 7u}) b->append(id);
  EXPECT_TRUE(b->has_results());
  b->reset();
  EXPECT_EQ(browser_ids(*b), (std::vector<unsigned>{3, 7}));
  b->append(5);
  auto copy = b->clone();
  b->reset();
  EXPECT_EQ(browser_ids(*b), (std::vector<unsigned>{3, 5, 7}));
  EXPECT_EQ(browser_ids(*copy), (std::vector<unsigned>{3, 5, 7}));
  copy->reset();
  Search_result_item item;
  ASSERT_TRUE(copy->next(&item));
  EXPECT_EQ(item.id, 3u);
  EXPECT_EQ(browser_ids(*b), std::vector<unsigned>{});  // the source's cursor did not move back
}

TEST(Search_browser_vector, best_score_then_preferred) {
  struct Item {
    unsigned id;
    double score;
    bool preferred;
  };
  struct Case {
    std::vector<Item> given, held;
  };
  const std::vector<Case> cases = {
      // One item per id, its best; among equal scores the preferred first.
      {{{4, 0.5, false}, {4, 0.9, false}, {2, 0.9, true}}, {{2, 0.9, true}, {4, 0.9, false}}},
      // A better score wins over the flag.
      {{{1, 0.5, true}, {3, 0.8, false}}, {{3, 0.8, false}, {1, 0.5, true}}},
      {{{9, 0.0, false}, {3, 0.0, false}}, {{3, 0.0, false}, {9, 0.0, false}}},
  };
  for (const Case& c : cases) {
    std::vector<Search_result_item> items;
    for (const Item& i : c.given) {
      Search_result_item item;
      item.id = i.id;
      item.score = i.score;
      item.preferred = i.preferred;
      items.push_back(item);
    }
    auto b = Search_browser_vector::create(std::move(items));
    Search_result_item item;
    for (const Item& h : c.held) {
      ASSERT_TRUE(b->next(&item));
      EXPECT_EQ(item.id, h.id);
      EXPECT_EQ(item.score, h.score);
      EXPECT_EQ(item.preferred, h.preferred);
    }
    EXPECT_FALSE(b->next(&item));
  }
}

TEST(Match_browser_vector, longest_match_first) {
  std::vector<Match_result_item> items;
  for (unsigned n : {3u, 7u, 5u}) {
    Match_result_item item;
    item.length = n;
    item.browser = Search_browser_simple::create();
    items.push_back(item);
  }
  auto b = Match_browser_vector::create(std::move(items));
  std::vector<unsigned> order;
  Match_result_item item;
  while (b->next(&item)) order.push_back(item.length);
  EXPECT_EQ(order, (std::vector<unsigned>{7, 5, 3}));
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
